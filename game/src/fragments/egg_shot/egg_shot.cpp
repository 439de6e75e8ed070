// The egg shot's description on the mini-games' skeleton, its set-up, round reset, the steps it
// gives the skeleton's states and its drawing.
//
// The description: heap region "MYRM", its set-up steps in its order, the screen cleared to 0xA579;
// the states' steps put the icons on the page and the shooters on the field, play the countdown's
// sounds and music 47, and set the camera's matrices and glide each frame. EggShot_Init; the round
// reset func_86202AC4 (its seed through xcheck_random(5, "func_86202AC4", ...), the drop order's
// shuffle, the players' flags, skills and sides, the timer of 60 seconds at H = R / 2 frames a
// second). The play step tries a drop every 11th frame, grows EGGS by 1 every 20 seconds unless
// OPERATION is 3, ramps the tempo, beeps in the last three seconds and calls time up once. After
// the round: the winners and the camera's glide and orbit.
#include "fragments/egg_shot/egg_shot.h"

#include <algorithm>

#include "data/minigame.h"
#include "fragments/minigame_library/mg_graph.h"
#include "fragments/minigame_library/mg_sprite.h"
#include "fragments/minigame_library/mg_tune.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "graphics/vectors.h"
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

EggShotGame gEggShot;
EggShotGame* gEggShotGame;
GraphNode gEggShotEggGroup, gEggShotShadowGroup, gEggShotSceneryGroup;

namespace {

EggShotGame& G() {
    return *gEggShotGame;
}

constexpr int32_t kPageLayout = 154;

void InitCamera(EggShotGame& g) {
    MgOrbitCam_Init(&g.camera, 56, 47, 56, 2708, 0xDC1F, 0x2000);
}

// The fade to the field is over: the shooters replace the icons (the countdown then starts).
void EnterField() {
    EggShot_RemoveIcons();
    EggShot_RemoveShooters();
    EggShot_SpawnShooters();
}

// After the round the camera circles the field while no glide runs.
void OrbitCamera() {
    EggShotGame& g = G();
    if (g.camera.moving != 0) {
        return;
    }
    g.camera.yaw = uint16_t(g.camera.yaw + 46);
    g.camera.centre.x = -400 * Math_Sin(g.camera.yaw);
    g.camera.centre.z = -400 * Math_Cos(g.camera.yaw);
    MgOrbitCam_UpdateEye(&g.camera);
}

void Load() {
    for (uint16_t file : {307, 260, 434}) {
        Sprite_LoadFile(file);
    }
}

void Setup() {
    MgHud_LoadDigits();
    EggShot_Init();
}

// Every frame before the states: the camera matrices from the scene's camera, the camera's glide.
void BeforeStep() {
    EggShotGame& g = G();
    if (g.camera_node != nullptr) {
        MgCam_BuildMatrices(&g.view, g.camera_node);
        g.view_built = true;
    }
    MgOrbitCam_StepMove(&g.camera);
}

void CountdownStep() {
    if (MgOverlay_CountdownSounds(kSoundRequestCountdownCount, kSoundRequestCountdownGo)) {
        Music_Start(47);
        G().state = kMgPlay;
    }
}

void BannerAfter() {
    EggShot_UpdateResult();
    OrbitCamera();
}

void ReplayReset() {
    func_86202AC4();
    MgAfterMenu_Init(G().context);
}

constexpr MgSetupStep kSetupOrder[] = {kMgSetupScreen, kMgSetupArchive, kMgSetupBanner, kMgSetupLoad, kMgSetupPage,
                                       kMgSetupFontPrinter, kMgSetupSegment, kMgSetupStickPads, kMgSetupGame,
                                       kMgSetupEnd};

// The skeleton steps EggShot_Update's states (MgOverlay_Step) and leaves with EggShot_Leave's fade
// (MgOverlay_Leave).
constexpr MgOverlay kEggShotOverlay = {
    .heap_tag = HeapTag("MYRM"), .layout = kPageLayout, .archive_bits = 295, .frame_buffers = 2, .push_first = 1,
    .printer_fonts = 0x28, .order = kMgLoopStepThenDraw, .states = kMgNextFlowStates, .rules = kMgFlowNext,
    .setup_order = kSetupOrder, .clear_colour = 0xA579, .load = Load, .setup = Setup, .before_step = BeforeStep,
    .draw_frame = EggShot_Draw, .draw_hud = EggShot_DrawHud, .page_step = EggShot_UpdateIcons,
    .to_play_step = EggShot_UpdateIcons, .play_ready = EnterField, .countdown_step = CountdownStep,
    .play_step = EggShot_UpdatePlay, .banner_after = BannerAfter, .after_menu_step = OrbitCamera,
    .replay_reset = ReplayReset};

MgOverlayFlow g_flow;

}  // namespace

int32_t EggShot_Rate() {
    return Video_GetFrameRate() / 2;
}

MgOverlayFlow& EggShot_Flow() {
    EggShotGame& g = G();
    g_flow = {.overlay = &kEggShotOverlay, .state = &g.state, .result = &g.result, .page = &g.intro,
              .banner = &g.banner, .demo = &g.demo, .markers = &g.markers, .next = &g.next,
              .draw_word = &g.draw_flags, .scene_root = &g.scene_root};
    return g_flow;
}

void EggShot_OpenScreen() {
    MgOverlay_Open(EggShot_Flow(), G().context);
}

void EggShot_Init() {
    EggShotGame& g = G();
    MgContext* c = g.context;
    MgDemo_Init(&g.demo);
    if (c->kind == kMgKindDemo) {
        MgDemo_Start(&g.demo, 20);
    }
    MgPause_Init(c);
    MgAfterMenu_Init(c);
    MgCountdown_Init();
    MgLib_ResetState();
    EggShot_SetTuningDefaults();
    ModelArchive_LoadFile(155);
    ModelArchive_LoadFile(153);
    InitCamera(g);
    if (HeapArena* arena = MgGraph_NewFreeArena()) {
        g.scene_root = MgGraph_BuildLayoutData(arena, gEggShotFieldGeo);
        for (int32_t k = 0; k < 4; k++) {
            g.egg_models[k] = static_cast<GraphNode*>(ModelArchive_BuildGeo(arena, 153, k));
        }
        g.shadow_model = MgGraph_BuildLayoutData(arena, gEggShotShadowGeo);
        for (int32_t k = 0; k < 3; k++) {
            g.scenery_models[k] = static_cast<GraphNode*>(ModelArchive_BuildGeo(arena, 155, k));
        }
        Heap_TrimArena(arena);
    }
    Scene_InitRoots();
    GraphNode_InitGroup(nullptr, &gEggShotEggGroup);
    GraphNode_InitGroup(nullptr, &gEggShotShadowGroup);
    GraphNode_InitGroup(nullptr, &gEggShotSceneryGroup);
    MgScene_ResetRoot();
    MgParticle_CreateDefaultPool(&g.particles, 128);
    MgActorPool_InitWithRoot(&gEggShotEggGroup, &g.egg_pool, g.egg_slots, 128);
    for (int32_t i = 0; i < 128; i++) {
        g.egg_slots[i].data = &g.eggs[i];
    }
    MgActorPool_InitWithRoot(&gEggShotShadowGroup, &g.shadow_pool, g.shadow_slots, 1024);
    MgActorPool_InitWithRoot(&gEggShotSceneryGroup, &g.scenery_pool, g.scenery_slots, 3);
    EggShot_LoadShooterModels();
    MgPlayerTag_CreateDefault(&g.tags, c->humans);
    MgMarker_Init(&g.markers, c, nullptr);
    EggShot_LoadIconModel();
    EggShot_ComputeAllMeshPlanes();
    EggShot_BuildAllMeshVertices();
    EggShot_SpawnScenery();
    for (int32_t i = 0; i < 4; i++) {
        g.icon_ids[i] = uint8_t((c->humans & (1 << i)) != 0 ? 6 + i : 2 + i);
    }
    EggShot_InitArrows();
    func_86202AC4();
    EggShot_AddTuningRows();
    if (c->kind == kMgKindDemo) {
        EnterField();
        Screen_FadeIn(20);
        g.state = kMgCountdown;
        MgCountdown_Start();
    }
}

void EggShot_ShuffleDrops() {
    EggShotGame& g = G();
    for (uint8_t k = 0; k < 4; k++) {
        g.drop_order[k] = k;
    }
    const uint32_t n = Rand_Next() % 11;
    for (uint32_t s = 0; s < n; s++) {
        Rand_Next();
        const uint32_t e = Rand_Next(), f = Rand_Next();
        std::swap(g.drop_order[e & 3], g.drop_order[f & 3]);
    }
    g.drop_index = 0;
}

void func_86202AC4() {
    EggShotGame& g = G();
    Rand_SetSeed(xcheck_random(5, "func_86202AC4", uint32_t(clock_get_time())));
    for (int32_t i = 0; i < 128; i++) {
        if ((g.egg_slots[i].flags & kMgActorLive) != 0) {
            MgActor_Despawn(&g.egg_pool, &g.egg_slots[i]);
        }
    }
    for (int32_t i = 0; i < 1024; i++) {
        if ((g.shadow_slots[i].flags & kMgActorLive) != 0) {
            MgActor_Despawn(&g.shadow_pool, &g.shadow_slots[i]);
        }
    }
    EggShot_RemoveShooters();
    EggShot_RemoveIcons();
    EggShot_SpawnIcons();
    g.tuning.eggs.value = 1;
    g.drop_frames = 0;
    EggShot_ShuffleDrops();
    g.timer = EggShot_Rate() * 60;
    EggShot_InitPlayers();
    InitCamera(g);
}

void EggShot_InitPlayers() {
    EggShotGame& g = G();
    for (int32_t i = 0; i < 4; i++) {
        EggShotPlayer& p = g.players[i];
        p = {};
        p.flags = (g.context->humans & (1 << i)) != 0 ? kEggShotHuman : kEggShotComputer;
        p.held = EggShot_SpotMask(0);
        p.side = uint8_t(i);
    }
    EggShot_AssignComputerSkills();
    std::swap(g.players[0].side, g.players[3].side);
    if (g.tuning.shuffle.value != 0) {
        const uint32_t n = Rand_Next() % 41;
        for (uint32_t s = 0; s < n; s++) {
            Rand_Next();
            const uint32_t e = Rand_Next(), f = Rand_Next();
            std::swap(g.players[e & 3].side, g.players[f & 3].side);
        }
    }
}

void EggShot_UpdatePlay() {
    EggShotGame& g = G();
    EggShotTuning& t = g.tuning;
    const int32_t h = EggShot_Rate();
    const int32_t old = g.drop_frames++;
    if (old >= 10) {
        g.drop_frames = 0;
        if (g.egg_pool.count < t.eggs.value && g.timer > 0) {
            const int32_t n = int32_t(Rand_Next() % 34) * t.eggs.value;
            EggShot_SpawnEgg(n > 80 ? 5 : n > 60 ? 3 : n <= 40 ? 1 : 2);
        }
    }
    if (t.operation.value != 3 && 20 * h * t.eggs.value < 60 * h - g.timer) {
        t.eggs.value += 1;
    }
    EggShot_UpdatePlayers();
    EggShot_StepPhysics();
    const bool ended = g.timer <= 0;
    if (!ended) {
        EggShot_SpawnShadows();
        g.timer -= 1;
    } else {
        g.timer = 0;
        EggShot_FinishRound();
        if (g.context->kind == kMgKindDemo) {
            MgDemo_Stop(&g.demo);
        } else {
            g.state = kMgResults;
            auto w = [&](int32_t i) { return (g.players[i].flags & kEggShotWinner) != 0 ? 1 : 0; };
            MgResult_Show(&g.banner, g.context, 3, w(0), w(1), w(2), w(3));
        }
    }
    if (g.timer < 30 * h) {
        Sound_RequestTempoRamp(11);
    }
    const int32_t s = (g.timer + h - 1) / h;
    if (!ended && g.timer % h == 0 && s <= 3) {
        Sound_Play(s > 0 ? kSoundRequestLastSeconds : kSoundRequestTimeUp);
    }
}

void EggShot_FinishRound() {
    EggShotGame& g = G();
    int32_t m = g.players[0].score, equal = 0;
    for (const EggShotPlayer& p : g.players) {
        m = std::max(m, p.score);
    }
    for (const EggShotPlayer& p : g.players) {
        equal += p.score == m ? 1 : 0;
    }
    for (EggShotPlayer& p : g.players) {
        if (p.score == m && equal < 4) {
            p.flags |= kEggShotWinner;
        }
    }
    Sound_StopMusic(40);
    MgOrbitCam_StartMove(&g.camera, 60, -282.8427f, 0, -282.8427f, 1400, -45,
                         MgAngle_ToFloat(int16_t(g.camera.yaw)));
    for (int32_t i = 0; i < g.tags.actors.capacity; i++) {
        g.tags.actors.slots[i].flags |= kMgTagHidden;
    }
}

// The banner state's own part, after the skeleton's banner update: the celebration check, then the
// eggs roll on.
void EggShot_UpdateResult() {
    EggShotGame& g = G();
    int32_t winners = 0, centred = 0;
    for (const EggShotPlayer& p : g.players) {
        winners += (p.flags & kEggShotWinner) != 0 ? 1 : 0;
        centred += (p.flags & kEggShotAtCentre) != 0 ? 1 : 0;
    }
    if (winners == centred) {
        for (EggShotPlayer& p : g.players) {
            if ((p.flags & kEggShotWinner) != 0) {
                p.flags |= kEggShotCelebrate;
            }
        }
    }
    EggShot_StepPhysics();
}

void EggShot_Draw() {
    MgOverlay_Draw(g_flow, nullptr);
}
