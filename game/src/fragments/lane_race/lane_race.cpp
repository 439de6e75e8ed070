// The lane race's entry over the overlays' skeleton: its description, its loads and set-up, the
// players, the run-in after START, the countdown's start sweep, the race's frame (the lanes'
// floors, traps and runners as the scene draws them), the finish camera and the replay's reset.
//
// The description: tag "MR03", layout 108, archive bits 0x123, the stopwatch, states 0, 4, 10, 13,
// 1, 14, 7, 12, 11, 2, 3. The players' models are 109 for species 175, else 206. The frame's scene
// step runs the floors' tiles, the traps' counters and the runners' updates, as the nodes'
// callbacks do while the scene draws: the runners' updates run there, before the scene draws, not
// as the runner node's callback, and their animations run on a host clock of fixed lengths. The
// camera circles in the menus.
#include "fragments/lane_race/lane_race.h"

#include <cstdio>
#include <initializer_list>

#include "data/minigame.h"
#include "fragments/minigame_library/mg_actor.h"
#include "fragments/minigame_library/mg_sprite.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/sprite.h"
#include "graphics/vectors.h"
#include "kernel/heap.h"
#include "kernel/overlay_variables.h"
#include "libultra/gu.h"
#include "models/model_loader.h"
#include "models/objects.h"
#include "models/scene_draw.h"
#include "sound/game_sound.h"

// Supplies the hooks that the shared overlay skeleton calls, and owns the records they work on.
// fragment55 stores the context, resets the words and the state, points g_flow at them and hands
// control to MgOverlay_Run, which reaches the functions here through kLaneRaceOverlay. HUD icons
// stand for the players until RunnersInPlace swaps them for the runner objects; after that
// DrawScene advances the runners as part of drawing. The hooks pass data to each other only
// through the globals, so set-up order matters: words first, then players, then objects, and the
// race reset last.
MgContext* gLaneRaceContext;
OVERLAY_VARIABLE("fragment55", gLaneRaceContext);
MgIntroPage gLaneRacePage;
OVERLAY_VARIABLE("fragment55", gLaneRacePage);
MgResultBanner gLaneRaceBanner;
OVERLAY_VARIABLE("fragment55", gLaneRaceBanner);
MgDemo gLaneRaceDemo;
OVERLAY_VARIABLE("fragment55", gLaneRaceDemo);
MgMarkerSet gLaneRaceMarkerSet;
OVERLAY_VARIABLE("fragment55", gLaneRaceMarkerSet);
LaneRaceObject gLaneRaceCourseObjects[4][60];
OVERLAY_VARIABLE("fragment55", gLaneRaceCourseObjects);
LaneRaceObject gLaneRaceRunnerObjects[4];
OVERLAY_VARIABLE("fragment55", gLaneRaceRunnerObjects);
LaneRaceObject gLaneRaceShadows[4];
OVERLAY_VARIABLE("fragment55", gLaneRaceShadows);
LaneRaceObject gLaneRaceEffects[4];
OVERLAY_VARIABLE("fragment55", gLaneRaceEffects);
LaneRaceObject gLaneRaceIcons[4];
OVERLAY_VARIABLE("fragment55", gLaneRaceIcons);
LaneRaceObject gLaneRaceGates[7];
OVERLAY_VARIABLE("fragment55", gLaneRaceGates);
LaneRaceActor gLaneRaceFlags[8];
OVERLAY_VARIABLE("fragment55", gLaneRaceFlags);
LaneRaceActor gLaneRaceMarkers[4];
OVERLAY_VARIABLE("fragment55", gLaneRaceMarkers);
LaneRaceActor gLaneRaceRivals[12];
OVERLAY_VARIABLE("fragment55", gLaneRaceRivals);

namespace {

constexpr MgOverlayStates kLaneRaceStates = {0, 4, 10, 13, 1, 14, 7, 12, 11, 2, 3};
// A 16-bit 5-5-5-1 colour: red 7 of 31, no green or blue, alpha bit set, which makes 0x3801.
constexpr uint16_t kClearColour = (7u << 11) | 1u;

// Holds pointers into the globals, not copies. fragment55 fills it before the skeleton runs, and
// LaneRace_Draw hands it back to MgOverlay_Draw.
MgOverlayFlow g_flow;
OVERLAY_VARIABLE("fragment55", g_flow);

LaneRaceState& S() {
    return gLaneRaceState;
}

bool Frozen() {
    return gLaneRaceFreeze[0] != 0;
}

void Load() {
    for (uint16_t bank : {226, 227, 434, 307, 224, 62, 386, 387, 205}) {
        Sprite_LoadFile(bank);
    }
}

// Needs the lane centres and scales from LaneRace_LoadWords and the model file from
// LaneRace_SetPlayers. Only the effect is detached here; the models of the runner and its shadow
// are left to the caller.
void PlaceRunner(int32_t k) {
    LaneRaceObject& o = gLaneRaceRunnerObjects[k];
    const float centre = gLaneRace.lane_centre[k];
    o.x = centre;
    o.y = 80.0f;
    o.z = -280.0f;
    const float scale = gLaneRaceRunners[k].model_file == 206 ? S().alt_model_scale : S().runner_scale;
    o.sx = o.sy = o.sz = scale;
    LaneRaceObject& effect = gLaneRaceEffects[k];
    effect.x = centre;
    effect.y = 120.0f;
    effect.z = -280.0f;
    effect.sx = effect.sy = effect.sz = 10.0f;
    effect.model = -1;
    LaneRaceObject& shadow = gLaneRaceShadows[k];
    shadow.x = centre;
    shadow.y = 90.0f;
    shadow.z = -280.0f;
    shadow.sx = shadow.sy = shadow.sz = 1.5f;
}

// Wipes the icon and builds it again, so it serves both the first set-up and a replay, where the
// run-in has moved the icon and RunnersInPlace has detached it. Only x and z come from the
// library's place; the height is fixed at 60.
void SetUpIcon(int32_t k) {
    LaneRaceObject& icon = gLaneRaceIcons[k];
    Vec3f place{};
    MgHud_PlacePlayerIcon(&place, k);
    icon = {};
    icon.x = place.x;
    icon.y = 60.0f;
    icon.z = place.z;
    icon.sx = icon.sy = icon.sz = 0.3f;
    icon.model = gLaneRaceRunners[k].model_file;
    LaneRace_StartAnimation(icon, 0, 1.0f);
    // A start frame from 0 to 24, drawn for each icon, so the four do not normally move in step.
    // It is written after the animation start, which leaves it as the final value.
    icon.frame = float(guRandom() % 25u);
}

// The runners take the icons' places: the runner and its shadow attached, animation 0 at a random
// frame, runner state 0.
void RunnersInPlace() {
    // Serves as the play-ready hook and is also called by DemoModels. Setting the runner's model
    // is what lets DrawScene begin updating it, and state 0 replaces whatever the run-in left,
    // such as 2 or 10.
    for (int32_t k = 0; k < 4; k++) {
        gLaneRaceIcons[k].model = -1;
        LaneRaceObject& o = gLaneRaceRunnerObjects[k];
        o.model = gLaneRaceRunners[k].model_file;
        gLaneRaceShadows[k].model = 0;
        gLaneRaceShadows[k].sx = gLaneRaceShadows[k].sy = gLaneRaceShadows[k].sz = 1.5f;
        o.tex_frame = 0;
        LaneRace_StartAnimation(o, 0, 1.0f);
        o.frame = float(guRandom() % 25u);
        gLaneRaceRunners[k].state = 0;
    }
}

// LaneRace_SetPlayers has to come before the loop over the slots, because SetUpIcon and
// PlaceRunner read the model file it chooses. The runners and shadows stay detached until
// RunnersInPlace.
void LaneRace_SetUp() {
    MgContext* c = gLaneRaceContext;
    MgDemo_Init(&gLaneRaceDemo);
    if (c->kind == kMgKindDemo) {
        MgDemo_Start(&gLaneRaceDemo, 20);
    }
    LaneRace_SetPlayers();
    Scene_InitRoots();
    MgScene_ResetRoot();
    MgPause_Init(c);
    MgMarker_Init(&gLaneRaceMarkerSet, c, nullptr);
    ModelLoader_Init();
    for (int32_t k = 0; k < 4; k++) {
        // All sixty slots of a lane are parked empty at its left border, the first four of the
        // five borders being used.
        for (LaneRaceObject& o : gLaneRaceCourseObjects[k]) {
            o = {};
            o.x = gLaneRace.lane_border[k];
            o.y = 90.0f;
            o.z = 3000.0f;
            o.sx = o.sy = o.sz = 0.5f;
            o.model = -1;
            o.anim = -1;
        }
    }
    // The set pieces: the gate set at the origin, detached until the start sweep.
    for (LaneRaceObject& gate : gLaneRaceGates) {
        gate = {};
        gate.sx = gate.sy = gate.sz = 0.8f;
        gate.model = -1;
        gate.anim = -1;
    }
    static constexpr float kRunInX[4] = {-165.0f, -108.0f, -51.0f, 5.0f};
    for (int32_t k = 0; k < 4; k++) {
        LaneRaceRunner& r = gLaneRaceRunners[k];
        SetUpIcon(k);
        r.run_in_distance = int32_t(Rand_Next() % 751u);
        // The divisor that makes the run-in start near kRunInX: 2000 / -165 truncates to -12, and
        // 2000 / -12 puts the icon at about -167. The others become -18, -39 and 400.
        r.run_in_divisor = int32_t(2000.0f / kRunInX[k]);
        gLaneRaceRunnerObjects[k] = {};
        gLaneRaceRunnerObjects[k].model = -1;
        gLaneRaceShadows[k].model = -1;
        PlaceRunner(k);
    }
    LaneRace_SpawnSceneActors();
    LaneRace_BuildScene();
    LaneRace_ResetRace();
}

// Model 206 gets state 10, but LaneRace_UpdateRunIn tests the model before the state, so such an
// icon keeps running. The other model keeps its state, and needs 0 there to run and make step
// sounds.
void StartChosen() {
    for (int32_t k = 0; k < 4; k++) {
        if (gLaneRaceRunners[k].model_file == 206) {
            LaneRace_StartAnimation(gLaneRaceIcons[k], 7, 2.0f);
            gLaneRaceRunners[k].state = 10;
        } else {
            LaneRace_StartAnimation(gLaneRaceIcons[k], 1, 5.0f);
        }
    }
}

// The icons run off into the course while the fade to white runs.
void LaneRace_UpdateRunIn() {
    // One counter for all four icons, raised by each call of place. With four icons moving it
    // grows by 4 a frame, and the rest speed up more slowly once one begins its slide.
    int32_t& n = S().run_in_frames;
    for (int32_t k = 0; k < 4; k++) {
        LaneRaceRunner& r = gLaneRaceRunners[k];
        LaneRaceObject& q = gLaneRaceIcons[k];
        const int32_t f = int32_t(q.frame);
        const auto place = [&] {
            n++;
            // Distance grows with the square of the counter. At n = 100, e is 1000: z is 1000, y
            // is 60 - 130 = -70, and the first icon's x is 1000 / -12, about -83, drawing in
            // toward 0.
            const float e = 0.1f * float(n) * float(n);
            q.z = e;
            q.x = r.run_in_divisor != 0 ? (2000.0f - e) / float(r.run_in_divisor) : 0.0f;
            q.y = 60.0f - 0.13f * e;
            return e;
        };
        if (r.model_file == 206) {
            place();
            if (q.ended != 0) {
                LaneRace_StartAnimation(q, q.anim, q.speed);
            }
        } else if (r.state == 2) {
            // Testing for exactly frame 2 relies on the slide running at speed 1.0; a faster one
            // could step over it.
            if (f == 2) {
                Sound_PlayForSide(kSoundRequestLaneRaceSlide, k);
            }
        } else if (r.state == 0) {
            // The flags give one sound per footfall in each cycle. StartChosen plays this
            // animation at speed 5.0, so frame 14 or 32 may be jumped over; the tests therefore
            // use "at or past", and the early frames re-arm both flags.
            if (f < 10) {
                r.step_flag[0] = r.step_flag[1] = 0;
            }
            if (f >= 14 && r.step_flag[0] == 0) {
                r.step_flag[0] = 1;
                Sound_PlayForSide(kSoundRequestLaneRaceStep, k);
            }
            if (f >= 32 && r.step_flag[1] == 0) {
                r.step_flag[1] = 1;
                Sound_PlayForSide(kSoundRequestLaneRaceStep, k);
            }
            // The icon moves first and is compared afterwards. With a distance of 400 the slide
            // starts at n = 64, where e is 409.6. From then on place is no longer called, so the
            // icon stays where it is.
            if (place() > float(r.run_in_distance)) {
                LaneRace_StartAnimation(q, 3, 1.0f);
                r.state = 2;
            }
        }
    }
}

void CountdownStep() {
    LaneRace_UpdateStartSweep();
    // The freeze is tested first, so a frozen frame does not call the countdown at all and cannot
    // start the race.
    if (!Frozen() && MgOverlay_CountdownSounds(kSoundRequestRaceCountdownCount, kSoundRequestRaceGo)) {
        S().state = 1;
        Music_Start(46);
        MgTimer_Start();
    }
}

// Replaces the camera values of LaneRace_LoadWords with a shorter offset (1610 against 7450) and a
// wider view (13.6 against 7.6), and attaches the runners directly, without the icons' run-in.
void DemoModels() {
    gLaneRace.pitch = 2773;
    gLaneRace.yaw = 32772;
    S().camera_offset_z = 1610.0f;
    S().target_y = 160.0f;
    gLaneRace.fov = 13.6f;
    RunnersInPlace();
}

// The scene's frame: the animations' clocks, then what the nodes' callbacks do while the scene
// draws (each lane's floor steps its tiles, the traps count, the runners update).
void DrawScene() {
    // A frozen frame is still drawn. The freeze holds the animation clocks here and is passed to
    // the traps, while LaneRace_StepTiles and LaneRace_UpdateRunner are called either way.
    Gfx_ClearScreen(&gGfxWritePos, kClearColour);
    const bool frozen = Frozen();
    if (!frozen) {
        Scene_NextFrame();
        for (int32_t k = 0; k < 4; k++) {
            LaneRace_TickAnimation(gLaneRaceRunnerObjects[k]);
            LaneRace_TickAnimation(gLaneRaceIcons[k]);
        }
    }
    // Without their graphs the floors' tiles and the traps' counters step here, as their nodes'
    // callbacks do while the scene draws.
    for (int32_t k = 0; k < 4; k++) {
        // A floor with a graph is stepped by its node callback, so stepping it here too would move
        // it twice in a frame. The trap test below follows the same rule.
        if (gLaneRaceScene.floors[k] == nullptr) {
            LaneRace_StepTiles(k);
        }
        for (LaneRaceObject& o : gLaneRaceCourseObjects[k]) {
            if (o.model == 11 && gLaneRaceScene.kinds[11] == nullptr) {
                LaneRace_TrapFrame(o.value, frozen);
            }
        }
    }
    for (int32_t k = 0; k < 4; k++) {
        // Until RunnersInPlace attaches a model there is no runner to update, only an icon.
        if (gLaneRaceRunnerObjects[k].model != -1) {
            LaneRace_UpdateRunner(k);
        }
    }
    // Copies the rules' objects to the scene after all updates, so the picture shows this frame's
    // positions.
    LaneRace_SyncScene();
    LaneRace_DrawSceneRoot();
    if (gLaneRaceContext->kind != kMgKindDemo) {
        MgTimer_Draw();
    }
}

void LaneRace_Draw() {
    const int32_t state = S().state;
    // Keeps the camera circling while the game or the after-game menu is being left, at the same
    // 128 a frame that AfterStep uses in state 7.
    if ((state == 2 || state == 12) && (S().leave_view == kMgViewGame || S().leave_view == kMgViewAfterMenu)) {
        gLaneRace.yaw -= 128;
    }
    MgOverlay_Draw(g_flow, DrawScene);
}

// Model files and run-in values are kept from set-up, so a replay has the same creatures. Course
// objects are only detached; their places stay as they were.
void LaneRace_ResetPlayers() {
    for (int32_t k = 0; k < 4; k++) {
        gLaneRaceRunnerObjects[k].x = gLaneRace.lane_centre[k];
        SetUpIcon(k);
        gLaneRaceRunnerObjects[k].model = -1;
        gLaneRaceRunnerObjects[k].speed = 1.0f;
        gLaneRaceShadows[k].model = -1;
        for (LaneRaceObject& o : gLaneRaceCourseObjects[k]) {
            o.model = -1;
        }
    }
}

// Repeats the camera numbers of LaneRace_LoadWords, undoing the circling and the finish camera; a
// change to one set needs the same change in the other. LaneRace_ResetRace comes last, as in
// LaneRace_SetUp.
void ReplayReset() {
    LaneRace_ResetPlayers();
    LaneRaceState& s = S();
    s.time_word = 0;
    s.camera_offset_y = -140.0f;
    s.camera_offset_z = 7450.0f;
    s.target_x = 0.0f;
    s.target_y = 40.0f;
    s.target_z = 0.0f;
    gLaneRace.fov = 7.6f;
    gLaneRace.yaw = 16388;
    gLaneRace.pitch = 6400;
    LaneRace_ShowGates(false);
    LaneRace_ResetRace();
}

void AfterStep() {
    if (S().state == 7) {
        gLaneRace.yaw -= 128;
    }
    // Called on frozen steps too, with the freeze passed as 1.
    MgTimer_Tick(Frozen() ? 1 : 0);
}

// LaneRace_Run and LaneRace_Update are the skeleton's MgOverlay_Run and MgOverlay_Step on this
// description; the pre-game page (LaneRace_UpdateIntroPage) is its page state with StartChosen.
constexpr MgOverlay kLaneRaceOverlay = {
    .heap_tag = HeapTag("MR03"), .layout = 108, .archive_bits = 0x123, .frame_buffers = 3, .printer_fonts = 5,
    .stopwatch = 1, .demo_fade_in = 20, .order = kMgLoopDrawThenStep, .states = kLaneRaceStates, .load = Load,
    .setup = LaneRace_SetUp, .draw_frame = LaneRace_Draw, .start_chosen = StartChosen,
    .to_play_step = LaneRace_UpdateRunIn, .play_ready = RunnersInPlace, .demo_models = DemoModels,
    .countdown_step = CountdownStep, .play_step = LaneRace_UpdatePlay, .banner_step = LaneRace_UpdateFinishCamera,
    .replay_reset = ReplayReset, .after_step = AfterStep};

}  // namespace

// Clears both records before filling them, which also re-arms the warning of LaneRace_Row.
// gLaneRaceWorldScale must already be loaded, since the lane geometry is computed from it.
void LaneRace_LoadWords() {
    LaneRaceWords& w = gLaneRace;
    w = {};
    w.fov = 7.6f;
    w.yaw = 16388;
    w.pitch = 6400;
    w.roll = 0;
    const float scale = gLaneRaceWorldScale[0];
    for (int32_t i = 0; i < 5; i++) {
        // With a scale of 1 the borders are -240, -120, 0, 120 and 240 and the centres -180, -60,
        // 60 and 180, so each centre lies midway between borders k and k + 1.
        w.lane_border[i] = scale * float(120 * i - 240);
    }
    for (int32_t k = 0; k < 4; k++) {
        w.lane_centre[k] = float(120 * k - 180) * scale;
    }
    w.unit = 6.0f * scale;
    LaneRaceState& s = S();
    s = {};
    s.camera_offset_y = -140.0f;
    s.camera_offset_z = 7450.0f;
    s.target_y = 40.0f;
    s.runner_scale = 0.75f;
    s.alt_model_scale = 0.75f;
    // Slot 0 is a real runner, so "nobody yet" has to be -1.
    s.last_finisher = -1;
}

void LaneRace_SetPlayers() {
    const MgContext* c = gLaneRaceContext;
    for (int32_t i = 0; i < 4; i++) {
        LaneRaceRunner& r = gLaneRaceRunners[i];
        // In a demo all four slots count as computers, whatever the humans bits say.
        const bool human = c->kind != kMgKindDemo && (c->humans & (1u << i)) != 0;
        const int32_t level = c->level > 3 ? 3 : c->level;
        // Strength runs against the level: level 0 gives 4, and level 3 or above gives 1. Zero
        // marks a human.
        gLaneRaceStrength[i] = human ? 0 : 4 - level;
        r.display_number = human ? i + 5 : i + 1;
        if (human) {
            gLaneRaceCpu[i].pattern = -1;
        }
        const MgCreatureEntry* entry = c->game_entry[i][8];
        // A slot without an entry falls back to species 0 and so to model 206.
        const uint8_t species = entry != nullptr ? entry->creature.species : 0;
        r.model_file = species == 175 ? 109 : 206;
    }
}

// Keeps a bad index from reading outside a table by answering row 0: with 4 rows, index 3 is
// returned as it is and index 4 or -1 gives 0. The count must be at least 1 for that fallback to
// be a valid row.
int32_t LaneRace_Row(int32_t count, int32_t index) {
    if (index >= 0 && index < count) {
        return index;
    }
    if ((gLaneRace.warned & 0x100u) == 0) {
        gLaneRace.warned |= 0x100u;
        std::fprintf(stderr, "[minigame] lane race: table index %d outside 0-%d\n", int(index), int(count - 1));
    }
    return 0;
}

// The words are reset before the skeleton starts, as its set-up hook reads them. The result is
// held in a local so that LaneRace_EndScene can run before it is returned.
uint32_t fragment55(uint64_t, uint64_t context_pointer) {
    auto* context = reinterpret_cast<MgContext*>(uintptr_t(context_pointer));
    gLaneRaceContext = context;
    LaneRace_LoadWords();
    g_flow = {.overlay = &kLaneRaceOverlay, .state = &gLaneRaceState.state,
              .leave_view = &gLaneRaceState.leave_view, .result = &gLaneRaceState.result,
              .freeze = &gLaneRaceFreeze[0], .page = &gLaneRacePage, .banner = &gLaneRaceBanner,
              .demo = &gLaneRaceDemo, .markers = &gLaneRaceMarkerSet};
    const uint32_t result = MgOverlay_Run(g_flow, context);
    LaneRace_EndScene();
    return result;
}
