// The lamp-press game's entry over the overlays' skeleton: its description, its loads and set-up,
// the lamps' display states and the steps it gives the skeleton's states.
//
// The description: tag "MR02", layout 106, archive bits 0x123, the stopwatch, states 0, 4, 11, 10,
// 12, 1, 8, 7, 13, 14, 2, 3. The steps include the countdown's and the fly-in's, the HUD's
// count-ups and the banner at the result's frame demoWait + 80. Demo play fades in over 20 frames
// and starts the countdown at once.
#include "fragments/lamp_press/lamp_press.h"

#include <initializer_list>

#include "data/minigame.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/sprite.h"
#include "kernel/heap.h"
#include "libultra/gu.h"
#include "models/model.h"
#include "models/model_loader.h"
#include "models/objects.h"
#include "models/scene_draw.h"
#include "sound/game_sound.h"

namespace {

constexpr MgOverlayStates kLampPressStates = {0, 4, 11, 10, 1, 8, 7, 13, 14, 2, 3};
constexpr int32_t kFlyIn = 12;

MgOverlayFlow g_flow;

void Load() {
    for (uint16_t bank : {224, 225, 434, 410, 409}) {
        Sprite_LoadFile(bank);
    }
}

void LampPress_Setup() {
    MgContext* c = gLampPressContext;
    MgDemo_Init(&gLampPressDemo);
    if (c->kind == kMgKindDemo) {
        MgDemo_Start(&gLampPressDemo, 20);
    }
    for (int32_t file : {56, 57, 190}) {
        ModelArchive_LoadFile(file);
    }
    for (int32_t i = 0; i < 4; i++) {
        const MgCreatureEntry* entry = c->game_entry[i][5];
        const uint8_t species = entry != nullptr ? entry->creature.species : 0;
        gLampPressPlayers[i].model_id = species == 25 ? 201 : 107;
    }
    LampPress_BuildScene();
    LampPress_SetPlayers();
    Scene_InitRoots();
    MgPause_Init(c);
    MgMarker_Init(&gLampPressMarkers, c, nullptr);
    LampPress_InitSparks();
    LampPress_InitPageSparks();
    LampPress_ResetGame();
    ModelLoader_Init();
    LampPress_AddPreGameObjects();
    LampPress_AddObjects();
}

void DrawScene() {
    Gfx_ClearScreen(&gGfxWritePos, 1);
    if (gLampPress.freeze == 0) {
        Scene_NextFrame();
        LampPress_StepPreGameAnimations();
    }
    // The objects' steps in the order the stage draws them: the board and the creatures (with the
    // press markers they place) before it, the lamps, which hide the markers, after it.
    LampPress_UpdateBoard();
    for (int32_t i = 0; i < 4; i++) {
        LampPress_UpdatePlayer(i);
    }
    if (gLampPress.freeze != 0 && gLampPressState.mode == 1) {
        LampPress_ScaleMarkersForPause();
    }
    LampPress_DrawStage();
    for (int32_t i = 0; i < 4; i++) {
        for (int32_t k = 0; k < 4; k++) {
            LampPress_UpdateLamp(i, k);
        }
    }
}

void DrawHud() {
    LampPress_DrawHud();
    if (gLampPressState.mode == 8 && gLampPressState.result_frame == gLampPress.demo_wait + 80) {
        MgTimer_Show();
        if (gLampPressContext->kind == kMgKindDemo) {
            MgDemo_Stop(&gLampPressDemo);
        } else {
            const int32_t* w = gLampPress.winners;
            MgResult_Show(&gLampPressBanner, gLampPressContext, 5, w[0], w[1], w[2], w[3]);
        }
    }
    LampPress_DrawFront();
}

void LampPress_Draw() {
    if (gLampPressState.mode == 1) {
        gLampPressState.play_shown = 1;
    }
    MgOverlay_Draw(g_flow, DrawScene);
}

void CountdownStep() {
    if (gLampPress.freeze == 0 && MgOverlay_CountdownSounds(kSoundRequestCountdownCount, kSoundRequestCountdownGo)) {
        gLampPressState.mode = kFlyIn;
        Music_Start(21);
        MgTimer_Start();
    }
    LampPress_StepCameraPath();
}

int32_t CustomStep(int32_t state) {
    if (state == kFlyIn && MgOverlay_StepPause(g_flow)) {
        LampPress_StepCameraPath();
    }
    return gLampPressState.mode;
}

void PlayReady() {
    LampPress_SetCameraRow(gLampPress.camera_path);
    LampPress_DetachPreGameObjects();
    LampPress_GiveCreatureModels();
    for (LampPressPlayer& p : gLampPressPlayers) {
        p.anim = 0;
    }
}

void AfterStep() {
    MgTimer_Tick(0);
}

void LampPress_ResetForReplay() {
    for (int32_t i = 0; i < 4; i++) {
        LampPress_ResetPreGameObject(i);
    }
    LampPress_DetachForReplay();
    LampPress_ResetGame();
}

// LampPress_Run, LampPress_Step and LampPress_StepPause are the skeleton's MgOverlay_Run,
// MgOverlay_Step and MgOverlay_StepPause on this description.
constexpr MgOverlay kLampPressOverlay = {
    .heap_tag = HeapTag("MR02"), .layout = 106, .archive_bits = 0x123, .frame_buffers = 3, .printer_fonts = 5,
    .stopwatch = 1, .demo_fade_in = 20, .order = kMgLoopDrawThenStep, .states = kLampPressStates, .load = Load,
    .setup = LampPress_Setup, .draw_frame = LampPress_Draw, .draw_hud = DrawHud,
    .to_play_step = LampPress_StepPageToPlay, .play_ready = PlayReady, .demo_models = PlayReady,
    .countdown_step = CountdownStep, .play_step = LampPress_StepPlay, .banner_step = LampPress_StepResult,
    .replay_reset = LampPress_ResetForReplay, .custom_step = CustomStep, .after_step = AfterStep};

}  // namespace

uint32_t fragment54(uint64_t, uint64_t context_pointer) {
    auto* context = reinterpret_cast<MgContext*>(uintptr_t(context_pointer));
    gLampPressContext = context;
    LampPress_LoadWords();
    g_flow = {.overlay = &kLampPressOverlay, .state = &gLampPressState.mode,
              .leave_view = &gLampPressState.leave_view, .result = &gLampPressState.result,
              .freeze = &gLampPress.freeze, .page = &gLampPressPage, .banner = &gLampPressBanner,
              .demo = &gLampPressDemo, .markers = &gLampPressMarkers};
    const uint32_t result = MgOverlay_Run(g_flow, context);
    LampPress_EndSparks();
    LampPress_EndPageSparks();
    LampPress_EndScene();
    return result;
}
