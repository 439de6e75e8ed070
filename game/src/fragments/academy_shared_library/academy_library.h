// The academy library (fragment43): what the academy's screens, the quiz and the area map share.
// It has no entry routine of its own; the screens call it directly. Its parts:
//   - counted heap regions, the patch-node list and the redraw control that stops redrawing the
//     whole background once a screen stands still (academy_layers.cpp);
//   - the scissor, lines, frames, shadow, text lists and the small node callbacks
//     (academy_draw.cpp);
//   - node animation records bound to UI nodes through their callbacks (academy_nodes.cpp);
//   - scaled sprites with their pulses, bars between nodes and the window that grows open
//     (academy_effects.cpp);
//   - bursts (academy_bursts.cpp);
//   - progress bits, rank completion, type order and type species lists, word lists, scroll
//     records, the colour table (academy_data.cpp).
// Every field write to a UI node checks the node's kind first (ui_report_node_type), reports a
// mismatch and writes all the same. Game main thread only.
#pragma once

#include <cstdint>

#include "graphics/sprite.h"
#include "graphics/ui.h"
#include "sound/sound_events.h"

// ---- Counted regions, patches and redraw control ----

// The deepest the counted regions nest; a push beyond it is refused with one "[academy]" line.
constexpr int32_t kAcademyRegionDepth = 24;
constexpr int32_t kAcademyPatchLimit = 100;

void AcademyLib_ResetRegionStack();
// Pushes a heap region and notes the heap's free size; answers the new counter.
int32_t AcademyLib_PushRegion(uint32_t tag);
// Waits for the graphics task, then pops the region; a pop without a counted push pops nothing.
void AcademyLib_PopRegion(uint32_t tag);
int32_t AcademyLib_GetRegionCount();

void AcademyLib_ClearPatchNodes();
void AcademyLib_CollectPatchNodes(UiNode* tree);
int32_t AcademyLib_GetPatchCount();
UiNode* AcademyLib_GetPatchNode(int32_t i);
// Repaints the background picture (320 x 240, 16x16 tiles, shown at twice its size) under the
// listed nodes that draw themselves; a missing picture draws nothing.
void AcademyLib_DrawPatches(const void* picture);
void AcademyLib_DrawBackgroundPatch(const void* picture, int32_t x, int32_t y, int32_t width, int32_t height);

void AcademyLib_MarkScreenStill();
void AcademyLib_MarkScreenMoving();
void AcademyLib_ForceFullRedraw(int32_t frames);
void AcademyLib_RestartStillCount();
// Once per frame: 1 draw the full background, 0 patches only.
int32_t AcademyLib_NeedsFullRedraw();
int32_t AcademyLib_WasFullRedraw();

// ---- Drawing (academy_draw.cpp) ----

struct AcademyScissor {
    uint16_t x0, y0, x1, y1;
};
extern AcademyScissor gAcademyScissor;

void AcademyLib_SetScissor(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
void AcademyLib_SetScissorCorners(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
void AcademyLib_SetScissorSize(int32_t x, int32_t y, int32_t width, int32_t height);
void AcademyLib_ResetScissor();
void AcademyLib_ResetScreenScissor();
void AcademyLib_ApplyScissor();

void AcademyLib_DrawColorHLine(int32_t x, int32_t y, int32_t length, uint32_t rgba);
void AcademyLib_DrawColorVLine(int32_t x, int32_t y, int32_t length, uint32_t rgba);
void AcademyLib_DrawColorFrame(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t rgba);
void AcademyLib_DrawHLine(int32_t x, int32_t y, int32_t length);
void AcademyLib_DrawVLine(int32_t x, int32_t y, int32_t length);
void AcademyLib_DrawFrameInLineColor(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
void AcademyLib_DrawShadowRect(int32_t x, int32_t y, int32_t width, int32_t height);
// Loads a sprite as one wrapping texture block; 0 for a null sprite.
int32_t AcademyLib_LoadSpriteTexture(SpriteImage* sprite, int32_t mask_s, int32_t mask_t);
int32_t AcademyLib_GetMaskBits(int32_t size);

// A text list item in host order (the cartridge's 32-byte items are converted on load).
struct AcademyTextItem {
    int16_t state;  // 0 or less hidden, 1 shown, 2 shown and selected
    int16_t x, y;
    int32_t file, entry;
    const char* text;
    int16_t width;
    uint8_t normal[4];
    uint8_t selected[4];
};
static_assert(sizeof(AcademyTextItem) == 40);

// Fills each item's text and width, stopping at the item whose text reads "end": answers the
// number of items before it, or count.
int32_t AcademyLib_PrepareTextList(AcademyTextItem* items, int32_t count);
// Draws the list; answers the selected item's width plus 20, or -1 when it is hidden or absent.
// The selected item's cursor position is kept (AcademyLib_GetTextListCursor).
int32_t AcademyLib_DrawTextList(int32_t x, int32_t y, AcademyTextItem* items, int32_t count, int32_t selected);
int32_t AcademyLib_DrawTextListOnly(int32_t x, int32_t y, AcademyTextItem* items, int32_t count, int32_t selected);
int32_t AcademyLib_DrawTextListWithCursor(int32_t x, int32_t y, AcademyTextItem* items, int32_t count,
                                          int32_t selected);
void AcademyLib_GetTextListCursor(int16_t out[2]);

// Small node callbacks (value as each says).
void AcademyLib_EyeNodeCallback(int32_t event, UiNode* node);
void AcademyLib_MarkupColorCallback(int32_t event, UiNode* node);  // value: slot 0-3
void AcademyLib_TextNodeCallback(int32_t event, UiNode* node);
void AcademyLib_FillNodeCallback(int32_t event, UiNode* node);  // value: a 16-bit fill colour
void AcademyLib_PrimRectNodeCallback(int32_t event, UiNode* node);
void AcademyLib_CopyNodeColorsCallback(int32_t event, UiNode* node);  // value: the node to copy
void AcademyLib_SpriteNodeCallback(int32_t event, UiNode* node);
void AcademyLib_HLineNodeCallback(int32_t event, UiNode* node);
void AcademyLib_FrameNodeCallback(int32_t event, UiNode* node);
// A two-layer scrolling texture over a node (AcademyLib_ScrollingTextureCallback, value: the record).
struct AcademyScrollingTexture {
    SpriteImage* sprite;
    uint16_t offset[2][2];  // s, t of each tile, quarter texels
    int16_t speed[2][2];    // added each frame (16-bit lanes)
    uint8_t prim[4];
    uint8_t lod;
    uint8_t env[4];
    uint8_t wrap_s, wrap_t;
    uint8_t shift[2][2];    // s, t of each tile
    int32_t mode;           // combiner 1-3, else the default
};
void AcademyLib_ScrollingTextureCallback(int32_t event, UiNode* node);
// The markup slot's text (message variable 71's value) after its last drawing.
const char* AcademyLib_GetMarkup(int32_t slot);

// ---- Node animation records (academy_nodes.cpp) ----

struct AcademyNodeAnim {
    UiNode* node;
    int16_t started;
    int16_t home[2];
    int16_t own[2];
    int16_t position[2];
    uint16_t kind;  // this frame's request, 0 none; cleared after every call
    AcademyNodeAnim* anchor;
    int16_t target[2];      // kind 1
    int16_t amplitude;      // kind 6
    uint16_t phase;         // kind 6
    uint16_t step, mask;    // kind 6
    int16_t offset[2];      // dx, dy
    int16_t box[4];         // a, b, c, d
    uint8_t color1[4];
    uint8_t color2[4];
    SpriteImage* sprite;
    // Kind 5 (a box that opens to fit a width).
    int16_t target_width, width_step, current_width, cap_width, bar_height;
    SpriteImage* fill;
    // Kind 10.
    uint16_t orientation;
};

struct AcademyBox {
    int16_t left, top, right, bottom;
};
extern AcademyBox gAcademyBox;

UiNode* AcademyLib_FindNode(UiNode* tree, uint32_t tag);
// A node's tag from its four letters ("BTN0"), the first letter highest.
inline uint32_t AcademyLib_Tag(const char* t) {
    return uint32_t(uint8_t(t[0])) << 24 | uint32_t(uint8_t(t[1])) << 16 | uint32_t(uint8_t(t[2])) << 8 |
           uint32_t(uint8_t(t[3]));
}
// The library's 2D sprite set-up (the resident list every textured drawing starts from).
void AcademyLib_ResetRenderMode();
void AcademyLib_NodeAnimCallback(int32_t event, UiNode* node);
AcademyNodeAnim* AcademyLib_AttachNodeAnim(UiNode* tree, uint32_t tag, AcademyNodeAnim* record, int32_t kind);
AcademyNodeAnim* AcademyLib_AttachNodeAnimColor(UiNode* tree, uint32_t tag, AcademyNodeAnim* record, uint32_t rgba);
AcademyNodeAnim* AcademyLib_AttachNodeAnimColors(UiNode* tree, uint32_t tag, AcademyNodeAnim* record, uint32_t rgba1,
                                                 uint32_t rgba2);
void AcademyLib_SetAnimSprite(AcademyNodeAnim* r, AcademyNodeAnim* anchor, int32_t dx, int32_t dy, int32_t a, int32_t b,
                              int32_t c, int32_t d, uint32_t rgba1, uint32_t rgba2, SpriteImage* sprite);
void AcademyLib_SetAnimSpriteMirror(AcademyNodeAnim* r, AcademyNodeAnim* anchor, int32_t dx, int32_t dy, int32_t a,
                                    int32_t b, int32_t c, int32_t d, uint32_t rgba1, uint32_t rgba2,
                                    SpriteImage* sprite);
void AcademyLib_SetAnimSpriteFlipped(AcademyNodeAnim* r, AcademyNodeAnim* anchor, int32_t dx, int32_t dy, int32_t a,
                                     int32_t b, int32_t c, int32_t d, uint32_t rgba1, uint32_t rgba2,
                                     SpriteImage* sprite);
void AcademyLib_SetAnimStretchCentred(AcademyNodeAnim* r, AcademyNodeAnim* anchor, int32_t width, int32_t dy,
                                      int32_t a, int32_t b, int32_t c, int32_t d, uint32_t rgba1, uint32_t rgba2,
                                      SpriteImage* sprite);
void AcademyLib_SetAnimBoxCentred(AcademyNodeAnim* r, AcademyNodeAnim* anchor, int32_t width, int32_t a, int32_t b,
                                  int32_t c, int32_t d, int32_t e, SpriteImage* fill);
void AcademyLib_SetAnimTextWidthBar(AcademyNodeAnim* r, AcademyNodeAnim* anchor, UiNode* text, SpriteImage* fill);
void AcademyLib_SetAnimOrientedSprite(AcademyNodeAnim* r, uint32_t rgba1, uint32_t rgba2, int32_t orientation);
void AcademyLib_DrawOrientedSprite(AcademyNodeAnim* r);

// ---- Scaled sprites, bars and the grow box (academy_effects.cpp) ----

struct AcademyScaledSprite {
    uint16_t file, number;
    SpriteImage* sprite;
    void* pixels;
    Gfx* list;  // the recorded list (recording records)
    float scale_x, scale_y;
    float centre_x, centre_y;
    float home_x, home_y;
    int16_t width, height;
    int16_t format, pixel_size;
    int16_t rows_per_block;
    int16_t mirror_x, mirror_y;
    int16_t full_blocks, rest_rows;
    uint32_t colour;
    int16_t recording;
};

// Rows of a sprite loaded as one block: 4,096 bytes over the row's bytes, lowered to an even
// number above 1, at least 1.
int32_t AcademyLib_RowsPerBlock(int32_t pixel_size, int32_t width);
void AcademyLib_ScaledSpriteCallback(int32_t event, UiNode* node);
AcademyScaledSprite* AcademyLib_AttachScaledSprite(UiNode* tree, uint32_t tag, AcademyScaledSprite* record);
AcademyScaledSprite* AcademyLib_AttachScaledSpriteList(UiNode* tree, uint32_t tag, AcademyScaledSprite* record);
void AcademyLib_DrawScaledSpriteList(AcademyScaledSprite* record);
void AcademyLib_ResetScale(AcademyScaledSprite* record, UiNode* node);
float AcademyLib_PulseSine(int32_t frame);
void AcademyLib_PulseUniform(AcademyScaledSprite* record, int32_t frame);
void AcademyLib_PulseArrowUp(AcademyScaledSprite* record, int32_t frame);
void AcademyLib_PulseArrowDown(AcademyScaledSprite* record, int32_t frame);
void AcademyLib_PulseArrowLeft(AcademyScaledSprite* record, int32_t frame);
void AcademyLib_PulseArrowRight(AcademyScaledSprite* record, int32_t frame);
void AcademyLib_PulseArrowUpOrSettle(AcademyScaledSprite* record, int32_t frame, int32_t active);
void AcademyLib_PulseArrowDownOrSettle(AcademyScaledSprite* record, int32_t frame, int32_t active);
void AcademyLib_EaseScaleToOne(AcademyScaledSprite* record);

struct AcademyBar {
    UiNode* first;
    UiNode* second;
    int16_t first_position[2];
    int16_t second_position[2];
    SpriteImage* first_sprite;
    SpriteImage* second_sprite;
    int16_t first_width;
    int16_t second_width, second_height;
};
void AcademyLib_BarCapCallback(int32_t event, UiNode* node);
void AcademyLib_BarFillCallback(int32_t event, UiNode* node);
void AcademyLib_BoxFillCallback(int32_t event, UiNode* node);
void AcademyLib_LeftBarFillCallback(int32_t event, UiNode* node);
void AcademyLib_JoinNodesWithBar(UiNode* tree, uint32_t first, uint32_t second, AcademyBar* record);
void AcademyLib_JoinNodesWithBox(UiNode* tree, uint32_t first, uint32_t second, AcademyBar* record);
void AcademyLib_JoinNodesWithLeftBar(UiNode* tree, uint32_t first, uint32_t second, AcademyBar* record);

struct AcademyGrowBox {
    UiNode* content;
    int16_t x, y;
    int16_t target_width, target_height;
    int32_t finished;
};
void AcademyLib_GrowBoxCallback(int32_t event, UiNode* node);
void AcademyLib_AttachGrowBox(AcademyGrowBox* record, UiNode* tree, uint32_t window, uint32_t content);

// ---- Bursts (academy_bursts.cpp) ----

struct AcademyBurstPart {
    float x, y;
    float scale_x, scale_y;
    float velocity_x, velocity_y;
};
struct AcademyBurst {
    int32_t active;
    int16_t x, y;
    int16_t alpha;
    uint16_t frame;
    uint8_t color1[3];
    uint8_t color2[3];
    SpriteImage* sprite;
    AcademyBurstPart parts[16];
};
constexpr int32_t kAcademyBurstCount = 3;
extern AcademyBurst gAcademyBursts[kAcademyBurstCount];

void AcademyLib_ResetBursts();
int32_t AcademyLib_StartBurst(int32_t x, int32_t y, const uint8_t color1[3], const uint8_t color2[3]);
void AcademyLib_DrawBursts();

// ---- Data routines (academy_data.cpp) ----

// The word tables of the academy (entries of its word-table archive, host order once loaded), so
// that the lists are walked only inside their entry.
constexpr int32_t kAcademyWordTables = 14;
struct AcademyWordTables {
    int16_t* words[kAcademyWordTables];
    uint32_t count[kAcademyWordTables];
};
extern AcademyWordTables gAcademyWordTables;
// The words available from `list` to the end of the word table or type list holding it;
// kAcademyUnboundedList for a list in other memory (a screen's own).
constexpr int32_t kAcademyUnboundedList = 1024;
int32_t AcademyLib_ListRoom(const int16_t* list);
// The number of entries before the first negative one, within the list's room.
int32_t AcademyLib_CountList(const int16_t* list);

void AcademyLib_SetFlagBit(int32_t bit, int32_t byte, int32_t set);
int32_t AcademyLib_GetFlagBit(int32_t bit, int32_t byte);
// Seals the progress block and writes bank 3; a failed write keeps the bank dirty and says so with
// one "[academy] progress not saved" line. 1 unless the write failed.
int32_t AcademyLib_SaveProgress();
int32_t AcademyLib_CompleteRankAndSave(int32_t rank);
int32_t AcademyLib_IsRankComplete(int32_t rank);
int32_t AcademyLib_GetBaseSpecies(int32_t species);

constexpr int32_t kAcademyTypeCount = 17;
void Academy_BuildTypeSpeciesLists();
// The species list of type position k (ending in -1), or null.
const int16_t* Academy_GetTypeSpeciesList(int32_t position);
int32_t Academy_GetTypeOrder(int32_t type);
int32_t Academy_GetTypeByOrder(int32_t position);
int32_t Academy_GetSpeciesGroupPair(int32_t species);
// The start of list n of a run of lists that end in -1, walked only inside its word table; null
// (with one "[academy]" line) when list n lies beyond it.
const int16_t* Academy_SkipLists(const int16_t* list, int32_t n);

struct AcademyScroll {
    int16_t offset;
    int16_t first_row;
    int16_t direction;
    int16_t last_row;
    int16_t row_height;
    int16_t extra_rows;
    int16_t step;
};
void AcademyLib_InitScroll(AcademyScroll* r, int32_t last_row, int32_t row_height, int32_t extra_rows, int32_t step);
void AcademyLib_InitScrollForCount(AcademyScroll* r, int32_t count, int32_t row_height, int32_t page,
                                   int32_t extra_rows, int32_t step);
int32_t AcademyLib_StepScroll(AcademyScroll* r, int32_t row);
int32_t AcademyLib_CanScrollUp(const AcademyScroll* r, int32_t n);
int32_t AcademyLib_CanScrollDown(const AcademyScroll* r, int32_t start);
int32_t AcademyLib_HasRowsAbove(const AcademyScroll* r, int32_t row);
int32_t AcademyLib_HasRowsBelow(const AcademyScroll* r, int32_t row);
int32_t AcademyLib_IsPositive(int32_t n);
int32_t AcademyLib_IsBelowLastRow(int32_t n, const AcademyScroll* r);

constexpr int32_t kAcademyColours = 18;
// The working colour table (RGBA bytes), read by the screens by index.
extern uint8_t gAcademyColours[kAcademyColours][4];
void AcademyLib_ResetPalette();
void AcademyLib_BrightenPalette(uint32_t amounts);
// Plays a sound event (sound/sound_events.h names them).
void Academy_PlaySound(int32_t event);
void AcademyLib_WalkTree(UiNode* tree);

// The frame counter that the pulses and swings read (the academy's, or the quiz's).
extern int32_t gAcademyFrameCounter;
// A duration stated for 60 Hz at the current frame rate, rounded half away from zero.
int32_t AcademyLib_Frames(int32_t frames60);
