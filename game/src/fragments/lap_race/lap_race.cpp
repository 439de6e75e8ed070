// The lap race's description on the mini-games' skeleton, its set-up, race reset, the steps it
// gives the skeleton's states and its drawing.
//
// The game's description on the skeleton (heap region "MYRM", its set-up steps, the screen cleared
// to 0x0401 with the HUD also under the page, the frame count, camera and music queue each frame,
// the stopwatch's tick after it), `LapRace_Init`, the nine tuning rows (registered, never drawn),
// the race reset `func_86405CB4` (its seed through the cross-check hook, index 6), false starts,
// the race step with the finish (every hazard bursts) and the drawing.
#include "fragments/lap_race/lap_race.h"

#include <algorithm>
#include <bit>

#include "data/minigame.h"
#include "fragments/minigame_library/mg_actor.h"
#include "fragments/minigame_library/mg_colour.h"
#include "fragments/minigame_library/mg_graph.h"
#include "fragments/minigame_library/mg_sprite.h"
#include "fragments/minigame_library/mg_tune.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/video.h"
#include "models/geo.h"
#include "models/model.h"
#include "models/objects.h"
#include "models/scene_draw.h"
#include "pending/pending.h"
#include "port/runtime/clock.h"
#include "sound/game_sound.h"

using namespace MgActors;

// Every step here works on one record, reached through gLapRaceGame, so that pointer and the
// record's context must be set before LapRace_Init or the skeleton's hooks run. LapRace_Init
// builds models and pools once and ends in the race reset; the hooks then carry the race from page
// to track, countdown, play and banner by changing the record's state. The reset runs again for a
// replay without rebuilding any model.
LapRaceGame gLapRace;
LapRaceGame* gLapRaceGame;
GraphNode gLapRaceShadowRoot, gLapRaceHazardRoot, gLapRaceIconRoot;

namespace {

LapRaceGame& G() {
    return *gLapRaceGame;
}

constexpr int32_t kPageLayout = 100;
constexpr int32_t kRunnerModels = 108, kSceneryModels = 113;

// Runs before LapRace_Init in kSetupOrder, because LapRace_Init takes a frame of sprite file 150
// for the hazards' display list.
void Load() {
    for (uint16_t file : {150, 159, 434, 385, 386, 387}) {
        Sprite_LoadFile(file);
    }
    MgHud_LoadDigits();
}

// Every frame before the states: the frame count, the camera matrices from the scene's camera, the
// music queue.
void BeforeStep() {
    LapRaceGame& g = G();
    // Without a camera, as when no arena could be had for the scene, the matrices of the previous
    // frame stay.
    if (g.camera_node != nullptr) {
        MgCam_BuildMatrices(&g.view, g.camera_node);
    }
    LapRace_StepMusic();
}

void PageStep() {
    MgActor_UpdateAll(&G().intro_pool);
}

// While the fade to the track runs the camera is the page's.
void ToTrackStep() {
    LapRaceGame& g = G();
    // BeforeStep has already built the view from the track's camera in this frame, so the page's
    // camera must overwrite it here. A page scene without a camera leaves the track's view.
    if (const CameraNode* page_camera = g.intro.scene != nullptr ? GraphNode_FindCamera(g.intro.scene) : nullptr) {
        MgCam_BuildMatrices(&g.view, page_camera);
    }
    MgActor_UpdateAll(&g.intro_pool);
}

// Shared by the normal flow and by the demo branch of LapRace_Init, which calls it directly.
void EnterTrack() {
    LapRace_DespawnIntroRunners();
    LapRace_SpawnRunners();
}

void CountdownStep() {
    LapRaceGame& g = G();
    LapRace_StepPhysics();
    for (int32_t i = 0; i < 4; i++) {
        // A press of A before the go costs that runner its start dash. The test comes ahead of the
        // countdown's end below, so a press on the very frame play begins still counts as too
        // early. Pad i is taken to belong to runner slot i.
        if ((Input_Pressed(i) & kLapRaceA) != 0) {
            g.runner_slots[i].flags &= ~LAPRACE_DASH_READY;
        }
    }
    if (MgOverlay_CountdownSounds(kSoundRequestRaceCountdownCount, kSoundRequestRaceGo)) {
        g.state = kMgPlay;
        LapRace_QueueMusic(34, 30);
        MgTimer_Start();
        LapRace_ShowHud();
    }
}

void ReplayReset() {
    func_86405CB4();
    MgAfterMenu_Init(G().context);
}

void AfterStep() {
    MgTimer_Tick(MgPause_IsPaused() != 0 ? 1 : 0);
}

constexpr MgSetupStep kSetupOrder[] = {kMgSetupScreen, kMgSetupArchive, kMgSetupBanner, kMgSetupPage, kMgSetupLoad,
                                       kMgSetupPagePrinter, kMgSetupSegment, kMgSetupStickPads, kMgSetupGame,
                                       kMgSetupEnd};

// The skeleton steps LapRace_Update's states (MgOverlay_Step) and leaves with LapRace_Leave's fade
// (MgOverlay_Leave).
constexpr MgOverlay kLapRaceOverlay = {
    .heap_tag = HeapTag("MYRM"), .layout = kPageLayout, .archive_bits = 291, .frame_buffers = 2, .push_first = 1,
    .printer_fonts = 2, .order = kMgLoopStepThenDraw, .states = kMgNextFlowStates, .rules = kMgFlowNext,
    .setup_order = kSetupOrder, .clear_colour = 0x0401, .hud_with_page = 1, .load = Load, .setup = LapRace_Init,
    .before_step = BeforeStep, .draw_frame = LapRace_Draw, .draw_hud = LapRace_DrawHud, .page_step = PageStep,
    .to_play_step = ToTrackStep, .play_ready = EnterTrack, .countdown_step = CountdownStep,
    .play_step = LapRace_UpdateRace, .banner_step = LapRace_StepPhysics, .replay_reset = ReplayReset,
    .after_step = AfterStep};

// Holds addresses inside the current record, not copies, so it must be filled again through
// LapRace_Flow if gLapRaceGame is pointed elsewhere.
MgOverlayFlow g_flow;

void DespawnLive(MgActorPool& pool) {
    ForLive(pool, [&](MgActor* a) { MgActor_Despawn(&pool, a); });
}

}  // namespace

int32_t LapRace_T(int32_t n) {
    const int32_t r = Video_GetFrameRate();
    const int32_t p = n * r;
    // Adding or subtracting half the divisor rounds to the nearest frame, halves away from zero,
    // where plain division would cut towards zero. At 50 frames a second, n = 3 gives (150 + 30) /
    // 60 = 3 and n = -3 gives -3; n = 10 gives 530 / 60 = 8. At 60, n comes back unchanged.
    return (p >= 0 ? p + 30 : p - 30) / 60;
}

MgOverlayFlow& LapRace_Flow() {
    LapRaceGame& g = G();
    // The whole object is assigned, so members not named here return to their defaults on each
    // call.
    g_flow = {.overlay = &kLapRaceOverlay, .state = &g.state, .result = &g.result, .page = &g.intro,
              .banner = &g.banner, .demo = &g.demo, .markers = &g.markers, .next = &g.next,
              .draw_word = &g.draw_flags, .scene_root = &g.scene_root};
    return g_flow;
}

void LapRace_OpenScreen() {
    MgOverlay_Open(LapRace_Flow(), G().context);
}

void LapRace_Init() {
    LapRaceGame& g = G();
    MgContext* c = g.context;
    MgDemo_Init(&g.demo);
    if (c->kind == kMgKindDemo) {
        MgDemo_Start(&g.demo, 20);
    }
    ModelArchive_LoadFile(kSceneryModels);
    HeapArena* arena = MgGraph_NewFreeArena();
    // A failed arena skips its builds and leaves those model pointers as they were; the pools and
    // the reset below are still set up.
    if (arena != nullptr) {
        g.scene_root = MgGraph_BuildLayoutData(arena, gLapRaceSceneGeo);
        for (int32_t k = 0; k < 2; k++) {
            g.scenery_models[k] = static_cast<GraphNode*>(ModelArchive_BuildGeo(arena, kSceneryModels, k));
        }
        g.hazard_model = MgGraph_BuildLayoutData(arena, gLapRaceHazardGeo);
        g.dust_model = MgGraph_BuildLayoutData(arena, gLapRaceDustGeo);
    }
    for (int32_t i = 0; i < 4; i++) {
        // Trims the arena of the pass before, once its last model is built: the scenery's on the
        // first pass, then the previous runner's. The last runner's arena is trimmed after the
        // loop.
        if (arena != nullptr) {
            Heap_TrimArena(arena);
        }
        ModelArchive_LoadFile(kRunnerModels);
        arena = MgGraph_NewFreeArena();
        const int32_t tint = MgCtx_GetPlayerCreatureColor(c, 6, i);
        for (int32_t part = 0; part < 2 && arena != nullptr; part++) {
            // Indexed by part first, then runner: each of the four runners gets its own two parts
            // built in its tint, eight models in all.
            g.runner_models[part][i] = static_cast<GraphNode*>(ModelArchive_BuildGeoTinted(arena, kRunnerModels, part, tint));
        }
    }
    if (arena != nullptr) {
        Heap_TrimArena(arena);
    }
    if (g.scene_root != nullptr) {
        g.camera_node = GraphNode_FindCamera(g.scene_root);
        if (g.camera_node != nullptr) {
            GraphNode_SetCallback(&g.camera_node->node, reinterpret_cast<uint64_t>(&LapRace_CameraCallback), 0);
        }
    }
    g.hazard_list = MgSprite_MakeDisplayList(Sprite_Get(150, gLapRaceHazardFrames[0]), 0xF000000);
    Scene_InitRoots();
    MgScene_ResetRoot();
    LapRace_SetTuning();
    // The group roots must be initialised before the pools, since the hazard pool below is given
    // its root at once.
    GraphNode_InitGroup(nullptr, &gLapRaceShadowRoot);
    GraphNode_InitGroup(nullptr, &gLapRaceHazardRoot);
    GraphNode_InitGroup(nullptr, &gLapRaceIconRoot);
    MgPause_Init(c);
    MgAfterMenu_Init(c);
    MgCountdown_Init();
    MgTimer_Init();
    MgActorPool_Init(&g.runners, g.runner_slots, 4);
    for (int32_t i = 0; i < 4; i++) {
        // Slot i keeps record i for good, which is why other code can index slots and records by
        // the same runner number.
        g.runner_slots[i].data = &g.runner_records[i];
    }
    MgActorPool_InitWithRoot(&gLapRaceHazardRoot, &g.hazards, g.hazard_slots, 24);
    for (int32_t i = 0; i < 24; i++) {
        g.hazard_slots[i].data = &g.hazard_records[i];
    }
    MgActorPool_Init(&g.dust, g.dust_slots, 80);
    LapRace_InitShadows();
    LapRace_InitItemIcons();
    MgActorPool_InitWithRoot(&gMgIntroRoot, &g.intro_pool, g.intro_slots, 4);
    LapRace_SpawnScenery();
    MgPlayerTag_CreateDefault(&g.tags, c->humans);
    MgMarker_Init(&g.markers, c, nullptr);
    MgParticle_CreateDefaultPool(&g.particles, 30);
    LapRace_InitInfield();
    g.draw_flags = 0;
    // Comes after all the pools are initialised, because the reset despawns from them and spawns
    // the page's creatures.
    func_86405CB4();
    // A demo skips the page: EnterTrack removes the creatures the reset has just spawned, puts the
    // runners on the track and the countdown starts at once.
    if (c->kind == kMgKindDemo) {
        EnterTrack();
        g.state = kMgCountdown;
        MgCountdown_Start();
    }
}

void LapRace_SetTuning() {
    LapRaceGame& g = G();
    const float r = float(Video_GetFrameRate());
    // Turns amounts per second into amounts per frame: 51 becomes 0.85 at 60 frames a second and
    // 1.02 at 50. The rate is read only here, so a later change of rate does not reach these
    // values, unlike LapRace_T, which reads it on each call.
    g.max_speed = gLapRaceTuning[0] / r;
    g.accel_base = 51.0f / r;
    g.laps = 9;
    MgLib_ResetState();
    // The image's row bounds: a float pair for the camera, the top speed and the acceleration,
    // then an integer pair for the laps.
    static float float_bounds[2];
    // Static, like the float bounds and the labels, so that the pointers handed to MgTune_AddItem
    // stay valid after this function returns.
    static int32_t int_bounds[2];
    for (int32_t k = 0; k < 2; k++) {
        // The first two words hold the bits of floats and are reinterpreted, not converted:
        // 0x3F800000 would give 1.0, not 1065353216. The last two are plain integers.
        float_bounds[k] = std::bit_cast<float>(gLapRaceRowFormats[k]);
        int_bounds[k] = int32_t(gLapRaceRowFormats[2 + k]);
    }
    // The order must match the label rows: eye, target, top speed, acceleration. The laps are an
    // integer and so take row 8 by themselves.
    float* floats[8] = {&g.camera.eye[0],    &g.camera.eye[1],    &g.camera.eye[2], &g.camera.target[0],
                        &g.camera.target[1], &g.camera.target[2], &g.max_speed,     &g.accel_base};
    static char labels[9][13];
    for (int32_t row = 0; row < 9; row++) {
        // Labels start 12 bytes apart, but the last one is read for 8 bytes only, bytes 96 to 103.
        // The 13th byte of each buffer leaves room for the terminating zero after a full 12.
        const int32_t size = row < 8 ? 12 : 8;
        std::copy_n(&gLapRaceRowLabels[12 * row], size, labels[row]);
        labels[row][size] = 0;
        if (row < 8) {
            MgTune_AddItem(0, 0, row, labels[row], 12, row, kMgTuneF32, 4, 2, floats[row], &float_bounds[0],
                           &float_bounds[1]);
        } else {
            MgTune_AddItem(0, 0, row, labels[row], 12, row, kMgTuneS32, 2, 0, &g.laps, &int_bounds[0], &int_bounds[1]);
        }
    }
}

void func_86405CB4() {
    LapRaceGame& g = G();
    // Seeded ahead of every spawn, so that random draws made while spawning follow from this seed.
    Rand_SetSeed(xcheck_random(6, "func_86405CB4", uint32_t(clock_get_time())));
    DespawnLive(g.runners);
    DespawnLive(g.hazards);
    DespawnLive(g.dust);
    LapRace_DespawnShadows();
    LapRace_DespawnItemIcons();
    // Only the page's creatures are spawned here; the runners wait for EnterTrack, which also
    // removed the previous page's creatures before a replay gets here.
    LapRace_SpawnIntroRunners();
    // Gives the leader a valid record before any standings have been worked out.
    g.leader = &g.runner_records[0];
    LapRace_SetCamera(120, 430, 40, 120, 0, -210);
    LapRace_ResetHud();
    LapRace_ResetMusic();
    MgTimer_Hide();
}

void LapRace_TakeWinners(int32_t w[4]) {
    LapRaceGame& g = G();
    int32_t winners = 0;
    for (int32_t i = 0; i < 4; i++) {
        w[i] = (g.runner_slots[i].flags & LAPRACE_WINNER) != 0 ? 1 : 0;
        winners += w[i];
    }
    // Flags 1, 1, 0, 1 are kept as three winners, while 1, 1, 1, 1 becomes all zero. The actors'
    // own flags are cleared along with w, so code that reads them later agrees with the banner.
    if (winners == 4) {
        for (int32_t i = 0; i < 4; i++) {
            g.runner_slots[i].flags &= ~LAPRACE_WINNER;
            w[i] = 0;
        }
    }
}

void LapRace_UpdateRace() {
    LapRaceGame& g = G();
    // The runners move first, so the finish is judged on this frame's positions.
    LapRace_StepPhysics();
    if (!LapRace_CheckFinish()) {
        return;
    }
    ForLive(g.hazards, [](MgActor* h) {
        // Appearing and armed are cleared as bursting is set, so no hazard is left in two phases,
        // and the actor's frame count restarts for the burst.
        h->flags = (h->flags & ~(LAPRACE_HAZARD_APPEARING | LAPRACE_HAZARD_ARMED)) | LAPRACE_HAZARD_BURSTING;
        h->frames = 0;
    });
    // A demo ends without winners, banner or time shown, and the state is not changed here.
    if (g.context->kind == kMgKindDemo) {
        MgDemo_Stop(&g.demo);
        return;
    }
    // From the next frame the skeleton runs the banner's step, which is the physics alone, so the
    // finish is handled once.
    g.state = kMgResults;
    int32_t w[4];
    LapRace_TakeWinners(w);
    MgResult_Show(&g.banner, g.context, 6, w[0], w[1], w[2], w[3]);
    MgTimer_Show();
    LapRace_HudToResults();
}

void LapRace_Draw() {
    // Uses g_flow as it was last filled, so LapRace_Flow must have been called before the first
    // draw.
    MgOverlay_Draw(g_flow, nullptr);
}
