// The lap race's set-up, race reset, states and drawing.
#include "fragments/lap_race/lap_race.h"

#include <algorithm>
#include <bit>

#include "data/minigame.h"
#include "fragments/minigame_library/mg_colour.h"
#include "fragments/minigame_library/mg_game_loop.h"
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

LapRaceGame gLapRace;
LapRaceGame* gLapRaceGame;
GraphNode gLapRaceShadowRoot, gLapRaceHazardRoot, gLapRaceIconRoot;

namespace {

LapRaceGame& G() {
    return *gLapRaceGame;
}

bool Paused() {
    return MgPause_IsPaused() != 0;
}

// A layout's graph, or none when its first word is empty (no layout in the data).
GraphNode* Build(HeapArena* arena, const uint8_t* layout) {
    if (arena == nullptr || (layout[0] | layout[1] | layout[2] | layout[3]) == 0) {
        return nullptr;
    }
    return Geo_BuildGraph(arena, reinterpret_cast<uint64_t>(layout));
}

template <typename F>
void ForLive(MgActorPool& pool, F f) {
    for (MgActor* a = pool.oldest; a != nullptr;) {
        MgActor* next = a->newer;
        f(a);
        a = next;
    }
}

constexpr uint16_t kWhite = 0xFFFF;
constexpr int32_t kPageLayout = 100;
constexpr int32_t kRunnerModels = 108, kSceneryModels = 113;

// The pause menu's answer in the countdown and the race: true when nothing more runs this frame.
bool LeftByPause(int32_t answer) {
    if (answer == 3) {
        LapRace_Leave(0);
        return true;
    }
    if (answer == 4) {
        LapRace_Leave(1);
        return true;
    }
    return answer != 0 && answer != 2;
}

void EnterTrack(LapRaceGame& g) {
    LapRace_DespawnIntroRunners();
    LapRace_SpawnRunners();
    Screen_FadeIn(20);
    g.state = kLapRaceCountdown;
    MgCountdown_Start();
}

void DespawnLive(MgActorPool& pool) {
    ForLive(pool, [&](MgActor* a) { MgActor_Despawn(&pool, a); });
}

}  // namespace

int32_t LapRace_T(int32_t n) {
    const int32_t r = Video_GetFrameRate();
    const int32_t p = n * r;
    return (p >= 0 ? p + 30 : p - 30) / 60;
}

void LapRace_Leave(int32_t result) {
    LapRaceGame& g = G();
    g.result = result;
    g.state = kLapRaceFadeOut;
    g.next = kLapRaceLeave;
    Screen_SetFillColor(kWhite);
    Screen_FadeOut(10);
}

void LapRace_OpenScreen() {
    LapRaceGame& g = G();
    Gfx_AllocDisplayLists(0x20000, 0);
    g.screen = Screen_Create(0, 0, 2, 1, 2, 1);
    Archive_OpenCommon(291);
    MgResult_Init(&g.banner, g.context);
    MgIntro_Init(kPageLayout, &g.intro, g.context);
    for (uint16_t file : {150, 159, 434, 385, 386, 387}) {
        Sprite_LoadFile(file);
    }
    MgHud_LoadDigits();
    Text_CreatePrinter(int32_t(g.intro.preload | 2), 0);
    Seg_LoadFile(1, 0x446E30, 0x447D00, 0);
    for (InputPad* pad : Input_PlayerPad) {
        if (pad != nullptr) {
            Input_EnableStickAsDpad(pad);
        }
    }
    LapRace_Init();
    Screen_Open(g.screen);
}

void LapRace_Init() {
    LapRaceGame& g = G();
    MgContext* c = g.context;
    MgDemo_Init(&g.demo);
    if (c->kind == kMgKindDemo) {
        MgDemo_Start(&g.demo, 20);
    }
    ModelArchive_LoadFile(kSceneryModels);
    HeapArena* arena = Heap_CreateArena(uint32_t(std::max(Heap_GetFreeSize(), 0)), 0);
    if (arena != nullptr) {
        g.scene_root = Build(arena, gLapRaceSceneGeo);
        for (int32_t k = 0; k < 2; k++) {
            g.scenery_models[k] = static_cast<GraphNode*>(ModelArchive_BuildGeo(arena, kSceneryModels, k));
        }
        g.hazard_model = Build(arena, gLapRaceHazardGeo);
        g.dust_model = Build(arena, gLapRaceDustGeo);
    }
    for (int32_t i = 0; i < 4; i++) {
        if (arena != nullptr) {
            Heap_TrimArena(arena);
        }
        ModelArchive_LoadFile(kRunnerModels);
        arena = Heap_CreateArena(uint32_t(std::max(Heap_GetFreeSize(), 0)), 0);
        const int32_t tint = MgCtx_GetPlayerCreatureColor(c, 6, i);
        for (int32_t part = 0; part < 2 && arena != nullptr; part++) {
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
    GraphNode_InitGroup(nullptr, &gLapRaceShadowRoot);
    GraphNode_InitGroup(nullptr, &gLapRaceHazardRoot);
    GraphNode_InitGroup(nullptr, &gLapRaceIconRoot);
    MgPause_Init(c);
    MgAfterMenu_Init(c);
    MgCountdown_Init();
    MgTimer_Init();
    MgActorPool_Init(&g.runners, g.runner_slots, 4);
    for (int32_t i = 0; i < 4; i++) {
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
    func_86405CB4();
    if (c->kind == kMgKindDemo) {
        LapRace_DespawnIntroRunners();
        LapRace_SpawnRunners();
        g.state = kLapRaceCountdown;
        MgCountdown_Start();
    }
}

void LapRace_SetTuning() {
    LapRaceGame& g = G();
    g.debug_flags &= ~(1u << 31);
    const float r = float(Video_GetFrameRate());
    g.max_speed = gLapRaceTuning[0] / r;
    g.accel_base = 51.0f / r;
    g.laps = 9;
    MgLib_ResetState();
    // The image's row bounds: a float pair for the camera, the top speed and the acceleration,
    // then an integer pair for the laps.
    static float float_bounds[2];
    static int32_t int_bounds[2];
    for (int32_t k = 0; k < 2; k++) {
        float_bounds[k] = std::bit_cast<float>(gLapRaceRowFormats[k]);
        int_bounds[k] = int32_t(gLapRaceRowFormats[2 + k]);
    }
    float* floats[8] = {&g.camera.eye[0],    &g.camera.eye[1],    &g.camera.eye[2], &g.camera.target[0],
                        &g.camera.target[1], &g.camera.target[2], &g.max_speed,     &g.accel_base};
    static char labels[9][13];
    for (int32_t row = 0; row < 9; row++) {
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
    Rand_SetSeed(xcheck_random(6, "func_86405CB4", uint32_t(clock_get_time())));
    DespawnLive(g.runners);
    DespawnLive(g.hazards);
    DespawnLive(g.dust);
    LapRace_DespawnShadows();
    LapRace_DespawnItemIcons();
    LapRace_SpawnIntroRunners();
    g.leader = &g.runner_records[0];
    g.frames = 0;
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
    if (winners == 4) {
        for (int32_t i = 0; i < 4; i++) {
            g.runner_slots[i].flags &= ~LAPRACE_WINNER;
            w[i] = 0;
        }
    }
}

void LapRace_UpdateRace() {
    LapRaceGame& g = G();
    LapRace_StepPhysics();
    if (!LapRace_CheckFinish()) {
        return;
    }
    ForLive(g.hazards, [](MgActor* h) {
        h->flags = (h->flags & ~(LAPRACE_HAZARD_APPEARING | LAPRACE_HAZARD_ARMED)) | LAPRACE_HAZARD_BURSTING;
        h->frames = 0;
    });
    if (g.context->kind == kMgKindDemo) {
        MgDemo_Stop(&g.demo);
        return;
    }
    g.state = kLapRaceResults;
    g.frames = 0;
    int32_t w[4];
    LapRace_TakeWinners(w);
    MgResult_Show(&g.banner, g.context, 6, w[0], w[1], w[2], w[3]);
    MgTimer_Show();
    LapRace_HudToResults();
}

void LapRace_Update() {
    LapRaceGame& g = G();
    if (g.camera_node != nullptr) {
        MgCam_BuildMatrices(&g.view, g.camera_node);
    }
    LapRace_StepMusic();
    if (!Paused()) {
        MgCountdown_Update();
    }
    switch (g.state) {
    case kLapRacePageShows:
        g.draw_flags = 1;
        if (Screen_GetFadeState() == 0) {
            g.state = kLapRacePage;
        }
        break;
    case kLapRacePage: {
        MgActor_UpdateAll(&g.intro_pool);
        const int32_t answer = MgIntro_ReadStartOrBack(&g.intro);
        if (answer == 1) {
            Screen_SetFillColor(kWhite);
            Screen_FadeOut(20);
            g.state = kLapRaceToTrack;
            Sound_StopMusic(40);
            Sound_Play(53003);
        } else if (answer == 2) {
            g.result = 0;
            g.state = kLapRaceFadeOut;
            g.next = kLapRaceLeave;
            Screen_SetFillColor(kWhite);
            Screen_FadeOut(10);
            Sound_PlayEventEffect(3);
        }
        break;
    }
    case kLapRaceToTrack:
        if (const CameraNode* page_camera =
                g.intro.scene != nullptr ? GraphNode_FindCamera(g.intro.scene) : nullptr) {
            MgCam_BuildMatrices(&g.view, page_camera);
        }
        MgActor_UpdateAll(&g.intro_pool);
        if (Screen_GetFadeState() == 1) {
            EnterTrack(g);
        }
        break;
    case kLapRaceCountdown:
        g.draw_flags = 0;
        if (Screen_GetFadeState() == 0 && LeftByPause(MgPause_Update())) {
            break;
        }
        LapRace_StepPhysics();
        for (int32_t i = 0; i < 4; i++) {
            const InputPad* pad = Input_PlayerPad[i];
            if (pad != nullptr && (pad->pressed & kLapRaceA) != 0) {
                g.runner_slots[i].flags &= ~LAPRACE_DASH_READY;
            }
        }
        if (MgCountdown_GetEvent() == 1) {
            Sound_Play(24327);
        } else if (MgCountdown_GetEvent() == 2) {
            g.state = kLapRaceRace;
            Sound_Play(24328);
            LapRace_QueueMusic(34, 30);
            MgTimer_Start();
            LapRace_ShowHud();
        }
        break;
    case kLapRaceRace: {
        const int32_t answer = MgPause_Update();
        if (answer == 0 || answer == 2) {
            LapRace_UpdateRace();
        } else if (answer == 3 || answer == 4) {
            LeftByPause(answer);
        }
        break;
    }
    case kLapRaceResults:
        LapRace_StepPhysics();
        if (MgResult_Update(&g.banner) == 1) {
            if (g.context->kind == 1) {
                LapRace_Leave(2);
            } else {
                g.state = kLapRaceAfterMenu;
            }
        }
        break;
    case kLapRaceAfterMenu: {
        g.draw_flags = 2;
        MgGame_StepAfterMenu(&g.state, &g.next, kLapRaceFadeOut, kLapRacePageShows, LapRace_Leave);
        break;
    }
    case kLapRaceFadeOut:
        if (Screen_GetFadeState() == 1) {
            g.state = g.next;
            if (g.next == kLapRacePageShows) {
                func_86405CB4();
                MgAfterMenu_Init(g.context);
                Screen_FadeIn(10);
            }
        }
        break;
    default:
        break;
    }
    MgMarker_Update(&g.markers);
    if (MgDemo_Update(&g.demo) != 0) {
        g.result = 3;
        g.state = kLapRaceLeave;
    }
    MgTimer_Tick(Paused() ? 1 : 0);
}

void LapRace_Draw() {
    LapRaceGame& g = G();
    Screen_BeginDraw();
    Gfx_ClearScreen(&gGfxWritePos, 0x0401);
    Gfx_ClearDepthRect(&gGfxWritePos, 0, 0, 320, 240);
    if (!Paused()) {
        Scene_NextFrame();
    }
    if (g.scene_root != nullptr) {
        Scene_DrawRoot(g.scene_root);
    }
    LapRace_DrawHud();
    if (g.state == kLapRaceResults) {
        MgResult_Draw(&g.banner);
    }
    if ((g.draw_flags & 1) != 0) {
        MgIntro_Draw(&g.intro);
    }
    if ((g.draw_flags & 2) != 0) {
        MgAfterMenu_Draw();
    }
    if (Paused()) {
        MgPause_Draw();
    }
    MgDemo_Draw(&g.demo);
    Screen_PresentFrame();
}
