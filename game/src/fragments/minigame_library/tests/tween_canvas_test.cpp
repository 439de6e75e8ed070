// Tweens (the eased curves, their n + 1 steps, curves of no length, the cues, the bob's ramp and
// period), the orbit camera's eye and glide, and canvases (a wide canvas's strips, a full pool,
// the render order).
#include <gtest/gtest.h>

#include <cmath>
#include <string_view>
#include <string>
#include <vector>

#include "fragments/minigame_library/mg_canvas.h"
#include "fragments/minigame_library/mg_sprite.h"
#include "fragments/minigame_library/mg_tween.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "kernel/heap.h"
#include "kernel/video.h"
#include "kernel_testing.h"
#include "models/objects.h"

namespace {

// Tweens, the orbit camera and canvases are stepped frame by frame, and positions, flags and
// sounds are checked after given steps. Sounds reads the recorder's entries back in order, keeping
// those that start with "Sound_Play " and parsing the word from character 11 on. A curve of n
// frames takes n + 1 steps: it lands on its end at step n and drops its flag on the next. The
// canvas tests work on a heap of their own and learn the paint order from a callback that notes
// each canvas.
std::vector<SoundRequest> Sounds() {
    std::vector<SoundRequest> out;
    for (const std::string& e : KernelTesting::Recorder::Get().Entries()) {
        SoundRequest request{};
        if (e.rfind("Sound_Play ", 0) == 0) {
            EXPECT_TRUE(SoundFromWord(std::string_view(e).substr(11), &request)) << e;
            out.push_back(request);
        }
    }
    return out;
}

class MgTweenTest : public ::testing::Test {
protected:
    // The sine table and the two data values are filled in by hand, and the expected numbers below
    // rest on them: 0.8 puts a cue at frame 8 of 10, and 0.25 sets how fast a stopped bob sinks.
    // The recorder is shared, so it is emptied too.
    void SetUp() override {
        // A whole turn is 4096 entries; the other 1024 carry the wave a quarter turn further, so a
        // cosine can be read from the same table by offset.
        for (int i = 0; i < 5120; i++) {
            SineTable[i] = std::sin(float(i) * 6.2831853f / 4096.0f);
        }
        gMgTweenSinkStep[0] = 0.25f;
        gMgTweenCueFraction[0] = 0.8f;
        KernelTesting::Recorder::Get().Clear();
        MgTween_Init(&tween_, &position_, &scale_, &angles_);
    }
    uint32_t Step() { return MgTween_Step(&tween_, &position_, &scale_, &angles_); }
    MgTween tween_{};
    Vec3f position_{0, 0, 0};
    Vec3f scale_{1, 1, 1};
    Vec3s angles_{0, 0, 0};
};

TEST_F(MgTweenTest, AMoveEasesOverItsFramesAndClearsOneStepLater) {
    MgTween_MoveTo(&tween_, &position_, 100, -50, 20, 10, kMgTweenCueHalfway | kMgTweenCueMove | kMgTweenCueEnd);
    std::vector<float> xs;
    std::vector<uint32_t> moving;
    // The eleventh step is there to see the flag drop; the position is already at its end after
    // the tenth.
    for (int s = 1; s <= 11; s++) {
        moving.push_back(Step() & kMgTweenMoving);
        xs.push_back(position_.x);
        if (s == 5) {
            EXPECT_EQ(Sounds(), (std::vector<SoundRequest>{kSoundRequestTweenHalfway}))
                << "halfway, on the step that reaches frame 5";
        }
        // Each cue is looked for on its exact step. back() shows the newest sound, and the count
        // of three after the loop shows that none was played twice.
        if (s == 8) {
            EXPECT_EQ(Sounds().back(), kSoundRequestTweenMoveCue) << "frame 8 of 10 at the data's fraction 0.8";
        }
        if (s == 9) {
            EXPECT_EQ(Sounds().back(), kSoundRequestTweenArrives) << "one frame before the end";
        }
    }
    EXPECT_EQ(Sounds().size(), 3u);
    EXPECT_LT(xs[0], 3.0f) << "it leaves the start slowly";
    EXPECT_NEAR(xs[4], 50.0f, 0.5f);
    EXPECT_GT(xs[8], 97.0f) << "and settles slowly";
    EXPECT_FLOAT_EQ(xs[9], 100.0f);
    EXPECT_FLOAT_EQ(position_.y, -50.0f);
    EXPECT_EQ(moving, (std::vector<uint32_t>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0})) << "n + 1 steps";
}

TEST_F(MgTweenTest, AMoveToWhereItStandsChangesNothing) {
    position_ = {5, 6, 7};
    MgTween_MoveTo(&tween_, &position_, 5, 6, 7, 10, kMgTweenCueHalfway);
    EXPECT_EQ(tween_.flags, 0u) << "no cue bits either";
    // A whole turn is 0x10000, so 0x4000 is the 90 degrees that RotateTo is asked for below.
    const Vec3s turned{0, 0x4000, 0};
    angles_ = turned;
    MgTween_RotateTo(&tween_, &angles_, 0, 90, 0, 10, kMgTweenCueTurning);
    EXPECT_EQ(tween_.flags, 0u);
}

TEST_F(MgTweenTest, CurvesOfNoLengthEndAtOnce) {
    MgTween_MoveTo(&tween_, &position_, 10, 20, 30, 0, 0);
    MgTween_ScaleTo(&tween_, &scale_, 2, 3, 4, 0, 0);
    MgTween_RotateTo(&tween_, &angles_, 90, 0, -90, 0, 0);
    // With n = 0 the n + 1 steps come down to one, which both lands the values and drops the
    // flags. A division by the frame count would spoil them here.
    EXPECT_EQ(Step() & (kMgTweenMoving | kMgTweenScaling | kMgTweenTurning), 0u);
    EXPECT_FLOAT_EQ(position_.x, 10.0f);
    EXPECT_FLOAT_EQ(position_.z, 30.0f);
    EXPECT_FLOAT_EQ(scale_.y, 3.0f);
    EXPECT_EQ(angles_.x, 0x4000);
    EXPECT_EQ(angles_.z, -0x4000);
}

TEST_F(MgTweenTest, ATurnPlaysItsCueEveryStepUntilItEnds) {
    // -360 ends on the stored angle it starts from, yet the turn has to run: matching 16-bit
    // angles are not enough to drop it.
    MgTween_RotateTo(&tween_, &angles_, 0, 0, -360, 4, kMgTweenCueTurning | kMgTweenCueOnce);
    // Six steps go past the end of a 4-frame turn, so a turning cue that kept on would show as an
    // extra entry.
    for (int s = 0; s < 6; s++) {
        Step();
    }
    EXPECT_EQ(Sounds(), (std::vector<SoundRequest>{kSoundRequestTweenTurning, kSoundRequestTweenOnce,
                                                   kSoundRequestTweenTurning, kSoundRequestTweenTurning,
                                                   kSoundRequestTweenTurning}));
    EXPECT_EQ(angles_.z, 0) << "a whole turn back to 0";
}

TEST_F(MgTweenTest, TheBobRampsUpThenWavesEvery72Steps) {
    MgTween_StartBob(&tween_, 2, 15, 5, 6);
    std::vector<float> z;
    for (int s = 0; s < 160; s++) {
        Step();
        z.push_back(position_.z);
    }
    EXPECT_FLOAT_EQ(tween_.bob_lift, 15.0f);
    EXPECT_LT(z[0], 2 + 15 / 6.0f + 1) << "a sixth of the lift on the first step";
    // The comparison starts once the 6-step ramp is over; before that the lift is still growing
    // and the wave does not repeat.
    for (int s = 6; s < 80; s++) {
        EXPECT_NEAR(z[s], z[s + 72], 1e-4) << s;
    }
    // Index 71 is the 72nd step, where the base of 2 and the lift of 15 are all that is left.
    EXPECT_NEAR(z[71], 17.0f, 1e-4) << "the wave is back at 0 after 72 steps";
    // Stopping sinks it to the base by lift x the data's step a frame.
    MgTween_StopBob(&tween_);
    // The height is set by hand so the count starts from a known place. Each step sinks 15 x 0.25
    // = 3.75, four of them cover the 15 down to 2, and the flag clears on the fifth.
    position_.z = 17;
    int steps = 0;
    // The cap of 100 turns a bob that never settles into a failed count instead of a hang.
    while ((tween_.bob_flags & kMgBobSinking) != 0 && steps < 100) {
        Step();
        steps++;
    }
    EXPECT_EQ(steps, 5) << "15 x 0.25 a step from 17 down to 2";
    EXPECT_FLOAT_EQ(position_.z, 2.0f);
    // A new move stops the bob.
    MgTween_StartBob(&tween_, 0, 10, 0, 0);
    // A bob and a move both write position_.z, so starting the move has to end the bob.
    MgTween_MoveTo(&tween_, &position_, 1, 1, 1, 3, 0);
    EXPECT_EQ(tween_.bob_flags & (kMgBobOn | kMgBobSinking), 0u);
}

TEST_F(MgTweenTest, TheOrbitCameraSitsByDistanceAndAngles) {
    MgOrbitCam cam{};
    MgOrbitCam_Init(&cam, 10, 20, 30, 100, 0, 0);
    EXPECT_NEAR(cam.eye.x, 10, 1e-4);
    EXPECT_NEAR(cam.eye.y, 20, 1e-4) << "pitch 0 at the centre's height";
    EXPECT_NEAR(cam.eye.z, 130, 1e-4) << "yaw 0 on the +z side";
    // A pitch of a quarter turn puts the eye straight below the centre, so the yaw beside it moves
    // nothing.
    MgOrbitCam_Init(&cam, 0, 0, 0, 50, 0x4000, 0x4000);
    EXPECT_NEAR(cam.eye.y, -50, 1e-3);
    EXPECT_NEAR(cam.eye.x, 0, 1e-3);

    // A glide of 8 frames: the centre eases to its end and the angles land on theirs.
    MgOrbitCam_Init(&cam, 0, 0, 0, 50, 0, 0);
    // StartMove takes its angles in degrees where Init takes 16-bit angles, so this 90 arrives as
    // 0x4000.
    MgOrbitCam_StartMove(&cam, 8, 40, 0, 0, 80, 0, 90);
    int steps = 0;
    while (cam.moving != 0 && steps < 50) {
        MgOrbitCam_StepMove(&cam);
        steps++;
    }
    EXPECT_EQ(steps, 9);
    EXPECT_FLOAT_EQ(cam.centre.x, 40.0f);
    EXPECT_FLOAT_EQ(cam.distance, 80.0f);
    EXPECT_EQ(cam.yaw, 0x4000);
    // At yaw 90 the eye is on the +x side: 40 + 80.
    EXPECT_NEAR(cam.eye.x, 120.0f, 1e-3);
    // One of no frames lands at its first step.
    MgOrbitCam_StartMove(&cam, 0, -5, 0, 0, 10, 0, 0);
    // A move of no frames has a step to divide by zero in; the finite check below would catch it.
    MgOrbitCam_StepMove(&cam);
    EXPECT_EQ(cam.moving, 0u);
    EXPECT_FLOAT_EQ(cam.centre.x, -5.0f);
    EXPECT_TRUE(std::isfinite(cam.eye.z));
}

// The paint callback is a plain function, so what it sees goes into a global. SetUp empties it, as
// its pointers are into an earlier test's pool.
std::vector<const MgCanvas*> gPainted;
void Paint(MgCanvas* canvas) {
    gPainted.push_back(canvas);
    EXPECT_EQ(Gfx_GetColorImage(), canvas->image) << "drawing goes into the canvas";
}

class MgCanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        Scene_InitRoots();  // the pools' slots hang under the resident root: none of an earlier test's
        gGfxWritePos = buffer_.data();
        gPainted.clear();
    }
    void TearDown() override { gGfxWritePos = nullptr; }
    KernelTesting::SmallHeap heap_{4u << 20};
    std::vector<Gfx> buffer_ = std::vector<Gfx>(4096);
};

TEST_F(MgCanvasTest, AWideCanvasLoadsItsImageInStripsOfFourRows) {
    MgCanvasPool pool{};
    ASSERT_TRUE(MgCanvasPool_Create(&pool, 2));
    MgActor* a = MgCanvas_Spawn(&pool, nullptr, kMgSpriteSegmentAddress, 320, 36, Paint, nullptr);
    ASSERT_NE(a, nullptr);
    const MgCanvas* c = &pool.canvases[0];
    // The actor's node carries the address of its canvas, which ties the two together.
    EXPECT_EQ(a->model.node.callback_value, reinterpret_cast<uint64_t>(c));
    ASSERT_NE(c->image, nullptr);
    EXPECT_EQ(c->image->width, 320);
    EXPECT_EQ(c->image->height, 36);
    EXPECT_EQ(c->image->size_code, 2);
    ASSERT_NE(c->list, nullptr);
    std::vector<int> rows;
    // The list is walked to its end command, and the tile loads in it are counted as strips.
    for (const Gfx* g = c->list; (g->w0 >> 24) != 0xDF; g++) {
        if ((g->w0 >> 24) == 0xF4) {  // load tile: rows from ult to lrt (10.2)
            const int ult = int(g->w0 & 0xFFF) >> 2, lrt = int(g->w1 & 0xFFF) >> 2;
            rows.push_back(lrt - ult + 1);
            // A row is 640 bytes, so 6 rows make 3840 and a seventh would not fit. A load can hold
            // more than the 4 rows its strip advances by, since neighbours share rows.
            EXPECT_LE((lrt - ult + 1) * 320 * 2, 4096) << "4 KB of texels a load";
        }
    }
    EXPECT_EQ(rows.size(), 9u) << "36 rows in strips of 4";
}

TEST_F(MgCanvasTest, AFullPoolSpawnsNothingAndTheRenderPaintsOldestFirst) {
    MgCanvasPool pool{};
    ASSERT_TRUE(MgCanvasPool_Create(&pool, 2));
    MgActor* first = MgCanvas_Spawn(&pool, nullptr, 0, 16, 16, Paint, nullptr);
    MgActor* second = MgCanvas_Spawn(&pool, nullptr, 0, 16, 16, Paint, nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Measured with the pool already full, so a refused spawn that allocated an image and kept it
    // would show.
    const int32_t free_before = Heap_GetFreeSize();
    EXPECT_EQ(MgCanvas_Spawn(&pool, nullptr, 0, 16, 16, Paint, nullptr), nullptr);
    EXPECT_EQ(Heap_GetFreeSize(), free_before) << "nothing allocated";
    MgActor_Despawn(&pool.pool, first);
    // The new canvas takes slot 0 again but is now the younger one.
    ASSERT_EQ(MgCanvas_Spawn(&pool, nullptr, 0, 16, 16, Paint, nullptr), first) << "the freed slot is taken again";
    MgCanvasPool_Render(&pool);
    ASSERT_EQ(gPainted.size(), 2u);
    // Slot order and age now disagree, which is what shows that the painting goes by age.
    EXPECT_EQ(gPainted[0], &pool.canvases[1]) << "the older canvas first";
    EXPECT_EQ(gPainted[1], &pool.canvases[0]);
}

}  // namespace
