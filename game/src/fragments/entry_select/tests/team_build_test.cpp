// Teams built by scripted pads through the real views: from a fake cartridge's storage box (two
// candidates taken with A, the card answering "take", the team finished short with START and used
// from the team menu); and the whole screen for two participants, the first choosing the rentals in
// the source chooser, building a team and registering it as it uses it, the second taking that team
// from the registered-team list. The entry record and the save then hold them. The views' fakes in
// the other tests are weak, so this is a test program of its own (game_team_build_tests).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/creature.h"
#include "data/rules.h"
#include "data/session.h"
#include "fragments/entry_select/entry_select.h"
#include "data/save_records.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "pending_fakes.h"
#include "testing/ScreenHarness.h"

namespace {

using KernelTesting::TheFakes;

std::vector<uint8_t> Stored(uint8_t species, uint8_t level, uint8_t item) {
    std::vector<uint8_t> bytes(sizeof(CreatureRecord), 0);
    auto* c = reinterpret_cast<CreatureRecord*>(bytes.data());
    c->species = species;
    c->level = level;
    c->held_item = item;
    std::snprintf(c->nickname, sizeof c->nickname, "MON%d", species);
    return bytes;
}

class TeamBuild : public Testing::ScreenTest {};

// The buttons for this frame, by what the screen shows: the source chooser moves to the rentals
// (participant 0) or takes the team box's place (participant 1); the box list opens the card on a
// candidate, the card takes it, and with two members START finishes; the team menu answers with
// the given line; the notices and the registered-team list answer with A.
uint16_t Decide(const EntrySelectContext& s, int32_t menu_line) {
    constexpr uint16_t kA = 0x8000, kStart = 0x1000, kRight = 0x0100, kDown = 0x0400;
    const ChoiceWindow& choice = s.choice;
    switch (s.state) {
        case kEntryStateSourceMenu:
            if (s.source.state != kSourceInput) {
                return 0;
            }
            if (s.participant == 0 && s.source.cursor != kSourceRentalPlace) {
                return kRight;
            }
            return kA;
        case kEntryStateTeamBuilding:
            if (s.card.state == kCardInput) {
                return kA;  // take
            }
            if (s.team_panel.state == kTeamPanelTeamMenu && choice.state == kChoiceOpen) {
                return choice.cursor == menu_line ? kA : kDown;
            }
            if (s.team_panel.state == kTeamPanelRegistered && choice.state == kChoiceOpen) {
                return kA;
            }
            if (s.box_list.state == kBoxListInput) {
                return MenuLib_CountPartyEntries(s.team_panel.party.members) < 2 ? kA : kStart;
            }
            return 0;
        case kEntryStateBoxTeam:
            if (s.team_list.state == kTeamListInput) {
                return kA;
            }
            if (s.team_list.state == kTeamListMenu && choice.state == kChoiceOpen) {
                return kA;  // 82: take it
            }
            return 0;
        default: return 0;
    }
}

TEST_F(TeamBuild, ScriptedPadsBuildATeamIntoTheEntryRecord) {
    // The real team-building views, in place of the fakes' weak ones.
    void (*volatile views)(EntrySelectContext*, int32_t, int32_t, int32_t) = &TeamBuilding_Open;
    ASSERT_NE(views, nullptr);
    SynthCart::Cart cart = Testing::ScreenCart({});
    LoadCart(cart);
    TheFakes().cart = {};
    TheFakes().cart.load_error[0] = 0;
    TheFakes().cart.kind[0] = 1;
    // Species 7 lies above the cup's levels and is not listed; 9 is a second of species 4.
    TheFakes().cart.boxes[0] = 1;
    TheFakes().cart.List(kGbCartBoxList, 0, 0) = {Stored(4, 10, 83), Stored(7, 60, 0), Stored(5, 12, 0),
                                                    Stored(4, 14, 0)};
    static RulesRecord rules;
    static EntrySetup setup;
    static std::vector<int> states;
    static bool finished;
    rules = {};
    Bits_FillAll(rules.species_set, 1);
    rules.min_level = 5;
    rules.max_level = 50;
    rules.level_sum_limit = 600;
    Rules_SetFlag(&rules, RulesFlag::FewerThanSix, true);  // a short team may be finished
    Rules_SetFlag(&rules, RulesFlag::HeldItemsAllowed, true);
    setup = {};
    setup.map[0] = 0;
    setup.map[1] = setup.map[2] = setup.map[3] = -2;
    std::memset(setup.ports, kEntrySourceNone, sizeof setup.ports);
    setup.ports[0] = 0;  // the cartridge in slot 0
    setup.unused = 0xFF;
    setup.rules = &rules;
    ASSERT_TRUE(RunOnGame([] {
        Heap_PushRegion(HeapTag("PPKP"));
        static EntrySelectContext screen;
        static InputPad pad;
        EntrySelect_Setup(&screen, nullptr, &setup, nullptr);
        screen.card.view = nullptr;  // no model loader runs here: a card without its model
        KernelTesting::PutPad(0, &pad);
        MenuLib_PinTime60(true, 16.0f);
        for (int frame = 0; frame < 60 && screen.state != kEntryStateFinished; frame++) {
            pad.pressed = pad.repeat = Decide(screen, 0);  // 26: use the team
            EntrySelect_UpdateState(&screen, frame);
            EntrySelect_DrawState(&screen, frame);
            if (states.empty() || states.back() != screen.team_panel.state) {
                states.push_back(screen.team_panel.state);
            }
        }
        finished = screen.state == kEntryStateFinished;
        MenuLib_PinTime60(false, 1.0f);
        Heap_PopRegion(HeapTag("PPCT"));
        Heap_PopRegion(HeapTag("PPKP"));
    }));
    EXPECT_TRUE(finished);
    EXPECT_EQ(setup.parties[0][0].creature.species, 4);
    EXPECT_EQ(setup.parties[0][0].creature.held_item, 83);
    EXPECT_EQ(setup.parties[0][1].creature.species, 5);  // the second of species 4 is refused
    EXPECT_EQ(setup.parties[0][2].creature.species, 0);
    EXPECT_EQ(setup.parties[0][1].unused[0], 1);  // origin: slot 0's cartridge, box 1, position 2
    EXPECT_EQ(setup.parties[0][1].unused[1], 1);
    EXPECT_EQ(setup.parties[0][1].unused[2], 2);
    EXPECT_EQ(setup.ports[0], 0);
    // Opening, picking, the team menu, closing, hidden.
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back(), kTeamPanelHidden);
}

TEST_F(TeamBuild, TheWholeScreenRegistersATeamAndTakesItFromTheList) {
    void (*volatile views)(EntrySelectContext*, int32_t, int32_t, int32_t) = &TeamBuilding_Open;
    ASSERT_NE(views, nullptr);
    SynthCart::Cart cart = Testing::ScreenCart({});
    LoadCart(cart);
    TheFakes().cart = {};  // no cartridge in any slot
    static RulesRecord rules;
    static EntrySetup setup;
    static std::vector<uint8_t> rentals;
    static bool finished;
    static int32_t teams_in_box;
    static std::vector<int> states;
    rules = {};
    Bits_FillAll(rules.species_set, 1);
    rules.min_level = 5;
    rules.max_level = 50;
    rules.level_sum_limit = 600;
    Rules_SetFlag(&rules, RulesFlag::FewerThanSix, true);
    setup = {};
    setup.map[0] = 0;
    setup.map[1] = -1;  // read from controller 0
    setup.map[2] = setup.map[3] = -2;
    std::memset(setup.ports, kEntrySourceNone, sizeof setup.ports);
    setup.unused = 2;  // team box 2
    setup.rules = &rules;
    rentals.assign(4 + 24 * 3, 0);
    rentals[0] = 3;
    for (int n = 0; n < 3; n++) {
        rentals[4 + 24 * n] = 20;
        rentals[4 + 24 * n + 1] = uint8_t(30 + n);
    }
    ASSERT_TRUE(RunOnGame([] {
        Heap_PushRegion(HeapTag("PPKP"));
        static EntrySelectContext screen;
        static InputPad pad;
        EntrySelect_Setup(&screen, nullptr, &setup, nullptr);
        screen.card.view = nullptr;  // no model loader runs here: a card without its model
        screen.rentals = RentalList{rentals.data(), 3};
        KernelTesting::PutPad(0, &pad);
        MenuLib_PinTime60(true, 16.0f);
        for (int frame = 0; frame < 300 && screen.state != kEntryStateFinished && screen.state != kEntryStateBack;
             frame++) {
            pad.pressed = pad.repeat = Decide(screen, 1);  // 27: register and use
            EntrySelect_UpdateState(&screen, frame);
            EntrySelect_DrawState(&screen, frame);
            if (states.empty() || states.back() != screen.state) {
                states.push_back(screen.state);
            }
        }
        finished = screen.state == kEntryStateFinished;
        teams_in_box = TeamSelect_CountBoxTeams(&screen);
        MenuLib_PinTime60(false, 1.0f);
        Heap_PopRegion(HeapTag("PPCT"));
        Heap_PopRegion(HeapTag("PPKP"));
    }));
    EXPECT_TRUE(finished);
    EXPECT_EQ(states, (std::vector<int>{kEntryStateSourceMenu, kEntryStateTeamBuilding, kEntryStateSourceMenu,
                                        kEntryStateBoxTeam, kEntryStateFinished}));
    EXPECT_EQ(setup.ports[0], 6);
    EXPECT_EQ(setup.parties[0][0].creature.species, 30);
    EXPECT_EQ(setup.parties[0][1].creature.species, 31);
    EXPECT_EQ(setup.parties[0][2].creature.species, 0);
    EXPECT_EQ(teams_in_box, 1);
    EXPECT_EQ(setup.ports[1], kEntrySourceBox);
    EXPECT_EQ(setup.parties[1][0].creature.species, 30);
    EXPECT_EQ(setup.parties[1][1].creature.species, 31);
}

}  // namespace
