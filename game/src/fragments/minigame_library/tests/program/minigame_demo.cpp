// The program with a mini-game library screen in place of the game's main thread (the rest is the
// real kernel on the engine set-up): the library and the marker overlay loaded from the image,
// and every frame the scene of minigame_picture.h (a sprite as the library's 3D strips and four
// pulsing markers through a perspective layer group), the darkening, HUD digits and the debug
// safe frame. Its link tables are the game's with the library's and the markers' test overlays
// (the digit frames, the darkening's list and the markers' display callback at console addresses).
#include "fragments/minigame_library/minigame_library.h"
#include "fragments/pulse_markers/pulse_markers.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "graphics/texture.h"
#include "kernel/assets.h"
#include "kernel/boot.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel/rom.h"
#include "minigame_picture.h"
#include "models/objects.h"
#include "models/render_layers.h"
#include "models/scene_draw.h"

namespace {

using namespace MiniGamePicture;

Gfx* g_strips;
void* g_strip_pixels;

void Emit(uint32_t w0, uint64_t w1) {
    Gfx_Append(&gGfxWritePos, w0, w1);
}

// The strip sprite's display callback: its texels straight through, its pixels as segment 15.
int32_t DrawStrips(int32_t event, GraphNode*) {
    if (event == 5 && g_strips != nullptr) {
        Emit(0xFCFFFFFFu, 0xFFFCF238u);
        Emit(0xDB06003Cu, reinterpret_cast<uint64_t>(g_strip_pixels));
        Emit(0xDE000000u, reinterpret_cast<uint64_t>(g_strips));
        Render_ApplyMaterial();
    }
    return 0;
}

// The resident tables the layer group reads: every layer translucent, combine 0 untextured.
void FillTables() {
    for (uint32_t& mode : RenderModes) {
        mode = 0x00504240;
    }
    for (float& k : ObjectDefaultScale) {
        k = 1.0f;
    }
}

// Root, camera, scene 0, a perspective layer group with the strip sprite's object and a link to
// the markers' root.
GraphNode* BuildScene(HeapArena* arena) {
    GraphNode* root = GraphNode_InitGroup(arena, nullptr);
    CameraNode* camera = Camera_Init(arena, nullptr, 0, 0, 320, 240);
    Camera_SetPerspective(camera, kFov, kNear, kFar);
    Camera_LookAt(camera, 0, 0, kDistance, 0, 0, 0, 0);
    SceneNode* scene = GraphNode_InitScene(arena, nullptr, 0);
    GraphNode* layers = GraphNode_InitPerspLayers(arena, nullptr, 0);
    const Vec3f at = {kStripX, kStripY, 0};
    const Vec3s straight = {0, 0, 0};
    const Vec3f unit = {1.0f, 1.0f, 1.0f};
    ModelObject* object = GraphNode_InitObject(arena, nullptr, -1, &at, &straight, &unit);
    ListNode* list = GraphNode_InitList(arena, nullptr, 1, 0);
    GraphNode_SetCallback(&list->node, reinterpret_cast<uint64_t>(&DrawStrips), 0);
    Obj3D_Init(object, 0, -1, &list->node);
    GraphNode_AddChild(root, &camera->node);
    GraphNode_AddChild(&camera->node, &scene->node);
    GraphNode_AddChild(&scene->node, layers);
    GraphNode_AddChild(layers, &object->node);
    GraphNode_AddChild(layers, &GraphNode_InitLink(arena, nullptr, &gPulseMarkerRoot)->node);
    return root;
}

void DrawLibrary(void*) {
    Gfx_AllocDisplayLists(100352, 0);
    ScreenContext* screen = Screen_Create(0, 0, 2, 1, 1, 1);
    Screen_Open(screen);
    Screen_SetFadeState(0);  // a new screen starts covered
    Screen_SetFillColor(kBackground);
    RomTable_Load();
    Frag_LoadImage(kLinkRange_fragment64);
    Frag_LoadImage(kLinkRange_fragment2);
    Archive_OpenCommon(kAssetSprites);
    FillTables();
    MgHud_LoadDigits();
    Sprite_LoadFile(kStripFile);
    SpriteImage* strip = Sprite_Get(kStripFile, 0);
    g_strip_pixels = Sprite_GetPixels(strip);
    g_strips = MgSprite_MakeDisplayList(strip, kMgSpriteSegmentAddress);
    fragment2(0);
    for (int32_t i = 0; i < 4; i++) {
        PulseMarker_Show(0, kMarkerX[i], kMarkerY, kMarkerSize, i);
    }
    HeapArena* arena = Heap_CreateArena(0x4000, 0);
    GraphNode* root = BuildScene(arena);
    for (;;) {
        PulseMarker_Update();
        Screen_BeginDraw();
        Screen_ClearFrame();
        Gfx_ClearDepthRect(&gGfxWritePos, 0, 0, 320, 240);
        Scene_NextFrame();
        Scene_DrawRoot(root);
        MgDraw_DarkenScreen(kDarken);
        MgDraw_BeginSprites();
        Emit(0xFB000000u, 0x000000FFu);
        MgHud_DrawDigit(kBigDigitX, kDigitY, 2.0f, 2.0f, kBigDigit);
        MgHud_DrawDigit(kSmallDigitX, kDigitY, 0.57f, 0.57f, kSmallDigit);
        MgDebug_DrawSafeFrame();
        Screen_PresentFrame();
    }
}

const bool g_installed = [] {
    Boot_SetMainEntryForTests(DrawLibrary);
    return true;
}();

}  // namespace
