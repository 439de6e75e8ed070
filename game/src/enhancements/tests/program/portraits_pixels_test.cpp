// The card portraits for real: the portraits program (the real kernel with its graphics thread,
// the model loader and the OpenGL interpreter, the summary bars over a 4:3 picture in a 16:9
// window) plays a battle of the presentation's harness under a display of its own. Its picture
// holds both margins' cards, and each card's portrait box shows its creature's model (a square of
// the species' colour, drawn by the card portraits into the bars' frame buffers) over the
// portraits' fill. With NORVANE_SHOT_DIR set, the picture is written there as
// summary-bars-live-portraits.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "portraits_picture.h"
#include "synth_cart/Areas.h"
#include "synth_cart/BattleFx.h"
#include "synth_cart/Formats.h"
#include "testing/ProgramShots.h"
#include "testing/SyntheticCartRun.h"

#ifndef NORVANE_PORTRAITS_DEMO
#error "NORVANE_PORTRAITS_DEMO must name the program under test"
#endif

namespace {

using SynthCart::Bytes;
using SynthCart::PutBe16;
using SynthCart::PutBe32;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// A model file of the loader (slot 56's window): one geo layout, a skeleton whose joint holds a
// material of the colour over a list of two 60 x 60 squares in the x-y plane (facing +z and -z,
// normals in the colour bytes), and animations 0 and 1 (curve entries 0 and 1).
Bytes SquareModel(uint16_t model, const uint8_t colour[3]) {
    constexpr uint32_t w = SynthCart::kModelFileWindow;
    Bytes image = SynthCart::ModelFileStart(model, 0x1C0);
    SynthCart::PutModelAnimations(image);
    const uint32_t rgba = uint32_t(colour[0]) << 24 | uint32_t(colour[1]) << 16 | uint32_t(colour[2]) << 8 | 255u;
    const uint32_t layout[] = {
        0x17000000, 0, 0, 0, 0,                                    // skeleton
        0x05000000,                                                // open
        0x1D0001FF, 0, 0, 0, 0x10000, 0x10000, 0x10000,           // joint 0 at the origin, not animated
        0x2300FFFF, 0, 0xFFFFFFFF, rgba,                           // material of the colour
        0x05000000, 0x1E010000, w + 0x100, 0x06000000,             // its list on joint 0
        0x06000000, 0x01000000,
    };
    for (size_t i = 0; i < std::size(layout); i++) PutBe32(image, 0x80 + 4 * i, layout[i]);
    const uint32_t list[] = {0x01008010, w + 0x140, 0x06000204, 0x00000406, 0x06080C0A, 0x00080E0C, 0xDF000000, 0};
    for (size_t i = 0; i < std::size(list); i++) PutBe32(image, 0x100 + 4 * i, list[i]);
    const int16_t square[4][2] = {{-30, 0}, {30, 0}, {30, 60}, {-30, 60}};
    for (int face = 0; face < 2; face++) {
        for (int v = 0; v < 4; v++) {
            const size_t at = 0x140 + 16 * size_t(face * 4 + v);
            PutBe16(image, at, uint16_t(square[v][0]));
            PutBe16(image, at + 2, uint16_t(square[v][1]));
            image[at + 12 + 2] = face == 0 ? 127 : 129;  // the normal's z
            image[at + 15] = 255;
        }
    }
    SynthCart::FragmentSpec spec;
    spec.link = w;
    spec.relocations = {0x48, 0x4C, 0x60, 0xCC, 0x104};
    spec.body.assign(image.begin() + 32, image.end());
    return SynthCart::FragmentImage(spec);
}

SynthCart::Cart BattleImage() {
    SynthCart::Cart cart = Testing::CartOfAreas({"header", "graphics-tables", "messages", "battle-fx"});
    for (int species = 1; species <= 6; species++) {
        cart.SetArchiveFile(SynthCart::kModelFileArchive, uint32_t(species),
                            SquareModel(uint16_t(species), PortraitsPicture::kColours[species]));
    }
    cart.Finish();
    return cart;
}

const uint8_t* At(const Testing::Capture& shot, int x, int y) {
    return &shot.rgb[(size_t(y) * size_t(shot.width) + size_t(x)) * 3];
}

// The layout of the summary bars at the shot's size (a 4:3 picture at full height).
struct Layout {
    float h, f, o, pitch, m, u, n, p;
    explicit Layout(const Testing::Capture& shot) {
        h = float(shot.height);
        f = (float(shot.width) - 4.0f / 3.0f * h) / 2.0f;
        o = 0.156f * h;
        pitch = o + 0.008f * h;
        m = std::min(0.34f * h, f - 0.024f * h);
        u = (f - m) / 2.0f;
        n = std::max(2.0f, 0.06f * o);
        p = std::min(0.34f * m, o - 2.0f * n);
    }
    float CardX(int side, float width) const { return side == 0 ? u : width - f + u; }
    float CardY(int i) const { return 0.012f * h + float(i) * pitch; }
    float BoxX(int side, float width) const { return side == 0 ? CardX(0, width) + n : CardX(1, width) + m - n - p; }
    float BoxY(int i) const { return CardY(i) + (o - p) / 2.0f; }
};

bool Near(const uint8_t* px, const uint8_t c[3], int tolerance) {
    return std::abs(px[0] - c[0]) <= tolerance && std::abs(px[1] - c[1]) <= tolerance &&
           std::abs(px[2] - c[2]) <= tolerance;
}

TEST(PortraitsProgram, EachCardsBoxShowsItsCreaturesModel) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_PORTRAITS_DEMO;
    o.files = {{"norvane.cfg.json", R"({"Window": {"Width": 1280, "Height": 720}})"}};
    o.shots = {90};
    const Testing::ProgramRun run = Testing::RunProgramOnCart(BattleImage(), 120, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    ASSERT_TRUE(run.Has("[portraits-demo] six portraits ready")) << run.log;
    const Testing::Capture* shot = run.StopShot();
    ASSERT_NE(shot, nullptr) << run.log;
    ASSERT_EQ(shot->width, kWidth);
    ASSERT_EQ(shot->height, kHeight);
    Testing::KeepShot(*shot, "summary-bars-live-portraits.png");
    const Layout l(*shot);
    for (int side = 0; side < 2; side++) {
        for (int card = 0; card < 3; card++) {
            SCOPED_TRACE(testing::Message() << "side " << side << " card " << card);
            // The species' colour, lit by the scene's ambient light, fills a good share of the box's
            // middle.
            const uint8_t* material = PortraitsPicture::kColours[PortraitsPicture::kSpecies[side][card]];
            uint8_t colour[3];
            for (int c = 0; c < 3; c++) colour[c] = uint8_t(material[c] * PortraitsPicture::kAmbient / 255);
            const float x0 = l.BoxX(side, float(shot->width));
            const float y0 = l.BoxY(card);
            int model = 0, total = 0;
            for (float y = y0 + l.p * 0.25f; y < y0 + l.p * 0.75f; y += 1.0f) {
                for (float x = x0 + l.p * 0.25f; x < x0 + l.p * 0.75f; x += 1.0f) {
                    model += Near(At(*shot, int(x), int(y)), colour, 40) ? 1 : 0;
                    total++;
                }
            }
            EXPECT_GT(model, total / 10) << model << " of " << total;
        }
    }
}

}  // namespace
