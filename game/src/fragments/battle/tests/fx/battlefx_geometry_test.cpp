// The effects' geometry (directions, the view basis, angle stepping, easing, ground points), the
// effect model registry with its part lists, the frame's effect matrices and their builders, and
// the sparkle sets.
#include <algorithm>

#include "battlefx_effects_testing.h"
#include "models/model_loader.h"

namespace {

using FxTesting::EffectsTest;

// Calls the effect helpers directly and compares their results with values worked out by hand.
// Most helpers leave their results in globals such as the view frame, the model registry, the
// matrix area and the sparkle sets, so the calls inside a test build on one another and their
// order matters. The fixture adds nothing to EffectsTest, whose helpers supply the fighters, the
// turn record and the table data. Tests that emit commands point the list's write position at a
// buffer of their own or allocate fresh lists.
class FxGeometryTest : public EffectsTest {};

// Compares the sixteen elements with an absolute tolerance of 1e-5, which absorbs the rounding
// that sines and cosines of binary angles bring in.
bool Same(const MtxF a, const MtxF b) {
    for (int r = 0; r < 4; r++) {
        for (int c = 0; c < 4; c++) {
            if (std::fabs(a[r][c] - b[r][c]) > 1e-5f) return false;
        }
    }
    return true;
}

// Coincident points have no direction to normalise, so a fixed (0, 0, 1) stands in for the zero
// vector. The view frame built from a camera whose eye equals its target falls back in the same
// way.
TEST_F(FxGeometryTest, EqualPointsGiveTheDirectionZeroZeroOne) {
    const Vec3f p{3, 4, 5};
    Vec3f d{};
    BattleFx_GetDirection(&d, &p, &p);
    EXPECT_EQ(d.x, 0.0f);
    EXPECT_EQ(d.y, 0.0f);
    EXPECT_EQ(d.z, 1.0f);
    const Vec3f q{3, 4, 15};
    // The direction runs from the second argument to the third: from z 15 to z 5 is -10,
    // normalised to -1.
    BattleFx_GetDirection(&d, &q, &p);
    EXPECT_EQ(d.z, -1.0f);

    CameraNode camera{};
    camera.eye = camera.target = Vec3f{1, 2, 3};
    BattleFx_UpdateViewFrame(&camera);
    EXPECT_EQ(gFxViewFrame.forward.z, 1.0f);
    EXPECT_EQ(BattleFx_GetViewCamera(), &camera);
    camera.target = Vec3f{1, 2, 13};
    BattleFx_UpdateViewFrame(&camera);
    EXPECT_EQ(gFxViewFrame.forward.z, 1.0f);
    Vec3f ahead{};
    BattleFx_GetPointAlongView(&ahead, 50.0f);
    // The point is measured from the eye: z 3 plus 50 along the forward direction (0, 0, 1).
    EXPECT_EQ(ahead.z, 53.0f);
    int16_t yaw = 0;
    BattleFx_GetViewYaw(&yaw);
    EXPECT_EQ(uint16_t(yaw), 0);  // Math_Atan2(dz, dx) of (10, 0): along the first component
    BattleFx_GetFrameEyeYaw(&yaw);
    // Half a turn away from the view yaw, as a full turn is 0x10000.
    EXPECT_EQ(uint16_t(yaw), 0x8000);
}

TEST_F(FxGeometryTest, AnglesStepTheShortWayAndNegativeStepsCountAsTheirSize) {
    struct Case {
        int16_t from, target, step;
        std::vector<uint16_t> path;
    };
    // From 0x7FF0 to 0x8010 is 0x20 upwards, although as signed 16-bit values the two lie at
    // opposite ends of the range. The third case crosses zero downwards in the same way.
    const Case cases[] = {
        {0x7FF0, int16_t(0x8010), 0x10, {0x8000, 0x8010}},
        {0x7FF0, int16_t(0x8010), int16_t(0xFFF0), {0x8000, 0x8010}},
        {0x0010, int16_t(0xFFF0), 0x10, {0x0000, 0xFFF0}},
        {0x0100, 0x0100, 0x40, {0x0100}},
    };
    for (const Case& c : cases) {
        int16_t angle = c.from;
        std::vector<uint16_t> path;
        int32_t moving = 1;
        // The cap of four calls makes a step that never arrives fail the comparison instead of
        // looping forever.
        for (int k = 0; k < 4 && moving; k++) {
            // The result is nonzero only while the target is still ahead. The call that lands on
            // it returns 0, so the target appears once in the path, and an angle already there
            // gives a path of one entry.
            moving = BattleFx_StepAngleToward(&angle, c.target, c.step);
            path.push_back(uint16_t(angle));
        }
        EXPECT_EQ(path, c.path) << std::hex << c.from << " " << c.step;
    }
    int16_t a = 0x7FF0, b = 0x7FF0;
    // The step of 0x40 is larger than the 0x20 left to go, so the angle must stop on the target
    // and not pass it.
    BattleFx_StepAngleToward(&a, int16_t(0x8010), 0x40);
    BattleFx_StepAngleToward(&b, int16_t(0x8010), int16_t(-0x40));
    EXPECT_EQ(a, b);
    EXPECT_EQ(uint16_t(a), 0x8010);
}

TEST_F(FxGeometryTest, EasingSnapsInsideTheDeadBand) {
    // The band's upper and lower doubles at 0x84189C30 and 0x84189C38, big-endian.
    for (auto [at, value] : {std::pair{0, 0.01}, std::pair{8, -0.01}}) {
        uint64_t bits;
        std::memcpy(&bits, &value, 8);
        // The table is read as big-endian bytes, so the top byte goes first: k = 0 shifts by 56
        // and k = 7 by 0.
        for (int k = 0; k < 8; k++) BattleFxMotionConstantsB[at + k] = uint8_t(bits >> (56 - 8 * k));
    }
    // The rate is 0.5 towards 0, so values outside the band halve: 0.5 gives 0.25 and 0.04 gives
    // 0.02. The two values of size 0.008 lie within 0.01 and land exactly on the target.
    const std::pair<float, float> cases[] = {{0.008f, 0.0f}, {-0.008f, 0.0f}, {0.5f, 0.25f}, {0.04f, 0.02f}};
    for (auto [start, eased] : cases) {
        float v = start;
        BattleFx_EaseToward(&v, 0.0f, 0.5f);
        EXPECT_FLOAT_EQ(v, eased) << start;
    }
}

TEST_F(FxGeometryTest, TheTargetGroundPointKeepsTheRiseAndClampsItsHeight) {
    BattleFxFighter& t = F(1);
    // The rise is the focus height less this home height: 60 - 10 = 50. A focus height of 300
    // gives 290, cut to 200, and -40 gives -50, raised to 0.
    t.homeHeight = 10.0f;
    struct Case {
        float focusHeight;
        uint16_t sideFlags;
        bool point;
        Vec3f expected;
    };
    const Case cases[] = {
        {60, 0, false, {150, 50, 0}},
        {60, 0, true, {7, 50, 9}},        // the point's x and z, the rise still
        {300, 0, false, {150, 200, 0}},   // at most 200
        {-40, 0, false, {150, 0, 0}},     // at least 0
        {60, 4, true, {7, 30, 0}},        // hidden: z 0, at most 30
    };
    for (const Case& c : cases) {
        t.focusHeight = c.focusHeight;
        // Drops the anchor point attached by an earlier case, which would otherwise still supply x
        // and z.
        t.model.attach_count = 0;
        // The point's y of 99 must not show up in any result; only its x and z are used.
        if (c.point) Attach(t, int16_t(BattleFx_GetEntranceAnchorA(&t)), Vec3f{7, 99, 9});
        R().card[1].flags = c.sideFlags;
        Vec3f out{};
        BattleFx_GetTargetGroundPoint(&out);
        EXPECT_EQ(out.x, c.expected.x) << c.focusHeight << " " << c.sideFlags;
        EXPECT_EQ(out.y, c.expected.y) << c.focusHeight << " " << c.sideFlags;
        EXPECT_EQ(out.z, c.expected.z) << c.focusHeight << " " << c.sideFlags;
    }
}

TEST_F(FxGeometryTest, StartersSetTheRolesAndTheFollowUpOfMoveNinetyOne) {
    // An arbitrary kind, set so that the queueing call can be seen to leave it alone while the hit
    // starter below overwrites it with 2.
    gFxMoveKind = 7;
    BattleFx_QueueMoveEffect(33, &F(0), &F(1));
    EXPECT_EQ(gFxMoveKind, 7);  // kept
    EXPECT_EQ(gBattleScene.effectFighter, &F(0));
    BattleFx_StartHitEffect(33, &F(0), &F(1));
    // The hit effect belongs to the target, whereas the queued move effect belonged to the user.
    EXPECT_EQ(gBattleScene.effectFighter, &F(1));
    EXPECT_EQ(gBattleScene.user, &F(0));
    EXPECT_EQ(gBattleScene.target, &F(1));
    EXPECT_EQ(BattleFx_IsMirrored(), 1);
    EXPECT_EQ(gFxMoveKind, 2);
    BattleFx_StartSecondPartEffect(91, &F(0), &F(1));
    EXPECT_EQ(gFxFollowUpArmed, 1);
    gFxExtraPending = 0;
    // An argument of 0 fires nothing and leaves the follow-up armed, since the next call with 1
    // still queues effect 301 and disarms it.
    BattleFx_FireFollowUp(0);
    EXPECT_EQ(gFxExtraPending, 0);
    BattleFx_FireFollowUp(1);
    EXPECT_EQ(gFxExtraId, 301);
    EXPECT_EQ(gFxExtraPending, 1);
    EXPECT_EQ(gFxFollowUpArmed, 0);
    BattleFx_QueueExtraEffect(300, &F(1));
    EXPECT_EQ(gFxExtra300Seen, 1);
    EXPECT_EQ(gBattleScene.effectFighter, &F(1));
}

TEST_F(FxGeometryTest, TheRegistryTakesItsFirstRecordPassesIdZeroAndCopiesPartLists) {
    // A record whose first member is 0 ends the list, so ids 6 and 7 stay unregistered even though
    // the record for 7 looks complete. The addresses are made-up values that the test only
    // compares.
    PartsEntry list[] = {{3, 5, 0x1000}, {0, 6, 0x2000}, {9, 7, 0x3000}};
    BattleFx_RegisterList(list);
    EXPECT_EQ(gFxRegistry[5], reinterpret_cast<void*>(0x1000));
    EXPECT_EQ(gFxRegistry[6], nullptr);
    EXPECT_EQ(gFxRegistry[7], nullptr);
    PartsEntry withZero[] = {{2, 0, 0x4000}, {2, 8, 0x5000}, {2, 600, 0x6000}, {0, 0, 0}};
    BattleFx_RegisterList(withZero);
    // Id 0 is passed over without ending the list: the record after it, id 8, is still registered.
    EXPECT_EQ(gFxRegistry[0], nullptr);
    EXPECT_EQ(gFxRegistry[8], reinterpret_cast<void*>(0x5000));

    // Part lists: an empty one, a plain one, one past the table, one with no 0x83 at all.
    BattleFxPartListTable[1] = Place({0x83});
    BattleFxPartListTable[2] = Place({4, 9, 0x83, 7});
    std::vector<uint8_t> endless(0x100, 5);
    BattleFxPartListTable[3] = Place(endless);
    Load();
    struct Case {
        int32_t n;
        std::vector<uint8_t> copy;
    };
    // A source without the 0x83 end mark is cut so that the copy's last byte can still hold its
    // own end mark, 0xFF. Readers of the copy therefore find an end whatever the source holds.
    std::vector<uint8_t> cut(kFxPartCopySize - 1, 5);
    cut.push_back(0xFF);
    const Case cases[] = {{1, {0xFF}}, {2, {4, 9, 0xFF}}, {500, {0xFF}}, {3, cut}};
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        BattleFx_CopyPartList(c.n);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::vector<uint8_t>(gFxPartCopy, gFxPartCopy + c.copy.size()), c.copy) << c.n;
        // Only the endless list is reported on stderr; a number past the table quietly gives an
        // empty copy.
        EXPECT_EQ(err.empty(), c.n != 3) << err;
    }
}

TEST_F(FxGeometryTest, PushesStopAtThreeHundredSixtyFourAndNeedTheArea) {
    // Larger than the 365 pushes, so even a push too many would stay inside the buffer.
    std::vector<Gfx> list(400);
    gGfxWritePos = list.data();
    MtxF m;
    Mtx_Identity(m);
    for (int k = 0; k < 365; k++) BattleFx_PushEffectMatrix(m);
    EXPECT_EQ(gFxMatrices.count, 364);
    // Each accepted push writes one command, and the refused 365th writes none, so the list and
    // the matrix count stay in step.
    EXPECT_EQ(gGfxWritePos - list.data(), 364);
    EXPECT_EQ(list[0].w0, 0xDA380003u);
    gFxMatrices = FxMatrixArea{};  // no room this frame
    BattleFx_PushEffectMatrix(m);
    EXPECT_EQ(gGfxWritePos - list.data(), 364);
}

TEST_F(FxGeometryTest, BuildersAgainstWorkedMatrices) {
    MtxF m;
    // At a quarter turn the cosine is 0 and the sine 1, so the scale of 2 lands off the diagonal:
    // row 0 is (0, -2) and row 1 is (2, 0). The position goes in row 3.
    BattleFx_BuildSpin2D(m, 10, 20, 0x4000, 2.0f);
    const MtxF spin = {{0, -2, 0, 0}, {2, 0, 0, 0}, {0, 0, 1, 0}, {10, 20, 0, 1}};
    EXPECT_TRUE(Same(m, spin));
    // The tall form gives row 0 half the scale and row 1 the full scale, so -2 becomes -1 while 2
    // stays.
    BattleFx_BuildSpin2DTall(m, 10, 20, 0x4000, 2.0f);
    const MtxF tall = {{0, -1, 0, 0}, {2, 0, 0, 0}, {0, 0, 1, 0}, {10, 20, 0, 1}};
    EXPECT_TRUE(Same(m, tall));

    // Facing: the basis transposed; rolled by a quarter turn: row 0 = r1, row 1 = -r0.
    const MtxF basis = {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}, {0, 0, 0, 1}};
    const Vec3f at{1, 2, 3};
    BattleFx_BuildFacing(m, basis, &at, 2.0f);
    const MtxF facing = {{2, 8, 14, 0}, {4, 10, 16, 0}, {6, 12, 18, 0}, {1, 2, 3, 1}};
    EXPECT_TRUE(Same(m, facing));
    // With the half scale of 1 on rows 0 and 2 and the full 2 on row 1, r1 = (2, 5, 8) stays as it
    // is and -r0 = (-1, -4, -7) doubles.
    BattleFx_BuildFacingRolledTall(m, basis, &at, 2.0f, 0x4000);
    const MtxF rolled = {{2, 5, 8, 0}, {-2, -8, -14, 0}, {3, 6, 9, 0}, {1, 2, 3, 1}};
    EXPECT_TRUE(Same(m, rolled));

    // Euler with scales per row.
    const Vec3s none{0, 0, 0};
    // With no rotation the two scales show directly on the diagonal, and row 2 keeps a scale of 1.
    BattleFx_BuildEulerXY(m, &at, &none, 2.0f, 3.0f);
    const MtxF euler = {{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 1}};
    EXPECT_TRUE(Same(m, euler));

    // Along +y with angle 0: u = (0, 0, 1), side = d x u = (1, 0, 0), up = side x d = (0, 0, 1).
    Vec3f direction{0, 5, 0};
    BattleFx_BuildAlong(m, &direction, &at, 0, 2.0f);
    const MtxF along = {{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {1, 2, 3, 1}};
    EXPECT_TRUE(Same(m, along));
    EXPECT_EQ(direction.y, 1.0f);  // normalised in place
}

TEST_F(FxGeometryTest, TheMatrixKindsPushTheirBuilders) {
    CameraNode camera{};
    const MtxF basis = {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    Mtx_Copy(camera.view, basis);
    EffectParticle o{};
    o.position = Vec3f{30, 40, 5};
    // Three different angles, so that a builder taking the wrong axis gives a different matrix.
    // The rolled and spun kinds use the third, 0x3000.
    o.angles[0] = 0x1000, o.angles[1] = 0x2000, o.angles[2] = 0x3000;
    o.scale = 1.5f;
    const Vec3s angles{0x1000, 0x2000, 0x3000};
    // The index is the kind number, so the order of the builder calls below is the mapping under
    // test. Kind 7 has no entry because it pushes nothing.
    MtxF expected[7];
    BattleFx_BuildEuler(expected[0], &o.position, &angles, 1.5f);
    BattleFx_BuildFacing(expected[1], basis, &o.position, 1.5f);
    BattleFx_BuildFacingRolled(expected[2], basis, &o.position, 1.5f, 0x3000);
    BattleFx_BuildFacingTall(expected[3], basis, &o.position, 1.5f);
    BattleFx_BuildFacingRolledTall(expected[4], basis, &o.position, 1.5f, 0x3000);
    BattleFx_BuildSpin2D(expected[5], 30, 40, 0x3000, 1.5f);
    BattleFx_BuildSpin2DTall(expected[6], 30, 40, 0x3000, 1.5f);
    std::vector<Gfx> list(16);
    for (int kind = 0; kind < 8; kind++) {
        // Rewinding the list and the count makes each kind write the first matrix of the area,
        // where the comparison looks.
        gGfxWritePos = list.data();
        gFxMatrices.count = 0;
        BattleFx_MatrixKind(&o, kind, &camera);
        if (kind == 7) {
            EXPECT_EQ(gFxMatrices.count, 0);
            continue;
        }
        ASSERT_EQ(gFxMatrices.count, 1) << kind;
        uint32_t fixed[16];
        Mtx_ToFixed(fixed, expected[kind]);
        // The stored matrix is fixed point, so the expected one goes through the same conversion
        // and is compared byte for byte.
        EXPECT_EQ(std::memcmp(&matrices_[0], fixed, sizeof(fixed)), 0) << kind;
    }
}

TEST_F(FxGeometryTest, SparklesLiveTheirFramesAndBadSetNumbersTouchNothing) {
    EXPECT_EQ(BattleFx_ClaimSparkleSet(), 0);
    EXPECT_EQ(BattleFx_ClaimSparkleSet(), 1);
    const FxSparkleSet before = gFxSparkleSets[1];
    // There are two sets. A third claim returns -1 and must leave the last set's bytes unchanged.
    EXPECT_EQ(BattleFx_ClaimSparkleSet(), -1);
    EXPECT_EQ(std::memcmp(&before, &gFxSparkleSets[1], sizeof(before)), 0);

    BattleFx_AddSparkle(0, 1, 100, 3, 10, 2.0f);
    std::vector<int> shown;
    std::vector<float> sizes;
    CameraNode camera{};
    Mtx_Identity(camera.view);
    gSceneCurrentCamera = &camera;
    for (int step = 1; step <= 11; step++) {
        BattleFx_StepSparkles(0);
        if (gFxSparkleSets[0].sparkles[0].active) shown.push_back(step);
        // The size is worked out here from the sparkle's frame counter as 2 sin(frame x pi / 10):
        // largest at frame 5 and back to zero at frame 10, the last frame shown.
        sizes.push_back(2.0f * std::sin(float(gFxSparkleSets[0].sparkles[0].frame) * float(M_PI) / 10.0f));
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(std::max_element(sizes.begin(), sizes.end()) - sizes.begin(), 4);  // frame 5
    EXPECT_NEAR(sizes[9], 0.0f, 1e-5f);                                          // frame 10
    // The sparkle falls 0.75 a step, and the eleventh step, which ends it, still moves it: 100 -
    // 8.25 = 91.75.
    EXPECT_FLOAT_EQ(gFxSparkleSets[0].sparkles[0].y, 100.0f - 11 * 0.75f);

    // A set holds 20 sparkles, so one of the 21 adds cannot raise the count.
    for (int k = 0; k < 21; k++) BattleFx_AddSparkle(1, 0, 0, 0, 5, 1.0f);
    int active = 0;
    for (const FxSparkle& s : gFxSparkleSets[1].sparkles) active += s.active;
    EXPECT_EQ(active, 20);

    // A shown sparkle draws matrix, colour, list and pop; -1 (a failed claim) draws and steps
    // nothing; without room in the list's tail nothing is emitted.
    Gfx_AllocDisplayLists(0x1000, 0);
    Gfx* list = gGfxWritePos;
    // Both sets were claimed above; releasing them makes the next claim start again at 0.
    BattleFx_ReleaseSparkleSets();
    EXPECT_EQ(BattleFx_ClaimSparkleSet(), 0);
    BattleFx_AddSparkle(0, 0, 0, 0, 10, 1.0f);
    BattleFx_StepSparkles(0);
    Gfx* end = BattleFx_DrawSparkles(0, list);
    ASSERT_EQ(end - list, 3);  // no sparkle list in this data: G_MTX, colour, pop
    EXPECT_EQ(list[0].w0, 0xDA380002u);
    // White with an alpha of 0xC8, which is 200.
    EXPECT_EQ(list[1].w1, 0xFFFFFFC8u);
    EXPECT_EQ(list[2].w0, 0xD8380002u);
    const FxSparkleSet set0 = gFxSparkleSets[0];
    EXPECT_EQ(BattleFx_DrawSparkles(-1, list), list);
    BattleFx_StepSparkles(-1);
    BattleFx_AddSparkle(-1, 0, 0, 0, 1, 1.0f);
    BattleFx_AddSparkle(2, 0, 0, 0, 1, 1.0f);
    EXPECT_EQ(std::memcmp(&set0, &gFxSparkleSets[0], sizeof(set0)), 0);
    // Takes all the remaining room, after which the draw must return the position it was given.
    Gfx_AllocListTail(Gfx_GetDisplayListFree());
    EXPECT_EQ(BattleFx_DrawSparkles(0, list), list);
    Gfx_FreeDisplayLists();
}

}  // namespace
