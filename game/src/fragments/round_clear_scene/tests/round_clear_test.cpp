// The round clear scene: the round's species and records, the opening model's timeline at 50 Hz,
// and A taken only once the prompt is fully shown.
#include <gtest/gtest.h>

#include <cstring>

#include "data/save.h"
#include "data/save_records.h"
#include "fragments/minigame_library/mg_effects.h"
#include "fragments/round_clear_scene/round_clear.h"
#include "game_link.h"
#include "libultra/os_cont.h"
#include "models/scene_graph.h"
#include "scene_fixture.h"
#include "testing/ScreenHarness.h"

namespace {

using SceneTesting::Lines;

// Drives the scene's step logic directly, without drawing, and reads the recorded sound and music
// calls to see what each step did. The fixture fills the data tables that the scene reads with
// simple values, and each test starts with ClearScene_Begin and then steps the state by hand. The
// record test at the end runs on the game with a cart, because it writes to the save.
class RoundClear : public ::testing::Test {
protected:
    void SetUp() override {
        SceneTesting::Install();
        std::memset(gClearInitialState, 0, sizeof gClearInitialState);
        for (int i = 0; i < 3; i++) gClearCaptionPositions[i] = 150 + 10 * i;
        const int32_t box[5] = {20, 0, 200, 60, 0};
        std::memcpy(gClearCaptionBox, box, sizeof box);
        gClearSparkleLimit = 0.5f;
        s.burst_pool = s.trickle_pool = &particles;  // no slots: the effects spawn no particles
    }
    void TearDown() override { SceneTesting::Uninstall(); }
    RoundClearScene s{};
    MgParticlePool particles{};
    ModelObject opening{}, creature{};
};

TEST_F(RoundClear, TheRoundWordPicksTheSpeciesAndANullPointerIsRoundZero) {
    const int16_t first = 0, second = 1;
    ClearScene_Begin(&s, 60, &first);
    EXPECT_EQ(s.species, 83);
    ClearScene_Begin(&s, 60, &second);
    EXPECT_EQ(s.species, 207);
    EXPECT_TRUE(s.second_round);
    ClearScene_Begin(&s, 50, nullptr);
    EXPECT_EQ(s.species, 83);
    EXPECT_FALSE(s.second_round);
    // The rate is half the video rate: 50 / 2 = 25.
    EXPECT_EQ(s.rate, 25);
}

// At 50 Hz the cue of frame 7 comes at 5 and the music stop of 140 at 116; the creature appears at
// frame 90 (species 207 150 lower) and the burst starts at 150.
TEST_F(RoundClear, TheTimelineAtFiftyHertz) {
    const int16_t second = 1;
    ClearScene_Begin(&s, 50, &second);
    s.opening = &opening;
    s.creature = &creature;
    // One step from state 3 enters state 4, where the timeline runs.
    int32_t state = ClearScene_Step(&s, 3);
    ASSERT_EQ(state, 4);
    int cue_at = -1, stop_at = -1;
    for (int f = 0; f <= 200 && state == 4; f++) {
        // The loader's frame number drives the timeline, and the recorder is cleared before each
        // step, so the lines found below belong to frame f alone.
        SceneTesting::Loader().frame = f;
        SceneTesting::Clear();
        state = ClearScene_Step(&s, state);
        // The last matching frame is kept, so a cue repeated later would also fail the check. The
        // expected frames are scaled by 50 / 60 and cut: 7 gives 5.83, so 5, and 140 gives 116.67,
        // so 116.
        if (!Lines("Sound_SendStageEvent 1 ").empty()) cue_at = f;
        if (!Lines("Sound_StopMusic 10").empty()) stop_at = f;
        if (f == 90) {
            // The initial-state table is zeroed in SetUp, so the 150 is the offset of species 207
            // alone.
            EXPECT_EQ(creature.position.y, 150.0f);
        }
        if (f == 150) {
            EXPECT_EQ(Lines("Music_Start 49").size(), 1u);
        }
    }
    EXPECT_EQ(cue_at, 5);
    EXPECT_EQ(stop_at, 116);
    EXPECT_EQ(s.particle_mode, 1);
}

TEST_F(RoundClear, AIsIgnoredWhileThePromptFadesIn) {
    ClearScene_Begin(&s, 60, nullptr);
    // The test jumps straight to the caption state and skips the opening.
    s.state = 6;
    s.caption.position = -1;
    ClearScene_StartCaption(&s, 0);
    int steps = 0;
    // The limit of 100 steps ends the loop if the prompt never fades in, and the assertion after
    // it then fails.
    for (; s.caption.prompt_alpha < 255 && steps < 100; steps++) {
        // A is pressed as soon as the prompt begins to show, which covers the whole span from
        // barely visible to nearly full.
        ClearScene_SetInput(s.caption.prompt_alpha > 0 ? A_BUTTON : 0, 0, 0, 0);
        SceneTesting::Clear();
        ClearScene_Step(&s, 6);
        EXPECT_EQ(KernelTesting::Recorder::Get().Count(SoundLine("Sound_PlayEventEffect", kSoundEventConfirm)),
                  0) << "prompt alpha " << s.caption.prompt_alpha;
    }
    ASSERT_EQ(s.caption.prompt_alpha, 255);
    ClearScene_SetInput(A_BUTTON, 0, 0, 0);
    ClearScene_Step(&s, 6);
    // The recorder still holds the loop's last step, but that step was checked to have no confirm
    // sound, so the count of 1 comes from this press.
    EXPECT_EQ(KernelTesting::Recorder::Get().Count(SoundLine("Sound_PlayEventEffect", kSoundEventConfirm)), 1);
    EXPECT_EQ(s.caption.position, 1);
}

class RoundClearRecord : public Testing::ScreenTest {};

// Round 0 marks player record 0 and opens the second round in the options; round 1 marks record 1
// and leaves the options alone.
TEST_F(RoundClearRecord, TheClearedRoundIsRecorded) {
    SynthCart::Cart cart = Testing::ScreenCart({});
    LoadCart(cart);
    // Static, so that the captureless lambda can fill the arrays and the checks after it can read
    // them.
    static uint8_t records[2][2][24], options[2][16];
    ASSERT_TRUE(RunOnGame([] {
        Save_OpenBank(3);
        for (int round = 0; round < 2; round++) {
            uint8_t o[16] = {};
            Settings_GetOptions(o);
            // Clearing the options byte first means that a set bit afterwards can come only from
            // ClearScene_RecordClear.
            o[2] = 0;
            Settings_SetOptions(o);
            ClearScene_RecordClear(round == 1);
            Settings_GetPlayerRecord(records[round][0], 0);
            Settings_GetPlayerRecord(records[round][1], 1);
            Settings_GetOptions(options[round]);
            uint8_t cleared[24] = {};
            Settings_GetPlayerRecord(cleared, 0);
            // Takes back the mark of round 0, so the 0 expected in record 0 after round 1 shows
            // that the second round leaves it alone.
            cleared[13] = 0;
            Settings_SetPlayerRecord(cleared, 0);
        }
    }));
    EXPECT_EQ(records[0][0][13], 1);
    EXPECT_EQ(records[0][1][13], 0);
    EXPECT_EQ(options[0][2] & 1, 1);
    EXPECT_EQ(records[1][0][13], 0);
    EXPECT_EQ(records[1][1][13], 1);
    EXPECT_EQ(options[1][2] & 1, 0);
}

}  // namespace
