// The drop-timing game's entry over the overlays' skeleton: its description, its loads and
// set-up, the steps it gives the skeleton's states and the creatures' pose step.
//
// The description: tag "MR01", layout 107, archive bits 0x127, the speeds' factor 1.2 at 50 Hz, the
// drop timer before the pads. The steps: the countdown's end, play, the banner, play again. The
// background is the picture file 15 of ROM-table archive 8 (a black fill when it is missing).
#include "fragments/drop_timing/drop_timing.h"

#include <initializer_list>

#include "data/minigame.h"
#include "fragments/pulse_markers/pulse_markers.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/sprite.h"
#include "graphics/texture.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "libultra/gu.h"
#include "models/scene_graph.h"
#include "models/model.h"
#include "models/model_loader.h"
#include "models/objects.h"
#include "models/scene_draw.h"

namespace {

MgParticlePool g_particles;
MgPuffPool g_puffs;

// Holds pointers to the game's own globals, so the skeleton and the steps here work on the same
// state, freeze word, page, banner and markers. The entry fills it before the run starts, because
// Load and the draw step read it.
MgOverlayFlow g_flow;
const void* g_background;

void Load() {
    gFallTimingFactor[0] = MgOverlay_FrameRateFactor(*g_flow.overlay);
    for (int32_t file : {81, 111, 112, 59}) {
        ModelArchive_LoadFile(file);
    }
    for (uint16_t bank : {434, 429, 397, 399, 398}) {
        Sprite_LoadFile(bank);
    }
    // May come back null; the pointer is kept as it is and DrawScene tests it every frame.
    g_background = Archive_GetRomt8File(15);
}

void FallTiming_Setup() {
    MgContext* c = gFallTimingContext;
    MgDemo_Init(&gFallTimingDemo);
    if (c->kind == kMgKindDemo) {
        MgDemo_Start(&gFallTimingDemo, 20);
    }
    for (int32_t file : {130, 131, 190}) {
        ModelArchive_LoadFile(file);
    }
    fragment2(0);
    for (int32_t i = 0; i < 4; i++) {
        // A slot without an entry counts as species 0 and so takes the default model: species 127
        // gives 55, species 123 gives 122, anything else, 0 included, gives 179.
        const MgCreatureEntry* entry = c->game_entry[i][2];
        const uint8_t species = entry != nullptr ? entry->creature.species : 0;
        FallTimingPlayer& p = gFallTimingPlayers[i];
        p.creature_model = species == 127 ? 55 : species == 123 ? 122 : 179;
    }
    FallTiming_BuildScene();
    FallTiming_SetPlayers();
    Scene_InitRoots();
    MgPause_Init(c);
    ModelLoader_Init();
    MgScene_ResetRoot();
    GraphNode_InitGroup(nullptr, &gFallTimingEffectsGroup);
    GraphNode_InitGroup(nullptr, &gFallTimingSecondGroup);
    MgMarker_Init(&gFallTimingMarkers, c, nullptr);
    MgParticle_CreatePool(&gFallTimingEffectsGroup, &g_particles, 150);
    MgPuff_CreatePool(&g_puffs, 50);
    for (int32_t j = 0; j < 4; j++) {
        // Lanes lie evenly around the centre: for j = 0 to 3 the products start from -180, -60, 60
        // and 180, each scaled by the lane spacing.
        gFallTimingLocal.creature_x[j] = float(120 * j - 180) * gFallTimingLaneSpacing[0];
    }
    FallTiming_AddCreatures();
    FallTiming_ResetGame();
    MgCountdown_SetPace(25);
}

void DrawScene() {
    if (g_background != nullptr) {
        Gfx_DrawBackground(g_background);
    } else {
        Gfx_ClearScreen(&gGfxWritePos, 1);
    }
    // A freeze holds back just these two animation steps. The calls below still run, so the
    // picture is drawn in full while frozen.
    if (gFallTimingFreeze[0] == 0) {
        Scene_NextFrame();
        FallTiming_StepPreGameAnimations();
    }
    // The lanes and falls advance here first, and FallTiming_PlaceLaneObjects then takes the
    // objects' heights from them; swapped, the objects would be drawn one frame behind.
    FallTiming_StepScene();
    FallTiming_PlaceLaneObjects();
    FallTiming_StepFlights();
    FallTiming_DrawStage();
}

void DrawHud() {
    FallTiming_DrawHud();
}

void FallTiming_Draw() {
    MgOverlay_Draw(g_flow, DrawScene);
}

void PlayStep() {
    FallTiming_StepPlay();
}

// Serves both the start of play and the demo's models. The pre-game creatures must let go first,
// since they and the play creatures take the same graph in turn.
void PlayReady() {
    FallTiming_DetachPreGameCreatures();
    FallTiming_GiveCreatureModels();
    for (FallTimingPlayer& p : gFallTimingPlayers) {
        p.pose = 0;
        // Asks for pose 0 to begin afresh, even for a player whose pose was already 0.
        p.pose_restart = 1;
    }
}

void BannerStep() {
    FallTiming_StepLoserEffect();
    PulseMarker_Update();
}

void FallTiming_ResetForReplay() {
    for (int32_t i = 0; i < 4; i++) {
        // The speed is 16.16 fixed point, so 0x20000 plays the pre-game animation at 2.0.
        FallTiming_ResetPreGameCreature(i, 0x20000);
        gFallTimingPlayers[i].pose_restart = 0;
    }
    FallTiming_EmptyForReplay();
    PulseMarker_HideAll(0);
    FallTiming_ResetGame();
}

// FallTiming_Run, FallTiming_Step and FallTiming_StepPause are the skeleton's MgOverlay_Run,
// MgOverlay_Step and MgOverlay_StepPause on this description.
constexpr MgOverlay kFallTimingOverlay = {
    .heap_tag = HeapTag("MR01"), .layout = 107, .archive_bits = 0x127, .pal_factor = 1.2f, .frame_buffers = 3,
    .printer_fonts = 5, .order = kMgLoopDrawThenStep, .states = kMgDropTimingStates, .load = Load,
    .setup = FallTiming_Setup, .pre_input = FallTiming_UpdateDropTimer, .draw_frame = FallTiming_Draw,
    .draw_hud = DrawHud, .start_chosen = FallTiming_PlanComputerPresses, .to_play_step = FallTiming_StepIntroToPlay,
    .play_ready = PlayReady, .demo_models = PlayReady, .countdown_step = FallTiming_StepCountdown,
    .play_step = PlayStep, .banner_step = BannerStep, .replay_reset = FallTiming_ResetForReplay};

}  // namespace

// The first argument is ignored and the second carries the MgContext pointer as an integer.
uint32_t fragment53(uint64_t, uint64_t context_pointer) {
    auto* context = reinterpret_cast<MgContext*>(uintptr_t(context_pointer));
    gFallTimingContext = context;
    // Clears the words left from an earlier run, the leave choice and result among them, before
    // the flow hands out their addresses.
    gFallTimingState = {};
    g_flow = {.overlay = &kFallTimingOverlay, .state = &gFallTimingState.state,
              .leave_view = &gFallTimingState.leave_view, .result = &gFallTimingState.result,
              .freeze = gFallTimingFreeze, .page = &gFallTimingPage, .banner = &gFallTimingBanner,
              .demo = &gFallTimingDemo, .markers = &gFallTimingMarkers};
    // The result is kept in a local so that the scene can be ended before it is returned.
    const uint32_t result = MgOverlay_Run(g_flow, context);
    FallTiming_EndScene();
    return result;
}
