// Battle messages on the turn records, with the battle message file's texts from the fakes.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "battle_records/battle_records.h"
#include "fragments/battle/messages/messages.h"
#include "fragments/battle/state/turn_records.h"
#include "pending_fakes.h"

namespace {

// Fixture that runs the battle message calls against a zeroed setup and a freshly reset turn ring,
// with the message file replaced by a callback in the fakes. The texts therefore have known line
// counts, and the tests add messages by entry number, then read the counts, texts, port and delay
// back from the turn record.
class BattleMessagesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setup_ = std::make_unique<BattleSetupFields>();
        std::memset(setup_.get(), 0, sizeof(BattleSetupFields));
        Battle_Bind(setup_.get());
        TurnRec_Reset();
        // Entry 1 one line, entry 2 two lines, entry 3 missing from the file.
        KernelTesting::TheFakes().message_override = [](int32_t file, int32_t entry) -> const char* {
            if (file != kBattleMessageFile) return nullptr;
            return entry == 1 ? "ONE LINE" : entry == 2 ? "TWO\nLINES" : nullptr;
        };
    }
    // The override sits in the shared fakes, not in this fixture, so without this reset later
    // tests would still get these texts.
    void TearDown() override { KernelTesting::TheFakes().message_override = nullptr; }
    std::unique_ptr<BattleSetupFields> setup_;
};

TEST_F(BattleMessagesTest, LinesFitIntoThreeAndFramesFollowThem) {
    BattleTurnRecord* record = TurnRec_GetCurrent();
    TurnRec_AddMessage(1);
    EXPECT_EQ(record->messageFrames, 40);
    TurnRec_AddMessage(1);
    TurnRec_AddMessage(2);  // 2 + 2 lines do not fit
    EXPECT_EQ(record->messageCount, 2);
    TurnRec_AddMessage(3);  // missing: nothing written
    EXPECT_EQ(record->messageCount, 2);
    TurnRec_AddMessage(1);
    // The two refused messages left no gap: the third accepted text lands at index 2. Three lines
    // now give 60 frames, where one line gave 40.
    EXPECT_EQ(record->messageCount, 3);
    EXPECT_EQ(record->messageLines, 3);
    EXPECT_EQ(record->messageFrames, 60);
    EXPECT_STREQ(record->messageText[2], "ONE LINE");
    EXPECT_EQ(record->messageIds[2], 1);

    TurnRec_Next();
    // `record` still points at the record filled above, which is now the previous one.
    TurnRec_AddMessagePrev(1);  // the previous record is full
    EXPECT_EQ(record->messageCount, 3);
    TurnRec_AddMessage(2);
    EXPECT_EQ(TurnRec_GetCurrent()->messageLines, 2);
    EXPECT_STREQ(TurnRec_GetCurrent()->messageText[0], "TWO\nLINES");
}

TEST_F(BattleMessagesTest, MessageSidePicksThePortOfThePlayerInPlay) {
    BattleTeamFields& team = setup_->teams[1];
    team.firstGroupSize = 3;
    team.firstPort = 2;
    team.secondPort = 3;
    // With a first group of 3, member 2 is the last on the first port and member 3 the first on
    // the second.
    for (auto [active, port] : {std::pair{2, 2}, std::pair{3, 3}}) {
        team.activeIndex = uint8_t(active);
        TurnRec_SetMessageSide(1, -1);
        EXPECT_EQ(TurnRec_GetCurrent()->messagePort, port) << active;
    }
    EXPECT_EQ(TurnRec_GetCurrent()->messageSide, 1);
    EXPECT_EQ(TurnRec_GetCurrent()->messageDelay, -1);
    TurnRec_SetMessageSideRemembered(2, 0, 5);  // an empty slot: nothing
    // The -1 from the loop's last call is still there, so this call wrote no delay.
    EXPECT_EQ(TurnRec_GetCurrent()->messageDelay, -1);
}

}  // namespace
