// The move relearn scene on the synchronous loader: the states in order with their timings at 60
// and 50 Hz, slot -1, the wait for the settled camera, the debug mode's keys, the intro's cues,
// the sparkle and the creature's point, the light fade; the cartridge write on fake cartridges.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "data/species.h"
#include "fragments/minigame_library/mg_effects.h"
#include "fragments/move_relearn_scene/relearn_scene.h"
#include "game_link.h"
#include "gbcart/gbcart.h"
#include "libultra/os_cont.h"
#include "models/scene_graph.h"
#include "pending_fakes.h"
#include "scene_fixture.h"
#include "testing/ScreenHarness.h"

namespace {

using SceneTesting::Lines;
using SceneTesting::Loader;

RelearnSceneRequest Request(int16_t move, int16_t slot, std::vector<uint8_t> moves) {
    RelearnSceneRequest r{};
    r.move = move;
    r.slot = slot;
    r.creature[0] = 25;
    for (size_t i = 0; i < moves.size(); i++) r.creature[2 + i] = moves[i];
    r.port = 1;
    return r;
}

class RelearnSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        SceneTesting::Install();
        const int32_t entries[7] = {11, 12, 13, 14, 15, 16, 17};
        std::memcpy(gRelearnCaptionEntries, entries, sizeof entries);
        for (int i = 0; i < 7; i++) gRelearnCaptionPositions[i] = 140 + i;
        const int32_t box[4] = {20, 0, 280, 64};
        std::memcpy(gRelearnCaptionBox, box, sizeof box);
        std::memset(gRelearnLightFade, 0, sizeof gRelearnLightFade);
        KernelTesting::TheFakes().answers.clear();
    }
    void TearDown() override { SceneTesting::Uninstall(); }

    void Begin(int32_t rate, const RelearnSceneRequest* request) {
        s = {};
        RelearnScene_Begin(&s, rate, request);
        s.pool = &particles;  // no slots: the sparkle spawns no particles
        for (int i = 0; i < 3; i++) s.intro[i] = &intro[i];
        s.creature = &creature;
        s.sparkle = &sparkle;
        state = 1;
    }
    // One frame: the buttons, the step, the camera's frame as the drawing runs it, the fades.
    void Frame(uint16_t pressed = 0) {
        if (s.phase == 4) {
            Vec3f eye, target;
            RelearnScene_FollowCamera(&s, &eye, &target);
        }
        RelearnScene_SetInput(pressed, 0, 0, 0);
        state = RelearnScene_Step(&s, state);
        SceneTesting::Settle();
        steps++;
        if (s.phase >= 1 && s.phase <= 3) Loader().frame++;
    }
    // Frames until the state is reached (false after the limit).
    bool Until(int32_t wanted, int limit = 3000) {
        for (int i = 0; i < limit && state != wanted; i++) {
            const int32_t before = state;
            Frame(PressFor());
            if (state != before) visited.push_back(state);
            if (before == 3 || before == 5) Loader().frame = 0;
        }
        return state == wanted;
    }
    // A once a caption with the prompt is open and the prompt fully shown.
    uint16_t PressFor() const {
        const bool prompt = s.caption.entry == 16 || s.caption.entry == 17;
        return prompt && s.caption.prompt_state == 2 && s.caption.box == 2 ? A_BUTTON : 0;
    }

    RelearnScene s{};
    MgParticlePool particles{};
    ModelObject intro[3]{}, creature{}, sparkle{};
    int32_t state = 1;
    int steps = 0;
    std::vector<int32_t> visited;
};

// The whole run: states 1-14 in order; caption 5 at R + 10 frames into state 9; the arrival tune
// at frame 5 of state 8 and music 87 once the five-second timer passes 5 R + 5.
TEST_F(RelearnSceneTest, RunsItsStatesWithTheirTimingsAtBothRates) {
    for (int32_t rate : {60, 50}) {
        SCOPED_TRACE(rate);
        const RelearnSceneRequest r = Request(33, 1, {1, 2, 3, 4});
        Begin(rate, &r);
        Loader().finished = true;
        visited = {1};
        SceneTesting::Clear();
        ASSERT_TRUE(Until(8));
        int frame5_step = -1, music87_step = -1;
        int state9_start = -1, caption5_step = -1;
        for (int i = 0; i < 3000 && state != kRelearnStateEnd; i++) {
            const int32_t before = state;
            const size_t music = Lines("Music_Start 87").size();
            Frame(PressFor());
            if (before == 8 && s.frame == 5 && frame5_step < 0 && state == 8) frame5_step = steps;
            if (Lines("Music_Start 87").size() > music && music87_step < 0) music87_step = steps;
            if (state == 9 && state9_start < 0) state9_start = steps;
            if (state9_start >= 0 && caption5_step < 0 && s.caption.index == 5) caption5_step = steps;
            if (state != before) visited.push_back(state);
        }
        EXPECT_EQ(visited, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
        const int32_t R = rate == 60 ? 30 : 25;
        EXPECT_EQ(caption5_step - state9_start, R + 10);
        EXPECT_EQ(music87_step - frame5_step, 5 * R + 4);
        EXPECT_EQ(Lines("Music_Start 49").size(), 1u);
        EXPECT_EQ(Lines("Announcer_PlaySpeciesLine 25 4").size(), 1u);
    }
}

TEST_F(RelearnSceneTest, SlotMinusOneFillsTheFirstEmptySlotAndSkipsItsCaptions) {
    const RelearnSceneRequest r = Request(33, -1, {7, 8});
    Begin(60, &r);
    EXPECT_EQ(s.slot, 2);
    EXPECT_EQ(s.old_move, 8);
    std::set<int32_t> entries;
    Loader().finished = true;
    for (int i = 0; i < 3000 && state < 10; i++) {
        Frame(PressFor());
        if (s.caption.box != 0) entries.insert(s.caption.entry);
    }
    EXPECT_EQ(entries, (std::set<int32_t>{16, 17}));
    // No move at all: slot 0; four moves: slot 4, which the write refuses.
    const RelearnSceneRequest none = Request(33, -1, {});
    Begin(60, &none);
    EXPECT_EQ(s.slot, 0);
    const RelearnSceneRequest full = Request(33, -1, {1, 2, 3, 4});
    Begin(60, &full);
    EXPECT_EQ(s.slot, 4);
}

// State 8 waits for the creature's appearance animation to end and for the camera to settle.
TEST_F(RelearnSceneTest, TheMoveWaitsForTheAppearanceAndTheSettledCamera) {
    const RelearnSceneRequest r = Request(33, 1, {1, 2, 3, 4});
    Begin(60, &r);
    Loader().finished = true;
    ASSERT_TRUE(Until(8));
    Loader().finished = false;
    for (int i = 0; i < 120; i++) Frame();
    EXPECT_EQ(state, 8) << s.frame;  // the appearance still plays
    Loader().finished = true;
    s.G = {0, 0, 100000};  // the eye's goal out of reach: never settled
    for (int i = 0; i < 60; i++) Frame();
    EXPECT_EQ(state, 8);
    EXPECT_FALSE(s.settled);
    s.G = s.O;
    s.T = s.P2;
    Frame();
    Frame();
    EXPECT_EQ(state, 9);
    EXPECT_TRUE(s.move_played);
}

TEST_F(RelearnSceneTest, DebugKeysSwitchSpeciesRestartAndPause) {
    Begin(60, nullptr);
    EXPECT_TRUE(s.debug);
    EXPECT_EQ(s.species, 1);
    EXPECT_GE(s.new_move, 1);
    EXPECT_LE(s.new_move, 101);
    Loader().finished = true;
    ASSERT_TRUE(Until(9));
    s.species = 251;
    Frame(R_TRIG);
    EXPECT_EQ(state, 7);
    EXPECT_EQ(s.species, 1);  // 251 wraps to 1
    ASSERT_TRUE(Until(9));
    Frame(L_TRIG);
    EXPECT_EQ(s.species, 1);  // not below 1
    ASSERT_TRUE(Until(9));
    s.species = 10;
    Frame(L_TRIG);
    EXPECT_EQ(s.species, 9);
    ASSERT_TRUE(Until(9));
    Frame(Z_TRIG);
    EXPECT_EQ(s.species, 9);  // Z soon after a change: the same species again
    ASSERT_TRUE(Until(9));
    // START pauses: the frame stops.
    Frame(START_BUTTON);
    const int32_t frozen = s.frame;
    for (int i = 0; i < 5; i++) Frame();
    EXPECT_EQ(s.frame, frozen);
    Frame(START_BUTTON);
    // B on the last caption restarts from state 1.
    while (!(s.caption.entry == 17 && s.caption.box != 0) && steps < 20000) {
        Frame(s.caption.entry == 16 ? PressFor() : 0);
    }
    ASSERT_EQ(s.caption.entry, 17);
    Frame(B_BUTTON);
    EXPECT_EQ(state, 13);
    EXPECT_EQ(s.next_state, 1);
}

TEST_F(RelearnSceneTest, TheIntroSendsItsCuesAtItsFrames) {
    const RelearnSceneRequest r = Request(33, 1, {1, 2, 3, 4});
    Begin(60, &r);
    Loader().finished = true;
    SceneTesting::Clear();
    ASSERT_TRUE(Until(7));
    std::vector<std::string> cues = Lines("Sound_SendStageEvent");
    std::vector<std::string> want;
    for (int n : {6, 6, 6, 6, 6, 2, 6, 6, 3, 4}) want.push_back("Sound_SendStageEvent " + std::to_string(n) + " 0");
    // Phase 1 ends after frame 128: its cue at 149 never comes.
    want.insert(want.end(), {"Sound_SendStageEvent 7 0", "Sound_SendStageEvent 9 0", "Sound_SendStageEvent 10 0",
                             "Sound_SendStageEvent 8 0", "Sound_SendStageEvent 11 0"});
    EXPECT_EQ(cues, want);
}

// The sparkle fades 5 a step and goes at its 50th step; the creature's tint alpha is 0 below 60;
// without point 100 the scene follows point 9.
TEST_F(RelearnSceneTest, SparkleTintAndThePointWithoutPointHundred) {
    Begin(60, nullptr);
    Loader().has_point_9 = true;
    Loader().point = {1, 2, 3};
    RelearnScene_UpdateSparkle(&s, 0);
    EXPECT_EQ(s.P.y, 2.0f + 9.0f);
    int detached_at = -1;
    for (int k = 1; k <= 60 && detached_at < 0; k++) {
        RelearnScene_UpdateSparkle(&s, 1);
        const uint32_t alpha = creature.tint & 0xFF;
        EXPECT_EQ(alpha, s.sparkle_alpha >= 60 ? uint32_t(s.sparkle_alpha) : 0u) << k;
        if (!s.sparkle_active) detached_at = k;
    }
    EXPECT_EQ(detached_at, 50);
    Loader().has_point_100 = true;
    RelearnScene_UpdateSparkle(&s, 2);
    EXPECT_EQ(s.P.y, 2.0f + 100.0f);
}

// The light fade moves every byte from its start to its target, down or up, in 21 steps and no
// further.
TEST_F(RelearnSceneTest, TheLightFadeReachesItsTargetBothWays) {
    const int32_t fade[18] = {200, 10, 100, 20, 250, 100, 0, 0, 0, 255, 255, 255, 30, 30, 30, 90, 0, 30};
    std::memcpy(gRelearnLightFade, fade, sizeof fade);
    Begin(60, nullptr);
    RelearnScene_ResetLights(&s);
    for (int k = 0; k < 40; k++) RelearnScene_FadeLights(&s, 21);
    const uint8_t* l0 = s.tuning.lights[0].colour;
    EXPECT_EQ(std::vector<int>(l0, l0 + 3), (std::vector<int>{20, 250, 100}));
    EXPECT_EQ(s.tuning.lights[1].colour[0], 255);
    EXPECT_EQ(std::vector<int>(s.tuning.ambient, s.tuning.ambient + 3), (std::vector<int>{90, 0, 30}));
    RelearnScene_ResetLights(&s);
    RelearnScene_FadeLights(&s, 21);
    RelearnScene_FadeLights(&s, 21);
    EXPECT_EQ(l0[1], 10 + (250 - 10) / 21);
}

TEST_F(RelearnSceneTest, UnlistedSpeciesSinkAndListedRowsKeepTheirValues) {
    Begin(60, nullptr);
    struct Case {
        int species;
        float offsety, posy, monsoffset_y;
    };
    for (const Case& c : {Case{1, -40, -120, 50}, Case{4, -80, -120, 70}, Case{5, 0, -170, 50},
                          Case{300, 0, -120, 0}, Case{278, -80, -120, 0}}) {
        s.place = {};
        RelearnScene_ApplySpeciesTuning(&s, c.species);
        RelearnScene_ApplySpeciesTuning2(&s, c.species);
        EXPECT_EQ(s.place.offsety, c.offsety) << c.species;
        EXPECT_EQ(s.place.position.y, c.posy) << c.species;
        EXPECT_EQ(s.place.monsoffset.y, c.monsoffset_y) << c.species;
    }
}

class RelearnWrite : public Testing::ScreenTest {
protected:
    static std::vector<uint8_t> Element(uint8_t species) {
        std::vector<uint8_t> e(88, 0x5A);
        e[0] = species;
        return e;
    }
};

// On a fake cartridge the write changes only the move and PP bytes of that element; a failed read,
// a position past the count, or a slot above 3 write nothing, each with one line.
TEST_F(RelearnWrite, ChangesOnlyTheMoveAndItsPointsOfThatElement) {
    SynthCart::Cart cart = Testing::ScreenCart({"species-tables"});
    LoadCart(cart);
    auto& fakes = KernelTesting::TheFakes();
    fakes.cart.pak_state[0] = 0;
    fakes.cart.load_error[0] = 0;
    auto& box = fakes.cart.List(kGbCartBoxList, 0, 2);
    box = {Element(10), Element(11), Element(12)};
    const std::vector<std::vector<uint8_t>> before = box;
    static bool wrote, past, slot5, missing;
    static int32_t pp;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(RunOnGame([] {
        RelearnSceneRequest r{};
        r.move = 33;
        r.slot = 1;
        r.port = 1;
        r.box = 3;
        r.position = 1;
        r.creature[0] = 11;
        RelearnScene s{};
        MgParticlePool particles{};
        s.pool = &particles;
        RelearnScene_Begin(&s, 60, &r);
        pp = Move_GetBasePp(33);
        wrote = RelearnScene_WriteMove(&s, 0);
        s.request.position = 3;
        past = RelearnScene_WriteMove(&s, 0);
        s.request.position = 1;
        s.slot = 5;
        slot5 = RelearnScene_WriteMove(&s, 0);
        s.slot = 1;
        s.request.box = 1;  // an empty box: nothing read
        missing = RelearnScene_WriteMove(&s, 0);
    }));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(wrote);
    EXPECT_FALSE(past);
    EXPECT_FALSE(slot5);
    EXPECT_FALSE(missing);
    ASSERT_EQ(box.size(), 3u);
    EXPECT_EQ(box[0], before[0]);
    EXPECT_EQ(box[2], before[2]);
    for (size_t i = 0; i < 88; i++) {
        if (i == 3) {
            EXPECT_EQ(box[1][i], 33);
        } else if (i == 25) {
            EXPECT_EQ(box[1][i], pp) << "the base PP";
        } else {
            EXPECT_EQ(box[1][i], before[1][i]) << i;
        }
    }
    EXPECT_NE(err.find("[relearn] position 3 is past the 3 creatures read"), std::string::npos) << err;
    EXPECT_NE(err.find("[relearn] slot 5 is no move slot"), std::string::npos) << err;
    EXPECT_NE(err.find("[relearn] the cartridge list could not be read"), std::string::npos) << err;
}

// The save dialog runs after a write only: a write that did not happen (a box with nothing in it,
// a position past the count) leaves the scene without it. After a write the scene leaves state 12
// once the dialog's write took: two steps when it takes at once; a failed one holds the scene, the
// dialog not idle (the screen reads no pads), until the cartridge is back and written.
TEST_F(RelearnWrite, TheSaveDialogRunsOnlyAfterAWrite) {
    SynthCart::Cart cart = Testing::ScreenCart({"species-tables"});
    LoadCart(cart);
    auto& fakes = KernelTesting::TheFakes();
    fakes.cart.pak_state[0] = 0;
    fakes.cart.load_error[0] = 0;
    fakes.cart.List(kGbCartBoxList, 0, 2) = {Element(10), Element(11)};
    struct Case {
        int16_t box, position;
        bool fails;
        int steps;  // the steps in state 12
        int writes;
    };
    static const Case cases[] = {{3, 1, false, 2, 1}, {1, 0, false, 1, 0}, {3, 2, false, 1, 0}, {3, 1, true, 5, 2}};
    static std::vector<std::pair<int, int>> seen;
    static std::vector<bool> held_idle;
    seen.clear();
    held_idle.clear();
    testing::internal::CaptureStderr();
    ASSERT_TRUE(RunOnGame([] {
        for (const Case& c : cases) {
            KernelTesting::Recorder::Get().Clear();
            if (c.fails) {
                KernelTesting::TheFakes().Script("GbCart_WriteAllBlocks", {0, 1});
                KernelTesting::TheFakes().Script("GbCart_PollReinsert", {kGbCartReinsertOut, kGbCartReinsertBack});
            }
            RelearnSceneRequest r{};
            r.move = 33;
            r.slot = 1;
            r.port = 1;
            r.box = uint8_t(c.box);
            r.position = uint8_t(c.position);
            r.creature[0] = 11;
            RelearnScene s{};
            MgParticlePool particles{};
            s.pool = &particles;
            RelearnScene_Begin(&s, 60, &r);
            CartSave_Init(&s.dialog);
            int32_t state = RelearnScene_Step(&s, 11);
            EXPECT_EQ(state, 12);
            int steps = 0;
            bool idle_while_held = false;
            while (state == 12 && steps < 10) {
                state = RelearnScene_Step(&s, state);
                steps++;
                idle_while_held |= state == 12 && s.dialog.result == kCartSaveIdle;
            }
            EXPECT_EQ(state, 13);
            held_idle.push_back(idle_while_held);
            seen.push_back({steps, KernelTesting::Recorder::Get().Count("GbCart_WriteAllBlocks 0")});
        }
    }));
    testing::internal::GetCapturedStderr();
    for (size_t i = 0; i < std::size(cases); i++) {
        EXPECT_EQ(seen[i], std::make_pair(cases[i].steps, cases[i].writes)) << i;
        EXPECT_FALSE(held_idle[i]) << i;
    }
}

}  // namespace
