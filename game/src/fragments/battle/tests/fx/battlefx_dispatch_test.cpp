// Effect ids routed to scripts and coded effects, the pending move and extra effects, the order of
// the per-frame update, the draw phase's commands, the coded-effect slots and the end of effects.
#include <algorithm>
#include <array>

#include "battlefx_effects_testing.h"
#include "fragments/battle/base/battle_trace.h"

namespace {

using FxTesting::EffectsTest;
using FxTesting::Log;

using Starts = std::vector<std::pair<int32_t, int32_t>>;

class FxDispatchTest : public EffectsTest {
  protected:
    // Script `id` leaves one fire-once spawner; whether it ran shows as a live spawner.
    void ScriptWithSpawner(int32_t id) {
        const uint32_t def = Words({0x0100, 0, 0, 0});
        SetScript(id, Script{}.Def(5, def).Op(0));
    }
    // A particle of the fighter drawn by the definition, with its flags, and a shown shape when
    // asked for.
    static EffectParticle* FighterParticle(const SpawnerDef* def, BattleFxFighter& fighter, uint32_t flags,
                                           bool shape) {
        EffectParticle* p = BattleObj_Alloc();
        p->kind = 0;
        p->spawnerDef = def;
        p->model = &fighter.model;
        p->flags = flags;
        if (shape) {
            HmsShape* s = BattleFx_AllocShape();
            s->object.node.flags |= 1;
            p->attached = &s->object;
        }
        return p;
    }
};

TEST_F(FxDispatchTest, IdsRouteToScriptsAndCodedEffectsAndNumbersPastTheTableStartNothing) {
    ScriptWithSpawner(7);
    Load();
    struct Case {
        int32_t id;
        Starts starts;
        int32_t alternate;
        int32_t spawners;
        bool line;
    };
    const Case cases[] = {
        {0x3005, {{5, 42}}, 1, 0, false},
        {0x2005, {{5, 42}}, 0, 0, false},
        {0x0007, {}, -1, 1, false},
        {0x0008, {}, -1, 0, false},    // no script in the table
        {0x201D, {{29, 42}}, 0, 0, false},
        {0x201E, {}, -1, 0, true},     // coded number 30
        {0x4005, {}, -1, 0, true},     // an extra-effect word: coded number 0x2005
        {0xFFFF, {}, -1, 0, true},
    };
    for (const Case& c : cases) {
        Log().starts.clear();
        BattleFx_ClearSpawners();
        gFxCodedAlt = -1;
        testing::internal::CaptureStderr();
        BattleFx_PlayEffect(c.id, 42);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Log().starts, c.starts) << std::hex << c.id;
        EXPECT_EQ(gFxCodedAlt, c.alternate) << std::hex << c.id;
        EXPECT_EQ(BattleFx_CountLiveSpawners(), c.spawners) << std::hex << c.id;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), c.line ? 1 : 0) << err;
        if (c.line) {
            EXPECT_EQ(err.rfind("[fx] ", 0), 0u) << err;
        }
    }
}

TEST_F(FxDispatchTest, AListPlaysEachIdAndListsDoNotNest) {
    BattleFxEffectListTable[2] = Words({0x2001, 0x8003, 0x3002, 0, 0x2004});
    BattleFxEffectListTable[3] = Words({0x2009, 0});
    BattleFxEffectTable[80].moveWord = 0x8002;
    Load();
    gFxMove = 80;
    gFxMoveKind = 0;
    gFxMovePending = 1;
    testing::internal::CaptureStderr();
    BattleFx_RunPendingMoveEffect();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(Log().starts, (Starts{{1, 80}, {2, 80}}));  // 0x8003 is an id, not list 3
    EXPECT_EQ(gFxMovePending, 0);
}

TEST_F(FxDispatchTest, PendingMoveEffectsByKindAndExtraEffectsWithoutIndirection) {
    BattleFxEffectTable[10] = FxEffectRow{0x2003, 0x2006, 0};
    BattleFxEffectTable[11] = FxEffectRow{0x4001, 0, 0};
    BattleFxEffectTable[12] = FxEffectRow{5, 0, 0};
    BattleFxEffectTable[13] = FxEffectRow{0x4002, 0, 0};
    BattleFxIndirectionSecond[1] = FxHalves{0x2007, 0x2008};
    BattleFxIndirectionSecond[2] = FxHalves{0x2009, 0x200A};
    BattleFxIndirectionFirst[5] = FxHalves{0x200B, 0x200C};
    BattleFxEffectTable[260] = FxEffectRow{0x4002, 0, 0};  // an extra effect: coded 0x2002, no indirection
    BattleFxEffectTable[261] = FxEffectRow{0x3004, 0, 0};
    struct Case {
        int32_t move, kind;
        Starts starts;
    };
    const Case cases[] = {
        {10, 0, {{3, 10}}},  // below 0x4000: an id
        {11, 0, {{7, 11}}},  // the first half of the second indirection
        {12, 1, {{12, 12}}}, // kind 1 below 0x4000: the first indirection's second half
        {13, 1, {{10, 13}}}, // kind 1 with 0x4000: the second indirection's second half
        {10, 2, {{6, 10}}},  // the second effect word
        {10, 3, {}},         // dropped
        {400, 0, {}},        // past the table
    };
    for (const Case& c : cases) {
        Log().starts.clear();
        gFxMove = c.move;
        gFxMoveKind = c.kind;
        gFxMovePending = 1;
        BattleFx_RunPendingMoveEffect();
        EXPECT_EQ(Log().starts, c.starts) << c.move << " kind " << c.kind;
        EXPECT_EQ(gFxMovePending, 0);
    }
    for (auto [id, starts] : {std::pair{260, Starts{}}, std::pair{261, Starts{{4, 261}}}}) {
        Log().starts.clear();
        gFxExtraId = id;
        gFxExtraPending = 1;
        testing::internal::CaptureStderr();
        BattleFx_RunPendingExtraEffect();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(Log().starts, starts) << id;
        EXPECT_EQ(gFxExtraPending, 0);
    }
}

TEST_F(FxDispatchTest, TheUpdatePlaysPendingEffectsFiresSpawnersStepsParticlesThenCodedEffects) {
    // Move 20's script leaves a kind-2 spawner firing on its first step; its colour track keeps
    // the particle alive.
    const uint32_t def = Words({0x0000, 0, 0, 0});
    SetScript(20, Script{}.Def(5, def).Op(0));
    BattleFxEffectTable[20].moveWord = 20;
    Load();
    CameraNode view{};
    view.eye = Vec3f{0, 0, 0};
    view.target = Vec3f{0, 0, 100};
    BattleFx_PlayEffect(0x2001, 0);  // a running coded effect, updated last
    BattleFx_StartMoveEffect(20, &F(0), &F(1));
    struct Seen {
        int32_t pending, particles, spawners;
        CameraNode* camera;
        uint8_t age;
    } seen{};
    Log().onUpdate = [&seen] {
        std::vector<EffectParticle*> live;
        for (int32_t i = 0; i < kBattleObjCount; i++) {
            if (gBattleObjects.objects[i].inUse) live.push_back(&gBattleObjects.objects[i]);
        }
        seen = Seen{gFxMovePending, int32_t(live.size()), BattleFx_CountLiveSpawners(), gFxViewCamera,
                    live.empty() ? uint8_t(99) : live[0]->frame};
    };
    BattleFx_EffectProcess(2, &view, 0);
    EXPECT_EQ(seen.pending, 0);
    EXPECT_EQ(seen.particles, 1);  // fired in the same frame
    EXPECT_EQ(seen.spawners, 0);   // fire-once: freed
    EXPECT_EQ(seen.camera, &view);
    EXPECT_EQ(seen.age, 0);  // the timers ran before it was made
    BattleFx_EffectProcess(2, &view, 0);
    EXPECT_EQ(seen.age, 1);
    EXPECT_EQ(Log().updates, (std::vector<int32_t>{1, 1}));

    // The probe, while on, sees the frame's end: coded slot 0 updating and drawing, one particle.
    static std::vector<std::array<uint32_t, 6>> probes;
    probes.clear();
    BattleTraceHooks hooks{};
    hooks.probeActive = [] { return true; };
    hooks.probe = [](uint32_t u, uint32_t d, uint32_t s, uint32_t p, uint32_t n, uint32_t k) {
        probes.push_back({u, d, s, p, n, k});
    };
    Battle_SetTraceHooks(hooks);
    gFxExtraId = 999;  // past the table: pending until the update clears it
    gFxExtraPending = 1;
    BattleFx_EffectProcess(2, &view, 0);
    hooks.probeActive = [] { return false; };
    Battle_SetTraceHooks(hooks);
    BattleFx_EffectProcess(2, &view, 0);
    Battle_SetTraceHooks(BattleTraceHooks{});
    ASSERT_EQ(probes.size(), 1u);
    EXPECT_EQ(probes[0], (std::array<uint32_t, 6>{1, 1, 0, 0, 1, 0}));
}

TEST_F(FxDispatchTest, PhaseThreeDrawsCodedEffectsThenTheThreeDAndTwoDLayers) {
    Load();
    std::vector<Gfx> list(64);
    gGfxWritePos = list.data();
    CameraNode camera{};
    static uint32_t projection[16], view[16];
    camera.persp_matrix = projection;
    camera.view_fixed = view;
    camera.persp_normal = 0x1234;
    gSceneCurrentCamera = &camera;
    BattleFx_PlayEffect(0x2003, 0);
    BattleFx_EffectProcess(5, nullptr, 3);
    std::vector<uint32_t> words;
    for (const Gfx* g = list.data(); g < gGfxWritePos; g++) words.push_back(g->w0);
    EXPECT_EQ(words, (std::vector<uint32_t>{0x00520003u, 0xDB0E0000u, 0xDA380007u, 0xDA380005u, 0xDA380007u}));
    EXPECT_EQ(list[1].w1, 0x1234u);
    // The last projection is matrix 366 of the frame's area: the 320 x 240 orthographic one.
    Mtx ortho;
    guOrtho(&ortho, 0.0f, 320.0f, 0.0f, 240.0f, -2.0f, 2.0f, 1.0f);
    EXPECT_EQ(std::memcmp(&matrices_[kFxOrthoMatrix], &ortho, sizeof(Mtx)), 0);
    // Phase 4 draws nothing.
    const Gfx* before = gGfxWritePos;
    BattleFx_EffectProcess(5, nullptr, 4);
    EXPECT_EQ(gGfxWritePos, before);
}

TEST_F(FxDispatchTest, TheNinthAndTenthCodedEffectsTakeSlotsZeroAndOne) {
    Load();
    for (int n = 0; n < 10; n++) BattleFx_StartCodedEffect(n, n);
    EXPECT_EQ(gFxCodedUpdate[0], reinterpret_cast<FxCodedUpdate>(gFxCodedUpdateTable.routines[8]));
    EXPECT_EQ(gFxCodedUpdate[1], reinterpret_cast<FxCodedUpdate>(gFxCodedUpdateTable.routines[9]));
    EXPECT_EQ(gFxCodedUpdate[2], reinterpret_cast<FxCodedUpdate>(gFxCodedUpdateTable.routines[2]));
    EXPECT_EQ(gFxCodedSlot, 2);
    // An update that answers 1 frees its slot (draw too); the counter does not come back to it.
    Log().finishAfter = 1;
    BattleFx_UpdateCodedEffects(nullptr);
    EXPECT_EQ(gFxCodedUpdate[0], nullptr);
    EXPECT_EQ(gFxCodedDraw[0], nullptr);
    BattleFx_StartCodedEffect(11, 0);
    EXPECT_EQ(gFxCodedUpdate[2], reinterpret_cast<FxCodedUpdate>(gFxCodedUpdateTable.routines[11]));
}

TEST_F(FxDispatchTest, AlternateIdsSurviveAPlainEndOfEffects) {
    Load();
    struct Case {
        int32_t id, mode;
        bool running;
    };
    const Case cases[] = {{0x3001, 0, true}, {0x2001, 0, false}, {0x3001, 1, false}, {0x3001, 2, false}};
    for (const Case& c : cases) {
        BattleFx_ResetCodedEffects();
        BattleFx_PlayEffect(c.id, 0);
        gFxVariant = 5;
        BattleFx_EndEffects(c.mode);
        EXPECT_EQ(gFxCodedUpdate[0] != nullptr, c.running) << std::hex << c.id << " mode " << c.mode;
        EXPECT_EQ(gFxVariant, c.mode == 0 ? 5 : 0);
    }
}

TEST_F(FxDispatchTest, FighterSweepsKeepTheirStatusShapesAndResumeSkipsShapelessParticles) {
    Load();
    // Particles of fighter 0 with looks of shape models 18, 317 and 211, held and marked to go.
    FxLook looks[3] = {{18, 0, 0, 0, nullptr, nullptr}, {317, 0, 0, 0, nullptr, nullptr}, {211, 0, 0, 0, nullptr, nullptr}};
    SpawnerDef defs[3]{};
    for (int k = 0; k < 3; k++) defs[k].look = &looks[k];
    auto make = [&](int k, bool shape) {
        return FighterParticle(&defs[k], F(0), kObjHeld | 0x8000 | kObjEndMark, shape);
    };
    struct Case {
        uint16_t status, flags;
        bool kept[3];  // models 18, 317, 211
    };
    const Case cases[] = {{0, 0, {false, false, false}}, {1, 0, {true, false, false}},
                          {32, 0, {false, true, false}}, {0, 4, {false, false, true}}};
    for (const Case& c : cases) {
        BattleObj_ClearAll(true);
        BattleFx_InitShapePool();
        R().card[0].status = c.status;
        R().card[0].flags = c.flags;
        EffectParticle* p[3] = {make(0, true), make(1, true), make(2, true)};
        BattleFx_ReleaseFighterParticlesKeepStatus(&F(0));
        for (int k = 0; k < 3; k++) {
            EXPECT_EQ((p[k]->flags & kObjHeld) != 0, c.kept[k]) << c.status << " " << c.flags << " " << k;
            EXPECT_EQ(p[k]->alive, c.kept[k] ? 1 : 0);
            EXPECT_EQ(p[k]->attached->node.flags & 1, c.kept[k] ? 1 : 0);
        }
    }
    // The 211 rule keeps only that model; the plain release keeps none; another fighter's stay.
    BattleObj_ClearAll(true);
    EffectParticle* a = make(2, false);
    EffectParticle* b = make(0, false);
    EffectParticle* other = make(0, false);
    other->model = &F(1).model;
    BattleFx_ReleaseFighterParticlesKeep211(&F(0));
    EXPECT_NE(a->flags & kObjHeld, 0u);
    EXPECT_EQ(b->flags & kObjHeld, 0u);
    BattleFx_ReleaseFighterParticles(&F(0));
    EXPECT_EQ(a->flags & kObjHeld, 0u);
    EXPECT_NE(other->flags & kObjHeld, 0u);

    // Suspending 317 hides every such shape; resuming shows the first one that has a shape.
    BattleObj_ClearAll(true);
    BattleFx_InitShapePool();
    EffectParticle* shapeless = make(1, false);
    EffectParticle* first = make(1, true);
    EffectParticle* second = make(1, true);
    BattleFx_SuspendStatusParticles(&F(0), 1);
    EXPECT_EQ(first->attached->node.flags & 1, 0);
    EXPECT_EQ(second->attached->node.flags & 1, 0);
    BattleFx_ResumeStatusParticle(&F(0), 1);
    EXPECT_EQ(shapeless->attached, nullptr);
    EXPECT_EQ(first->attached->node.flags & 1, 1);
    EXPECT_EQ(second->attached->node.flags & 1, 0);
    // Kind 2 marks 0x100000 on model 18 and resumes the first only.
    EffectParticle* s1 = make(0, false);
    EffectParticle* s2 = make(0, false);
    BattleFx_SuspendStatusParticles(&F(0), 2);
    BattleFx_ResumeStatusParticle(&F(0), 2);
    EXPECT_EQ(s1->flags & 0x100000, 0u);
    EXPECT_NE(s2->flags & 0x100000, 0u);
}

TEST_F(FxDispatchTest, HidingAFighterPutsItsStatusShapesAway) {
    Load();
    FxLook looks[2] = {{18, 0, 0, 0, nullptr, nullptr}, {317, 0, 0, 0, nullptr, nullptr}};
    SpawnerDef defs[2]{};
    for (int k = 0; k < 2; k++) defs[k].look = &looks[k];
    auto make = [&](int k, int side) { return FighterParticle(&defs[k], F(side), 0, true); };
    struct Case {
        uint16_t status;
        bool marked18, hidden317;
    };
    const Case cases[] = {{0, false, false}, {2, true, false}, {4, true, false}, {32, false, true}, {8, false, false}};
    for (bool throughOther : {false, true}) {
        for (const Case& c : cases) {
            BattleObj_ClearAll(true);
            BattleFx_InitShapePool();
            R().card[0].status = c.status;
            R().card[1].status = c.status;
            EffectParticle* sleep = make(0, 0);
            EffectParticle* mark = make(1, 0);
            EffectParticle* othersSleep = make(0, 1);
            F(0).model.node.flags |= kNodeActive;
            if (throughOther) {
                BattleFx_ShowFighterHideOther(&F(1));
            } else {
                BattleFx_HideFighterModel(&F(0));
            }
            EXPECT_EQ(F(0).model.node.flags & kNodeActive, 0) << c.status;
            EXPECT_EQ((sleep->flags & 0x100000) != 0, c.marked18) << c.status << " " << throughOther;
            EXPECT_EQ((mark->attached->node.flags & 1) == 0, c.hidden317) << c.status << " " << throughOther;
            EXPECT_EQ(othersSleep->flags & 0x100000, 0u) << c.status;  // the shown side keeps its own
        }
    }
}

TEST_F(FxDispatchTest, TimedParticlesAndTheHitCheckEndEffects) {
    Load();
    EffectParticle* timed = BattleObj_Alloc();
    timed->flags = 0x40000 | kObjEndMark | 0x1;
    BattleFx_ClearTimedParticles(0);
    EXPECT_EQ(timed->flags, 0x1u);
    gFxExtraPending = 0;
    BattleFx_AllocSpawner();
    BattleFx_ClearTimedParticles(1);
    EXPECT_EQ(BattleFx_CountLiveSpawners(), 0);
    EXPECT_EQ(gFxExtraId, 287);
    EXPECT_EQ(gFxExtraPending, 1);

    // With result class 1 the hit check ends everything for most moves, only switches the fighter
    // for move 57, and starts the hit effect for the listed moves and any other class.
    struct Case {
        int32_t move;
        uint8_t result;
        int32_t pending;
        BattleFxFighter* fighter;
        bool ended;
    };
    const Case cases[] = {{45, 1, 1, &F(1), false}, {57, 1, 0, &F(1), false}, {60, 1, 0, &F(0), true},
                          {60, 2, 1, &F(1), false}};
    for (const Case& c : cases) {
        gFxMovePending = 0;
        gBattleScene.effectFighter = &F(0);
        EffectParticle* p = BattleObj_Alloc();
        p->flags = 0x1;
        R().flags = c.result;
        BattleFx_StartHitEffectChecked(c.move, &F(0), &F(1));
        EXPECT_EQ(gFxMovePending, c.pending) << c.move;
        EXPECT_EQ(gBattleScene.effectFighter, c.fighter) << c.move;
        EXPECT_EQ(p->inUse == 0, c.ended) << c.move;
        BattleObj_ClearAll(true);
    }
}

}  // namespace
