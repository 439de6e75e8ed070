// 2D interface trees built from the big-endian UI scripts of the game's data: a root, groups that
// only place their children, panels (a fill with a frame of corner pieces), images (a sprite,
// optionally animated by a cursor, or a picture of 16x16 tiles) and text nodes (a message drawn
// with the text printer). Ui_DrawTree walks a tree every frame, calling each visible node's
// callback before drawing it; screens find nodes by their four-character tags.
//
// A script that names an unknown command, opens past 31 levels or closes below the top stops
// the build with one "[ui]" line; callbacks given by console address resolve to the game's host
// functions only, so data is never called.
// A text node's message is drawn as text, only "%%" becoming "%"; a tiled picture's tiles are
// file n of archive 13 (Sprite_GetPicture).
#pragma once

#include <cstdint>

#include "fast/Gfx.h"
#include "graphics/sprite.h"

struct HeapArena;
struct UiNode;
using UiCallback = void (*)(int32_t event, UiNode* node);

enum UiKind : uint8_t { kUiGroup = 0, kUiRoot = 1, kUiPanel = 2, kUiImage = 3, kUiText = 4 };
constexpr uint8_t kUiVisible = 1;
constexpr uint8_t kUiDraws = 2;

struct UiNode {
    uint8_t kind;
    uint8_t image_flags;  // bit 0 mirror horizontally, bit 1 vertically, bit 2 a mirrored copy
    uint8_t flags;
    uint32_t tag;
    int16_t x, y, width, height;
    UiNode* previous;
    UiNode* next;
    UiNode* child;
    UiCallback callback;
    uint64_t value;
};

struct UiPanelNode {
    UiNode head;
    int16_t fill_x, fill_y, fill_width, fill_height;
    uint16_t pieces[4][2];  // top-left, top-right, bottom-left, bottom-right: sprite file and number
    uint8_t fill1[4];
    uint8_t fill2[4];
    uint8_t frame[4];
};

struct UiCursorStep {
    int16_t duration;
    int16_t sprite;  // -1 draws nothing; other negative numbers keep the node's own
};
struct UiCursorTable {
    uint8_t flags;  // bit 0 hold on the last step
    uint16_t count;
    const UiCursorStep* steps;
};
struct UiCursor {
    int16_t frame;
    int16_t step;
    uint16_t flags;  // bit 0 playing
    const UiCursorTable* table;
};

struct UiImageNode {
    UiNode head;
    uint16_t file, number;
    uint8_t combine;
    uint8_t tiled;
    uint8_t columns, rows;
    uint8_t prim[4];
    uint8_t env[4];
    UiCursor* cursor;
};

struct UiTextNode {
    UiNode head;
    uint16_t font;
    uint8_t line_spacing;
    uint8_t placement;
    uint8_t color1[4];
    uint8_t color2[4];
    uint16_t message_file, message_entry;
};

// Ui_GetCommandCode, Ui_GetCommandLength and Ui_FontBitFromNumber, which the kernel's UI-script
// preload also reads, are declared with it (kernel/sprite.h).
UiNode* Ui_BuildTree(HeapArena* arena, uint64_t script);
UiNode* Ui_FindNode(UiNode* tree, uint32_t tag);
UiNode* Ui_FindNodeIn(UiNode* node, uint32_t tag);
void Ui_LinkBuiltNode(UiNode* node);
void Ui_AddChild(UiNode* parent, UiNode* child);

UiNode* Ui_InitNode(UiNode* node, int32_t kind, uint32_t tag, int32_t x, int32_t y, int32_t width, int32_t height);
UiNode* Ui_InitRootNode(HeapArena* arena, UiNode* node);
UiNode* Ui_InitGroupNode(HeapArena* arena, UiNode* node, uint32_t tag, int32_t x, int32_t y, int32_t width,
                         int32_t height);
UiPanelNode* Ui_InitPanelNode(HeapArena* arena, UiPanelNode* node, uint32_t tag, int32_t x, int32_t y, int32_t width,
                              int32_t height, const uint16_t fields[12], const uint8_t* fill1, const uint8_t* fill2,
                              const uint8_t* frame);
UiImageNode* Ui_InitImageNode(HeapArena* arena, UiImageNode* node, uint32_t tag, int32_t x, int32_t y, int32_t width,
                              int32_t height, int32_t file, int32_t number, int32_t flip, int32_t tiled,
                              int32_t columns, int32_t rows);
UiTextNode* Ui_InitTextNode(HeapArena* arena, UiTextNode* node, uint32_t tag, int32_t x, int32_t y, int32_t width,
                            int32_t height, int32_t font, const uint8_t* color1, const uint8_t* color2,
                            int32_t alignment, int32_t second_placement, int32_t message_file, int32_t message_entry);

// A console address of a game function or a host function; 0 clears the callback.
void Ui_SetNodeCallback(UiNode* node, uint64_t callback, uint64_t value);

void Ui_DrawTree(UiNode* tree);
void Ui_DrawGroup(UiNode* node, int32_t x, int32_t y);
void Ui_DrawRoot(UiNode* node, int32_t x, int32_t y);
void Ui_DrawPanel(UiNode* node, int32_t x, int32_t y);
void Ui_DrawImageNode(UiNode* node, int32_t x, int32_t y);
void Ui_DrawText(UiNode* node, int32_t x, int32_t y);
void Ui_DrawImage(UiImageNode* node, int32_t x, int32_t y);
void Ui_DrawTiledPicture(UiImageNode* node, int32_t x, int32_t y);
void Ui_SetImageCombine(const UiImageNode* node);
int32_t Ui_GetDrawOrigin(int16_t out[2]);
void Ui_PushOrigin(int32_t x, int32_t y);
int32_t Ui_PopOrigin();
int32_t Ui_IsOnScreen(int32_t x, int32_t y);

void Ui_AttachCursor(UiNode* node, UiCursor* cursor);
void Ui_ResetCursor(UiCursor* cursor);
void Ui_SetCursorTable(UiNode* node, const UiCursorTable* table);
int32_t Ui_StepCursor(UiCursor* cursor);
int32_t Ui_NextCursorFrame(UiCursor* cursor);
int32_t Ui_IsCursorAtLast(const UiNode* node);

void ui_report_node_type(const UiNode* node, int32_t expected, const char* source, int32_t line);

uint16_t Ui_ReadU16(const void* p);
uint16_t Ui_PackRgba5551(uint16_t* out, const uint8_t* rgb);
void Ui_CopyRgb(uint8_t* destination, const uint8_t* source);
int32_t Ui_GetTextAlignment(int32_t placement);
void Ui_Nop();
