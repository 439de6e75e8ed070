// The cup select's UI tree: the node callbacks that move and tint the cups' names, levels, bars,
// markers and clear marks with the slide-in, open the information window with the fade, and show
// the rules hint; the bars, the window's frame and fill, the sparkles and the division panel's
// cards drawn as strips of textured quads.
//
// The tree's node callbacks (names and levels moved by the slide and tinted on the cursor's cup,
// the bars, the bobbing markers, the clear marks with their sparkles, the information window opened
// by the fade, its picture and description, the title windows and the rules hint; a node of another
// kind is reported with the source path and line), the bars, the window's frame and fill, the
// sparkles' drawing, and the division panel's cards, labels and cursor as strips of textured quads
// (a sprite 0 or more than 2048 texels wide is not drawn).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "fragments/cup_select/cup_select.h"
#include "fragments/menu_library/menu_library.h"
#include "graphics/display_list.h"
#include "graphics/texture.h"
#include "graphics/ui.h"
#include "kernel/heap.h"
#include "graphics/sprite.h"
#include "port/dl/dl.h"

// Check passes this with a line number to the node-type report. The numbers given by the callbacks
// are literals, so moving code here does not change them.
const char* const kCupSelectSource = "game\\src\\fragments\\cup_select\\fragment19_121100";

namespace {

// These are program addresses, not host pointers; CallList resolves them before use.
constexpr uint32_t k2DSetupList = 0x80094E38;
constexpr uint32_t k2DSetupFromCommand8 = 0x80094E78;
constexpr uint32_t kCardList = 0x82305C20;
constexpr uint32_t kCursorList = 0x82305C40;
constexpr int32_t kMessageFile = 46;
constexpr uint8_t kHighlight[4] = {255, 255, 0, 255};

// The screen whose tree is bound: the callbacks have only their node.
CupSelectState* gScreen = nullptr;

// The second word is 64 bits wide so that it can carry a host pointer as well as a plain command
// value.
void Emit(uint32_t w0, uint64_t w1) {
    Gfx_Append(&gGfxWritePos, w0, w1);
}

void CallList(uint32_t address) {
    // An address that does not resolve adds no command, so the previous drawing state stays in
    // force.
    if (const void* list = dl_resolve_display_list(address)) {
        Emit(0xDE000000u, uint64_t(reinterpret_cast<uintptr_t>(list)));
    }
}

// Packs red into the top byte and alpha into the lowest: 255, 255, 0 with alpha 255 gives
// 0xFFFF00FF.
uint32_t Colour(const uint8_t* rgb, uint8_t alpha) {
    return uint32_t(rgb[0]) << 24 | uint32_t(rgb[1]) << 16 | uint32_t(rgb[2]) << 8 | alpha;
}

// Rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
int32_t Round(float v) {
    return int32_t(std::lround(v));
}

// Called before a callback casts its node to the image or text type, since the cast itself tests
// nothing.
void Check(const UiNode* node, int32_t kind, int32_t line) {
    if (node->kind != kind) {
        ui_report_node_type(node, kind, kCupSelectSource, line);
    }
}

// Changes only the drawing bit and keeps the node's other flags.
void Show(UiNode* node, bool shown) {
    node->flags = uint8_t(shown ? node->flags | kUiDraws : node->flags & ~kUiDraws);
}

// Bars and texts are numbered two to a cup: value 5 belongs to cup 2. Larger values are held to
// the last cup.
int32_t CupOf(uint64_t value) {
    return std::clamp(int32_t(value / 2), 0, kCupCount - 1);
}

// Callbacks that draw directly must add this origin to the node's position themselves.
int32_t OriginX() {
    int16_t origin[2];
    Ui_GetDrawOrigin(origin);
    return origin[0];
}

int32_t OriginY() {
    int16_t origin[2];
    Ui_GetDrawOrigin(origin);
    return origin[1];
}

// Works as an exact test because the fade stores 1.0 itself at its end instead of adding up to it.
bool FullyShown() {
    return gScreen->fade.value >= 1.0f;
}

// ---- Callbacks ----

void TitleWindow(int32_t event, UiNode* node) {
    // In these callbacks event 0 is the set-up, where layout values are read or fixed, and event 1
    // is the per-frame pass.
    Check(node, kUiImage, 592);
    if (event == 0) {
        reinterpret_cast<UiImageNode*>(node)->combine = 17;
    } else {
        Show(node, (gScreen->flags & kCupFlagFrames) != 0);
    }
}

void RulesHint(int32_t event, UiNode* node) {
    if (event == 1) {
        // The hint needs both the flag and a fully open window, so it goes as soon as the window
        // begins to close.
        Show(node, FullyShown() && (gScreen->flags & kCupFlagRulesHint) != 0);
    }
}

void Bar(int32_t event, UiNode* node) {
    if (event != 1) {
        return;
    }
    const CupBarColour& row = gScreen->tables->bars[std::min<uint64_t>(node->value, 7)];
    CallList(k2DSetupList);
    // The bar is drawn here, not by the node, so the slide offset is added to the drawn position
    // and the node's own x stays unchanged.
    CupSelect_DrawBar(OriginX() + node->x + gScreen->slide.offset[CupOf(node->value)], OriginY() + node->y,
                      node->width, node->height, row.rgb, row.mirrored);
}

void PictureWindow(int32_t event, UiNode* node) {
    Check(node, kUiImage, event == 0 ? 782 : 790);
    auto* image = reinterpret_cast<UiImageNode*>(node);
    if (event == 0) {
        image->combine = 17;
        return;
    }
    Show(node, FullyShown());
    if (FullyShown()) {
        // The picture follows the cursor and is updated only while the window is fully open.
        image->number = uint16_t(gScreen->tables->cups[gScreen->cursor].picture);
    }
}

void InfoFrame(int32_t event, UiNode* node) {
    if (event != 1) {
        return;
    }
    const int32_t h = node->height;
    // The frame grows from its middle: with a node 100 high and a window height of 40, its top is
    // drawn 30 lower.
    const int32_t k = CupSelect_WindowHeight(h, gScreen->fade.value);
    CallList(k2DSetupList);
    // Follows the setup list so that this render mode is the one in force when the frame is drawn.
    Emit(0xE200001Cu, 0x0F0A4000u);
    CupSelect_DrawWindowFrame(OriginX() + node->x, OriginY() + node->y + (h - k) / 2, node->width, k);
}

// This text node serves as a colour source: its pointer is kept at set-up and InfoFill reads both
// colours from it on each draw. The tree must therefore outlive the screen's use of it.
void InfoColour(int32_t event, UiNode* node) {
    Check(node, kUiText, 976);
    if (event == 0) {
        gScreen->colour_node = reinterpret_cast<UiTextNode*>(node);
    }
}

void InfoFill(int32_t event, UiNode* node) {
    if (event != 1) {
        return;
    }
    const int32_t x = OriginX() + node->x, w = node->width, h = node->height;
    const int32_t k = CupSelect_WindowHeight(h, gScreen->fade.value);
    const int32_t y = OriginY() + node->y + (h - k) / 2;
    CallList(k2DSetupFromCommand8);
    Emit(0xFC50FEA1u, 0x33FDFAFDu);
    if (const UiTextNode* colours = gScreen->colour_node) {
        // The first colour becomes the environment colour with its own alpha, the second the
        // primitive colour with alpha forced to 255.
        Emit(0xFB000000u, Colour(colours->color1, colours->color1[3]));
        Emit(0xFA000000u, Colour(colours->color2, 255));
    }
    SpriteImage* fill = Sprite_Get(44, 0);
    // The width test guards the division below, and the window must be large enough for a fill
    // inset by 8 on each side.
    if (fill != nullptr && fill->width > 0 && CupSelect_WindowFills(k, w)) {
        Sprite_LoadTexture(fill);
        // A step of 1024 is one texel per pixel. With w 176 and a fill 32 wide the scale is 5, so
        // the step across is 205 and the image stretches over 160 pixels.
        const float scale = float(w - 16) / float(fill->width);
        Gfx_TexRect(x + 8, y + 8, w - 16, k - 16, 0, 0, Round(1024.0f / scale), 1024, 0);
    }
    // The fill changed the combiner and colours, so the setup is called again before the frame,
    // which is drawn last, over the fill.
    CallList(k2DSetupList);
    Emit(0xE200001Cu, 0x0F0A4000u);
    CupSelect_DrawWindowFrame(x, y, w, k);
}

void Description(int32_t event, UiNode* node) {
    Check(node, kUiText, event == 0 ? 694 : 695);
    if (event != 1) {
        return;
    }
    // Only visibility depends on the fade; the message entry is rewritten every frame from the
    // cursor's cup.
    Show(node, FullyShown());
    auto* text = reinterpret_cast<UiTextNode*>(node);
    text->message_file = kMessageFile;
    text->message_entry = uint16_t(gScreen->tables->cups[gScreen->cursor].description);
}

// Names (even values) and levels (odd values) of the cups.
void CupText(int32_t event, UiNode* node) {
    const bool name = node->value % 2 == 0;
    Check(node, kUiText, name ? 709 : 747);
    auto* text = reinterpret_cast<UiTextNode*>(node);
    // Indexes the saved positions by node value, names and levels interleaved, while the colours
    // are kept per cup in two separate arrays.
    const int32_t v = int32_t(std::min<uint64_t>(node->value, 7));
    const int32_t cup = CupOf(node->value);
    CupNodeMemory& memory = gScreen->nodes;
    uint8_t (&colours)[2][4] = name ? memory.name_colour[cup] : memory.level_colour[cup];
    // The layout's position and colours are saved once. Later frames rebuild the node from these
    // copies, so the offset does not accumulate and the highlight can be undone.
    if (event == 0) {
        memory.text_position[v][0] = node->x;
        memory.text_position[v][1] = node->y;
        std::memcpy(colours[0], text->color1, 4);
        std::memcpy(colours[1], text->color2, 4);
        if (name) {
            gScreen->name_file[cup] = text->message_file;
            gScreen->name_entry[cup] = text->message_entry;
        }
        return;
    }
    node->x = int16_t(memory.text_position[v][0] + gScreen->slide.offset[cup]);
    node->y = memory.text_position[v][1];
    const bool under = cup == gScreen->cursor;
    std::memcpy(text->color1, under ? kHighlight : colours[0], 4);
    std::memcpy(text->color2, under ? kHighlight : colours[1], 4);
    // Must follow the copies above, which overwrite all four bytes including alpha.
    text->color1[3] = text->color2[3] = uint8_t(std::clamp<int16_t>(gScreen->slide.alpha[cup], 0, 255));
}

void Marker(int32_t event, UiNode* node) {
    Check(node, kUiImage, 807);
    const int32_t cup = std::clamp(int32_t(node->value), 0, kCupCount - 1);
    CupNodeMemory& memory = gScreen->nodes;
    if (event == 0) {
        reinterpret_cast<UiImageNode*>(node)->combine = 33;
        memory.marker_position[cup][0] = node->x;
        memory.marker_position[cup][1] = node->y;
        return;
    }
    // Shown only with the cups at rest, so no marker has to follow a sliding cup.
    const bool shown = gScreen->slide.state == 2 && cup == gScreen->cursor;
    Show(node, shown);
    if (!shown) {
        return;
    }
    const int32_t p = memory.bob_phase;
    // A triangle wave over 12 phases: phase 4 gives 4, phase 6 gives the peak of 6, and phase 9
    // gives 3.
    const int32_t f = p < 6 ? p : 12 - p;
    // Bit 0 of the image flags reverses the direction of the bobbing.
    const bool left = (node->image_flags & 1) != 0;
    node->x = int16_t(memory.marker_position[cup][0] + (left ? -f : f));
    node->y = memory.marker_position[cup][1];
    // The phase is shared by all markers, so the motion carries on from the same point when the
    // cursor changes cup. It holds still while the screen is frozen.
    if ((gScreen->flags & kCupFlagFrozen) == 0) {
        memory.bob_phase = int16_t((p + 1) % 12);
    }
}

void ClearMarkNode(int32_t event, UiNode* node) {
    Check(node, kUiImage, 853);
    const int32_t index = std::clamp(int32_t(node->value), 0, kClearMarks - 1);
    ClearMark& mark = gScreen->marks[index];
    auto* image = reinterpret_cast<UiImageNode*>(node);
    if (event == 0) {
        image->combine = 33;
        // The position must be stored before CupSelect_SetupMark, which places the sparkle
        // relative to it.
        mark.x = node->x;
        mark.y = node->y;
        CupSelect_SetupMark(gScreen, index);
        return;
    }
    const bool cleared = (gScreen->progress[mark.cup] & (1u << mark.division)) != 0;
    Show(node, cleared);
    if (!cleared) {
        return;
    }
    const int16_t alpha = std::clamp<int16_t>(gScreen->slide.alpha[mark.cup], 0, 255);
    image->prim[3] = image->env[3] = uint8_t(alpha);
    node->x = int16_t(mark.x + gScreen->slide.offset[mark.cup]);
    if (mark.sparkle != nullptr) {
        // The offset test matters on the way out: the slide-out keeps alpha at 255, so alpha alone
        // would leave the sparkle standing while its mark moves away.
        mark.sparkle->shown = alpha == 255 && gScreen->slide.offset[mark.cup] == 0;
    }
}

// The tag is four characters and a terminator. What the value means depends on the callback: a bar
// row, an interleaved text index or a cup.
struct Binding {
    const char tag[5];
    UiCallback callback;
    uint64_t value;
};

// Cup 3 has one bar and no level text, so bar value 7 and text value 7 are not bound.
const Binding kBindings[] = {
    {"BABY", TitleWindow, 0}, {"DOLK", TitleWindow, 0}, {"CHLG", TitleWindow, 0},
    {"RTRG", RulesHint, 0},   {"RULE", RulesHint, 0},
    {"b_p1", Bar, 0},         {"b_p2", Bar, 1},         {"n_p1", Bar, 2},        {"n_p2", Bar, 3},
    {"u_p1", Bar, 4},         {"u_p2", Bar, 5},         {"c_p1", Bar, 6},
    {"imge", PictureWindow, 0}, {"i_wi", InfoFrame, 0}, {"wi_c", InfoColour, 0}, {"s_wi", InfoFill, 0},
    {"slif", Description, 0},
    {"nam0", CupText, 0},     {"nam1", CupText, 2},     {"nam2", CupText, 4},    {"nam3", CupText, 6},
    {"lv_0", CupText, 1},     {"lv_1", CupText, 3},     {"lv_2", CupText, 5},
    {"te_0", Marker, 0},      {"te_1", Marker, 1},      {"te_2", Marker, 2},     {"te_3", Marker, 3},
};

// Eight rectangles of one corner sprite: (x, y, w, h, s in texels, the step across and down).
void FramePiece(int32_t x, int32_t y, int32_t w, int32_t h, int32_t s, int32_t dsdx, int32_t dtdy) {
    // Edge pieces become zero or negative in size when the window is smaller than two corners, as
    // while it opens, and are then left out.
    if (w > 0 && h > 0) {
        Gfx_TexRect(x, y, w, h, s * 32, 0, dsdx, dtdy, 0);
    }
}

}  // namespace

// Only one screen can be bound at a time, since the callbacks reach it through gScreen. The tables
// must already be set, as the starting phase of the markers is read from them.
void CupSelect_BindTree(CupSelectState* s, UiNode* tree) {
    gScreen = s;
    s->tree = tree;
    s->nodes.bob_phase = s->tables->bob_phase;
    if (tree == nullptr) {
        return;
    }
    for (const Binding& b : kBindings) {
        Ui_SetNodeCallback(Ui_FindNode(tree, HeapTag(b.tag)), uint64_t(reinterpret_cast<uintptr_t>(b.callback)),
                           b.value);
    }
    for (int32_t m = 0; m < kClearMarks; m++) {
        const char* t = kClearMarkTags[m];
        // Builds the tag with its first character in the top byte, so "abcd" would give
        // 0x61626364. The mark's index becomes the node value.
        const uint32_t tag = uint32_t(t[0]) << 24 | uint32_t(t[1]) << 16 | uint32_t(t[2]) << 8 | uint32_t(t[3]);
        Ui_SetNodeCallback(Ui_FindNode(tree, tag),
                           uint64_t(reinterpret_cast<uintptr_t>(&ClearMarkNode)), uint64_t(m));
    }
}

void CupSelect_DrawBar(int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t* rgb, bool mirrored) {
    SpriteImage* sprite = Sprite_Get(77, 0);
    // Besides missing sprites, this rules out a zero width on either side, which would break the
    // scale and the step derived from it.
    if (sprite == nullptr || sprite->width == 0 || w <= 0 || h <= 0) {
        return;
    }
    Emit(0xE7000000u, 0);
    Emit(0xFB000000u, Colour(rgb, 255));
    Sprite_LoadTexture(sprite);
    const float scale = float(w) / float(sprite->width) * (mirrored ? -1.0f : 1.0f);
    // A mirrored bar starts at the last texel and steps backwards: a sprite 32 wide drawn 64 wide
    // starts at 992, texel 31 in 1/32 units, with a step of -512.
    const int32_t s = mirrored ? sprite->width * 32 - 32 : 0;
    Gfx_TexRect(x, y, w, h, s, 0, Round(1024.0f / scale), 1024, 0);
}

void CupSelect_DrawWindowFrame(int32_t x, int32_t y, int32_t w, int32_t h) {
    SpriteImage* sprite = Sprite_Get(75, 0);
    if (h <= 0 || sprite == nullptr) {
        return;
    }
    // The sprite holds four corners side by side, each a quarter of its width: top left, top
    // right, bottom left, bottom right.
    const int32_t q = sprite->width / 4, H = sprite->height;
    Sprite_LoadTexture(sprite);
    FramePiece(x, y, q, H, 0, 1024, 1024);
    // A zero step across repeats one texel column along the whole edge, here the first column of
    // the top right corner. The side edges do the same with a zero step down and the first row of
    // a bottom corner.
    FramePiece(x + q, y, w - 2 * q, H, q, 0, 1024);
    FramePiece(x + w - q, y, q, H, q, 1024, 1024);
    FramePiece(x, y + H, q, h - 2 * H, 2 * q, 1024, 0);
    FramePiece(x, y + h - H, q, H, 2 * q, 1024, 1024);
    FramePiece(x + q, y + h - H, w - 2 * q, H, 3 * q, 0, 1024);
    FramePiece(x + w - q, y + h - H, q, H, 3 * q, 1024, 1024);
    FramePiece(x + w - q, y + H, q, h - 2 * H, 3 * q, 1024, 0);
}

void CupSelect_UpdateSparkles(CupSelectState* s) {
    CallList(k2DSetupFromCommand8);
    Emit(0xFA000000u, 0xFFFF00FFu);
    SpriteImage* sprite = Sprite_Get(147, 0);
    if (sprite != nullptr) {
        Sprite_LoadTexture(sprite);
    }
    const bool frozen = (s->flags & kCupFlagFrozen) != 0;
    for (SparkleSlot& slot : s->sparkles) {
        // A hidden sparkle is not stepped either, so it resumes from the same point when shown
        // again.
        if (slot.shown == 0) {
            continue;
        }
        if (slot.state == 1) {
            CupSelect_StepSparkle(&slot, true);  // the size for this frame
            if (sprite != nullptr && slot.size >= 2) {
                // Spans 32 texels whatever the size: a size of 16 gives a step of 2048, two texels
                // per pixel. The test for at least 2 also keeps the divisor from being zero.
                const int32_t step = 0x8000 / slot.size;
                Gfx_TexRect(slot.x - slot.size / 2, slot.y - slot.size / 2, slot.size, slot.size, 0, 0, step, step, 0);
            }
        }
        CupSelect_StepSparkle(&slot, frozen);
    }
}

// Draws the sprite as stacked quads, each with its own texture load, and returns false if nothing
// was drawn. Alpha goes into the environment colour; the primitive colour is always opaque.
bool CupSelect_DrawSpriteQuads(int32_t x, int32_t y, float scale, const SpriteImage* sprite, const uint8_t* prim,
                               const uint8_t* env, uint8_t alpha, uint32_t setup_list) {
    // Strips of 4096 / width rows: a width of 0 or past 2048 would give no rows at all.
    if (sprite == nullptr || sprite->width == 0 || sprite->width > 2048 || sprite->height == 0) {
        return false;
    }
    const int32_t width = sprite->width, height = sprite->height;
    // Rounded down to an even count, which keeps each full strip of a 4-bit sprite a whole number
    // of bytes. A width of 96 gives 42 rows, so a height of 100 takes strips of 42, 42 and 16.
    const int32_t rows = (4096 / width) & ~1;
    const int32_t strips = (height + rows - 1) / rows;
    // The vertices live in the display list's own memory because the commands only point at them
    // and are read after this function returns.
    auto* v = static_cast<GfxVertex*>(Gfx_AllocListTail(uint32_t(strips) * 4 * sizeof(GfxVertex)));
    const auto* pixels = static_cast<const uint8_t*>(Sprite_GetPixels(const_cast<SpriteImage*>(sprite)));
    // Tested before any command is added, so a failure leaves no half-set drawing state.
    if (v == nullptr || pixels == nullptr) {
        return false;
    }
    CallList(setup_list);
    Emit(0xFA000000u, Colour(prim, 255));
    Emit(0xFB000000u, Colour(env, alpha));
    // Turns the size code into bits per texel: 0, 1, 2 and 3 give 4, 8, 16 and 32.
    const uint32_t bits = 4u << sprite->size;
    int32_t top = 0;
    for (int32_t strip = 0; strip < strips; strip++, v += 4) {
        const int32_t m = std::min(rows, height - top);
        // Both edges are rounded from the unscaled row, so the bottom of one strip equals the top
        // of the next and no gap opens at fractional scales.
        const int32_t y0 = y + Round(float(top) * scale), y1 = y + Round(float(top + m) * scale);
        const int32_t x1 = x + Round(float(width) * scale);
        Gfx_SetVertex(&v[0], x, y0, 0, 0, 0, 255, 255, 255, 255);
        // Texture coordinates are in 1/32 texel and restart at 0 in each strip, since each strip
        // loads only its own rows.
        Gfx_SetVertex(&v[1], x, y1, 0, 0, 32 * m, 255, 255, 255, 255);
        Gfx_SetVertex(&v[2], x1, y1, 0, 32 * width, 32 * m, 255, 255, 255, 255);
        Gfx_SetVertex(&v[3], x1, y0, 0, 32 * width, 0, 255, 255, 255, 255);
        Gfx_LoadTextureBlock(pixels, sprite->format, sprite->size, width, m, 0, 0, 0, 0, 0, 0, 0, 0);
        Emit(0x01000000u | 4u << 12 | 4u << 1, uint64_t(reinterpret_cast<uintptr_t>(v)));
        // Two triangles, 0-1-2 and 0-2-3, with the vertex indices doubled as the command expects.
        Emit(0x06000000u | 0u << 16 | 2u << 8 | 4u, 0u << 16 | 4u << 8 | 6u);
        pixels += size_t(width) * size_t(m) * bits / 8;
        top += m;
    }
    return true;
}

namespace {

// The face, label and cursor colours: the base blended toward the highlight by the pulse.
void Blend(const uint8_t* base, const CupCardScheme& scheme, int32_t c, uint8_t (&prim)[3], uint8_t (&env)[3]) {
    // With c at 0 this gives the base and a black environment colour, with 255 the full highlight.
    // A base of 100 and a highlight of 200 at 128 give 150.
    for (int32_t i = 0; i < 3; i++) {
        prim[i] = uint8_t(base[i] + c * (scheme.highlight_prim[i] - base[i]) / 255);
        env[i] = uint8_t(scheme.highlight_env[i] * c / 255);
    }
}

// A sprite centred on (cx, cy) at the scale; its top edge moved down by `down` unscaled pixels.
void DrawCentred(const SpriteImage* sprite, int32_t cx, int32_t cy, float scale, int32_t down, const uint8_t* prim,
                 const uint8_t* env, uint8_t alpha, uint32_t list) {
    if (sprite == nullptr) {
        return;
    }
    const int32_t x = cx - Round(float(sprite->width) * scale / 2.0f);
    const int32_t y = cy - Round(float(sprite->height) * scale / 2.0f) + Round(float(down) * scale);
    CupSelect_DrawSpriteQuads(x, y, scale, sprite, prim, env, alpha, list);
}

}  // namespace

void CupSelect_DrawPanel(const CupSelectState* s) {
    const DivisionPanel& panel = s->panel;
    bool any = false;
    for (const DivisionCard& card : panel.cards) {
        any = any || card.state != kCardHidden;
    }
    // The projection is set only if some card is visible; if that fails, nothing is drawn.
    if (!any || !MenuLib_SetScreenOrtho()) {
        return;
    }
    Emit(0xD9000000u, 0);  // no culling or lighting for the flat cards
    const CupCardScheme& scheme = s->tables->schemes[panel.scheme == 1 ? 0 : 1];
    const int32_t pulse = CupSelect_Pulse(panel.pulse);
    SpriteImage* face = Sprite_Get(73, 2);
    for (const DivisionCard& card : panel.cards) {
        if (card.state == kCardHidden) {
            continue;
        }
        const int32_t cx = card.base[0] + card.offset[0], cy = card.base[1] + card.offset[1];
        // Only the card under the cursor pulses; the others blend with 0 and show their base
        // colours.
        const int32_t c = card.index == s->division_cursor ? pulse : 0;
        uint8_t prim[3], env[3];
        Blend(scheme.base[card.index], scheme, c, prim, env);
        DrawCentred(face, cx, cy, card.scale, 0, prim, env, card.alpha, kCardList);
        const int16_t* label = s->tables->labels[card.index];
        SpriteImage* label_sprite = Sprite_Get(label[0], label[1]);
        Blend(scheme.label, scheme, c, prim, env);
        // The label's height is measured from the top edge of the face, 7 scaled pixels down, so
        // it cannot be placed without the face sprite.
        if (label_sprite != nullptr && face != nullptr) {
            const int32_t x = cx - Round(float(label_sprite->width) * card.scale / 2.0f);
            const int32_t y = cy - Round(float(face->height) * card.scale / 2.0f) + Round(7.0f * card.scale);
            CupSelect_DrawSpriteQuads(x, y, card.scale, label_sprite, prim, env, card.alpha, kCardList);
        }
    }
    const int32_t cursor = std::clamp<int32_t>(s->division_cursor, 0, kCupCards - 1);
    // Drawn after the cards so it lies on top, and left out while its card is hidden. The pulse
    // serves as its alpha, so it fades in and out in time with the card.
    if (panel.cards[cursor].state != kCardHidden) {
        DrawCentred(Sprite_Get(73, 0), panel.cursor_position[0] + s->tables->cursor_offset[0],
                    panel.cursor_position[1] + s->tables->cursor_offset[1], 1.1f, 0, scheme.highlight_prim,
                    scheme.highlight_env, uint8_t(pulse), kCursorList);
    }
    // Switches texturing off again after the quads.
    Emit(0xD7000000u, 0);
}
