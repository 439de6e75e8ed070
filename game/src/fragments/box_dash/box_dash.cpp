// The box dash's entry over the overlays' skeleton: its description, its loads and set-up, the
// frame's drawing by state with the box's and the players' once-a-scene-frame steps, and the steps
// it gives the skeleton's states.
//
// The description: layout 105, archive bits 0x12F, the region pushed first, two frame buffers, all
// fonts, pads-step-draw order, states 0, 1, 2, 3, 6, 10, 11, 12, 13 with 14 and 15 for the replay
// fade; the countdown and the finish step are here too. The box's steps run once a scene frame
// rather than from a node callback.
#include "fragments/box_dash/box_dash.h"

#include <initializer_list>

#include "data/minigame.h"
#include "fragments/minigame_library/mg_effects.h"
#include "fragments/minigame_library/mg_intro_objects.h"
#include "fragments/minigame_overlay/mg_overlay.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/video.h"
#include "libultra/gu.h"
#include "models/model.h"
#include "models/objects.h"
#include "models/scene_draw.h"
#include "sound/game_sound.h"

MgIntroPage gBoxDashPage;
MgResultBanner gBoxDashBanner;

namespace {

// The common states by the game's numbers; the replay fade takes numbers of the host's own (14,
// 15), since the game's one fade state 12 serves both ways out.
constexpr MgOverlayStates kBoxDashStates = {0, 1, 2, 3, 6, 10, 11, 14, 15, 12, 13};

MgOverlayFlow g_flow;
int32_t g_leave_view;
int32_t g_freeze;
int32_t g_result;
uint16_t g_scene_frame;

void Load() {
    for (int32_t file : {151, 216, 211, 209, 213, 203, 204, 207, 149, 150}) {
        ModelArchive_LoadFile(file);
    }
    for (uint16_t bank : {434, 429, 430, 393, 394, 389, 390, 392, 307}) {
        Sprite_LoadFile(bank);
    }
    BoxDash_LoadSprites();
    BoxDash_LoadBackground();
}

void ShowResult() {
    const int32_t* w = gBoxDashGame.winner;
    MgResult_Show(&gBoxDashBanner, gBoxDash.context, 11, w[0], w[1], w[2], w[3]);
}

void BoxDash_Setup() {
    MgContext* c = gBoxDash.context;
    gBoxDashShowResult = ShowResult;
    gBoxDash.is_60hz = Video_GetFrameRate() == 60 ? 1 : 0;
    MgDemo_Init(&gBoxDashDemo);
    if (c->kind == kMgKindDemo) {
        MgDemo_Start(&gBoxDashDemo, 20);
    }
    BoxDash_BuildScene();
    Scene_InitRoots();
    MgScene_ResetRoot();
    MgActorPool_InitWithRoot(&gSceneRoot1, &gBoxDashPrizes, gBoxDashPrizeActors, 3);
    MgPause_Init(c);
    MgMarker_Init(&gBoxDashMarkers, c, nullptr);
    BoxDash_InitEffects();
    BoxDash_BuildCreatures();
    BoxDash_AddModels();
    MgPuff_CreatePool(&gBoxDashPuffs, 99);
    MgPlayerTag_CreateDefault(&gBoxDashTags, c->humans);
    for (int32_t p = 0; p < gBoxDashTags.actors.capacity; p++) {
        MgPlayerTag& tag = gBoxDashTags.records[p];
        tag.offset[0] = tag.offset[2] = 0;
        tag.offset[1] = 55;
        gBoxDashTags.actors.slots[p].model.scale = {0.9f, 0.9f, 0.9f};
    }
    BoxDash_SetTagAlpha(0);
    BoxDash_ResetGame();
}

// What the box's and the players' node callbacks do once a scene frame.
void StepSceneCallbacks() {
    g_scene_frame = uint16_t(g_scene_frame + 1);
    BoxDash_BoxCallback(g_scene_frame);
    for (int32_t p = 0; p < 4; p++) {
        BoxDash_StepPlayerAnimation(p);
    }
    BoxDash_PlaceTags();
    BoxDash_StepLabelTimers(g_scene_frame);
    BoxDash_UpdateEffects();
}

// The background and the stage; from the page's fade on, the scene frame's steps (not while
// paused).
void DrawScene() {
    const bool step = MgPause_IsPaused() == 0;
    BoxDash_DrawScene(step);
    if (step && gBoxDash.state >= 2) {
        StepSceneCallbacks();
    }
}

bool HudShown(int32_t state) {
    return gBoxDash.context->kind != kMgKindDemo && state > 2;
}

void BoxDash_Draw() {
    const int32_t state = gBoxDash.state;
    if (state >= 4 && state <= 9) {
        Screen_BeginDraw();
        Gfx_ClearDepthRect(&gGfxWritePos, 0, 0, 320, 240);
        DrawScene();
        if (HudShown(state)) {
            BoxDash_DrawHud();
        }
        if (state >= 5) {
            BoxDash_DrawReactionLabels();
        }
        if ((state == 8 && gBoxDashGame.banner_ready != 0) || state == 9) {
            MgResult_Draw(&gBoxDashBanner);
        }
        if (gBoxDash.context->kind != kMgKindDemo) {
            MgPause_Draw();
        } else {
            MgDemo_Draw(&gBoxDashDemo);
        }
        Screen_PresentFrame();
        return;
    }
    MgOverlay_Draw(g_flow, DrawScene);
}

void PlayReady() {
    BoxDash_GivePlayModels();
    gBoxDash.box_anim_state = 1;
    gBoxDash.box_frame = 29;
    MgActor_DespawnAll(&gBoxDashShadows);
    MgActor_DespawnAll(&gBoxDashGlow);
    for (int32_t p = 0; p < 4; p++) {
        BoxDash_SpawnShadow(p);
    }
    BoxDash_SetTagAlpha(180);
    BoxDash_SpawnBoxGlow();
}

// The displays in the skeleton's states (3, 10-13): hidden after backing out of the page.
void DrawHud() {
    if (HudShown(gBoxDash.state) && g_leave_view != kMgViewPage) {
        BoxDash_DrawHud();
    }
}

void DemoModels() {
    PlayReady();
    Sound_StopMusic(40);
}

void CountdownStep() {
    BoxDashGame& g = gBoxDashGame;
    const int32_t event = MgCountdown_GetEvent();
    if (event == 1) {
        Sound_Play(kSoundRequestCountdownCount);
    }
    if (g.frame++ == 65) {
        Music_Start(53);
    }
    if (event == 2) {
        for (int32_t& s : g.player_state) {
            s = 0;
        }
        g.frame = 0;
        gBoxDash.state = 4;
    }
}

void Finish() {
    if (gBoxDash.context->kind == kMgKindBoard) {
        MgOverlay_Leave(g_flow, 2, kMgViewGame);
    } else {
        MgAfterMenu_Reset();
        gBoxDash.state = 11;
    }
}

int32_t CustomStep(int32_t state) {
    if (state < 4 || state > 9 || !MgOverlay_StepPause(g_flow)) {
        return gBoxDash.state;
    }
    switch (state) {
    case 4: BoxDash_StepRoundSetup(); break;
    case 5: BoxDash_StepRoundStart(); break;
    case 7: BoxDash_StepRoundEnd(); break;
    case 8:
        BoxDash_StepTally();
        if (gBoxDashGame.banner_ready != 0 && gBoxDash.context->kind != kMgKindDemo &&
            MgResult_Update(&gBoxDashBanner) == 1) {
            Finish();
        }
        break;
    case 9:
        BoxDash_StepResults();
        if (gBoxDash.context->kind != kMgKindDemo && MgResult_Update(&gBoxDashBanner) == 1) {
            Finish();
        }
        break;
    default: break;
    }
    return gBoxDash.state;
}

void AfterStep() {
    const int32_t state = gBoxDash.state;
    if (state == 1) {
        MgIntro_StepObjectAnimations(gBoxDashPreGameModels, 4);
    }
    if (state == 11 || ((state == 12 || state == 14) && gBoxDashGame.results_running != 0)) {
        BoxDash_StepResults();
    }
}

void ReplayReset() {
    BoxDash_DetachPlayModels();
    for (int32_t p = 0; p < 4; p++) {
        BoxDash_SetUpPreGameModel(p);
    }
    BoxDash_SetTagAlpha(0);
    BoxDash_ResetGame();
}

// BoxDash_Step is the skeleton's MgOverlay_Step on this description; the page
// (BoxDash_StepIntroPage), the fade to play (BoxDash_StepIntroToPlay) and the leave and replay fades
// (BoxDash_StepFade) are its states with these steps.
constexpr MgOverlay kBoxDashOverlay = {
    .heap_tag = kMgSharedHeapTag, .layout = 105, .archive_bits = 0x12F, .frame_buffers = 2, .push_first = 1,
    .printer_fonts = 255, .demo_fade_in = 20, .order = kMgLoopStepThenDraw, .states = kBoxDashStates, .load = Load,
    .setup = BoxDash_Setup, .draw_frame = BoxDash_Draw, .draw_hud = DrawHud,
    .to_play_step = BoxDash_StepPreGameModels, .play_ready = PlayReady, .demo_models = DemoModels,
    .countdown_step = CountdownStep, .play_step = BoxDash_StepPlay, .banner_step = BoxDash_StepResults,
    .replay_reset = ReplayReset, .custom_step = CustomStep, .after_step = AfterStep};

}  // namespace

uint32_t fragment61(uint64_t, uint64_t context_pointer) {
    auto* context = reinterpret_cast<MgContext*>(uintptr_t(context_pointer));
    gBoxDash = {};
    gBoxDash.context = context;
    g_flow = {.overlay = &kBoxDashOverlay, .state = &gBoxDash.state, .leave_view = &g_leave_view,
              .result = &g_result, .freeze = &g_freeze, .page = &gBoxDashPage, .banner = &gBoxDashBanner,
              .demo = &gBoxDashDemo, .markers = &gBoxDashMarkers};
    const uint32_t result = MgOverlay_Run(g_flow, context);
    MgActorPool_ReleaseFrom(&gSceneRoot1, &gBoxDashPrizes);
    gBoxDashPrizes = {};
    // The puffs' and tags' slots lay in the region just popped: out of the scene roots first.
    if (gBoxDashPuffs.actors.slots != nullptr) {
        MgActorPool_ReleaseFrom(&gSceneRoot1, &gBoxDashPuffs.actors);
    }
    if (gBoxDashTags.actors.slots != nullptr) {
        MgActorPool_ReleaseFrom(&gMgSceneRoot, &gBoxDashTags.actors);
    }
    gBoxDashPuffs = {};
    gBoxDashTags = {};
    BoxDash_EndEffects();
    BoxDash_EndModels();
    BoxDash_EndScene();
    gBoxDashShowResult = nullptr;
    return result;
}
