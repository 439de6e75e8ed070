// The lamp-press scene's objects on records set up by hand (no overlay run): where the set-up
// places the creatures, lamps and flash effects, the lamps' display steps through a lit turn (the
// four objects of a lamp sharing its blink count, the held frame, the markers they hide), the
// result's stop of the lamps and the camera node's look-at.
// A lamp opens, holds and closes within a frame of its four objects; a page creature points from
// frame 4 and holds on 11.
#include <gtest/gtest.h>

#include <cstdint>

#include "data/minigame.h"
#include "fragments/lamp_press/lamp_press.h"
#include "game_link.h"
#include "kernel_testing.h"
#include "models/animation.h"
#include "models/objects.h"
#include "models/scene_graph.h"

namespace {

// Each player's sound as its creature points at its lamp, and while it holds the pose.
constexpr SoundRequest kPointSounds[4] = {kSoundRequestLampPressPoint1, kSoundRequestLampPressPoint2,
                                          kSoundRequestLampPressPoint3, kSoundRequestLampPressPoint4};
constexpr SoundRequest kHeldSounds[4] = {kSoundRequestLampPressPointing1, kSoundRequestLampPressPointing2,
                                         kSoundRequestLampPressPointing3, kSoundRequestLampPressPointing4};

LampPressState& S() {
    return gLampPressState;
}

// A native animation header: flags, start 0, loop 0, no channels, `frames` frames.
struct Header {
    uint16_t words[12];
};
Header Frames(uint16_t frames) {
    Header h{};
    h.words[5] = frames;
    return h;
}

class LampPressScene : public ::testing::Test {
protected:
    void SetUp() override {
        KernelTesting::Recorder::Get().Clear();
        context_ = {};
        gLampPressContext = &context_;
        LampPress_LoadWords();
        for (LampPressPlayer& p : gLampPressPlayers) {
            p = {};
            p.model_id = 107;
        }
        LampPress_ResetGame();
        Scene_InitRoots();
        S().mode = 1;
    }
    // Every lamp object has an animation of ten frames standing on `frame` at `speed` (a lamp's step
    // sets 1.0).
    void LampsAt(int32_t frame, int32_t speed = 0) {
        for (auto& lamps : gLampPressLampObjects) {
            for (ModelObject& l : lamps) {
                Anim_Start(&l, 0, reinterpret_cast<uint64_t>(&lamp_), speed);
                l.anim.position = frame << 16;
            }
        }
    }
    void Frame() {
        for (int32_t i = 0; i < 4; i++) {
            for (int32_t k = 0; k < 4; k++) {
                LampPress_UpdateLamp(i, k);
            }
        }
    }
    static int32_t Next(const ModelObject& o) {
        return Anim_GetNextFrame(&o);
    }
    MgContext context_;
    Header lamp_ = Frames(10);
};

TEST_F(LampPressScene, TheSetUpPlacesTheCreaturesLampsAndFlashes) {
    gLampPressPlayers[3].model_id = 201;
    LampPress_AddObjects();
    const ModelObject& c1 = gLampPressCreatureObjects[1];
    EXPECT_EQ(c1.position.x, 345);
    EXPECT_EQ(c1.position.y, 100);
    EXPECT_EQ(c1.position.z, -200);
    EXPECT_FLOAT_EQ(c1.scale.x, 0.7f);
    EXPECT_EQ(gLampPressCreatureObjects[2].position.y, -390);
    EXPECT_FLOAT_EQ(gLampPressCreatureObjects[3].scale.y, 0.6f) << "a big creature";
    const struct {
        int player, k;
        float x, y;
        int16_t rx, ry, rz;
    } lamps[] = {
        {0, 0, -325, 450, int16_t(0x8000), int16_t(0x8000), 0},
        {1, 1, 325, 50, 0, 0, 0},
        {2, 2, -50, -250, 0, 0, 0x4000},
        {3, 3, 50, -250, 0, 0, int16_t(0xC000)},
    };
    for (const auto& c : lamps) {
        const ModelObject& l = gLampPressLampObjects[c.player][c.k];
        EXPECT_EQ(l.position.x, c.x) << c.player << " " << c.k;
        EXPECT_EQ(l.position.y, c.y) << c.player << " " << c.k;
        EXPECT_EQ(l.position.z, -50) << c.player << " " << c.k;
        EXPECT_EQ(l.rotation.x, c.rx) << c.player << " " << c.k;
        EXPECT_EQ(l.rotation.y, c.ry) << c.player << " " << c.k;
        EXPECT_EQ(l.rotation.z, c.rz) << c.player << " " << c.k;
    }
    const ModelObject& f = gLampPressFlashObjects[1];
    EXPECT_EQ(f.position.x, 510);
    EXPECT_EQ(f.position.y, 550);
    EXPECT_EQ(f.position.z, 150);
    EXPECT_EQ(f.scale.x, 12);
    EXPECT_EQ(f.scale.y, 8);
    EXPECT_EQ(f.rotation.z, 27648);
    EXPECT_EQ(gLampPressMarkerObjects[0].scale.x, 0) << "the markers start hidden";
    // Without their models nothing is shown: the objects stay inactive.
    EXPECT_EQ(gLampPressBoardObject.node.flags & kNodeActive, 0);
    EXPECT_EQ(gLampPressCreatureObjects[0].node.flags & kNodeActive, 0);
}

// Lamp 2 (down) through one turn: announced, it opens from frame 0 and is lit once its four
// objects have counted past 2 (within the frame); lit, it holds on frame 4; closing, it runs on
// from frame 5 and goes dark the same way.
TEST_F(LampPressScene, ALampOpensHoldsAndClosesWithinAFrameOfItsFourObjects) {
    LampPress_AddObjects();
    LampsAt(2);
    gLampPressLamps[2] = 5;
    S().lamp_state[1] = 2;
    Frame();
    EXPECT_EQ(S().lamp_state[1], 3);
    EXPECT_EQ(S().lamp_blink[1], 0);
    for (int p = 0; p < 4; p++) {
        EXPECT_EQ(Next(gLampPressLampObjects[p][1]), 0) << p;
        EXPECT_EQ(Next(gLampPressLampObjects[p][0]), 2) << "a dark lamp is not stepped";
    }
    LampsAt(6);
    Frame();
    EXPECT_EQ(Next(gLampPressLampObjects[2][1]), 4) << "the lit lamp holds open";
    S().lamp_state[1] = 1;
    Frame();
    EXPECT_EQ(S().lamp_state[1], 0);
    EXPECT_EQ(Next(gLampPressLampObjects[0][1]), 5);
}

// A lamp standing on frame 4 hides every press marker; from frame 5 it also clears the marks (the
// pause's larger marker). A frozen game, a dark lamp and any state but play step nothing.
TEST_F(LampPressScene, AnOpenLampHidesTheMarkersAndNothingStepsWhenItShouldNot) {
    LampPress_AddObjects();
    const struct {
        int32_t frame, mode, freeze, lamp;
        bool hidden, cleared;
    } cases[] = {
        {3, 1, 0, 5, false, false}, {4, 1, 0, 5, true, false}, {5, 1, 0, 5, true, true},
        {6, 1, 1, 5, false, false}, {6, 1, 0, 0, false, false}, {6, 8, 0, 5, false, false},
    };
    for (const auto& c : cases) {
        for (int p = 0; p < 4; p++) {
            gLampPressMarkerObjects[p].scale = {6, 6, 1};
            gLampPressPlayers[p].press_marked = 1;
        }
        LampsAt(c.frame);
        S().mode = c.mode;
        gLampPress.freeze = c.freeze;
        gLampPressLamps[4] = c.lamp;
        S().lamp_state[3] = 3;
        Frame();
        EXPECT_EQ(gLampPressMarkerObjects[2].scale.x == 0, c.hidden) << c.frame << " " << c.mode << " " << c.freeze;
        EXPECT_EQ(gLampPressPlayers[2].press_marked == 0, c.cleared) << c.frame;
        const bool stepped = c.lamp != 0 && c.mode == 1 && c.freeze == 0;
        EXPECT_EQ(gLampPressLampObjects[1][3].anim.step == 0x10000, stepped) << c.frame << " " << c.mode;
    }
}

TEST_F(LampPressScene, TheResultStopsTheLampsOnItsTenthFrame) {
    LampPress_AddObjects();
    LampsAt(4, 0x10000);
    S().mode = 8;
    S().result_frame = 8;
    LampPress_StepResult();
    EXPECT_EQ(gLampPressLampObjects[0][0].anim.step, 0x10000);
    LampPress_StepResult();
    for (auto& lamps : gLampPressLampObjects) {
        for (const ModelObject& l : lamps) {
            EXPECT_EQ(l.anim.step, 0);
            EXPECT_EQ(Next(l), 0);
            EXPECT_EQ(l.tex_anim.frame + 1, 7);
            EXPECT_EQ(l.tex_anim.pause & 1, 1);
        }
    }
}

TEST_F(LampPressScene, TheCameraNodeLooksFromTheStatesEyeAtItsTarget) {
    CameraNode camera{};
    const float words[6] = {750, 300, 900, 60, 60, 50};
    for (int i = 0; i < 6; i++) {
        S().camera[i] = words[i];
    }
    LampPress_SetCamera(2, &camera.node);
    EXPECT_EQ(camera.eye.x, 750);
    EXPECT_EQ(camera.eye.y, 300);
    EXPECT_EQ(camera.eye.z, 900);
    EXPECT_EQ(camera.target.x, 60);
    EXPECT_EQ(camera.target.z, 50);
}

}  // namespace

// On the way from the page to play: a pre-game creature at frame 4 of its page animation points
// (its `anim` by player, the pointing sound), one short of it waits; a pointing one at frame 12 or
// past is set back to 11, and every pointing one plays its held sound.
TEST_F(LampPressScene, APageCreaturePointsFromFrameFourAndHoldsOnEleven) {
    const Header page = Frames(30);
    const struct {
        int32_t anim, frame;
        int32_t anim_after, next_frame;
        bool pointed, held;
    } cases[] = {
        {0, 3, 0, 4, false, false},
        {0, 4, 1, 0, true, true},  // player 2 points up, from frame 0
        {2, 12, 2, 11, false, true},
        {3, 13, 3, 11, false, true},
    };
    for (int32_t i = 0; i < 4; i++) {
        ModelObject& o = gLampPressPreGameObjects[i];
        o = {};
        Anim_Start(&o, 5, reinterpret_cast<uint64_t>(&page), 0x10000);
        o.anim.position = cases[i].frame << 16;
        gLampPressPlayers[i].anim = cases[i].anim;
    }
    LampPress_StepPageToPlay();
    KernelTesting::Recorder& rec = KernelTesting::Recorder::Get();
    for (int32_t i = 0; i < 4; i++) {
        EXPECT_EQ(gLampPressPlayers[i].anim, cases[i].anim_after) << i;
        EXPECT_EQ(Next(gLampPressPreGameObjects[i]), cases[i].next_frame) << i;
        EXPECT_EQ(rec.Count(SoundLine("Sound_PlayForSide", kPointSounds[i], i)), cases[i].pointed ? 1 : 0) << i;
        EXPECT_EQ(rec.Count(SoundLine("Sound_PlayForSide", kHeldSounds[i], i)), cases[i].held ? 1 : 0) << i;
    }
}
