// The coded effects' shapes and their geometry: what the shape routines emit and when they end,
// the beams with their log, the water surface, trails, spiral, ripple sheets, tubes, fans and
// chains, read back from the display lists they write.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "battlefx_effects_testing.h"
#include "fragments/battle/effects/shapes/battle_fx_coded_shapes.h"
#include "fragments/battle/effects/shapes/battle_fx_shape_draw.h"
#include "fragments/battle/base/battle_trace.h"
#include "kernel_testing.h"
#include "models/scene_graph.h"
#include "host/address/dl_address_services.h"
#include "host/dl/dl.h"
#include "testing/DlCapture.h"

namespace {

using Testing::AnyPointer;
using Testing::DlCommand;

class CodedShapesTest : public FxTesting::EffectsTest {
  protected:
    void SetUp() override {
        EffectsTest::SetUp();
        // Materials at the overlay's addresses: one colour command each, so that a capture shows
        // where each is called.
        for (uint32_t address : {0x84187338u, 0x841873B0u, 0x84187538u, 0x841875C0u, 0x841874A0u, 0x84187D48u}) {
            Put32(address, 0xFA000000u | (address & 0xFFFF));
            Put32(address + 4, 0x11223344u);
            Put32(address + 8, 0xDF000000u);
        }
        Load();
        saved_services_ = dl_services();
        dl_set_services(address_dl_services());
        for (size_t i = 0; i < sizeof BattleFxCombinerTables; i += 4) {
            const uint32_t v = uint32_t(i / 4) & 7;
            BattleFxCombinerTables[i + 3] = uint8_t(v);
        }
        std::memset(BattleFxSheetConstants, 0, sizeof BattleFxSheetConstants);
        std::memset(BattleFxWaterConstants, 0, sizeof BattleFxWaterConstants);
        SheetRadius(76.0f);
        for (int i = 0; i < 40; i++) BattleFxShapeTextures[i] = 0;
        Gfx_AllocDisplayLists(0x80000, 0);
        view_.fov = 30.0f;
        view_.aspect = 4.0f / 3.0f;
        view_.near_plane = 100.0f;
        view_.eye = Vec3f{0.0f, 120.0f, 700.0f};
        view_.target = Vec3f{0.0f, 60.0f, 0.0f};
        view_.up = Vec3f{0.0f, 1.0f, 0.0f};
        gFxViewCamera = &view_;
        gSceneCurrentCamera = &view_;
        BattleFx_UpdateViewFrame(&view_);
        gFxMirrored = 0;
        BattleFx_ReleaseSparkleSets();
    }
    void TearDown() override {
        Gfx_FreeDisplayLists();
        dl_set_services(saved_services_);
        Battle_SetTraceHooks(BattleTraceHooks{});
        KernelTesting::SetEnv("PORT_BEAM_PREDICT_LOG", "");
        KernelTesting::SetEnv("PORT_ASPECT", "");
        EffectsTest::TearDown();
    }

    // What a draw wrote, G_DL calls kept as commands.
    static std::vector<DlCommand> Written(const Gfx* from, const Gfx* to) {
        return Testing::DlCapture(from, to, Testing::DlCapture::Calls::kKeep).Commands();
    }
    static int Count(const std::vector<DlCommand>& list, uint32_t w0, uint32_t mask = 0xFF000000u) {
        int n = 0;
        for (const DlCommand& c : list) n += (c.w0 & mask) == (w0 & mask);
        return n;
    }
    // The vertices a G_VTX points at.
    static const fx_shape::Vtx16* Vtx(const DlCommand& c) {
        return reinterpret_cast<const fx_shape::Vtx16*>(uintptr_t(c.w1));
    }
    // Runs a draw routine at the write pointer; the commands it appended.
    template <typename F>
    std::vector<DlCommand> DrawAt(F draw) {
        Gfx* from = gGfxWritePos;
        draw();
        return Written(from, gGfxWritePos);
    }

    // Sheet A's ring radius, a float of the overlay's data.
    static void SheetRadius(float r) {
        uint32_t bits;
        std::memcpy(&bits, &r, 4);
        for (int i = 0; i < 4; i++) BattleFxSheetConstants[8 + i] = uint8_t(bits >> (24 - 8 * i));
    }

    CameraNode view_{};
    DlAddressServices saved_services_{};
};

// ---- Shapes.

TEST_F(CodedShapesTest, ShapeSlotsEndByTheirUpdatesAndThePoolsKeepWithinTheirSizes) {
    // An update of the "return -1" routines ends the slot in its first frame: no draw after it.
    gFxCodedStart.routines[0] = reinterpret_cast<LinkFunction>(&BattleFx_ShapeNothing);
    gFxCodedUpdateTable.routines[0] = reinterpret_cast<LinkFunction>(&BattleFx_ShapeDoneAtOnce);
    gFxCodedDrawTable.routines[0] = reinterpret_cast<LinkFunction>(&BattleFx_ShapeNothing);
    BattleFx_StartCodedEffect(0, 0);
    EXPECT_NE(gFxCodedDraw[0], nullptr);
    BattleFx_UpdateCodedEffects(nullptr);
    EXPECT_EQ(gFxCodedUpdate[0], nullptr);
    EXPECT_EQ(gFxCodedDraw[0], nullptr);

    // Trail shapes: one system at the start, then frames 7, 14, ... 119: 18 in all; the end after 180.
    for (auto [start, update] : {std::pair{&BattleFx_TrailAShapeStart, &BattleFx_TrailAShapeUpdate},
                                 std::pair{&BattleFx_TrailBShapeStart, &BattleFx_TrailBShapeUpdate},
                                 std::pair{&BattleFx_TrailCShapeStart, &BattleFx_TrailCShapeUpdate}}) {
        BattleFx_ReleaseSparkleSets();
        start(0, 0);
        int emitted = 0, frames = 0;
        while (update() == 0 && frames < 400) {
            frames++;
            for (const TrailSystem& s : gFxTrails) emitted += s.active == 1 && s.age == 1;
        }
        EXPECT_EQ(emitted, 18);
        EXPECT_EQ(frames, 178);  // the last system, emitted and stepped in frame 119, expires in 179
    }
    // An eleventh emission into ten live systems is lost.
    BattleFx_ResetTrails();
    for (int i = 0; i < 11; i++) BattleFx_EmitTrail(0, 0, 0, 1, 0, 0, 0, 1, 2, 3, 200, 0.1f, 1.0f, 5.0f, 100 + i);
    std::set<int> lifetimes;
    for (const TrailSystem& s : gFxTrails) lifetimes.insert(s.lifetime);
    EXPECT_EQ(lifetimes.size(), 10u);
    EXPECT_EQ(lifetimes.count(110), 0u);

    // Chain shape 3 never ends by itself.
    BattleFx_Chain3ShapeStart(0, 0);
    for (int f = 0; f < 300; f++) ASSERT_EQ(BattleFx_Chain3ShapeUpdate(), 0) << f;

    // Fan B emits on the frames whose clock before the increment is odd.
    BattleFx_FanB0ShapeStart(0, 0);
    std::vector<int> emitting;
    for (int f = 0; f < 8; f++) {
        int before = 0, after = 0;
        for (const FanTrailB& t : gEffectShapeWork.fanB) before += t.active;
        BattleFx_FanB0ShapeUpdate();
        for (const FanTrailB& t : gEffectShapeWork.fanB) after += t.active;
        if (after > before) emitting.push_back(f);
    }
    EXPECT_EQ(emitting, (std::vector<int>{1, 3, 5, 7}));

    // The shape reset zeroes the work block whole.
    BattleFx_ResetEffectShapes();
    for (const FanTrailB& t : gEffectShapeWork.fanB) ASSERT_EQ(t.active, 0);
}

TEST_F(CodedShapesTest, BurstsAndTubesCopyTheirValuesAndTheCombinerTables) {
    BattleFx_BeamShapeStart(0, 0);
    const FxBeam& b = gFxBeams[0];
    EXPECT_EQ(b.active, 1);
    EXPECT_EQ(gFxBeams[1].active, 0);
    EXPECT_EQ(std::vector<uint8_t>(b.prim, b.prim + 4), (std::vector<uint8_t>{255, 255, 255, 255}));
    EXPECT_EQ(std::vector<uint8_t>(b.env, b.env + 4), (std::vector<uint8_t>{0, 100, 255, 255}));
    EXPECT_EQ(b.lastTick, 60);
    EXPECT_FLOAT_EQ(b.widthLimit, 20.0f);
    EXPECT_EQ(b.size1[1], 10);
    EXPECT_EQ(b.size1[3], 13);
    EXPECT_EQ(gFxBeamPhase, 25);
    EXPECT_EQ(gFxBeamOrigin, 0x84158D98u);
    // Table 0x841870F0 is words 32-39 of the block, 0x84187110 words 40-47: the pattern i & 7.
    for (int i = 0; i < 16; i++) EXPECT_EQ(b.combine[i], i & 7) << i;

    BattleFx_TubeBeamShapeStart(0, 0);
    EXPECT_EQ(gFxBeams[0].primLevel, 200);
    EXPECT_FLOAT_EQ(gFxBeams[0].widthLimit, 5.0f);
    EXPECT_EQ(gFxBeamOrigin, 0x84159BA8u);
    EXPECT_EQ(gFxTubes[0].active, 1);
    EXPECT_EQ(gFxTubes[1].active, 1);
    EXPECT_FLOAT_EQ(gFxTubes[0].maxRadius, 10.0f);  // the inner tube first
    EXPECT_FLOAT_EQ(gFxTubes[1].maxRadius, 15.0f);
    EXPECT_EQ(gFxTubes[0].glow[3], 200);
    EXPECT_EQ(gFxTubes[1].glow[3], 0);
    EXPECT_EQ(gFxTubes[0].texture0, 21);
    EXPECT_EQ(gFxTubes[0].shift0[1], 13);
}

// ---- Beams.

TEST_F(CodedShapesTest, BeamsTravelSegmentBySegmentAndFadeAfterTheHit) {
    BattleFx_ResetBeams();
    const uint8_t colours[9] = {1, 2, 3, 200, 4, 5, 6, 7, 100};
    const int16_t sizes[4] = {0, 0, 0, 0};
    const int32_t cycle[8] = {};
    for (int i = 0; i < 7; i++) {
        BattleFx_SpawnBeam(0, 0, 50, 0, 10, 0, 0, colours, 0.4f, 2.0f, 20.0f, 200 + i, 25, 25, sizes, sizes, cycle,
                           cycle);
    }
    for (const FxBeam& beam : gFxBeams) EXPECT_EQ(beam.active, 1);
    EXPECT_EQ(gFxBeams[5].lastTick, 205);  // the seventh was refused

    // Segment k hops around the anchor for its first 2k updates, then moves by its velocity.
    for (int update = 1; update <= 12; update++) {
        ASSERT_EQ(BattleFx_StepBeams(), 0);
        for (int k = 0; k < 6; k++) {
            const FxBeamSegment& s = gFxBeams[0].segments[k];
            const int travelled = update - 2 * k;
            if (travelled <= 0) {
                EXPECT_FLOAT_EQ(s.wait, float(2 * k - update)) << update << " " << k;
            } else {
                EXPECT_FLOAT_EQ(s.halfWidth, std::fmin(2.0f + 3.0f * float(travelled), 20.0f)) << update << " " << k;
            }
        }
    }

    // Mirrored at clock c: the fade runs over c + 30 to c + 50, then the step reports -1.
    gFxMirrored = 1;
    std::vector<float> fades;
    int32_t result = 0;
    int frames = 0;
    while ((result = BattleFx_StepBeams()) == 0 && frames < 100) {
        frames++;
        fades.push_back(gFxBeams[0].fade1);
    }
    EXPECT_EQ(result, -1);
    EXPECT_EQ(frames, 51);
    ASSERT_EQ(fades.size(), 51u);
    EXPECT_FLOAT_EQ(fades[29], 1.0f);
    EXPECT_FLOAT_EQ(fades[30], 1.0f);
    EXPECT_NEAR(fades[40], 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(fades[50], 0.0f);
}

TEST_F(CodedShapesTest, AHoppingSegmentsRemaindersKeepTheSignOfANegativePhase) {
    BattleFx_ResetBeams();
    const uint8_t colours[9] = {};
    const int16_t sizes[4] = {};
    const int32_t cycle[8] = {};
    BattleFx_SpawnBeam(0, 0, 0, 0, 1, 0, 0, colours, 0, 1, 1, 60, 0, 0, sizes, sizes, cycle, cycle);
    beam_predict_set_phase(uint32_t(-1000), 0);
    gu_random_set_seed(77);
    uint32_t r[8];
    for (uint32_t& v : r) v = guRandom();  // segment 0 waits 0 and draws none; segment 1 the first four
    gu_random_set_seed(77);
    BattleFx_StepBeams();
    // With the dividend's sign: (r mod 20 + phase + 2) mod k lies in (-k, 0].
    auto wave = [](int64_t v, int64_t k) {
        const int64_t rem = -((-v) % k);
        return std::sin(2.0 * M_PI * double(rem) / double(k));
    };
    const int64_t k = int64_t(r[1] % 10) + 4, m = int64_t(r[2] % 20) - 1000 + 2, n = int64_t(r[3] % 10);
    const double f = wave(int64_t(r[0] % 20) - 1000 + 2, k), g = wave(m, n + 24), h = wave(m, n + 4);
    Vec3f anchor{};
    BattleFx_GetUserAnchorPoint(&anchor);
    const FxBeamSegment& s = gFxBeams[0].segments[1];
    EXPECT_NEAR(s.y, anchor.y + 10.0 * f * g, 1e-3);
    EXPECT_NEAR(s.z, anchor.z + 10.0 * h, 1e-3);
}

TEST_F(CodedShapesTest, TheBeamLogWritesOneLinePerLiveBeamAndNeverFollowsALink) {
    const std::string dir = "/tmp/f68-beamlog-" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/pred.txt";
    const uint8_t colours[9] = {};
    const int16_t sizes[4] = {};
    const int32_t cycle[8] = {};
    auto run = [&](int beams, int steps) {
        BattleFx_ResetBeams();
        for (int i = 0; i < beams; i++) {
            BattleFx_SpawnBeam(0, 0, 0, 0, 1, 0, 0, colours, 0, 1, 1, 60, 0, 0, sizes, sizes, cycle, cycle);
        }
        beam_predict_set_phase(0xFFFFFFF6u, 0x84158D98u);
        for (int i = 0; i < steps; i++) BattleFx_StepBeams();
    };

    KernelTesting::SetEnv("PORT_BEAM_PREDICT_LOG", "");
    run(1, 2);
    EXPECT_FALSE(std::filesystem::exists(path));

    KernelTesting::SetEnv("PORT_BEAM_PREDICT_LOG", path.c_str());
    run(2, 3);
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_NE(lines[1].find("slot=1 tick=1 phase=fffffff6 origin=84158d98"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[0].rfind("PRED frame=", 0), 0u);

    // A link at the named path is refused with one line; the file it names is left alone.
    const std::string victim = dir + "/victim";
    std::ofstream(victim) << "keep";
    const std::string link = dir + "/link";
    std::filesystem::create_symlink(victim, link);
    KernelTesting::SetEnv("PORT_BEAM_PREDICT_LOG", link.c_str());
    testing::internal::CaptureStderr();
    run(1, 3);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("cannot open"), std::string::npos);
    EXPECT_EQ(err.find("cannot open"), err.rfind("cannot open"));
    std::ifstream kept(victim);
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "keep");
    KernelTesting::SetEnv("PORT_BEAM_PREDICT_LOG", "");
    BattleFx_ResetBeams();
    BattleFx_SpawnBeam(0, 0, 0, 0, 1, 0, 0, colours, 0, 1, 1, 60, 0, 0, sizes, sizes, cycle, cycle);
    BattleFx_StepBeams();  // the new reading closes the old file
    std::filesystem::remove_all(dir);
}

TEST_F(CodedShapesTest, ABeamDrawsNineteenSegmentsWithItsFadedAlphas) {
    BattleFx_ResetBeams();
    const uint8_t colours[9] = {10, 20, 30, 200, 7, 40, 50, 60, 100};
    const int16_t sizes[4] = {};
    const int32_t cycle[8] = {};
    BattleFx_SpawnBeam(0, 0, 50, 0, 10, 0, 0, colours, 0.4f, 2.0f, 20.0f, 60, 25, 25, sizes, sizes, cycle, cycle);
    gFxBeams[0].fade1 = 0.5f;
    Gfx* from = gGfxWritePos;
    Gfx* end = BattleFx_DrawBeams(from);
    const auto list = Written(from, end);
    EXPECT_EQ(Count(list, 0x01004008u, 0xFFFFFFFFu), 19);
    EXPECT_EQ(Count(list, 0x06000402u, 0xFFFFFFFFu), 19);
    EXPECT_EQ(Count(list, 0xFA000007u, 0xFFFFFFFFu), 1);
    for (const DlCommand& c : list) {
        if (c.w0 == 0xFA000007u) {
            EXPECT_EQ(c.w1, 0x0A141E64u);
        }
        if ((c.w0 >> 24) == 0xFB) {
            EXPECT_EQ(c.w1, 0x28323C64u);
        }
    }
}

// ---- Water.

TEST_F(CodedShapesTest, WaterFadesAtItsBorderAndOverTwentyFramesAndRollsItsWaves) {
    BattleFx_InitWater(1, 0);
    // The wave constants are zeros here: no diffusion, the injected heights stand as they are.
    std::vector<float> row0j2, row0j0;
    for (int f = 1; f <= 160; f++) {
        ASSERT_EQ(BattleFx_StepWater(), 0);
        row0j2.push_back(gFxWater.grid[0][2].y);
        row0j0.push_back(gFxWater.grid[0][0].y);
        for (const auto& row : gFxWater.grid) {
            for (const WaterVertex& v : row) ASSERT_GE(v.y, 0.0f);
        }
    }
    // Injection: +10 a frame in the first 59 (the phase factor is 0); column 0 stops after.
    EXPECT_FLOAT_EQ(row0j0[58], 1.0f + 59 * 10.0f);
    EXPECT_FLOAT_EQ(row0j0[120], row0j0[58]);
    // Columns 2-14 then fall by 40 for 70 frames (to 0, not below) and rise by 30 for 20.
    EXPECT_FLOAT_EQ(row0j2[59], row0j2[58] - 40.0f);
    EXPECT_FLOAT_EQ(row0j2[128], 0.0f);
    EXPECT_FLOAT_EQ(row0j2[129], 30.0f);
    EXPECT_FLOAT_EQ(row0j2[148], 600.0f);
    EXPECT_FLOAT_EQ(row0j2[149], 560.0f);

    // Alphas: the ring stays 0, the inner vertices fade in over 20 frames (a frame late on screen).
    BattleFx_InitWater(1, 0);
    std::vector<int> inner;
    for (int f = 0; f < 22; f++) {
        BattleFx_StepWater();
        const auto list = DrawAt([] { gGfxWritePos = BattleFx_DrawWater(gGfxWritePos); });
        ASSERT_GE(list.size(), 20u);
        const fx_shape::Vtx16* v = static_cast<const fx_shape::Vtx16*>(gFxWater.vertices);
        inner.push_back(v[16 * 5 + 5].a);
        for (int j = 0; j < 16; j++) {
            ASSERT_EQ(v[j].a, 0);
            ASSERT_EQ(v[16 * 15 + j].a, 0);
            ASSERT_EQ(v[16 * j].a, 0);
        }
    }
    EXPECT_EQ(inner[0], 0);
    EXPECT_EQ(inner[1], 255 * 1 / 20);
    EXPECT_EQ(inner[19], 255 * 19 / 20);
    EXPECT_EQ(inner[21], 255);
    // The fade out over the last 20 frames before the end.
    gFxWater.end = int16_t(gFxWater.age + 10);
    gGfxWritePos = BattleFx_DrawWater(gGfxWritePos);
    EXPECT_EQ(gFxWater.grid[5][5].alpha, 255 * 10 / 20);
    gFxWater.age = int16_t(gFxWater.end + 1);
    EXPECT_EQ(BattleFx_StepWater(), -1);
}

TEST_F(CodedShapesTest, TheWaterHeightUsesItsCellPlaneAndTheEdgeCellOutsideAndIsTraced) {
    BattleFx_InitWater(1, 0);
    // A sloped plane: y = 0.1 x + 0.05 z + 500 on every vertex.
    for (auto& row : gFxWater.grid) {
        for (WaterVertex& v : row) v.y = 0.1f * v.x + 0.05f * v.z + 500.0f;
    }
    float tilt = 0.0f;
    EXPECT_NEAR(BattleFx_SampleWaterHeight(-200.0f, 100.0f, &tilt), 0.1f * -200 + 0.05f * 100 + 500, 1e-2f);
    // Outside the grid the edge cell's plane is extrapolated.
    EXPECT_NEAR(BattleFx_SampleWaterHeight(5000.0f, -9000.0f, nullptr), 0.1f * 5000 - 0.05f * 9000 + 500, 0.5f);
    // A surface started on side -1 mirrors its rows; the query mirrors x with them.
    BattleFx_InitWater(-1, 0);
    for (auto& row : gFxWater.grid) {
        for (WaterVertex& v : row) v.y = 0.1f * v.x + 500.0f;
    }
    EXPECT_NEAR(BattleFx_SampleWaterHeight(300.0f, 0.0f, nullptr), 530.0f, 1e-2f);

    // The view's corners sampled and the submerged quad's matrix traced, once per draw.
    static std::vector<uint32_t> samples;
    static int matrices;
    samples.clear();
    matrices = 0;
    BattleTraceHooks hooks{};
    hooks.waterHeight = [](uint32_t sample, float, float, float) { samples.push_back(sample); };
    hooks.waterMatrix = [](const uint32_t*, const int16_t*) { matrices++; };
    Battle_SetTraceHooks(hooks);
    BattleFx_InitWater(1, 0);
    for (auto& row : gFxWater.grid) {
        for (WaterVertex& v : row) v.y = 5000.0f;  // the eye lies below the surface
    }
    const auto list = DrawAt([] { gGfxWritePos = BattleFx_DrawWater(gGfxWritePos); });
    EXPECT_EQ(samples, (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(matrices, 1);
    EXPECT_EQ(Count(list, 0xDA380001u, 0xFFFFFFFFu), 1);
}

// ---- Trails.

TEST_F(CodedShapesTest, TrailsGrowOneParticleAFrameAndShareTheirSparkleSet) {
    EXPECT_EQ(BattleFx_ResetTrails(), 0);
    BattleFx_EmitTrail(0, 100, 0, 5, 0, 0, 0, 255, 255, 255, 200, 0.0f, 4.0f, 10.0f, 30);
    const TrailSystem& s = gFxTrails[0];
    EXPECT_EQ(s.particles[0].alpha, 255);
    EXPECT_EQ(s.particles[1].alpha, 200 * 18 / 20);
    EXPECT_EQ(s.particles[19].alpha, 0);
    for (int f = 1; f <= 3; f++) {
        BattleFx_StepTrails();
        const auto list = DrawAt([] { gGfxWritePos = BattleFx_DrawTrails(gGfxWritePos); });
        const auto* v = static_cast<const fx_shape::Vtx16*>(gFxTrails[0].vertices);
        int wide = 0;
        for (int i = 0; i < 20; i++) wide += v[2 * i].y != v[2 * i + 1].y || v[2 * i].z != v[2 * i + 1].z;
        EXPECT_EQ(wide, f + 1) << f;  // particle 0 launched at once, one more each frame
        EXPECT_EQ(Count(list, 0x06000000u), 19);
        EXPECT_EQ(Count(list, 0xDE000000u), 19);
    }

    // Kind 2: a particle below the floor is put on it, its fall never faster than 1.
    BattleFx_ResetTrails();
    BattleFx_EmitTrail(0, -5, 0, 3, -4, 0, 2, 1, 1, 1, 100, 0.0f, 1.0f, 2.0f, 30);
    gFxTrails[0].particles[0].position.y = -5.0f;
    BattleFx_StepTrails();
    EXPECT_FLOAT_EQ(gFxTrails[0].particles[0].position.y, 0.0f);
    for (int f = 0; f < 10; f++) BattleFx_StepTrails();
    EXPECT_GE(gFxTrails[0].particles[0].velocity.y, -1.0f);
    EXPECT_NEAR(gFxTrails[0].particles[0].velocity.x, 3.0f - 11 * 0.1f, 1e-5f);

    // Ten live systems step their shared set ten times a frame; -1 in the frame the last ends.
    BattleFx_ReleaseSparkleSets();
    const int16_t set = BattleFx_ResetTrails();
    for (int i = 0; i < 10; i++) BattleFx_EmitTrail(0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 1, 1, 3 + (i == 9));
    BattleFx_AddSparkle(set, 0, 100, 0, 100, 1.0f);
    EXPECT_EQ(BattleFx_StepTrails(), 0);
    EXPECT_EQ(gFxSparkleSets[set].sparkles[0].frame, 10);
    EXPECT_EQ(BattleFx_StepTrails(), 0);
    EXPECT_EQ(BattleFx_StepTrails(), 0);
    EXPECT_EQ(BattleFx_StepTrails(), 0);  // age 4: only the last one lives
    EXPECT_EQ(BattleFx_StepTrails(), -1);

    // With both sets taken the systems have none (-1) and draw no sparkles.
    gFxSparkleSets[0].active = gFxSparkleSets[1].active = 1;
    EXPECT_EQ(BattleFx_ResetTrails(), -1);
    BattleFx_EmitTrail(0, 0, 0, 1, 0, 0, 5, 1, 1, 1, 255, 0, 1, 1, 10);
    BattleFx_StepTrails();
    const auto list = DrawAt([] { gGfxWritePos = BattleFx_DrawTrails(gGfxWritePos); });
    EXPECT_EQ(Count(list, 0xDA000000u), 0);  // no sparkle matrices
    EXPECT_EQ(Count(list, 0x05000000u), 1);  // the head closed
}

// ---- Spiral.

TEST_F(CodedShapesTest, TheSpiralGrowsSixPointsAFrameAndSqueezesNoTighterThanItsMinimum) {
    BattleFx_StartSpiral(0, 50, 0, 2.0f, 1, 2, 3, 4, 5, 6);
    EXPECT_FLOAT_EQ(BattleFx_GetSpiralSqueeze(), 1.0f);
    BattleFx_StepSpiral(0);
    EXPECT_EQ(gFxSpiral.count, 6);
    auto list = DrawAt([] { gGfxWritePos = BattleFx_DrawSpiral(gGfxWritePos); });
    EXPECT_EQ(Count(list, 0x01004008u, 0xFFFFFFFFu), 5);
    float least = 1e9f;
    for (int f = 2; f <= 400; f++) {
        if (BattleFx_StepSpiral(0) != 0) break;
        if (f < 18) {
            EXPECT_FLOAT_EQ(BattleFx_GetSpiralSqueeze(), 1.0f) << f;
        }
        if (f == 33) {
            EXPECT_EQ(gFxSpiral.count, 198);
        }
        if (f == 34) {
            EXPECT_EQ(gFxSpiral.count, 200);
        }
        if (gFxSpiral.age > 18 && gFxSpiral.age <= 25) least = std::fmin(least, gFxSpiral.points[0][0].radius);
    }
    EXPECT_GE(least, 40.0f);
    EXPECT_FLOAT_EQ(least, 40.0f);  // it reaches the minimum, 20 s
}

// ---- Ripple sheets.

TEST_F(CodedShapesTest, RippleSheetsHangByTheFieldOfViewAndWidenInWideScreen) {
    BattleFx_StartRippleSheet(0, 1800);
    EXPECT_FLOAT_EQ(gFxSheets[0].grid[0][0].x, -54.0f);
    EXPECT_FLOAT_EQ(gFxSheets[0].grid[15][0].x, 47.25f);
    BattleFx_StepRippleSheet(0);
    for (const auto& row : gFxSheets[0].grid) {
        for (const RippleVertex& v : row) ASSERT_FLOAT_EQ(v.y, 0.0f);  // sheet A starts flat
    }
    // A flat grid's normals point up; on the far row the four terms cancel and (0, 1, 0) stands.
    EXPECT_FLOAT_EQ(gFxSheets[0].grid[7][7].ny, 1.0f);
    EXPECT_FLOAT_EQ(gFxSheets[0].grid[15][7].ny, 1.0f);

    KernelTesting::SetEnv("PORT_ASPECT", "16:9");
    BattleFx_StartRippleSheet(1, 1800);
    EXPECT_FLOAT_EQ(gFxSheets[1].grid[0][0].x, -54.0f * 1.45f);
    EXPECT_FLOAT_EQ(gFxSheets[1].amplitude, 0.01f);

    // The sheet stands k = 105 / (f / 30) along the view: the same screen share at any zoom.
    auto depth = [this](float fov) {
        view_.fov = fov;
        gGfxWritePos = BattleFx_DrawRippleSheet(1, gGfxWritePos);
        MtxF m;
        guMtxL2F(m, gFxSheets[1].placement);
        const float dx = m[3][0] - view_.eye.x, dy = m[3][1] - view_.eye.y, dz = m[3][2] - view_.eye.z;
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    };
    EXPECT_NEAR(depth(30.0f), 105.0f, 0.05f);
    EXPECT_NEAR(depth(60.0f) * 60.0f, depth(15.0f) * 15.0f, 2.0f);

    // The hit: 25 more frames, the alpha held 16 of them, then the end.
    gFxMirrored = 1;
    int frames = 0;
    while (BattleFx_StepRippleSheet(1) == 0 && frames < 100) frames++;
    EXPECT_EQ(frames, 26);
}

TEST_F(CodedShapesTest, ASheetOfZeroRingRadiusWritesZeroHeights) {
    // Sheet A's ring radius is game data; 0 divides to infinity or NaN, never into a vertex.
    SheetRadius(0.0f);
    BattleFx_StartRippleSheet(0, 1800);
    gFxSheets[0].amplitude = 1.0f;
    BattleFx_StepRippleSheet(0);
    gGfxWritePos = BattleFx_DrawRippleSheet(0, gGfxWritePos);
    const auto* v = static_cast<const fx_shape::Vtx16*>(gFxSheets[0].vertices);
    for (int i = 0; i < 256; i++) ASSERT_EQ(v[i].y, 0) << i;
}

// ---- Tubes.

TEST_F(CodedShapesTest, TubesNarrowTowardTheUserGlowAndEndByTubeZero) {
    BattleFx_TubePair1ShapeStart(0, 0);
    for (int f = 0; f < 40; f++) ASSERT_EQ(BattleFx_StepTubes(), 0);
    const TubeStreamer& t = gFxTubes[1];
    EXPECT_FLOAT_EQ(t.rings[0].radius, 1.0f);
    EXPECT_FLOAT_EQ(t.rings[1].radius, 7.5f);
    EXPECT_FLOAT_EQ(t.rings[2].radius, 11.25f);
    EXPECT_FLOAT_EQ(t.rings[5].radius, 15.0f);

    // Only the inner tube glows (a glow band is an identity push of its own).
    auto list = DrawAt([] { gGfxWritePos = BattleFx_DrawTubes(gGfxWritePos); });
    EXPECT_EQ(Count(list, 0xDA380000u, 0xFFFFFFFFu), 1);
    EXPECT_EQ(Count(list, 0x01012024u, 0xFFFFFFFFu), 2 * 2 * 9);
    gFxTubes[1].glow[3] = 1;  // any glow byte, alpha included
    list = DrawAt([] { gGfxWritePos = BattleFx_DrawTubes(gGfxWritePos); });
    EXPECT_EQ(Count(list, 0xDA380000u, 0xFFFFFFFFu), 2);

    // Only tube 0 ends the pool: tube 1 vanishing past its end changes nothing.
    gFxTubes[1].phase = 2;
    gFxTubes[1].end = 0;
    EXPECT_EQ(BattleFx_StepTubes(), 0);
    gFxMirrored = 1;
    int frames = 0;
    while (BattleFx_StepTubes() == 0 && frames < 100) frames++;
    EXPECT_EQ(frames, 32);  // the hit's step, then 31 more until the age passes the end
}

// ---- Fans.

TEST_F(CodedShapesTest, FanRibbonsShowByPoolRulesAndFullPoolsLoseEmissions) {
    BattleFx_ResetFans(0);
    BattleFx_EmitFan(-100, 50, 0, 5, 0, 0, 255, 255, 0, 60, 0.3f, 30);
    BattleFx_StepFans(0);
    auto list = DrawAt([] { gGfxWritePos = BattleFx_DrawFans(gGfxWritePos); });
    EXPECT_EQ(Count(list, 0x01004008u, 0xFFFFFFFFu), 0);  // waiting: the head only
    EXPECT_EQ(Count(list, 0xDA380000u, 0xFFFFFFFFu), 1);
    for (int f = 0; f < 11; f++) BattleFx_StepFans(0);
    EXPECT_EQ(gFxFansA[0].state, 1);
    list = DrawAt([] { gGfxWritePos = BattleFx_DrawFans(gGfxWritePos); });
    EXPECT_EQ(Count(list, 0x01004008u, 0xFFFFFFFFu), 9);

    BattleFx_ResetFans(1);
    BattleFx_EmitFan(-100, -80, 0, 10, 0, 0, 255, 255, 255, 100, 0.3f, 1.0f, 4.0f, 30);
    BattleFx_StepFans(1);
    gEffectShapeWork.fanB[0].points[0].position.y = -10.0f;
    list = DrawAt([] { gGfxWritePos = BattleFx_DrawFans(gGfxWritePos, 34); });
    EXPECT_EQ(Count(list, 0xDA380000u, 0xFFFFFFFFu), 0);  // the head below 0 is not drawn
    EXPECT_EQ(Count(list, 0x01004008u, 0xFFFFFFFFu), 9);
    for (const DlCommand& c : list) {
        if (c.w0 != 0x01004008u) continue;
        for (int i = 0; i < 4; i++) ASSERT_GE(Vtx(c)[i].y, 0);
    }

    // Straight above the target's ground point the aim keeps its vertical speed.
    Vec3f g{};
    BattleFx_GetTargetGroundPoint(&g);
    BattleFx_ResetFans(1);
    BattleFx_EmitFan(g.x, 100, 0, 0, 0, 0, 1, 1, 1, 100, 0.0f, 1.0f, 4.0f, 30);
    gEffectShapeWork.fanB[0].scale = 0.0f;  // no swirl: the head stays above the point
    gEffectShapeWork.fanB[0].points[0].velocity.y = 3.0f;
    for (int f = 0; f < 21; f++) BattleFx_StepFans(1);
    EXPECT_EQ(gEffectShapeWork.fanB[0].state, 1);
    EXPECT_FLOAT_EQ(gEffectShapeWork.fanB[0].points[0].velocity.y, 3.0f);

    BattleFx_ResetFans(0);
    BattleFx_ResetFans(1);
    for (int i = 0; i < 15; i++) BattleFx_EmitFan(0, 0, 0, 0, 0, 0, 1, 1, 1, 10, 0, 100 + i);
    for (int i = 0; i < 27; i++) BattleFx_EmitFan(0, 0, 0, 0, 0, 0, 1, 1, 1, 10, 0, 1, 1, 100 + i);
    EXPECT_EQ(gFxFansA[13].lifetime, 113);
    EXPECT_EQ(gEffectShapeWork.fanB[25].lifetime, 125);
}

// ---- Chains.

TEST_F(CodedShapesTest, ChainsBoomerangTurnAndKeepFourAtOnce) {
    BattleFx_ResetChains(0);
    BattleFx_EmitChain(0, 0, 50, 0, 10, 0, 0, 192, 255, 255, 128, 0.3f, 2.0f, 13.0f, 40);
    std::vector<float> vx;
    for (int f = 0; f < 25; f++) {
        BattleFx_StepChains(0);
        vx.push_back(gFxChains[0][0].points[0].velocity.x);
    }
    EXPECT_FLOAT_EQ(vx[6], -0.5f);
    EXPECT_FLOAT_EQ(vx[19], -20.0f);
    EXPECT_FLOAT_EQ(vx[24], -20.0f);
    EXPECT_NE(vx[18], -20.0f);

    // Chain 3's heading divides by 65535: straight back (0x8000) is a little more than 180.
    BattleFx_ResetChains(2);
    BattleFx_EmitChain(2, 0, 50, 0, -5, 0, 0, 1, 1, 1, 128, 0.8f, 2.0f, 4.0f, 40);
    gFxChains[2][0].start.y = 50.0f;
    BattleFx_StepChains(2);
    EXPECT_FLOAT_EQ(gFxChains[2][0].heading, 32768.0f * 360.0f / 65535.0f);
    EXPECT_GT(gFxChains[2][0].heading, 180.0f);

    for (int i = 0; i < 5; i++) BattleFx_EmitChain(1, 0, 0, 0, 1, 0, 0, 1, 1, 1, 1, 0, 1, 1, 40 + i);
    for (const ChainTrail& c : gFxChains[1]) EXPECT_NE(c.lifetime, 44);
    EXPECT_EQ(gFxChains[1][3].lifetime, 43);

    // A head below height 0 draws no model, its ribbon raised to 0.
    gFxChains[1][0].points[0].position.y = -30.0f;
    for (int i = 1; i < 4; i++) gFxChains[1][i].active = 0;
    const auto list = DrawAt([] { gGfxWritePos = BattleFx_DrawChains(1, gGfxWritePos); });
    EXPECT_EQ(Count(list, 0xDA380000u, 0xFFFFFFFFu), 0);
    EXPECT_EQ(Count(list, 0x01004008u, 0xFFFFFFFFu), 14);
}

// ---- The list's space.

TEST_F(CodedShapesTest, EightShapesInAFullListDropWhatHasNoRoomAndWriteNoFurther) {
    // A buffer small enough that the tails run out: whatever the draws skip, nothing is written
    // past the list's end and the write pointer stays inside.
    Gfx_FreeDisplayLists();
    Gfx_AllocDisplayLists(0x3000, 0);
    Gfx* start = gGfxWritePos;
    const DisplayListBuffer* buffer = Gfx_GetDisplayListBuffer();
    BattleFx_WaterShapeStart(0, 0);
    BattleFx_TrailAShapeStart(0, 0);
    BattleFx_SpiralFighterShapeStart(0, 0);
    BattleFx_SheetBShapeStart(0, 0);
    BattleFx_TubePair1ShapeStart(0, 0);
    BattleFx_BeamShapeStart(0, 0);
    BattleFx_FanAShapeStart(0, 0);
    BattleFx_Chain2ShapeStart(0, 0);
    void (*draws[8])() = {BattleFx_WaterShapeDraw, BattleFx_TrailShapeDraw, BattleFx_SpiralShapeDraw,
                          BattleFx_SheetBShapeDraw, BattleFx_TubeShapeDraw,  BattleFx_BeamShapeDraw,
                          BattleFx_FanAShapeDraw,  BattleFx_Chain2ShapeDraw};
    for (int frame = 0; frame < 3; frame++) {
        BattleFx_WaterShapeUpdate();
        BattleFx_TrailAShapeUpdate();
        BattleFx_SpiralFighterShapeUpdate();
        BattleFx_SheetBShapeUpdate();
        BattleFx_TubeShapeUpdate();
        BattleFx_BeamShapeUpdate();
        BattleFx_FanAShapeUpdate();
        BattleFx_Chain2ShapeUpdate();
        for (auto draw : draws) draw();
        ASSERT_GE(gGfxWritePos, start);
        ASSERT_LE(reinterpret_cast<const uint8_t*>(gGfxWritePos), buffer->tail);
    }
}

}  // namespace
