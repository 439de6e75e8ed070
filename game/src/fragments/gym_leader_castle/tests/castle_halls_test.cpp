// The halls on the "castle" area of the synthetic image: progress and the cursor's place, the
// event record and its save, teams and portraits, the hall input's results, the ceremonies'
// events and stages. Each test plays the hall's per-frame calls itself on the game thread.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/save.h"
#include "data/save_records.h"
#include "data/session.h"
#include "fragments/gym_leader_castle/castle_halls.h"
#include "fragments/gym_leader_castle/castle_hooks.h"
#include "graphics/display_list.h"
#include "kernel/assets.h"
#include "kernel/input.h"
#include "kernel_testing.h"
#include "libultra/gu.h"
#include "pending_fakes.h"
#include "testing/ScreenHarness.h"

namespace {

constexpr uint16_t kUp = 0x0800, kLeft = 0x0200, kRight = 0x0100, kA = 0x8000, kB = 0x4000, kR = 0x0010;

alignas(64) uint16_t g_pixels[4];
GfxImage g_screen{0, 2, 640, 480, g_pixels, nullptr};
InputPad g_pad;

// What the hall opens with: its progress, the stored cursor, the room just fought.
struct Visit {
    int32_t hall = 1;
    uint16_t hall1 = 0, hall3 = 0, hall2 = 0;
    uint8_t events = 0;
    int16_t cursor = -1;
    int16_t marker = -1;
    int32_t returning = 0;
    bool zero_rows = false;  // the castle's rows as the game's own map leaves them
};

CastleArgument g_argument;

// On the game thread: the progress record of round 1 in bank 3, the castle's fragment (its rows
// lifted), the halls' asset context and message files, then Castle_Begin and the hall's set-up.
void Open(const Visit& v) {
    Testing::Bank3 bank;
    uint8_t* p = bank.player_records[0];
    p[0] = uint8_t(v.hall1 >> 8), p[1] = uint8_t(v.hall1);
    p[2] = uint8_t(v.hall3 >> 8), p[3] = uint8_t(v.hall3);
    p[4] = uint8_t(v.hall2 >> 8), p[5] = uint8_t(v.hall2);
    p[12] = v.events;
    Testing::WriteBank3(bank);
    ASSERT_TRUE(Testing::LoadFragment(kLinkRange_fragment21));
    if (v.zero_rows) {
        std::memset(gCastleHalls, 0, sizeof gCastleHalls);
        std::memset(gCastlePanelTimings, 0, sizeof gCastlePanelTimings);
        std::memset(gCastleTintList, 0, sizeof gCastleTintList);
    }
    Archive_OpenCommon(327);
    for (int32_t f : {49, 41, 42}) {
        Msg_LoadFile(f);
    }
    g_argument = CastleArgument{};
    g_argument.last_room = v.marker;
    g_argument.cursor_view1 = g_argument.cursor_view2 = g_argument.cursor_view3 = v.cursor;
    gCastleScreen = CastleScreenState{};
    gCastleScreen.argument = &g_argument;
    Castle_Begin();
    Castle_SetupHall(v.hall, v.returning);
    g_pad = InputPad{};
    KernelTesting::PutPad(0, &g_pad);
    Gfx_SetColorImage(&gGfxWritePos, &g_screen);
}

uint32_t Mask(int16_t CastleEntryState::*field) {
    uint32_t m = 0;
    for (int32_t i = 0; i < gCastle.entry_count; i++) {
        m |= uint32_t(gCastle.entries[i].*field != 0) << i;
    }
    return m;
}

uint32_t Selectable() {
    return Mask(&CastleEntryState::selectable);
}
uint32_t Shown() {
    return Mask(&CastleEntryState::shown);
}

class HallTest : public Testing::ScreenTest {
protected:
    void SetUp() override {
        Testing::ScreenTest::SetUp();
        cart = Testing::ScreenCart({"castle"});
        LoadCart(cart);
    }
    SynthCart::Cart cart;
};

TEST_F(HallTest, ProgressOpensEntriesAndPlacesTheCursor) {
    struct Case {
        const char* what;
        Visit visit;
        int16_t cursor;
        uint32_t selectable, shown;
    };
    static const std::vector<Case> cases = {
        {"hall 1 the first time", {1, 0, 0, 0, 0, -1, -1}, 0, 0x001, 0x001},
        {"a win at entry 3, entry 5 closed", {1, 0x000F, 0, 0, 0, 3, 8}, 4, 0x01F, 0x01F},
        {"a win at entry 1, entries up to 6 open", {1, 0x003F, 0, 0, 0, 1, 6}, 1, 0x07F, 0x07F},
        {"a stored cursor past the hall", {1, 0x0003, 0, 0, 0, 15, -1}, 2, 0x007, 0x007},
        {"hall 3 with all eight bits", {3, 0, 0x00FF, 0, 0, -1, -1}, 5, 0x1FF, 0x0FF},
        {"hall 3 with seven", {3, 0, 0x007F, 0, 0, -1, -1}, 5, 0x0FF, 0x07F},
        {"hall 3, a stored cursor past the hall", {3, 0, 0, 0, 0, 12, -1}, 5, 0x0FF, 0x000},
        {"hall 2 the first time after room 14", {2, 0, 0, 0, 0, -1, 14}, 3, 0x01F, 0x01F},
    };
    static std::vector<int16_t> cursors;
    static std::vector<uint32_t> selectable, shown;
    static int16_t hall1_after_hall2, hall2_after_hall3;
    ASSERT_TRUE(RunOnGame([] {
        for (const Case& c : cases) {
            Open(c.visit);
            cursors.push_back(gCastleScreen.cursor);
            selectable.push_back(Selectable());
            shown.push_back(Shown());
            if (c.visit.hall == 2) {
                hall1_after_hall2 = g_argument.cursor_view1;
            }
            if (c.visit.hall == 3) {
                hall2_after_hall3 = g_argument.cursor_view2;
            }
        }
    }));
    ASSERT_EQ(cursors.size(), cases.size());
    for (size_t i = 0; i < cases.size(); i++) {
        EXPECT_EQ(cursors[i], cases[i].cursor) << cases[i].what;
        EXPECT_EQ(selectable[i], cases[i].selectable) << cases[i].what;
        EXPECT_EQ(shown[i], cases[i].shown) << cases[i].what;
    }
    EXPECT_EQ(hall1_after_hall2, 8);  // beside hall 1's doorway (entry 9)
    EXPECT_EQ(hall2_after_hall3, 0);
}

TEST_F(HallTest, AnEventIsSavedOnceAndTheHallTwoEventsNever) {
    static int writes_first, writes_again, writes_hall2;
    static uint8_t saved_events;
    static uint8_t kept_after_failure;
    static std::string failure_line;
    ASSERT_TRUE(RunOnGame([this] {
        Open(Visit{});
        CastleCeremony c{};
        int before = flash->file_writes;
        c.event = 256;
        Castle_RecordEvent(&c);
        writes_first = flash->file_writes - before;
        before = flash->file_writes;
        Castle_RecordEvent(&c);
        writes_again = flash->file_writes - before;
        before = flash->file_writes;
        for (uint16_t e : {512, 513}) {
            c.event = e;
            Castle_RecordEvent(&c);
        }
        writes_hall2 = flash->file_writes - before;
        uint8_t record[24];
        Settings_GetPlayerRecord(record, 0);
        saved_events = record[12];
        // A bank write that fails keeps the event seen for this visit, with one line.
        flash->fail_erases = 1000;
        flash->fail_programs = 1000;
        testing::internal::CaptureStderr();
        c.event = 768;
        Castle_RecordEvent(&c);
        failure_line = testing::internal::GetCapturedStderr();
        flash->fail_erases = 0;
        flash->fail_programs = 0;
        kept_after_failure = gCastle.event_bits;
    }));
    EXPECT_GT(writes_first, 0);
    EXPECT_EQ(writes_again, 0);
    EXPECT_EQ(writes_hall2, 0);
    EXPECT_EQ(saved_events, 0x01);
    EXPECT_EQ(kept_after_failure, 0x05);
    EXPECT_NE(failure_line.find("[castle] the save of event 768 failed"), std::string::npos) << failure_line;
}

TEST_F(HallTest, TeamsCountWholeRecordsAndPortraitsComeFromTheirTexts) {
    static int32_t counts[5];
    static uint16_t heading9, name9, heading6, name6;
    static int portraits6;
    static int32_t entries_used;
    static std::string long_hall;
    ASSERT_TRUE(RunOnGame([] {
        Open(Visit{1, 0x01FF});
        for (int i = 0; i < 5; i++) {
            counts[i] = Castle_RowPartyCount(i);  // rooms 5-9
        }
        const CastleEntryState* six = Castle_EntryState(1);
        const CastleEntryState* nine = Castle_EntryState(4);
        heading6 = Castle_GetLeaderHeading(six->team, six->team_size);
        name6 = Castle_GetLeaderName(six->team, six->team_size);
        heading9 = Castle_GetLeaderHeading(nine->team, nine->team_size);
        name9 = Castle_GetLeaderName(nine->team, nine->team_size);
        portraits6 = 0;
        for (SpriteImage* p : six->portraits) {
            portraits6 += p != nullptr;
        }
        // A hall that lists more than ten entries: ten are used, with one line.
        gCastleHalls[0].count = 12;
        testing::internal::CaptureStderr();
        Castle_SetupHall(1, 0);
        long_hall = testing::internal::GetCapturedStderr();
        entries_used = gCastle.entry_count;
        gCastleHalls[0].count = 10;
    }));
    EXPECT_EQ(std::vector<int32_t>(counts, counts + 5), (std::vector<int32_t>{1, 5, 4, 2, 2}));
    EXPECT_EQ(heading6, 5);  // the fifth trainer's class byte 6, minus 1
    EXPECT_EQ(name6, 6);
    EXPECT_EQ(heading9, 0xFFFF);  // byte 201: no such entry in files 41 and 42
    EXPECT_EQ(name9, 0xFFFF);
    EXPECT_EQ(portraits6, 5);
    EXPECT_EQ(entries_used, 10);
    EXPECT_NE(long_hall.find("[castle] a hall lists 12 entries"), std::string::npos) << long_hall;
}

// With the extra trainer's test switch the addition rewrites row 0 of the team it is handed: the
// hall hands each entry's team over with the table number the match screen uses, before the
// portraits and leader texts are read, so the hall shows the team the match plays.
std::vector<int32_t> g_rewritten;
int32_t RewriteRowZero(void* table, int32_t n) {
    g_rewritten.push_back(n);
    static_cast<uint8_t*>(table)[4] = 20;  // row 0's heading entry + 1
    return 1;
}

TEST_F(HallTest, TheExtraTrainerRewritesTheTeamTheHallShows) {
    static uint16_t heading5;
    static std::vector<int32_t> expected;
    ASSERT_TRUE(RunOnGame([] {
        CastleHooks hooks = CastleHooks_Get();
        const CastleHooks saved = hooks;
        hooks.enh_extra_trainer_test_table = RewriteRowZero;
        CastleHooks_Set(hooks);
        g_rewritten.clear();
        Open(Visit{1, 0x01FF});
        CastleHooks_Set(saved);
        expected.clear();
        for (int32_t i = 0; i < gCastle.entry_count; i++) {
            if (gCastle.entries[i].team != nullptr) {
                expected.push_back(Session_ModeToTable(0x300, gCastle.hall->entries[i].room, 0));
            }
        }
        const CastleEntryState* five = Castle_EntryState(0);
        heading5 = Castle_GetLeaderHeading(five->team, five->team_size);  // room 5: one trainer
    }));
    EXPECT_FALSE(g_rewritten.empty());
    EXPECT_EQ(g_rewritten, expected);
    EXPECT_EQ(heading5, 19);
}

struct Press {
    const char* what;
    int16_t from;
    uint16_t repeat, pressed;
    int32_t result;
    int16_t cursor;
    int16_t next;
};

// The game's own map has no address for the halls' rows: they read as zeros. Such a hall has no
// entries, takes input without a cursor to move and draws.
TEST_F(HallTest, AHallOfZeroRowsHasNoEntriesAndStillRuns) {
    static int32_t count, results[4];
    static int16_t cursor;
    ASSERT_TRUE(RunOnGame([] {
        Visit v;
        v.zero_rows = true;
        Open(v);
        count = gCastle.entry_count;
        cursor = gCastleScreen.cursor;
        const uint16_t presses[4] = {kRight, kA, kB, kR};
        for (int i = 0; i < 4; i++) {
            g_pad.repeat = g_pad.pressed = presses[i];
            results[i] = Castle_HandleHallInput();
            CastlePanel_Step();
            Castle_DrawFrame();
        }
    }));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(cursor, 0);
    for (int32_t r : results) {
        EXPECT_GE(r, -4);
    }
}

TEST_F(HallTest, HallInputMovesChoosesAndLeaves) {
    static const std::vector<Press> presses = {
        {"a -1 neighbour", 0, kLeft, 0, 0, 0, -1},
        {"a move", 3, kRight, 0, 0, 4, -1},
        {"onto the doorway", 8, kRight, 0, -3, 9, 2},
        {"A", 3, 0, kA, 4, 3, -1},
        {"B without the back flag", 1, 0, kB, 0, 1, -1},
        {"B on the back entry", 0, 0, kB, -1, 0, -1},
        {"up through the side", 0, kUp, 0, -3, 0, 2},
        {"R", 3, 0, kR, -2, 3, 4},
        {"a neighbour byte of 12", 2, kRight, 0, 0, 2, -1},
    };
    static std::vector<int32_t> results;
    static std::vector<int16_t> cursors, nexts;
    static int16_t marker_after_door;
    static size_t move_sounds_after_none;
    static int32_t closed_move, panel_sliding, room14_sliding;
    static int16_t closed_cursor, panel_cursor, room14_cursor;
    ASSERT_TRUE(RunOnGame([] {
        for (const Press& p : presses) {
            Open(Visit{1, 0x01FF, 0, 0, 0x03, p.from, -1});
            g_argument.last_room = 6;
            gCastleHalls[0].entries[2].neighbours[3] = 12;
            gCastlePanel.state = 2;
            KernelTesting::Recorder::Get().Clear();
            g_pad.repeat = p.repeat;
            g_pad.pressed = p.pressed;
            results.push_back(Castle_HandleHallInput());
            cursors.push_back(gCastleScreen.cursor);
            nexts.push_back(gCastleScreen.next_view);
            if (p.from == 8) {
                marker_after_door = g_argument.last_room;
            }
            if (p.from == 0 && p.repeat == kLeft) {
                move_sounds_after_none = Testing::CountRecorded(SoundLine("Sound_PlayEventEffect", kSoundEventCursor));
            }
            gCastleHalls[0].entries[2].neighbours[3] = 3;
        }
        // A closed entry keeps the cursor.
        Open(Visit{1, 0x0001, 0, 0, 0x03, 1, -1});
        gCastlePanel.state = 2;
        g_pad.repeat = kRight;
        closed_move = Castle_HandleHallInput();
        closed_cursor = gCastleScreen.cursor;
        // While the panel slides in, only hall 1's room-14 entry takes input.
        Open(Visit{1, 0x01FF, 0, 0, 0x03, 3, -1});
        gCastlePanel.state = 1;
        g_pad.repeat = kRight;
        panel_sliding = Castle_HandleHallInput();
        panel_cursor = gCastleScreen.cursor;
        Open(Visit{1, 0x01FF, 0, 0, 0x03, 8, -1});
        gCastlePanel.state = 1;
        g_pad.repeat = kLeft;
        room14_sliding = Castle_HandleHallInput();
        room14_cursor = gCastleScreen.cursor;
    }));
    ASSERT_EQ(results.size(), presses.size());
    for (size_t i = 0; i < presses.size(); i++) {
        EXPECT_EQ(results[i], presses[i].result) << presses[i].what;
        EXPECT_EQ(cursors[i], presses[i].cursor) << presses[i].what;
        EXPECT_EQ(nexts[i], presses[i].next) << presses[i].what;
    }
    EXPECT_EQ(marker_after_door, -1);
    EXPECT_EQ(move_sounds_after_none, 0u);
    EXPECT_EQ(closed_move, 0);
    EXPECT_EQ(closed_cursor, 1);
    EXPECT_EQ(panel_sliding, 0);
    EXPECT_EQ(panel_cursor, 3);
    EXPECT_EQ(room14_sliding, 0);
    EXPECT_EQ(room14_cursor, 7);
}

TEST_F(HallTest, APendingEventStartsOnTheFirstFrameEvenWithA) {
    static int32_t result, team_answer;
    static uint16_t stage, event;
    ASSERT_TRUE(RunOnGame([] {
        Open(Visit{1, 0x01FF, 0, 0, 0x00, 5, -1});
        gCastlePanel.state = 2;
        g_pad.repeat = kRight;  // onto room 11, whose event has not been seen
        g_pad.pressed = kA;
        result = Castle_HandleHallInput();
        stage = gCastle.ceremony.stage;
        event = gCastle.ceremony.event;
        team_answer = Castle_HandleTeamInput();  // no team view open
    }));
    EXPECT_EQ(result, -4);
    EXPECT_EQ(stage, 1);
    EXPECT_EQ(event, 256);
    EXPECT_EQ(team_answer, 0);
}

TEST_F(HallTest, HallTwoEventsAndTheCeremonyStages) {
    static int32_t first_513, second_513, kept_marker;
    static int32_t at_512, again_512;
    static int16_t cursor_after_512;
    static std::vector<int> lengths;
    static uint16_t stage_after_early_a;
    ASSERT_TRUE(RunOnGame([] {
        // 513 is pending once: the hall's set-up looks without clearing the marker, the input clears it.
        Open(Visit{2, 0, 0, 0, 0, 4, 15});
        kept_marker = g_argument.last_room;
        first_513 = Castle_GetPendingEvent(2, 4, Castle_Entry(4), 0, 0);
        second_513 = Castle_GetPendingEvent(2, 4, Castle_Entry(4), 0, 0);
        // 512 at cursor 3 plays, moves the cursor on, and plays again when the cursor comes back.
        gu_random_set_seed(77);
        Open(Visit{2, 0, 0, 0, 0, 3, 14});
        gCastlePanel.state = 2;
        at_512 = Castle_HandleHallInput();
        g_pad.pressed = kA;  // A while the ceremony opens: not taken
        int frames = 0;
        auto step_until = [&frames](auto done) {
            int n = 0;
            while (!done() && n < 5000) {
                Castle_CeremonyStep();
                n++;
                frames++;
            }
            return n;
        };
        CastleCeremony& c = gCastle.ceremony;
        step_until([&] { return c.sub_step == 1; });  // covered
        lengths.push_back(step_until([&] { return c.sub_step == 2; }));
        lengths.push_back(step_until([&] { return c.sub_step == 100; }));
        Castle_CeremonyStep();
        stage_after_early_a = c.stage;  // 2: only now is A taken
        Castle_CeremonyStep();          // A, still pressed, closes it
        g_pad.pressed = 0;
        lengths.push_back(step_until([&] { return c.sub_step == 1; }));
        lengths.push_back(step_until([&] { return c.sub_step == 2; }));
        step_until([&] { return c.stage == 0; });
        cursor_after_512 = gCastleScreen.cursor;
        gCastlePanel.state = 2;
        g_pad.repeat = kLeft;
        again_512 = Castle_HandleHallInput();
    }));
    EXPECT_EQ(kept_marker, 15);
    EXPECT_EQ(first_513, 513);
    EXPECT_EQ(second_513, 0);
    EXPECT_EQ(at_512, -4);
    EXPECT_EQ(stage_after_early_a, 2);
    EXPECT_EQ(lengths, (std::vector<int>{70, 8, 8, 10}));
    EXPECT_EQ(cursor_after_512, 4);
    EXPECT_EQ(again_512, -4);
}

}  // namespace
