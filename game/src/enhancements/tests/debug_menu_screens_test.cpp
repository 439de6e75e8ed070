// The debug select's rows, the two menus' buttons (round switch, wrapping numbers, the chosen
// entry) and the debug battle's run through the game's flow on recording screens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "data/session.h"
#include "enhancements/battle/battle_cheats.h"
#include "enhancements/debug_menus/debug_battle.h"
#include "enhancements/debug_menus/debug_menus.h"
#include "enhancements/castle/glc_cup.h"
#include "kernel/input.h"
#include "kernel_testing.h"
#include "port/runtime/rt_env.h"
#include "debug_tables_testing.h"
#include "synth_cart/Formats.h"

namespace {

using KernelTesting::Recorder;
using SynthCart::Bytes;

// Each mask is a single bit, so a held pair is written with OR: kL | kR is 0x0030.
constexpr uint16_t kA = 0x8000, kB = 0x4000, kL = 0x0020, kR = 0x0010, kUp = 0x0800, kDown = 0x0400,
                   kLeft = 0x0200, kRight = 0x0100, kCLeft = 0x0002, kCRight = 0x0001;

// Tables 0-71 of `rows` trainers (class n); the second round's castle rooms (tables 40-59) of one.
using Archive = DebugTesting::TrainerArchive;
constexpr auto Load = DebugTesting::LoadTable;
// Table sizes are chosen so that the round shows in the count. Tables 40-59 hold one trainer and
// the others two, with 69-71 doubled because two records make one pair there. A first-round list
// therefore has 70 entries, and a second-round list has 50.
Archive Synthetic() {
    Archive a;
    for (int n = 0; n < 72; n++) {
        const int rows = n >= 40 && n <= 59 ? 1 : 2;
        // For n = 70 this makes 2 * 2 = 4 records, which the list counts as two pairs.
        std::vector<SynthCart::TrainerRow> list(size_t(rows * (n >= 69 && n <= 71 ? 2 : 1)));
        for (auto& row : list) row.trainer_class = uint8_t(n);
        a.tables[n] = SynthCart::TrainerTable(list);
    }
    return a;
}

TEST(DebugRows, ThreeRowsAfterTheGamesOwn) {
    EXPECT_EQ(port_debug_menu_count(), 3);
    EXPECT_STREQ(port_debug_menu_name(0), "Battle Debug");
    EXPECT_STREQ(port_debug_menu_name(1), "Move Debug");
    EXPECT_STREQ(port_debug_menu_name(2), "Credits");
    EXPECT_STREQ(port_debug_menu_name(3), "");
    EXPECT_STREQ(port_debug_menu_name(-1), "");
    // There is no expectation here: an index past the last row only has to return.
    port_debug_menu_run(3);  // nothing
}

TEST(BattleDebugMenu, LOrRSwitchesTheRoundAndKeepsTheSelectionInTheNewList) {
    Archive a = Synthetic();
    DbgBattleMenu m{};
    dbg_battle_menu_rebuild(&m, Load, &a);
    const int32_t first_round = m.count;
    // By group: 20 rooms of two, two extras, three pair tables of two, two for 0x600, two for mode
    // 0, four tables of two for mode 1, two for mode 3 and four tables of two for mode 2, 70 in
    // all.
    ASSERT_EQ(first_round, 20 * 2 + 2 + 6 + 2 + 2 + 8 + 2 + 8);
    // The last entry is selected by hand, and the rebuild then has to scroll the window, leaving
    // the selection on its bottom row.
    m.selected = first_round - 1;
    dbg_battle_menu_rebuild(&m, Load, &a);
    EXPECT_EQ(m.first, first_round - kDbgBattleVisibleRows) << "the selection in view";
    // Clearing here makes the effect list at the end of the test start with the L press.
    Recorder::Get().Clear();
    EXPECT_EQ(dbg_battle_menu_buttons(&m, kL, Load, &a), kDbgMenuNone);
    EXPECT_EQ(m.second_round, 1);
    EXPECT_EQ(m.count, first_round - 20);
    // The selection was 69 and the second round's list has 50 entries, so it is pulled back to 49.
    // The next two checks hold the window to the new list: the selection may sit anywhere in view,
    // not only on the bottom row.
    EXPECT_EQ(m.selected, m.count - 1);
    EXPECT_LE(m.first, m.selected);
    EXPECT_GT(m.first + kDbgBattleVisibleRows, m.selected);
    // Class equals table number in this archive, so the first entry's class tells which table room
    // 5 was read from: 40 in the second round, 13 in the first.
    EXPECT_EQ(m.list[0].trainer_class, 40);
    EXPECT_EQ(dbg_battle_menu_buttons(&m, kR, Load, &a), kDbgMenuNone);
    EXPECT_EQ(m.second_round, 0);
    EXPECT_EQ(m.count, first_round);
    EXPECT_EQ(m.list[0].trainer_class, 13);
    // Moves play effect 1 only when the selection changes; A copies the row, B leaves.
    m.selected = 0;
    dbg_battle_menu_buttons(&m, kDown, Load, &a);
    EXPECT_EQ(m.selected, 1);
    dbg_battle_menu_buttons(&m, kLeft, Load, &a);
    // This press leaves the selection at 0 and must add no effect, which is why the list below has
    // one cursor sound fewer than there were L, R and direction presses.
    dbg_battle_menu_buttons(&m, kLeft, Load, &a);  // at the top already
    EXPECT_EQ(m.selected, 0);
    dbg_battle_menu_buttons(&m, kUp, Load, &a);
    // Up wraps from 0 to the last entry, and the window has to jump with it.
    EXPECT_EQ(m.selected, first_round - 1);
    EXPECT_EQ(m.first, first_round - kDbgBattleVisibleRows);
    EXPECT_EQ(dbg_battle_menu_buttons(&m, kA, Load, &a), kDbgMenuBattle);
    // The last row was chosen, so a request filled from the top of the list instead would show up
    // as another mode.
    EXPECT_EQ(m.request.mode, m.list[first_round - 1].mode);
    EXPECT_EQ(m.request.room, m.list[first_round - 1].room);
    EXPECT_EQ(dbg_battle_menu_buttons(&m, kB, Load, &a), kDbgMenuBack);
    // Five cursor sounds are expected: L, R, Down, the first Left and Up. A adds the confirm sound
    // and B the back sound.
    EXPECT_EQ(KernelTesting::RecordedEffects(),
              (std::vector<SoundEvent>{kSoundEventCursor, kSoundEventCursor, kSoundEventCursor, kSoundEventCursor,
                                       kSoundEventCursor, kSoundEventConfirm, kSoundEventBack}));

    // An empty list offers no battle.
    Archive none;
    DbgBattleMenu empty{};
    empty.count = 0;
    EXPECT_EQ(dbg_battle_menu_buttons(&empty, kA, Load, &none), kDbgMenuNone);
}

TEST(MoveDebugMenu, NumbersWrapWithin1To251) {
    DbgMoveMenu m;
    struct Case {
        uint16_t button;
        int species, move, line;
    };
    const Case cases[] = {
        {kLeft, 251, 1, 0},  {kRight, 1, 1, 0},   {kCLeft, 242, 1, 0}, {kCRight, 1, 1, 0},
        {kDown, 1, 1, 1},    {kCLeft, 1, 242, 1}, {kRight, 1, 243, 1}, {kUp, 1, 243, 0},
        {kCRight, 11, 243, 0},
    };
    Recorder::Get().Clear();
    for (const Case& c : cases) {
        EXPECT_EQ(dbg_move_menu_buttons(&m, c.button), kDbgMenuNone);
        EXPECT_EQ(m.species, c.species) << c.button;
        EXPECT_EQ(m.move, c.move) << c.button;
        EXPECT_EQ(m.line, c.line) << c.button;
    }
    EXPECT_EQ(dbg_move_menu_buttons(&m, kA), kDbgMenuBattle);
    EXPECT_EQ(dbg_move_menu_buttons(&m, kB), kDbgMenuBack);
    // All nine cases change a number or the line, so there are nine cursor sounds before confirm
    // and back.
    EXPECT_EQ(KernelTesting::RecordedEffects(),
              (std::vector<SoundEvent>{kSoundEventCursor, kSoundEventCursor, kSoundEventCursor, kSoundEventCursor,
                                       kSoundEventCursor, kSoundEventCursor, kSoundEventCursor, kSoundEventCursor,
                                       kSoundEventCursor, kSoundEventConfirm, kSoundEventBack}));
}

TEST(MoveDebugQuit, LAndRLeaveOnlyAMoveDebugBattle) {
    // This is the pad the quit check itself reads, not a copy, so its contents are saved first and
    // put back at the end for the tests that follow.
    InputPad* pad = Input_GetPad(0);
    const InputPad saved = *pad;
    pad->held = kL | kR;
    pad->pressed = kR;
    enh_move_debug_battle = false;
    EXPECT_FALSE(dbg_move_quit_check());
    enh_move_debug_battle = true;
    EXPECT_TRUE(dbg_move_quit_check());
    // L and R are still held here. Needing a fresh press as well means that buttons kept down do
    // not count as a new request on later frames.
    pad->pressed = 0;
    EXPECT_FALSE(dbg_move_quit_check()) << "held, none just pressed";
    enh_move_debug_battle = false;
    *pad = saved;
}

// The screens' answers, taken in order (the last repeats), and what they saw.
std::map<std::string, std::deque<uint32_t>> g_answers;
// A name with no answers set gets an empty queue from operator[] and returns 0. With {1, 6, 2} the
// calls return 1, 6, 2 and then 2 for as long as they go on, so a run that asks too often sees the
// last answer again.
uint32_t Answer(const std::string& name) {
    auto& q = g_answers[name];
    if (q.empty()) return 0;
    const uint32_t v = q.front();
    if (q.size() > 1) q.pop_front();
    return v;
}
// The suffix is built when a screen is called, so the recorded text shows which flags were set at
// that moment. The order is fixed, " running" before " move", and the tests match it literally.
std::string Flags() {
    return std::string(enh_debug_battle_running() ? " running" : "") + (enh_move_debug_battle ? " move" : "");
}
// The entries are positional: party entry, match screen, order select, battle. The first three
// return a scripted answer, which steers the flow; the battle only records its stage, so its
// outcome comes from the answer to "match_screen 2".
const DbgBattleScreens kRecordingScreens = {
    [](EntrySetup*) {
        Recorder::Get().Add("party_entry" + Flags());
        return Answer("party_entry");
    },
    [](int32_t when, MatchRecord*) {
        Recorder::Get().Add("match_screen " + std::to_string(when) + Flags());
        return Answer("match_screen " + std::to_string(when));
    },
    [](BattleParams*) {
        Recorder::Get().Add("order_select" + Flags());
        return Answer("order_select");
    },
    [](int32_t stage, BattleSetup*) { Recorder::Get().Add("battle " + std::to_string(stage) + Flags()); },
};

// Swaps the global table of screens for the recording one and puts the saved table back
// afterwards. The answers, the round and the Move Debug flag are globals too, so SetUp resets
// them: a test that sets one must not steer the next.
class DebugBattleRun : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("PORT_GLC_CONTINUES", "0", 1);
        rt_env_reset_for_tests();
        saved_ = dbg_battle_screens;
        dbg_battle_screens = kRecordingScreens;
        g_answers.clear();
        dbg_battle_state.second_round = 0;
        enh_move_debug_battle = false;
        Recorder::Get().Clear();
    }
    void TearDown() override {
        dbg_battle_screens = saved_;
        enh_move_debug_battle = false;
        unsetenv("PORT_GLC_CONTINUES");
        rt_env_reset_for_tests();
    }
    // Keeps only the entries that begin with one of these names, in recorded order, so tests can
    // compare the whole flow exactly while other recorded calls do not disturb them.
    static std::vector<std::string> Calls() {
        std::vector<std::string> out;
        for (const std::string& e : Recorder::Get().Entries()) {
            for (const char* p : {"party_entry", "match_screen", "order_select", "battle", "Sound_SetScene",
                                  "Sound_SetStageMusicIndex", "Music_Play"}) {
                // rfind with position 0 can match only at the start of the entry, which makes this
                // a prefix test.
                if (e.rfind(p, 0) == 0) {
                    out.push_back(e);
                    break;
                }
            }
        }
        return out;
    }
    KernelTesting::SmallHeap heap_;
    DbgBattleScreens saved_{};
};

// Results 1 and 6 play the same battle again; 2 ends it.
TEST_F(DebugBattleRun, ACastleRowThroughTheGamesFlowRepeatingOnResults1And6) {
    g_answers["party_entry"] = {1};
    g_answers["order_select"] = {1};
    // Three answers give three passes: 1 and 6 each start the battle again, and 2 ends the run.
    g_answers["match_screen 2"] = {1, 6, 2};
    testing::internal::CaptureStderr();
    dbg_battle_run(DbgBattleEntry{0x300, 5, 1, 255, 13, 2, 2});
    const std::string log = testing::internal::GetCapturedStderr();
    // The entry's extra of 255 means none and is logged as -1. Room 5 reads table 13 in round 1.
    EXPECT_NE(log.find("[battle-debug] mode 0x300 room 5 row 1 extra -1 round 1 table 13\n"), std::string::npos)
        << log;
    EXPECT_NE(log.find("[battle-debug] after the battle: 1\n[battle-debug] after the battle: 6\n"
                       "[battle-debug] after the battle: 2\n"),
              std::string::npos)
        << log;
    const int32_t stage = Session_ModeToStage(0x300, 5, 1);
    // One pass runs from the scene before the match screen to the result screen. The party entry
    // stays outside it, so a repeated battle asks for the order again but not for the party.
    std::vector<std::string> pass = {"Sound_SetScene 9 0 0",
                                     "match_screen 1 running",
                                     "order_select running",
                                     "Sound_SetStageMusicIndex " + std::to_string(stage),
                                     "Sound_SetScene 8 " + std::to_string(Session_RulesToSceneArg(6)) + " 2",
                                     "Music_Play 90",
                                     "battle " + std::to_string(stage) + " running",
                                     "Sound_SetScene 10 0 0",
                                     "match_screen 2 running"};
    std::vector<std::string> want = {"Sound_SetScene 7 0 0", "party_entry running"};
    for (int i = 0; i < 3; i++) want.insert(want.end(), pass.begin(), pass.end());
    want.push_back("Sound_SetScene 2 0 0");
    EXPECT_EQ(Calls(), want);
    // Once the run has returned, neither the running flag nor the current session may be left
    // behind.
    EXPECT_FALSE(enh_debug_battle_running());
    EXPECT_EQ(Session_GetCurrent(), nullptr);
}

// The Move Debug battle ends after the battle: no screen after it, never a second try.
TEST_F(DebugBattleRun, AMoveDebugBattleIsNeverRetried) {
    g_answers["party_entry"] = {1};
    g_answers["order_select"] = {1};
    // An answer of 1 would repeat an ordinary battle, so a Move Debug run that asked for a result
    // would show a second battle here.
    g_answers["match_screen 2"] = {1};
    enh_move_debug_battle = true;
    testing::internal::CaptureStderr();
    dbg_battle_run(DbgBattleEntry{0x300, 5, 0, 255, 0, 0, 1});
    testing::internal::GetCapturedStderr();
    const std::vector<std::string> calls = Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "battle 0 running move"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "match_screen 2 running move"), 0);
    EXPECT_EQ(calls.back(), "Sound_SetScene 2 0 0");
    // With scene 10 directly before the closing scene 2, no screen can have come between the
    // battle and the end.
    EXPECT_EQ(calls[calls.size() - 2], "Sound_SetScene 10 0 0");
}

// An extra trainer's entry: table 126, the fixed stage and music; result 3 ends the battle.
TEST_F(DebugBattleRun, AnExtraTrainersOwnTableStageAndMusic) {
    g_answers["party_entry"] = {1};
    g_answers["order_select"] = {1};
    g_answers["match_screen 2"] = {3};
    // The field is 0-based and the log 1-based, so this is logged as round 2.
    dbg_battle_state.second_round = 1;
    testing::internal::CaptureStderr();
    dbg_battle_run(DbgBattleEntry{0x300, 14, 0, 1, 200, 200, 1});
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("[battle-debug] mode 0x300 room 14 row 0 extra 1 round 2 table 126\n"), std::string::npos)
        << log;
    EXPECT_EQ(Calls(), (std::vector<std::string>{
                           "Sound_SetScene 7 0 0", "party_entry running", "Sound_SetScene 9 0 0",
                           "match_screen 1 running", "order_select running", "Sound_SetStageMusicIndex 27",
                           "Sound_SetScene 8 18 0", "Music_Play 90", "battle 27 running", "Sound_SetScene 10 0 0",
                           "match_screen 2 running", "Sound_SetScene 2 0 0"}));
    // The choice outlives the run: both the extra and its round can still be read afterwards.
    EXPECT_EQ(enh_debug_choice.extra, 1);
    EXPECT_EQ(enh_debug_choice.second_round, 1);
}

TEST_F(DebugBattleRun, TheOrderSelectsBackReturnsToThePartyEntry) {
    // The first answer accepts the party, the order select then goes back, and the second answer,
    // 0, leaves the party entry. With a lone 1, which repeats, the two screens would hand over to
    // each other without end.
    g_answers["party_entry"] = {1, 0};
    g_answers["order_select"] = {0};
    testing::internal::CaptureStderr();
    dbg_battle_run(DbgBattleEntry{0x300, 6, 0, 255, 14, 1, 2});
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Sound_SetScene 7 0 0", "party_entry running", "Sound_SetScene 9 0 0",
                                                 "match_screen 1 running", "order_select running",
                                                 "Sound_SetScene 7 0 0", "party_entry running",
                                                 "Sound_SetScene 2 0 0"}));
}

// Modes 2 and 0x0400 have no party entry, and the order select's "back" ends the battle.
TEST_F(DebugBattleRun, DivisionsAndPairsStartAtTheMatchAndEndOnBack) {
    g_answers["order_select"] = {0};
    for (uint16_t mode : {uint16_t(2), uint16_t(0x400)}) {
        // SetUp clears the recorder once per test, so without this the second mode's calls would
        // be compared together with the first's.
        Recorder::Get().Clear();
        testing::internal::CaptureStderr();
        dbg_battle_run(DbgBattleEntry{mode, uint8_t(mode == 2 ? 1 : 25), 0, 255, 1, 1, 1});
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(Calls(), (std::vector<std::string>{"Sound_SetScene 9 0 0", "match_screen 1 running",
                                                     "order_select running", "Sound_SetScene 2 0 0"}))
            << mode;
    }
}

}  // namespace
