// The item haul's scene callbacks on records set up by hand (no overlay run): the play objects
// following their players, the creatures' footsteps and tag heights, the stacks' frames by load
// and the backward throw, the strain sounds, one step per scene frame; the pre-game walk-off; the
// camera-facing tilt; the creatures' hold points; the shadow and full-mark materials.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fragments/item_haul/item_haul.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/vectors.h"
#include "kernel_testing.h"
#include "models/animation.h"
#include "models/objects.h"
#include "models/scene_graph.h"

namespace {

HaulState& S() {
    return gHaulState;
}

int Count(const std::string& note) {
    return KernelTesting::Recorder::Get().Count(note);
}

// A native animation header of `frames` frames (no channels).
struct Header {
    uint16_t words[12];
};
Header Frames(uint16_t frames) {
    Header h{};
    h.words[5] = frames;
    return h;
}

class ItemHaulScene : public ::testing::Test {
protected:
    void SetUp() override {
        KernelTesting::Recorder::Get().Clear();
        S() = {};
        gItemHaulTags = {};
        for (ModelObject& o : gItemHaulObjects) {
            o = {};
            o.node.kind = kNodeObject;
            o.node.first_child = &model_;  // a model: the callback animates it
        }
        for (int n = 0; n < 54; n++) {
            gItemHaulWinnerTagHeights[n] = float(n);
        }
        for (int n = 0; n < 37; n++) {
            gItemHaulKnockTagHeights[n] = float(100 + n);
        }
    }
    // Object c plays animation n (of `frames` frames) standing on `frame` at `step`.
    ModelObject& At(int c, int n, int frame, int step = 0x10000, uint16_t frames = 60) {
        headers_[c] = Frames(frames);
        ModelObject& o = gItemHaulObjects[c];
        Anim_Start(&o, n, reinterpret_cast<uint64_t>(&headers_[c]), step);
        o.anim.position = frame << 16;
        o.node.callback_value = uint64_t(c);
        return o;
    }
    // One scene frame of object c's callback.
    void Animate(int c) {
        gGameFrameNumber++;
        ItemHaul_AnimatePlayerModel(2, &gItemHaulObjects[c].node);
    }
    GraphNode model_{};
    Header headers_[16] = {};
};

TEST_F(ItemHaulScene, PlayObjectsFollowTheirPlayersOncePerSceneFrame) {
    S().pos[1] = {30, -40};
    S().facing[1] = 0x1234;
    S().stackAngle[1] = 0x4321;
    ModelObject& creature = At(1, 0, 3);
    ModelObject& stack = At(5, 11, 1);
    gGameFrameNumber++;
    ItemHaul_AnimatePlayerModel(2, &creature.node);
    ItemHaul_AnimatePlayerModel(2, &stack.node);
    EXPECT_EQ(creature.position.x, 30);
    EXPECT_EQ(creature.position.z, -40);
    EXPECT_EQ(creature.rotation.y, 0x1234);
    EXPECT_EQ(stack.position.x, 30);
    EXPECT_EQ(stack.rotation.y, 0x4321);
    // A second draw in the same scene frame leaves the object alone.
    S().pos[1] = {50, 0};
    ItemHaul_AnimatePlayerModel(2, &creature.node);
    EXPECT_EQ(creature.position.x, 30);
    // Other events do nothing.
    gGameFrameNumber++;
    ItemHaul_AnimatePlayerModel(0, &creature.node);
    EXPECT_EQ(creature.position.x, 30);
}

TEST_F(ItemHaulScene, StacksShowTheirLoadsFrameAndRunBackwardsWhileThrowing) {
    const struct {
        int action, load, frame, step, expected;  // the frame shown next
    } cases[] = {
        {0, 3, 34, 0x10000, 33},   // standing with three: back to 33 once past 34, so 34 holds
        {0, 3, 20, 0x10000, 21},   // still rising toward it
        {2, 5, 56, 0x10000, 55},   // walking with a full load
        {8, 1, 12, 0x10000, 11},   // picking up with one
        {0, 0, 1, 0x10000, 0},     // empty: frame 1
        {9, 2, 12, -102985, 22},   // throwing: below 23 - 11 it snaps to the remaining load's frame
        {9, 2, 20, -102985, 18},   // still above it
    };
    for (const auto& c : cases) {
        S().action[0] = c.action;
        S().load[0] = c.load;
        ModelObject& stack = At(4, 11, c.frame, c.step);
        Animate(4);
        EXPECT_EQ(Anim_GetNextFrame(&stack), c.expected) << c.action << " " << c.load << " " << c.frame;
        EXPECT_EQ(stack.anim.id, 11);
    }
    // The throw sets the backward speed itself.
    S().action[0] = 9;
    ModelObject& stack = At(4, 11, 30);
    Animate(4);
    EXPECT_EQ(stack.anim.step, -102985);
}

TEST_F(ItemHaulScene, FootstepsSoundOnlyUpToLoadThreeAndHeavyLoadsStrainInstead) {
    const struct {
        int action, load, frame;
        bool step;
    } cases[] = {{1, 0, 2, true}, {1, 0, 6, true}, {1, 0, 4, false}, {2, 3, 4, true},
                 {5, 1, 34, true}, {2, 4, 4, false}, {2, 5, 9, false}, {0, 0, 2, false}};
    for (const auto& c : cases) {
        KernelTesting::Recorder::Get().Clear();
        S().action[2] = c.action;
        S().load[2] = c.load;
        At(2, c.action, c.frame);
        Animate(2);
        EXPECT_EQ(Count(SoundLine("Sound_PlayVariantAt", kSoundRequestItemHaulFootstep, 2)),
                  c.step ? 1 : 0) << c.action << " " << c.load << " " << c.frame;
    }
    for (int load : {3, 4, 5}) {
        KernelTesting::Recorder::Get().Clear();
        S().action[2] = 3;
        S().load[2] = load;
        At(6, 11, 0);
        Animate(6);
        EXPECT_EQ(Count(SoundLine("Sound_PlayVariantAt", kSoundRequestItemHaulStrain4, 2)), load == 4 ? 1 : 0) << load;
        EXPECT_EQ(Count(SoundLine("Sound_PlayVariantAt", kSoundRequestItemHaulStrain5, 2)), load == 5 ? 1 : 0) << load;
    }
}

TEST_F(ItemHaulScene, TheTagRidesTheWinnersAndKnockDownsAnimation) {
    static MgPlayerTag records[4];
    gItemHaulTags.records = records;
    gItemHaulTags.actors.capacity = 4;
    S().pos[3] = {-20, 70};
    const struct {
        int action, frame;
        float height;
    } cases[] = {{0, 5, 55}, {6, 5, 6 * 7.92380952f - 16.154227f}, {10, 5, 106 * 7.92380952f - 16.154227f},
                 {6, 80, 53 * 7.92380952f - 16.154227f}};
    for (const auto& c : cases) {
        S().action[3] = c.action;
        At(3, c.action, c.frame, 0x10000, 100);
        Animate(3);
        EXPECT_EQ(records[3].offset[0], -20);
        EXPECT_NEAR(records[3].offset[1], c.height, 1e-3) << c.action << " " << c.frame;
        EXPECT_EQ(records[3].offset[2], 70);
    }
    gItemHaulTags = {};
}

TEST_F(ItemHaulScene, ThePreGameCreaturesWalkOffForTenFramesThenRun) {
    for (int c = 8; c < 16; c++) {
        gItemHaulObjects[c].node.first_child = nullptr;  // no models: only the moves
        gItemHaulObjects[c].position = {0, 50, 0};
    }
    for (int n = 0; n <= 12; n++) {
        ItemHaul_WalkOff(n);
    }
    const float creature[4] = {2.8f, 2.5f, 2.2f, 1.9f}, stack[4] = {1.6f, 1.3f, 1.0f, 0.7f};
    for (int i = 0; i < 4; i++) {
        EXPECT_NEAR(gItemHaulObjects[8 + i].position.x, 10 * creature[i], 1e-4) << i;
        EXPECT_NEAR(gItemHaulObjects[12 + i].position.x, 10 * stack[i], 1e-4) << i;
        for (int c : {8 + i, 12 + i}) {
            EXPECT_NEAR(gItemHaulObjects[c].position.y, 50 - 33, 1e-3);
            EXPECT_EQ(gItemHaulObjects[c].position.z, 300);
        }
    }
}

TEST_F(ItemHaulScene, TiltedNodesFaceTheCamera) {
    CameraNode camera{};
    camera.target = {0, 0, 0};
    camera.eye = {0, 300, 400};
    gSceneCurrentCamera = &camera;
    float distance = 0;
    int16_t pitch = 0, yaw = 0;
    Vec3f_DistAngles(&camera.target, &camera.eye, &distance, &pitch, &yaw);
    TransformNode t{};
    t.node.kind = kNodeTransform;
    ItemHaul_TiltToCamera(2, &t.node);
    EXPECT_EQ(t.rotation.x, int16_t(pitch + 0x2000));
    EXPECT_EQ(t.rotation.y, int16_t(yaw - 0x2000));
    ModelObject o{};
    o.node.kind = kNodeObject;
    ItemHaul_TiltToCameraMirrored(2, &o.node);
    EXPECT_EQ(o.rotation.x, int16_t(-pitch - 0x2000));
    EXPECT_EQ(o.rotation.y, int16_t(yaw + 0x6000));
    // Only on event 2.
    TransformNode still{};
    still.node.kind = kNodeTransform;
    ItemHaul_TiltToCamera(5, &still.node);
    EXPECT_EQ(still.rotation.x, 0);
    gSceneCurrentCamera = nullptr;
}

TEST_F(ItemHaulScene, ACreatureHoldsItemsAtItsRecordedPoint) {
    S().pos[2] = {40, -10};
    ModelObject& creature = gItemHaulObjects[2];
    // Not drawn yet: the player's place on the floor.
    Vec3f hold = ItemHaul_HoldPoint(2);
    EXPECT_EQ(hold.x, 40);
    EXPECT_EQ(hold.y, 0);
    EXPECT_EQ(hold.z, -10);
    // Drawn with its two points: the second.
    creature.attach_count = 2;
    creature.attach[0] = {1, {1, 2, 3}};
    creature.attach[1] = {2, {44, 12, -6}};
    hold = ItemHaul_HoldPoint(2);
    EXPECT_EQ(hold.x, 44);
    EXPECT_EQ(hold.y, 12);
    EXPECT_EQ(hold.z, -6);
}

TEST_F(ItemHaulScene, TheMaterialsDrawTheShadowAndEachPlayersFullMark) {
    std::vector<Gfx> list(64);
    const auto emitted = [&](uint32_t w0) {
        std::vector<uint32_t> words;
        for (Gfx* g = list.data(); g < gGfxWritePos; g++) {
            if (g->w0 == w0) {
                words.push_back(uint32_t(g->w1));
            }
        }
        return words;
    };
    gGfxWritePos = list.data();
    ItemHaul_DrawShadowMaterial(5, nullptr);
    // (the material's own state follows the callback's commands)
    EXPECT_EQ(emitted(0xFB000000u).at(0), 0x00000080u);
    EXPECT_EQ(emitted(0xFCFFD3FFu).at(0), 0xFFFEFE38u);
    // The full mark in the colour of the player its actor carries; nothing for another object.
    for (int p = 0; p < 4; p++) {
        gGfxWritePos = list.data();
        gItemHaulPools.fullMarkSlots[p].data = reinterpret_cast<void*>(intptr_t(3 - p));
        gSceneCurrentObject = &gItemHaulPools.fullMarkSlots[p].model;
        ItemHaul_DrawFullMarkMaterial(5, nullptr);
        const uint32_t colours[4] = {0x00009BFFu, 0x008200FFu, 0x9B0000FFu, 0xC36400FFu};
        EXPECT_EQ(emitted(0xFB000000u).at(0), colours[3 - p]) << p;
        EXPECT_EQ(emitted(0xFA000000u).at(0), 0xFFFFFFFFu) << p;
        EXPECT_EQ(emitted(0xFC30B3FFu).at(0), 0x5FFEFE38u) << p;
    }
    ModelObject other{};
    gSceneCurrentObject = &other;
    gGfxWritePos = list.data();
    ItemHaul_DrawFullMarkMaterial(5, nullptr);
    EXPECT_EQ(gGfxWritePos, list.data());
    // Only on event 5.
    gSceneCurrentObject = &gItemHaulPools.fullMarkSlots[0].model;
    ItemHaul_DrawFullMarkMaterial(2, nullptr);
    ItemHaul_DrawShadowMaterial(2, nullptr);
    EXPECT_EQ(gGfxWritePos, list.data());
    gSceneCurrentObject = nullptr;
    gGfxWritePos = nullptr;
}

}  // namespace
