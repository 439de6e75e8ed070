// The registration menu and the registered-team list on the cup's team box: B answering back from
// every entry, the box-full notice at ten teams, the list opening on teams 0, 1 and 5, the top
// team kept at most 8, deleting a team with eight after it and the after-deletion question, and the
// preview's card keeping A and B while it shows a move's detail.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/creature.h"
#include "data/handheld_text.h"
#include "data/save.h"
#include "data/save_records.h"
#include "data/session.h"
#include "fragments/entry_select/entry_select.h"
#include "fragments/entry_select/reg_menu.h"
#include "fragments/entry_select/team_list.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "pending_fakes.h"
#include "testing/ScreenHarness.h"

namespace {

using KernelTesting::TheFakes;

constexpr int32_t kBox = 2;

// Teams 0 to count - 1 of the current box: team n has three members of species 20 + n.
void FillBox(int32_t count) {
    Save_OpenBank(0);
    Save_OpenBank(1);
    const int32_t previous = Box_SelectCurrent(kBox);
    for (int32_t n = 0; n < 10; n++) {
        uint8_t bytes[kSaveTeamSlotSize] = {};
        if (n < count) {
            bytes[0] = kSaveFlagUsed;
            bytes[kSaveTeamSlotCount] = 3;
            Text_EncodeHandheldField(bytes + kSaveHeaderName, "TEAM", kSaveHeaderNameSize);
            for (int32_t k = 0; k < 3; k++) {
                CreatureRecord c{};
                c.species = uint8_t(20 + n);
                c.level = 10;
                Creature_ToStored(&c, reinterpret_cast<CreatureStored*>(bytes + kSaveTeamSlotMembers +
                                                                         kCreatureStoredSize * k));
            }
        }
        Box_WriteSlot(bytes, n);
    }
    Box_SelectCurrent(previous);
}

class TeamListTest : public Testing::ScreenTest {
  protected:
    void SetUp() override {
        Testing::ScreenTest::SetUp();
        cart = Testing::ScreenCart({});
        TheFakes().answers.clear();
        sounds.clear();
        TheFakes().on_sound_effect = [](SoundEvent e) { sounds.push_back(e); };
        setup = {};
        setup.map[0] = 0;
        setup.map[1] = setup.map[2] = setup.map[3] = -2;
        setup.unused = kBox;
    }
    void TearDown() override {
        TheFakes().on_sound_effect = nullptr;
        MenuLib_PinTime60(false, 1.0f);
        Testing::ScreenTest::TearDown();
    }
    static void Screen() {
        std::memset(static_cast<void*>(&screen), 0, sizeof screen);
        screen.setup = &setup;
        screen.participant = 0;
        EntrySelect_ChoiceReset(&screen.choice);
        KernelTesting::PutPad(0, &pad);
        MenuLib_PinTime60(true, 16.0f);
    }
    static void Frame(uint16_t buttons = 0) {
        pad.pressed = pad.repeat = buttons;
        TeamList_Update(&list, nullptr);
        EntrySelect_ChoiceUpdate(&screen.choice, nullptr);
    }
    SynthCart::Cart cart;
    inline static EntrySetup setup;
    inline static EntrySelectContext screen;
    inline static TeamList list;
    inline static InputPad pad;
    inline static std::vector<SoundEvent> sounds;
};

// B answers back from every entry; A on "register" shows the notice with ten teams, not with nine.
TEST_F(TeamListTest, TheRegistrationMenu) {
    LoadCart(cart);
    static std::vector<int32_t> back;
    static int32_t full_state, nine_result;
    ASSERT_TRUE(RunOnGame([] {
        Heap_PushRegion(HeapTag("PPKP"));
        Screen();
        static RegMenu menu;
        for (int32_t cursor = 0; cursor < 4; cursor++) {
            RegMenu_Init(&menu, &screen, 0);
            RegMenu_Open(&menu, MenuLib_GetStyleEntry(7));
            RegMenu_Update(&menu, nullptr);
            menu.cursor = uint8_t(cursor);
            RegMenu_HandleInput(&menu, 0x4000);
            RegMenu_Update(&menu, nullptr);
            back.push_back(RegMenu_GetResult(&menu));
        }
        FillBox(10);
        RegMenu_Init(&menu, &screen, 0);
        RegMenu_Open(&menu, nullptr);
        RegMenu_Update(&menu, nullptr);
        RegMenu_HandleInput(&menu, 0x8000);
        full_state = menu.state;
        FillBox(9);
        RegMenu_Init(&menu, &screen, 0);
        RegMenu_Open(&menu, nullptr);
        RegMenu_Update(&menu, nullptr);
        RegMenu_HandleInput(&menu, 0x8000);
        RegMenu_Update(&menu, nullptr);
        nine_result = RegMenu_GetResult(&menu);
        Heap_PopRegion(HeapTag("PPKP"));
    }));
    EXPECT_EQ(back, (std::vector<int32_t>{-1, -1, -1, -1}));
    EXPECT_EQ(full_state, kRegMenuBoxFull);
    EXPECT_EQ(nine_result, 1);
}

// Opening on team a: the top team and the cursor row; past the box's ten slots the top team stays
// at 8 and scrolling stops there.
TEST_F(TeamListTest, OpeningOnATeam) {
    LoadCart(cart);
    struct Seen {
        int32_t top, row, first;
    };
    static std::vector<Seen> seen;
    static int32_t top_after_scroll;
    ASSERT_TRUE(RunOnGame([] {
        Heap_PushRegion(HeapTag("PPKP"));
        FillBox(10);
        Screen();
        for (int32_t a : {0, 1, 5, 12}) {
            TeamList_Open(&list, &screen, 0, a);
            seen.push_back({list.top_team, list.row, list.top->party.members[0].creature.species});
        }
        TeamList_Start(&list, nullptr, 2, 0);
        Frame();
        Frame(0x0004);  // C-down at the top team 8
        Frame();
        top_after_scroll = list.top_team;
        Heap_PopRegion(HeapTag("PPKP"));
    }));
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].top, 0);
    EXPECT_EQ(seen[0].row, 0);
    EXPECT_EQ(seen[1].top, 0);
    EXPECT_EQ(seen[1].row, 1);
    EXPECT_EQ(seen[2].top, 4);
    EXPECT_EQ(seen[2].row, 1);
    EXPECT_EQ(seen[2].first, 24);
    EXPECT_EQ(seen[3].top, 8);
    EXPECT_EQ(seen[3].row, 1);
    EXPECT_EQ(top_after_scroll, 8);
}

// Team 1 deleted with eight after it: its members go from the last, the box keeps nine teams, the
// rows are reloaded with the later teams one up; "no" to the question closes with the cancelled
// flag as it was.
TEST_F(TeamListTest, DeletingATeamAndAnsweringNo) {
    LoadCart(cart);
    static int32_t teams_after, row1, row2, result, cancelled;
    static std::vector<int32_t> members_left;
    ASSERT_TRUE(RunOnGame([] {
        Heap_PushRegion(HeapTag("PPKP"));
        FillBox(10);
        Screen();
        TeamList_Open(&list, &screen, 0, 1);
        TeamList_Start(&list, nullptr, 1, 0);
        Frame();
        list.state = kTeamListDeleting;
        for (int f = 0; f < 20 && list.state == kTeamListDeleting; f++) {
            Frame();
            members_left.push_back(MenuLib_CountPartyEntries(list.top->next->party.members));
        }
        Frame();  // the animation ends: the rows reloaded, the question asked
        teams_after = TeamSelect_CountBoxTeams(&screen);
        row1 = list.top->next->party.members[0].creature.species;
        row2 = list.top->next->next->party.members[0].creature.species;
        for (int i = 0; i < 3 && screen.choice.state != kChoiceOpen; i++) {
            Frame();
        }
        Frame(0x4000);
        for (int i = 0; i < 4; i++) {
            Frame();
        }
        result = TeamList_GetResult(&list);
        cancelled = list.cancelled;
        Heap_PopRegion(HeapTag("PPKP"));
    }));
    ASSERT_FALSE(members_left.empty());
    EXPECT_EQ(members_left.front(), 3);  // the first frame takes none of the three yet
    EXPECT_EQ(members_left.back(), 0);
    EXPECT_EQ(teams_after, 9);
    EXPECT_EQ(row1, 22);  // old team 2
    EXPECT_EQ(row2, 23);
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(result, 2);
}

// In the preview, B closes it, except while the card shows a move's detail (the card takes B to
// close the detail): then the preview stays and the card follows the member cursor.
TEST_F(TeamListTest, ThePreviewLeavesBToTheCardsMoveDetail) {
    LoadCart(cart);
    static std::vector<int32_t> states;
    static int32_t sounds_in_detail;
    ASSERT_TRUE(RunOnGame([] {
        Heap_PushRegion(HeapTag("PPKP"));
        FillBox(3);
        Screen();
        TeamList_Open(&list, &screen, 0, 0);
        TeamList_Start(&list, nullptr, 2, 0);
        Frame();
        Frame(0x8000);  // A: the preview opens
        Frame();
        states.push_back(list.state);
        sounds.clear();
        TheFakes().answers["CreatureCard_InMoveDetail"] = {1};
        Frame(0x4000);
        states.push_back(list.state);
        sounds_in_detail = int32_t(sounds.size());
        TheFakes().answers["CreatureCard_InMoveDetail"] = {0};
        Frame(0x4000);
        states.push_back(list.state);
        TheFakes().answers.erase("CreatureCard_InMoveDetail");
        Heap_PopRegion(HeapTag("PPKP"));
    }));
    EXPECT_EQ(states, (std::vector<int32_t>{kTeamListPreview, kTeamListPreview, kTeamListPreviewClosing}));
    EXPECT_EQ(sounds_in_detail, 0);
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds.back(), kSoundEventBack);
}

}  // namespace
