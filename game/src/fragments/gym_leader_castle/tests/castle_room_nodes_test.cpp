// The room screen's node callbacks on the "castle" area of the synthetic image (hall 1 open): the
// nodes shown with the rules hint and the hall flag, the arrow's and the text's pulse, the door
// marks' blinking and the blink clock, and where an entry's picture comes from.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/save.h"
#include "fragments/gym_leader_castle/castle_halls.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/ui.h"
#include "kernel/assets.h"
#include "graphics/sprite.h"
#include "kernel_testing.h"
#include "pending_fakes.h"
#include "testing/ScreenHarness.h"

namespace {

CastleArgument g_argument;

// Hall 1 with entries 0-2 reached (progress bits 0 and 1).
void OpenHall() {
    Testing::Bank3 bank;
    bank.player_records[0][1] = 0x03;
    Testing::WriteBank3(bank);
    ASSERT_TRUE(Testing::LoadFragment(kLinkRange_fragment21));
    Archive_OpenCommon(327);
    for (int32_t f : {49, 41, 42}) {
        Msg_LoadFile(f);
    }
    g_argument = CastleArgument{};
    g_argument.last_room = -1;
    g_argument.cursor_view1 = g_argument.cursor_view2 = g_argument.cursor_view3 = -1;
    gCastleScreen = CastleScreenState{};
    gCastleScreen.argument = &g_argument;
    Castle_Begin();
    Castle_SetupHall(1, 0);
}

// The commands a call writes.
template <typename F>
std::vector<Gfx> Commands(F&& call) {
    static Gfx buffer[512];
    Gfx* saved = gGfxWritePos;
    gGfxWritePos = buffer;
    call();
    std::vector<Gfx> out(buffer, gGfxWritePos);
    gGfxWritePos = saved;
    return out;
}

std::vector<uint64_t> WordsOf(const std::vector<Gfx>& list, uint8_t op) {
    std::vector<uint64_t> out;
    for (const Gfx& g : list) {
        if (uint32_t(g.w0) >> 24 == op) {
            out.push_back(uint64_t(g.w1));
        }
    }
    return out;
}

UiImageNode Image(uint32_t tag, int16_t x, int16_t y, uint64_t value, uint16_t file = 301, uint16_t number = 0) {
    UiImageNode n{};
    Ui_InitNode(&n.head, kUiImage, tag, x, y, 16, 16);
    n.head.value = value;
    n.file = file;
    n.number = number;
    return n;
}

class RoomNodesTest : public Testing::ScreenTest {
protected:
    void SetUp() override {
        Testing::ScreenTest::SetUp();
        cart = Testing::ScreenCart({"castle", "graphics-tables"});
        LoadCart(cart);
    }
    SynthCart::Cart cart;
};

TEST_F(RoomNodesTest, NodesFollowTheirFlagsAndPulseOver128Frames) {
    static bool hint_on, hint_off, flag_on, flag_off;
    static std::vector<int> arrow, text;
    static uint16_t phase_after;
    static std::string report;
    ASSERT_TRUE(RunOnGame([] {
        OpenHall();
        UiImageNode node = Image(0x725F6274, 10, 10, 0);
        gCastleScreen.rules_hint = true;
        Castle_ButtonsNodeCallback(1, &node.head);
        hint_on = (node.head.flags & kUiDraws) != 0;
        gCastleScreen.rules_hint = false;
        Castle_ButtonsNodeCallback(1, &node.head);
        hint_off = (node.head.flags & kUiDraws) != 0;
        gCastle.hall_flag = 1;
        Castle_HallFlagNodeCallback(1, &node.head);
        flag_on = (node.head.flags & kUiDraws) != 0;
        gCastle.hall_flag = 0;
        Castle_HallFlagNodeCallback(1, &node.head);
        flag_off = (node.head.flags & kUiDraws) != 0;

        UiImageNode window = Image(0x79616A69, 0, 0, 0);
        UiTextNode words{};
        Ui_InitNode(&words.head, kUiText, 0x6D646F6C, 0, 0, 16, 16);
        gCastleArrowPhase = 0;
        gCastleTextPhase = 0x4000;  // a quarter turn on
        for (int i = 0; i <= 128; i++) {
            Castle_PulseNodeCallback(1, &window.head);
            Castle_PulseTextCallback(1, &words.head);
            EXPECT_EQ(window.prim[3], window.env[3]);
            EXPECT_EQ(words.color1[3], words.color2[3]);
            arrow.push_back(window.prim[3]);
            text.push_back(words.color1[3]);
        }
        phase_after = gCastleArrowPhase;
        // A text node under the arrow's tag: reported, its colours left alone.
        words.color1[3] = 7;
        testing::internal::CaptureStderr();
        Castle_PulseNodeCallback(1, &words.head);
        report = testing::internal::GetCapturedStderr();
        EXPECT_EQ(words.color1[3], 7);
    }));
    EXPECT_TRUE(hint_on);
    EXPECT_FALSE(hint_off);
    EXPECT_TRUE(flag_on);
    EXPECT_FALSE(flag_off);
    EXPECT_EQ(arrow[0], 0);
    EXPECT_NEAR(arrow[32], 128, 1);  // sin^2 of an eighth of a turn: a half
    EXPECT_EQ(arrow[64], 255);
    EXPECT_EQ(arrow[128], 0);
    EXPECT_EQ(text[0], 255);
    EXPECT_EQ(text[64], 0);
    EXPECT_EQ(phase_after, uint16_t(129 * 0x100));
    EXPECT_NE(report.find("fragment21_13FFA0:43: node 'mdol' is type 4, the code reads it as type 3"), std::string::npos)
        << report;
}

// Mode 2: a reached entry's marks blink with timing A (in 8, hold 20, out 8, off 4), rows 10 frames
// apart; an entry not reached shows none. Row 0's first mark keeps the clock.
TEST_F(RoomNodesTest, DoorMarksBlinkByTheHallsModeAndRowZeroKeepsTheClock) {
    static std::vector<int> alphas;
    static int32_t clock_after, clock_stopped;
    static bool row3_drawn, hidden_after_setup;
    static int16_t drawn_x;
    static size_t hold_sounds;
    ASSERT_TRUE(RunOnGame([] {
        OpenHall();
        gCastleHalls[0].door_mode = 2;
        gCastleScreen.frame_counter = 1;
        UiImageNode marks[4] = {Image(0x64300000, 40, 200, 0), Image(0x64310000, 74, 200, 1),
                                Image(0x64320000, 108, 200, 2 + 256), Image(0x64330000, 142, 200, 3)};
        for (UiImageNode& m : marks) {
            Castle_DoorNodeCallback(0, &m.head);
        }
        hidden_after_setup = (marks[0].head.flags & kUiDraws) == 0 && marks[0].combine == 2;
        KernelTesting::Recorder::Get().Clear();
        gCastleBlinkClock = 8;  // row 0 at its first hold frame
        for (int r = 0; r < 3; r++) {
            marks[r].head.x = 0;
            const std::vector<uint64_t> env = WordsOf(Commands([&] { Castle_DoorNodeCallback(1, &marks[r].head); }), 0xFB);
            alphas.push_back(env.empty() ? -1 : int(env.front() & 0xFF));
        }
        drawn_x = marks[2].head.x;
        hold_sounds = Testing::CountRecorded(SoundLine("Sound_PlayEventEffect", kSoundEventCastleHold));
        row3_drawn = !Commands([&] { Castle_DoorNodeCallback(1, &marks[3].head); }).empty();
        clock_after = gCastleBlinkClock;
        gCastleScreen.clock_stop = true;
        Castle_DoorNodeCallback(1, &marks[0].head);
        clock_stopped = gCastleBlinkClock;
    }));
    EXPECT_TRUE(hidden_after_setup);
    // Row 0 at t 8: its first hold frame; then the clock is 9: row 1 at t -1 (39 of the 40-frame
    // cycle) off, row 2's second mark at t -11 (29) one frame into the fade-out, 7/8.
    EXPECT_EQ(alphas, (std::vector<int>{255, 0, 223}));
    EXPECT_EQ(drawn_x, 108);  // at its stored place
    EXPECT_EQ(hold_sounds, 1u);
    EXPECT_FALSE(row3_drawn);
    EXPECT_EQ(clock_after, 9);
    EXPECT_EQ(clock_stopped, 9);
}

// With icons by data, a reached entry takes its second icon entry from the shown icons' file, a
// negative second entry falls back to the first; the picture is drawn after the tint list.
TEST_F(RoomNodesTest, AnEntrysPictureComesFromItsOwnIconEntriesWhenTheHallSaysSo) {
    static std::vector<uint64_t> got[2], want[2];
    static bool tinted;
    ASSERT_TRUE(RunOnGame([] {
        OpenHall();
        CastleHall& h = gCastleHalls[0];
        h.icon_by_data = 1;
        h.icon_file = h.shown_icon_file = 300;
        const_cast<CastleEntry&>(h.entries[1]).icons[0] = 0;
        for (int k = 0; k < 2; k++) {
            const_cast<CastleEntry&>(h.entries[1]).icons[1] = int16_t(k == 0 ? 1 : -1);
            UiImageNode icon = Image(0x69633031, 58, 300, 1, 300, 0);
            const std::vector<Gfx> list = Commands([&] { Castle_IconNodeCallback(1, &icon.head); });
            got[k] = WordsOf(list, 0xFD);
            if (k == 0) {
                const std::vector<uint64_t> dl = WordsOf(list, 0xDE);
                tinted = !dl.empty() && dl.front() == uint64_t(reinterpret_cast<uintptr_t>(&gCastleTintList[0]));
            }
            want[k] = WordsOf(Commands([&] { Sprite_Draw(58, 300, Sprite_Get(300, k == 0 ? 1 : 0), 0, 0); }), 0xFD);
        }
    }));
    EXPECT_TRUE(tinted);
    for (int k = 0; k < 2; k++) {
        EXPECT_FALSE(got[k].empty()) << k;
        EXPECT_EQ(got[k], want[k]) << k;
    }
    EXPECT_NE(got[0], got[1]);
}

}  // namespace
