// The drop catch's entry over the overlays' skeleton: its description, its loads and set-up, the
// players and difficulty, the pre-game page's shuffle count, the toss after START, the countdown and
// the get-ready wait, the frame's scene step (the players' updates as their nodes' callbacks run
// them while the scene draws) and the replay's reset.
//
// The description: tag "MR04", layout 110, archive bits 0x127, the frame-rate factor 1.4 at 50 Hz,
// states 0, 3, 4, 5, 2, 1, 7, 6, 12, 11, 9, 13; its sprite banks and background, the players'
// display numbers and the favoured computer. The page's shuffle count is 50..150; the get-ready
// wait (state 2) lasts 31 frames; the scene step also runs the splashes' and the loop texture's
// counters. The players' animations run on a host clock of fixed lengths; the models show the lane
// poses' place, not their skeletal motion.
#include "fragments/drop_catch/drop_catch.h"

#include <cstdio>
#include <initializer_list>

#include "data/minigame.h"
#include "fragments/minigame_library/mg_sprite.h"
#include "fragments/pulse_markers/pulse_markers.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/sprite.h"
#include "graphics/texture.h"
#include "graphics/vectors.h"
#include "kernel/assets.h"
#include "kernel/game_math.h"
#include "kernel/heap.h"
#include "kernel/overlay_variables.h"
#include "libultra/gu.h"
#include "models/model_loader.h"
#include "models/objects.h"
#include "fragments/minigame_library/mg_actor.h"
#include "models/scene_draw.h"
#include "sound/game_sound.h"

// Hands the shared overlay skeleton a table of callbacks and lets it drive the game. fragment56
// clears the words, fills g_flow with pointers into them and calls MgOverlay_Run, so the skeleton
// and the callbacks here read and write the same state, result and freeze words. Set-up places the
// objects, the toss plays on the HUD icons after START, and the play models then replace the
// icons. Rules change the DropCatchObject records; DrawScene copies them to the drawn models and
// also runs the player updates, so drawing advances the game as well as showing it.
MgContext* gDropCatchContext;
OVERLAY_VARIABLE("fragment56", gDropCatchContext);
MgIntroPage gDropCatchPage;
OVERLAY_VARIABLE("fragment56", gDropCatchPage);
MgResultBanner gDropCatchBanner;
OVERLAY_VARIABLE("fragment56", gDropCatchBanner);
MgDemo gDropCatchDemo;
OVERLAY_VARIABLE("fragment56", gDropCatchDemo);
MgMarkerSet gDropCatchMarkers;
OVERLAY_VARIABLE("fragment56", gDropCatchMarkers);
DropCatchObject gDropCatchPlayerObjects[4];
OVERLAY_VARIABLE("fragment56", gDropCatchPlayerObjects);
DropCatchObject gDropCatchIcons[4];
OVERLAY_VARIABLE("fragment56", gDropCatchIcons);
DropCatchObject gDropCatchTossObjects[4];
OVERLAY_VARIABLE("fragment56", gDropCatchTossObjects);
DropCatchObject gDropCatchSetPieces[2];
OVERLAY_VARIABLE("fragment56", gDropCatchSetPieces);
DropCatchObject gDropCatchFallingObjects[4][40];
OVERLAY_VARIABLE("fragment56", gDropCatchFallingObjects);
DropCatchObject gDropCatchSplashes[4][40];
OVERLAY_VARIABLE("fragment56", gDropCatchSplashes);
DropCatchObject gDropCatchScattered[4][20];
OVERLAY_VARIABLE("fragment56", gDropCatchScattered);

namespace {

constexpr MgOverlayStates kDropCatchStates = {0, 3, 4, 5, 1, 7, 6, 12, 11, 9, 13};
// Absent from kDropCatchStates, so CustomStep has to step this state and DrawScene has to draw its
// HUD and pause page.
constexpr int32_t kGetReady = 2;
constexpr float kHudScale = 0.045f;
constexpr float kIconHeight = 56.0f;

MgOverlayFlow g_flow;
OVERLAY_VARIABLE("fragment56", g_flow);
// May be null when the archive gives no picture; DrawScene then clears the screen instead.
const void* g_background;
OVERLAY_VARIABLE("fragment56", g_background);

DropCatchWords& W() {
    return gDropCatch;
}

bool Frozen() {
    return W().freeze != 0;
}

// Lengths of the host animation clock by animation: the lane poses loop, the moves, catches, stun,
// win and loss run once.
float AnimLength(int32_t anim) {
    if (anim >= 4 && anim <= 9) {
        return 8.0f;
    }
    if (anim >= 10 && anim <= 12) {
        return 12.0f;
    }
    switch (anim) {
    case 13: return 60.0f;
    case 14: return 70.0f;
    case 15: return 50.0f;
    default: return 24.0f;
    }
}

// Shrinks the lane unit to the size of the HUD icons. A unit of 34 gives 34 * 0.045 / 0.17 = 9.
float HudUnit() {
    return W().unit * kHudScale / 0.17f;
}

void Load() {
    gDropCatchFactor[0] = MgOverlay_FrameRateFactor(*g_flow.overlay);
    // The comparison is exact: a factor of precisely 1 gives 30, whatever else the skeleton
    // answers gives 25.
    gDropCatchHalfRate[0] = gDropCatchFactor[0] == 1.0f ? 30 : 25;
    for (uint16_t bank : {227, 434, 429, 404, 152}) {
        Sprite_LoadFile(bank);
    }
    g_background = Archive_GetRomt8File(19);
}

// Rebuilds the icon from nothing, at set-up and again for a replay, because PlayerInPlace hides it
// and the toss leaves it at double speed. Clearing the record sets speed to 0, which
// DropCatch_StartAnimation turns into 1. The random start frame, 0 to 23, stays inside animation
// 0's 24 frames and keeps the icons from moving in step.
void SetUpIcon(int32_t slot) {
    DropCatchObject& icon = gDropCatchIcons[slot];
    Vec3f place{};
    MgHud_PlacePlayerIcon(&place, slot);
    icon = {};
    icon.x = place.x;
    icon.y = kIconHeight;
    icon.z = place.z;
    icon.scale = kHudScale;
    icon.model = kDropCatchCreature;
    DropCatch_StartAnimation(icon, 0, float(guRandom() % 24u));
    // DropCatch_StartToss aims at this x, so it has to be stored before a toss starts.
    gDropCatchIconX[slot] = icon.x;
}

// The player takes its play model: pose 1, animation 1 from a random frame.
void PlayerInPlace(int32_t slot, bool tinted) {
    // The icon and the tossed object give way to the play model, so a creature is not shown both
    // in the HUD and in its lane.
    gDropCatchIcons[slot].model = kDropCatchNone;
    gDropCatchTossObjects[slot].model = kDropCatchNone;
    DropCatchObject& o = gDropCatchPlayerObjects[slot];
    o.model = kDropCatchCreature;
    const uint8_t colour[4] = {255, 255, 255, 255};
    const uint8_t red[4] = {255, 0, 0, 255};
    for (int32_t i = 0; i < 4; i++) {
        o.colour[i] = tinted ? red[i] : colour[i];
    }
    // Also ends a stun left by the toss, since DropCatch_UpdateToss spawns sparkles for as long as
    // the pose is 13.
    gDropCatchPlayers[slot].pose = 1;
    DropCatch_StartAnimation(o, 1, float(guRandom() % 10u));
}

// The order matters. DropCatch_SetUnits comes before the placing loop, which reads the lane unit,
// and SetUpIcon comes before the toss object, which takes its x and z from the icon. The set
// pieces come last because they stand at player 0's x and at the catch height.
void DropCatch_SetUp() {
    MgContext* c = gDropCatchContext;
    MgDemo_Init(&gDropCatchDemo);
    if (c->kind == kMgKindDemo) {
        MgDemo_Start(&gDropCatchDemo, 20);
    }
    DropCatch_BuildScene();
    DropCatch_SetPlayers();
    Scene_InitRoots();
    MgMarker_Init(&gDropCatchMarkers, c, nullptr);
    MgPause_Init(c);
    ModelLoader_Init();
    MgScene_ResetRoot();
    // The icons' sparkles hang in the library's root, which the reset above empties.
    DropCatch_CreateSparklePools();
    DropCatch_SetUnits();
    DropCatch_ResetGame();
    fragment2(0);
    const float k = W().unit;
    const float factor = gDropCatchFactor[0];
    for (int32_t slot = 0; slot < 4; slot++) {
        for (DropCatchObject& o : gDropCatchSplashes[slot]) {
            o = {};
            o.model = kDropCatchNone;
        }
        for (DropCatchObject& o : gDropCatchFallingObjects[slot]) {
            o = {};
            o.model = kDropCatchNone;
        }
        for (DropCatchObject& o : gDropCatchScattered[slot]) {
            o = {};
            o.model = kDropCatchNone;
            o.scale = gDropCatchObjectScale[0];
            o.colour[3] = gDropCatchScatterAlpha[0];
        }
        SetUpIcon(slot);
        DropCatchObject& toss = gDropCatchTossObjects[slot];
        toss = {};
        toss.model = kDropCatchNone;
        // A resting place only: DropCatch_StartToss overwrites x, y and z when it gives the object
        // a model.
        toss.x = gDropCatchIcons[slot].x;
        toss.y = kIconHeight + 7.0f * k * kHudScale / 0.17f * factor;
        toss.z = gDropCatchIcons[slot].z + 4.4f * k * kHudScale / 0.17f * factor;
        DropCatchObject& o = gDropCatchPlayerObjects[slot];
        o = {};
        o.model = kDropCatchNone;
        // Spreads the four players evenly about x 0: -24, -8, 8 and 24 lane units for slots 0 to
        // 3.
        o.x = float(16 * slot - 24) * k;
        o.y = float(gDropCatchPlayerHeight[0]);
        o.scale = gDropCatchObjectScale[0];
        o.colour[0] = o.colour[1] = o.colour[2] = o.colour[3] = 255;
    }
    DropCatch_AddSceneModels();
    for (DropCatchObject& piece : gDropCatchSetPieces) {
        piece = {};
        piece.model = 0;
        piece.x = gDropCatchPlayerObjects[0].x;
        piece.y = W().catch_height;
        piece.z = 4.39f * k;
        piece.scale = gDropCatchObjectScale[0];
    }
}

void DemoModels() {
    DropCatch_ShufflePatterns();
    for (int32_t slot = 0; slot < 4; slot++) {
        PlayerInPlace(slot, false);
    }
}

void PlayReady() {
    for (int32_t slot = 0; slot < 4; slot++) {
        PlayerInPlace(slot, true);
    }
    DropCatch_ShufflePatterns();
}

// The page's shuffle count runs 50..150 while the page is up: the longer the wait, the more swaps.
void DropCatch_UpdateIntroPage() {
    if (W().state == kDropCatchStates.page) {
        int32_t& n = gDropCatchShuffleCount[0];
        n = n >= 150 ? 50 : n + 1;
    }
}

// The frozen test comes first so that the countdown is not even called during a freeze and cannot
// run on behind it.
void CountdownStep() {
    if (!Frozen() &&
        MgOverlay_CountdownSounds(kSoundRequestDropCatchCountdownCount, kSoundRequestDropCatchCountdownGo)) {
        W().state = kGetReady;
    }
}

// States other than the get-ready wait pass through unchanged. Within the wait the pause step runs
// first and may itself change the state word, so the word is read again and returned in place of
// the stale argument.
int32_t CustomStep(int32_t state) {
    if (state != kGetReady) {
        return state;
    }
    const bool go_on = MgOverlay_StepPause(g_flow);
    if (!go_on || W().state != kGetReady) {
        return W().state;
    }
    int32_t& counter = gDropCatchStartCounter[0];
    if (!Frozen()) {
        counter++;
    }
    // Counting from 0, the 31st unfrozen frame passes this test. The counter goes back to 0 here
    // so that a replay waits the full time again.
    if (counter > 30) {
        Music_Start(45);
        counter = 0;
        return kDropCatchStates.play;
    }
    return state;
}

void BannerStep() {
    PulseMarker_Update();
    DropCatch_UpdateEndPoses();
}

// The end poses have to keep moving after the banner: BannerStep runs them first, this step takes
// over in the menu, and DrawScene covers the fades that follow.
void AfterStep() {
    if (W().state == kDropCatchStates.after_menu) {
        DropCatch_UpdateEndPoses();
    }
}

// The scene's frame: the animations' clocks, the models taking the rules' objects, then what the
// nodes' callbacks do while the scene draws (the splashes count, the loop texture steps, the
// players update in play), and the scene.
void DrawScene() {
    if (g_background != nullptr) {
        Gfx_DrawBackground(g_background);
    } else {
        Gfx_ClearScreen(&gGfxWritePos, 1);
    }
    const bool frozen = Frozen();
    // A freeze stops the scene clock, the animation clocks and the player updates, but the splash
    // counters further down step regardless.
    if (!frozen) {
        Scene_NextFrame();
        for (int32_t slot = 0; slot < 4; slot++) {
            DropCatch_TickAnimation(gDropCatchPlayerObjects[slot]);
            DropCatch_TickAnimation(gDropCatchIcons[slot]);
        }
    }
    DropCatch_StepLoopTexture(frozen);
    // The models show the objects as this frame's rules left them (a splash with the counter it is
    // drawn with, before its step).
    DropCatch_SyncScene();
    for (int32_t slot = 0; slot < 4; slot++) {
        for (DropCatchObject& splash : gDropCatchSplashes[slot]) {
            if (splash.model != kDropCatchNone) {
                uint32_t v = uint32_t(splash.value);
                // Called for its effect on v, not for the alpha it returns: it pulls a counter
                // above 11 back to 11 before the step. The unsigned copy makes a negative value
                // count as a large one, so that is limited too.
                DropCatch_SplashAlpha(v);
                DropCatch_StepSplash(v);
                splash.value = int32_t(v);
            }
        }
    }
    const int32_t state = W().state;
    // The models were synced above, so what a player does here reaches them at the next frame's
    // sync. Slots whose play model is not yet attached are skipped.
    if (state == kDropCatchStates.play && !frozen) {
        for (int32_t slot = 0; slot < 4; slot++) {
            if (gDropCatchPlayerObjects[slot].model != kDropCatchNone) {
                DropCatch_UpdatePlayer(slot);
            }
        }
    }
    // Only fades that leave the after-game menu or the game view keep the end poses going; a fade
    // from another view leaves them alone.
    if ((state == kDropCatchStates.leave_fade || state == kDropCatchStates.replay_fade) &&
        (W().leave_view == kMgViewAfterMenu || W().leave_view == kMgViewGame)) {
        DropCatch_UpdateEndPoses();
    }
    DropCatch_DrawStage();
    if (state == kGetReady) {
        DropCatch_DrawHud();
        if (MgPause_IsPaused() != 0) {
            MgPause_Draw();
        }
    }
}

void DropCatch_Draw() {
    MgOverlay_Draw(g_flow, DrawScene);
}

// Hiding the models is enough for a replay, as an object without a model is not shown and its
// remaining fields are set again when it is reused. The icons are rebuilt because play took their
// models away.
void DropCatch_ResetPlayers() {
    for (int32_t slot = 0; slot < 4; slot++) {
        for (DropCatchObject& o : gDropCatchSplashes[slot]) {
            o.model = kDropCatchNone;
        }
        for (DropCatchObject& o : gDropCatchFallingObjects[slot]) {
            o.model = kDropCatchNone;
        }
        for (DropCatchObject& o : gDropCatchScattered[slot]) {
            o.model = kDropCatchNone;
        }
        gDropCatchPlayerObjects[slot].model = kDropCatchNone;
        SetUpIcon(slot);
    }
    PulseMarker_HideAll(0);
    DropCatch_ResetGame();
}

// DropCatch_Run, DropCatch_Update and DropCatch_StepPause are the skeleton's MgOverlay_Run,
// MgOverlay_Step and MgOverlay_StepPause on this description.
constexpr MgOverlay kDropCatchOverlay = {
    .heap_tag = HeapTag("MR04"), .layout = 110, .archive_bits = 0x127, .pal_factor = 1.4f, .frame_buffers = 3,
    .printer_fonts = 5, .order = kMgLoopDrawThenStep, .states = kDropCatchStates, .load = Load,
    .setup = DropCatch_SetUp, .pre_input = DropCatch_UpdateIntroPage, .draw_frame = DropCatch_Draw,
    .draw_hud = DropCatch_DrawHud, .start_chosen = DropCatch_StartToss, .to_play_step = DropCatch_UpdateToss,
    .play_ready = PlayReady, .demo_models = DemoModels, .countdown_step = CountdownStep,
    .play_step = DropCatch_UpdatePlay, .banner_step = BannerStep, .replay_reset = DropCatch_ResetPlayers,
    .custom_step = CustomStep, .after_step = AfterStep};

}  // namespace

void DropCatch_StartAnimation(DropCatchObject& o, int32_t anim, float frame) {
    o.anim = anim;
    o.frame = frame;
    o.ended = 0;
    // Speed survives a change of animation and only an unset 0 becomes 1. A caller that wants
    // another speed sets it after this call, as the toss does with 2.
    if (o.speed == 0.0f) {
        o.speed = 1.0f;
    }
}

void DropCatch_TickAnimation(DropCatchObject& o) {
    // The end flag lasts one tick, so it has to be read before the next one clears it.
    o.ended = 0;
    if (o.anim < 0 || o.model == kDropCatchNone) {
        return;
    }
    o.frame += o.speed;
    const float length = AnimLength(o.anim);
    if (o.frame >= length) {
        o.ended = 1;
        // Keeps the overshoot so that the timing does not drift: a 12-frame catch at frame 11 and
        // speed 2 reaches 13 and goes on from 1. The clock wraps for every animation, so one that
        // should play once relies on the reader of the end flag to start the next.
        o.frame -= length;
    }
}

// Zero is a real slot and lies outside the 1..4 levels, so these two words need their own start
// values. Clearing the rest also clears the warned bits, which lets each warning print again in a
// new run.
void DropCatch_LoadWords() {
    W() = {};
    W().favoured = -1;
    W().level = 1;
}

void DropCatch_SetUnits() {
    const float scale = gDropCatchObjectScale[0];
    // A scale of 0 gives a unit of 0 rather than a division by zero. With an interval of 2 and a
    // scale of 0.5 the unit is 4, and the catch height lies 28 above the players' height.
    W().unit = scale != 0.0f ? gDropCatchBasicInterval[0] / scale : 0.0f;
    W().catch_height = 7.0f * W().unit + float(gDropCatchPlayerHeight[0]);
}

void DropCatch_SetPlayers() {
    const MgContext* c = gDropCatchContext;
    const bool demo = c->kind == kMgKindDemo;
    // Levels above 3 count as 3, which keeps the strength at 1 or more: level 3 gives 1, the
    // strongest, and level 0 gives 4.
    const int32_t level = c->level > 3 ? 3 : c->level;
    int32_t best = -1;
    bool any_cpu = false;
    W().favoured = -1;
    for (int32_t i = 0; i < 4; i++) {
        DropCatchPlayer& p = gDropCatchPlayers[i];
        p.model_file = kDropCatchCreature;
        if ((c->humans & (1u << i)) == 0) {
            p.strength = 4 - level;
            p.display_number = i + 1;
            // The cast can make the number negative, so the remainder runs from -99 to 99 and
            // negative draws do not compete. The highest draw wins and a tie keeps the earlier
            // slot: -40, 12, 12, 5 favours slot 1. When no computer draws 0 or more, favoured
            // stays -1.
            const int32_t draw = int32_t(guRandom()) % 100;
            if (draw >= 0 && draw > best) {
                best = draw;
                W().favoured = i;
            }
            W().level = p.strength;
            any_cpu = true;
        } else {
            p.strength = 0;
            p.display_number = i + 5;
        }
        // In a demo the human slots play by computer strength too, but keep their human display
        // numbers.
        if (demo) {
            p.strength = 4 - level;
        }
    }
    W().no_cpu = 0;
    if (!any_cpu) {
        W().level = 3;
        W().no_cpu = 1;
    }
    // Levels count from 1 and rows from 0, so level 3 reads row 2 of both tables.
    const int32_t row = DropCatch_Row(4, W().level - 1);
    gDropCatchEraseRate[0] = gDropCatchEraseRates[row];
    gDropCatchAvoidRate[0] = gDropCatchAvoidRates[row];
}

void DropCatch_StartToss() {
    const float unit = HudUnit();
    for (int32_t slot = 0; slot < 4; slot++) {
        DropCatchToss& t = gDropCatchToss[slot];
        DropCatchObject& o = gDropCatchTossObjects[slot];
        t.count = 0;
        const int32_t n = int32_t(Rand_Next() % 101u);
        // The parity of n picks the side and its size the distance. For n = 7, depth is 14,
        // start_y is 1 (7 / 4 in whole numbers) and start_x is -35; for n = 100 they are -200, -25
        // and 500.
        const int32_t b = (n & 1) != 0 ? n : -n;
        t.depth = float(2 * b);
        t.start_y = float(b / 4);
        t.start_x = float((n & 1) != 0 ? -5 * n : 5 * n);
        o.x = t.start_x;
        o.y = t.start_y;
        o.z = 1000.0f;
        // Of the 51 equally spaced draws, 0-9 toss the bad creature, 10-20 a good object to the
        // centre, 21-35 one to the -5 side and 36-50 one to the +5 side.
        const int32_t d = int32_t(Rand_Next() % 51u);
        float g = 0.0f;
        if (d <= 9) {
            t.kind = 1;
            t.aim = 1;
            o.model = kDropCatchBad;
            o.scale = 1.1f;
        } else {
            t.kind = 0;
            o.model = kDropCatchGood;
            o.scale = 0.05f;
            if (d < 21) {
                t.aim = 1;
            } else if (d < 36) {
                t.aim = 3;
                g = -5.0f;
            } else {
                t.aim = 2;
                g = 5.0f;
            }
        }
        const float span = t.depth + 1000.0f;
        const float aim_x = g * unit + gDropCatchIconX[slot];
        // Chosen so that the x in DropCatch_UpdateToss, (span - z) / x_divisor, equals aim_x when
        // z reaches 0. An aim of exactly 0 is stored as divisor 0, which the update reads as x 0.
        t.x_divisor = aim_x != 0.0f ? span / aim_x : 0.0f;
        // Makes the height a straight line in z: start_y where z equals span, and 7 HUD units
        // above the icon height at z 0.
        t.y_slope = span != 0.0f ? (t.start_y - 7.0f * unit - kIconHeight) / span : 0.0f;
    }
}

void DropCatch_UpdateToss() {
    const float unit = HudUnit();
    for (int32_t slot = 0; slot < 4; slot++) {
        DropCatchToss& t = gDropCatchToss[slot];
        DropCatchObject& o = gDropCatchTossObjects[slot];
        DropCatchObject& icon = gDropCatchIcons[slot];
        // Tested before the landed check so that a struck icon goes on giving off sparkles after
        // its toss is over.
        if (gDropCatchPlayers[slot].pose == 13) {
            DropCatch_SpawnDizzySparkle(slot);
        }
        if (t.kind == -1) {
            continue;
        }
        // Looks at the z left by the previous step, so the landing is handled one step after the
        // object passes 0. Setting kind to -1 then keeps the sound and the icon's animation from
        // starting again.
        if (o.z < 0.0f) {
            o.model = kDropCatchNone;
            if (t.kind == 1) {
                Sound_PlayForSide(kSoundRequestDropCatchStrike, slot);
                DropCatch_StartAnimation(icon, 13, 0.0f);
                gDropCatchPlayers[slot].pose = 13;
            } else {
                Sound_PlayForSide(kSoundRequestDropCatchCatch, slot);
                DropCatch_StartAnimation(icon, t.aim == 1 ? 10 : t.aim == 2 ? 12 : 11, 0.0f);
            }
            icon.speed = 2.0f;
            t.kind = -1;
            continue;
        }
        t.count += gDropCatchFrameStep[0];
        const float count = float(t.count);
        // Worked out afresh from the count rather than added up, so x and y, which derive from z,
        // stay on the aimed path. With a fall start of 0 and a rate of 1, count 31 leaves z at 39
        // and count 32 puts it at -24.
        o.z = float(gDropCatchFallStart[0]) + 1000.0f - gDropCatchFallRate[0] * count * count;
        o.x = t.x_divisor != 0.0f ? (t.depth + 1000.0f - o.z) / t.x_divisor : 0.0f;
        o.y = 7.0f * unit + kIconHeight + o.z * t.y_slope;
    }
}

int32_t DropCatch_Row(int32_t count, int32_t index) {
    if (index >= 0 && index < count) {
        return index;
    }
    DropCatch_Warn(0x100u, "table index outside its rows:", uint32_t(index));
    return 0;
}

void DropCatch_Warn(uint32_t bit, const char* text, uint32_t value) {
    // One bit stands for one kind of warning: a later call with the same bit prints nothing, even
    // if its value differs.
    if ((W().warned & bit) == 0) {
        W().warned |= bit;
        std::fprintf(stderr, "[minigame] drop catch: %s 0x%X\n", text, unsigned(value));
    }
}

uint32_t fragment56(uint64_t, uint64_t context_pointer) {
    auto* context = reinterpret_cast<MgContext*>(uintptr_t(context_pointer));
    gDropCatchContext = context;
    DropCatch_LoadWords();
    // Has to be filled before MgOverlay_Run, since Load reads the overlay description through it.
    // The pointers stay good because DropCatch_LoadWords assigns over the words in place.
    g_flow = {.overlay = &kDropCatchOverlay, .state = &W().state, .leave_view = &W().leave_view,
              .result = &W().result, .freeze = &W().freeze, .page = &gDropCatchPage, .banner = &gDropCatchBanner,
              .demo = &gDropCatchDemo, .markers = &gDropCatchMarkers};
    // Drops whatever pools an earlier run left recorded before set-up creates new ones.
    DropCatch_EndSparkles();
    const uint32_t result = MgOverlay_Run(g_flow, context);
    // The pools went with the overlay's heap region.
    DropCatch_EndSparkles();
    return result;
}
