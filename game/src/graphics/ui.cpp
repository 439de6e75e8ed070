/*
 * Builds trees of interface nodes from a big-endian command script and draws them through the
 * display list. Ui_BuildTree reads one command at a time, creates the node and lets
 * Ui_LinkBuiltNode hang it at the current level. Ui_DrawTree walks the result depth first, calling
 * node callbacks and passing each child a position relative to its parent. Progress is kept in the
 * file-wide g_build and g_draw, so one tree is built and one is drawn at a time. Image nodes may
 * also carry a cursor, an animation that moves on by one frame per draw.
 */
#include "graphics/ui.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "graphics/display_list.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "graphics/window.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "graphics/sprite.h"
#include "pending/pending.h"
#include "port/address/address.h"
#include "port/address/fragments.h"
#include "port/dl/dl.h"

namespace {

// Console addresses of resident display lists; CallList resolves them before use.
constexpr uint32_t kFillSetupList = 0x80094DE0;
constexpr uint32_t kTranslucentList = 0x80094DB8;
constexpr uint32_t kFrameSetupList = 0x80097218;
constexpr uint32_t kImageSetupList = 0x80097250;
constexpr uint32_t kTiledSetupList = 0x80097278;
constexpr uint32_t kSpriteEndList = 0x80094F50;

// The size of both the build stack and the origin stack, so the deepest usable index is 31.
constexpr int kLevels = 32;
constexpr int kReportLimit = 64;

// `levels[i]` is the node linked last at depth i. The parent of a new node is therefore the entry
// one level up, and `at` becomes null to end the build.
struct BuildState {
    HeapArena* arena;
    UiNode* root;
    const uint8_t* at;
    UiNode* levels[kLevels];
    int level;
};
BuildState g_build;

// `origins[depth]` is the position that the node being drawn is relative to. `tree` is null
// outside Ui_DrawTree, which makes Ui_GetDrawOrigin report 0, 0.
struct DrawState {
    UiNode* tree;
    int16_t origins[kLevels][2];
    int depth;
};
DrawState g_draw;
int g_reports;

uint16_t Be16(const uint8_t* p) {
    return uint16_t(p[0] << 8 | p[1]);
}
uint32_t Be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
int16_t S16(const uint8_t* p) {
    return int16_t(Be16(p));
}

void Emit(uint32_t w0, uint64_t w1) {
    Gfx_Append(&gGfxWritePos, w0, w1);
}

void CallList(uint32_t address) {
    Emit(0xDE000000, uint64_t(reinterpret_cast<uintptr_t>(dl_resolve_display_list(address))));
}

uint32_t Rgba(const uint8_t* c) {
    return uint32_t(c[0]) << 24 | uint32_t(c[1]) << 16 | uint32_t(c[2]) << 8 | c[3];
}

// Takes the font bit, not the font number: number 3 becomes bit 4 in Ui_FontBitFromNumber and so
// gets 18. Other values get 0.
uint8_t LineSpacingFor(int32_t font) {
    switch (font) {
        case 1: return 12;
        case 2: return 14;
        case 4: return 18;
        case 8: return 22;
        case 16: return 26;
        case 32: return 34;
        default: return 0;
    }
}

// The script's flip bits map crosswise onto the image flags.
uint8_t ImageFlags(int32_t flip) {
    return uint8_t(((flip & 1) != 0 ? 2 : 0) | ((flip & 2) != 0 ? 1 : 0));
}

// A built node has room for every kind's fields, so that a field written after a kind mismatch
// (which ui_report_node_type reports) stays inside the node.
constexpr size_t kUiNodeRoom = std::max({sizeof(UiPanelNode), sizeof(UiImageNode), sizeof(UiTextNode)});

// Gives the init functions their memory. With an arena the node is new and zeroed, or null when
// the allocation fails; without one the caller's memory is used as it is, uncleared.
template <typename T>
T* Take(HeapArena* arena, T* memory) {
    if (arena != nullptr) {
        void* p = Heap_ArenaAlloc(arena, int32_t(kUiNodeRoom), 4);
        if (p != nullptr) {
            std::memset(p, 0, kUiNodeRoom);
        }
        return static_cast<T*>(p);
    }
    return memory;
}

// Ends the build without discarding what has been linked. The position is printed before it is
// cleared, as the message would otherwise show null.
void Stop(const char* why) {
    std::fprintf(stderr, "[ui] script at %p: %s; the tree stops there\n", static_cast<const void*>(g_build.at), why);
    g_build.at = nullptr;
}

UiNode* Head(int32_t kind, uint32_t tag, int32_t x, int32_t y, int32_t w, int32_t h, UiNode* node) {
    return Ui_InitNode(node, kind, tag, x, y, w, h);
}

void BuildGroup(const uint8_t* c) {
    Ui_LinkBuiltNode(Ui_InitGroupNode(g_build.arena, nullptr, Be32(c + 4), S16(c + 8), S16(c + 10), S16(c + 12),
                                      S16(c + 14)));
}

// The twelve halfwords from byte 16 are the fill rectangle and four pairs that name frame pieces.
// They end at byte 40, where three colours of four bytes follow, up to the command's 52 bytes.
void BuildPanel(const uint8_t* c) {
    uint16_t fields[12];
    for (int i = 0; i < 12; i++) {
        fields[i] = Be16(c + 16 + 2 * i);
    }
    Ui_LinkBuiltNode(&Ui_InitPanelNode(g_build.arena, nullptr, Be32(c + 4), S16(c + 8), S16(c + 10), S16(c + 12),
                                       S16(c + 14), fields, c + 40, c + 44, c + 48)
                          ->head);
}

void BuildImage(const uint8_t* c) {
    UiImageNode* n = Ui_InitImageNode(g_build.arena, nullptr, Be32(c + 4), S16(c + 8), S16(c + 10), S16(c + 12),
                                      S16(c + 14), Be16(c + 16), Be16(c + 18), c[20], c[21], c[22], c[23]);
    Ui_LinkBuiltNode(n != nullptr ? &n->head : nullptr);
}

// The colours are passed as pointers into the script and copied by Ui_InitTextNode, so the node
// does not depend on the script afterwards.
void BuildText(const uint8_t* c) {
    UiTextNode* n = Ui_InitTextNode(g_build.arena, nullptr, Be32(c + 4), S16(c + 8), S16(c + 10), S16(c + 12),
                                    S16(c + 14), int32_t(Be32(c + 16)), c + 20, c + 24, c[28] & 0xF, c[29] & 0xF,
                                    Be16(c + 32), Be16(c + 34));
    Ui_LinkBuiltNode(n != nullptr ? &n->head : nullptr);
}

using Drawer = void (*)(UiNode*, int32_t, int32_t);
// Indexed by a node's kind, so the order has to match the kind values. DrawChildren checks the
// bound before using it.
constexpr Drawer kDrawers[5] = {Ui_DrawGroup, Ui_DrawRoot, Ui_DrawPanel, Ui_DrawImageNode, Ui_DrawText};

// Walks the ring of children once, in the order they were added, so later children cover earlier
// ones. A hidden child is skipped with its callback and everything below it.
void DrawChildren(UiNode* node, int32_t x, int32_t y) {
    UiNode* first = node->child;
    if (first == nullptr) {
        return;
    }
    UiNode* child = first;
    do {
        Ui_PushOrigin(x, y);
        if ((child->flags & kUiVisible) != 0) {
            if (child->callback != nullptr) {
                // The callback runs before kind and position are read, so it can move the node for
                // this same draw. The parent's origin is already pushed, so Ui_GetDrawOrigin works
                // inside it.
                child->callback(1, child);
            }
            const int16_t* top = g_draw.origins[g_draw.depth];
            if (child->kind < 5) {
                kDrawers[child->kind](child, top[0] + child->x, top[1] + child->y);
            }
        }
        Ui_PopOrigin();
        child = child->next;
    } while (child != nullptr && child != first);
}

bool SamePiece(const UiPanelNode* p, int a, int b) {
    return p->pieces[a][0] == p->pieces[b][0] && p->pieces[a][1] == p->pieces[b][1];
}

SpriteImage* Piece(const UiPanelNode* p, int i) {
    return Sprite_Get(p->pieces[i][0], p->pieces[i][1]);
}

// The frame of four pieces: corners as they are, edges stretched from a piece's first column or
// row.
void FourPieceFrame(const UiPanelNode* p, int32_t x, int32_t y, int32_t w, int32_t h) {
    // Needs all four pieces, or draws no frame. Each texture is loaded once and its rectangles
    // follow directly, because the next load replaces it.
    SpriteImage* tl = Piece(p, 0);
    SpriteImage* tr = Piece(p, 1);
    SpriteImage* bl = Piece(p, 2);
    SpriteImage* br = Piece(p, 3);
    if (tl == nullptr || tr == nullptr || bl == nullptr || br == nullptr) {
        return;
    }
    Sprite_LoadTexture(tl);
    Gfx_TexRect(x, y, tl->width, tl->height, 0, 0, 1024, 1024, 0);
    Sprite_LoadTexture(tr);
    // A horizontal step of 0 repeats the first column. With w = 100 and corners 8 wide, the top
    // edge is 84 wide and starts at x + 8.
    Gfx_TexRect(x + tl->width, y, w - tl->width - tr->width, tr->height, 0, 0, 0, 1024, 0);
    Gfx_TexRect(x + w - tr->width, y, tr->width, tr->height, 0, 0, 1024, 1024, 0);
    Sprite_LoadTexture(bl);
    Gfx_TexRect(x, y + tl->height, bl->width, h - tl->height - bl->height, 0, 0, 1024, 0, 0);
    Gfx_TexRect(x, y + h - bl->height, bl->width, bl->height, 0, 0, 1024, 1024, 0);
    Sprite_LoadTexture(br);
    Gfx_TexRect(x + bl->width, y + h - bl->height, w - br->width - bl->width, br->height, 0, 0, 0, 1024, 0);
    Gfx_TexRect(x + w - br->width, y + tr->height, br->width, h - br->height - tr->height, 0, 0, 1024, 0, 0);
    Gfx_TexRect(x + w - br->width, y + h - br->height, br->width, br->height, 0, 0, 1024, 1024, 0);
}

// Rounds to the nearest whole number, halves away from zero: 2.5 gives 3 and -2.5 gives -3. The
// conversion alone would cut off the fraction.
int32_t Whole(float v) {
    return int32_t(v > 0.0f ? v + 0.5f : v - 0.5f);
}

// A message used as its own format text, with no arguments: only "%%" changes (to "%").
void Unescape(char* text) {
    // Works in place: the write position never passes the read position, since a pair is read as
    // two characters and written as one. A single '%' stays.
    char* out = text;
    for (const char* p = text; *p != 0; p++) {
        *out++ = *p;
        if (p[0] == '%' && p[1] == '%') {
            p++;
        }
    }
    *out = 0;
}

}  // namespace

uint32_t Ui_GetCommandCode(const void* command) {
    return Be16(static_cast<const uint8_t*>(command));
}

// Lengths in bytes, including the code. Ui_BuildTree advances by this value, so a command it
// handles needs an entry here; with 0 it would read the same command again without end.
uint32_t Ui_GetCommandLength(const void* command) {
    switch (Ui_GetCommandCode(command)) {
        case 0x00:
        case 0x01:
        case 0x02: return 4;
        case 0x0F:
        case 0x10: return 16;
        case 0x11: return 52;
        case 0x12: return 24;
        case 0x13: return 36;
        default: return 0;
    }
}

// Returns the first node of the top level, or null when the script gives none. A script that stops
// early still returns the part already built. The arena has to be given, as the builders supply no
// memory of their own.
UiNode* Ui_BuildTree(HeapArena* arena, uint64_t script) {
    g_build.arena = arena;
    g_build.root = nullptr;
    g_build.at = reinterpret_cast<const uint8_t*>(uintptr_t(Seg_ToPointer(script)));
    g_build.level = 0;
    g_build.levels[0] = nullptr;
    while (g_build.at != nullptr) {
        const uint8_t* c = g_build.at;
        const uint32_t code = Ui_GetCommandCode(c);
        switch (code) {
            case 0x00: g_build.at = nullptr; continue;
            case 0x01:
                if (g_build.level + 1 >= kLevels) {
                    Stop("children opened past 31 levels");
                    continue;
                }
                // The new level starts with the node above it. Without this it could hold a node
                // left from an earlier branch, and two opens in a row would attach the next node
                // to that one.
                g_build.levels[g_build.level + 1] = g_build.levels[g_build.level];
                g_build.level++;
                break;
            case 0x02:
                if (g_build.level <= 0) {
                    Stop("children closed below the top level");
                    continue;
                }
                g_build.level--;
                break;
            case 0x0F: Ui_LinkBuiltNode(Ui_InitRootNode(arena, nullptr)); break;
            case 0x10: BuildGroup(c); break;
            case 0x11: BuildPanel(c); break;
            case 0x12: BuildImage(c); break;
            case 0x13: BuildText(c); break;
            default: {
                char why[48];
                std::snprintf(why, sizeof why, "unknown command 0x%04x", code);
                // The unknown code has no length, so the commands after it cannot be found and the
                // build has to end here.
                Stop(why);
                continue;
            }
        }
        g_build.at += Ui_GetCommandLength(c);
    }
    return g_build.root;
}

// Uses the level set by Ui_BuildTree. A null node from a failed allocation changes nothing. At
// level 0 only the first node becomes the root.
void Ui_LinkBuiltNode(UiNode* node) {
    if (node == nullptr) {
        return;
    }
    const int level = g_build.level;
    g_build.levels[level] = node;
    if (level > 0 && g_build.levels[level - 1] != nullptr) {
        Ui_AddChild(g_build.levels[level - 1], node);
    } else if (level == 0 && g_build.root == nullptr) {
        g_build.root = node;
    }
}

// Appends to a ring in which the first child's `previous` is the last child, so no walk is needed.
// The child's old links are overwritten, so it must not be in another ring.
void Ui_AddChild(UiNode* parent, UiNode* child) {
    if (parent == nullptr || child == nullptr) {
        return;
    }
    UiNode* first = parent->child;
    if (first == nullptr) {
        parent->child = child;
        child->previous = child->next = child;
        return;
    }
    UiNode* last = first->previous;
    last->next = child;
    child->previous = last;
    child->next = first;
    first->previous = child;
}

// Looks at the node itself, then at its children depth first, so with duplicate tags the first in
// script order wins. The node must not be null; Ui_FindNode checks that.
UiNode* Ui_FindNodeIn(UiNode* node, uint32_t tag) {
    if (node->tag == tag) {
        return node;
    }
    if (UiNode* first = node->child) {
        UiNode* c = first;
        do {
            if (UiNode* found = Ui_FindNodeIn(c, tag)) {
                return found;
            }
            c = c->next;
        } while (c != nullptr && c != first);
    }
    return nullptr;
}

UiNode* Ui_FindNode(UiNode* tree, uint32_t tag) {
    return tree != nullptr ? Ui_FindNodeIn(tree, tag) : nullptr;
}

// Sets every common field, so it has to run before a caller sets image flags or a callback. The
// node starts visible, as a ring of one, without children.
UiNode* Ui_InitNode(UiNode* node, int32_t kind, uint32_t tag, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (node == nullptr) {
        return nullptr;
    }
    node->kind = uint8_t(kind);
    node->image_flags = 0;
    node->flags = kUiVisible | kUiDraws;
    node->tag = tag;
    node->x = int16_t(x);
    node->y = int16_t(y);
    node->width = int16_t(width);
    node->height = int16_t(height);
    node->previous = node->next = node;
    node->child = nullptr;
    node->callback = nullptr;
    node->value = 0;
    return node;
}

UiNode* Ui_InitRootNode(HeapArena* arena, UiNode* node) {
    return Head(kUiRoot, 0x524F4F54, 0, 0, 0, 0, Take(arena, node));  // 'ROOT'
}

UiNode* Ui_InitGroupNode(HeapArena* arena, UiNode* node, uint32_t tag, int32_t x, int32_t y, int32_t width,
                         int32_t height) {
    return Head(kUiGroup, tag, x, y, width, height, Take(arena, node));
}

UiPanelNode* Ui_InitPanelNode(HeapArena* arena, UiPanelNode* node, uint32_t tag, int32_t x, int32_t y, int32_t width,
                              int32_t height, const uint16_t fields[12], const uint8_t* fill1, const uint8_t* fill2,
                              const uint8_t* frame) {
    UiPanelNode* p = Take(arena, node);
    if (p == nullptr) {
        return nullptr;
    }
    Head(kUiPanel, tag, x, y, width, height, &p->head);
    p->fill_x = int16_t(fields[0]);
    p->fill_y = int16_t(fields[1]);
    p->fill_width = int16_t(fields[2]);
    p->fill_height = int16_t(fields[3]);
    for (int i = 0; i < 4; i++) {
        // Pairs are fields 4 and 5, 6 and 7, 8 and 9, 10 and 11, in the order top left, top right,
        // bottom left, bottom right that FourPieceFrame expects.
        p->pieces[i][0] = fields[4 + 2 * i];
        p->pieces[i][1] = fields[5 + 2 * i];
    }
    std::memcpy(p->fill1, fill1, 4);
    std::memcpy(p->fill2, fill2, 4);
    std::memcpy(p->frame, frame, 4);
    return p;
}

UiImageNode* Ui_InitImageNode(HeapArena* arena, UiImageNode* node, uint32_t tag, int32_t x, int32_t y, int32_t width,
                              int32_t height, int32_t file, int32_t number, int32_t flip, int32_t tiled,
                              int32_t columns, int32_t rows) {
    UiImageNode* n = Take(arena, node);
    if (n == nullptr) {
        return nullptr;
    }
    Head(kUiImage, tag, x, y, width, height, &n->head);
    // Must follow Head, which clears the image flags.
    n->head.image_flags = ImageFlags(flip);
    n->file = uint16_t(file);
    n->number = uint16_t(number);
    // Low digit 1 and high digit 0: the first combiner and the default render mode in
    // Ui_SetImageCombine.
    n->combine = 1;
    n->tiled = uint8_t(tiled);
    n->columns = uint8_t(columns);
    n->rows = uint8_t(rows);
    const uint8_t white[4] = {255, 255, 255, 255}, black[4] = {0, 0, 0, 255};
    std::memcpy(n->prim, white, 4);
    std::memcpy(n->env, black, 4);
    n->cursor = nullptr;
    return n;
}

UiTextNode* Ui_InitTextNode(HeapArena* arena, UiTextNode* node, uint32_t tag, int32_t x, int32_t y, int32_t width,
                            int32_t height, int32_t font, const uint8_t* color1, const uint8_t* color2,
                            int32_t alignment, int32_t second_placement, int32_t message_file, int32_t message_entry) {
    UiTextNode* n = Take(arena, node);
    if (n == nullptr) {
        return nullptr;
    }
    Head(kUiText, tag, x, y, width, height, &n->head);
    // The node stores the font as a bit, and the line spacing below is looked up from that bit.
    n->font = uint16_t(Ui_FontBitFromNumber(font));
    n->line_spacing = LineSpacingFor(n->font);
    // Two values share a byte: alignment 1 with second placement 2 gives 0x21, and
    // Ui_GetTextAlignment takes the 1 back out.
    n->placement = uint8_t((alignment & 0xF) | (second_placement & 0xF) << 4);
    std::memcpy(n->color1, color1, 4);
    std::memcpy(n->color2, color2, 4);
    n->message_file = uint16_t(message_file);
    n->message_entry = uint16_t(message_entry);
    return n;
}

// Stores the value before the callback is run, so the first call can already read it. That call
// passes 0; calls while drawing pass 1. An address that resolves to nothing removes the callback.
void Ui_SetNodeCallback(UiNode* node, uint64_t callback, uint64_t value) {
    // A console address gives the game's host function, or nothing: data is never called.
    const auto resolved = reinterpret_cast<UiCallback>(callback != 0 ? fragment_resolve_code(callback) : 0);
    if (node == nullptr) {
        return;
    }
    node->value = value;
    node->callback = resolved;
    if (resolved != nullptr) {
        resolved(0, node);
    }
}

// Starts the origin stack afresh at 0, 0. The top node is drawn as a root whatever its kind, so
// only its children produce pictures. Hiding the top node skips its callback as well.
void Ui_DrawTree(UiNode* tree) {
    if (tree == nullptr || (tree->flags & kUiVisible) == 0) {
        return;
    }
    g_draw.depth = 0;
    g_draw.origins[0][0] = 0;
    g_draw.origins[0][1] = 0;
    g_draw.tree = tree;
    if (tree->callback != nullptr) {
        tree->callback(1, tree);
    }
    Ui_DrawRoot(tree, 0, 0);
    g_draw.tree = nullptr;
}

void Ui_DrawGroup(UiNode* node, int32_t x, int32_t y) {
    DrawChildren(node, x, y);
}

// Adds the node's own position, because Ui_DrawTree passes 0, 0. The other drawers receive a
// position with the node's own already added.
void Ui_DrawRoot(UiNode* node, int32_t x, int32_t y) {
    DrawChildren(node, node->x + x, node->y + y);
}

// Draws the fill, then the frame over it, then the children. An empty fill or a position off
// screen drops the frame too, while the children are still drawn.
void Ui_DrawPanel(UiNode* node, int32_t x, int32_t y) {
    auto* p = reinterpret_cast<UiPanelNode*>(node);
    const bool mirrored = SamePiece(p, 0, 1) && SamePiece(p, 0, 2) && SamePiece(p, 0, 3);
    enum { kSolid, kGradient, kTranslucent } style = kTranslucent;
    if (p->fill1[3] == 255) {
        // An opaque first colour makes the second opaque too, and this stays in the node. The
        // comparison then depends on the colours alone and decides between one flat colour and a
        // gradient.
        p->fill2[3] = 255;
        style = std::memcmp(p->fill1, p->fill2, 4) == 0 ? kSolid : kGradient;
    }
    if ((node->flags & kUiDraws) != 0 && Ui_IsOnScreen(x, y) != 0 && p->fill_width > 0 && p->fill_height > 0) {
        const int32_t fx = x + p->fill_x, fy = y + p->fill_y, fw = p->fill_width, fh = p->fill_height;
        uint32_t frame = Rgba(p->frame);
        if (style == kSolid) {
            CallList(kFillSetupList);
            uint16_t k;
            Ui_PackRgba5551(&k, p->fill1);
            // The fill colour register holds two 16-bit pixels, so the packed colour is repeated
            // in both halves.
            Emit(0xF7000000, uint32_t(k) << 16 | k);
            // Right and bottom are inclusive in fill mode, hence the -1.
            Emit(0xF6000000 | uint32_t((fx + fw - 1) & 0x3FF) << 14 | uint32_t((fy + fh - 1) & 0x3FF) << 2,
                 uint32_t(fx & 0x3FF) << 14 | uint32_t(fy & 0x3FF) << 2);
        } else if (style == kGradient) {
            Window_DrawGradientRect(fx, fy, fw, fh, p->fill1, p->fill2);
            // A gradient panel uses white instead of the node's own frame colour.
            frame = 0xFFFFFFFF;
        } else {
            CallList(kTranslucentList);
            Gfx_DrawPrimRectAlpha(fx, fy, fw, fh, p->fill1[0], p->fill1[1], p->fill1[2], p->fill1[3]);
        }
        CallList(kFrameSetupList);
        Emit(0xFB000000, frame);
        if (mirrored) {
            // All four pieces are the same sprite in this case, so any index would do.
            Window_DrawNinePatch(x, y, node->width, node->height, Piece(p, 2));
        } else {
            FourPieceFrame(p, x, y, node->width, node->height);
        }
    }
    DrawChildren(node, x, y);
}

// The low digit of `combine` picks the colour combiner, the high digit the render mode. With a low
// digit other than 1 or 2 nothing is sent, not even the colours, and the image uses the state in
// force. The set-up list goes first so that the later commands override it.
void Ui_SetImageCombine(const UiImageNode* n) {
    const int low = n->combine & 0xF, high = n->combine >> 4;
    if (low != 1 && low != 2) {
        return;
    }
    CallList(kImageSetupList);
    if (low == 1) {
        Emit(0xFC119623, 0xFF2FFFFF);
    } else {
        Emit(0xFC309661, 0x552EFF7F);
    }
    Emit(0xE200001C, high == 1 ? 0x0F0A4000 : high == 2 ? 0x0F0A7008 : 0x00504240);
    Emit(0xFA000000, Rgba(n->prim));
    Emit(0xFB000000, Rgba(n->env));
}

// Picks the sprite number, sets the combiner and draws. The cursor moves on before the screen
// test, so an animation keeps running off screen; drawing the node twice in a frame moves it two
// frames.
void Ui_DrawImage(UiImageNode* n, int32_t x, int32_t y) {
    int32_t number = n->number;
    if (UiCursor* c = n->cursor; c != nullptr && (c->flags & 1) != 0 && c->table != nullptr) {
        // A result of -1 means show nothing for this step, -2 means the table has no steps and the
        // node's own number stays, and other values name the sprite.
        const int32_t s = Ui_StepCursor(c);
        if (s == -1) {
            return;
        }
        if (s >= 0) {
            number = s;
        }
    }
    SpriteImage* sprite = Sprite_Get(n->file, number);
    if (sprite == nullptr || Ui_IsOnScreen(x, y) == 0) {
        return;
    }
    Ui_SetImageCombine(n);
    const bool indexed = sprite->format == 2;
    if (indexed) {
        // Palette lookup is switched on only around a sprite of colour-index format and off again
        // after it, so that later textures are not read through the palette.
        Emit(0xE3001001, 0x00008000);
    }
    // The two low flags pass unchanged, and flag 4 becomes 0x100.
    Sprite_DrawFlags(x, y, sprite, 0, uint16_t((n->head.image_flags & 3) | (n->head.image_flags & 4) << 6), 0);
    if (indexed) {
        Emit(0xE3001001, 0);
    }
    CallList(kSpriteEndList);
}

// Draws a picture stored as 16x16 blocks of 512 bytes, row by row, scaled to the node's size. Zero
// columns or rows end it early, as they are divisors below.
void Ui_DrawTiledPicture(UiImageNode* n, int32_t x, int32_t y) {
    if (n->columns == 0 || n->rows == 0) {
        return;
    }
    const auto* texels = static_cast<const uint8_t*>(Sprite_GetPicture(n->number));
    if (texels == nullptr) {
        return;
    }
    CallList(kTiledSetupList);
    const float sx = float(n->head.width) / float(n->columns * 16);
    const float sy = float(n->head.height) / float(n->rows * 16);
    // A width of 160 over 20 columns gives a scale of 0.5, cells of 8 pixels and a step of 2048.
    // The cell size is rounded once for all columns, so the total can miss the width slightly: 100
    // over 3 columns gives 33 each, 99 in all.
    const int32_t tw = Whole(16.0f * sx), th = Whole(16.0f * sy);
    const int32_t dsdx = Whole(1024.0f / sx), dtdy = Whole(1024.0f / sy);
    for (int32_t i = 0; i < n->rows; i++) {
        for (int32_t j = 0; j < n->columns; j++) {
            Emit(0xFD100000, uint64_t(reinterpret_cast<uintptr_t>(texels + (n->columns * i + j) * 512)));
            Emit(0xF5100000, 0x07080200);
            Emit(0xE6000000, 0);
            Emit(0xF3000000, 0x070FF200);
            Emit(0xE7000000, 0);
            Emit(0xF5100800, 0x00080200);
            Emit(0xF2000000, 0x0003C03C);
            Gfx_TexRect(x + j * tw, y + i * th, tw, th, 0, 0, dsdx, dtdy, 0);
        }
    }
}

// Clearing kUiDraws hides only the node's own picture, and then its cursor does not advance; the
// children still appear. Clearing kUiVisible hides both.
void Ui_DrawImageNode(UiNode* node, int32_t x, int32_t y) {
    auto* n = reinterpret_cast<UiImageNode*>(node);
    if ((node->flags & kUiDraws) != 0) {
        if (n->tiled != 0) {
            Ui_DrawTiledPicture(n, x, y);
        } else {
            Ui_DrawImage(n, x, y);
        }
    }
    DrawChildren(node, x, y);
}

// Formats the message, measures it to find the left edge and draws it. If the message cannot be
// formatted, only the children are drawn.
void Ui_DrawText(UiNode* node, int32_t x, int32_t y) {
    auto* n = reinterpret_cast<UiTextNode*>(node);
    char text[kTextFormatMax + 1];
    if ((node->flags & kUiDraws) != 0 && Msg_FormatInto(text, sizeof text, n->message_file, n->message_entry) != nullptr) {
        // This comes before measuring, so the width is that of the text shown. Drawing through
        // "%s" then keeps a remaining '%' from being read as a format.
        Unescape(text);
        const int32_t w = n->font != 0 ? Text_MeasureString(n->font, 0, text) : 0;
        const int32_t alignment = Ui_GetTextAlignment(n->placement);
        // x is the right end for alignment 1, the middle for 0 and the left end otherwise: a text
        // 50 wide at x = 160 starts at 110, 135 or 160.
        const int32_t start = alignment == 1 ? x - w : alignment == 0 ? x - w / 2 : x;
        if (y >= -479 && y <= 480 && start >= -640 && start <= 640) {
            Text_Begin();
            Text_SetFont(n->font, 0);
            Text_SetLineSpacing(n->line_spacing);
            Text_SetColor(n->color1[0], n->color1[1], n->color1[2], n->color1[3]);
            // Two different colours need the dual-texture mode, which is switched back afterwards
            // so that later text is drawn normally.
            if (std::memcmp(n->color1, n->color2, 4) != 0) {
                Text_UseDualTexture();
                Text_SetColor2(n->color2[0], n->color2[1], n->color2[2], n->color2[3]);
                Text_DrawFormat(start, y, "%s", text);
                Text_UseSingleTexture();
            } else {
                Text_DrawFormat(start, y, "%s", text);
            }
            Text_End();
        }
    }
    DrawChildren(node, x, y);
}

// Meant for callbacks during a draw, when it gives the parent's position. The vertical part is
// also the return value.
int32_t Ui_GetDrawOrigin(int16_t out[2]) {
    out[0] = g_draw.tree != nullptr ? g_draw.origins[g_draw.depth][0] : 0;
    out[1] = g_draw.tree != nullptr ? g_draw.origins[g_draw.depth][1] : 0;
    return out[1];
}

// At the deepest slot the index stays and the slot is overwritten, which keeps writes inside the
// array. Positions are narrowed to 16 bits.
void Ui_PushOrigin(int32_t x, int32_t y) {
    if (g_draw.depth <= kLevels - 2) {
        g_draw.origins[g_draw.depth + 1][0] = g_draw.origins[g_draw.depth][0];
        g_draw.origins[g_draw.depth + 1][1] = g_draw.origins[g_draw.depth][1];
        g_draw.depth++;
    }
    g_draw.origins[g_draw.depth][0] = int16_t(x);
    g_draw.origins[g_draw.depth][1] = int16_t(y);
}

int32_t Ui_PopOrigin() {
    if (g_draw.depth > 0) {
        g_draw.depth--;
    }
    return g_draw.depth;
}

// A coarse test of the position alone, ignoring size. It leaves a full screen of room to the left
// and above, so something starting at -20 and reaching into view still passes.
int32_t Ui_IsOnScreen(int32_t x, int32_t y) {
    return x >= -640 && x <= 640 && y >= -479 && y <= 480 ? 1 : 0;
}

// Leaves the cursor active but without a table, so it does nothing until Ui_SetCursorTable sets
// the table and the step.
void Ui_ResetCursor(UiCursor* cursor) {
    cursor->frame = 0;
    cursor->flags = 1;
    cursor->table = nullptr;
}

// Stores the pointer without taking ownership, so the cursor must outlive its use by the node. The
// node has to be an image node, since only that kind has the field.
void Ui_AttachCursor(UiNode* node, UiCursor* cursor) {
    if (node == nullptr) {
        return;
    }
    Ui_ResetCursor(cursor);
    reinterpret_cast<UiImageNode*>(node)->cursor = cursor;
}

// Restarts the animation. The frame begins at -1 because drawing adds one before it looks, so the
// first draw shows frame 0. Without an attached cursor nothing happens.
void Ui_SetCursorTable(UiNode* node, const UiCursorTable* table) {
    UiCursor* c = node != nullptr ? reinterpret_cast<UiImageNode*>(node)->cursor : nullptr;
    if (c == nullptr) {
        return;
    }
    c->frame = -1;
    c->step = 0;
    c->table = table;
}

// Returns the new frame number for the caller to store, but changes `step` itself. A step of
// duration 3 has frames 0, 1 and 2; the next call moves to the following step at frame 0.
int32_t Ui_NextCursorFrame(UiCursor* c) {
    const UiCursorTable* t = c->table;
    const int32_t frame = c->frame + 1;
    if (frame < t->steps[c->step].duration) {
        return frame;
    }
    // With flag 1 clear the table starts over after its last step; with it set the last step
    // stays.
    if ((t->flags & 1) == 0) {
        c->step = int16_t(c->step + 1 >= t->count ? 0 : c->step + 1);
        return 0;
    }
    if (c->step + 1 < t->count) {
        c->step++;
        return 0;
    }
    return c->frame;  // the last frame is held
}

// The step may change while the next frame is worked out, so the sprite is read only afterwards.
int32_t Ui_StepCursor(UiCursor* c) {
    if ((c->flags & 1) == 0 || c->table == nullptr || c->table->count == 0) {
        return -2;
    }
    c->frame = int16_t(Ui_NextCursorFrame(c));
    return c->table->steps[c->step].sprite;
}

// True on the final frame of the final step: with 4 steps and a last duration of 3, that is step
// 3, frame 2. A held animation stays there, while a looping one passes it once per round.
int32_t Ui_IsCursorAtLast(const UiNode* node) {
    const UiCursor* c = node != nullptr ? reinterpret_cast<const UiImageNode*>(node)->cursor : nullptr;
    if (c == nullptr || c->table == nullptr) {
        return 0;
    }
    const UiCursorTable* t = c->table;
    return c->step + 1 == t->count && c->frame + 1 == t->steps[c->step].duration ? 1 : 0;
}

// Prints the tag as four characters, highest byte first, so 0x524F4F54 reads ROOT. The count is
// never reset, so the limit holds for the whole run.
void ui_report_node_type(const UiNode* node, int32_t expected, const char* source, int32_t line) {
    if (g_reports >= kReportLimit) {
        return;
    }
    g_reports++;
    const uint32_t t = node->tag;
    std::fprintf(stderr, "[ui] %s:%d: node '%c%c%c%c' is type %d, the code reads it as type %d\n", source, line,
                 char(t >> 24), char(t >> 16), char(t >> 8), char(t), node->kind, expected & 0xFF);
}

// Number 1 gives bit 1 and number 6 gives 32; 0 stays 0, which stands for no font. The upper check
// keeps the shift below the width of the type.
uint32_t Ui_FontBitFromNumber(int32_t n) {
    if (n > 32) {
        return 0;  // no font has such a bit
    }
    return n >= 1 ? 1u << (n - 1) : uint32_t(n);
}

uint16_t Ui_ReadU16(const void* p) {
    return Be16(static_cast<const uint8_t*>(p));
}

// Keeps the upper five bits of each channel and sets the alpha bit: 255, 128, 0 gives 0xFC01. Any
// alpha in the source is ignored.
uint16_t Ui_PackRgba5551(uint16_t* out, const uint8_t* rgb) {
    *out = uint16_t((rgb[0] >> 3) << 11 | (rgb[1] >> 3) << 6 | (rgb[2] >> 3) << 1 | 1);
    return *out;
}

// Copies three bytes, so the destination keeps its own alpha.
void Ui_CopyRgb(uint8_t* destination, const uint8_t* source) {
    std::memcpy(destination, source, 3);
}

int32_t Ui_GetTextAlignment(int32_t placement) {
    return placement & ~0xF0;
}

void Ui_Nop() {}
