// The mode table's tests (program game_flow_tests, label kernel, over the kernel tests' resident
// tables). Every fragment a dispatcher names is a test screen: the overlay tests/map/fragment*.json
// registers ModeScreen_fragmentN (mode_screens.h) as the fragment's entry and fills in a ROM range
// and window where the game's map does not know them yet; the fixture writes each fragment's header
// into the fake cartridge. A screen records "fragmentN a1 a2 @mode" and answers from its script (or
// the `screen` hook); the test ends at the screen that uses up `screens_left` (EndTest). BootMain
// boots with the game's own main thread; BootAndRun runs a body in its place
// (Boot_SetMainEntryForTests). The battle flows use the real session (data/session.h; the selection
// words are kernel/selection.h), and mode 10 and the title's demo the real mini-game mode
// (flow/minigame_mode.h, Mg_BootMiniGames, over the records of data/minigame.h), whose library
// routines are recorders this program defines under the library's own names (MgCtx_*, at their
// console addresses in game/link/fragment64.json).
#include "kernel_testing.h"

#include <algorithm>

#include "cart_builders.h"
#include "flow/minigame_mode.h"
#include "fragments/minigame_library/mg_context.h"
#include "fragments/minigame_library/mg_pages.h"
#include "data/screen_records.h"
#include "data/mobile_battle.h"
#include "data/rules.h"
#include "data/session.h"
#include "fragments/cup_select/cup_select.h"
#include "fragments/gym_leader_castle/castle.h"
#include "fragments/castle_finale/castle_finale.h"
#include "fragments/match_screen/match_screen.h"
#include "fragments/move_relearn_scene/relearn_scene.h"
#include "fragments/move_relearn_screen/move_relearn.h"
#include "kernel/heap.h"
#include "host/address/address.h"
#include "host/address/fragments.h"
#include "host/runtime/end_notice.h"
#include "gbcart/gbcart.h"
#include "flow/main_loop.h"
#include "mode_screens.h"
#include "pending_fakes.h"
#include "resident_data.h"

using namespace KernelTesting;

namespace {

std::string Hex(uint64_t v) {
    char b[24];
    std::snprintf(b, sizeof b, "%llu", static_cast<unsigned long long>(v));
    return b;
}

// A test screen: records "fragmentN a1 a2 @mode" (a2 as "p" when it looks like a pointer) and
// answers from the hook or the fragment's script; the test ends at the last screen of its budget.
uint32_t Screen(const char* name, uint64_t a1, uint64_t a2) {
    Fakes& f = TheFakes();
    std::string line = std::string(name) + " " + Hex(a1) + " " + (a2 >= 0x100000 ? std::string("p") : Hex(a2)) +
                       " @" + std::to_string(Mode_Get());
    Recorder::Get().Add(line);
    uint32_t answer = f.screen ? f.screen(name, a1, a2) : uint32_t(f.Next(name, 0));
    if (f.screens_left > 0 && --f.screens_left == 0) {
        EndTest();
    }
    return answer;
}

// Every entry with one of the prefixes, in order.
std::vector<std::string> Filtered(std::initializer_list<const char*> prefixes) {
    std::vector<std::string> out;
    for (const auto& e : Recorder::Get().Entries()) {
        for (const char* p : prefixes) {
            if (e.rfind(p, 0) == 0) {
                out.push_back(e);
                break;
            }
        }
    }
    return out;
}

class ModeTest : public KernelTest {
protected:
    void SetUp() override {
        KernelTest::SetUp();
        mode_reset_for_tests();  // the mode, cursors and choices as at start-up, not as the last test left them
#define PUT_SCREEN(n) PutFragment(kLinkRange_fragment##n);
        MODE_SCREENS(PUT_SCREEN)
#undef PUT_SCREEN
        ResidentWriter w{cart};
        w.ArctanTable();
        w.RepeatTiming(10, 2);
        for (int i = 0; i < 8; i++) {
            w.Put8(0x80004DB0 + i, uint8_t(30 + i));
        }
        cart.Load();
        InstallGameTables();
    }
    void PutFragment(const uint32_t (&range)[3]) {
        ASSERT_LT(range[0], range[1]);
        cart.Put(range[0], FragmentImage(range[2], 0x40));
    }
    FakeCart cart{0x4A0000};
};

// From boot: mode 17 (logo and opening), then 1 (the title, whose answer 0 gives 2), then 2.
TEST_F(ModeTest, FirstModes) {
    TheFakes().screens_left = 4;
    ASSERT_TRUE(BootMain());
    EXPECT_EQ(Filtered({"fragment", "Sound_SetScene", "Music_Play", "boot_scene"}),
              (std::vector<std::string>{"Sound_SetScene 0 0 0", "fragment15 0 0 @17", "fragment67 0 0 @17",
                                        "boot_scene_log_enter", "Sound_SetScene 1 0 0", "Music_Play 36",
                                        "fragment16 0 0 @1", "Sound_SetScene 2 0 0", "Music_Play 37",
                                        "fragment17 0 p @2"}));
}

// Mode-select answers 0-9 map to their modes, above 9 to the title; the answer is the next
// cursor.
TEST_F(ModeTest, ModeSelectMapping) {
    static std::vector<int32_t> modes;
    for (int64_t a = 0; a <= 10; a++) {
        TheFakes().Script("fragment25", {a});
    }
    ASSERT_TRUE(BootAndRun([] {
        for (int a = 0; a <= 10; a++) {
            Mode_Set(3);
            Mode_RunModeSelect();
            modes.push_back(Mode_Get());
        }
    }));
    EXPECT_EQ(modes, (std::vector<int32_t>{2, 8, 16, 5, 9, 10, 15, 7, 4, 6, 1}));
    auto runs = Filtered({"fragment25"});
    ASSERT_EQ(runs.size(), 11u);
    EXPECT_EQ(runs[0], "fragment25 0 0 @3");
    EXPECT_EQ(runs[4], "fragment25 3 0 @3");
}

struct MenuCase {
    uint32_t answer;
    int32_t sub;
    bool mobile;
    int32_t mode;
};

// Main-menu answers, with the request's player choice and strength and the saved mode word; the cursor
// restarts at 0 coming from the title.
TEST_F(ModeTest, MainMenuMapping) {
    static const MenuCase cases[] = {
        {0, 0, false, 1},  {1, 0, false, 14}, {2, 0, false, 3}, {3, 0, false, 13}, {4, 0, false, 19},
        {5, 0, false, 11}, {6, 0, true, 18},  {6, 0, false, 1}, {7, 3, false, 9},  {7, 0, false, 8},
        {7, 5, false, 3},  {8, 0, false, 1},
    };
    static size_t index;
    TheFakes().screen = [](const char* name, uint64_t, uint64_t a2) -> uint32_t {
        if (std::string(name) != "fragment17") {
            return 0;
        }
        auto* request = reinterpret_cast<MainMenuRequest*>(a2);
        request->player_choice = 5;
        request->strength = 6;
        request->suspended_header[0] = uint8_t(cases[index].sub);  // the saved mode word's high byte
        request->suspended_header[1] = 0x01;
        return cases[index].answer;
    };
    static std::vector<int32_t> modes;
    static std::vector<bool> resumed;
    static uint16_t a, b;
    static int32_t select_cursor_after_2;
    ASSERT_TRUE(BootAndRun([] {
        // A resume asked before the menu is forgotten by it.
        Session_RequestResume();
        for (index = 0; index < std::size(cases); index++) {
            Mode_Set(index == 0 ? 1 : 3);
            Mode_Set(2);
            if (cases[index].answer == 6) {
                TheFakes().Script("enh_mobile_brevast_enabled", {cases[index].mobile ? 1 : 0});
            }
            Mode_RunMainMenu();
            modes.push_back(Mode_Get());
            // The session made next resumes the saved party only after a continue.
            Session_CreateForMode(0);
            resumed.push_back(Session_TestFlags(kSessionResumed));
            Session_Forget();
            if (cases[index].answer == 1) {
                a = Mode_GetBattleChoiceA();
                b = Mode_GetBattleChoiceB();
            }
            if (cases[index].answer == 2) {
                select_cursor_after_2 = Mode_GetSelectCursor();
            }
        }
    }));
    for (size_t i = 0; i < std::size(cases); i++) {
        EXPECT_EQ(modes[i], cases[i].mode) << i;
        EXPECT_EQ(resumed[i], cases[i].mode == 8 || cases[i].mode == 9) << i;
    }
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 6);
    EXPECT_EQ(select_cursor_after_2, 1);
    auto runs = Filtered({"fragment17"});
    EXPECT_EQ(runs[0], "fragment17 0 p @2");
    EXPECT_EQ(runs[3], "fragment17 2 p @2");  // the cursor is the last answer
}

// The mobile-link rounds act on the request's result, not the entry's answer: 0 leaves for the
// main menu; 1-3 set up the session's battle and run the chain; the resume bytes outlive a round,
// and are cleared when the mode is left.
TEST_F(ModeTest, MobileLinkRoundsActOnTheRequestsResult) {
    struct Round {
        uint32_t result;
        uint8_t resume_in[2];  // bytes 0 and 26 as the round hands them in
        uint8_t state_out;
    };
    static const Round rounds[] = {{2, {0, 0}, 12}, {3, {1, 12}, 19}, {0, {1, 19}, 0}, {0, {0, 0}, 0}};
    static size_t index;
    static std::vector<std::string> seen;
    index = 0;
    seen.clear();
    TheFakes().screen = [](const char* name, uint64_t a1, uint64_t a2) -> uint32_t {
        if (std::string(name) != "fragment7" || index >= std::size(rounds)) {
            return 0;
        }
        const Round& r = rounds[index++];
        auto* request = reinterpret_cast<MobileLinkRequest*>(a2);
        char line[96];
        std::snprintf(line, sizeof line, "a1 %d in %d %d", int(a1), request->resume[0], request->resume[26]);
        seen.push_back(line);
        EXPECT_EQ(request->resume[0], r.resume_in[0]) << index;
        EXPECT_EQ(request->resume[26], r.resume_in[1]) << index;
        EXPECT_NE(request->card, nullptr);
        EXPECT_NE(request->rules, nullptr);
        request->resume[0] = 1;
        request->resume[26] = r.state_out;
        request->result = r.result;
        return 0;
    };
    static std::vector<int32_t> modes;
    ASSERT_TRUE(BootAndRun([] {
        for (int pass = 0; pass < 2; pass++) {
            TheFakes().Script("enh_mobile_brevast_enabled", {1});
            Mode_Set(18);
            Mode_RunMobileLink();
            modes.push_back(Mode_Get());
        }
    }));
    EXPECT_EQ(modes, (std::vector<int32_t>{2, 2}));
    EXPECT_EQ(index, std::size(rounds));
    // Each battle set up by its result; the second pass starts afresh.
    EXPECT_EQ(seen, (std::vector<std::string>{"a1 0 in 0 0", "a1 0 in 1 12", "a1 0 in 1 19", "a1 0 in 0 0"}));
    EXPECT_EQ(Filtered({"Session_SetupMobileBattle"}),
              (std::vector<std::string>{"Session_SetupMobileBattle 2", "Session_SetupMobileBattle 3"}));
    EXPECT_EQ(Filtered({"fragment7 "}).size(), 4u);
}

// The options mode opens the debug select while a boot-scene row waits: the row is the first
// answer, without the select; the select then shows with it and its answer 0 leaves for the main
// menu. Without a waiting row (and the debug menu off) the options screen runs.
TEST_F(ModeTest, OptionsTakeAWaitingBootSceneRowFirst) {
    TheFakes().Script("boot_scene_debug_pending", {1, 0});
    TheFakes().Script("boot_scene_log_debug_choice", {17});
    TheFakes().Script("fragment68", {0});
    TheFakes().Script("fragment22", {1});
    static std::vector<int32_t> modes;
    ASSERT_TRUE(BootAndRun([] {
        for (int i = 0; i < 2; i++) {
            Mode_Set(11);
            Mode_RunOptions();
            modes.push_back(Mode_Get());
        }
    }));
    EXPECT_EQ(modes, (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(Filtered({"port_debug_menu_run", "fragment68", "fragment22"}),
              (std::vector<std::string>{"port_debug_menu_run 0", "fragment68 17 0 @11", "fragment22 0 0 @11"}));
}

// The debug select's answers 1-15 each run their tool once with (0, 0) in its slot, which is
// empty again afterwards; 14 runs nothing, and 4 and 16 need a usable cartridge in port 0.
TEST_F(ModeTest, DebugAnswersRunTheirToolsAndReleaseThem) {
    struct Tool {
        int answer;
        const char* fragment;
        uint32_t slot, rom;
    };
    static const Tool tools[] = {
        {1, "fragment69", 225, 0x358830}, {2, "fragment70", 226, 0x35DD90}, {3, "fragment77", 232, 0x3690C0},
        {4, "fragment78", 233, 0x36DD90}, {5, "fragment75", 234, 0x364500}, {6, "fragment76", 231, 0x3667F0},
        {7, "fragment71", 227, 0x35E900}, {8, "fragment72", 228, 0x35FC90}, {9, "fragment73", 229, 0x362890},
        {10, "fragment74", 230, 0x363590}, {11, "fragment9", 235, 0x0D0480}, {12, "fragment84", 236, 0x42F160},
        {13, "fragment85", 237, 0x4320C0},
    };
    static std::vector<std::string> seen;
    seen.clear();
    Recorder::Get().Clear();
    TheFakes().Script("port_debug_menu_enabled", {1});
    TheFakes().Script("GbCart_GetUsableMask", {1});
    TheFakes().Script("fragment68", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0});
    TheFakes().screen = [](const char* name, uint64_t, uint64_t) -> uint32_t {
        for (const Tool& t : tools) {
            if (std::string(name) == t.fragment) {
                seen.push_back(std::string(name) + (fragment_slot_rom(t.slot) == t.rom ? " in its slot" : " elsewhere"));
                return 0;
            }
        }
        return uint32_t(TheFakes().Next(name, 0));
    };
    ASSERT_TRUE(BootAndRun([] {
        Mode_Set(11);
        Mode_RunOptions();
    }));
    TheFakes().screen = nullptr;
    ASSERT_EQ(seen.size(), std::size(tools));
    for (size_t i = 0; i < std::size(tools); i++) {
        EXPECT_EQ(seen[i], std::string(tools[i].fragment) + " in its slot");
    }
    for (const Tool& t : tools) {
        for (uint32_t b = 0; b < kFragmentBlockCount; b++) {
            EXPECT_FALSE(fragment_block_table()[b].block != nullptr && fragment_block_table()[b].rom_offset == t.rom)
                << t.fragment;
        }
    }
    auto runs = Filtered({"fragment6", "fragment7", "fragment8", "fragment9"});
    EXPECT_EQ(runs.front(), "fragment68 0 0 @11");
    EXPECT_EQ(runs[1], "fragment69 0 0 @11");
    EXPECT_EQ(runs.back(), "fragment68 14 0 @11");  // 14 came straight back
}

// Answers 4 and 16 without a usable cartridge in port 0 come straight back to the select.
TEST_F(ModeTest, CartridgeToolsNeedAUsableCartridge) {
    Recorder::Get().Clear();
    TheFakes().Script("port_debug_menu_enabled", {1});
    TheFakes().Script("GbCart_GetUsableMask", {0, 0, 2, 2});
    TheFakes().Script("fragment68", {4, 16, 4, 16, 0});
    ASSERT_TRUE(BootAndRun([] {
        Mode_Set(11);
        Mode_RunOptions();
    }));
    EXPECT_EQ(Filtered({"fragment68", "fragment78", "fragment42"}),
              (std::vector<std::string>{"fragment68 0 0 @11", "fragment68 4 0 @11", "fragment68 16 0 @11",
                                        "fragment68 4 0 @11", "fragment68 16 0 @11"}));
}

// The rows' after-actions: 19 back to 2, 5 and 10 to 3; 12 stays; the options' answer.
TEST_F(ModeTest, AfterActions) {
    TheFakes().Script("fragment10", {0xFFFFFFFFu, 0xFFFFFFFFu});
    TheFakes().Script("fragment22", {1, 0});
    TheFakes().Script("fragment63", {255});  // the mini-game hub leaves at once
    static std::vector<int32_t> modes;
    ASSERT_TRUE(BootAndRun([] {
        for (int m : {19, 5, 10, 12, 11, 11}) {
            Mode_Set(m);
            Main_RunMode(m);
            modes.push_back(Mode_Get());
        }
    }));
    EXPECT_EQ(modes, (std::vector<int32_t>{2, 3, 3, 12, 1, 2}));
    EXPECT_EQ(Recorder::Get().Count("Sound_SetScene 30 0 0"), 1);
    EXPECT_EQ(Filtered({"Music_Play 68", "fragment10", "fragment63", "Music_ForgetTrack"}),
              (std::vector<std::string>{"Music_Play 68", "fragment10 18446744073709551615 p @19",
                                        "fragment10 18446744073709551615 p @5", "fragment63 0 p @10",
                                        "Music_ForgetTrack"}));
}

// The title's attract steps: demo battles on even steps (stage byte n mod 6), demonstration
// games on odd ones (the next game of the demo counter each time), the logo and opening again on every sixth; the counter restarts at 0 each
// time the title is entered.
TEST_F(ModeTest, AttractCounter) {
    TheFakes().Script("boot_scene_log_title_command", {1, 1, 1, 1, 1, 1, 0, 1, 0});
    ASSERT_TRUE(BootAndRun([] {
        Mode_Set(1);
        Mode_RunTitle();
        Mode_Set(1);
        Mode_RunTitle();
    }));
    EXPECT_EQ(Filtered({"fragment79", "fragment15", "fragment67", "fragment49", "fragment50", "fragment51",
                        "boot_scene_log_enter"}),
              (std::vector<std::string>{"fragment79 30 p @1", "fragment49 0 p @1", "fragment79 31 p @1",
                                        "fragment50 0 p @1", "fragment79 32 p @1", "fragment51 0 p @1",
                                        "fragment15 0 0 @1", "fragment67 0 0 @1", "boot_scene_log_enter",
                                        "fragment79 30 p @1"}));
    EXPECT_EQ(Recorder::Get().Count("Sound_SetScene 8 19 0"), 4);
}

// The demonstration battle's team records: marked as a demonstration, under the preset rules 12,
// their replay record the tail of the zeroed work record.
TEST_F(ModeTest, TheDemoBattleGetsMarkedTeamRecords) {
    static std::vector<std::string> seen;
    seen.clear();
    TheFakes().screen = [](const char* name, uint64_t, uint64_t a2) -> uint32_t {
        if (std::string(name) == "fragment79") {
            const auto* teams = reinterpret_cast<const BattleSetup*>(a2);
            const uint8_t* tail = teams->stored_pair_tail;
            char line[96];
            std::snprintf(line, sizeof line, "demo %d rules %d tail %d zero %d", teams->demo,
                          teams->rules == Rules_GetPreset(12) ? 1 : 0, tail != nullptr ? 1 : 0,
                          tail != nullptr && std::all_of(tail, tail + 108, [](uint8_t v) { return v == 0; }) ? 1 : 0);
            seen.push_back(line);
        }
        return 0;
    };
    ASSERT_TRUE(BootAndRun([] { Mode_RunDemoBattle(1); }));
    TheFakes().screen = nullptr;
    EXPECT_EQ(seen, (std::vector<std::string>{"demo 1 rules 1 tail 1 zero 1"}));
    EXPECT_EQ(Filtered({"fragment79"}), (std::vector<std::string>{"fragment79 31 p @0"}));
}

// The closing scene (the debug entry's kind 12, as the cups' last match): the opening and hub
// fragment with kind 1 and the session's closing record, which it no longer keeps afterwards;
// without a session the record's fixed contents.
TEST_F(ModeTest, TheClosingSceneGetsTheClosingRecord) {
    static std::vector<std::string> seen;
    seen.clear();
    TheFakes().screen = [](const char* name, uint64_t a1, uint64_t a2) -> uint32_t {
        if (std::string(name) == "fragment67" && a1 == 1 && a2 != 0) {
            const auto* r = reinterpret_cast<const ClosingRecord*>(a2);
            char line[96];
            std::snprintf(line, sizeof line, "mode %u room %u stage %u species %u", r->mode, r->room, r->stage,
                          r->members[0].species);
            seen.push_back(line);
        }
        return 0;
    };
    static bool kept = true;
    ASSERT_TRUE(BootAndRun([] {
        Mode_RunDebugEntry(12, 0);
        Session_CreateForMode(0);
        Session_SetMode(0x003);
        Session_SetRoom(2);
        Session_SetStage(26);
        Session_GetCurrent()->entry_setup->parties[0][0].creature.species = 7;
        Mode_RunDebugEntry(12, 0);
        kept = Session_GetCurrent()->closing != nullptr;
        Session_Forget();
    }));
    TheFakes().screen = nullptr;
    EXPECT_EQ(seen, (std::vector<std::string>{"mode 3 room 4 stage 8 species 25", "mode 3 room 2 stage 26 species 7"}));
    EXPECT_FALSE(kept);
}

// The battle chain of mode 14 on the session: the screen before the battle hands back the match
// and its count, the stage follows from the mode word, the order select gets the battle
// parameters, the battle the stage and the team records, the screen after the match record.
TEST_F(ModeTest, BattleChainInOrder) {
    static int32_t mode;
    static std::vector<std::string> seen;
    seen.clear();
    Recorder::Get().Clear();
    TheFakes().screen = [](const char* name, uint64_t a1, uint64_t a2) -> uint32_t {
        const std::string n = name;
        if (n == "fragment20" && a1 == 1) {
            auto* record = reinterpret_cast<MatchRecord*>(a2);
            record->match_index = 2;
            record->match_count = 3;
        } else if (n == "fragment12") {
            seen.push_back(reinterpret_cast<void*>(a2) == Session_BuildBattleParams() ? "params" : "other");
            seen.push_back("match " + std::to_string(Session_GetMatch()) + " of " +
                           std::to_string(Session_GetMatchCount()) + " stage " + std::to_string(Session_GetStage()));
            return 1;
        } else if (n == "fragment79") {
            seen.push_back(reinterpret_cast<void*>(a2) == Session_PeekTeamRecords() ? "teams" : "other");
        }
        return 0;
    };
    ASSERT_TRUE(BootAndRun([] {
        Mode_Set(14);
        Mode_RunMode14();
        mode = Mode_Get();
    }));
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(Session_GetCurrent(), nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{"params", "match 2 of 3 stage 28", "teams"}));
    EXPECT_EQ(Filtered({"fragment", "Sound_", "Music_"}),
              (std::vector<std::string>{"Sound_SetScene 9 0 0", "fragment20 1 p @14", "fragment12 0 p @14",
                                        "Sound_SetStageMusicIndex 28", "Sound_SetScene 8 8 40", "Music_Play 90",
                                        "fragment79 28 p @14", "Sound_SetScene 10 0 0", "fragment20 2 p @14"}));
}

// The event mode: each answer of the event select becomes the mode word and room of one battle
// (level classes 0-2 rooms 1-3, class 3 room 4), the event record's settings reach the battle's
// team records only while its flag is set, and the screen is called again with its last answer.
TEST_F(ModeTest, EventAnswersGiveModeRoomAndTheBattlesSettings) {
    static std::vector<std::string> seen;
    static int calls;
    seen.clear();
    calls = 0;
    TheFakes().screen = [](const char* name, uint64_t a1, uint64_t a2) -> uint32_t {
        const std::string n = name;
        if (n == "fragment24") {
            auto* event = reinterpret_cast<EventRecord*>(a2);
            seen.push_back("screen " + std::to_string(a1) + (event->participants != nullptr ? " p" : ""));
            const uint32_t answers[] = {0x40000, 0x40001, 0x40002, 0x40003, 0x10000, 0};
            event->settings_flag = calls == 4 ? 0 : 1;
            return answers[calls++];
        }
        if (n == "fragment12") {
            seen.push_back("mode " + std::to_string(Session_GetMode()) + " room " + std::to_string(Session_GetRoom()));
            return 1;
        }
        if (n == "fragment79") {
            const BattleSetup* teams = reinterpret_cast<const BattleSetup*>(a2);
            seen.push_back("settings " + std::to_string(teams->battle0[0]) + " " + std::to_string(teams->battle0[1]));
        }
        return 0;
    };
    ASSERT_TRUE(BootAndRun([] {
        Mode_Set(13);
        Mode_RunEventSelect();
    }));
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "screen 65536 p", "mode 258 room 1", "settings 15 30", "screen 262144 p", "mode 258 room 2",
                        "settings 15 30", "screen 262145 p", "mode 258 room 3", "settings 15 30", "screen 262146 p",
                        "mode 258 room 4", "settings 15 30", "screen 262147 p", "mode 259 room 4", "settings 0 0",
                        "screen 65536 p"}));
    EXPECT_EQ(Mode_Get(), 2);
}

// Mode 16: the set-up screen's remembered bytes go round; a left screen (or one that does not
// run) ends the mode.
TEST_F(ModeTest, TheFreeBattleSetUpKeepsItsChoices) {
    static std::vector<std::string> seen;
    static int calls;
    seen.clear();
    calls = 0;
    TheFakes().screen = [](const char* name, uint64_t a1, uint64_t a2) -> uint32_t {
        const std::string n = name;
        if (n == "fragment6") {
            auto* record = reinterpret_cast<MatchSetupRecord*>(a2);
            seen.push_back("setup page " + std::to_string(record->open_page) + " choice " +
                           std::to_string(record->choices[5]) + " left " + std::to_string(record->outcome & 1));
            if (calls++ < 2) {
                record->outcome = uint8_t(3 << 3);
                record->rules.kind = 7;
                record->open_page = 7;
                record->choices[5] = 2;
            }
            return 0;
        }
        if (n == "fragment20" && a1 == 1) {
            seen.push_back("mode " + std::to_string(Session_GetMode()) + " stage " + std::to_string(Session_GetStage()));
        }
        if (n == "fragment12") {
            return 1;
        }
        if (n == "fragment20" && a1 == 2) {
            return calls == 2 ? 5 : 3;
        }
        return 0;
    };
    ASSERT_TRUE(BootAndRun([] {
        Mode_Set(16);
        Mode_RunMode16();
    }));
    EXPECT_EQ(seen, (std::vector<std::string>{"setup page 0 choice 0 left 1", "mode 513 stage 3",
                                              "setup page 7 choice 2 left 1", "mode 513 stage 3",
                                              "setup page 0 choice 0 left 1"}));
    EXPECT_EQ(Mode_Get(), 3);
}

// The castle's finale: its argument's 16-bit fields, and the runner's answer (-1 for a room of
// group 2, else 1 - the stage-two flag, which needs the player's Transfer Pak to hold a cartridge).
TEST_F(ModeTest, TheCastleFinaleRunnerAnswersByGroupAndCartridge) {
    static CastleFinaleArgument seen;
    static CastleFinaleArgument arguments[3];
    static int32_t answers[3];
    static int32_t group_room;
    TheFakes().screen = [](const char* name, uint64_t, uint64_t a2) -> uint32_t {
        if (std::string(name) == "fragment1") seen = *reinterpret_cast<const CastleFinaleArgument*>(a2);
        return 0;
    };
    ASSERT_TRUE(BootAndRun([] {
        Session_CreateForMode(1);
        Mode_SetSelectedPort(0);
        group_room = 0;
        for (int32_t room = 24; room >= 5 && group_room == 0; room--) {
            if (Session_RoomToGroup(room) == 2) group_room = room;
        }
        // No Transfer Pak; a cartridge in it; a room of group 2 with the cartridge.
        const int32_t rooms[3] = {5, 5, group_room};
        for (int i = 0; i < 3; i++) {
            TheFakes().cart.pak_state[0] = i == 0 ? 1 : 0;
            Session_SetRoom(rooms[i]);
            answers[i] = Mode_RunCastleFinale();
            arguments[i] = seen;
        }
        Session_Forget();
    }));
    ASSERT_NE(group_room, 0);
    EXPECT_EQ(std::vector<int32_t>(answers, answers + 3), (std::vector<int32_t>{1, 0, -1}));
    const int16_t want[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(arguments[i].stage_two, want[i][0]) << i;
        EXPECT_EQ(arguments[i].second_round, want[i][1]) << i;
        EXPECT_EQ(arguments[i].group_two, want[i][2]) << i;
    }
}

// The castle's step after the finale: the relearn screen on the first participant's party, the
// scene only for a member chosen, with the move and the slot byte as a signed word.
TEST_F(ModeTest, TheCastleRelearnStepHandsTheChoiceToTheScene) {
    static RelearnSceneRequest scene;
    static uint8_t second_species;
    static uint8_t chosen;
    static uint8_t preset;
    TheFakes().screen = [](const char* name, uint64_t, uint64_t a2) -> uint32_t {
        const std::string n = name;
        if (n == "fragment8") {
            auto* r = reinterpret_cast<RelearnRequest*>(a2);
            second_species = r->members[1].record[0];
            preset = r->member;
            r->member = chosen;
            r->slot = 255;
            r->move = 33;
        } else if (n == "fragment57") {
            scene = *reinterpret_cast<const RelearnSceneRequest*>(a2);
        }
        return 0;
    };
    for (uint8_t member : {uint8_t(1), uint8_t(255)}) {
        chosen = member;
        Recorder::Get().Clear();
        ASSERT_TRUE(BootAndRun([] {
            Session_CreateForMode(1);
            if (EntrySetup* e = Session_GetEntrySetup()) {
                e->parties[0][1].creature.species = 26;
                e->parties[0][1].unused[0] = 1;
            }
            Mode_RunMoveViewer();
            Session_Forget();
        }));
        EXPECT_EQ(second_species, 26);
        EXPECT_EQ(preset, 255);
        std::vector<std::string> want = {"Sound_SetScene 10 0 0", "fragment8 0 p @0"};
        if (member == 1) want.insert(want.end(), {"Sound_SetScene 12 0 0", "fragment57 0 p @0"});
        EXPECT_EQ(Filtered({"fragment", "Sound_SetScene"}), want);
    }
    EXPECT_EQ(scene.move, 33);
    EXPECT_EQ(scene.slot, -1);
    EXPECT_EQ(scene.creature[0], 26);
    EXPECT_EQ(scene.port, 1);
}

// The screen after the battle hands the continues count back through the record's host-order
// field; the next match's record carries it.
TEST_F(ModeTest, TheContinuesCountComesBackFromTheScreenAfterTheBattle) {
    static std::vector<int> seen;
    seen.clear();
    TheFakes().screen = [](const char* name, uint64_t a1, uint64_t a2) -> uint32_t {
        const std::string n = name;
        auto* record = reinterpret_cast<MatchRecord*>(a2);
        if (n == "fragment20" && a1 == 1) {
            seen.push_back(record->continues);
        } else if (n == "fragment20" && a1 == 2) {
            record->continues = 4;
            return seen.size() == 1 ? 1 : 0;
        } else if (n == "fragment12") {
            return 1;
        }
        return 0;
    };
    ASSERT_TRUE(BootAndRun([] {
        Mode_Set(14);
        Mode_RunMode14();
    }));
    EXPECT_EQ(seen, (std::vector<int>{0, 4}));
}

// A Transfer Pak fault during the emulator: the slots powered off, every region of the game
// popped with "GAME", then the cartridge error screen with the port and the code; the player is
// told in the run's end notice, which ends the program once its box is closed.
TEST_F(ModeTest, CartFatalErrorPopsGame) {
    rt_end_notice_reset_for_tests();
    TheFakes().Script("fragment10", {2});
    TheFakes().Script("GbEmu_WaitForExit", {1});
    TheFakes().Script("GbCart_WrittenState", {kGbCartChangesNotWritten});
    static void* mark_at_error = reinterpret_cast<void*>(1);
    TheFakes().screen = [](const char* name, uint64_t, uint64_t) -> uint32_t {
        if (std::string(name) == "fragment23") {
            mark_at_error = Heap_GetState()->latest_mark;
            TheFakes().screens_left = 1;
        }
        return 2;
    };
    ASSERT_TRUE(BootAndRun([] {
        Heap_PushRegion(HeapTag("GAME"));
        Mode_Set(4);
        Mode_RunGbEmulation();
    }));
    EXPECT_EQ(mark_at_error, nullptr);
    auto seen = Filtered({"fragment", "GbCart_PowerOffAll", "GbEmu"});
    EXPECT_EQ(seen, (std::vector<std::string>{"fragment10 0 p @4", "GbEmu_Start", "GbEmu_Stop", "GbCart_PowerOffAll",
                                              "fragment23 2 1 @4"}));
    std::string title, text;
    ASSERT_TRUE(rt_take_end_notice(&title, &text));
    EXPECT_EQ(title, "Norvane: Game Boy cartridge");
    EXPECT_EQ(text, "The Game Boy cartridge in Transfer Pak 3 was taken out while the game was using it; its save "
                    "holds what the game last wrote to it, but the changes made since then were not written, and "
                    "Norvane ends now.");
    rt_end_notice_reset_for_tests();
}

// The Game Boy mode's cartridge is in use from the slot's choice until its removal polls and its
// reload after the emulator are done, so that one taken out meanwhile is the cartridge fault.
TEST_F(ModeTest, TheGameBoyModesCartridgeIsInUseWhileTheModeRuns) {
    TheFakes().Script("fragment10", {1});
    TheFakes().Script("GbEmu_WaitForExit", {0});
    ASSERT_TRUE(BootAndRun([] {
        Mode_Set(4);
        Mode_RunGbEmulation();
    }));
    EXPECT_EQ(Filtered({"GbCart_MarkSlotInUse", "GbCart_ClearSlotInUse", "GbEmu_Start", "GbCart_PollRemoval",
                        "GbCart_ReloadSlot"}),
              (std::vector<std::string>{"GbCart_MarkSlotInUse 1", "GbEmu_Start", "GbCart_ReloadSlot 1",
                                        "GbCart_ClearSlotInUse 1"}));
}

// The sentence of a fatal cartridge fault: which Transfer Pak, the fault, and what the save holds
// of the game's work, by its file's name.
TEST_F(ModeTest, TheCartridgeFaultsSentenceSaysWhichPakAndWhatItsSaveHolds) {
    TheFakes().cart.kind[0] = 5;
    struct Case {
        int32_t port, code, written;
        const char* text;
    };
    const Case cases[] = {
        {0, kGbCartFatalRemoved, kGbCartAllWritten,
         "The Game Boy cartridge in Transfer Pak 1 was taken out while the game was using it; everything the game "
         "wrote to it is in card1.sav, nothing is lost, and Norvane ends now."},
        {0, kGbCartFatalRemoved, kGbCartChangesNotWritten,
         "The Game Boy cartridge in Transfer Pak 1 was taken out while the game was using it; card1.sav holds what "
         "the game last wrote to it, but the changes made since then were not written, and Norvane ends now."},
        {0, kGbCartFatalAccess, kGbCartLastWriteFailed,
         "The Game Boy cartridge in Transfer Pak 1 could not be read or written; the game's last write to it did not "
         "take, so card1.sav holds what was written before that, and Norvane ends now."},
        {3, kGbCartFatalRemoved, kGbCartAllWritten,
         "The Game Boy cartridge in Transfer Pak 4 was taken out while the game was using it; everything the game "
         "wrote to it is in its save, nothing is lost, and Norvane ends now."},
    };
    for (const Case& c : cases) {
        TheFakes().Script("GbCart_WrittenState", {c.written});
        EXPECT_EQ(GameFlow_CartFatalNotice(c.port, c.code), c.text);
    }
}

// The mini-game mode's loop: the hub's answers pick the games (their fragments, the humans
// registered before some), the quiz as a mini-game, a step it does not know (back to the hub) and
// the end, with the library's cartridge calls around it.
TEST_F(ModeTest, MiniGameStepLoop) {
    TheFakes().Script("fragment63", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 254, 300, 255});
    testing::internal::CaptureStderr();
    ASSERT_TRUE(BootAndRun([] { Mg_BootMiniGames(0); }));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[minigame] step 300\n"), std::string::npos) << err;
    std::vector<std::string> games;
    for (const std::string& e : Filtered({"fragment", "MgCtx_ChooseCreatures"})) {
        if (e.rfind("fragment63", 0) != 0) {
            games.push_back(e.substr(0, e.find(' ')) + (e.rfind("Mg", 0) == 0 ? e.substr(e.find(' ')) : ""));
        }
    }
    EXPECT_EQ(games, (std::vector<std::string>{
                         "MgCtx_ChooseCreatures 1", "fragment49", "fragment47", "MgCtx_ChooseCreatures 1",
                         "fragment53", "MgCtx_ChooseCreatures 1", "fragment50", "fragment51",
                         "MgCtx_ChooseCreatures 1", "fragment54", "fragment52", "MgCtx_ChooseCreatures 1",
                         "fragment59", "MgCtx_ChooseCreatures 1", "fragment55", "fragment60", "fragment56",
                         "fragment61", "fragment45"}));
    EXPECT_EQ(Filtered({"fragment63 0 p"}).size(), 15u);
    EXPECT_EQ(Filtered({"MgCtx_Reset", "MgCtx_SuspendCartWatch", "MgCtx_ResumeCartWatch",
                        "Sound_FadeOutAllInFrames"}),
              (std::vector<std::string>{"MgCtx_Reset", "MgCtx_SuspendCartWatch", "MgCtx_ResumeCartWatch",
                                        "Sound_FadeOutAllInFrames 2"}));
    EXPECT_EQ(gMgContext.goal, 7);
    EXPECT_EQ(gQuizRequest.kind, 6);
    // The state dump's keys read the context.
    int64_t v[4] = {9, 9, 9, 9};
    EXPECT_TRUE(Mg_ReadStateValues("MG_goal", v, 1));
    EXPECT_EQ(v[0], 7);
    EXPECT_TRUE(Mg_ReadStateValues("MG_round", v, 4));
    EXPECT_EQ(v[3], 1);
    EXPECT_FALSE(Mg_ReadStateValues("SEL_phase", v, 1));
}

// The attract demo plays the game at the next counter position (11 wraps to 0) and ends.
TEST_F(ModeTest, MiniGameDemoCounter) {
    gMgDemoCounter = 10;
    ASSERT_TRUE(BootAndRun([] {
        Mg_BootMiniGames(1);
        Mg_BootMiniGames(1);
        Mg_BootMiniGames(1);
    }));
    EXPECT_EQ(gMgDemoCounter, 1);
    std::vector<std::string> runs;
    for (const std::string& e : Filtered({"fragment6", "fragment4", "fragment5", "MgCtx_LoadCreatures"})) {
        runs.push_back(e.rfind("fragment", 0) == 0 ? e.substr(0, e.find(' ')) : e);
    }
    EXPECT_EQ(runs,
              (std::vector<std::string>{"MgCtx_LoadCreatures 15 0", "fragment61", "MgCtx_LoadCreatures 15 0", "fragment47",
                                        "MgCtx_LoadCreatures 15 0", "fragment49"}));
    EXPECT_EQ(gMgContext.kind, kMgKindDemo);
}

// A game of a series ends: one winner is credited at once; without one the quiz breaks the tie
// for all four players and its winner is the one credited. The series goes on (nothing reset).
TEST_F(ModeTest, MiniGameWinnersAndTheTieQuiz) {
    static int winners;
    static std::vector<std::string> seen;
    TheFakes().Script("fragment63", {0, 255, 0, 255});
    TheFakes().screen = [](const char* name, uint64_t, uint64_t) -> uint32_t {
        const std::string n = name;
        if (n == "fragment49") {
            gMgContext.play_mode = 2;
            for (int k = 0; k < 4; k++) {
                gMgContext.players[k].flags = k == 1 && winners == 1 ? kMgWinner : 0;
            }
            return 2;
        }
        if (n == "fragment45") {
            seen.push_back("quiz kind " + std::to_string(gQuizRequest.kind) + " players " +
                           std::to_string(gQuizRequest.players) + " game " + std::to_string(gQuizRequest.game));
            gQuizRequest.winner = 2;
            return 0;
        }
        return uint32_t(TheFakes().Next(n, 255));
    };
    ASSERT_TRUE(BootAndRun([] {
        for (int w : {1, 0}) {
            winners = w;
            Mg_BootMiniGames(0);
            std::string flags = "state " + std::to_string(gMgContext.play_mode) + " winners";
            for (int k = 0; k < 4; k++) {
                if ((gMgContext.players[k].flags & kMgWinner) != 0) {
                    flags += ' ';
                    flags += std::to_string(k);
                }
            }
            seen.push_back(flags);
        }
    }));
    EXPECT_EQ(seen, (std::vector<std::string>{"state 2 winners 1", "quiz kind 8 players 225 game 5",
                                              "state 2 winners 2"}));
    EXPECT_EQ(Filtered({"MgCtx_CountWin"}), (std::vector<std::string>{"MgCtx_CountWin 5", "MgCtx_CountWin 5"}));
}

}  // namespace

#define MODE_SCREEN_DEFINE(n) \
    uint32_t ModeScreen_fragment##n(uint64_t a1, uint64_t a2) { return Screen("fragment" #n, a1, a2); }
MODE_SCREENS(MODE_SCREEN_DEFINE)
#undef MODE_SCREEN_DEFINE

// fragment20's entry is the game's own match screen (game/link/fragment20.json); these tests
// define it in its place, so that the battle chain meets the test screen.
uint32_t MatchScreen_Run(uint64_t a1, uint64_t a2) {
    return ModeScreen_fragment20(a1, a2);
}
// The same for fragment19's entry, the cup select (game/link/fragment19.json).
uint32_t CupSelect_Run(uint64_t a1, uint64_t a2) {
    return ModeScreen_fragment19(a1, a2);
}
// And for fragment14's, the entry select (game/link/fragment14.json).
uint32_t fragment14(uint64_t a1, uint64_t a2) {
    return ModeScreen_fragment14(a1, a2);
}
// And for fragment21's, the castle (game/link/fragment21.json).
uint32_t Castle_Run(uint64_t a1, uint64_t a2) {
    return ModeScreen_fragment21(a1, a2);
}
// And for fragment12's, the order select (game/link/fragment12.json).
uint32_t OrderSelect_Run(uint64_t a1, uint64_t a2) {
    return ModeScreen_fragment12(a1, a2);
}

// And for fragment24's, the event select (game/link/fragment24.json), and fragment6's, the free
// battle's set-up (game/link/fragment6.json).
uint32_t EventSelect_Main(uint64_t a1, uint64_t a2) {
    return ModeScreen_fragment24(a1, a2);
}
uint32_t fragment6(uint64_t a1, uint64_t a2) {
    return ModeScreen_fragment6(a1, a2);
}

// And for fragment58's, the round clear scene (game/link/fragment58.json).
uint32_t fragment58(uint64_t a1, uint64_t a2) {
    return ModeScreen_fragment58(a1, a2);
}

// And for fragment57's, the move relearn scene (game/link/fragment57.json).
uint32_t fragment57(uint64_t a1, uint64_t a2) {
    return ModeScreen_fragment57(a1, a2);
}

// And for fragment8's, the move relearn screen (game/link/fragment8.json).
uint32_t MoveRelearn_Main(uint64_t a1, uint64_t a2) {
    return ModeScreen_fragment8(a1, a2);
}

// And for fragment7's, the mobile-link screens (game/link/fragment7.json).
uint32_t fragment7(uint64_t a1, uint64_t a2) {
    return ModeScreen_fragment7(a1, a2);
}

// And for fragment1's, the castle finale (game/link/fragment1.json).
uint32_t CastleFinale_Run(uint64_t a1, uint64_t a2) {
    return ModeScreen_fragment1(a1, a2);
}

// fragment17's entry is the game's own main menu (game/link/fragment17.json); the test screen takes
// its place here too.
uint32_t fragment17(uint64_t a1, uint64_t a2) {
    return ModeScreen_fragment17(a1, a2);
}
// And for fragment63's, the mini-game hub (game/link/fragment63.json).
uint32_t func_87E01424(uint64_t a1, uint64_t a2) {
    return ModeScreen_fragment63(a1, a2);
}
// And for fragment44's, the academy (game/link/fragment44.json).
uint32_t fragment44(uint64_t a1, uint64_t a2) {
    return ModeScreen_fragment44(a1, a2);
}
// And for fragment45's, the quiz (game/link/fragment45.json).
uint32_t fragment45(uint64_t a1, uint64_t a2) {
    return ModeScreen_fragment45(a1, a2);
}
// And for fragment46's, the area map (game/link/fragment46.json).
uint32_t fragment46(uint64_t a1, uint64_t a2) {
    return ModeScreen_fragment46(a1, a2);
}
// And for fragment25's, the mode select (game/link/fragment25.json).
uint32_t ModeSelect_Run(uint64_t a1, uint64_t a2) {
    return ModeScreen_fragment25(a1, a2);
}
// And for fragment22's, the options (game/link/fragment22.json).
uint32_t Options_Main(uint64_t a1, uint64_t a2) {
    return ModeScreen_fragment22(a1, a2);
}
// And for fragment68's, the debug select (game/link/fragment68.json).
uint32_t fragment68(uint64_t a1, uint64_t a2) {
    return ModeScreen_fragment68(a1, a2);
}
// And for the debug tools' entries: the model viewer's, the screen viewer's, the backup editor's,
// the pose editor's, the music player's, the trainer viewer's, the progress viewer's, the AI
// editor's, the SRAM editor's and the message checker's (game/link/fragment69.json ...
// fragment78.json, fragment85.json).
uint32_t fragment69(uint64_t a1, uint64_t a2) {
    return ModeScreen_fragment69(a1, a2);
}
uint32_t BackupEditor_Run(uint64_t a1, uint64_t a2) {
    return ModeScreen_fragment71(a1, a2);
}
uint32_t fragment75(uint64_t a1, uint64_t a2) {
    return ModeScreen_fragment75(a1, a2);
}
uint32_t fragment76(uint64_t a1, uint64_t a2) {
    return ModeScreen_fragment76(a1, a2);
}
uint32_t SramEditor_Run(uint64_t a1, uint64_t a2) {
    return ModeScreen_fragment78(a1, a2);
}
uint32_t ScreenViewer_Run(uint64_t a1, uint64_t a2) {
    return ModeScreen_fragment70(a1, a2);
}
uint32_t PoseEditor_Run(uint64_t a1, uint64_t a2) {
    return ModeScreen_fragment72(a1, a2);
}
uint32_t fragment73(uint64_t a1, uint64_t a2) {
    return ModeScreen_fragment73(a1, a2);
}
uint32_t TrainerViewer_Run(uint64_t a1, uint64_t a2) {
    return ModeScreen_fragment74(a1, a2);
}
uint32_t MessageChecker_Run(uint64_t a1, uint64_t a2) {
    return ModeScreen_fragment85(a1, a2);
}
// And the registered-team editor's (game/link/fragment9.json).
uint32_t RegTeamEditor_Run(uint64_t a1, uint64_t a2) {
    return ModeScreen_fragment9(a1, a2);
}
// And the cartridge creature editor's (game/link/fragment77.json).
uint32_t fragment77(uint64_t a1, uint64_t a2) {
    return ModeScreen_fragment77(a1, a2);
}
// And the VS record maker's (game/link/fragment84.json).
uint32_t VsMaker_Run(uint64_t a1, uint64_t a2) {
    return ModeScreen_fragment84(a1, a2);
}
// And for fragment67's, the scene player (game/link/fragment67.json).
uint32_t ScenePlayer_Run(uint64_t a1, uint64_t a2) {
    return ModeScreen_fragment67(a1, a2);
}

// fragment49's entry is the flap run's (game/link/fragment49.json); the test screen takes its place
// here too.
uint32_t fragment49(uint64_t a1, uint64_t a2) {
    return ModeScreen_fragment49(a1, a2);
}
// And for fragment53's, the drop-timing game (game/link/fragment53.json).
uint32_t fragment53(uint64_t a1, uint64_t a2) {
    return ModeScreen_fragment53(a1, a2);
}
// And for fragment54's, the lamp-press game (game/link/fragment54.json).
uint32_t fragment54(uint64_t a1, uint64_t a2) {
    return ModeScreen_fragment54(a1, a2);
}
// And for fragment60's, the item haul (game/link/fragment60.json).
uint32_t fragment60(uint64_t a1, uint64_t a2) {
    return ModeScreen_fragment60(a1, a2);
}
// And for fragment55's, the lane race (game/link/fragment55.json).
uint32_t fragment55(uint64_t a1, uint64_t a2) {
    return ModeScreen_fragment55(a1, a2);
}
// And for fragment56's, the drop catch (game/link/fragment56.json).
uint32_t fragment56(uint64_t a1, uint64_t a2) {
    return ModeScreen_fragment56(a1, a2);
}
// And for fragment59's, the parade counting game (game/link/fragment59.json).
uint32_t fragment59(uint64_t a1, uint64_t a2) {
    return ModeScreen_fragment59(a1, a2);
}
// And for fragment61's, the box dash (game/link/fragment61.json).
uint32_t fragment61(uint64_t a1, uint64_t a2) {
    return ModeScreen_fragment61(a1, a2);
}

// The battle overlay's entry is registered under the game's own name; the test screen takes its
// place here (the library's entry stays out of this program).
uint32_t fragment79(uint64_t a1, uint64_t a2) {
    return ModeScreen_fragment79(a1, a2);
}

// The mini-game library's context routines and win count (game/link/fragment64.json) are defined here in place of
// the library's, so that the mode meets these recorders at the library's console addresses.
void MgCtx_Reset(MgContext*) {
    Recorder::Get().Add("MgCtx_Reset");
}
void MgCtx_LoadCreatures(MgContext*, int32_t mask, int32_t load) {
    Recorder::Get().Add("MgCtx_LoadCreatures " + std::to_string(mask) + " " + std::to_string(load));
}
void MgCtx_ChooseCreatures(MgContext*, int32_t mask) {
    Recorder::Get().Add("MgCtx_ChooseCreatures " + std::to_string(mask));
}
void MgCtx_SuspendCartWatch(MgContext*) {
    Recorder::Get().Add("MgCtx_SuspendCartWatch");
}
void MgCtx_ResumeCartWatch(MgContext*) {
    Recorder::Get().Add("MgCtx_ResumeCartWatch");
}
void MgCtx_CountWin(MgContext*, int32_t game) {
    Recorder::Get().Add("MgCtx_CountWin " + std::to_string(game));
}
// And for fragment50's, the egg shot (game/link/fragment50.json).
uint32_t fragment50(uint64_t a1, uint64_t a2) {
    return ModeScreen_fragment50(a1, a2);
}
// And for fragment51's, the ball guard (game/link/fragment51.json).
uint32_t fragment51(uint64_t a1, uint64_t a2) {
    return ModeScreen_fragment51(a1, a2);
}
// And for fragment52's, the lap race (game/link/fragment52.json).
uint32_t fragment52(uint64_t a1, uint64_t a2) {
    return ModeScreen_fragment52(a1, a2);
}
// And for fragment47's, the spinning-top game (game/link/fragment47.json).
uint32_t fragment47(uint64_t a1, uint64_t a2) {
    return ModeScreen_fragment47(a1, a2);
}
