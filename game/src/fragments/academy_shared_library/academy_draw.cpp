// The academy library's small drawing routines: the scissor rectangle, lines and frames, the
// shadow rectangle, text lists with a corner cursor, the sprite texture loader and the small node
// callbacks (the host's eye, text, fill, rectangle, line, frame, sprite and colour-copy nodes and
// the swinging two-colour text markup).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "fragments/academy_shared_library/academy_commands.h"
#include "fragments/academy_shared_library/academy_library.h"
#include "game_link.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "kernel/assets.h"
#include "graphics/vectors.h"
#include "graphics/window.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "host/dl/dl.h"

using namespace AcademyCommands;

// Turns simple requests and UI nodes into display list commands. The scissor setters only store a
// rectangle here, and it reaches the display list when it is applied. Text lists are prepared
// first, which fills in their texts and finds their length, then drawn, which leaves the cursor
// position in shared state for the corner cursor or the caller. Most node callbacks use event 0 to
// switch off the node's own drawing and draw it themselves on other events, at the draw origin
// plus the node's offset.
AcademyScissor gAcademyScissor = {0, 0, 640, 480};

namespace {

constexpr uint32_t kPrimColourList = 0x80094DE0;
constexpr int32_t kMarkupSlots = 4;

struct Markup {
    uint16_t phase;
    char text[128];
};
Markup g_markup[kMarkupSlots];

// Corner position for the cursor of the list drawn last; each list drawn overwrites it.
int16_t g_list_cursor[2];

// The host's eye: a cursor record over the library's layout table (the node's own sprite held),
// whose phase word every call advances.
const UiCursorStep kEyeSteps[] = {{30, -2}};
const UiCursorTable kEyeTable = {0, 1, kEyeSteps};
UiCursor g_eye_cursor;
uint16_t g_eye_phase;

void CallList(uint32_t address) {
    Emit(0xDE000000, Pointer(dl_resolve_display_list(address)));
}

// Fills a rectangle with one colour, and skips an empty or inverted one. The combiner is set after
// the called list so that it replaces whatever the list leaves. Texture start and steps are zero
// because the combiner reads no texel.
void PrimRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t rgba, bool flipped = false) {
    if (x1 <= x0 || y1 <= y0) {
        return;
    }
    CallList(kPrimColourList);
    Combine(0xFCFFFFFF, 0xFFFDF6FB);  // the primitive colour alone
    Prim(rgba);
    TexRectQ(x0 * 4, y0 * 4, x1 * 4, y1 * 4, 0, 0, 0, 0, flipped);
}

// Text nodes give their first text colour. Other kinds are read as image nodes, and ACADEMY_IMAGE
// reports a mismatch.
uint32_t NodeColour(UiNode* node) {
    if (node->kind == kUiText) {
        return Rgba(reinterpret_cast<UiTextNode*>(node)->color1);
    }
    return Rgba(ACADEMY_IMAGE(node)->prim);
}

// A small callback's call: at set-up the callback takes over the node's drawing (false); on
// drawing, the node's absolute position (true).
bool DrawingAt(int32_t event, UiNode* node, int32_t* x, int32_t* y) {
    // x and y stay unset on this path, so callers must return on false before reading them.
    if (event == 0) {
        node->flags &= uint8_t(~kUiDraws);
        return false;
    }
    int16_t origin[2] = {};
    Ui_GetDrawOrigin(origin);
    *x = origin[0] + node->x;
    *y = origin[1] + node->y;
    return true;
}

}  // namespace

// Takes effect at the next AcademyLib_ApplyScissor. Corners should lie within 0 to 1023, because
// Scissor multiplies them by 4 and keeps 12 bits: 640 becomes 2560.
void AcademyLib_SetScissor(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    gAcademyScissor = {uint16_t(x0), uint16_t(y0), uint16_t(x1), uint16_t(y1)};
}

void AcademyLib_SetScissorCorners(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    AcademyLib_SetScissor(x0, y0, x1, y1);
}

void AcademyLib_SetScissorSize(int32_t x, int32_t y, int32_t width, int32_t height) {
    AcademyLib_SetScissor(x, y, x + width, y + height);
}

void AcademyLib_ResetScissor() {
    AcademyLib_SetScissor(0, 0, 640, 480);
}

void AcademyLib_ResetScreenScissor() {
    AcademyLib_SetScissor(0, 0, 640, 480);
}

void AcademyLib_ApplyScissor() {
    // The sync lets primitives already in the pipeline finish under the old scissor.
    Sync();
    Scissor(gAcademyScissor.x0, gAcademyScissor.y0, gAcademyScissor.x1, gAcademyScissor.y1);
}

void AcademyLib_DrawColorHLine(int32_t x, int32_t y, int32_t length, uint32_t rgba) {
    PrimRect(x, y, x + length, y + 2, rgba);
}

void AcademyLib_DrawColorVLine(int32_t x, int32_t y, int32_t length, uint32_t rgba) {
    PrimRect(x, y, x + 2, y + length, rgba, true);
}

// The lines are 2 pixels thick and grow right and down from their coordinates, so a frame from
// (10, 10) to (110, 60) paints as far as x = 112 and y = 62.
void AcademyLib_DrawColorFrame(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t rgba) {
    AcademyLib_DrawColorHLine(x0, y0, x1 - x0, rgba);
    AcademyLib_DrawColorHLine(x0, y1, x1 - x0, rgba);
    AcademyLib_DrawColorVLine(x0, y0, y1 - y0, rgba);
    AcademyLib_DrawColorVLine(x1, y0, y1 - y0, rgba);
}

void AcademyLib_DrawHLine(int32_t x, int32_t y, int32_t length) {
    AcademyLib_DrawColorHLine(x, y, length, Rgba(gAcademyLineColour));
}

void AcademyLib_DrawVLine(int32_t x, int32_t y, int32_t length) {
    AcademyLib_DrawColorVLine(x, y, length, Rgba(gAcademyLineColour));
}

void AcademyLib_DrawFrameInLineColor(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    AcademyLib_DrawColorFrame(x0, y0, x1, y1, Rgba(gAcademyLineColour));
}

void AcademyLib_DrawShadowRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    static const uint16_t kShadowTexels[4] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    AcademyLib_ResetRenderMode();
    // Black at alpha 128 of 255. The zero steps below read the same white texel across the whole
    // rectangle.
    Prim(0x00000080);
    Gfx_LoadTextureBlock(kShadowTexels, 3, 2, 4, 1, 0, 0, 0, 0, 0, 0, 0, 0);
    TexRectQ(x * 4, y * 4, (x + width) * 4, (y + height) * 4, 0, 0, 0, 0);
}

// Gives the number of mask bits whose power of two holds the size: 24 gives 5, since 16 is too
// small and 32 fits. Sizes above 256 give 0, which means no masking.
int32_t AcademyLib_GetMaskBits(int32_t size) {
    if (size <= 1) {
        return 1;
    }
    for (int32_t bits = 2; bits <= 8; bits++) {
        if (size <= 1 << bits) {
            return bits;
        }
    }
    return 0;
}

// Queues nothing and returns 0 for a null sprite.
int32_t AcademyLib_LoadSpriteTexture(SpriteImage* sprite, int32_t mask_s, int32_t mask_t) {
    if (sprite == nullptr) {
        return 0;
    }
    Gfx_LoadTextureBlock(Sprite_GetPixels(sprite), Sprite_GetFormat(sprite), Sprite_GetPixelSize(sprite),
                         Sprite_GetWidth(sprite), Sprite_GetHeight(sprite), 0, 0, 0, 0, mask_s, mask_t, 0, 0);
    return 1;
}

// Fills in each entry's text and width and returns how many entries come before the closing one,
// or count when none is found. The closing entry gets its text and width too, but is not counted.
int32_t AcademyLib_PrepareTextList(AcademyTextItem* items, int32_t count) {
    // The closing entry reads "end" in the cartridge's own texts; a translated game's text does
    // not, so the entries are compared in the untranslated message files (the game's texts when
    // those cannot be read).
    int32_t file = -1;
    void* block = nullptr;
    int32_t n = count;
    for (int32_t i = 0; i < count; i++) {
        const char* text = Msg_Get(items[i].file, items[i].entry);
        items[i].text = text;
        items[i].width = int16_t(text != nullptr ? Text_MeasureFormat(8, 0, "%s", text) : 0);
        // The message file is loaded again only when the file number changes, so neighbouring
        // entries from one file share a load. At most one block is held at a time, and the last is
        // freed after the loop.
        if (items[i].file != file) {
            if (block != nullptr) {
                Heap_Free(block);
            }
            file = items[i].file;
            block = Msg_LoadCartridgeFile(file);
        }
        const char* original = block != nullptr ? Msg_CartridgeFileText(block, items[i].entry) : text;
        if (original != nullptr && std::strcmp(original, "end") == 0) {
            n = i;
            break;
        }
    }
    if (block != nullptr) {
        Heap_Free(block);
    }
    return n;
}

// Returns the selected entry's text width plus 20, or -1 when no selected entry was drawn. Entries
// with state 0 or below stay hidden; the others have their state rewritten on each call, 2 for the
// selected one and 1 for the rest.
int32_t AcademyLib_DrawTextList(int32_t x, int32_t y, AcademyTextItem* items, int32_t count, int32_t selected) {
    g_list_cursor[0] = g_list_cursor[1] = 0;
    int32_t result = -1;
    Text_Begin();
    Text_SetFont(8, 0);
    for (int32_t i = 0; i < count; i++) {
        AcademyTextItem& item = items[i];
        if (i == selected) {
            // Set before the hidden check, so a hidden selected entry still places the cursor. The
            // 10 pixels to the left pair with the 20 added to the width: a text 80 wide gets a
            // cursor 100 wide, with 10 spare on each side.
            g_list_cursor[0] = int16_t(x + item.x - 10);
            g_list_cursor[1] = int16_t(y + item.y - 5);
        }
        if (item.state <= 0) {
            continue;
        }
        const uint8_t* colour = item.normal;
        if (i == selected) {
            item.state = 2;
            colour = item.selected;
            result = (item.text != nullptr ? Text_MeasureFormat(8, 0, "%s", item.text) : 0) + 20;
        } else {
            item.state = 1;
        }
        Text_SetColor(colour[0], colour[1], colour[2], colour[3]);
        if (item.text != nullptr) {
            Text_DrawFormat(x + item.x, y + item.y, "%s", item.text);
        }
    }
    Text_End();
    return result;
}

int32_t AcademyLib_DrawTextListOnly(int32_t x, int32_t y, AcademyTextItem* items, int32_t count, int32_t selected) {
    return AcademyLib_DrawTextList(x, y, items, count, selected);
}

int32_t AcademyLib_DrawTextListWithCursor(int32_t x, int32_t y, AcademyTextItem* items, int32_t count,
                                          int32_t selected) {
    const int32_t w = AcademyLib_DrawTextList(x, y, items, count, selected);
    // With nothing selected the width is -1, so a 30 pixel cursor is drawn instead, at (0, 0) if
    // the index matched no entry.
    Window_DrawCursorCorners(g_list_cursor[0], g_list_cursor[1], w > 0 ? w : 30, 30);
    return w;
}

void AcademyLib_GetTextListCursor(int16_t out[2]) {
    out[0] = g_list_cursor[0];
    out[1] = g_list_cursor[1];
}

void AcademyLib_EyeNodeCallback(int32_t event, UiNode* node) {
    if (event == 0) {
        // There is one cursor record for the whole library, so every node set up here is attached
        // to the same one.
        Ui_AttachCursor(node, &g_eye_cursor);
        Ui_SetCursorTable(node, &kEyeTable);
    }
    // The phase wraps after 64 calls, and the set-up call counts as one of them.
    g_eye_phase = uint16_t(g_eye_phase + 1024);
}

void AcademyLib_MarkupColorCallback(int32_t event, UiNode* node) {
    // The node's value picks the markup slot; values outside 0 to 3 are ignored.
    const int32_t v = int32_t(node->value);
    if (v < 0 || v >= kMarkupSlots) {
        return;
    }
    Markup& m = g_markup[v];
    if (event == 0) {
        m.phase = 0;
        return;
    }
    // Maps the sine to 0..1 and blends from (255, 150, 255) at 0 to (240, 155, 100) at 1. Phase 0
    // gives x = 0.5, so the first colour is (247, 152, 177).
    const float x = Math_Sin(m.phase) * 0.5f + 0.5f;
    const int32_t r = int32_t(240.0f * x + 255.0f * (1.0f - x));
    const int32_t g = int32_t(155.0f * x + 150.0f * (1.0f - x));
    const int32_t b = int32_t(100.0f * x + 255.0f * (1.0f - x));
    std::snprintf(m.text, sizeof m.text, "<COL1,PUSH,%d,%d,%d,255><COL2,PUSH,%d,%d,%d,255>", r, g, b, r, g, b);
    // All slots write string variable 71, so the last callback to run decides its text.
    Msg_SetStringVar(71, m.text);
    // A full swing takes about 34 calls, since 65536 / 1936 is 33.9.
    m.phase = uint16_t(m.phase + 1936);
}

// The pointer leads into the slot's own buffer, so its text changes at that slot's next drawing
// call. A bad slot gives a valid string and not null.
const char* AcademyLib_GetMarkup(int32_t slot) {
    return slot >= 0 && slot < kMarkupSlots ? g_markup[slot].text : "";
}

void AcademyLib_TextNodeCallback(int32_t event, UiNode* node) {
    int32_t x, y;
    if (!DrawingAt(event, node, &x, &y)) {
        return;
    }
    UiTextNode* t = ACADEMY_TEXT(node);
    // Looked up before Text_Begin, so a missing message returns without leaving text drawing open.
    const char* text = Msg_Get(t->message_file, t->message_entry);
    if (text == nullptr) {
        return;
    }
    Text_Begin();
    Text_SetFont(t->font, 0);
    Text_SetColor(t->color1[0], t->color1[1], t->color1[2], t->color1[3]);
    Text_SetColor2(t->color2[0], t->color2[1], t->color2[2], t->color2[3]);
    Text_SetLineSpacing(t->line_spacing);
    Text_DrawAlignedFormat(x, y, Ui_GetTextAlignment(t->placement), "%s", text);
    Text_End();
}

void AcademyLib_SpriteNodeCallback(int32_t event, UiNode* node) {
    int32_t x, y;
    if (!DrawingAt(event, node, &x, &y)) {
        return;
    }
    UiImageNode* image = ACADEMY_IMAGE(node);
    SpriteImage* sprite = Sprite_Get(image->file, image->number);
    if (sprite == nullptr) {
        return;
    }
    AcademyLib_ResetRenderMode();
    Prim(Rgba(image->prim));
    Env(Rgba(image->env));
    AcademyLib_LoadSpriteTexture(sprite, AcademyLib_GetMaskBits(Sprite_GetWidth(sprite)),
                                 AcademyLib_GetMaskBits(Sprite_GetHeight(sprite)));
    // A step of 1024 is one texel per pixel, so the node's size decides how much of the sprite's
    // texture is covered and does not stretch it.
    TexRectQ(x * 4, y * 4, (x + node->width) * 4, (y + node->height) * 4, 0, 0, 1024, 1024);
}

void AcademyLib_FillNodeCallback(int32_t event, UiNode* node) {
    int32_t x, y;
    if (!DrawingAt(event, node, &x, &y)) {
        return;
    }
    const uint32_t colour = uint32_t(node->value & 0xFFFF);
    Sync();
    CycleFill();
    // Fill mode writes two 16-bit pixels from each 32-bit word, so the colour is repeated in both
    // halves.
    Fill(colour << 16 | colour);
    // Fill mode includes the right and bottom edges, hence the -1: a node 100 wide at x = 20 ends
    // at pixel 119.
    FillRect(x, y, x + node->width - 1, y + node->height - 1);
    Sync();
    // Back to one-cycle mode, or later drawing would still run in fill mode.
    CycleOne();
}

void AcademyLib_PrimRectNodeCallback(int32_t event, UiNode* node) {
    int32_t x, y;
    if (!DrawingAt(event, node, &x, &y)) {
        return;
    }
    Sync();
    CycleOne();
    Prim(NodeColour(node));
    // One-cycle mode leaves out the right and bottom edges, so there is no -1 here. The combiner
    // and render mode are whatever earlier commands set.
    FillRect(x, y, x + node->width, y + node->height);
}

// The node's value holds a pointer to the node to copy from. The event is ignored, so the copy
// also happens at set-up, and the node's own drawing stays on.
void AcademyLib_CopyNodeColorsCallback(int32_t, UiNode* node) {
    auto* from = reinterpret_cast<UiNode*>(uintptr_t(node->value));
    if (from == nullptr) {
        return;
    }
    UiImageNode* to = ACADEMY_IMAGE(node);
    const UiImageNode* source = ACADEMY_IMAGE(from);
    std::memcpy(to->prim, source->prim, 4);
    std::memcpy(to->env, source->env, 4);
}

void AcademyLib_HLineNodeCallback(int32_t event, UiNode* node) {
    int32_t x, y;
    if (!DrawingAt(event, node, &x, &y)) {
        return;
    }
    // The node's height plays no part; the line is 2 pixels thick.
    AcademyLib_DrawColorHLine(x, y, node->width, NodeColour(node));
}

void AcademyLib_FrameNodeCallback(int32_t event, UiNode* node) {
    int32_t x, y;
    if (!DrawingAt(event, node, &x, &y)) {
        return;
    }
    AcademyLib_DrawColorFrame(x, y, x + node->width, y + node->height, NodeColour(node));
}

// Draws one sprite as two texture layers that scroll separately. Unlike the callbacks above,
// set-up returns without clearing the node's draw flag.
void AcademyLib_ScrollingTextureCallback(int32_t event, UiNode* node) {
    auto* r = reinterpret_cast<AcademyScrollingTexture*>(uintptr_t(node->value));
    if (event == 0 || r == nullptr || r->sprite == nullptr) {
        return;
    }
    static constexpr uint32_t kTwoTextureList = 0x80094E38;
    static constexpr uint32_t kCombiners[4][2] = {{0xFC7722A7, 0xF0FDFE3E},
                                                  {0xFC7726A7, 0xF0FD923E},
                                                  {0xFC773AA7, 0xF0FDA23E},
                                                  {0xFC777E60, 0x15FDFD78}};
    CallList(kTwoTextureList);
    // Modes other than 1 to 3 use the first combiner pair.
    const uint32_t* combine = kCombiners[r->mode >= 1 && r->mode <= 3 ? r->mode : 0];
    Combine(combine[0], combine[1]);
    // Written with Emit because the level-of-detail value goes in the low bits of the first word,
    // which Prim leaves at zero.
    Emit(0xFA000000 | r->lod, Rgba(r->prim));
    Env(Rgba(r->env));
    for (int32_t k = 0; k < 2; k++) {
        for (int32_t a = 0; a < 2; a++) {
            // Offsets move once per drawing call and wrap at 65536. The 12 bits used below span
            // 1024 texels, a whole number of 32 or 64 texel repeats, so the wrap shows no jump.
            r->offset[k][a] = uint16_t(r->offset[k][a] + r->speed[k][a]);
        }
    }
    SpriteImage* s = r->sprite;
    const int32_t mask = r->mode == 2 ? 6 : 5;
    for (int32_t k = 0; k < 2; k++) {
        // Texture memory holds 512 words of 64 bits. The second layer normally loads into the
        // upper half; in mode 2, with its 64 texel mask, both layers use the same texels at 0.
        const int32_t tmem = k == 0 || r->mode == 2 ? 0 : 256;
        Gfx_LoadTextureBlockTmem(Sprite_GetPixels(s), tmem, k, Sprite_GetFormat(s), Sprite_GetPixelSize(s),
                                 Sprite_GetWidth(s), Sprite_GetHeight(s), 0, 0, r->wrap_s, r->wrap_t, mask, mask,
                                 r->shift[k][0], r->shift[k][1]);
        // The tile's size from its offset, so that the layer scrolls (quarter texels, 10.2).
        const uint32_t s0 = r->offset[k][0] & 0xFFF, t0 = r->offset[k][1] & 0xFFF;
        // The far edge is the last texel of the repeat in quarter texels. With mask 5 that adds 31
        // * 4 = 124, so s0 = 4090 gives 4214, which wraps to 118.
        const uint32_t s1 = (s0 + uint32_t((1 << mask) - 1) * 4) & 0xFFF, t1 = (t0 + uint32_t((1 << mask) - 1) * 4) & 0xFFF;
        Emit(0xF2000000 | s0 << 12 | t0, uint32_t(k) << 24 | s1 << 12 | t1);
    }
    int16_t origin[2] = {};
    Ui_GetDrawOrigin(origin);
    const int32_t x = origin[0] + node->x, y = origin[1] + node->y;
    // Before each tile's shift, a step of 128 is an eighth of a texel per pixel and 512 is half a
    // texel, so 80 pixels cover 10 texels across or 40 down.
    TexRectQ(x * 4, y * 4, (x + node->width) * 4, (y + node->height) * 4, 0, 0, 128, 512);
}
