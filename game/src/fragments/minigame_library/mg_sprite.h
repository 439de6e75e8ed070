// The library's drawing helpers: display lists that draw a sprite image as textured 3D strips
// (mg_sprite_list.cpp: blocks or tiles, at most 15 strips a vertex load, so a picture of any height
// fits the 4 KB texture memory strip by strip, and the published texture-load sequences), the HUD
// digits and player icons (mg_hud.cpp, with the row of four icons and markers that the egg shot and
// the flap run draw, and the players' digit colours), the darkening overlay and the debug safe
// frame, two matrix builders for camera-facing sprites, and helpers that find UI nodes by tag and
// set their colours, frames, callbacks, cursor tables and bars (mg_ui.cpp; the cursor and bar
// records come from the bottom of the game heap).
//
// The list builders take their vertices and the list from the bottom of the game heap (they live
// until the screen's heap region is popped) and answer null when there is nothing to draw: a null
// image, a width or height of 0, a pixel size above 3, strips of no rows, or a heap too short. The
// 2D helpers append at gGfxWritePos. The digit frames and the darkening's overlay list have no
// known console address: they read as zeros, so every digit draws frame 0 and the overlay list,
// which has no end, is not called. Game main thread only.
#pragma once

#include <cstdint>

#include "fast/Gfx.h"
#include "graphics/texture.h"
#include "graphics/vectors.h"

struct HeapArena;
struct MgMarkerSet;
struct SpriteImage;
struct UiNode;
struct UiCursorTable;

// How a list builder cuts its image: texel size in half-bytes, strips and texel rows per strip,
// and the quad's centre in model units.
struct MgStripPlan {
    uint8_t nibbles;
    uint16_t count;
    uint16_t rows;
    float x, y;
};

// Texture-load forms of the strip lists.
constexpr int32_t kMgLoadBlocks = 0;
constexpr int32_t kMgLoadTiles = 1;
// The segment the library's sprite lists name their texture by (the caller points it at the
// pixels).
constexpr uint32_t kMgSpriteSegmentAddress = 0x0F000000;

Gfx* MgSprite_MakeDisplayListEx(const SpriteImage* image, int32_t mode, float x, float y, uint64_t texture, int32_t cull);
Gfx* MgSprite_MakeDisplayList(const SpriteImage* image, uint64_t texture);
Gfx* MgSprite_MakeDisplayListAt(const SpriteImage* image, float x, float y, uint64_t texture);
Gfx* MgSprite_MakeDisplayListNoCull(const SpriteImage* image, uint64_t texture);
// For an image header of these four values, in tile mode with culling (render-target canvases).
Gfx* MgSprite_MakeRectDisplayList(int32_t width, int32_t height, int32_t format, int32_t size, uint64_t texture);
Gfx* MgSprite_MakeRectDisplayListAt(int32_t width, int32_t height, int32_t format, int32_t size, float x, float y,
                                    uint64_t texture);
// 0 when the image cannot be cut into strips (see above).
int32_t MgSprite_PlanStrips(MgStripPlan* plan, const SpriteImage* image);
int32_t MgSprite_GetTexelNibbles(uint8_t* out, const SpriteImage* image);
GfxVertex* MgSprite_BuildVertices(const MgStripPlan* plan, const SpriteImage* image);
Gfx* MgSprite_BuildDisplayList(const MgStripPlan* plan, int32_t mode, const SpriteImage* image, uint64_t texture,
                               GfxVertex* vertices, int32_t cull);
// The list's length in commands.
uint32_t MgSprite_CountCommands(const MgStripPlan* plan, int32_t mode, int32_t cull);
// One vertex at (x, y) scaled, its texture corner at the image size (in 10.5), facing +z.
GfxVertex* MgSprite_SetVertex(GfxVertex* vertex, float x, float y, int32_t width, int32_t height, float scale);

// The published texture-load sequences (seven commands each), written at *list.
void MgGfx_LoadTextureBlock(Gfx** list, uint64_t image, int32_t format, int32_t size, int32_t width, int32_t height,
                            int32_t no_dxt, int32_t palette, int32_t cms, int32_t cmt, int32_t masks, int32_t maskt,
                            int32_t shifts, int32_t shiftt);
void MgGfx_LoadTextureTile(Gfx** list, uint64_t image, int32_t format, int32_t size, int32_t width, int32_t height,
                           int32_t uls, int32_t ult, int32_t lrs, int32_t lrt, int32_t palette, int32_t cms,
                           int32_t cmt, int32_t masks, int32_t maskt, int32_t shifts, int32_t shiftt);
// A list of the library's data called when it ends within its rows (a list of zeros, no data, is
// not called).
void MgGfx_CallDataList(const Gfx* list, uint32_t rows);

// ---- HUD and 2D ----

void MgDraw_BeginSprites();
void MgDraw_DarkenScreen(int32_t alpha);
constexpr int32_t kMgDigitSpriteFile = 429;
void MgHud_LoadDigits();
int32_t MgLib_AlwaysTrue();
// Nothing for a digit below 0 or a scale of 0.
void MgHud_DrawDigit(int32_t x, int32_t y, float scale_x, float scale_y, int32_t digit);
void MgHud_PlacePlayerIcon(Vec3f* out, int32_t i);
// The players' HUD colours of their score digits (primitive and environment), by player.
constexpr uint32_t kMgHudPlayerPrim[4] = {0x00009BFFu, 0x006400FFu, 0x780000FFu, 0xD25A00FFu};
constexpr uint32_t kMgHudPlayerEnv[4] = {0xAAF5FFFFu, 0xC8FF9BFFu, 0xFFA0BEFFu, 0xFFFF8CFFu};
// The four players' HUD icons in a row at (28 + 69 i, 16), picture icons[i] of sprite file 434 at
// 0.8, each with the player's marker over it, then the 2D sprite set-up for what follows.
void MgHud_DrawIconRow(MgMarkerSet* markers, const int32_t icons[4]);
void MgDebug_DrawSafeFrame();

// ---- Matrices (row vectors, translation in the last row) ----

void MgMtx_FromAngles(MtxF out, const Vec3s* angles);
void MgMtx_Billboard(MtxF out, const MtxF camera, const Vec3f* position, const Vec3s* angles);

// ---- UI nodes by tag (nothing else happens when the tag is missing) ----

struct MgBarRecord {
    int32_t kind;  // 0 horizontal, 1 vertical
    int16_t x, y;
    MgBarRecord* partner;
};

void MgUi_SetNodeColors(UiNode* tree, uint32_t tag, uint32_t colour1, uint32_t colour2);
void MgUi_StoreNodeColors(UiNode* node, uint32_t colour1, uint32_t colour2);
void MgUi_SetNodeFrame(UiNode* tree, uint32_t tag, int32_t frame);
UiNode* MgUi_SetCallbackByTag(UiNode* tree, uint32_t tag, uint64_t routine, uint64_t value);
void MgUi_AttachCursorTable(UiNode* tree, uint32_t tag, const UiCursorTable* table);
void MgUi_BindBar(UiNode* tree, int32_t kind, uint32_t tag_a, uint32_t tag_b, uint32_t colour1, uint32_t colour2);
void MgUi_BarCallback(int32_t event, UiNode* node);
void MgUi_BarEndCallback(int32_t event, UiNode* node);
void MgUi_ReportMissingTag(uint32_t tag);
void* MgUi_AllocBlock16();
// An arena of all free heap (null when there is none), which the caller trims once it has taken
// what it needs.
HeapArena* MgHeap_CreateFreeArena();
// A UI tree built from a script in an arena of all free heap, trimmed afterwards; null when the
// heap has no room.
UiNode* MgUi_BuildTree(const void* script);
void MgUi_DrawSpriteNode(UiNode* node, uint32_t colour);
