// The parade counting game's entry over the overlays' skeleton: its description, its loads and
// set-up, the frame's drawing by state and the steps it gives the skeleton's states.
//
// The description: layout 103, archive bits 0x12F, the region pushed first, two frame buffers,
// pads-step-draw order, states 0, 1, 2, 4, 6, 9, 10, 11, 12, with 13 and 14 for the replay fade.
#include "fragments/parade_count/parade_count.h"

#include <initializer_list>

#include "data/minigame.h"
#include "fragments/pulse_markers/pulse_markers.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/video.h"
#include "models/model.h"
#include "models/objects.h"
#include "models/scene_draw.h"
#include "sound/game_sound.h"

MgIntroPage gParadePage;
MgResultBanner gParadeBanner;
MgMarkerSet gParadeMarkers;

namespace {

// The common states by the game's numbers; the replay fade takes numbers of the host's own (13,
// 14), since the game's one fade state 11 serves both ways out.
constexpr MgOverlayStates kParadeStates = {0, 1, 2, 4, 6, 9, 10, 13, 14, 11, 12};

MgOverlayFlow g_flow;
GraphNode g_parade_group;
LinkNode g_mark_link;
int32_t g_final_stepped;

void Load() {
    for (int32_t file : {117, 116, 118, 80, 100, 101, 102}) {
        ModelArchive_LoadFile(file);
    }
    for (uint16_t bank : {413, 415, 416}) {
        Sprite_LoadFile(bank);
    }
    ParadeCount_LoadScripts();
}

void ShowResult() {
    const int32_t* w = gParadeWinner;
    MgResult_Show(&gParadeBanner, gParadeContext, 7, w[0], w[1], w[2], w[3]);
}

void ParadeCount_Setup() {
    MgContext* c = gParadeContext;
    gParadeShowResult = ShowResult;
    gParade.is_60hz = Video_GetFrameRate() == 60 ? 1 : 0;
    MgDemo_Init(&gParadeRun.demo);
    if (c->kind == kMgKindDemo) {
        MgDemo_Start(&gParadeRun.demo, 20);
    }
    for (int32_t i = 0; i < 4; i++) {
        const MgCreatureEntry* entry = c->game_entry[i][7];
        const uint8_t species = entry != nullptr ? entry->creature.species : 0;
        gParadeSecondForm[i] = species == 173 ? 1 : 0;
    }
    Scene_InitRoots();
    MgScene_ResetRoot();
    GraphNode_InitGroup(nullptr, &g_parade_group);
    MgActorPool_InitWithRoot(&g_parade_group, &gParadePool, gParadeActors, kParadeActors);
    ParadeCount_BuildScene(&g_parade_group);
    MgPause_Init(c);
    MgMarker_Init(&gParadeMarkers, c, nullptr);
    ParadeCount_AddHudIcons();
    ParadeCount_CreateTags(c);
    MgCountdown_SetPace(25);
    ParadeCount_InitPortraits();
    // The pulsing marks hang under the game's scene root.
    fragment2(uint64_t(uint32_t(gParadeState.pulse_mark_handle)));
    GraphNode_AddChild(&g_parade_group, &GraphNode_InitLink(nullptr, &g_mark_link, &gPulseMarkerRoot)->node);
    ParadeCount_BuildTrees();
    ParadeCount_InitPlayers();
    ParadeCount_ResetGame();
}

// The final show's frames are filled first; the scene moves on unless the pause menu is open.
void DrawScene() {
    const int32_t state = gParadeRun.state;
    if (state >= 8 && state <= 10) {
        Gfx_ClearScreen(&gGfxWritePos, 1);
    }
    if (MgPause_IsPaused() == 0) {
        Scene_NextFrame();
    }
    if (gParadeScene.stage != nullptr) {
        Scene_DrawRoot(gParadeScene.stage);
    }
}

void ParadeCount_Draw() {
    ParadeCount_UpdatePortraits();
    const int32_t state = gParadeRun.state;
    uint32_t panels = 0;
    if (state == 7 || state == 8 || state == 10) {
        panels = ParadeCount_StepPanels();
    }
    if (state < 4 || state > 8) {
        MgOverlay_Draw(g_flow, DrawScene);
        return;
    }
    Screen_BeginDraw();
    Gfx_ClearDepthRect(&gGfxWritePos, 0, 0, 320, 240);
    DrawScene();
    if (state == 5) {
        ParadeCount_DrawQuestion();
    } else if (state == 7 || state == 8) {
        ParadeCount_DrawPanels(panels);
    }
    if (gParadeContext->kind != kMgKindDemo) {
        MgPause_Draw();
    } else {
        MgDemo_Draw(&gParadeRun.demo);
    }
    Screen_PresentFrame();
}

void StartChosen() {
    for (ParadePlayerLook& look : gParadeLooks) {
        look.creature_anim = 2;
    }
    ParadeCount_CheerHudIcons();
}

void PlayReady() {
    ParadeCount_HudIconsToStage();
    for (int32_t i = 0; i < 4; i++) {
        gParadeCreatures[i].position = gParadePlatforms[i].position;
        ParadeCount_StartAnim(i, 0, 0, 0);
    }
}

void DemoModels() {
    PlayReady();
    Sound_StopMusic(40);
}

// State 4: the opening sweep, with the round-0 music that follows the jingle.
void CountdownStep() {
    ParadeState& s = gParadeState;
    if (s.round == 0 && s.intro_jingle_started != 0) {
        if (++s.intro_music_frame == 126 && s.main_music_started == 0) {
            Music_Start(30);
            s.main_music_started = 1;
        }
    }
    ParadeCount_StepOpeningSweep();
}

int32_t CustomStep(int32_t state) {
    if ((state == 5 || state == 7 || state == 8) && MgOverlay_StepPause(g_flow)) {
        if (state == 5) {
            ParadeCount_StepQuestion();
        } else if (state == 7) {
            ParadeCount_StepReveal();
        } else {
            ParadeCount_StepFinal();
        }
    }
    return gParadeRun.state;
}

void BannerStep() {
    PulseMarker_Update();
    g_final_stepped = 1;
    ParadeCount_StepFinal();
}

void AfterStep() {
    ParadeCount_UpdateSceneActors();
    ParadeCount_Blink(gParadeRun.state);
    if (gParadeRun.state < 4) {
        ParadeCount_StepHudIcons();
    }
    if (gParadeRun.state == 10 && g_final_stepped == 0) {
        ParadeCount_StepFinal();
    }
    g_final_stepped = 0;
}

// The creatures come off the stage with the reset, then go back to their HUD icons (one graph
// cannot hang under both).
void ReplayReset() {
    ParadeCount_ResetGame();
    for (int32_t p = 0; p < 4; p++) {
        ParadeCount_ResetHudIcon(p);
    }
}

// ParadeCount_Run and ParadeCount_Step are the skeleton's MgOverlay_Run and MgOverlay_Step on this
// description; the page (ParadeCount_StepIntroPage), the fade to play (ParadeCount_StepIntroToPlay)
// and the leave (ParadeCount_StartLeave, MgOverlay_Leave) are its states with these steps.
// The common order with the stick as d-pad on every pad before the game's loads.
constexpr MgSetupStep kSetupOrder[] = {kMgSetupScreen, kMgSetupArchive, kMgSetupBanner, kMgSetupPage,
                                       kMgSetupStickPads, kMgSetupLoad, kMgSetupPrinter, kMgSetupSegment,
                                       kMgSetupLibrary, kMgSetupGame, kMgSetupEnd};

constexpr MgOverlay kParadeOverlay = {
    .heap_tag = kMgSharedHeapTag, .layout = 103, .archive_bits = 0x12F, .frame_buffers = 2, .push_first = 1,
    .printer_fonts = 0x29, .demo_fade_in = 20, .order = kMgLoopStepThenDraw, .states = kParadeStates,
    .setup_order = kSetupOrder, .load = Load, .setup = ParadeCount_Setup, .draw_frame = ParadeCount_Draw,
    .start_chosen = StartChosen, .to_play_step = ParadeCount_HoldHudIcons, .play_ready = PlayReady,
    .demo_models = DemoModels, .countdown_step = CountdownStep, .play_step = ParadeCount_StepCounting,
    .banner_step = BannerStep, .replay_reset = ReplayReset, .custom_step = CustomStep, .after_step = AfterStep};

}  // namespace

uint32_t fragment59(uint64_t, uint64_t context_pointer) {
    auto* context = reinterpret_cast<MgContext*>(uintptr_t(context_pointer));
    gParadeContext = context;
    gParadeRun = {};
    g_flow = {.overlay = &kParadeOverlay, .state = &gParadeRun.state, .leave_view = &gParade.leave_view,
              .result = &gParadeRun.result, .freeze = &gParade.freeze, .page = &gParadePage,
              .banner = &gParadeBanner, .demo = &gParadeRun.demo, .markers = &gParadeMarkers};
    const uint32_t result = MgOverlay_Run(g_flow, context);
    MgActorPool_ReleaseFrom(&g_parade_group, &gParadePool);
    ParadeCount_ReleaseHud();
    GraphNode_Unlink(&g_parade_group, &g_mark_link.node);
    gParadePool = {};
    gParadeShowResult = nullptr;
    ParadeCount_ForgetPortraits();
    ParadeCount_ForgetScene();
    for (UiNode*& tree : gParadeTrees) {
        tree = nullptr;  // they lay in the popped region
    }
    return result;
}
