// Speech trigger tables and the speech writer on synthetic trainers.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "battle_records/battle_records.h"
#include "fragments/battle/state/move_state.h"
#include "fragments/battle/messages/speech.h"
#include "fragments/battle/state/turn_records.h"
#include "graphics/vectors.h"
#include "pending_fakes.h"

namespace {

// Side 1 speaks as trainer 4 and side 0 stays silent, since its trainerSpeech is zero. The trainer
// fields are filled and bound before BattleSpeech_InitTriggers builds the trigger tables from
// them, so a test that changes a trainer must call it again.
class BattleSpeechTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setup_ = std::make_unique<BattleSetupFields>();
        std::memset(setup_.get(), 0, sizeof(BattleSetupFields));
        setup_->teams[1].trainerSpeech = 1;
        setup_->teams[1].trainerId = 4;
        Battle_Bind(setup_.get());
        TurnRec_Reset();
        // A trainer's lines are in file 76 plus the trainer's number, here 76 + 4 = 80. Other
        // files and entries outside 12 to 18 answer null, which stands for a missing line.
        KernelTesting::TheFakes().message_override = [](int32_t file, int32_t entry) -> const char* {
            return file == 80 && entry >= 12 && entry <= 18 ? "LINE" : nullptr;
        };
        BattleSpeech_InitTriggers();
    }
    // The fakes are shared between tests, so the override must not outlast this one.
    void TearDown() override { KernelTesting::TheFakes().message_override = nullptr; }
    std::unique_ptr<BattleSetupFields> setup_;
};

TEST_F(BattleSpeechTest, TriggersOfTheTrainersAndArming) {
    EXPECT_EQ(gBattleSpeech[0].count, 0);  // side 0 does not speak
    EXPECT_EQ(gBattleSpeech[1].count, 7);
    // One bit per trigger: 0xFE enables 1 to 7, so arming 9 below has no effect while arming 3
    // sets bit 3.
    EXPECT_EQ(gBattleSpeech[1].enabled, 0xFEu);
    BattleSpeech_Arm(1, 9);  // not enabled
    BattleSpeech_Arm(1, 3);
    EXPECT_EQ(gBattleSpeech[1].armed, 1u << 3);
    // Trigger 4 is enabled, so only the block can keep it from being armed; bit 3, armed earlier,
    // stays.
    setup_->teams[1].speechBlocked = 1;
    BattleSpeech_Arm(1, 4);
    EXPECT_EQ(gBattleSpeech[1].armed, 1u << 3);

    setup_->teams[0].trainerSpeech = 1;
    setup_->teams[0].trainerId = kAcademyLessonTrainer;
    BattleSpeech_InitTriggers();
    EXPECT_EQ(gBattleSpeech[0].count, 8);
    // Bits 3, 4 and 5.
    EXPECT_EQ(gBattleSpeech[0].enabled, 0x38u);
}

TEST_F(BattleSpeechTest, PickingAnEntry) {
    // Emptied so that only the three entries below compete. Their arguments after the side are
    // trigger, mode, condition and message entry.
    gBattleSpeech[1] = {};
    BattleSpeech_AddTrigger(1, 6, 4, 0, 30);
    BattleSpeech_AddTrigger(1, 6, 1, 0, 31);
    BattleSpeech_AddTrigger(1, 6, 1, 7, 32);
    struct Case {
        const char* name;
        int32_t condition;
        int32_t entry;  // -1 none
    } cases[] = {
        {"a condition of its own wins", 7, 32},
        {"the higher mode among condition 0", 2, 30},
        {"condition 15 never matches condition 0", 15, -1},
    };
    for (const Case& c : cases) {
        // Armed again for each case, because a pick clears the bit even when it finds no entry.
        gBattleSpeech[1].armed = 1u << 6;
        BattleSpeechEntry* picked = BattleSpeech_PickTrigger(1, 6, c.condition);
        EXPECT_EQ(picked != nullptr ? picked->entry : -1, c.entry) << c.name;
        EXPECT_EQ(gBattleSpeech[1].armed, 0u) << c.name;
    }
    EXPECT_EQ(BattleSpeech_PickTrigger(1, 6, 7), nullptr);  // not armed
}

TEST_F(BattleSpeechTest, AFirstTimeLineIsSaidThenOnlyHalfOfTheTime) {
    // A fixed seed keeps the count of spoken lines below the same on each run.
    Rand_SetSeed(1);
    gBattleSpeech[1].armed = 1u << 3;
    ASSERT_TRUE(TurnRec_AddSpeech(1, -1, 60, 3, 0));
    const BattleTurnRecord* record = TurnRec_GetCurrent();
    EXPECT_STREQ(record->speechText, "LINE");
    EXPECT_EQ(record->speechSide2, 1);
    EXPECT_EQ(record->speechFrames, 60);
    // Saying the line changed its entry's mode to 4, which is what makes the repeats below a
    // matter of chance.
    EXPECT_EQ(gBattleSpeech[1].entries[2].mode, 4);
    int said = 0;
    for (int i = 0; i < 64; i++) {
        gBattleSpeech[1].armed = 1u << 3;
        said += TurnRec_AddSpeech(1, -1, 60, 3, 0) ? 1 : 0;
    }
    // About 32 of 64 are expected; the wide bounds only rule out a line that is nearly always or
    // hardly ever said.
    EXPECT_GT(said, 8);
    EXPECT_LT(said, 56);
    // A line missing from the trainer's file writes nothing.
    BattleSpeech_AddTrigger(1, 8, 1, 0, 40);
    // Entry 40 is outside the 12 to 18 the fixture answers, so an armed, matching trigger still
    // fails.
    gBattleSpeech[1].armed = 1u << 8;
    EXPECT_FALSE(TurnRec_AddSpeechPrev(1, -1, 60, 8, 0));
}

TEST_F(BattleSpeechTest, TheLessonTrainersLinesFollowTheMovesType) {
    setup_->teams[1].trainerId = 255;
    // Replaces the fixture's override, which answers only for file 80; trainer 255 reads file 76 +
    // 255 = 331.
    KernelTesting::TheFakes().message_override = [](int32_t file, int32_t entry) -> const char* {
        return file == 76 + 255 && entry == 16 ? "LESSON" : file == 76 + 255 && entry == 23 ? "REMARK" : nullptr;
    };
    BattleSpeech_InitTriggers();
    setup_->teams[1].fighter.type1 = 9;
    setup_->teams[1].fighter.type2 = 9;
    gBattleMove.moveType = 3;  // not the fighter's type: no lesson line
    gBattleSpeech[1].armed = 1u << 5;
    EXPECT_FALSE(TurnRec_AddSpeech(1, -1, 60, 5, 2));
    gBattleMove.moveType = 9;
    // Armed again so that the move's type is the only difference from the refused attempt.
    gBattleSpeech[1].armed = 1u << 5;
    ASSERT_TRUE(TurnRec_AddSpeech(1, -1, 60, 5, 2));
    EXPECT_STREQ(TurnRec_GetCurrent()->speechText, "LESSON");

    // A remark goes straight into the record; a line missing from the file writes nothing.
    TurnRec_Next();
    EXPECT_EQ(TurnRec_AddAcademyRemark(1, -1, 60, 23), TurnRec_GetCurrent()->speechTag2);
    EXPECT_STREQ(TurnRec_GetCurrent()->speechText, "REMARK");
    EXPECT_EQ(TurnRec_GetCurrent()->speechFrames, 60);
    // Moves to a fresh record, so the empty text below cannot be confused with the remark just
    // written.
    TurnRec_Next();
    TurnRec_AddAcademyRemark(1, -1, 60, 24);
    EXPECT_STREQ(TurnRec_GetCurrent()->speechText, "");
}

}  // namespace
