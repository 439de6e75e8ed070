// The rule editor's list operations: the top menu's refusals, deleting, move targets, exchanges,
// and the change check after a set is created and deleted again.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "fragments/rule_editor/rule_editor_list.h"

namespace {

// Builds n sets that can be told apart after a shift or swap: set i is named "SET i" and has
// minimum level 10 + i. The memset leaves the entries past n all zero, which the deletion tests
// rely on.
CustomRuleWork Sets(int n) {
    CustomRuleWork work;
    std::memset(&work, 0, sizeof work);
    work.list.count = uint8_t(n);
    for (int i = 0; i < n; i++) {
        RuleEditor_SetDefaults(&work.list.sets[i]);
        work.list.sets[i].min_level = uint8_t(10 + i);
        std::snprintf(work.names[i], kRuleNameSize, "SET %d", i);
    }
    // Copied only once the sets are filled, so the change check starts at 0 and reports just what
    // a test does afterwards.
    work.original = work.list;
    return work;
}

TEST(RuleEditorList, TopMenuRefusalsByCount) {
    struct Case {
        uint8_t item;
        int count;
        int16_t help;
    };
    // Each limit is tried on both sides where it has two: new is refused at 8 but not at 7, move
    // at 1 but not at 2. A help of 0 means the item is allowed.
    for (const Case& c : {Case{kTopItemNew, 8, kHelpListFull}, Case{kTopItemNew, 7, 0}, Case{kTopItemEdit, 0, kHelpNoSets},
                          Case{kTopItemDelete, 0, kHelpNoSets}, Case{kTopItemEdit, 1, 0}, Case{kTopItemDelete, 1, 0},
                          Case{kTopItemMove, 1, kHelpTooFewToMove}, Case{kTopItemMove, 2, 0}, Case{kTopItemSave, 0, 0}}) {
        EXPECT_EQ(RuleEditor_TopMenuRefusal(c.item, c.count), c.help) << int(c.item) << " " << c.count;
    }
}

TEST(RuleEditorList, DeletingShiftsAndClearsTheFreedEntry) {
    CustomRuleWork work = Sets(3);
    EXPECT_EQ(RuleEditor_DeleteSet(&work, 0), 2);
    EXPECT_STREQ(work.names[0], "SET 1");
    EXPECT_STREQ(work.names[1], "SET 2");
    EXPECT_EQ(work.names[2][0], 0);
    EXPECT_EQ(work.list.sets[0].min_level, 11);
    const RulesRecord zero{};
    EXPECT_EQ(std::memcmp(&work.list.sets[2], &zero, sizeof zero), 0);
    // Index 5 lies past the two sets left, so nothing is deleted and the count comes back as 2.
    EXPECT_EQ(RuleEditor_DeleteSet(&work, 5), 2);
    EXPECT_EQ(RuleEditor_DeleteSet(&work, 1), 1);
    EXPECT_EQ(RuleEditor_DeleteSet(&work, 0), 0);
    EXPECT_EQ(work.list.count, 0);
}

TEST(RuleEditorList, MoveTargetNeverRestsOnTheSource) {
    for (int count = 2; count <= 8; count++) {
        for (uint8_t source = 0; source < count; source++) {
            uint8_t t = RuleEditor_FirstMoveTarget(source, count);
            ASSERT_NE(t, source);
            for (int i = 0; i < 20; i++) {
                // Ten steps each way exceed the seven possible targets of eight sets, so the wrap
                // at both ends is crossed.
                t = RuleEditor_StepMoveTarget(t, source, count, i < 10 ? 1 : -1);
                ASSERT_NE(t, source) << count << " " << int(source);
                ASSERT_LT(t, count);
            }
        }
    }
    // With two sets the target is always the other one.
    EXPECT_EQ(RuleEditor_StepMoveTarget(1, 0, 2, 1), 1);
    // One back from 0 wraps to 1, which is the source, so the step goes on to 0 again.
    EXPECT_EQ(RuleEditor_StepMoveTarget(0, 1, 2, -1), 0);

    CustomRuleWork work = Sets(3);
    RuleEditor_ExchangeSets(&work, 0, 2);
    EXPECT_STREQ(work.names[0], "SET 2");
    EXPECT_STREQ(work.names[2], "SET 0");
    EXPECT_EQ(work.list.sets[0].min_level, 12);
    EXPECT_EQ(CustomRules_Changed(&work), 1);
    // The same exchange undoes itself; the check looks at contents, not at whether an edit took
    // place.
    RuleEditor_ExchangeSets(&work, 0, 2);
    EXPECT_EQ(CustomRules_Changed(&work), 0);
}

TEST(RuleEditorList, CreatingAndDeletingAgainIsNoChange) {
    CustomRuleWork work = Sets(2);
    work.list.count = 3;
    RuleEditor_SetDefaults(&work.list.sets[2]);
    std::strcpy(work.names[2], "NEW");
    EXPECT_EQ(CustomRules_Changed(&work), 1);
    // Deleting zeroes entry 2 as well as lowering the count, so the list matches the snapshot's
    // unused entry again.
    RuleEditor_DeleteSet(&work, 2);
    EXPECT_EQ(CustomRules_Changed(&work), 0);
}

}  // namespace
