// The entry select's participants: presence and progression, the start state by source, and the
// members stored under rules with and without held items.
#include <gtest/gtest.h>

#include <cstring>

#include "data/rules.h"
#include "data/session.h"
#include "fragments/entry_select/entry_select.h"

namespace {

// Builds a setup from four map values. In these tests -2 and -3 mean absent, while -1 and values
// from 0 up are present; only the latter count as human.
EntrySetup Participants(int8_t m0, int8_t m1, int8_t m2, int8_t m3) {
    EntrySetup s{};
    s.map[0] = m0, s.map[1] = m1, s.map[2] = m2, s.map[3] = m3;
    // Zero is itself a source that starts in team building, so the zeroed ports must be
    // overwritten to mean that no source is chosen.
    std::memset(s.ports, kEntrySourceNone, sizeof(s.ports));
    return s;
}

TEST(EntryFlow, NoParticipantPresentFinishesAtOnce) {
    EntrySetup s = Participants(-2, -2, -3, -2);
    EXPECT_EQ(EntrySelect_FirstPresent(&s), -1);
    int32_t a = -1;
    EXPECT_EQ(EntrySelect_AfterParticipant(&s, &a), kEntryStateFinished);
    EXPECT_EQ(EntrySelect_Result(kEntryStateFinished), 1);
    EXPECT_EQ(EntrySelect_Result(kEntryStateBack), -1);
    EXPECT_EQ(EntrySelect_Result(3), 0);
}

TEST(EntryFlow, ParticipantsFollowInOrderAndBackingOutOfTheFirstLeaves) {
    EntrySetup s = Participants(-2, 0, -1, -2);
    EXPECT_EQ(EntrySelect_FirstPresent(&s), 1);
    EXPECT_EQ(EntrySelect_NextPresent(&s, 1), 2);
    EXPECT_EQ(EntrySelect_NextPresent(&s, 2), -1);
    EXPECT_EQ(EntrySelect_PreviousPresent(&s, 2), 1);
    EXPECT_EQ(EntrySelect_PreviousPresent(&s, 1), -1);  // the source menu's back: state 8
    EXPECT_TRUE(EntrySelect_AtMostOneHuman(&s));
    // Slot 1 holds 0 and slot 3 now 2, which makes two humans; the -1 in slot 2 did not count.
    s.map[3] = 2;
    EXPECT_FALSE(EntrySelect_AtMostOneHuman(&s));
}

TEST(EntryFlow, TheSourceDecidesTheStartState) {
    EntrySetup s = Participants(0, -2, -2, -2);
    const struct {
        uint8_t source;
        int32_t state;
    } cases[] = {{0, kEntryStateTeamBuilding}, {3, kEntryStateTeamBuilding}, {6, kEntryStateTeamBuilding},
                 {kEntrySourceBox, kEntryStateBoxTeam}, {5, kEntryStateSourceMenu}, {255, kEntryStateSourceMenu}};
    for (const auto& c : cases) {
        s.ports[0] = c.source;
        // Set again on each pass because the box case clears it; otherwise the cases after it, 5
        // and 255, would find 0 instead of 9.
        s.parties[0][2].creature.species = 9;
        EXPECT_EQ(EntrySelect_StartState(&s, 0), c.state) << int(c.source);
        EXPECT_EQ(s.parties[0][2].creature.species, c.source == kEntrySourceBox ? 0 : 9);  // a box start empties
    }
}

TEST(EntryFlow, MembersLoseTheirItemsUnderRulesWithoutHeldItems) {
    static RulesRecord rules{};
    EntrySetup s = Participants(0, -2, -2, -2);
    // The setup keeps a pointer, so the flag set on the rules further down applies to the second
    // store without assigning them again.
    s.rules = &rules;
    EntryMember members[6] = {};
    for (int i = 0; i < 6; i++) {
        members[i].creature.species = uint8_t(10 + i);
        members[i].creature.held_item = 7;
    }
    // The items are dropped from the stored copy only: the same array is passed again below and
    // must still hold item 7.
    EntrySelect_StoreMembers(&s, 0, members, "IVO", 1234);
    EXPECT_EQ(s.parties[0][5].creature.species, 15);
    EXPECT_EQ(s.parties[0][5].creature.held_item, 0);
    EXPECT_STREQ(s.names[0], "IVO");
    EXPECT_EQ(s.entry_words[0], 1234);
    Rules_SetFlag(&rules, RulesFlag::HeldItemsAllowed, true);
    EntrySelect_StoreMembers(&s, 0, members, "IVO", 1);
    EXPECT_EQ(s.parties[0][0].creature.held_item, 7);
}

}  // namespace
