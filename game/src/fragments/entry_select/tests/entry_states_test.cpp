// The entry select's ten states on the booted kernel, with the recording fakes of the rest of the
// fragment's menus, lists and views (answers scripted by name, KernelTesting::kEntryNoAnswer for
// "not yet"): finishing and leaving at once, the box-team path, balloon 1's text; and the team
// stored into the box on a fake flash.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/creature.h"
#include "data/handheld_text.h"
#include "data/save.h"
#include "data/save_records.h"
#include "data/session.h"
#include "fragments/balloons/balloons.h"
#include "fragments/entry_select/entry_select.h"
#include "fragments/menu_library/menu_library.h"
#include "kernel/heap.h"
#include "pending_fakes.h"
#include "testing/SaveTesting.h"
#include "testing/ScreenHarness.h"

namespace {

using KernelTesting::TheFakes;

EntrySetup Participants(int8_t m0, int8_t m1, int8_t m2, int8_t m3) {
    EntrySetup s{};
    s.map[0] = m0, s.map[1] = m1, s.map[2] = m2, s.map[3] = m3;
    std::memset(s.ports, kEntrySourceNone, sizeof(s.ports));
    s.unused = 0xFF;  // no team box
    return s;
}

// Team slot n of the current box: `count` members of species 20 + n holding item 5.
void RegisterTeam(int32_t n, int32_t count, const char* name, uint8_t flag) {
    uint8_t bytes[kSaveTeamSlotSize] = {};
    bytes[0] = kSaveFlagUsed;
    bytes[kSaveTeamSlotCount] = uint8_t(count);
    Text_EncodeHandheldField(bytes + kSaveHeaderName, name, kSaveHeaderNameSize);
    for (int32_t k = 0; k < count; k++) {
        CreatureRecord c{};
        c.species = uint8_t(20 + n);
        c.held_item = 5;
        c.level = 10;
        Creature_ToStored(&c, reinterpret_cast<CreatureStored*>(bytes + kSaveTeamSlotMembers + kCreatureStoredSize * k));
    }
    bytes[kSaveTeamSlotValueByte] = flag;
    Box_WriteSlot(bytes, n);
}

class EntryStates : public Testing::ScreenTest {
  protected:
    void SetUp() override {
        Testing::ScreenTest::SetUp();
        cart = Testing::ScreenCart({});
        TheFakes().answers.clear();
    }
    SynthCart::Cart cart;
};

// Runs frames until the state is 8 or 9 (at most 20); the states entered, in order.
std::vector<int32_t> RunStates(EntrySelectContext* c) {
    std::vector<int32_t> states;
    for (int frame = 0; frame < 20 && c->state != kEntryStateBack && c->state != kEntryStateFinished; frame++) {
        EntrySelect_UpdateState(c, frame);
        if (states.empty() || states.back() != c->state) {
            states.push_back(c->state);
        }
    }
    return states;
}

EntrySetup FromCartridge(int8_t m0, int8_t m1) {
    EntrySetup s = Participants(m0, m1, -2, -2);
    s.ports[0] = 0;
    return s;
}

TEST_F(EntryStates, NoOnePresentFinishesAndBackingOutOfTheFirstLeaves) {
    LoadCart(cart);
    struct Case {
        EntrySetup setup;
        int32_t load_error;  // of slot 0
        std::vector<int64_t> views;  // the party views' answers
        std::vector<int32_t> states;
        int32_t result;
    };
    static std::vector<Case> cases;
    cases = {
        {Participants(-2, -2, -3, -2), 0, {}, {kEntryStateFinished}, 1},
        // The first present one backs out of the source menu: the screen is left.
        {Participants(-2, 0, -2, -2), 0, {}, {kEntryStateSourceMenu, kEntryStateBack}, -1},
        // A cartridge that failed to load: no source, so the source menu.
        {FromCartridge(0, -2), 1, {}, {kEntryStateSourceMenu, kEntryStateBack}, -1},
        // Participant 0 takes its cartridge's team; participant 1 backs out to participant 0, whose
        // views back out to its source menu, which leaves.
        {FromCartridge(0, -1), 0, {1, -1},
         {kEntryStateTeamBuilding, kEntryStateSourceMenu, kEntryStateTeamBuilding, kEntryStateSourceMenu,
          kEntryStateBack},
         -1},
        // Both done: finished.
        {FromCartridge(1, -2), 0, {1}, {kEntryStateTeamBuilding, kEntryStateFinished}, 1},
    };
    static std::vector<std::vector<int32_t>> seen;
    static std::vector<int32_t> results;
    seen.clear();
    results.clear();
    ASSERT_TRUE(RunOnGame([] {
        Heap_PushRegion(HeapTag("PPKP"));
        for (Case& c : cases) {
            TheFakes().cart.load_error[0] = c.load_error;
            TheFakes().answers["EntrySelect_PartyViewsResult"] = {c.views.begin(), c.views.end()};
            static EntrySelectContext context;
            EntrySelect_Setup(&context, nullptr, &c.setup, nullptr);
            seen.push_back(RunStates(&context));
            results.push_back(EntrySelect_ContextResult(&context));
            Heap_PopRegion(HeapTag("PPCT"));
        }
        Heap_PopRegion(HeapTag("PPKP"));
    }));
    for (size_t i = 0; i < cases.size(); i++) {
        EXPECT_EQ(seen[i], cases[i].states) << i;
        EXPECT_EQ(results[i], cases[i].result) << i;
    }
}

// The frame's window moves are heard at its end, once: a window that came in from the left during
// the frame plays its edge sound (165) when the states' update ends, and the next frame nothing.
TEST_F(EntryStates, AFramesWindowMovesAreHeardAtItsEnd) {
    LoadCart(cart);
    static std::vector<size_t> heard;
    heard.clear();
    ASSERT_TRUE(RunOnGame([] {
        Heap_PushRegion(HeapTag("PPKP"));
        static EntrySetup setup = Participants(0, -2, -2, -2);
        static EntrySelectContext context;
        TheFakes().answers["EntrySelect_SourceMenuResult"] = {KernelTesting::kEntryNoAnswer,
                                                              KernelTesting::kEntryNoAnswer};
        EntrySelect_Setup(&context, nullptr, &setup, nullptr);
        const ScreenRect outside{-600, 100, 527, 100}, inside{58, 100, 527, 100};
        func_81609A90(&outside, &inside);
        for (int frame = 0; frame < 2; frame++) {
            EntrySelect_UpdateState(&context, frame);
            heard.push_back(Testing::CountRecorded(SoundLine("Sound_PlayEventEffect", kSoundEventWindowInLeft)));
        }
        Heap_PopRegion(HeapTag("PPCT"));
        Heap_PopRegion(HeapTag("PPKP"));
    }));
    EXPECT_EQ(heard, (std::vector<size_t>{1, 1}));
}

// Two participants from the team box: each takes a registered team (the name and flag byte come
// with it; an empty name gives the default), and the screen finishes; the first one's choice is
// kept for the next visit when at most one human takes part.
TEST_F(EntryStates, TheBoxTeamPathFillsTheSlotsNamesAndBits) {
    LoadCart(cart);
    static EntrySetup setup, first_run;
    static int32_t start_next_time = -1;
    static std::vector<int32_t> states;
    ASSERT_TRUE(RunOnGame([] {
        Heap_PushRegion(HeapTag("PPKP"));
        setup = Participants(0, -1, -2, -2);
        setup.unused = 2;
        setup.ports[0] = setup.ports[1] = kEntrySourceBox;
        Save_OpenBank(0);
        Save_OpenBank(1);
        const int32_t previous = Box_SelectCurrent(2);
        RegisterTeam(0, 3, "TAV", 1);
        RegisterTeam(1, 6, "", 0);
        Box_SelectCurrent(previous);
        TheFakes().Script("EntrySelect_BoxTeamListResult", {KernelTesting::kEntryNoAnswer, 2, 1});
        TheFakes().message_override = [](int32_t file, int32_t entry) -> const char* {
            return file == 15 && entry == 98 ? "PLAYER 1" : nullptr;
        };
        static EntrySelectContext context;
        EntrySelect_Setup(&context, nullptr, &setup, nullptr);
        states = RunStates(&context);
        first_run = setup;
        Heap_PopRegion(HeapTag("PPCT"));
        // Again: participant 0's list starts on its last choice (team 2, n 1).
        TheFakes().Script("EntrySelect_BoxTeamListResult", {-1});
        setup.ports[1] = kEntrySourceBox;
        EntrySelect_Setup(&context, nullptr, &setup, nullptr);
        EntrySelect_UpdateState(&context, 0);
        const std::vector<std::string> opened = Testing::Recorded("EntrySelect_OpenBoxTeamList ");
        start_next_time = opened.empty() ? -1 : std::stoi(opened.back().substr(28));
        TheFakes().message_override = nullptr;
        Heap_PopRegion(HeapTag("PPCT"));
        Heap_PopRegion(HeapTag("PPKP"));
    }));
    EXPECT_EQ(states, (std::vector<int32_t>{kEntryStateBoxTeam, kEntryStateFinished}));
    EXPECT_EQ(first_run.parties[0][0].creature.species, 21);  // list answer 2: team 1
    EXPECT_EQ(first_run.parties[0][5].creature.species, 21);
    EXPECT_EQ(first_run.parties[1][2].creature.species, 20);  // answer 1: team 0, three members
    EXPECT_EQ(first_run.parties[1][3].creature.species, 0);
    EXPECT_STREQ(first_run.names[1], "TAV");
    EXPECT_STREQ(first_run.names[0], "PLAYER 1");  // the default name for controller 0
    EXPECT_EQ(first_run.entry_mask, 0b10);  // team 0's flag byte
    EXPECT_EQ(first_run.ports[0], kEntrySourceBox);
    EXPECT_EQ(start_next_time, 1);
}

// Balloon 1 is given a text and opens again only when the text is new: the prompt of states 2
// and 3 once, the second balloon's text of state 0 again after it.
TEST_F(EntryStates, BalloonOneChangesOnlyOnANewText) {
    LoadCart(cart);
    static size_t restarts = 0;
    ASSERT_TRUE(RunOnGame([] {
        Heap_PushRegion(HeapTag("PPKP"));
        static EntrySetup setup;
        setup = Participants(0, -2, -2, -2);
        TheFakes().message_override = [](int32_t file, int32_t entry) -> const char* {
            return file != 15 ? nullptr : entry == 43 ? "CHOOSE A TEAM" : entry == 93 ? "WHICH ONE?" : nullptr;
        };
        static EntrySelectContext context;
        EntrySelect_Setup(&context, nullptr, &setup, nullptr);
        // Each new text reaches balloon 1 (the real balloons keep the text they were given).
        const char* last = gBalloons.slots[1].text;
        for (int32_t state : {kEntryStateSourceMenu, kEntryStateStorage, kEntryStateCartMenu, kEntryStateCartTeam,
                              kEntryStateSourceMenu, kEntryStateBoxTeam}) {
            EntrySelect_EnterState(&context, state);
            if (gBalloons.slots[1].text != last) {
                last = gBalloons.slots[1].text;
                restarts++;
            }
        }
        TheFakes().message_override = nullptr;
        Heap_PopRegion(HeapTag("PPCT"));
        Heap_PopRegion(HeapTag("PPKP"));
    }));
    EXPECT_EQ(restarts, 2u);
}

// A team is stored at the box's first free slot and the banks written: 1; no box, a full box, or
// a write that fails: 0 (the write's failure was answered with 1 before).
TEST(EntrySaveTeam, StoresAtTheFirstFreeSlotAndAnswersZeroWhenTheWriteFails) {
    Testing::SaveHarness save;
    ASSERT_EQ(Save_OpenBank(0), 1);
    ASSERT_EQ(Save_OpenBank(1), 1);
    EntryMember members[6] = {};
    for (int i = 0; i < 6; i++) {
        members[i].creature.species = uint8_t(30 + i);
        members[i].creature.level = 20;
    }
    EntrySetup setup{};
    EntrySelectContext context{};
    context.setup = &setup;
    context.third_edition = 1;
    struct Case {
        int8_t box;
        int used;  // slots already taken
        int fail_erases;
        int32_t answer;
    } cases[] = {{-1, 0, 0, 0}, {1, 10, 0, 0}, {1, 2, 100, 0}, {1, 3, 0, 1}};
    for (const Case& c : cases) {
        setup.unused = uint8_t(c.box);
        const int32_t previous = Box_SelectCurrent(c.box < 0 ? 0 : c.box);
        for (int s = 0; s < 10; s++) {
            uint8_t bytes[kSaveTeamSlotSize] = {};
            bytes[0] = s < c.used ? kSaveFlagUsed : 0;
            Box_WriteSlot(bytes, s);
        }
        Save_WriteAllBanks();
        save.flash.fail_erases = c.fail_erases;
        EXPECT_EQ(EntrySelect_SaveTeamToBox(&context, members, 6, "SELO", 4321), c.answer) << int(c.box) << " " << c.used;
        if (c.answer == 1) {
            EntryMember team[6];
            char name[12];
            EXPECT_EQ(MenuLib_LoadBoxTeamInto(team, name, c.box, c.used), 1);  // the flag byte
            EXPECT_EQ(team[5].creature.species, 35);
            EXPECT_STREQ(name, "SELO");
            uint8_t slot[kSaveTeamSlotSize];
            ASSERT_EQ(Box_ReadSlot(slot, c.used), 1);
            EXPECT_EQ(Save_Read16(slot + kSaveHeaderValue), 4321);  // the trainer id
        }
        save.flash.fail_erases = 0;
        Box_SelectCurrent(previous);
    }
}

}  // namespace
