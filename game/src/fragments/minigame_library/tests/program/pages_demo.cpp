// The program with the mini-game pages in place of the game's main thread (the rest is the real
// kernel on the engine set-up): the library loaded from the image and the four stills of
// pages_picture.h, each the pages' own drawing of their real state: the pre-game page of layout 97
// (player 0 a human with a creature of his own cartridge, player 1 a human with a default, 2 and 3
// computers), the countdown stopped in its count of 2 over it, the pause menu open over it, and
// the board-play banner of four winners, landed with its stamp. Its link tables are the game's
// with the library's test overlay (the digit frames and the darkening's list at console
// addresses); the countdown's animation constants, which have no console address, are set here,
// and its digit hangs in a graph of this program's (a display-list node of the digit's callback).
#include <cstring>

#include "data/minigame.h"
#include "fragments/minigame_library/mg_intro.h"
#include "fragments/minigame_library/minigame_library.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "kernel/assets.h"
#include "kernel/boot.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel/rom.h"
#include "kernel/sched.h"
#include "models/objects.h"
#include "models/render_layers.h"
#include "models/scene_draw.h"
#include "pages_picture.h"

namespace {

using namespace MiniGamePagesPicture;

// The resident tables the layer group reads: every layer translucent, objects at scale 1.
void FillTables() {
    for (uint32_t& mode : RenderModes) {
        mode = 0x00504240;
    }
    for (float& k : ObjectDefaultScale) {
        k = 1.0f;
    }
}

int32_t DrawDigit(int32_t event, GraphNode*) {
    MgCountdown_DrawDigit(event);
    return 0;
}

// Root, camera, scene 0 and a perspective layer group holding a link to the countdown's root.
GraphNode* BuildScene(HeapArena* arena) {
    GraphNode* root = GraphNode_InitGroup(arena, nullptr);
    CameraNode* camera = Camera_Init(arena, nullptr, 0, 0, 320, 240);
    Camera_SetPerspective(camera, kFov, kNear, kFar);
    Camera_LookAt(camera, 0, 0, kDistance, 0, 0, 0, 0);
    SceneNode* scene = GraphNode_InitScene(arena, nullptr, 0);
    GraphNode* layers = GraphNode_InitPerspLayers(arena, nullptr, 0);
    GraphNode_AddChild(root, &camera->node);
    GraphNode_AddChild(&camera->node, &scene->node);
    GraphNode_AddChild(&scene->node, layers);
    GraphNode_AddChild(layers, &GraphNode_InitLink(arena, nullptr, &gMgCountdownRoot)->node);
    return root;
}

// Four players: 0 and 1 human, player 0's creature of game 0 from his own cartridge's party.
void BuildContext(MgContext* c, uint8_t kind) {
    static MgCreatureEntry own{};
    own.list_index = 1;
    own.box = kMgPartyList;
    own.creature.species = 25;
    std::strncpy(own.creature.nickname, kNickname, sizeof own.creature.nickname);
    *c = {};
    c->kind = kind;
    c->level = 1;
    c->humans = 0b0011;
    c->game_entry[0][0] = &own;
}

void DrawPages(void*) {
    Gfx_AllocDisplayLists(0x20000, 0);
    ScreenContext* screen = Screen_Create(0, 0, 2, 1, 1, 1);
    Screen_Open(screen);
    Screen_SetFadeState(0);  // a new screen starts covered
    Screen_SetFillColor(kBackground);
    RomTable_Load();
    Frag_LoadImage(kLinkRange_fragment64);
    Archive_OpenCommon(kAssetSprites | kAssetMessages | kAssetArchive3);
    FillTables();
    static MgContext free_play, board;
    BuildContext(&free_play, 0);
    BuildContext(&board, 1);
    static MgIntroPage page;
    MgIntro_Init(97, &page, &free_play);
    MgPause_Init(&free_play);
    static MgResultBanner banner;
    MgResult_Init(&banner, &board);
    Text_CreatePrinter(int32_t(banner.asset_flags | page.preload | 0x28), 0);

    // leave factor, leave step, end size, the three degree factors, wobble
    const float anim[7] = {-0.2f, 0.0f, 0.01f, 182.04167f, 182.04167f, 182.04167f, 0.1f};
    std::memcpy(gMgCountdownAnim, anim, sizeof anim);
    HeapArena* arena = Heap_CreateArena(0x4000, 0);
    ListNode* digit = GraphNode_InitList(arena, nullptr, 1, 0);
    GraphNode_SetCallback(&digit->node, reinterpret_cast<uint64_t>(&DrawDigit), 0);
    MgCountdown_Init();
    gMgCountdown.model = &digit->node;
    GraphNode* scene = BuildScene(arena);
    MgCountdown_Start();
    MgResult_Show(&banner, &board, 0, 1, 1, 1, 1);

    for (;;) {
        // The stills follow the retraces, which the pictures are taken by.
        const auto retraces = int32_t(Sched_GetState()->retraces);
        const int32_t phase = retraces / kPhaseFrames < kPhases ? retraces / kPhaseFrames : kPhases - 1;
        Screen_BeginDraw();
        Screen_ClearFrame();
        Gfx_ClearDepthRect(&gGfxWritePos, 0, 0, 320, 240);
        if (phase < 3) {
            MgIntro_Draw(&page);
        }
        if (phase == 1) {
            // The countdown runs into its count of 2 and stops half-way through it.
            const MgCountdown& c = gMgCountdown;
            while (c.count > 2 || c.frames_left % c.frames_per_count > c.frames_per_count / 2) {
                MgCountdown_Update();
            }
            Scene_NextFrame();
            Scene_DrawRoot(scene);
        } else if (phase == 2) {
            gMgPause.flags |= 0x80;
            gMgPause.alpha = uint8_t(kPauseAlpha);
            gMgPause.choice = kPauseChoice;
            MgPause_Draw();
        } else if (phase == 3) {
            // The banner drops, lands and stamps.
            for (int i = 0; i < 600 && banner.stamp.state != 5; i++) {
                MgResult_Update(&banner);
            }
            MgResult_Draw(&banner);
        }
        Screen_PresentFrame();
    }
}

const bool g_installed = [] {
    Boot_SetMainEntryForTests(DrawPages);
    return true;
}();

}  // namespace
