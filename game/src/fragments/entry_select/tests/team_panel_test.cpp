// The team panel under the cup's rules: admission, the items members may not take, the level-sum
// notice and the review's B, START with short teams, the team menus and their answers, the
// held-item assignment's cancel, and the shuffle after a registration; with the box list's input
// that drives it.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "data/rules.h"
#include "data/save_records.h"
#include "data/session.h"
#include "fragments/entry_select/entry_select.h"
#include "game_link.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "pending_fakes.h"
#include "testing/ScreenHarness.h"

namespace {

using KernelTesting::TheFakes;

MemberEntry Candidate(uint8_t species, uint8_t level, uint8_t box = 1, uint8_t position = 0, uint8_t item = 0) {
    MemberEntry e{};
    e.creature.species = species;
    e.creature.level = level;
    e.creature.held_item = item;
    e.origin[0] = 1, e.origin[1] = box, e.origin[2] = position, e.origin[3] = species;
    return e;
}

class TeamPanelTest : public Testing::ScreenTest {
  protected:
    void SetUp() override {
        Testing::ScreenTest::SetUp();
        // The order tables as at start-up: a test that loaded an image left its species order, and
        // the box list then listed the rentals in it.
        std::memset(NameOrderBlock, 0, sizeof NameOrderBlock);
        cart = Testing::ScreenCart({});
        TheFakes().answers.clear();
        TheFakes().cart = {};
        sounds.clear();
        TheFakes().on_sound_effect = [](SoundEvent e) { sounds.push_back(e); };
        rules = {};
        Bits_FillAll(rules.species_set, 1);
        rules.min_level = 5;
        rules.max_level = 50;
        rules.level_sum_limit = 1000;
        setup = {};
        setup.map[0] = 0;
        setup.map[1] = setup.map[2] = setup.map[3] = -2;
        setup.unused = 0xFF;  // no team box
        setup.rules = &rules;
    }
    void TearDown() override {
        TheFakes().on_sound_effect = nullptr;
        Testing::ScreenTest::TearDown();
    }
    // The screen record with the rentals as the box list's source, the panel picking.
    static void Build(const std::vector<MemberEntry>& members) {
        std::memset(static_cast<void*>(&screen), 0, sizeof screen);
        screen.setup = &setup;
        screen.participant = 0;
        EntrySelect_ChoiceReset(&screen.choice);
        BoxList_Init(&screen.box_list, &screen, &rules, 0, kBoxListOnlyRentals, RentalList{});
        screen.box_list.state = kBoxListIdle;
        TeamPanel& p = screen.team_panel;
        TeamPanel_Init(&p, &screen, "", 0, nullptr, screen.colour);
        for (size_t k = 0; k < members.size(); k++) {
            p.party.members[k] = members[k];
        }
        MenuLib_SetPartyCursor(&p.party, int32_t(members.size() % 6));
        p.state = kTeamPanelPicking;
        KernelTesting::PutPad(0, &pad);
        MenuLib_PinTime60(true, 16.0f);
    }
    // One frame with these buttons newly pressed: the panel, the box list and the choice window.
    static void Frame(uint16_t buttons = 0) {
        pad.pressed = pad.repeat = buttons;
        TeamPanel_Update(&screen.team_panel, nullptr);
        BoxList_Update(&screen.box_list, nullptr);
        EntrySelect_ChoiceUpdate(&screen.choice, nullptr);
    }
    // Lets the choice window open, moves down `line` lines and answers with A (or B).
    static void Answer(int32_t line, bool cancel = false) {
        for (int i = 0; i < 3 && screen.choice.state != kChoiceOpen; i++) {
            Frame();
        }
        for (int i = 0; i < line; i++) {
            Frame(0x0400);
        }
        Frame(cancel ? 0x4000 : 0x8000);
        Frame();
        Frame();

    }
    SynthCart::Cart cart;
    inline static RulesRecord rules;
    inline static EntrySetup setup;
    inline static EntrySelectContext screen;
    inline static InputPad pad;
    inline static std::vector<SoundEvent> sounds;
};

// Species, level and the species set; duplicates by species with bit 30 clear, by individual
// with it set.
TEST_F(TeamPanelTest, AdmissionUnderTheRules) {
    Build({Candidate(25, 20, 1, 3)});
    const TeamPanel* p = &screen.team_panel;
    struct Case {
        MemberEntry candidate;
        bool same_species;
        bool admitted;
    } cases[] = {
        {Candidate(25, 20, 2, 0), false, false},  // the same species from another box
        {Candidate(25, 20, 2, 0), true, true},
        {Candidate(25, 20, 1, 3), true, false},  // the same individual
        {Candidate(26, 4), false, false},        // below the lowest level
        {Candidate(26, 5), false, true},
        {Candidate(26, 50), false, true},
        {Candidate(26, 51), false, false},
        {Candidate(0, 20), false, false},
        {Candidate(252, 20), false, false},
    };
    for (const Case& c : cases) {
        Rules_SetFlag(&rules, RulesFlag::SameSpecies, c.same_species);
        EXPECT_EQ(TeamPanel_CanAdd(p, &c.candidate), c.admitted)
            << int(c.candidate.creature.species) << " " << int(c.candidate.creature.level) << " " << c.same_species;
    }
    Rules_SetFlag(&rules, RulesFlag::SameSpecies, false);
    Bits_SetMsbFirst(rules.species_set, 26 - 1, 0);
    const MemberEntry refused = Candidate(26, 20);
    EXPECT_FALSE(TeamPanel_CanAdd(p, &refused));
    setup.rules = nullptr;  // no rules: only the duplicate rule
    EXPECT_TRUE(TeamPanel_CanAdd(p, &refused));
    const MemberEntry same = Candidate(25, 99, 3);
    EXPECT_FALSE(TeamPanel_CanAdd(p, &same));
}

// The items a member may not take: others' held items and foreign species items, none under
// bit 29.
TEST_F(TeamPanelTest, ItemsHeldByOthersAreBlocked) {
    Build({Candidate(25, 20, 1, 0, 83), Candidate(26, 20, 1, 1, 84), Candidate(27, 20, 1, 2)});
    uint32_t set[kMenuItemSetWords];
    TeamPanel_BuildItemBlockSet(&screen.team_panel, set, 0);
    EXPECT_FALSE(MenuLib_TestBit(set, 83));
    EXPECT_TRUE(MenuLib_TestBit(set, 84));
    EXPECT_FALSE(MenuLib_TestBit(set, 0));
    EXPECT_TRUE(TeamPanel_IsItemHeld(&screen.team_panel, 83));
    Rules_SetFlag(&rules, RulesFlag::SameItem, true);
    TeamPanel_BuildItemBlockSet(&screen.team_panel, set, 0);
    for (int w = 0; w < kMenuItemSetWords; w++) {
        EXPECT_EQ(set[w], 0u);
    }
    EXPECT_FALSE(TeamPanel_IsItemHeld(&screen.team_panel, 83));
}

// The team menu by held items, registration and the team box.
TEST_F(TeamPanelTest, TheTeamMenuFollowsItemsRegistrationAndTheBox) {
    Build({});
    struct Case {
        bool items;
        int8_t registration;
        uint8_t box;
        int32_t menu;
    } cases[] = {{true, -1, 2, 0}, {true, 0, 2, 1},  {true, -1, 0xFF, 2},
                 {false, -1, 2, 3}, {false, 3, 2, 4}, {false, -1, 0xFF, 5}};
    for (const Case& c : cases) {
        Rules_SetFlag(&rules, RulesFlag::HeldItemsAllowed, c.items);
        screen.team_panel.registration = c.registration;
        setup.unused = c.box;
        EXPECT_EQ(TeamPanel_MenuIndex(&screen.team_panel), c.menu) << c.items << " " << int(c.registration);
    }
}

// The answers of team menu 0: use, register (no box: the not-registered notice), review, start
// over, held items, and B with six members taking the last one off.
TEST_F(TeamPanelTest, TeamMenuAnswers) {
    LoadCart(cart);
    static std::vector<MemberEntry> six;
    six.clear();
    for (uint8_t k = 0; k < 6; k++) {
        six.push_back(Candidate(uint8_t(10 + k), 20, 1, k, uint8_t(k == 0 ? 83 : 0)));
    }
    struct Result {
        int32_t state;
        int32_t cursor;
        int32_t count;
        int32_t item0;
    };
    static std::vector<Result> results;
    results.clear();
    ASSERT_TRUE(RunOnGame([] {
        Heap_PushRegion(HeapTag("PPKP"));
        Rules_SetFlag(&rules, RulesFlag::HeldItemsAllowed, true);
        setup.unused = 0xFF;
        for (int32_t line : {0, 1, 2, 3, 4, -1}) {
            Build(six);
            screen.team_panel.state = kTeamPanelTeamMenu;
            if (line == 1) {
                screen.team_panel.registration = -1;
            }
            Answer(line < 0 ? 0 : line, line < 0);
            const TeamPanel& p = screen.team_panel;
            results.push_back({p.state, p.party.cursor, MenuLib_CountPartyEntries(p.party.members),
                               p.party.members[0].creature.held_item});
        }
        Heap_PopRegion(HeapTag("PPKP"));
    }));
    // Without a team box the menu is menu 2: use, review, start over, items.
    ASSERT_EQ(results.size(), 6u);
    EXPECT_EQ(results[0].state, kTeamPanelClosing);  // use
    EXPECT_EQ(results[1].state, kTeamPanelReview);   // review
    EXPECT_EQ(results[2].count, 0);                  // start over: a new pick on cell 0
    EXPECT_EQ(results[2].cursor, 0);
    EXPECT_EQ(results[3].state, kTeamPanelItemCard);  // items: saved and cleared for the card
    EXPECT_EQ(results[3].item0, 0);
    EXPECT_EQ(results[5].cursor, 5);  // B with six members: the last one comes off at the next pick
    EXPECT_EQ(results[5].state, kTeamPanelNextPick);
}

// Fewer than three members break a level-sum limit below 600: the notice leads to the review,
// where B takes the last member off; within the limit B goes to the team menu.
TEST_F(TeamPanelTest, TheLevelSumNoticeAndTheReviewsB) {
    LoadCart(cart);
    static int32_t after_notice, cursor, after_b, count, count_ok_state;
    ASSERT_TRUE(RunOnGame([] {
        Heap_PushRegion(HeapTag("PPKP"));
        rules.level_sum_limit = 100;
        Build({Candidate(10, 20), Candidate(11, 20, 1, 1)});
        screen.team_panel.state = kTeamPanelCheckSum;
        Frame();
        Answer(0);
        after_notice = screen.team_panel.state;
        Frame();
        Frame();  // the cursor's glide to cell 0
        Frame(0x4000);
        after_b = screen.team_panel.state;
        cursor = screen.team_panel.party.cursor;
        Frame();
        Frame();
        count = MenuLib_CountPartyEntries(screen.team_panel.party.members);
        rules.level_sum_limit = 600;
        Build({Candidate(10, 20), Candidate(11, 20, 1, 1)});
        screen.team_panel.state = kTeamPanelReview;
        Frame(0x4000);
        count_ok_state = screen.team_panel.state;
        Heap_PopRegion(HeapTag("PPKP"));
    }));
    EXPECT_EQ(after_notice, kTeamPanelReview);
    EXPECT_EQ(after_b, kTeamPanelNextPick);
    EXPECT_EQ(cursor, 1);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(count_ok_state, kTeamPanelTeamMenu);
}

// START finishes a short team only under bit 31 and with a member; B on an empty team closes.
TEST_F(TeamPanelTest, StartAndBWhilePicking) {
    Build({});
    EXPECT_EQ(TeamPanel_FinishShort(&screen.team_panel), 0);
    EXPECT_EQ(TeamPanel_RemoveLast(&screen.team_panel), -1);
    EXPECT_EQ(screen.team_panel.state, kTeamPanelClosing);
    Build({Candidate(10, 20)});
    EXPECT_EQ(TeamPanel_FinishShort(&screen.team_panel), 0);
    Rules_SetFlag(&rules, RulesFlag::FewerThanSix, true);
    EXPECT_EQ(TeamPanel_FinishShort(&screen.team_panel), 1);
    EXPECT_EQ(screen.team_panel.state, kTeamPanelTeamMenu);
    Build({Candidate(10, 20), Candidate(11, 20, 1, 1)});
    EXPECT_EQ(TeamPanel_RemoveLast(&screen.team_panel), 1);
    EXPECT_EQ(screen.team_panel.party.cursor, 1);
    EXPECT_EQ(MenuLib_CountPartyEntries(screen.team_panel.party.members), 1);
}

// Cancelling the item chooser on a later member clears that member's item and steps back; on the
// first it restores every saved item and returns to the team menu.
TEST_F(TeamPanelTest, CancellingTheItemAssignment) {
    Build({Candidate(10, 20, 1, 0, 83), Candidate(11, 20, 1, 1, 84)});
    TeamPanel& p = screen.team_panel;
    p.saved_items[0] = 83;
    p.saved_items[1] = 84;
    p.party.members[0].creature.held_item = 80;  // chosen already
    p.party.members[1].creature.held_item = 0;
    MenuLib_SetPartyCursor(&p.party, 1);
    p.state = kTeamPanelItemAnswer;
    TheFakes().Script("ItemPicker_GetResult", {-2});
    Frame();
    EXPECT_EQ(p.state, kTeamPanelItemCard);
    EXPECT_EQ(p.party.cursor, 0);
    EXPECT_EQ(p.party.members[0].creature.held_item, 80);
    Frame();  // the card and the chooser open on member 0
    TheFakes().Script("ItemPicker_GetResult", {-2});
    Frame();
    EXPECT_EQ(p.state, kTeamPanelTeamMenu);
    EXPECT_EQ(p.party.members[0].creature.held_item, 83);
    EXPECT_EQ(p.party.members[1].creature.held_item, 84);
    // Choosing: the next member follows, and after the last the team menu with the items kept.
    MenuLib_SetPartyCursor(&p.party, 0);
    p.state = kTeamPanelItemAnswer;
    TheFakes().Script("ItemPicker_GetResult", {79, -1, 78});
    Frame();
    EXPECT_EQ(p.party.cursor, 1);
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(p.state, kTeamPanelTeamMenu);
    EXPECT_EQ(p.party.members[0].creature.held_item, 79);
    EXPECT_EQ(p.party.members[1].creature.held_item, 78);
}

// Registering another team shuffles the panel out to the right and in from the left with the next
// slot and an empty team.
TEST_F(TeamPanelTest, TheShuffleAfterARegistration) {
    Build({Candidate(10, 20)});
    TeamPanel& p = screen.team_panel;
    p.registration = 2;
    p.state = kTeamPanelShuffle;
    MenuLib_PinTime60(true, 2.0f);
    std::vector<int32_t> xs;
    for (int i = 0; i < 8 && p.state == kTeamPanelShuffle; i++) {
        Frame();
        xs.push_back(TeamPanel_Place(&p).x);
    }
    EXPECT_EQ(p.state, kTeamPanelNextPick);
    EXPECT_EQ(p.registration, 3);
    EXPECT_EQ(MenuLib_CountPartyEntries(p.party.members), 0);
    ASSERT_GE(xs.size(), 6u);
    EXPECT_GT(xs[1], kTeamPanelX);  // leaving to the right
    EXPECT_LT(xs[4], kTeamPanelX);  // coming back from the left
}

// The box list's picking: A on a rental the rules refuse is refused with sound 5; held R keeps
// changing boxes at the end of each slide; held d-down on the last row keeps scrolling by 8.
TEST_F(TeamPanelTest, TheBoxListsPickingInput) {
    static std::vector<uint8_t> rentals(4 + 24 * 20, 0);
    rentals[0] = 20;
    for (int n = 0; n < 20; n++) {
        rentals[4 + 24 * n] = n == 0 ? 60 : 20;  // the first above the cup's levels
        rentals[4 + 24 * n + 1] = uint8_t(30 + n);
    }
    Build({});
    BoxList& list = screen.box_list;
    BoxList_Init(&list, &screen, &rules, 0, kBoxListOnlyRentals, RentalList{rentals.data(), 20});
    BoxList_Open(&list, 0, 0, nullptr);
    list.state = kBoxListInput;
    BoxList_HandleInput(&list, 0x8000, 0);
    EXPECT_EQ(sounds.back(), kSoundEventRefused);
    EXPECT_EQ(list.state, kBoxListInput);
    // d-down: rows 1 and 2, then scrolling rows by 8 while it repeats.
    MenuLib_PinTime60(true, 1.0f);
    list.row = 2;
    BoxList_HandleInput(&list, 0x0400, 0);
    EXPECT_EQ(list.state, kBoxListScrolling);
    EXPECT_EQ(list.target, 8);
    for (int i = 0; i < 8; i++) {
        pad.repeat = 0x0400;
        BoxList_Update(&list, nullptr);
    }
    EXPECT_EQ(list.top_row, 2);
    EXPECT_EQ(list.state, kBoxListScrolling);
}

}  // namespace
