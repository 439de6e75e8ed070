// The presentation plays turn records on the booted kernel with the real model loader thread: the
// scene is built from the synthetic image (models, species records, battle data block, stage file),
// the action table is bound to rows of the overlay's image, and a send-out, a move, a hit and event
// 101 report back through the record's flags byte and delay word frame by frame.
#include <gtest/gtest.h>

#include <vector>

#include "fragments/battle/effects/actions/battle_fx_actions.h"
#include "fragments/battle/effects/frame/battle_fx_frame.h"
#include "fragments/battle/effects/scene/battle_fx_scene.h"
#include "fragments/battle/state/turn_records.h"
#include "testing/BattleFxHarness.h"
#include "testing/ScreenHarness.h"

namespace {

class BattleFxTurns : public Testing::ScreenTest {};

struct Played {
    int built = 0;
    int16_t shown[2] = {};
    std::vector<Testing::TurnFrame> log;
    int runs[2] = {};
};

// A span of frames with one flags byte, the delay either held or counting down by one a frame from
// its first frame's value.
struct Span {
    int from, to;
    uint8_t flags;
    int16_t delay;
    bool counting;
};

std::vector<Testing::TurnFrame> Expected(const std::vector<Span>& spans) {
    std::vector<Testing::TurnFrame> out;
    for (const Span& s : spans) {
        for (int f = s.from; f <= s.to; f++) {
            out.push_back({f, s.flags, int16_t(s.counting ? s.delay - (f - s.from) : s.delay)});
        }
    }
    return out;
}

TEST_F(BattleFxTurns, SendOutMoveHitAndEvent101ReportPerFrame) {
    SynthCart::Cart cart = Testing::BattleFxCart();
    LoadCart(cart);
    static Played played;
    played = Played{};
    ASSERT_TRUE(RunOnGame([] {
        ASSERT_TRUE(Testing::StartBattleFx());
        BattleTurnRecord& record = gTurnRing.playing;
        Testing::SetOpeningRecord(record, 1, 2);
        played.built = BattleFx_BuildScene(nullptr, 0, &record);
        played.shown[0] = gBattleScene.fighters[0].shownModel;
        played.shown[1] = gBattleScene.fighters[1].shownModel;
        Testing::ResetFxTestRuns();
        Testing::TurnRecordDriver driver(&record, {{0, 0, 90}, {60, 0, 0, 33}, {120, 1, 10}, {180, 0, 101}});
        driver.Run(300, Testing::StepFxFrame);
        played.log = driver.Log();
        played.runs[0] = Testing::FxTestRuns(0);
        played.runs[1] = Testing::FxTestRuns(1);
    }));
    ASSERT_EQ(played.built, 1);
    EXPECT_EQ(played.shown[0], 1);
    EXPECT_EQ(played.shown[1], 2);
    const int16_t move = Testing::kFxTestMoveDelay - 1;
    const int contact = 60 + Testing::kFxTestContactFrame;
    const int end = 60 + Testing::kFxTestMotionEndFrame;
    const int hitEnd = 120 + Testing::kFxTestShortEndFrame;
    const std::vector<Testing::TurnFrame> expected = Expected({
        {0, Testing::kFxTestShortEndFrame - 1, 0, move, true},  // the send-out holds the delay
        {Testing::kFxTestShortEndFrame, 59, 0, 0, false},
        {60, contact - 1, 0, move, true},                         // the move plays
        {contact, contact + 9, 1, int16_t(move - 20), true},      // contact
        {contact + 10, end - 1, 5, int16_t(move - 30), true},     // ten frames later
        {end, 119, 5, 0, false},                                  // the motion has ended
        {120, hitEnd - 1, 0, move, true},                         // side 1's hit
        {hitEnd, 179, 0, 0, false},
        {180, 279, 0, 99, true},  // event 101's row has no begin: the event's 100 frames count down
        {280, 299, 0, 0, false},
    });
    ASSERT_EQ(played.log.size(), expected.size());
    for (size_t i = 0; i < expected.size(); i++) {
        ASSERT_EQ(played.log[i], expected[i]) << "frame " << i;
    }
    // Slot 6 of every row ran in every frame on both sides, after slots that went idle.
    EXPECT_EQ(played.runs[0], 300);
    EXPECT_EQ(played.runs[1], 300);
}

}  // namespace
