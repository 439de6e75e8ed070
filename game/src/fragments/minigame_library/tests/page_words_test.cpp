// The command words the pages write: the countdown digit's colours, combine, segment and list;
// the pause cursor's two-colour combine, its lit colours at the pulse's ends and the darkening.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fragments/minigame_library/mg_pages.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/ui.h"
#include "testing/DlCapture.h"

namespace {

// Commands are written into a buffer the fixture owns and read back from its start to the write
// position. The sine table has 4096 steps to a turn plus a further quarter turn, 5120 in all, so
// index + 1024 gives the cosine without wrapping.
class MgPageWords : public ::testing::Test {
protected:
    void SetUp() override {
        gGfxWritePos = buffer_.data();
        for (int i = 0; i < 5120; i++) {
            SineTable[i] = float(std::sin(2.0 * M_PI * i / 4096.0));
        }
    }
    void TearDown() override { gGfxWritePos = nullptr; }
    Testing::DlCapture Written() const {
        return Testing::DlCapture(buffer_.data(), gGfxWritePos, Testing::DlCapture::Calls::kKeep);
    }
    std::vector<Gfx> buffer_ = std::vector<Gfx>(4096);
};

TEST_F(MgPageWords, CountdownDigitOnTheDrawEventOnly) {
    // Each list is a single end command, since only its address matters: count 2 must call the
    // first list and count 0 the second. They are static because the global countdown holds
    // pointers to them until the end of the test.
    static Gfx lists[2][1] = {{{0xDF000000u, 0}}, {{0xDF000000u, 0}}};
    gMgCountdown.digit_lists[0] = lists[0];
    gMgCountdown.digit_lists[1] = lists[1];
    for (int32_t count : {5, 4}) {
        gMgCountdown.count = count;
        MgCountdown_DrawDigit(5);
    }
    gMgCountdown.count = 2;
    MgCountdown_DrawDigit(2);
    EXPECT_EQ(gGfxWritePos, buffer_.data()) << "nothing at counts 5 and 4, nor on another event";
    for (int32_t count : {2, 0}) {
        // Rewinding the write position makes each pass's commands start at index 0, where the
        // comparison expects them.
        gGfxWritePos = buffer_.data();
        gMgCountdown.count = count;
        MgCountdown_DrawDigit(5);
        EXPECT_TRUE(Written().StartsWithAt(0, {{0xE7000000u, 0}, {0xFA000000u, 0xFF96F0FFu}, {0xFB000000u, 0x1E0019FFu},
                                            {0xFC30FFFFu, 0x5FFEF238u}, {0xDB06003Cu, 0},
                                            {0xDE000000u, reinterpret_cast<uint64_t>(lists[count == 0 ? 1 : 0])}}))
            << count;
    }
    gMgCountdown.digit_lists[0] = gMgCountdown.digit_lists[1] = nullptr;
}

TEST_F(MgPageWords, PauseCursorColoursAtThePulsesEnds) {
    gMgPausePulseFactor[0] = 65536.0f / 2;  // a half turn over the pulse: v runs 0 .. 1
    UiNode node{};
    node.kind = kUiGroup;  // no sprite of its own: only the colours
    // An unlit cursor passes the caller's two colours through unchanged. A lit one ignores them
    // and blends between its own pairs: at v = 0 the first colour is 0xFFFF64FF, at v = 1 it is
    // 0xA07800FF.
    struct Case {
        int32_t highlighted;
        int32_t pulse_before;  // the pulse steps first: 40 wraps to 0, 19 goes to 20
        uint32_t prim, env;
    } cases[] = {
        {0, 0, 0xFFFFEBFFu, 0xAA5A00FFu},
        {1, 40, 0xFFFF64FFu, 0xA04600FFu},  // v = 0
        {1, 39, 0xA07800FFu, 0x462800FFu},  // pulse 40: v = 1
    };
    for (const Case& k : cases) {
        gGfxWritePos = buffer_.data();
        gMgPause.pulse = k.pulse_before;
        MgPause_DrawCursor(&node, 0xFFFFEBFFu, 0xAA5A00FFu, k.highlighted);
        const auto& c = Written().Commands();
        ASSERT_GE(c.size(), 3u);
        // Other commands may come before the combine, so its first word is searched for; the two
        // colours must follow it directly. The assertion after the loop keeps at + 1 and at + 2
        // inside the list when the word is not found.
        size_t at = 0;
        while (at < c.size() && c[at].w0 != 0xFC30FE61u) {
            at++;
        }
        ASSERT_LT(at + 2, c.size());
        EXPECT_EQ(c[at].w1, 0x55FEF379u);
        EXPECT_EQ(c[at + 1].w0, 0xFA000000u);
        EXPECT_EQ(c[at + 1].w1, k.prim) << k.pulse_before;
        EXPECT_EQ(c[at + 2].w1, k.env) << k.pulse_before;
    }
    // The factor is a global of the library, so it is put back to 0 for the tests that run after
    // this one.
    gMgPausePulseFactor[0] = 0;
}

}  // namespace
