// The medal as it is drawn, with the sprite file of its spin frames loaded from the synthetic
// image: frames 6-9 upside down, its colours by spin frame, nothing at alpha 0.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/display_list.h"
#include "kernel/assets.h"
#include "graphics/sprite.h"
#include "match_testing.h"

using MatchTesting::MatchTest;

namespace {

class MatchMedalDrawing : public MatchTest {};

// What one draw puts in the display list: the vertical texture step of each rectangle and the
// colour words, in list order.
struct Drawn {
    std::vector<int64_t> dtdy;
    std::vector<uint32_t> prim;
    std::vector<uint32_t> env;
};

Drawn Draw(const MatchMedal& m) {
    static uint16_t pixels[4];
    static GfxImage image{0, 2, 640, 480, pixels, nullptr};
    KernelTesting::TheFakes().ResetList();
    Gfx_SetColorImage(&gGfxWritePos, &image);
    // Marked after the colour image is set, so that only the medal's own commands are read back.
    const Gfx* start = gGfxWritePos;
    MatchScreen_DrawMedal(&m);
    Drawn d;
    for (const KernelTesting::GfxCall& c : KernelTesting::DrawnCalls(start, gGfxWritePos)) {
        if (c.kind == "rect") {
            d.dtdy.push_back(c.args[7]);
        }
    }
    for (const Gfx* g = start; g < gGfxWritePos; g++) {
        // The top byte of the first word is the command: 0xFA sets the primitive colour, 0xFB the
        // environment colour, each with its RGBA in the second word.
        const uint32_t op = uint32_t(g->w0) >> 24;
        if (op == 0xFA) {
            d.prim.push_back(uint32_t(g->w1));
        } else if (op == 0xFB) {
            d.env.push_back(uint32_t(g->w1));
        }
    }
    return d;
}

TEST_F(MatchMedalDrawing, FramesSixToNineAreUpsideDownAndTheColoursFollowTheFrame) {
    LoadCart(cart);
    static std::vector<Drawn> drawn;
    static Drawn faded;
    drawn.clear();
    ASSERT_TRUE(RunOnGame([] {
        Archive_OpenCommon(kAssetSprites);
        Sprite_LoadFile(85);
        for (int i = 0; i < 10; i++) {
            gMatchMedalSprites[i] = int16_t(i);
        }
        // A row is nine bytes, three RGB colours. Rows 0 and 1 are zero and the later ones are
        // not, so a colour from a wrong row would show. The largest value, 71 * 3 = 213, fits a
        // byte.
        for (int i = 0; i < 72; i++) {
            gMatchMedalColourRows[i] = uint8_t(i < 18 ? 0 : i * 3);
        }
        const uint8_t row1[9] = {0, 30, 60, 90, 120, 150, 180, 210, 240};
        std::memcpy(&gMatchMedalColourRows[9], row1, 9);
        gMatchMedalEnvColour[0] = 250, gMatchMedalEnvColour[1] = 240, gMatchMedalEnvColour[2] = 10;
        MatchMedal m;
        MatchScreen_InitMedal(&m, 1);
        m.state = 2;
        m.alpha = 200;
        for (uint32_t frame = 0; frame < 10; frame++) {
            // The phase is 16.16 fixed point, with the spin frame in its upper half.
            m.phase = frame << 16;
            drawn.push_back(Draw(m));
        }
        m.state = 6;
        m.alpha = 0;
        faded = Draw(m);
    }));
    ASSERT_EQ(drawn.size(), 10u);
    for (int frame = 0; frame < 10; frame++) {
        ASSERT_FALSE(drawn[frame].dtdy.empty()) << frame;
        for (int64_t d : drawn[frame].dtdy) {
            // 1024 is a step of 1.0 in the rectangle's 5.10 format, one texel down per line; the
            // flipped frames must have another value.
            EXPECT_EQ(d == 1024, frame < 6) << "frame " << frame << " dtdy " << d;
        }
        ASSERT_EQ(drawn[frame].env.size(), 1u);
        // The colour 250, 240, 10 with the medal's alpha of 200 gives FA F0 0A C8.
        EXPECT_EQ(drawn[frame].env[0], 0xFAF00AC8u);
    }
    // Row 1: c0 (0, 30, 60), c1 (90, 120, 150), c2 (180, 210, 240); thirds up to frame 3, sixths after.
    EXPECT_EQ(drawn[0].prim[0], 0x001E3CFFu);
    // One third from c0 to c1: 0 + 90 / 3 = 30, then 60 and 90, or 1E 3C 5A.
    EXPECT_EQ(drawn[1].prim[0], 0x1E3C5AFFu);
    EXPECT_EQ(drawn[3].prim[0], 0x5A7896FFu);
    // Three sixths from c1 to c2: 90 + 90 * 3 / 6 = 135, then 165 and 195, or 87 A5 C3.
    EXPECT_EQ(drawn[6].prim[0], 0x87A5C3FFu);
    EXPECT_EQ(drawn[9].prim[0], 0xB4D2F0FFu);
    EXPECT_TRUE(faded.dtdy.empty());
    EXPECT_TRUE(faded.prim.empty());
}

}  // namespace
