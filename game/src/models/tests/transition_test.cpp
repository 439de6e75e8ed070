// Camera transitions: the cover's alpha over a fade, the end states, the wipe's vertices and the
// frames a screen may leave at 0.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/display_list.h"
#include "libultra/gu.h"
#include "kernel_testing.h"
#include "models/transition.h"
#include "models_testing.h"
#include "testing/DlCapture.h"

namespace {

using ModelsTesting::ModelsTest;
using Testing::DlCapture;

// Steps a camera's transition by calling Transition_Draw frame by frame and checks the state it
// ends in, the cover's alpha and the commands it writes. Each draw of a running transition also
// moves it forward, so the number of calls matters as much as the values set before them. A
// transition ends at state 0, where nothing more is drawn, or at state 1, where the cover stays.
// Some tests start through Camera_SetTransition, which begins at frame 1; others fill in the
// fields themselves.
class TransitionTest : public ModelsTest {
protected:
    void SetUp() override {
        ModelsTest::SetUp();
        Gfx_AllocDisplayLists(0x4000, 0);
        camera_ = Camera_Init(arena_, nullptr, 0, 0, 320, 240);
        gSceneCurrentCamera = camera_;
    }
    void TearDown() override {
        gSceneCurrentCamera = nullptr;
        Gfx_FreeDisplayLists();
        ModelsTest::TearDown();
    }
    // Draws one frame; the cover's alpha, or -1 when no quad was drawn.
    int DrawOnce() {
        Gfx* before = gGfxWritePos;
        Transition_Draw(&camera_->transition, &camera_->ortho);
        for (Gfx* c = before; c < gGfxWritePos; c++) {
            // Matches the command that loads four vertices. The first one's alpha stands for the
            // whole quad.
            if (uint32_t(c->w0) == 0x01004008u) {
                return reinterpret_cast<const GameVertex*>(c->w1)[0].a;
            }
        }
        return -1;
    }
    KernelTesting::SmallHeap heap_;
    CameraNode* camera_ = nullptr;
};

TEST_F(TransitionTest, AThirtyFrameFadeOutIsCoveredAfter29Draws) {
    Camera_SetTransition(camera_, 3, 30, 10, 20, 30);
    std::vector<int> alphas;
    for (int i = 0; i < 29; i++) {
        EXPECT_EQ(camera_->transition.state, 3) << i;
        alphas.push_back(DrawOnce());
    }
    // The alpha is frames_done * 255 / 30 in whole numbers: 255 / 30 = 8 for the first draw, where
    // the count is 1, and 510 / 30 = 17 for the second.
    EXPECT_EQ(alphas[0], 8);
    EXPECT_EQ(alphas[1], 17);
    EXPECT_EQ(alphas[28], 29 * 255 / 30);
    EXPECT_EQ(camera_->transition.state, 1);
    // Covered: the full cover every frame, and the state stays.
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(DrawOnce(), 255);
    }
    EXPECT_EQ(camera_->transition.state, 1);
    // The count stops at the length and does not grow while the cover stays.
    EXPECT_EQ(camera_->transition.frames_done, 30);
}

TEST_F(TransitionTest, CoverQuadWords) {
    Camera_SetTransition(camera_, 2, 30, 10, 20, 30);
    // Jumps to the last frame, so that a single draw both writes the quad and ends the transition.
    camera_->transition.frames_done = 29;
    Gfx* before = gGfxWritePos;
    Transition_Draw(&camera_->transition, &camera_->ortho);
    EXPECT_EQ(camera_->transition.state, 0);
    DlCapture got(before, gGfxWritePos, DlCapture::Calls::kKeep);
    // Has to stop the test on a mismatch, because entries 5 and 8 are followed as pointers below.
    ASSERT_TRUE(got.Matches({{0xE7000000, 0},
                             {0xE3000A01, 0},
                             {0xD9FDFFFE, 0},
                             {0xDB0E0000, 0xFFFF},
                             Testing::AnyPointer(0xDA380007),
                             Testing::AnyPointer(0xDA380003),
                             {0xFCFFFFFF, 0xFFFE793C},
                             {0xE200001C, 0x5041C8},
                             Testing::AnyPointer(0x01004008),
                             {0x06000204, 0x406},
                             {0xE7000000, 0},
                             {0xE3000A01, 0x100000}}));
    // The model-view is an identity, or the interpreter would collapse every vertex.
    float model_view[4][4];
    guMtxL2F(model_view, reinterpret_cast<Mtx*>(got[5].w1));
    for (int r = 0; r < 4; r++) {
        for (int c = 0; c < 4; c++) EXPECT_EQ(model_view[r][c], r == c ? 1.0f : 0.0f) << r << "," << c;
    }
    const auto* v = reinterpret_cast<const GameVertex*>(got[8].w1);
    // 29 * 255 / 30 = 246; a fade-in inverts it, 255 - 246 = 9, so the cover thins out.
    EXPECT_EQ(v[0].a, 9);  // (246 ^ 0xFF)
    // The corners come from the camera's orthographic box: vertex 0 is the top left, vertex 2 the
    // bottom right.
    EXPECT_EQ(v[0].x, -160);
    EXPECT_EQ(v[0].y, 120);
    EXPECT_EQ(v[2].x, 160);
    EXPECT_EQ(v[2].y, -120);
    EXPECT_EQ(v[1].z, -1);
    EXPECT_EQ(v[3].r, 10);
    EXPECT_EQ(v[3].b, 30);
    // Off: nothing more.
    before = gGfxWritePos;
    Transition_Draw(&camera_->transition, &camera_->ortho);
    EXPECT_EQ(gGfxWritePos, before);
}

TEST_F(TransitionTest, WipesEndByTheirState) {
    for (int state : {4, 5}) {
        CameraTransition& t = camera_->transition;
        // Starts from zeroed fields without Camera_SetTransition, so frames_done begins at 0 and
        // four frames take four draws, not three.
        t = CameraTransition{};
        t.state = int16_t(state);
        t.frames = 4;
        t.start_size = 100;
        t.end_size = 0;
        t.start_x = 10;
        t.end_x = 50;
        t.angle_step = 0x4000;
        for (int i = 0; i < 4; i++) {
            Gfx* before = gGfxWritePos;
            Transition_Draw(&t, &camera_->ortho);
            if (i == 2) {
                // Frame 2 of 4 with a quarter turn done twice: the centre halfway, half size 50,
                // the angle a half turn, so the inner square's first corner is (30 + 50, 50).
                DlCapture got(before, gGfxWritePos, DlCapture::Calls::kKeep);
                const auto* v = reinterpret_cast<const GameVertex*>(got[8].w1);
                // The centre is (10 + 50) / 2 = 30 and the size has gone halfway from 100 to 0.
                EXPECT_EQ(v[0].x, 80);
                EXPECT_EQ(v[0].y, 50);
                // Texture coordinates have five fraction bits: 2016 / 32 = 63.
                EXPECT_EQ(v[0].t, 2016);
                EXPECT_EQ(v[4].a, 255);
            }
        }
        // Both wipes run the same course and differ in the end: 4 leaves the screen open, 5 leaves
        // it covered.
        EXPECT_EQ(t.state, state == 4 ? 0 : 1) << state;
    }
}

TEST_F(TransitionTest, NoFramesEndsAtOnceAndNoRoomStillSteps) {
    struct Case {
        int state, expected;
    };
    for (Case c : {Case{0, 0}, Case{2, 0}, Case{3, 1}, Case{4, 0}, Case{6, 1}}) {  // an idle camera stays off
        camera_->transition = CameraTransition{};
        camera_->transition.state = int16_t(c.state);
        // Written straight into the camera, because Camera_SetTransition would already end it;
        // this way Transition_Draw itself meets a length of 0 and must not divide by it.
        camera_->transition.frames = 0;
        Transition_Draw(&camera_->transition, &camera_->ortho);
        EXPECT_EQ(camera_->transition.state, c.expected) << c.state;
    }

    Camera_SetTransition(camera_, 3, 30, 0, 0, 0);
    // Uses up the list's tail, so there is no room left for the quad's vertices.
    while (Gfx_AllocListTail(16) != nullptr) {
    }
    EXPECT_EQ(DrawOnce(), -1);
    // The count still goes from 1 to 2, so a full list cannot hold a transition up.
    EXPECT_EQ(camera_->transition.frames_done, 2);
}

}  // namespace
