// The credits parade on the booted kernel over the synthetic image's two-shot parade (the
// scene-player area's credits tables, the models area's fake models): the shot engine frame by
// frame at 60 and 50 frames per second, the whole run's fade-out frames, the labels (the 0.8 start scale, shots 36-38, shot 39's
// hold), the refills' ends, the path follower, and the data faults (a task without a routine, shots
// beyond the lights and placement tables, a list without the stop).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fragments/scene_player/credits.h"
#include "game_link.h"
#include "kernel/assets.h"
#include "kernel/sched.h"
#include "kernel/video.h"
#include "models/model_loader.h"
#include "models/objects.h"
#include "testing/ScreenHarness.h"

namespace {

class CreditsTest : public Testing::ScreenTest {
protected:
    void OnGame(void (*body)()) {
        SynthCart::Cart cart = Testing::ScreenCart({"scene-player", "models", "model-table", "fragments"});
        LoadCart(cart);
        ASSERT_TRUE(RunOnGame([body] {
            ModelLoader_StartThread();
            ASSERT_TRUE(Testing::LoadFragment(kLinkRange_fragment67));
            Archive_OpenCommon(33);
            body();
        }, std::chrono::seconds(60)));
    }
};

struct Parade {
    std::vector<int16_t> shots;       // the shot of each frame
    int first_shot_frames = 0;        // frames of shot 0
    int label_frame[3] = {-1, -1, -1};  // shot frame at which shot 0's labels showed
    int frames = 0;
};

Parade Play(int32_t rate) {
    Parade p;
    gCredits.rate = rate;
    Credits_SetUpScene();
    gCredits.running = 1;
    while (gCredits.running == 1 && p.frames < 2000) {
        Credits_StepFrame();
        p.shots.push_back(gCredits.shot);
        if (gCredits.shot == 0) {
            p.first_shot_frames++;
            for (int i = 0; i < 3; i++) {
                if (p.label_frame[i] < 0 && gCredits.labels[i].state == 1) {
                    p.label_frame[i] = gCredits.shot_frame - 1;  // the frame counted after the motion
                }
            }
        }
        p.frames++;
    }
    return p;
}

TEST_F(CreditsTest, TheParadeEndsThroughTheStopWithDurationsAndStartsScaledAtFifty) {
    static Parade at60, at50;
    OnGame([] {
        at60 = Play(60);
        at50 = Play(50);
    });
    for (const Parade* p : {&at60, &at50}) {
        ASSERT_FALSE(p->shots.empty());
        EXPECT_EQ(p->shots.back(), 2);  // the stop shot's first frame ends it
        EXPECT_LT(p->frames, 2000);
    }
    // Shot 0 lives to its frame D + 12 (the first frame's set-up counts from 0).
    EXPECT_EQ(at60.first_shot_frames, 100 + 12);
    EXPECT_EQ(at50.first_shot_frames, 83 + 12);
    EXPECT_EQ(at60.label_frame[0], 10);
    EXPECT_EQ(at50.label_frame[0], 8);
    EXPECT_EQ(at60.label_frame[1], 31);
    EXPECT_EQ(at50.label_frame[1], 24);
    EXPECT_EQ(at60.label_frame[2], -1);  // its start lies past the shot
}

// The whole run: after the stop the 16 frames of the fade-out run whole (task lists, counter,
// picture), so the stop shot's counter goes on from the stop's frame.
TEST_F(CreditsTest, TheFadeOutsFramesRunTheParadeOn) {
    static int16_t shot = -1, counter = -1, at_stop = -1;
    OnGame([] {
        Play(Video_GetFrameRate());
        at_stop = gCredits.shot_frame;
        Credits_Run();
        shot = gCredits.shot;
        counter = gCredits.shot_frame;
    });
    EXPECT_EQ(shot, 2);
    EXPECT_EQ(counter, at_stop + 16);
}

TEST_F(CreditsTest, ShotsThirtySixToThirtyEightShowOnlyLabelZeroAndShotThirtyNineHoldsFrameTwentyFour) {
    static std::vector<int> shown36, frames39;
    static int hidden_at = -1;
    OnGame([] {
        gCredits.rate = 60;
        gCredits.shot = 36;
        Credits_ResetLabels();
        for (int16_t f = 0; f < 60; f++) {
            gCredits.shot_frame = f;
            Credits_UpdateLabels();
            shown36.push_back(gCredits.labels[0].state * 10 + gCredits.labels[1].state);
        }
        gCredits.shot = 39;
        Credits_ResetLabels();
        for (int16_t f = 0; f < 200; f++) {
            gCredits.shot_frame = f;
            Credits_UpdateLabels();
            frames39.push_back(gCredits.labels[0].frame);
            if (hidden_at < 0 && f > 10 && gCredits.labels[0].state == 0) {
                hidden_at = f;
            }
        }
    });
    EXPECT_EQ(Credits_LabelCount(36), 1);
    EXPECT_EQ(Credits_LabelCount(39), kCreditsEntries);
    EXPECT_EQ(std::count(shown36.begin(), shown36.end(), 10), 30);  // label 0 for its 30 frames
    EXPECT_EQ(std::count(shown36.begin(), shown36.end(), 11), 0);
    EXPECT_EQ(frames39[40], 24);
    EXPECT_EQ(frames39[120], 24);  // start + 110
    EXPECT_EQ(frames39[125], 29);  // then capped at 29
    EXPECT_EQ(hidden_at, 130);     // start + 120
}

TEST_F(CreditsTest, RefillsStopAtTheRowsAndTheItemListsEnds) {
    static int max_row_fill = 0, max_item_fill = 0;
    OnGame([] {
        gCredits.rate = 60;
        Credits_SetUpScene();
        // Shot 3's row of 14 species from entry 10 on, every slot's motion ending at once.
        gCredits.shot = 3;
        Credits_LoadShotModels(0);
        gCredits.fill = 10;
        for (int i = 0; i < 4; i++) {
            gCredits.slots[i].used = 1;
        }
        for (int i = 0, after = 0; i < 600 && after < 30; i++) {
            after += gCredits.fill == 14 ? 1 : 0;
            Credits_Refill(4, [](CreditsSlot*) { return true; }, true);
            max_row_fill = std::max<int>(max_row_fill, gCredits.fill);
            GfxTask_WaitFrames(1);
        }
        Credits_SetUpItems();
        for (int i = 0; i < 3000 && gCredits.fill < 26; i++) {
            Credits_Items();
            max_item_fill = std::max<int>(max_item_fill, gCredits.fill);
            GfxTask_WaitFrames(1);
        }
        for (int i = 0; i < 200; i++) {
            Credits_Items();
            max_item_fill = std::max<int>(max_item_fill, gCredits.fill);
        }
    });
    EXPECT_EQ(max_row_fill, 14);
    EXPECT_EQ(max_item_fill, 26);
}

TEST_F(CreditsTest, APathFollowerFacesItsWayAndIsReplacedFor151Frames) {
    static std::vector<float> xs;
    static int16_t yaw_150 = 0, yaw_end = 0;
    OnGame([] {
        for (int p = 0; p < 2; p++) {
            for (int k = 0; k < 4; k++) {
                gCreditsPathPoints[12 * p + 3 * k] = float(30 * k);
                gCreditsPathPoints[12 * p + 3 * k + 2] = float(-10 * k * k);
            }
        }
        gCredits.rate = 60;
        Credits_SetUpScene();
        Credits_SetUpFourWithPaths();
        for (int f = 0; f < 200; f++) {
            Credits_FollowPaths();
            xs.push_back(gCredits.slots[0].object.matrix[3][0]);
            if (gCredits.slots[0].counter == 151) {
                yaw_150 = gCredits.slots[0].rotation[1];
            }
        }
        yaw_end = gCredits.slots[0].rotation[1];
    });
    ASSERT_EQ(xs.size(), 200u);
    EXPECT_NE(xs[1], xs[20]);      // moving and re-placed
    EXPECT_EQ(xs[150], xs[199]);   // placed no more after counter 150
    EXPECT_EQ(yaw_150, yaw_end);
}

TEST_F(CreditsTest, BadDataRunsNothingKeepsTheLastLightsLoadsNoModelsAndEndsTheParade) {
    static bool empty_tasks = false;
    static uint32_t colour_0 = 0, colour_45 = 0;
    static int used_39 = -1, running_after = -1;
    OnGame([] {
        gCredits.rate = 60;
        Credits_SetUpScene();
        gCredits.shot = 3;
        Credits_LoadTaskLists();
        empty_tasks = gCredits.list_a[0] == &Credits_Empty && gCredits.list_a[1] == &Credits_Empty;
        LightNode light{};
        light.node.kind = kNodeLight;
        gCredits.shot = 0;
        Credits_Light1Callback(2, &light.node);
        colour_0 = light.color;
        gCredits.shot = 45;
        Credits_Light1Callback(2, &light.node);
        colour_45 = light.color;
        gCredits.shot = 39;
        Credits_LoadShotModels(4);
        used_39 = gCredits.slots[0].used + gCredits.slots[1].used;
        // The list's last position passed without the stop.
        gCredits.shot = 1;
        gCredits.position = 41;
        gCredits.running = 1;
        gCredits.shot_frame = int16_t(Credits_Duration(1) + 12);
        Credits_CheckShotEnd();
        running_after = gCredits.running;
    });
    EXPECT_TRUE(empty_tasks);
    EXPECT_EQ(colour_0, 0xFF0000FFu);
    EXPECT_EQ(colour_45, 0x010203FFu);  // row 40's
    EXPECT_EQ(used_39, 0);
    EXPECT_EQ(running_after, 0);
}

}  // namespace
