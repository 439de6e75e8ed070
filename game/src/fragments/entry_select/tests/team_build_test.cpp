// A team built by scripted pads from a fake cartridge under synthetic rules: the source's first
// storage box in the box list, two candidates taken with A (the card answering "take"), the team finished short
// with START and used from the team menu; the entry record then holds it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/creature.h"
#include "data/rules.h"
#include "data/session.h"
#include "fragments/entry_select/entry_select.h"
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
    TheFakes().Script("CreatureCard_GetResult", {1, 1});
    TheFakes().Script("CreatureCard_Item", {83, 0});
    static RulesRecord rules;
    static EntrySetup setup;
    static std::vector<int> states;
    static bool finished;
    rules = {};
    Bits_FillAll(rules.species_set, 1);
    rules.min_level = 5;
    rules.max_level = 50;
    rules.level_sum_limit = 600;
    Rules_SetFlag(&rules, RulesFlag::FullParty, true);  // a short team may be finished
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
        Input_PlayerPad[0] = &pad;
        MenuLib_PinTime60(true, 16.0f);
        // A on the first candidate, A on the next admissible one, START, A on "use".
        const std::vector<uint16_t> script = {0, 0, 0, 0x8000, 0, 0, 0, 0x8000, 0, 0, 0, 0x1000, 0, 0, 0x8000};
        for (int frame = 0; frame < 60 && screen.state != kEntryStateFinished; frame++) {
            pad.pressed = pad.repeat = frame < int(script.size()) ? script[size_t(frame)] : 0;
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

}  // namespace
