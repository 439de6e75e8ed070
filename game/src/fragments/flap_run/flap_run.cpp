// The flap run's entry, set-up, round reset, states and drawing.
#include "fragments/flap_run/flap_run.h"

#include <algorithm>

#include "data/minigame.h"
#include "fragments/minigame_library/mg_colour.h"
#include "fragments/minigame_library/mg_game_loop.h"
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

FlapRunGame gFlapRun;
FlapRunGame* gFlapRunGame;
GraphNode gFlapRunGroupA;
GraphNode gFlapRunGroupB;

namespace {

constexpr uint32_t kRegionTag = HeapTag("MYRM");
constexpr uint16_t kWhite = 0xFFFF;
constexpr int32_t kPlayKindDemo = 4;
// Offsets in the stage bytes (image offset 0xA0D0): the piece geo layout, the piece types, the
// stage geo layout; the item geo layout in the item bytes (image offset 0xA890).
constexpr size_t kPieceGeo = 0x08;
constexpr size_t kPieceTypes = 0x3C;
constexpr size_t kStageGeo = 0x44;
constexpr size_t kItemGeo = 0x68;
constexpr int32_t kPieceSprite = 221;

uint64_t Layout(const void* bytes) {
    return reinterpret_cast<uint64_t>(bytes);
}

// A layout's graph, or none when the layout's first word is empty (nothing to build).
GraphNode* Build(HeapArena* arena, const uint8_t* layout) {
    if (arena == nullptr || (layout[0] | layout[1] | layout[2] | layout[3]) == 0) {
        return nullptr;
    }
    return Geo_BuildGraph(arena, Layout(layout));
}

bool Paused() {
    return MgPause_IsPaused() != 0;
}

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

// The pause menu's answer during the countdown and play: true when the frame's step stops there.
bool LeftByPause(int32_t answer) {
    if (answer == 3) {
        FlapRun_Leave(0);
        return true;
    }
    if (answer == 4) {
        FlapRun_Leave(1);
        return true;
    }
    return answer == 1;
}

}  // namespace

void FlapRun_Leave(int32_t r) {
    FlapRunGame& g = *gFlapRunGame;
    g.result = r;
    g.state = kFlapRunFadeOut;
    g.next = kFlapRunLeave;
    Screen_SetFillColor(kWhite);
    Screen_FadeOut(10);
}

void FlapRun_OpenScreen() {
    FlapRunGame& g = *gFlapRunGame;
    Gfx_AllocDisplayLists(0x20000, 0);
    g.screen = Screen_Create(0, 0, 2, 1, 2, 1);
    Archive_OpenCommon(291);
    MgResult_Init(&g.banner, g.context);
    MgIntro_Init(kFlapRunPageLayout, &g.intro, g.context);
    for (uint16_t file : {69, 221, 222}) {
        Sprite_LoadFile(file);
    }
    MgHud_LoadDigits();
    Text_CreatePrinter(int32_t(g.banner.asset_flags | g.intro.preload | 0x28), 0);
    Seg_LoadFile(1, 0x446E30, 0x447D00, 0);
    FlapRun_Init();
    Screen_Open(g.screen);
}

uint32_t fragment49(uint64_t, uint64_t context_pointer) {
    auto* context = reinterpret_cast<MgContext*>(uintptr_t(context_pointer));
    gFlapRun = {};
    gFlapRunGame = &gFlapRun;
    FlapRunGame& g = gFlapRun;
    g.context = context;
    g.level = context->humans == 15 ? 1 : context->level;
    const auto open = [] {
        for (InputPad* pad : Input_PlayerPad) {
            if (pad != nullptr) {
                Input_EnableStickAsDpad(pad);
            }
        }
        FlapRun_OpenScreen();
    };
    MgGame_RunLoop(context, {kRegionTag, open, [] { return gFlapRun.state != kFlapRunLeave; }, [] {
                                 FlapRun_Update();
                                 FlapRun_Draw();
                             }});
    return uint32_t(g.result);
}

void FlapRun_Init() {
    FlapRunGame& g = *gFlapRunGame;
    MgContext* c = g.context;
    MgDemo_Init(&g.demo);
    if (c->kind == kPlayKindDemo) {
        MgDemo_Start(&g.demo, 20);
    }
    g.state = kFlapRunPageShows;
    g.piece_list = MgSprite_MakeDisplayList(Sprite_Get(kPieceSprite, gFlapRunStageData[kPieceTypes]),
                                            kMgSpriteSegmentAddress);
    ModelArchive_LoadFile(110);
    if (HeapArena* arena = Heap_CreateArena(uint32_t(std::max(Heap_GetFreeSize(), 0)), 0)) {
        g.stage_root = Build(arena, &gFlapRunStageData[kStageGeo]);
        g.item_model = Build(arena, &gFlapRunItemData[kItemGeo]);
        g.enemy_model = Build(arena, gFlapRunEnemyGeo);
        g.piece_model = Build(arena, &gFlapRunStageData[kPieceGeo]);
        g.goal_model = static_cast<GraphNode*>(ModelArchive_BuildFirstGeo(arena, 110));
        Heap_TrimArena(arena);
    }
    for (int i = 0; i < 4; i++) {
        ModelArchive_LoadFile(53);
        if (HeapArena* arena = Heap_CreateArena(uint32_t(std::max(Heap_GetFreeSize(), 0)), 0)) {
            g.flyer_models[i] = static_cast<GraphNode*>(
                ModelArchive_BuildFirstGeoTinted(arena, 53, MgCtx_GetPlayerCreatureColor(c, 0, i)));
            Heap_TrimArena(arena);
        }
    }
    Scene_InitRoots();
    GraphNode_InitGroup(nullptr, &gFlapRunGroupA);
    GraphNode_InitGroup(nullptr, &gFlapRunGroupB);
    FlapRun_AddTuningRows();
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
    for (int i = 0; i < 4; i++) {
        g.hud_icons[i] = (c->humans & (1 << i)) != 0 ? 6 + i : 2 + i;
    }
    g.overlays = 0;
    FlapRun_ResetRound();
    if (c->kind == kPlayKindDemo) {
        DespawnIntroFlyers(g);
        FlapRun_SpawnPlayers();
        g.state = kFlapRunCountdown;
        MgCountdown_Start();
        Sound_StopMusic(40);
    }
}

void FlapRun_ResetRound() {
    FlapRunGame& g = *gFlapRunGame;
    for (MgActorPool* pool : {&g.players_pool, &g.enemies_pool, &g.items_pool, &g.pieces_pool, &g.goal_pool}) {
        MgActor_DespawnAll(pool);
    }
    MgParticle_RemoveAll(&g.particles);
    MgActor_DespawnAll(&g.rings_pool);
    for (int i = 0; i < g.tags.actors.capacity; i++) {
        g.tags.actors.slots[i].flags |= kMgTagHidden;
    }
    FlapRun_SpawnPieces();
    g.pre_goal_placed = 0;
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
    g.tuning.time.value -= 1;
    if (g.tuning.scroll.value == 0) {
        g.state = kFlapRunResults;
        Sound_StopMusic(40);
        FlapRun_FinishRound();
    }
}

void FlapRun_Update() {
    FlapRunGame& g = *gFlapRunGame;
    if (!Paused()) {
        MgCountdown_Update();
    }
    switch (g.state) {
    case kFlapRunPageShows:
        g.overlays = 1;
        if (Screen_GetFadeState() == 0) {
            g.state = kFlapRunPage;
        }
        break;
    case kFlapRunPage: {
        MgActor_UpdateAll(&g.intro_flyers);
        const int32_t answer = MgIntro_ReadStartOrBack(&g.intro);
        if (answer == 1) {
            Screen_SetFillColor(kWhite);
            Screen_FadeOut(20);
            g.state = kFlapRunToCourse;
            Sound_StopMusic(40);
            Sound_Play(53003);
        } else if (answer == 2) {
            g.result = 0;
            g.state = kFlapRunFadeOut;
            g.next = kFlapRunLeave;
            Screen_SetFillColor(kWhite);
            Screen_FadeOut(10);
            Sound_PlayEventEffect(3);
        }
        break;
    }
    case kFlapRunToCourse:
        if (Screen_GetFadeState() == 1) {
            DespawnIntroFlyers(g);
            FlapRun_SpawnPlayers();
            Screen_FadeIn(20);
            g.state = kFlapRunCountdown;
            MgCountdown_Start();
        }
        MgActor_UpdateAll(&g.intro_flyers);
        break;
    case kFlapRunCountdown:
        g.overlays = 0;
        if (Screen_GetFadeState() == 0 && LeftByPause(MgPause_Update())) {
            break;
        }
        MgActor_UpdateAll(&g.players_pool);
        MgActor_UpdateAll(&g.pieces_pool);
        if (MgCountdown_GetEvent() == 1) {
            Sound_Play(3846);
        } else if (MgCountdown_GetEvent() == 2) {
            Sound_Play(3847);
            Music_Start(13);
            g.state = kFlapRunPlay;
            FlapRun_PlacePlayersAtStart();
        }
        break;
    case kFlapRunPlay: {
        const int32_t answer = MgPause_Update();
        if (answer == 0 || answer == 2) {
            FlapRun_UpdatePlay();
        } else if (answer == 3) {
            FlapRun_Leave(0);
        } else if (answer == 4) {
            FlapRun_Leave(1);
        }
        break;
    }
    case kFlapRunResults:
        UpdatePlayPools(g);
        if (MgResult_Update(&g.banner) == 1) {
            if (g.context->kind == 1) {
                FlapRun_Leave(2);
            } else {
                g.state = kFlapRunAfterMenu;
            }
        }
        break;
    case kFlapRunAfterMenu: {
        g.overlays = 2;
        UpdatePlayPools(g);
        MgGame_StepAfterMenu(&g.state, &g.next, kFlapRunFadeOut, kFlapRunPageShows, FlapRun_Leave);
        break;
    }
    case kFlapRunFadeOut:
        if (g.next == kFlapRunPageShows) {
            UpdatePlayPools(g);
        }
        if (Screen_GetFadeState() == 1) {
            g.state = g.next;
            if (g.next == kFlapRunPageShows) {
                FlapRun_ResetRound();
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
        g.state = kFlapRunLeave;
    }
}

void FlapRun_Draw() {
    FlapRunGame& g = *gFlapRunGame;
    Screen_BeginDraw();
    Gfx_ClearScreen(&gGfxWritePos, 1);
    Gfx_ClearDepthRect(&gGfxWritePos, 0, 0, 320, 240);
    if (!Paused()) {
        Scene_NextFrame();
    }
    if (g.stage_root != nullptr) {
        Scene_DrawRoot(g.stage_root);
    }
    if (g.state == kFlapRunResults) {
        FlapRun_DrawHud();
        if (g.banner_shown != 0) {
            MgResult_Draw(&g.banner);
        }
    } else if ((g.overlays & 1) == 0) {
        FlapRun_DrawHud();
    }
    if ((g.overlays & 1) != 0) {
        MgIntro_Draw(&g.intro);
    }
    if ((g.overlays & 2) != 0) {
        MgAfterMenu_Draw();
    }
    MgPause_Draw();
    MgDemo_Draw(&g.demo);
    Screen_PresentFrame();
}
