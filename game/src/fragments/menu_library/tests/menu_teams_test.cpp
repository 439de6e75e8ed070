// The menu library's box-team loader on a save of its own: a registered team read into a
// participant's six member slots and name with its flag byte, and nothing loaded for a box or a
// team outside the box.
#include <gtest/gtest.h>

#include <cstring>

#include "data/creature.h"
#include "data/handheld_text.h"
#include "data/save.h"
#include "data/save_records.h"
#include "data/session.h"
#include "fragments/menu_library/menu_library.h"
#include "testing/SaveTesting.h"

namespace {

// Team slot `slot` of box 2: two members (species 25 holding item 7, species 4), named "IVO",
// flag byte 1.
void RegisterTeam(int32_t slot) {
    uint8_t bytes[kSaveTeamSlotSize] = {};
    bytes[0] = kSaveFlagUsed;
    bytes[kSaveTeamSlotCount] = 2;
    Text_EncodeHandheld(bytes + kSaveHeaderName, "IVO");
    for (int32_t k = 0; k < 2; k++) {
        CreatureRecord c{};
        c.species = k == 0 ? 25 : 4;
        c.held_item = k == 0 ? 7 : 0;
        c.level = 10;
        Creature_ToStored(&c, reinterpret_cast<CreatureStored*>(bytes + kSaveTeamSlotMembers + kCreatureStoredSize * k));
    }
    bytes[kSaveTeamSlotValueByte] = 1;
    const int32_t previous = Box_SelectCurrent(2);
    ASSERT_EQ(Box_WriteSlot(bytes, slot), 1);
    Box_SelectCurrent(previous);
}

TEST(MenuTeams, ARegisteredTeamFillsTheSixSlotsAndTheName) {
    Testing::SaveHarness save;
    ASSERT_EQ(Save_OpenBank(0), 1);
    RegisterTeam(3);
    EntryMember team[6];
    std::memset(team, 0xAB, sizeof team);
    char name[12];
    std::memset(name, 'x', sizeof name);
    Box_SelectCurrent(1);
    EXPECT_EQ(MenuLib_LoadBoxTeamInto(team, name, 2, 3), 1);
    EXPECT_EQ(gCurrentTeamBox, 1);  // the current box stays
    EXPECT_EQ(team[0].creature.species, 25);
    EXPECT_EQ(team[0].creature.held_item, 7);
    EXPECT_EQ(team[1].creature.species, 4);
    for (int k = 2; k < 6; k++) {
        EXPECT_EQ(team[k].creature.species, 0) << k;  // the slots past the team's count are emptied
    }
    EXPECT_EQ(team[0].unused[0], 0);
    EXPECT_STREQ(name, "IVO");
}

TEST(MenuTeams, ABoxOrTeamOutsideTheBoxLoadsNothing) {
    Testing::SaveHarness save;
    EntryMember team[6];
    char name[12] = "KEEP";
    struct Case {
        int32_t box, n;
    };
    // Bank 0 closed: box 2's slots cannot be read.
    std::memset(team, 0xAB, sizeof team);
    EXPECT_EQ(MenuLib_LoadBoxTeamInto(team, name, 2, 3), 0);
    ASSERT_EQ(Save_OpenBank(0), 1);
    RegisterTeam(3);
    for (const Case& c : {Case{6, 3}, Case{-1, 3}, Case{2, 10}, Case{2, -1}, Case{2, 4}}) {
        EXPECT_EQ(MenuLib_LoadBoxTeamInto(team, name, c.box, c.n), 0) << c.box << " " << c.n;
    }
    EXPECT_EQ(team[0].creature.species, 0xAB);
    EXPECT_STREQ(name, "KEEP");
}

}  // namespace
