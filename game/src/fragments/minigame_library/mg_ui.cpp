// UI nodes found by their four-character tags: colours, frames, callbacks, cursor tables and bars.
// Colours of image nodes are the two-colour combine's primitive and environment colours, of text
// nodes the text's two colours.
#include <algorithm>
#include <cstring>

#include "fragments/minigame_library/mg_commands.h"
#include "fragments/minigame_library/mg_sprite.h"
#include "graphics/sprite.h"
#include "graphics/texture.h"
#include "graphics/ui.h"
#include "kernel/heap.h"

using namespace MgCommands;

namespace {

constexpr uint8_t kTwoColours = 2;

// Red is the top byte whatever the machine's byte order: 0x11223344 gives 11, 22, 33, 44.
void Bytes(uint8_t* out, uint32_t rgba) {
    out[0] = uint8_t(rgba >> 24);
    out[1] = uint8_t(rgba >> 16);
    out[2] = uint8_t(rgba >> 8);
    out[3] = uint8_t(rgba);
}

SpriteImage* NodeSprite(UiNode* node) {
    if (node->kind != kUiImage) {
        return nullptr;
    }
    const auto* image = reinterpret_cast<UiImageNode*>(node);
    return Sprite_Get(image->file, image->number);
}

MgBarRecord* NewBar() {
    return static_cast<MgBarRecord*>(Heap_Alloc(sizeof(MgBarRecord), 0));
}

// The node's value holds the record that MgUi_BindBar gave it. The draw origin is added now, so
// the bar can later be drawn from stored places without asking where its partner's node lies.
void StorePlace(UiNode* node) {
    auto* bar = reinterpret_cast<MgBarRecord*>(node->value);
    int16_t origin[2];
    Ui_GetDrawOrigin(origin);
    if (bar != nullptr) {
        bar->x = int16_t(node->x + origin[0]);
        bar->y = int16_t(node->y + origin[1]);
    }
}

}  // namespace

// Takes null, so a failed tag search can be passed straight in; nodes of other kinds are left as
// they are.
void MgUi_StoreNodeColors(UiNode* node, uint32_t colour1, uint32_t colour2) {
    if (node == nullptr) {
        return;
    }
    if (node->kind == kUiImage) {
        auto* n = reinterpret_cast<UiImageNode*>(node);
        n->combine = kTwoColours;
        Bytes(n->prim, colour1);
        Bytes(n->env, colour2);
    } else if (node->kind == kUiText) {
        auto* n = reinterpret_cast<UiTextNode*>(node);
        Bytes(n->color1, colour1);
        Bytes(n->color2, colour2);
    }
}

void MgUi_SetNodeColors(UiNode* tree, uint32_t tag, uint32_t colour1, uint32_t colour2) {
    MgUi_StoreNodeColors(Ui_FindNode(tree, tag), colour1, colour2);
}

// The number is cut to 16 bits and not checked against the image file here; NodeSprite looks it up
// again at each use.
void MgUi_SetNodeFrame(UiNode* tree, uint32_t tag, int32_t frame) {
    UiNode* node = Ui_FindNode(tree, tag);
    if (node != nullptr && node->kind == kUiImage) {
        reinterpret_cast<UiImageNode*>(node)->number = uint16_t(frame);
    }
}

UiNode* MgUi_SetCallbackByTag(UiNode* tree, uint32_t tag, uint64_t routine, uint64_t value) {
    UiNode* node = Ui_FindNode(tree, tag);
    if (node != nullptr) {
        Ui_SetNodeCallback(node, routine, value);
    }
    return node;
}

// Claims all the free heap, so it has to be trimmed before anything else can allocate. The clamp
// stops a negative size from becoming a huge unsigned one: -1 would ask for 4294967295 bytes.
HeapArena* MgHeap_CreateFreeArena() {
    return Heap_CreateArena(uint32_t(std::max(Heap_GetFreeSize(), 0)), 0);
}

// The tree's size is not known beforehand, so it is built in an arena of all free space and the
// trim then gives back the rest. Returns null when there is no arena.
UiNode* MgUi_BuildTree(const void* script) {
    UiNode* tree = nullptr;
    if (HeapArena* arena = MgHeap_CreateFreeArena()) {
        tree = Ui_BuildTree(arena, reinterpret_cast<uint64_t>(script));
        Heap_TrimArena(arena);
    }
    return tree;
}

void* MgUi_AllocBlock16() {
    return Heap_Alloc(sizeof(UiCursor), 0);
}

void MgUi_AttachCursorTable(UiNode* tree, uint32_t tag, const UiCursorTable* table) {
    auto* cursor = static_cast<UiCursor*>(MgUi_AllocBlock16());
    UiNode* node = Ui_FindNode(tree, tag);
    if (node == nullptr || cursor == nullptr || node->kind != kUiImage) {
        return;
    }
    std::memset(cursor, 0, sizeof *cursor);
    // The table is set through the node, not the cursor, so the cursor is attached first.
    Ui_AttachCursor(node, cursor);
    Ui_SetCursorTable(node, table);
}

// Event 0 stores the place and turns off the node's own drawing; event 1 draws the bar from here
// to the partner. The partner's place comes from its own event 0 and is 0, 0 until then.
void MgUi_BarCallback(int32_t event, UiNode* node) {
    auto* bar = reinterpret_cast<MgBarRecord*>(node->value);
    if (event == 0) {
        StorePlace(node);
        node->flags &= uint8_t(~kUiDraws);
        return;
    }
    SpriteImage* image = NodeSprite(node);
    if (event != 1 || bar == nullptr || bar->partner == nullptr || image == nullptr) {
        return;
    }
    const auto* n = reinterpret_cast<const UiImageNode*>(node);
    CallList(kSpriteSetup);
    Combine(0xFC30FE61u, 0x55FEF379u);
    Prim(Rgba(n->prim));
    Env(Rgba(n->env));
    if (Sprite_LoadTexture(image) == 0) {
        return;
    }
    // Kind 1 runs down, any other kind across: y 40 with the partner at y 100 gives a height of
    // 60. The partner must lie below or to the right, or the length is negative.
    if (bar->kind == 1) {
        Gfx_TexRect(bar->x, bar->y, image->width, bar->partner->y - bar->y, 0, 0, 1024, 1024, 0);
    } else {
        Gfx_TexRect(bar->x, bar->y, bar->partner->x - bar->x, image->height, 0, 0, 1024, 1024, 0);
    }
}

// The end node only supplies its place to the bar; its drawing flag stays as it was.
void MgUi_BarEndCallback(int32_t event, UiNode* node) {
    if (event == 0) {
        StorePlace(node);
    }
}

void MgUi_BindBar(UiNode* tree, int32_t kind, uint32_t tag_a, uint32_t tag_b, uint32_t colour1, uint32_t colour2) {
    UiNode* a = Ui_FindNode(tree, tag_a);
    UiNode* b = Ui_FindNode(tree, tag_b);
    if (a == nullptr || b == nullptr) {
        return;
    }
    MgUi_StoreNodeColors(a, colour1, colour2);
    MgUi_StoreNodeColors(b, colour1, colour2);
    MgBarRecord* ra = NewBar();
    MgBarRecord* rb = NewBar();
    if (ra == nullptr || rb == nullptr) {
        return;
    }
    *ra = {kind, 0, 0, rb};
    *rb = {kind, 0, 0, nullptr};
    // Only a's record points to its partner, so a draws the whole bar. The callbacks are set last,
    // when both records are filled in.
    Ui_SetNodeCallback(a, reinterpret_cast<uint64_t>(&MgUi_BarCallback), reinterpret_cast<uint64_t>(ra));
    Ui_SetNodeCallback(b, reinterpret_cast<uint64_t>(&MgUi_BarEndCallback), reinterpret_cast<uint64_t>(rb));
}

void MgUi_ReportMissingTag(uint32_t) {}

// The colour given replaces the node's own two, which are not read; the place is the node's plus
// the current draw origin.
void MgUi_DrawSpriteNode(UiNode* node, uint32_t colour) {
    SpriteImage* image = node != nullptr ? NodeSprite(node) : nullptr;
    if (image == nullptr) {
        return;
    }
    int16_t origin[2];
    Ui_GetDrawOrigin(origin);
    CallList(kSpriteSetup);
    Combine(0xFC50D2A1u, 0xFFA7FFFFu);
    Env(colour);
    Sprite_Draw(node->x + origin[0], node->y + origin[1], image, 0, 0);
    CallList(kSpriteClose);
}
