// The ball guard's description on the mini-games' skeleton, its set-up, round reset, the steps it
// gives the skeleton's states and its drawing; the halos, trails, scenery, HUD icons, the HUD, the
// material callbacks of the window's geo layouts and the tuning values.
//
// The game's description on the skeleton (heap region "MYRM", its set-up steps, the screen cleared
// to 0xA655, the countdown's step run also while the pause menu is open, which updates the
// creatures), `BallGuard_Init`, the round reset, the play step (one more ball wanted every 3
// seconds up to 3, the tempo ramp, the end at 0 or at the target score, the last three seconds'
// beeps), the result state (the banner on its eighth frame, the HUD under it), the drawing; the
// halos and trails in the owner's colours, the scenery, HUD icons, the HUD (icons in the corners,
// two-digit scores shifted left, seconds), the material callbacks, the tuning values and their four
// rows (labels and bounds from the window's data).
#include "fragments/ball_guard/ball_guard.h"

#include <algorithm>
#include <cmath>

#include "data/minigame.h"
#include "fragments/minigame_library/mg_actor.h"
#include "fragments/minigame_library/mg_colour.h"
#include "fragments/minigame_library/mg_commands.h"
#include "fragments/minigame_library/mg_graph.h"
#include "fragments/minigame_library/mg_sprite.h"
#include "fragments/minigame_library/mg_tune.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "graphics/vectors.h"
#include "kernel/assets.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/video.h"
#include "models/animation.h"
#include "models/geo.h"
#include "models/model.h"
#include "models/objects.h"
#include "models/render_layers.h"
#include "models/scene_draw.h"
#include "port/dl/dl.h"
#include "sound/game_sound.h"

using namespace MgCommands;
using namespace MgActors;

BallGuardGame gBallGuard;
// The routines in this module reach the record through this pointer, and G() dereferences it
// without a null test, so it has to be set before any of them runs.
BallGuardGame* gBallGuardGame;
GraphNode gBallGuardArenaGroup;

namespace {

constexpr int32_t kPageLayout = 153;
constexpr uint32_t kSpriteSetupList = 0x80094E38;  // the resident 2D texture-rectangle set-up
constexpr uint32_t kMarkerSetupList = 0x80094F50;  // the resident set-up before the marker sprites
constexpr int32_t kHudSprite = 434;
constexpr uint32_t kSegment15 = 0x0F000000;

BallGuardGame& G() {
    return *gBallGuardGame;
}

// Rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3; a plain cast would cut towards
// zero and shave a pixel off scaled sizes.
int32_t Round(float v) {
    return int32_t(v < 0 ? v - 0.5f : v + 0.5f);
}

// Draws one digit at `one`, or two at `tens` and `ones`, so a single digit gets its own place
// instead of a leading zero. Negative values show as 0, and from 100 on only the last two digits
// appear: 123 draws 2 and 3.
void Digits(int32_t n, int32_t one, int32_t tens, int32_t ones, int32_t y, float scale) {
    if (n <= 9) {
        MgHud_DrawDigit(one, y, scale, scale, std::max(n, 0));
    } else {
        MgHud_DrawDigit(tens, y, scale, scale, (n / 10) % 10);
        MgHud_DrawDigit(ones, y, scale, scale, n % 10);
    }
}

void BallGuard_IconUpdate() {
    MgActor* a = gMgCurrentActor;
    BallGuardGame& g = G();
    if (g.state == kMgToPlay) {
        Anim_SetSpeed(&a->model, 0x20000);
    }
    const int32_t start = gBallGuardAnimPairs[1];
    // An icon still in its first animation has a one in six chance per update of changing to the
    // second one. After the change its animation number normally no longer matches `start`, so it
    // is not picked again.
    if (a->model.anim.id == start && Rand_Next() % 6 == 0) {
        // The result is dropped, but the call still advances the random sequence; removing it
        // would shift every later draw.
        Rand_Next();
        // For icons `data` holds the player number itself, stored by BallGuard_SpawnIcons, and
        // must not be dereferenced. The mask keeps the index within the four creature model rows.
        const int32_t player = int32_t(reinterpret_cast<intptr_t>(a->data)) & 3;
        Obj3D_Detach(&a->model);
        // The animation table is read as pairs of model and animation. The low bit of the first
        // picks the model, 0 from file 218 and 1 from file 129, and the model has to be in place
        // before its animation is set.
        Obj3D_Init(&a->model, 0, -1, g.creature_models[player][gBallGuardAnimPairs[4] & 1]);
        Obj3D_SetAnimation(&a->model, gBallGuardAnimPairs[5]);
    }
}

void Load() {
    // Files 151 and 147 supply the textures of the halo, trail and grey materials, and 434 the HUD
    // pictures. BallGuard_Init already asks for 151 when it prepares the marker list, so loading
    // has to come first.
    for (uint16_t file : {260, 147, 307, 151, 434, 415}) {
        Sprite_LoadFile(file);
    }
    MgHud_LoadDigits();
}

// Every frame before the states: the camera matrices from the scene's camera.
void BeforeStep() {
    BallGuardGame& g = G();
    // Without a camera node the matrices of the last build stay in place. `view_built` is set here
    // only after a real build, so it tells whether `view` has ever been filled.
    if (g.camera_node != nullptr) {
        MgCam_BuildMatrices(&g.view, g.camera_node);
        g.view_built = true;
    }
}

void EnterArena() {
    BallGuard_RemoveIcons();
    for (int32_t i = 0; i < 4; i++) {
        BallGuard_SpawnCreature(i);
    }
}

// The creatures play their start animations, also while the pause menu is open.
void CountdownStep() {
    // Only creatures and bats are updated; the round timer and the balls stand still until the
    // countdown reports its end, when the music starts and play begins.
    BallGuardGame& g = G();
    MgActor_UpdateAll(&g.creature_pool);
    MgActor_UpdateAll(&g.bat_pool);
    if (MgOverlay_CountdownSounds(kSoundRequestCountdownCount, kSoundRequestCountdownGo)) {
        Music_Start(35);
        g.state = kMgPlay;
    }
}

bool BannerShown() {
    // The counter passes 7 in the same BallGuard_UpdateResult call that raises the banner, so the
    // two thresholds have to change together.
    return G().step_frames > 7;
}

void ReplayReset() {
    BallGuard_ResetRound();
    MgAfterMenu_Init(G().context);
}

// The load step stands before the game step because BallGuard_Init uses the sprites that Load
// brings in. The list is closed by its end marker.
constexpr MgSetupStep kSetupOrder[] = {kMgSetupScreen, kMgSetupArchive, kMgSetupBanner, kMgSetupPage, kMgSetupLoad,
                                       kMgSetupPagePrinter, kMgSetupSegment, kMgSetupStickPads, kMgSetupGame,
                                       kMgSetupEnd};

// The skeleton steps BallGuard_Update's states (MgOverlay_Step) and leaves with BallGuard_Leave's
// fade (MgOverlay_Leave).
constexpr MgOverlay kBallGuardOverlay = {
    .heap_tag = HeapTag("MYRM"), .layout = kPageLayout, .archive_bits = 291, .frame_buffers = 2, .push_first = 1,
    .printer_fonts = 8, .order = kMgLoopStepThenDraw, .states = kMgNextFlowStates, .rules = kMgFlowNext,
    .setup_order = kSetupOrder, .clear_colour = 0xA655, .pause_keeps_countdown = 1, .load = Load,
    .setup = BallGuard_Init, .before_step = BeforeStep, .draw_frame = BallGuard_Draw, .draw_hud = BallGuard_DrawHud,
    .page_step = BallGuard_UpdateIcons, .to_play_step = BallGuard_UpdateIcons, .play_ready = EnterArena,
    .countdown_step = CountdownStep, .play_step = BallGuard_UpdatePlay, .banner_step = BallGuard_UpdateResult,
    .banner_after = BallGuard_StepActors, .banner_shown = BannerShown, .replay_reset = ReplayReset};

// Filled by BallGuard_Flow and used as it stands by BallGuard_Draw, so BallGuard_Flow must have
// run before the first frame is drawn.
MgOverlayFlow g_flow;

}  // namespace

// Game steps per second, taken as half the video frame rate: 60 frames give 30 steps. The round
// timer, ball interval and HUD seconds all count in this unit.
int32_t BallGuard_Rate() {
    return Video_GetFrameRate() / 2;
}

MgOverlayFlow& BallGuard_Flow() {
    BallGuardGame& g = G();
    // The flow holds addresses inside the record, not copies, so the skeleton and this game share
    // one state word. Each call binds it afresh to the record that gBallGuardGame points to at
    // that moment.
    g_flow = {.overlay = &kBallGuardOverlay, .state = &g.state, .result = &g.result, .page = &g.intro,
              .banner = &g.banner, .demo = &g.demo, .markers = &g.markers, .next = &g.next,
              .draw_word = &g.draw_flags, .scene_root = &g.scene_root};
    return g_flow;
}

void BallGuard_OpenScreen() {
    MgOverlay_Open(BallGuard_Flow(), G().context);
}

// The order matters: models are built before the actors that show them, pools are initialised
// before anything spawns or despawns in them, and the tuning values are set before
// BallGuard_ResetRound copies the round length into the timer.
void BallGuard_Init() {
    BallGuardGame& g = G();
    MgContext* c = g.context;
    MgDemo_Init(&g.demo);
    if (c->kind == kMgKindDemo) {
        MgDemo_Start(&g.demo, 20);
    }
    for (int32_t file : {120, 141, 146, 154}) {
        ModelArchive_LoadFile(file);
    }
    // All shared models go into one arena, which is trimmed once the last is built; a further
    // model belongs before the trim. If no arena is available the model pointers are left as they
    // were.
    if (HeapArena* arena = MgGraph_NewFreeArena()) {
        g.scene_root = MgGraph_BuildLayoutData(arena, gBallGuardArenaGeo);
        for (int32_t k = 0; k < 3; k++) {
            g.scenery_models[k] = static_cast<GraphNode*>(ModelArchive_BuildGeo(arena, 120, k));
        }
        for (int32_t k = 0; k < 4; k++) {
            // Archive 120 holds the scenery at entries 0 to 2 and the posts after it, at 3 to 6.
            g.post_models[k] = static_cast<GraphNode*>(ModelArchive_BuildGeo(arena, 120, 3 + k));
        }
        g.ball_model = static_cast<GraphNode*>(ModelArchive_BuildGeo(arena, 154, 0));
        g.bat_model = static_cast<GraphNode*>(ModelArchive_BuildGeo(arena, 141, 0));
        g.halo_model = MgGraph_BuildLayoutData(arena, gBallGuardHaloGeo);
        g.trail_model = MgGraph_BuildLayoutData(arena, gBallGuardTrailGeo);
        Heap_TrimArena(arena);
    }
    for (int32_t i = 0; i < 4; i++) {
        // Each player gets a separate tinted copy of both creature models, eight graphs in all,
        // because the colour is applied when the graph is built.
        const int32_t colour = MgCtx_GetPlayerCreatureColor(c, 4, i);
        int32_t part = 0;
        // The order of the files fixes the second index of `creature_models`: 218 becomes part 0
        // and 129 part 1, which the animation table's model bit relies on.
        for (int32_t file : {218, 129}) {
            ModelArchive_LoadFile(file);
            if (HeapArena* arena = MgGraph_NewFreeArena()) {
                g.creature_models[i][part] = static_cast<GraphNode*>(ModelArchive_BuildFirstGeoTinted(arena, file, colour));
                Heap_TrimArena(arena);
            }
            part++;
        }
    }
    MgPause_Init(c);
    MgAfterMenu_Init(c);
    MgCountdown_Init();
    Scene_InitRoots();
    // The scenery and trail pools below use this group as their root, so it is initialised before
    // them.
    GraphNode_InitGroup(nullptr, &gBallGuardArenaGroup);
    MgScene_ResetRoot();
    MgActorPool_Init(&g.post_pool, g.post_slots, 4);
    BallGuard_SetUpArena();
    BallGuard_SpawnPosts();
    MgActorPool_Init(&g.creature_pool, g.creature_slots, 4);
    for (int32_t i = 0; i < 4; i++) {
        BallGuardPlayer& p = g.players[i];
        p = {};
        p.index = gBallGuardPlayerIndex[i];
        // Six floats per player: facing, slope, the line pair and the inward pair. Player 2's row
        // therefore starts at float 12. The record was cleared just above, so these fields must be
        // filled after that.
        const float* d = &gBallGuardPlayerData[6 * i];
        p.facing = d[0];
        p.slope = d[1];
        p.line[0] = d[2];
        p.line[1] = d[3];
        p.inward[0] = d[4];
        p.inward[1] = d[5];
        p.player = i;
        // Ties the creature slot to its player's record, which lives in the game record and so
        // outlasts any one creature.
        g.creature_slots[i].data = &p;
    }
    MgActorPool_Init(&g.bat_pool, g.bat_slots, 4);
    MgActorPool_InitWithRoot(&gBallGuardArenaGroup, &g.scenery_pool, g.scenery_slots, 3);
    BallGuard_SpawnScenery();
    MgActorPool_InitWithRoot(&gBallGuardArenaGroup, &g.trail_pool, g.trail_slots, 64);
    // Every trail slot owns a fixed colour pair, so spawning a trail allocates nothing. Each halo
    // drops one trail per update and a trail lasts about eight steps, so four halos need roughly
    // 32 of the 64 slots.
    for (int32_t k = 0; k < 64; k++) {
        g.trail_slots[k].data = g.trail_colours[k];
    }
    MgActorPool_Init(&g.ball_pool, g.ball_slots, 4);
    for (int32_t k = 0; k < 4; k++) {
        g.ball_slots[k].data = &g.balls[k];
    }
    MgActorPool_Init(&g.halo_pool, g.halo_slots, 4);
    for (int32_t k = 0; k < 4; k++) {
        g.halo_slots[k].data = &g.halos[k];
    }
    // The list takes its texels through segment 15, which the halo and trail callbacks point at
    // sprite 151 before calling it. They test for null, so a missing sprite only leaves the list
    // out.
    if (SpriteImage* marker = Sprite_Get(151, 0)) {
        g.marker_list = MgSprite_MakeDisplayList(marker, kSegment15);
    }
    MgMarker_Init(&g.markers, c, nullptr);
    BallGuard_InitIconPool();
    g.draw_flags = 0;
    // Each level has three floats, so level 2 starts at float 6. Levels above 3 use the last row,
    // which keeps the index inside the table.
    BallGuard_SetTuningDefaults(&gBallGuardLevels[3 * std::clamp(int32_t(g.level), 0, 3)]);
    for (int32_t i = 0; i < 4; i++) {
        // `humans` has one bit per player. Player 1 gets picture 7 when human and 3 when played by
        // the computer.
        g.icon_ids[i] = uint8_t((c->humans & (1 << i)) != 0 ? 6 + i : 2 + i);
    }
    BallGuard_ResetRound();
    // Demo play goes straight to the countdown, so the creatures are spawned here instead of by
    // EnterArena.
    if (c->kind == kMgKindDemo) {
        for (int32_t i = 0; i < 4; i++) {
            BallGuard_SpawnCreature(i);
        }
        g.state = kMgCountdown;
        MgCountdown_Start();
    }
}

// Empties the pools that change during a round and leaves posts and scenery standing. It also runs
// before each replay, so anything that must not carry over between rounds has to be cleared on
// this path.
void BallGuard_ResetRound() {
    BallGuardGame& g = G();
    for (MgActorPool* pool : {&g.ball_pool, &g.creature_pool, &g.bat_pool, &g.halo_pool, &g.trail_pool}) {
        MgActor_DespawnAll(pool);
    }
    // The ball and player records outlive their actors, so their pointers are cleared along with
    // the pools; otherwise they would still name despawned slots that a later spawn may reuse.
    for (BallGuardBall& b : g.balls) {
        b.actor = nullptr;
    }
    for (BallGuardPlayer& p : g.players) {
        p.creature = nullptr;
        p.bat = nullptr;
    }
    g.arena_half = 180;
    BallGuard_ScaleArena();
    g.wanted_balls = 1;
    g.step_frames = 0;
    // The round length is also a tuning value, so a changed length takes effect here, at the next
    // reset, and not in a running round.
    g.timer = g.round_frames;
    BallGuard_SpawnIcons();
}

void BallGuard_UpdatePlay() {
    BallGuardGame& g = G();
    const int32_t h = BallGuard_Rate();
    // True for the whole last half minute, below 900 steps at 30 a second, so the request is
    // repeated on every step of it.
    if (g.timer < 30 * h) {
        Sound_RequestTempoRamp(6);
    }
    if (g.timer > 0) {
        g.step_frames += 1;
        if (g.step_frames > 3 * h) {
            // Goes 1, 2, 3 and then stays at 3. At 30 steps a second the test first passes on the
            // 91st step, after which the count starts again from 0.
            g.wanted_balls = std::min(g.wanted_balls, 2) + 1;
            g.step_frames = 0;
        }
        // At most one ball is spawned per step, so when several are missing they return on
        // successive steps.
        if (g.ball_pool.count < g.wanted_balls) {
            BallGuard_SpawnBall();
        }
    }
    // The actors move before the end is checked, so a point made in this step can end the round in
    // the same step.
    BallGuard_StepActors();
    BallGuard_CheckEnd();
}

void BallGuard_CheckEnd() {
    BallGuardGame& g = G();
    const int32_t h = BallGuard_Rate();
    const int32_t old = g.timer;
    g.timer -= 1;
    // The test uses the value before the decrement: the step that takes the timer from 1 to 0
    // still belongs to play, and the next one ends the round and puts the timer back from -1 to 0.
    if (old <= 0) {
        g.timer = 0;
        g.step_frames = 0;
        g.state = kMgResults;
    }
    for (const BallGuardPlayer& p : g.players) {
        if (p.score >= g.target_score) {
            // BallGuard_UpdateResult counts its frames from this word, which until now timed the
            // ball interval, so it has to start from 0 on either way into the results.
            g.step_frames = 0;
            g.state = kMgResults;
        }
    }
    // Picks one step in each second; the test of `h` comes first to avoid a remainder by zero.
    // With h = 30 the timer values 89, 59 and 29 give s = 3, 2 and 1 and sound, while 119 gives 4
    // and stays silent.
    if (h > 0 && g.timer >= 0 && g.timer % h == h - 1) {
        const int32_t s = (g.timer + h - 1) / h;
        if (s >= 1 && s <= 3) {
            Sound_Play(kSoundRequestLastSeconds);
        }
    }
}

// The banner state's own part before the skeleton's banner update: the winners shown on its eighth
// frame (the demo stopped instead in demo play).
void BallGuard_UpdateResult() {
    BallGuardGame& g = G();
    // The counter goes on rising, so the old value is 7 in just one call and the banner is raised
    // once per round.
    const int32_t old = g.step_frames++;
    if (old == 7) {
        int32_t m = g.players[0].score;
        for (const BallGuardPlayer& p : g.players) {
            m = std::max(m, p.score);
        }
        int32_t equal = 0;
        for (const BallGuardPlayer& p : g.players) {
            equal += p.score == m ? 1 : 0;
        }
        // Everyone who shares the top score wins, unless all four are level, when nobody does.
        // Scores of 5, 5, 2 and 0 give 1, 1, 0, 0; four scores of 3 give four zeros.
        auto w = [&](int32_t i) { return equal < 4 && g.players[i].score == m ? 1 : 0; };
        if (g.context->kind == kMgKindDemo) {
            MgDemo_Stop(&g.demo);
        } else {
            MgResult_Show(&g.banner, g.context, 4, w(0), w(1), w(2), w(3));
        }
    }
}

void BallGuard_Draw() {
    MgOverlay_Draw(g_flow, nullptr);
}

// ---- Halos, trails, scenery, icons ----

const uint32_t* BallGuard_OwnerColours(int32_t owner) {
    // The table has two words per entry, so owner 2 gets the pair at element 6. An owner outside 0
    // to 3, such as -1, falls back to entry 0 and the index never leaves the table's five entries.
    const int32_t entry = owner >= 0 && owner < 4 ? owner + 1 : 0;
    return &gBallGuardColours[2 * entry];
}

void BallGuard_SpawnHalo(BallGuardBall* ball) {
    BallGuardGame& g = G();
    MgActor* a = MgActor_Spawn(&g.halo_pool, BallGuard_HaloUpdate);
    // With the pool full the ball simply goes without a halo.
    if (a == nullptr) {
        return;
    }
    auto& halo = *static_cast<BallGuardHalo*>(a->data);
    halo.ball = ball;
    const uint32_t* c = BallGuard_OwnerColours(ball->owner);
    halo.colour[0] = c[0];
    halo.colour[1] = c[1];
    Obj3D_Detach(&a->model);
    Obj3D_Init(&a->model, 0, -1, g.halo_model);
    // The material callback reads this value back as a pointer to the halo's record. The record
    // belongs to the game, not to the actor, so the address stays valid while the halo is drawn.
    GraphNode_SetCallback(&a->model.node, 0, reinterpret_cast<uint64_t>(&halo));
    SetScale(a, gBallGuardHaloSizes[0]);
    SetAlpha(a, 255);
    a->flags |= 8;
}

void BallGuard_HaloUpdate() {
    MgActor* a = gMgCurrentActor;
    BallGuardGame& g = G();
    auto& halo = *static_cast<BallGuardHalo*>(a->data);
    MgActor* ball = halo.ball != nullptr ? halo.ball->actor : nullptr;
    // The halo removes itself once its ball's actor is gone or no longer live, or when the results
    // begin, so the code that removes a ball need not know about it.
    if (ball == nullptr || (ball->flags & kMgActorLive) == 0 || g.state == kMgResults) {
        MgActor_Despawn(&g.halo_pool, a);
        return;
    }
    a->model.position = ball->model.position;
    const float s = ball->model.scale.x * gBallGuardHaloSizes[1];
    a->model.scale = {s, s, ball->model.scale.z * gBallGuardHaloSizes[1]};
    // The owner can change while the ball is in play, so the colours are fetched again on every
    // update.
    const uint32_t* c = BallGuard_OwnerColours(halo.ball->owner);
    halo.colour[0] = c[0];
    halo.colour[1] = c[1];
    if (MgActor* trail = MgActor_Spawn(&g.trail_pool, BallGuard_TrailUpdate)) {
        auto* colours = static_cast<uint32_t*>(trail->data);
        // The trail gets copies of the colours, so it keeps the owner's colours from the moment it
        // was dropped even if the ball then changes hands.
        colours[0] = c[0];
        colours[1] = c[1];
        Obj3D_Detach(&trail->model);
        Obj3D_Init(&trail->model, 0, -1, g.trail_model);
        GraphNode_SetCallback(&trail->model.node, 0, reinterpret_cast<uint64_t>(colours));
        trail->model.position = ball->model.position;
        SetScale(trail, a->model.scale.z * gBallGuardHaloSizes[2]);
        SetAlpha(trail, 200);
        trail->flags |= 8;
    }
}

void BallGuard_TrailUpdate() {
    MgActor* a = gMgCurrentActor;
    const int32_t n = a->frames;
    // Fades over steps 0 to 7 and is removed at 8. Alpha runs from 200 at step 0 through 114 at
    // step 3 to 0 at step 7, so the trail is already invisible when it goes.
    if (n > 7) {
        MgActor_Despawn(&G().trail_pool, a);
        return;
    }
    SetAlpha(a, uint32_t(int32_t((1 - float(n) / 7) * 200)));
}

void BallGuard_PostUpdate() {}

void BallGuard_SpawnScenery() {
    BallGuardGame& g = G();
    for (int32_t k = 0; k < 3; k++) {
        // No update routine is given, so the pieces keep the pose and scale set here.
        if (MgActor* a = MgActor_Spawn(&g.scenery_pool, nullptr)) {
            Obj3D_Detach(&a->model);
            Obj3D_Init(&a->model, 0, -1, g.scenery_models[k]);
            SetScale(a, 0.1f);
        }
    }
}

void BallGuard_InitIconPool() {
    BallGuardGame& g = G();
    MgActorPool_Init(&g.icon_pool, g.icon_slots, 4);
}

void BallGuard_SpawnIcons() {
    BallGuardGame& g = G();
    for (int32_t i = 0; i < 4; i++) {
        MgActor* a = MgActor_Spawn(&g.icon_pool, BallGuard_IconUpdate);
        if (a == nullptr) {
            continue;
        }
        // Stores the number itself in the pointer field; BallGuard_IconUpdate turns it back into
        // an index.
        a->data = reinterpret_cast<void*>(intptr_t(i));
        Obj3D_Detach(&a->model);
        Obj3D_Init(&a->model, 0, -1, g.creature_models[i][gBallGuardAnimPairs[0] & 1]);
        if (Obj3D_SetAnimation(&a->model, gBallGuardAnimPairs[1]) != 0) {
            // A random start frame from 0 to 40 keeps the four icons from moving in step. It is
            // set only once the animation has been accepted.
            Anim_SetFrame(&a->model, int32_t(Rand_Next() % 41));
            Anim_SetSpeed(&a->model, 98302);
        }
        Vec3f place;
        MgHud_PlacePlayerIcon(&place, i);
        a->model.position = {place.x, place.y - 30, place.z};
        SetScale(a, 0.1f);
    }
}

void BallGuard_RemoveIcons() {
    MgActor_DespawnAll(&G().icon_pool);
}

void BallGuard_UpdateIcons() {
    MgActor_UpdateAll(&G().icon_pool);
}

// ---- Material callbacks ----

int32_t BallGuard_HaloMaterialCallback(int32_t event, GraphNode*) {
    // Acts on event 5 alone, and only while an object is being drawn, because both the colours and
    // the alpha come from that object.
    if (event != 5 || gSceneCurrentObject == nullptr) {
        return 0;
    }
    const auto* halo = reinterpret_cast<const BallGuardHalo*>(gSceneCurrentObject->node.callback_value);
    const uint32_t alpha = gSceneCurrentObject->blend_color & 0xFF;
    SetSegment15(Pixels(151, 0));
    Emit(0xE7000000u, 0);
    Emit(0xFC309BFFu, 0x5FFEFE38u);
    if (halo != nullptr) {
        // The object's current alpha replaces the low byte of both owner colours: with alpha 0x72,
        // a colour of 0x11223344 is sent as 0x11223372. This is how a change of alpha reaches the
        // material.
        Emit(0xFA000000u | alpha, (halo->colour[0] & 0xFFFFFF00u) | alpha);
        Emit(0xFB000000u, (halo->colour[1] & 0xFFFFFF00u) | alpha);
    }
    if (G().marker_list != nullptr) {
        Emit(0xDE000000u, reinterpret_cast<uint64_t>(G().marker_list));
    }
    Render_ApplyMaterial();
    return 0;
}

int32_t BallGuard_TrailMaterialCallback(int32_t event, GraphNode*) {
    if (event != 5 || gSceneCurrentObject == nullptr) {
        return 0;
    }
    const auto* colours = reinterpret_cast<const uint32_t*>(gSceneCurrentObject->node.callback_value);
    const uint32_t alpha = gSceneCurrentObject->blend_color & 0xFF;
    SetSegment15(Pixels(151, 0));
    Emit(0xE7000000u, 0);
    Emit(0xFC371BFFu, 0x5FFEFE38u);
    if (colours != nullptr) {
        Emit(0xFA000000u | alpha, (colours[0] & 0xFFFFFF00u) | alpha);
    }
    // A trail uses white as its second colour, where a halo uses the owner's second colour; the
    // alpha is merged in the same way.
    Emit(0xFB000000u, 0xFFFFFF00u | alpha);
    if (G().marker_list != nullptr) {
        Emit(0xDE000000u, reinterpret_cast<uint64_t>(G().marker_list));
    }
    Render_ApplyMaterial();
    return 0;
}

int32_t BallGuard_GreyMaterialCallback(int32_t event, GraphNode*) {
    if (event == 5) {
        Emit(0xE7000000u, 0);
        SetSegment15(Pixels(147, 0));
        Emit(0xFB000000u, 0x7F7F7FFFu);
        CallDataList(gBallGuardGreyList);
        Render_ApplyMaterial();
    }
    return 0;
}

int32_t BallGuard_FlashMaterialCallback(int32_t event, GraphNode*) {
    if (event != 5) {
        return 0;
    }
    uint32_t colour = 0xFFFFFFFFu;
    const ModelObject* object = gSceneCurrentObject;
    const BallGuardGame& g = G();
    // The material is shared, so the player is found by comparing the object being drawn with each
    // creature's model. An object that matches none, or whose player is not flashing, stays white.
    for (const BallGuardPlayer& p : g.players) {
        if (p.creature != nullptr && &p.creature->model == object && p.flash > 0) {
            // The flash value sets green and blue while red stays full: 31 gives white, 15 gives
            // 123 (0xFF7B7BFF) and 1 gives 8, almost pure red. The limit of 31 keeps the result
            // within a byte.
            const uint32_t v = uint32_t(float(std::min(p.flash, 31)) / 31 * 255) & 0xFF;
            colour = 0xFF0000FFu | v << 16 | v << 8;
        }
    }
    Emit(0xE7000000u, 0);
    Emit(0xFB000000u, colour);
    CallDataList(gBallGuardFlashList);
    Render_ApplyMaterial();
    return 0;
}

// ---- HUD and tuning ----

void BallGuard_DrawHud() {
    BallGuardGame& g = G();
    if (g.context->kind == kMgKindDemo) {
        return;
    }
    static constexpr int32_t kIconAt[4][2] = {{28, 16}, {264, 16}, {28, 203}, {264, 203}};
    CallList(kSpriteSetupList);
    for (int32_t i = 0; i < 4; i++) {
        if (SpriteImage* picture = Sprite_Get(kHudSprite, g.icon_ids[i])) {
            Sprite_LoadTexture(picture);
            // The texture step of 1280 is 1024 / 0.8, so it must change together with the 0.8
            // scale or the picture is cropped or repeated. A picture 32 wide is drawn 26 wide.
            Gfx_TexRect(kIconAt[i][0], kIconAt[i][1], Round(float(picture->width) * 0.8f),
                        Round(float(picture->height) * 0.8f), 0, 0, 1280, 1280, 0);
        }
        MgMarker_DrawSprite(&g.markers, i, kIconAt[i][0], kIconAt[i][1], 0.8f, 0.8f);
    }
    const int32_t h = BallGuard_Rate();
    MgDraw_BeginSprites();
    Emit(0xFA000000u, 0x37A0FFFFu);
    Emit(0xFB000000u, 0xFFFFFFFFu);
    // Seconds are rounded up, so 0 appears only when the timer is really at 0: with h = 30, 1800
    // shows 60 and 1 still shows 1. The single digit at 269 sits midway between the two-digit
    // places 260 and 277.
    Digits((g.timer + h - 1) / h, 269, 260, 277, 108, 0.78f);
    CallList(kMarkerSetupList);
    MgDraw_BeginSprites();
    // Each row is y, then x for a single digit, for the tens and for the ones; the call below
    // passes y last.
    static constexpr int32_t kScoreAt[4][4] = {{18, 62, 56, 69}, {18, 245, 251, 264}, {205, 62, 56, 69},
                                               {205, 245, 251, 264}};
    for (int32_t i = 0; i < 4; i++) {
        Prim(kMgHudPlayerPrim[i]);
        Env(kMgHudPlayerEnv[i]);
        const int32_t* at = kScoreAt[i];
        Digits(g.players[i].score, at[1], at[2], at[3], at[0], 0.57f);
    }
}

void BallGuard_SetTuningDefaults(const float level_entry[3]) {
    BallGuardGame& g = G();
    g.ball_speed_cap = 4.0f;
    g.ball_speed_scale = 1.0f;
    g.target_score = 5;
    g.ai_reach = level_entry[0];
    g.ai_reach_per_ball = level_entry[1];
    g.ai_swing_chance = level_entry[2];
    // Sixty seconds expressed in game steps, 1800 at 60 video frames a second.
    g.round_frames = (Video_GetFrameRate() / 2) * 60;
    MgLib_ResetState();
    const char* labels = reinterpret_cast<const char*>(gBallGuardTuneLabels);
    // The items are given the addresses of the record's own fields, so the record has to outlive
    // them and the type constant must match the field. Labels lie 12 bytes apart. Both integer
    // items share one pair of bounds, while each float item has its own.
    MgTune_AddItem(0, 0, 0, &labels[0], 12, 0, kMgTuneS32, 5, 0, &g.round_frames, &gBallGuardTuneBoundsInt[0],
                   &gBallGuardTuneBoundsInt[1]);
    MgTune_AddItem(0, 0, 1, &labels[12], 12, 1, kMgTuneS32, 2, 0, &g.target_score, &gBallGuardTuneBoundsInt[0],
                   &gBallGuardTuneBoundsInt[1]);
    MgTune_AddItem(0, 0, 2, &labels[24], 12, 2, kMgTuneF32, 2, 4, &g.ball_speed_cap, &gBallGuardTuneBoundsFloat[0],
                   &gBallGuardTuneBoundsFloat[1]);
    MgTune_AddItem(0, 0, 3, &labels[36], 12, 3, kMgTuneF32, 1, 4, &g.ball_speed_scale, &gBallGuardTuneBoundsFloat[2],
                   &gBallGuardTuneBoundsFloat[3]);
}
