// The animation controller over a model whose descriptor lists five animations (in a blob slot,
// as a loaded model file): loops, the last frame held, sequences with their end and jump markers
// (one jump followed, never a jump to a jump), variants by chance, and what Apply hands the model;
// the camera's matrices, projection and sound placement.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "fragments/double_math/mg_anim.h"
#include "game_link.h"
#include "graphics/screen.h"
#include "kernel/heap.h"
#include "kernel/video.h"
#include "models/animation.h"
#include "models/objects.h"
#include "host/address/address.h"

namespace {

constexpr uint32_t kWindow = 0x84800000;

// Writes the most significant byte first whatever the host's order: 0x12345678 becomes 12 34 56
// 78.
void PutBe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; i++) {
        p[i] = uint8_t(v >> (24 - 8 * i));
    }
}

// Animation n: its frame count, looping or not. Texture animation 0 has 4 frames.
struct AnimSpec {
    uint8_t frames;
    bool loops;
};
// The index is the animation number the tests play. Animations 3 and 4 do not loop, so a sequence
// can move on from them.
constexpr AnimSpec kAnims[5] = {{20, true}, {10, false}, {10, true}, {8, false}, {6, false}};

// A model image in a blob slot: its entry loads the descriptor's address (0x40); the descriptor
// lists five skeletal animations (headers from 0x100, 0x20 apart) and one texture animation.
struct ModelImage {
    alignas(16) uint8_t bytes[0x300] = {};

    void Build() {
        // A MIPS jump to offset 0x20, which holds the target's word address in its low 26 bits:
        // for this window the word is 0x09200008.
        PutBe32(bytes, 0x08000000u | (((kWindow + 0x20) >> 2) & 0x03FFFFFFu));
        std::memcpy(bytes + 8, "FRAGMENT", 8);
        const uint32_t memory_size = sizeof bytes;
        // Unlike the words around it, the size is copied in the host's byte order.
        std::memcpy(bytes + 28, &memory_size, 4);
        // This word and the next load 0x84800040 into v0 in two halves, and the third returns. The
        // low half is sign-extended when added, which is harmless here because 0x40 is below
        // 0x8000.
        PutBe32(bytes + 0x20, 0x3C020000u | ((kWindow + 0x40) >> 16));
        PutBe32(bytes + 0x24, 0x24420000u | ((kWindow + 0x40) & 0xFFFF));
        PutBe32(bytes + 0x28, 0x03E00008u);
        // The code words above are built from kWindow, while the pointers below use the address
        // returned here, so the two have to agree.
        const uint32_t window = vblob_alloc(bytes, sizeof bytes, kWindow);
        bytes[0x44] = 5;
        bytes[0x45] = 1;
        PutBe32(bytes + 0x4C, window + 0x60);
        PutBe32(bytes + 0x50, window + 0x80);
        for (int i = 0; i < 5; i++) {
            const uint32_t header = 0x100 + 0x20 * uint32_t(i);
            PutBe32(bytes + 0x60 + 4 * i, window + header);
            // Byte 1 of a header is the loop flag and byte 11 the frame count; animation 2 has its
            // header at 0x140.
            bytes[header + 1] = kAnims[i].loops ? 1 : 0;
            bytes[header + 11] = kAnims[i].frames;
        }
        PutBe32(bytes + 0x80, window + 0x200);
        bytes[0x200 + 11] = 4;
    }
};

class MgAnimTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Address mappings from an earlier test must be gone before Build asks for its fixed
        // window. The arena likewise has to exist before the skeleton is allocated from it.
        address_reset_for_tests();
        arena_memory_.assign(1u << 16, 0);
        arena_ = Heap_InitArena(arena_memory_.data(), uint32_t(arena_memory_.size()));
        Scene_InitRoots();
        image_.Build();
        model_ = Scene_AddObject(&object_);
        SkeletonNode* skeleton = GraphNode_InitSkeleton(arena_, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0);
        node_set_model_image(&skeleton->node, image_.bytes);
        Obj3D_Init(model_, 1, 7, &skeleton->node);
        saved_ = gScreenCurrent;
        screen_.last_frame_retraces = 2;  // 30 pictures a second: a step of 1 frame an update
        gScreenCurrent = &screen_;
        MgAnim_Init(&anim_, model_, nullptr);
    }
    void TearDown() override {
        // The global points at a member of this fixture, so it must be put back before the fixture
        // is destroyed.
        gScreenCurrent = saved_;
        address_reset_for_tests();
    }
    // The animation numbers the controller shows over n updates.
    std::vector<int> Run(int n) {
        // The number is recorded after each update, so entry 0 is what shows after the first one.
        std::vector<int> shown;
        for (int i = 0; i < n; i++) {
            MgAnim_Update(&anim_);
            shown.push_back(anim_.current);
        }
        return shown;
    }

    std::vector<uint8_t> arena_memory_;
    HeapArena* arena_ = nullptr;
    ModelImage image_;
    ModelObject object_{};
    ModelObject* model_ = nullptr;
    ScreenContext screen_{};
    ScreenContext* saved_ = nullptr;
    MgAnim anim_{};
};

TEST_F(MgAnimTest, TheModelsAnimationsThroughItsDescriptor) {
    EXPECT_EQ(MgAnim_CountSkelAnims(&anim_), 5);
    EXPECT_EQ(MgAnim_CountTexAnims(&anim_), 1);
    EXPECT_EQ(MgAnim_GetSkelAnimLength(&anim_, 0), 20);
    EXPECT_EQ(MgAnim_GetSkelAnimLength(&anim_, 4), 6);
    EXPECT_EQ(MgAnim_GetTexAnimLength(&anim_, 0), 4);
    EXPECT_EQ(MgAnim_IsLooping(&anim_, 2), 1);
    EXPECT_EQ(MgAnim_IsLooping(&anim_, 3), 0);
    // With five animations, 5 is the first index past the end; it and -1 must both give null.
    EXPECT_EQ(MgAnim_GetSkelAnim(&anim_, 5), nullptr);
    EXPECT_EQ(MgAnim_GetSkelAnim(&anim_, -1), nullptr);
    EXPECT_NE(MgAnim_GetInfo(&anim_), nullptr);
    EXPECT_EQ(MgAnim_GetFrameStep(), 2.0f);
}

TEST_F(MgAnimTest, ALoopContinuesAndALastFrameIsHeld) {
    MgAnim_Play(&anim_, 0, 0);
    // One update adds 1 frame, so 19.5 becomes 20.5 and wraps at the length of 20 to 0.5: the
    // fraction is kept, not reset to 0.
    anim_.clock = 19.5f;
    MgAnim_Update(&anim_);
    EXPECT_FLOAT_EQ(anim_.clock, 0.5f);
    EXPECT_EQ(anim_.ended, 1);
    EXPECT_EQ(anim_.current, 0);
    MgAnim_Play(&anim_, 1, 1);
    // Thirty updates run far past the 10 frames, so the clock has to stop at 9.
    for (int i = 0; i < 30; i++) {
        MgAnim_Update(&anim_);
    }
    EXPECT_EQ(anim_.clock, 9.0f) << "frame L - 1";
    EXPECT_EQ(anim_.ended, 1);
    MgAnim_Apply(&anim_);
    EXPECT_EQ(model_->anim.id, 1);
    EXPECT_EQ(model_->anim.step, 0);
    // The model's position is 16.16 fixed point, so the shift leaves the whole frame number.
    EXPECT_EQ((model_->anim.position + model_->anim.step) >> 16, 9);
    MgAnim_Play(&anim_, -1, 0);
    EXPECT_EQ(anim_.hold, 1);
    MgAnim_Update(&anim_);
    EXPECT_EQ(anim_.hold, 1);
    MgAnim_Apply(&anim_);
    EXPECT_EQ(model_->anim.id, -1) << "both animations stopped";
    EXPECT_EQ(model_->tex_anim.id, -1);
}

TEST_F(MgAnimTest, SequencesTheirEndsAndTheirJumps) {
    // Values of 0 and up are animations and -2 ends the list. From -3 down a value is a jump to
    // entry -3 - value: -3 goes to entry 0, -4 to entry 1 and -9 to entry 6.
    static const int16_t loop[] = {3, 4, -3};
    static const int16_t end[] = {3, 4, -2};
    static const int16_t jump_alone[] = {-3, -2};
    static const int16_t jump_to_itself[] = {4, -4, -2};
    static const int16_t jump_beyond[] = {3, -9, -2};
    // The clock runs on through a sequence of animations that do not loop: 3 for its 8 frames,
    // then 4 and 3 in turn.
    auto changes = [](const std::vector<int>& shown) {
        std::vector<int> out;
        for (int a : shown) {
            if (out.empty() || out.back() != a) {
                out.push_back(a);
            }
        }
        return out;
    };
    MgAnim_PlaySequence(&anim_, loop, 0);
    // The clock is not reset between entries. After seven updates it is at 7 and still shows 3; at
    // 8 it moves to 4, and from then on it is past both lengths (8 and 6), so each update
    // switches.
    std::vector<int> shown = Run(12);
    EXPECT_EQ(shown[6], 3);
    EXPECT_EQ(changes(shown), (std::vector<int>{3, 4, 3, 4, 3, 4}));
    MgAnim_PlaySequence(&anim_, end, 0);
    shown = Run(30);
    EXPECT_EQ(changes(shown), (std::vector<int>{3, 4}));
    EXPECT_EQ(anim_.clock, 5.0f) << "4's last frame held";
    // Each of these jumps lands on another marker or outside the list, so it must count as the
    // end. Twenty updates are more than either animation needs to get there.
    for (const int16_t* list : {jump_alone, jump_to_itself, jump_beyond}) {
        MgAnim_PlaySequence(&anim_, list, 1);
        Run(20);
        EXPECT_EQ(MgAnim_Advance(&anim_), 0) << "the end, not a loop";
        EXPECT_EQ(anim_.hold, 1);
    }
    MgAnim_PlaySequence(&anim_, loop, 1);
    // Advance returns 1 when it moves to another entry. The second call meets the jump and goes
    // back to the first animation.
    EXPECT_EQ(MgAnim_Advance(&anim_), 1);
    EXPECT_EQ(anim_.current, 4);
    EXPECT_EQ(MgAnim_Advance(&anim_), 1);
    EXPECT_EQ(anim_.current, 3);
    // The closing marker is not counted.
    EXPECT_EQ(MgAnim_CountSequence(loop), 2);
    EXPECT_EQ(MgAnim_CountSequence(nullptr), 0);
    // The first fraction picks the entry: 0.9 of 2 entries is 1.8, cut to 1, which is animation 4.
    // The second asks for frame 2.0 * 6 = 12, past its end.
    MgAnim_PlaySequenceAt(&anim_, 0.9f, 2.0f);
    EXPECT_EQ(anim_.position, 1);
    EXPECT_EQ(anim_.clock, 5.0f) << "g x L beyond L: L - 1";
    MgAnim_PlaySequence(&anim_, nullptr, 1);
    EXPECT_EQ(anim_.current, -1);
}

TEST_F(MgAnimTest, VariantsByChanceAndApply) {
    // Each row belongs to the animation of the same number. The first value is the texture
    // animation, with -1 for none, and the last is the chance of showing it.
    static const MgAnimEntry table[5] = {{0, 0, 1.0f}, {-1, 0, 1.0f}, {0, 1, 0.0f}, {0, 0, -1.0f}, {0, 0, 1.0f}};
    MgAnim_Init(&anim_, model_, table);
    MgAnim_Play(&anim_, 0, 0);
    EXPECT_EQ(anim_.variant, 1) << "chance 1";
    MgAnim_Play(&anim_, 1, 0);
    EXPECT_EQ(anim_.variant, 0) << "no texture animation";
    MgAnim_Play(&anim_, 3, 0);
    EXPECT_EQ(anim_.variant, 0) << "a draw is never at or below -1";
    MgAnim_Play(&anim_, 0, 1);
    // The two clocks are set apart so that a mix-up between them would show in the frame handed to
    // the texture animation.
    anim_.clock = 3;
    anim_.tex_clock = 2;
    MgAnim_Apply(&anim_);
    EXPECT_EQ(model_->tex_anim.id, 0);
    EXPECT_EQ(model_->tex_anim.frame, 2 - 1) << "its own clock";
    // Two updates take the texture clock from 2 to 4, its full length.
    Run(2);
    EXPECT_EQ(anim_.tex_clock, 0) << "at the texture animation's 4 frames: rolled again, from 0";
    MgAnim_Select(&anim_, 2);
    EXPECT_EQ(anim_.current, 2);
}

TEST(MgCam, MatricesProjectionAndSoundPlacement) {
    // The test supplies these globals itself, as the pan results depend on them.
    gMgCamDepth = 511;
    gMgCamPanBounds[0] = -127;
    gMgCamPanBounds[1] = 127;
    CameraNode camera{};
    camera.width = 320;
    camera.height = 240;
    camera.fov = 45;
    camera.aspect = 320.0f / 240.0f;
    camera.near_plane = 10;
    camera.far_plane = 10000;
    camera.persp_scale = 1;
    camera.eye = {0, 0, 1000};
    camera.target = {0, 0, 0};
    camera.up = {0, 1, 0};
    MgCamMatrices m;
    MgCam_BuildMatrices(&m, &camera);
    Vec3f p{0, 0, 0}, out;
    MgCam_ProjectPoint(&m, &p, &out);
    // The camera looks straight at the origin, so it lands at half of 320 by 240.
    EXPECT_NEAR(out.x, 160, 1e-3) << "the screen's middle";
    EXPECT_NEAR(out.y, 120, 1e-3);
    int8_t pan[2];
    MgCam_GetSoundPan(&m, &p, pan);
    EXPECT_EQ(pan[0], 0) << "straight ahead";
    const Vec3f right{400, 0, 0};
    MgCam_ProjectPoint(&m, &right, &out);
    EXPECT_GT(out.x, 160);
    MgCam_GetSoundPan(&m, &right, pan);
    EXPECT_GT(pan[0], 0);
    // A point this far to the side must be held at the upper bound instead of overflowing the
    // signed byte.
    const Vec3f far_right{100000, 0, 0};
    MgCam_GetSoundPan(&m, &far_right, pan);
    EXPECT_EQ(pan[0], 127);
    // Where the point has no projection (w 0, or not a number) the placement is 0.
    const Vec3f in_the_eye{0, 0, 1000}, nan{std::nanf(""), 0, 0};
    for (const Vec3f& q : {in_the_eye, nan}) {
        // Filling in 9 first makes the zeros below prove that the call wrote both values.
        pan[0] = pan[1] = 9;
        MgCam_GetSoundPan(&m, &q, pan);
        EXPECT_EQ(pan[0], 0);
        EXPECT_EQ(pan[1], 0);
    }
    // The globals outlive this test, so they go back to zero. The checks above are EXPECTs, which
    // carry on after a failure, so this line is still reached.
    gMgCamDepth = 0;
    gMgCamPanBounds[0] = gMgCamPanBounds[1] = 0;
}

}  // namespace
