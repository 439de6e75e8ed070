// The flap run's entry and description on the mini-games' skeleton, its set-up, round reset, the
// steps it gives the skeleton's states and its drawing.
#include "fragments/flap_run/flap_run.h"

#include <algorithm>

#include "data/minigame.h"
#include "fragments/minigame_library/mg_colour.h"
#include "fragments/minigame_library/mg_graph.h"
#include "fragments/minigame_library/mg_sprite.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "models/geo.h"
#include "models/model.h"
#include "models/model_loader.h"
#include "models/objects.h"
#include "models/scene_draw.h"
#include "sound/game_sound.h"

// The flap run's hooks for the shared mini-game skeleton. fragment49 clears the record and hands
// the skeleton a flow whose pointers lead into it; the skeleton then calls the set-up, the step of
// the current state and the draw functions listed in kFlapRunOverlay. All of them reach the record
// through gFlapRunGame, so that pointer must be set before any of them runs.
FlapRunGame gFlapRun;
FlapRunGame* gFlapRunGame;
GraphNode gFlapRunGroupA;
GraphNode gFlapRunGroupB;

namespace {

FlapRunGame& G() {
    return *gFlapRunGame;
}

// Offsets in the stage bytes (image offset 0xA0D0): the piece geo layout, the piece types, the
// stage geo layout; the item geo layout in the item bytes (image offset 0xA890).
constexpr size_t kPieceGeo = 0x08;
constexpr size_t kPieceTypes = 0x3C;
constexpr size_t kStageGeo = 0x44;
constexpr size_t kItemGeo = 0x68;
// One of the sprite files that Load reads in; FlapRun_Init fetches it with Sprite_Get.
constexpr int32_t kPieceSprite = 221;

// Players step first, the goal last. The rings, particles and intro flyers are not stepped here.
void UpdatePlayPools(FlapRunGame& g) {
    MgActor_UpdateAll(&g.players_pool);
    MgActor_UpdateAll(&g.enemies_pool);
    MgActor_UpdateAll(&g.items_pool);
    MgActor_UpdateAll(&g.pieces_pool);
    MgActor_UpdateAll(&g.goal_pool);
}

void DespawnIntroFlyers(FlapRunGame& g) {
    MgActor_DespawnAll(&g.intro_flyers);
}

void Load() {
    for (uint16_t file : {69, 221, 222}) {
        Sprite_LoadFile(file);
    }
    MgHud_LoadDigits();
}

void PageStep() {
    MgActor_UpdateAll(&G().intro_flyers);
}

// The intro flyers fly on while the fade to the course runs; on the frame it is full they have
// gone to make room for the players.
void ToCourseStep() {
    if (Screen_GetFadeState() != 1) {
        MgActor_UpdateAll(&G().intro_flyers);
    }
}

// Runs when the fade to the course is done, and straight from FlapRun_Init in a demo, which has no
// page or fade.
void EnterCourse() {
    DespawnIntroFlyers(G());
    FlapRun_SpawnPlayers();
}

// Only the flyers and the background move here. The course script and the timer belong to
// FlapRun_UpdatePlay, so neither advances until the count ends and the state becomes kMgPlay.
void CountdownStep() {
    FlapRunGame& g = G();
    MgActor_UpdateAll(&g.players_pool);
    MgActor_UpdateAll(&g.pieces_pool);
    if (MgOverlay_CountdownSounds(kSoundRequestFlapRunCountdownCount, kSoundRequestFlapRunCountdownGo)) {
        Music_Start(13);
        g.state = kMgPlay;
        FlapRun_PlacePlayersAtStart();
    }
}

// Keeps the actors moving behind the banner, the after-game menu and the replay fade, without the
// script, the timer or the end test, so the round cannot finish a second time.
void PlayPools() {
    UpdatePlayPools(G());
}

bool BannerShown() {
    return G().banner_shown != 0;
}

// kMgSetupLoad must stay ahead of kMgSetupGame: FlapRun_Init uses sprite file 221, which Load
// brings in.
constexpr MgSetupStep kSetupOrder[] = {kMgSetupStickPads, kMgSetupScreen, kMgSetupArchive, kMgSetupBanner,
                                       kMgSetupPage, kMgSetupLoad, kMgSetupPrinter, kMgSetupSegment, kMgSetupGame,
                                       kMgSetupEnd};

// The skeleton steps FlapRun_Update's states (MgOverlay_Step) and leaves with FlapRun_Leave's fade
// (MgOverlay_Leave).
constexpr MgOverlay kFlapRunOverlay = {
    .heap_tag = HeapTag("MYRM"), .layout = kFlapRunPageLayout, .archive_bits = 291, .frame_buffers = 2,
    .push_first = 1, .printer_fonts = 0x28, .order = kMgLoopStepThenDraw, .states = kMgNextFlowStates,
    .rules = kMgFlowNext, .setup_order = kSetupOrder, .clear_colour = 1, .load = Load, .setup = FlapRun_Init,
    .draw_frame = FlapRun_Draw, .draw_hud = FlapRun_DrawHud, .page_step = PageStep, .to_play_step = ToCourseStep,
    .play_ready = EnterCourse, .countdown_step = CountdownStep, .play_step = FlapRun_UpdatePlay,
    .banner_step = PlayPools, .banner_shown = BannerShown, .after_menu_step = PlayPools,
    .replay_fade_step = PlayPools, .replay_reset = FlapRun_ResetRound};

// Filled by FlapRun_Flow. FlapRun_Draw reads it directly, so FlapRun_Flow must have run first.
MgOverlayFlow g_flow;

}  // namespace

// Rebinds every field on each call. The flow holds pointers into the record, so a state written by
// a step here is the one the skeleton sees next.
MgOverlayFlow& FlapRun_Flow() {
    FlapRunGame& g = G();
    g_flow = {.overlay = &kFlapRunOverlay, .state = &g.state, .result = &g.result, .page = &g.intro,
              .banner = &g.banner, .demo = &g.demo, .markers = &g.markers, .next = &g.next,
              .draw_word = &g.overlays, .scene_root = &g.stage_root};
    return g_flow;
}

void FlapRun_OpenScreen() {
    MgOverlay_Open(FlapRun_Flow(), G().context);
}

uint32_t fragment49(uint64_t, uint64_t context_pointer) {
    auto* context = reinterpret_cast<MgContext*>(uintptr_t(context_pointer));
    gFlapRun = {};
    gFlapRunGame = &gFlapRun;
    gFlapRun.context = context;
    // humans is a bit mask, one bit per player: 15 means all four are human and forces level 1,
    // while 7 (three humans) keeps the context's level.
    gFlapRun.level = context->humans == 15 ? 1 : context->level;
    return MgOverlay_Run(FlapRun_Flow(), context);
}

void FlapRun_Init() {
    FlapRunGame& g = *gFlapRunGame;
    MgContext* c = g.context;
    MgDemo_Init(&g.demo);
    if (c->kind == kMgKindDemo) {
        MgDemo_Start(&g.demo, 20);
    }
    g.state = kMgPageShows;
    g.piece_list = MgSprite_MakeDisplayList(Sprite_Get(kPieceSprite, gFlapRunStageData[kPieceTypes]),
                                            kMgSpriteSegmentAddress);
    ModelArchive_LoadFile(110);
    // With no arena the graph pointers keep the null that fragment49's clear gave them.
    if (HeapArena* arena = MgGraph_NewFreeArena()) {
        g.stage_root = MgGraph_BuildLayoutData(arena, &gFlapRunStageData[kStageGeo]);
        g.item_model = MgGraph_BuildLayoutData(arena, &gFlapRunItemData[kItemGeo]);
        g.enemy_model = MgGraph_BuildLayoutData(arena, gFlapRunEnemyGeo);
        g.piece_model = MgGraph_BuildLayoutData(arena, &gFlapRunStageData[kPieceGeo]);
        g.goal_model = static_cast<GraphNode*>(ModelArchive_BuildFirstGeo(arena, 110));
        Heap_TrimArena(arena);
    }
    // Each flyer needs a graph of its own because the tint is applied while the graph is built,
    // and it differs per player.
    for (int i = 0; i < 4; i++) {
        ModelArchive_LoadFile(53);
        if (HeapArena* arena = MgGraph_NewFreeArena()) {
            g.flyer_models[i] = static_cast<GraphNode*>(
                ModelArchive_BuildFirstGeoTinted(arena, 53, MgCtx_GetPlayerCreatureColor(c, 0, i)));
            Heap_TrimArena(arena);
        }
    }
    Scene_InitRoots();
    GraphNode_InitGroup(nullptr, &gFlapRunGroupA);
    GraphNode_InitGroup(nullptr, &gFlapRunGroupB);
    FlapRun_AddTuningRows();
    // Must come before FlapRun_ResetRound, which sets its own scroll and time over these defaults.
    FlapRun_SetTuningDefaults();
    ModelLoader_Init();
    g.model_loader = ModelLoader_Create(1);
    if (g.model_loader != nullptr) {
        ModelLoader_RequestModel(g.model_loader, 124, gFlapRunModelWords[0]);
        ModelLoader_WaitModel(g.model_loader);
    }
    MgScene_ResetRoot();
    MgActorPool_InitWithRoot(&gMgIntroRoot, &g.intro_flyers, g.intro_flyer_slots, 4);
    MgActorPool_Init(&g.players_pool, g.player_slots, 4);
    FlapRun_InitRings();
    MgActorPool_InitWithRoot(&gFlapRunGroupB, &g.enemies_pool, g.enemy_slots, 16);
    // Enemy slot i is tied to record i, so a callback can reach its enemy's data from the actor
    // alone.
    for (int i = 0; i < 16; i++) {
        g.enemy_slots[i].data = &g.enemies[i];
    }
    MgActorPool_InitWithRoot(&gFlapRunGroupB, &g.items_pool, g.item_slots, 64);
    MgActorPool_InitWithRoot(&gFlapRunGroupA, &g.pieces_pool, g.piece_slots, 2);
    for (int i = 0; i < 2; i++) {
        g.piece_slots[i].data = &g.piece_types[i];
    }
    MgActorPool_Init(&g.goal_pool, g.goal_slots, 1);
    MgPlayerTag_CreateDefault(&g.tags, c->humans);
    MgMarker_Init(&g.markers, c, &gMgSceneRoot);
    MgParticle_CreateDefaultPool(&g.particles, 128);
    MgFlipbook_CreatePool(&gFlapRunGroupA, &g.flipbooks, 32);
    MgPuff_CreatePool(&g.puffs, 64);
    MgPause_Init(c);
    MgCountdown_Init();
    MgCountdown_SetPace(25);
    // Humans take icons 6 to 9 and computers 2 to 5, by player. With humans = 5 (players 0 and 2)
    // the four icons are 6, 3, 8, 5.
    for (int i = 0; i < 4; i++) {
        g.hud_icons[i] = (c->humans & (1 << i)) != 0 ? 6 + i : 2 + i;
    }
    g.overlays = 0;
    // Needs the pools, tags and particles created above, since it empties them and then spawns the
    // pieces and intro flyers.
    FlapRun_ResetRound();
    // Has to follow the reset, which would despawn the players again. EnterCourse removes the
    // intro flyers the reset has just spawned, and the state replaces kMgPageShows set at the top.
    if (c->kind == kMgKindDemo) {
        EnterCourse();
        g.state = kMgCountdown;
        MgCountdown_Start();
        Sound_StopMusic(40);
    }
}

// Serves both the first set-up and a replay, so it must restore everything a finished round has
// changed.
void FlapRun_ResetRound() {
    FlapRunGame& g = *gFlapRunGame;
    for (MgActorPool* pool : {&g.players_pool, &g.enemies_pool, &g.items_pool, &g.pieces_pool, &g.goal_pool}) {
        MgActor_DespawnAll(pool);
    }
    MgParticle_RemoveAll(&g.particles);
    MgActor_DespawnAll(&g.rings_pool);
    // Tags are hidden in place, over the full capacity, rather than despawned.
    for (int i = 0; i < g.tags.actors.capacity; i++) {
        g.tags.actors.slots[i].flags |= kMgTagHidden;
    }
    FlapRun_SpawnPieces();
    g.pre_goal_placed = 0;
    // Any value but 0 will keep play going: FlapRun_UpdatePlay takes a scroll of 0 as the end of
    // the round.
    g.tuning.scroll.value = -8;
    g.flags |= kFlapRunCourseRuns;
    g.tuning.time.value = 1200;
    g.banner_shown = 0;
    MgAfterMenu_Init(g.context);
    FlapRun_BuildBlockList();
    FlapRun_SpawnIntroFlyers();
}

void FlapRun_UpdatePlay() {
    FlapRunGame& g = *gFlapRunGame;
    // A level outside 1 to 3 leaves the computers' behaviour bits as they are.
    switch (g.level) {
    case 1: FlapRun_AssignBehaviourLevel1(); break;
    case 2: FlapRun_AssignBehaviourLevel2(); break;
    case 3: FlapRun_AssignBehaviourLevel3(); break;
    default: break;
    }
    if ((g.flags & kFlapRunCourseRuns) != 0) {
        FlapRun_RunCourseScript();
    }
    UpdatePlayPools(g);
    // Counts play frames: from 1200 it reaches 0 after 1200 calls. The count alone does not end
    // the round; the scroll does.
    g.tuning.time.value -= 1;
    // Tested after the pools have stepped, so a scroll set to 0 by an actor's callback ends play
    // in the same frame. The exact comparison relies on the scroll being set to 0, not eased
    // towards it.
    if (g.tuning.scroll.value == 0) {
        g.state = kMgResults;
        Sound_StopMusic(40);
        FlapRun_FinishRound();
    }
}

void FlapRun_Draw() {
    MgOverlay_Draw(g_flow, nullptr);
}
