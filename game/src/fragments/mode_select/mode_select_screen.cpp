// The mode select's entry: the progress read (and the unlock scene run) before the screen opens,
// the screen built from its UI script with the item graph over the tree's nodes, the frame loop,
// its drawing (the item pictures, the tree with the name and description windows, the unlock
// flash, the strands) and the tear-down with the progress stored when it changed.
//
// The entry `ModeSelect_Run` (`game/link/fragment25.json`): the progress read and, for a new unlock
// level, fragment67's unlock notice run in region "PLGB" before the screen opens; the screen in
// "PSLD" and "PSRS" with its UI script (archive 3 file 18, or 152 in the alternative layout), the
// chosen item table copied from the fragment's bytes (at most 32 rows inside them; the progress may
// change its second row), the name, description and window callbacks, the lock marks, the unlock
// flash and the strands; the progress stored when it changed. The strand constants (0x82103D94) and
// direction masks (0x82104104) have addresses; the table of item-table addresses, the lock marks,
// the shrink factors and the default window colours do not, so they are zeros in the program (no
// items: the strands stay where they start) and tests fill them.
#include <algorithm>
#include <cstring>
#include <new>

#include "data/save.h"
#include "fragments/menu_library/dialog_draw.h"
#include "fragments/widget_library/widget.h"
#include "fragments/mode_select/mode_select.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "graphics/ui.h"
#include "kernel/assets.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "graphics/sprite.h"
#include "gbcart/gbcart.h"
#include "pending/pending.h"
#include "port/address/image_bytes.h"
#include "sound/game_sound.h"

using namespace FrontEndDraw;

namespace {

constexpr int32_t kMessageFile = 28;
constexpr int32_t kTableBytes = kModeSelectMaxRows * kModeSelectRowSize;
// Two views for each row, its button and its label, and eight more. Neighbours that are buttons of
// other rows reuse their views.
constexpr int32_t kMaxNodes = 2 * kModeSelectMaxRows + 8;
constexpr int32_t kLockMarks = 32;
constexpr uint32_t kEndTag = HeapTag("_END");

// A node of the tree as the item graph sees it.
struct NodeView {
    // Must stay the first member: UiOf casts a pointer to it back to the whole NodeView.
    ModeSelectNode node;
    UiNode* ui;
};

struct ModeSelectScreen {
    ModeSelectState s;
    const void* background = nullptr;
    UiNode* tree = nullptr;
    UiNode* colours = nullptr;  // "wi_c"
    UiNode* name = nullptr;
    // The graph's items point into this array, so its entries must not move while the graph is in
    // use.
    NodeView views[kMaxNodes];
    int32_t view_count = 0;
    // One row longer than the largest table. CopyTable clears it and never writes the last row, so
    // even a table of 32 rows is followed by a zero tag.
    uint8_t table[kTableBytes + kModeSelectRowSize] = {};
    TextInlineImage inline_images[1];
    SpriteImage* strand_sprites[3] = {};
};

// The node callbacks receive only an event and a node, so they reach the screen through this
// pointer; it has to be set before the tree is drawn.
ModeSelectScreen* g_screen = nullptr;

// Table words are big-endian; assembling them byte by byte gives the same value on a host of
// either byte order.
uint32_t Word(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
void PutWord(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

// The lookup handed to ModeSelect_BuildItemGraph. The first find of a UI node copies its geometry
// into a new view; later finds return that same view, so what the graph wrote into it is kept.
// Returns null when the tree lacks the tag or the views are used up.
ModeSelectNode* FindView(void* tree, uint32_t tag) {
    ModeSelectScreen* m = g_screen;
    UiNode* ui = Ui_FindNode(static_cast<UiNode*>(tree), tag);
    if (ui == nullptr) {
        return nullptr;
    }
    for (int32_t i = 0; i < m->view_count; i++) {
        if (m->views[i].ui == ui) {
            return &m->views[i].node;
        }
    }
    if (m->view_count == kMaxNodes) {
        return nullptr;
    }
    NodeView& v = m->views[m->view_count++];
    v.ui = ui;
    v.node.tag = tag;
    v.node.kind = ui->kind;
    v.node.x = ui->x;
    v.node.y = ui->y;
    v.node.w = ui->width;
    v.node.h = ui->height;
    // Only an image node has a combine field, so the cast depends on the kind; other nodes get 0.
    v.node.draw_mode = ui->kind == kUiImage ? reinterpret_cast<UiImageNode*>(ui)->combine : 0;
    return &v.node;
}

// Only for nodes that came from FindView, because the cast relies on the enclosing NodeView. Null
// passes through as null.
UiNode* UiOf(const ModeSelectNode* node) {
    return node != nullptr ? reinterpret_cast<const NodeView*>(node)->ui : nullptr;
}

// Null for an empty graph, where current would index no item; the callbacks leave their node alone
// in that case.
const ModeSelectItem* CurrentItem(const ModeSelectScreen* m) {
    return m->s.graph.count > 0 ? &m->s.graph.items[m->s.graph.current] : nullptr;
}

// The chosen table, copied so that the progress may change one of its rows: the rows inside the
// fragment's bytes, at most 32.
void CopyTable(ModeSelectScreen* m, int32_t index) {
    // Clearing first makes a table that can't be read look like an empty one, because its first
    // tag is then 0.
    std::memset(m->table, 0, sizeof m->table);
    const uint32_t address = gModeSelectItemTables[index];
    // Tries 32 rows, then 31 and so on, and keeps the longest run the image can supply. A table
    // near the end of the bytes is thus still read, and address 0 skips the loop.
    for (int32_t rows = kModeSelectMaxRows; rows > 0 && address != 0; rows--) {
        if (const uint8_t* bytes = lift_get_image_bytes(address, uint32_t(rows * kModeSelectRowSize))) {
            std::memcpy(m->table, bytes, size_t(rows) * kModeSelectRowSize);
            return;
        }
    }
}

// Size up to and including the first row with a zero tag: four items and their end row give five
// rows. Without an end row it is the full 32 rows.
size_t TableBytes(const ModeSelectScreen* m) {
    for (int32_t i = 0; i < kModeSelectMaxRows; i++) {
        if (Word(m->table + i * kModeSelectRowSize) == 0) {
            return size_t(i + 1) * kModeSelectRowSize;
        }
    }
    return kTableBytes;
}

// ---- Node callbacks ----

void ModeSelect_DescriptionCallback(int32_t event, UiNode* node) {
    const ModeSelectItem* item = CurrentItem(g_screen);
    if (event != 1 || node->kind != kUiText || item == nullptr) {
        return;
    }
    auto* text = reinterpret_cast<UiTextNode*>(node);
    text->message_file = kMessageFile;
    text->message_entry = uint16_t(Word(item->row + 20));
}

// Takes the row's word at byte 16, the same one ModeSelect_BuildScreen replaces in the second row
// when the level is 1 or 2.
void ModeSelect_NameCallback(int32_t event, UiNode* node) {
    const ModeSelectItem* item = CurrentItem(g_screen);
    if (event != 1 || node->kind != kUiText || item == nullptr) {
        return;
    }
    auto* text = reinterpret_cast<UiTextNode*>(node);
    text->message_file = kMessageFile;
    text->message_entry = uint16_t(Word(item->row + 16));
}

// a becomes the primitive colour and b the environment colour. A box 16 or less in either
// direction gets no fill.
void ModeSelect_DrawItemFill(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t a, uint32_t b) {
    SpriteImage* sprite = Sprite_Get(44, 0);
    if (w <= 16 || h <= 16 || sprite == nullptr) {
        return;
    }
    Sprite_LoadTexture(sprite);
    Sync();
    Env(b);
    Prim(a);
    DrawStretchedFill(sprite, x, y, w, h, 8);
}

void ModeSelect_DrawItemFrame(int32_t x, int32_t y, int32_t w, int32_t h) {
    SpriteImage* sheet = Sprite_Get(75, 0);
    if (sheet != nullptr && Sprite_LoadTexture(sheet) != 0) {
        DrawFramePieces(sheet, x, y, w, h);
    }
}

// The window behind a node in two colour words.
void DrawWindow(UiNode* node, uint32_t a, uint32_t b) {
    int16_t origin[2];
    Ui_GetDrawOrigin(origin);
    const int32_t x = origin[0] + node->x, y = origin[1] + node->y;
    CallList(kTextureSetUpSecond);
    Emit(0xFC30FE61, 0x55FEF77B);
    RenderMode(kOpaqueMode);
    ModeSelect_DrawItemFill(x, y, node->width, node->height, a, b);
    CallList(kTextureSetUpSecond);
    RenderMode(kOpaqueMode);
    ModeSelect_DrawItemFrame(x, y, node->width, node->height);
}

uint32_t ColourWord(const uint8_t* rgba) {
    return Rgba(rgba[0], rgba[1], rgba[2], rgba[3]);
}

// Fits the window to the current name before drawing it: a node value of -10 and a text 100 wide
// give 100 - 10 + 26 = 116. The width is worked out anew at each event 1, as the cursor may have
// moved.
void ModeSelect_NameWindowCallback(int32_t event, UiNode* node) {
    ModeSelectScreen* m = g_screen;
    const ModeSelectItem* item = CurrentItem(m);
    if (event != 1 || node->kind != kUiText || item == nullptr) {
        return;
    }
    auto* text = reinterpret_cast<UiTextNode*>(node);
    // A missing message is measured as an empty text, so the format never receives a null pointer.
    const char* name = Msg_Get(kMessageFile, int32_t(Word(item->row + 16)));
    node->width = int16_t(int32_t(node->value) + Text_MeasureFormat(text->font, 0, "%s", name != nullptr ? name : "") + 26);
    uint32_t a = gModeSelectWindowColours[0], b = gModeSelectWindowColours[1];
    // The item's label supplies both colours when it has one; the default pair is used otherwise.
    if (UiNode* label = UiOf(item->label)) {
        const auto* l = reinterpret_cast<const UiTextNode*>(label);
        a = ColourWord(l->color1);
        b = ColourWord(l->color2);
    }
    DrawWindow(node, a, b);
}

// Takes its colours from the "wi_c" node found while building, and draws nothing unless that is a
// text node. The node being drawn may be of any kind.
void ModeSelect_SubWindowCallback(int32_t event, UiNode* node) {
    ModeSelectScreen* m = g_screen;
    if (event != 1 || m->colours == nullptr || m->colours->kind != kUiText) {
        return;
    }
    const auto* c = reinterpret_cast<const UiTextNode*>(m->colours);
    DrawWindow(node, ColourWord(c->color1), ColourWord(c->color2));
}

uint64_t HostCallback(UiCallback f) {
    return uint64_t(reinterpret_cast<uintptr_t>(f));
}

// ---- Building and drawing ----

void ModeSelect_BuildScreen(ModeSelectScreen* m, int32_t initial, bool place) {
    ModeSelectState& s = m->s;
    Heap_PushRegion(HeapTag("PSRS"));
    Archive_OpenCommon(263);
    s.chosen = 0;
    s.size = 1.0f;
    m->background = Archive_GetRomt8File(s.alternative ? 21 : 2);
    const void* script = Archive_GetRomt3File(s.alternative ? 152 : 18);
    uint32_t fonts = 0;
    if (script != nullptr) {
        Archive_PreloadUiScriptAssets(script, &fonts);
    }
    // Several of these banks are fetched later by number: 44 and 75 for the windows, 70 for the
    // strands, 302 for the flash and 284 for the inline image below.
    for (uint16_t bank : {294, 296, 295, 300, 301, 70, 2, 303, 304, 44, 75, 284, 302, 304}) {
        Sprite_LoadFile(bank);
    }
    Msg_LoadFile(kMessageFile);
    Text_ClearInlineImages(m->inline_images, 1);
    Text_SetInlineImageTable(m->inline_images, 1);
    Text_SetInlineImage(0, Sprite_Get(284, 0), nullptr, 0);

    CopyTable(m, ModeSelect_TableIndex(&s));
    const int32_t level = s.working.progress[0];
    const bool levelled = !s.alternative && (level == 1 || level == 2);
    // The change applies to the second row, so both it and the row before it must have a tag; with
    // fewer items there is nothing to change.
    if (levelled && Word(m->table) != 0 && Word(m->table + kModeSelectRowSize) != 0) {
        uint8_t* row = m->table + kModeSelectRowSize;
        const uint16_t bank = level == 1 ? 294 : 296;
        // Bytes 24 and 25 hold the picture's file, high byte first, and 26 and 27 its number, as
        // DrawList reads them. File 294 is stored as 0x01, 0x26 with number 0.
        row[24] = uint8_t(bank >> 8);
        row[25] = uint8_t(bank);
        row[26] = row[27] = 0;
        PutWord(row + 16, level == 1 ? 22 : 23);
    }
    // The old views refer to nodes of the previous tree, so they are dropped before FindView is
    // used on the new one.
    m->view_count = 0;
    m->tree = nullptr;
    if (script != nullptr) {
        // Leaves 0x1000 bytes outside the arena. The lower bound of 0 matters because a negative
        // size cast to unsigned would become a huge request.
        HeapArena* arena = Heap_CreateArena(uint32_t(std::max(Heap_GetFreeSize() - 0x1000, 0)), 0);
        if (arena != nullptr) {
            m->tree = Ui_BuildTree(arena, uint64_t(reinterpret_cast<uintptr_t>(script)));
            Heap_TrimArena(arena);
        }
    }
    ModeSelect_BuildItemGraph(&s.graph, initial, m->table, TableBytes(m), m->tree, FindView, 0);
    // The graph changes draw modes only in the views, so they are copied back to the image nodes
    // here; without this the drawn tree would not show them.
    for (int32_t i = 0; i < m->view_count; i++) {
        if (m->views[i].ui->kind == kUiImage) {
            reinterpret_cast<UiImageNode*>(m->views[i].ui)->combine = uint8_t(m->views[i].node.draw_mode);
        }
    }
    UiNode* name = Ui_FindNode(m->tree, HeapTag("name"));
    UiNode* window = Ui_FindNode(m->tree, HeapTag("n_wi"));
    if (UiNode* n = Ui_FindNode(m->tree, HeapTag("slif"))) {
        Ui_SetNodeCallback(n, HostCallback(ModeSelect_DescriptionCallback), 0);
    }
    if (name != nullptr) {
        Ui_SetNodeCallback(name, HostCallback(ModeSelect_NameCallback), 0);
    }
    if (window != nullptr) {
        // The distance from the name to its window goes along with the callback;
        // ModeSelect_NameWindowCallback adds the node's value to the text width.
        Ui_SetNodeCallback(window, HostCallback(ModeSelect_NameWindowCallback),
                           uint64_t(window->x - (name != nullptr ? name->x : 0)));
    }
    if (UiNode* n = Ui_FindNode(m->tree, HeapTag("s_wi"))) {
        Ui_SetNodeCallback(n, HostCallback(ModeSelect_SubWindowCallback), 0);
    }
    m->colours = Ui_FindNode(m->tree, HeapTag("wi_c"));
    Ui_FindNode(m->tree, HeapTag("RIVL"));
    if (levelled) {
        if (UiNode* gb = Ui_FindNode(m->tree, HeapTag("GB_B"))) {
            gb->x = 317;
            gb->y = 239;
        }
    }
    // The strands start on a circle of half the item's radius. With no items they stay where they
    // were.
    if (place && s.graph.count > 0) {
        const ModeSelectItem& item = s.graph.items[s.graph.current];
        ModeSelect_PlaceStrands(&s.pointer, ModeSelect_GetItemCentreX(item), ModeSelect_GetItemCentreY(item),
                                ModeSelect_GetItemRadius(item) * 0.5f);
    }
}

// Undoes the last build in the order ModeSelect_Finish uses, then builds again with the item of
// value initial as the current one. It works on g_screen, not on the state it is given.
void Rebuild(ModeSelectState*, int32_t initial) {
    Archive_ForgetCommon();
    Heap_PopRegion(HeapTag("PSRS"));
    ModeSelect_BuildScreen(g_screen, initial, true);
}

// The lock marks are shown only while the player can choose.
void ModeSelect_SetLockMarks(ModeSelectScreen* m, bool shown) {
    // The list ends at "_END" or after 32 entries, and tags the tree doesn't have are passed over.
    // Only the visible bit changes, so the node's other flags survive.
    for (int32_t i = 0; i < kLockMarks && gModeSelectLockMarks[i] != kEndTag; i++) {
        if (UiNode* n = Ui_FindNode(m->tree, gModeSelectLockMarks[i])) {
            n->flags = uint8_t(shown ? n->flags | kUiVisible : n->flags & ~kUiVisible);
        }
    }
}

// One strand's four points, oldest first, in colour c.
void ModeSelect_DrawStrand(ModeSelectScreen* m, const PointerStrand* strand, int32_t c, float half) {
    for (int32_t n = 1; n <= 4; n++) {
        // The slot after the newest is the oldest: with newest 1 the order is 2, 3, 0, 1. The
        // newest point comes last and so lies on top.
        const int32_t i = (strand->newest + n) % 4;
        uint8_t rgba[4];
        ModeSelect_StrandColour(c, n, rgba);
        Sync();
        Env(Rgba(rgba, rgba[3]));
        // The sprite goes with the slot, not the age, so a point keeps its picture while it ages;
        // slots 0 and 3 share one. Taking half the height off y centres it vertically.
        Sprite_Draw(int32_t(strand->points[i].x), int32_t(strand->points[i].y - half), m->strand_sprites[i % 3], 1, 0);
    }
}

// c is the strand's place in the sorted order, so a strand changes colour when
// ModeSelect_SortStrands moves it.
void ModeSelect_DrawPointer(ModeSelectScreen* m) {
    for (int32_t i = 0; i < 3; i++) {
        // A sprite is looked up once and kept; one that was not found is tried again at the next
        // draw.
        if (m->strand_sprites[i] == nullptr) {
            m->strand_sprites[i] = Sprite_Get(70, i);
        }
    }
    CallList(kTextureSetUp);
    const float half = m->strand_sprites[0] != nullptr ? m->strand_sprites[0]->height / 2.0f : 0.0f;
    for (int32_t c = 0; c < 3; c++) {
        const PointerStrand* strand = m->s.pointer.order[c];
        if (strand == nullptr) {
            continue;
        }
        ModeSelect_DrawStrand(m, strand, c, half);
    }
    CallList(kTextureSetUpSecond);
}

// Later steps cover earlier ones: background, tree, unlock flash, strands. The item pictures must
// be written into their nodes before the tree is drawn.
void DrawList(ModeSelectScreen* m) {
    ModeSelectState& s = m->s;
    if (m->background != nullptr) {
        Gfx_DrawBackground(m->background);
    }
    for (int32_t i = 0; i < s.graph.count; i++) {
        const ModeSelectItem& item = s.graph.items[i];
        UiNode* button = UiOf(item.button);
        if (button == nullptr) {
            continue;
        }
        button->flags |= kUiDraws;
        auto* image = reinterpret_cast<UiImageNode*>(button);
        image->file = uint16_t(item.row[24] << 8 | item.row[25]);
        image->number = uint16_t(item.row[26] << 8 | item.row[27]);
    }
    if (m->tree != nullptr) {
        Ui_DrawTree(m->tree);
    }
    Widget_UpdatePulse();
    if (s.unlock) {
        const int32_t a = ModeSelect_FlashAlpha(s.counter);
        CallList(kTextureSetUp);
        Sync();
        Env(Rgba(0, 255, 255, a));
        Prim(Rgba(255, 255, 255, a));
        Sprite_Draw(401, 285, Sprite_Get(302, 0), 0, 0);
        CallList(kTextureSetUpSecond);
    }
    if (ModeSelect_IsInputOpen(&s)) {
        ModeSelect_DrawPointer(m);
    }
}

void ModeSelect_Draw(ModeSelectScreen* m) {
    Screen_BeginDraw();
    DrawList(m);
    Screen_PresentFrame();
}

// The notice runs before the display lists, printer and screen exist, and in a region of its own
// that is popped before they are made. The progress is stored right after it, without waiting for
// the player to leave.
void ModeSelect_Init(ModeSelectScreen* m, int32_t initial) {
    ModeSelectState& s = m->s;
    Save_OpenBank(3);
    ModeSelect_ReadProgress(&s);
    if (s.notice_level == 1 || s.notice_level == 2) {
        Heap_PushRegion(HeapTag("PLGB"));
        // The notice index counts from 0, so level 2 runs notice 1.
        Frag_RunImage(kLinkRange_fragment67, 4, uint64_t(s.notice_level - 1));
        Heap_PopRegion(HeapTag("PLGB"));
        ModeSelect_SaveProgressIfChanged(&s);
        s.notice_level = 0;
    }
    const float* k = gModeSelectStrandConstants;
    const StrandConstants constants{k[0], k[1], k[2], k[3], k[4], k[5], k[6]};
    // A provisional circle: ModeSelect_BuildScreen moves the strands to the current item if there
    // is one.
    ModeSelect_CreatePointer(&s.pointer, constants, 100.0f, 100.0f, 100.0f);
    std::memcpy(s.shrink, gModeSelectShrinkFactors, sizeof s.shrink);
    for (int32_t d = 0; d < 4; d++) {
        s.masks[d] = gModeSelectDirectionMasks[d];
    }
    // Lets ModeSelect_Update have the screen rebuilt in the middle of the unlock sequence through
    // the state alone.
    s.rebuild = Rebuild;
    for (int32_t port = 0; port < 4; port++) {
        GbCart_ClearSlotInUse(port);
    }
    Seg_LoadFile(1, 0x446E30, 0x447D00, 0);
    Gfx_AllocDisplayLists(0x10000, 0);
    Text_CreatePrinter(8, 0);
    Screen_Open(Screen_Create(1, 0, 2, 0, 2, 1));
    Screen_PresentBlankFrames(2);
    Screen_FadeIn(8);
    ModeSelect_BuildScreen(m, initial, true);
    if (s.unlock) {
        Sound_PlayEventEffect(kSoundEventUnlockFlash);
    }
}

// Releases in the reverse order of ModeSelect_Init: the built screen's region first, then the
// screen, the printer and the display lists.
void ModeSelect_Finish(ModeSelectScreen* m) {
    Archive_ForgetCommon();
    Heap_PopRegion(HeapTag("PSRS"));
    Screen_Close();
    Text_FreePrinter();
    Gfx_FreeDisplayLists();
    ModeSelect_SaveProgressIfChanged(&m->s);
}

// The storage is static, so the object is destroyed and constructed again in place to give each
// opening its default values. State pointers from an earlier opening then refer to the new screen.
ModeSelectScreen* NewScreen() {
    static ModeSelectScreen screen;
    screen.~ModeSelectScreen();
    g_screen = new (&screen) ModeSelectScreen;
    return g_screen;
}

}  // namespace

// Builds the screen without reading progress, running a notice or opening a display, and starts
// directly in phase 1. The shrink factors, direction masks and rebuild callback are not filled in
// here.
ModeSelectState* ModeSelect_OpenForDrawing(int32_t initial) {
    ModeSelectScreen* m = NewScreen();
    const float* k = gModeSelectStrandConstants;
    ModeSelect_CreatePointer(&m->s.pointer, StrandConstants{k[0], k[1], k[2], k[3], k[4], k[5], k[6]}, 100.0f,
                             100.0f, 100.0f);
    ModeSelect_BuildScreen(m, initial, true);
    m->s.phase = 1;
    return &m->s;
}

// Emits the drawing only; beginning and presenting the frame are left to the caller. Does nothing
// while no screen is open.
void ModeSelect_DrawFrameList() {
    if (g_screen != nullptr) {
        DrawList(g_screen);
    }
}

// Returns the value chosen, or 0 when the player leaves with B. Each frame updates before it
// draws, so the lock marks and strands match the phase just entered; phase 3 ends the loop after
// its own frame is drawn.
uint32_t ModeSelect_Run(uint64_t initial_word, uint64_t) {
    ModeSelectScreen* m = NewScreen();
    Heap_PushRegion(HeapTag("PSLD"));
    ModeSelect_Init(m, int32_t(initial_word));
    while (m->s.phase != 3) {
        Input_ReadPads();
        ModeSelect_Update(&m->s, Input_Pressed(0), Screen_GetFadeState());
        ModeSelect_SetLockMarks(m, ModeSelect_IsInputOpen(&m->s));
        ModeSelect_Draw(m);
    }
    ModeSelect_Finish(m);
    Heap_PopRegion(HeapTag("PSLD"));
    g_screen = nullptr;
    // The screen has static storage, so m stays valid after g_screen is cleared.
    return uint32_t(m->s.chosen);
}
