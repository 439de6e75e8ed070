// The main menu's drawing: its trees and their node callbacks, the caption, the backdrop's partial
// redraw, the player-count window's tree, the sparkles, the burst and the resume dialog's windows.
//
// The trees' node callbacks (the face's title slide and brows, the items' signs lit under the
// pointer and their captions, the message line, the player-count window's pieces), the caption, the
// backdrop's redraw (the "WPnn"/"CHnn" rectangles cut from a whole 640x480 picture; a smaller
// picture is drawn whole, so nothing is read past it), the player-count window's tree, the
// sparkles, the burst and the resume and confirm windows with their texts.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "data/session.h"
#include "fragments/menu_library/dialog_draw.h"
#include "fragments/main_menu/main_menu.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "graphics/ui.h"
#include "graphics/vectors.h"
#include "graphics/window.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "graphics/sprite.h"
#include "libultra/gu.h"

using namespace FrontEndDraw;

namespace {

// Node callbacks receive only an event and a node, so the flow and scene reach them through these
// two pointers. MainMenu_AttachTrees and MainMenu_DrawFrameList set both together, which is why
// the callbacks test g_flow alone before using either.
MainMenuFlow* g_flow = nullptr;
MainMenuScene* g_scene = nullptr;

constexpr int32_t kDialogMessages = 23;
constexpr int32_t kModeMessages = 18;

// Changes just the kUiVisible bit and hands `shown` back, so a caller can update the node and test
// the result in one condition.
bool Visible(UiNode* node, bool shown) {
    node->flags = uint8_t(shown ? node->flags | kUiVisible : node->flags & ~kUiVisible);
    return shown;
}

// ---- Face ----

void MainMenu_AnimTitleNode(int32_t event, UiNode* node) {
    if (event == 0) {
        // The start x is stored as 16 unsigned bits. Without the cast a negative x would be
        // sign-extended into the high half, where the slide's offset is counted.
        node->value = uint64_t(uint16_t(node->x));
        return;
    }
    if (event != 1 || g_flow == nullptr || !g_flow->title_slide) {
        return;
    }
    // The offset lives in the value's high half, the start x in its low half.
    const int32_t start = int16_t(node->value & 0xFFFF);
    // The offset grows by 64 per event 1 and stops at 640, so the slide takes ten steps. A node
    // that starts at x 100 stands at 164 after the first; at the tenth it reaches 740 and is
    // hidden.
    const int32_t offset = std::min<int32_t>(int32_t(node->value >> 16) + 64, 640);
    node->value = uint64_t(uint32_t(offset) << 16 | uint16_t(start));
    node->x = int16_t(start + offset);
    Visible(node, offset < 640);
}

void MainMenu_AnimEyesNode(int32_t event, UiNode* node) {
    // The value tells the two nodes sharing this callback apart: "MAYU" is attached with 1 and is
    // hidden at event 0, while "EYES" has 0 and is left as it is.
    if (event == 0 && node->value == 1) {
        Visible(node, false);
    }
}

// ---- Menu ----

// Items 3-5: the caption of the item the pointer stands on.
void MainMenu_ItemLabelCallback(int32_t event, UiNode* node) {
    if (event != 1 || g_flow == nullptr) {
        return;
    }
    const int32_t item = int32_t(node->value);
    // Visible comes first in the condition, so the label is shown or hidden whatever its kind;
    // only a text node goes on to select a caption. The pointer must be idle, so no caption is
    // chosen during a move or hop.
    if (Visible(node, g_flow->pointer.item == item && g_flow->pointer.state == kPointerIdle) && node->kind == kUiText &&
        item >= 0 && item < kMainMenuItemCount) {
        g_scene->caption = &g_scene->captions[item];
    }
}

// Signs and gates: the item's sign is lit while the pointer stands on it, dimmed otherwise.
void MainMenu_ItemSignCallback(int32_t event, UiNode* node) {
    if (event != 1 || g_flow == nullptr || node->kind != kUiImage) {
        return;
    }
    auto* image = reinterpret_cast<UiImageNode*>(node);
    // Only the item number is compared, not the pointer's state, so unlike the label a sign stays
    // lit through the idle, squash and hop states. The same level goes to red, green and blue,
    // which keeps the dimming neutral.
    const uint8_t level = g_flow->pointer.item == int32_t(node->value) ? 255 : 160;
    image->combine = 0x11;
    image->prim[0] = image->prim[1] = image->prim[2] = level;
    image->prim[3] = 255;
}

// The gates of items 0-2 light and dim as the signs do.
void MainMenu_ItemGateCallback(int32_t event, UiNode* node) {
    MainMenu_ItemSignCallback(event, node);
}

void MainMenu_MessageTextCallback(int32_t event, UiNode* node) {
    if (event != 1 || g_flow == nullptr) {
        return;
    }
    // The line appears once the window is fully open (1), not while it opens (3) or closes (4).
    // Only the message entry is replaced; the file stays the one the node came with.
    if (Visible(node, g_flow->window_anim == 1) && node->kind == kUiText) {
        auto* text = reinterpret_cast<UiTextNode*>(node);
        text->message_entry = MainMenuEffect_Message(g_flow->effects.items, g_flow->pointer.item);
    }
}

void MainMenu_CartCallback(int32_t event, UiNode* node) {
    if (event == 1 && g_flow != nullptr) {
        Visible(node, g_flow->record0_filled);
    }
}

void MainMenu_MobileCallback(int32_t event, UiNode* node) {
    if (event == 1 && g_flow != nullptr) {
        Visible(node, MainMenuItem_Enabled(g_flow->pointer.items, 5));
    }
}

// ---- Player-count window ----

void MainMenu_WindowFrameCallback(int32_t event, UiNode* node) {
    if (event != 1 || g_flow == nullptr) {
        return;
    }
    // Step 0 counts as step 1 here: "slf0" (value 1) is visible in steps 0 and 1, "slf1" (value 2)
    // in step 2 only.
    Visible(node, g_flow->window_step == int32_t(node->value) || (node->value == 1 && g_flow->window_step == 0));
}

void HighlightCallback(int32_t event, UiNode* node, bool lit, bool shown) {
    // The event is tested before Visible runs, so other events leave the node untouched. On event
    // 1 the visibility is set for a node of any kind, but the colour only for a shown image.
    if (event != 1 || !Visible(node, shown) || node->kind != kUiImage) {
        return;
    }
    auto* image = reinterpret_cast<UiImageNode*>(node);
    image->combine = 0x11;
    const uint8_t level = lit ? 255 : 120;
    image->prim[0] = image->prim[1] = image->prim[2] = level;
    image->prim[3] = 255;
}

void MainMenu_PlayerCountCallback(int32_t event, UiNode* node) {
    if (g_flow != nullptr) {
        // The counts are shown in every step, so the chosen one stays lit while the strength
        // question is being answered.
        HighlightCallback(event, node, g_flow->request->player_choice == node->value, true);
    }
}

void MainMenu_StrengthCallback(int32_t event, UiNode* node) {
    if (g_flow != nullptr) {
        HighlightCallback(event, node, g_flow->request->strength == node->value, g_flow->window_step == 2);
    }
}

// "1p_m" marks the player count; "2p0m" and "2p1m" the strength question's sides.
void MainMenu_WindowCursorCallback(int32_t event, UiNode* node) {
    if (event == 1 && g_flow != nullptr) {
        const int32_t v = int32_t(node->value);
        // A side is hidden when its value is strength + 1. Strength 0 hides "2p0m" (1) and shows
        // "2p1m" (2), strength 1 does the reverse, and strength 2 shows both.
        Visible(node, v == 0 ? g_flow->window_step == 1 : g_flow->window_step == 2 && g_flow->request->strength + 1 != v);
    }
}

void MainMenu_WindowMarkCallback(int32_t event, UiNode* node) {
    if (event == 1 && g_flow != nullptr) {
        // In step 2 a strength of 0 to 2 shows exactly one of the three marks; in the other steps
        // all three are hidden.
        Visible(node, g_flow->window_step == 2 && g_flow->request->strength == node->value);
    }
}

// One node to attach: `tree` points at the scene's field rather than at the tree, and `value` is
// the number the callback later reads from node->value, such as an item or a strength.
struct CallbackRow {
    UiNode** tree;
    const char* tag;
    UiCallback callback;
    uint64_t value;
};

uint64_t Host(UiCallback f) {
    return uint64_t(reinterpret_cast<uintptr_t>(f));
}

// Packs the first four characters with the first one highest, so "WP07" becomes 0x57503037. The
// string must have at least four characters.
uint32_t Tag(const char* s) {
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

// The rectangles of the nodes tagged with two letters and two decimal digits, in number order.
void CollectRects(UiNode* tree, const char* letters, MainMenuRedrawList* list) {
    // The count starts again from 0, so attaching a second time replaces the list instead of
    // extending it. Numbers without a node are skipped and leave no gap: nodes 00, 01 and 05 fill
    // entries 0 to 2.
    list->count = 0;
    for (int32_t n = 0; n < 100 && list->count < kMainMenuRedrawRects; n++) {
        char tag[5];
        std::snprintf(tag, sizeof tag, "%c%c%02d", letters[0], letters[1], n);
        if (UiNode* node = Ui_FindNode(tree, Tag(tag))) {
            list->rects[list->count++] = ScreenRect{node->x, node->y, node->width, node->height};
        }
    }
}

// Rounds to the nearest integer with halves away from zero: 2.5 gives 3 and -2.5 gives -3. The
// conversion alone would cut towards zero.
int32_t Round(float v) {
    return int32_t(v > 0.0f ? v + 0.5f : v - 0.5f);
}

uint32_t ColourWord(const uint8_t* c, int32_t alpha) {
    return Rgba(c[0], c[1], c[2], alpha);
}

// ---- The resume dialog ----

void DialogSetUp(const uint8_t* tint) {
    // The called list runs first, so that the render mode and colours set after it are the ones in
    // force. `tint` must hold four bytes, the last being the alpha.
    CallList(kTextureSetUpSecond);
    RenderMode(kOpaqueMode);
    Sync();
    Env(Rgba(tint, tint[3]));
    Prim(Rgba(0, 0, 0, 255));
}

// Sets no colours or modes of its own, so DialogSetUp has to run before it. Without the sheet or
// its texture nothing is drawn.
void MainMenu_DrawInsetFrame(int32_t x, int32_t y, int32_t w, int32_t h) {
    SpriteImage* sheet = Sprite_Get(81, 0);
    if (sheet != nullptr && Sprite_LoadTexture(sheet) != 0) {
        DrawFramePieces(sheet, x, y, w, h);
    }
}

// A dialog window: its picture (sprite 82/1) stretched over it, then its frame (sprite 81/1).
void MainMenu_DrawDialogPicture(const MainMenuDialogWindow& w, const uint8_t* tint) {
    const int32_t x = w.x + w.offset_x, y = w.y + w.offset_y;
    SpriteImage* picture = Sprite_Get(82, 1);
    // A window of 10 pixels or less in either direction gets no picture; its frame has no such
    // limit and is still drawn.
    if (picture != nullptr && w.w > 10 && w.h > 10) {
        DialogSetUp(tint);
        DrawStretchedFill(picture, x, y, w.w, w.h, 5);
    }
}

void MainMenu_DrawDialogFrame(const MainMenuDialogWindow& w, const uint8_t* tint) {
    const int32_t x = w.x + w.offset_x, y = w.y + w.offset_y;
    SpriteImage* frame = Sprite_Get(81, 1);
    if (frame != nullptr) {
        // The set-up is repeated here because the picture may have been skipped, and then nothing
        // has set the state for this window yet.
        DialogSetUp(tint);
        if (Sprite_LoadTexture(frame) != 0) {
            DrawFramePieces(frame, x, y, w.w, w.h);
        }
    }
}

void DrawDialogWindow(const MainMenuDialogWindow& w, const uint8_t* tint) {
    // The picture goes first so that the frame's border lies over its edges.
    MainMenu_DrawDialogPicture(w, tint);
    MainMenu_DrawDialogFrame(w, tint);
}

void Print(int32_t x, int32_t y, int32_t mode, int32_t file, int32_t entry) {
    const char* text = Msg_Get(file, entry);
    // Modes are 0 plain, 1 centred and 2 right-aligned. The message is passed as an argument to
    // "%s", so a percent sign in it is printed and not read as a format; a missing message prints
    // as empty text.
    Text_DrawAlignedFormat(x, y, mode, "%s", text != nullptr ? text : "");
}

// Choice n of the fragment's choice texts (three for the resume window, two for the confirmation).
void Choice(int32_t x, int32_t y, int32_t n, bool selected) {
    // The selected choice is yellow (blue 0), the others white. The colour stays set afterwards,
    // so the caller has to choose its own before printing more.
    Text_SetColor(255, 255, selected ? 0 : 255, 255);
    Print(x, y, 0, kDialogMessages, gMainMenuChoiceTexts[n]);
}

uint16_t Be16(const uint8_t* p) {
    return uint16_t(p[0] << 8 | p[1]);
}

// The resume window's two insets, untinted.
void MainMenu_DrawResumeInsets(int32_t x, int32_t y) {
    const uint8_t white[4] = {255, 255, 255, 255};
    DialogSetUp(white);
    MainMenu_DrawInsetFrame(x + 54, y + 36, 300, 97);
    MainMenu_DrawInsetFrame(x + 54, y + 172, 300, 82);
}

// The header is read by byte: 0-1 the mode and 2-3 the room, both big-endian, 4 whether the sprite
// is drawn, 5 and 6 passed on for the match text, 7 the number in message 40.
void MainMenu_DrawResumeDialog(const MainMenuDialog& d, const MainMenuDialogWindow& w, const uint8_t* header) {
    const int32_t x = w.x + w.offset_x, y = w.y + w.offset_y;
    CallList(kTextureSetUpSecond);
    // Black grounds for the two insets, laid down before them. Each is 4 pixels smaller on every
    // side than its inset: 58, 40, 292 by 89 lies inside 54, 36, 300 by 97. Change both together.
    Gfx_DrawPrimRect(x + 58, y + 40, 292, 89, 0, 0, 0);
    Gfx_DrawPrimRect(x + 58, y + 176, 292, 74, 0, 0, 0);
    MainMenu_DrawResumeInsets(x, y);
    if (header[4] != 0) {
        CallList(kTextureSetUp);
        Sprite_Draw(x + 67, y + 40, Sprite_Get(285, 0), 0, 0);
    }
    // The pointer is left out once the focus moves to the confirm window, but the choice under the
    // cursor stays yellow. Its rows follow the texts' spacing of 22, one pixel lower: cursor 2
    // gives y + 225 beside the text at y + 224.
    if (d.focus == 0) {
        Window_DrawBobbingPointer(x + 60, y + 22 * d.cursor + 181);
    }
    const uint16_t mode = Be16(header), room = Be16(header + 2);
    Text_Begin();
    Text_SetFont(8, 0);
    Text_SetLineSpacing(24);
    Text_SetColor(255, 255, 255, 255);
    Print(x + 54, y + 10, 0, kDialogMessages, 34);
    Print(x + 54, y + 146, 0, kDialogMessages, 35);
    Print(x + w.w / 2, y + 261, 1, kDialogMessages, 39);
    for (int32_t i = 0; i < 3; i++) {
        Choice(x + 102, y + 22 * i + 180, i, d.cursor == i);
    }
    Text_SetColor(210, 0, 0, 255);
    Print(x + 92, y + 42, 0, kModeMessages, Session_ModeNameEntry(mode));
    Print(x + 92, y + 64, 0, kModeMessages, Session_RoomNameEntry(room));
    char match[128];
    // The match line is printed only when the formatter returns a text; otherwise the row stays
    // empty.
    if (Session_FormatMatchText(match, sizeof match, mode, room, header[5], header[6]) != nullptr) {
        Text_DrawAlignedFormat(x + 92, y + 86, 0, "%s", match);
    }
    if (mode < 256) {
        Text_SetColor(255, 255, 255, 255);
        // Number variable 1 is set before message 40 is fetched and printed, so the text can take
        // it up. Modes of 256 and above skip this line.
        Msg_SetNumberVar(1, header[7]);
        Print(x + 313, y + 108, 2, kDialogMessages, 40);
    }
    Text_End();
}

void MainMenu_DrawConfirmDialog(const MainMenuDialog& d, const MainMenuDialogWindow& w) {
    const int32_t x = w.x + w.offset_x, y = w.y + w.offset_y;
    if (d.focus == 1) {
        // The two rows are 27 apart like their texts: confirm 0 puts the pointer at y + 78 and 1
        // at y + 105, each 4 pixels below its choice's y.
        Window_DrawBobbingPointer(x + 192, y + 27 * d.confirm + 78);
    }
    Text_Begin();
    Text_SetFont(8, 0);
    Text_SetLineSpacing(24);
    Text_SetColor(255, 255, 255, 255);
    Print(x + w.w / 2, y + 17, 1, kDialogMessages, 30);
    // Choices 3 and 4 follow the resume window's three in the same table; confirm 0 selects the
    // first of them.
    Choice(x + 234, y + 74, 3, d.confirm == 0);
    Choice(x + 234, y + 101, 4, d.confirm == 1);
    Text_End();
}

}  // namespace

void MainMenu_AttachTrees(MainMenuFlow* f, MainMenuScene* s) {
    g_flow = f;
    g_scene = s;
    const CallbackRow rows[] = {
        {&s->face, "maik", MainMenu_AnimTitleNode, 0},
        {&s->face, "EYES", MainMenu_AnimEyesNode, 0},
        {&s->face, "MAYU", MainMenu_AnimEyesNode, 1},
        {&s->menu, "fu_m", MainMenu_ItemLabelCallback, 3},
        {&s->menu, "op_m", MainMenu_ItemLabelCallback, 4},
        {&s->menu, "co_m", MainMenu_ItemLabelCallback, 5},
        {&s->menu, "GTE0", MainMenu_ItemGateCallback, 0},
        {&s->menu, "GTE1", MainMenu_ItemGateCallback, 1},
        {&s->menu, "GTE2", MainMenu_ItemGateCallback, 2},
        {&s->menu, "fusi", MainMenu_ItemSignCallback, 3},
        {&s->menu, "optn", MainMenu_ItemSignCallback, 4},
        {&s->menu, "comi", MainMenu_ItemSignCallback, 5},
        {&s->menu, "cart", MainMenu_CartCallback, 0},
        {&s->menu, "mo_l", MainMenu_MobileCallback, 0},
        {&s->message, "MSG1", MainMenu_MessageTextCallback, 0},
        {&s->window, "slf0", MainMenu_WindowFrameCallback, 1},
        {&s->window, "slf1", MainMenu_WindowFrameCallback, 2},
        {&s->window, "1p1p", MainMenu_PlayerCountCallback, 0},
        {&s->window, "2p2p", MainMenu_PlayerCountCallback, 1},
        {&s->window, "yowa", MainMenu_StrengthCallback, 0},
        {&s->window, "futu", MainMenu_StrengthCallback, 1},
        {&s->window, "tuyo", MainMenu_StrengthCallback, 2},
        {&s->window, "1p_m", MainMenu_WindowCursorCallback, 0},
        {&s->window, "2p0m", MainMenu_WindowCursorCallback, 1},
        {&s->window, "2p1m", MainMenu_WindowCursorCallback, 2},
        {&s->window, "ma_0", MainMenu_WindowMarkCallback, 0},
        {&s->window, "ma_1", MainMenu_WindowMarkCallback, 1},
        {&s->window, "ma_2", MainMenu_WindowMarkCallback, 2},
    };
    for (const CallbackRow& row : rows) {
        // A tag that is not found in its tree is skipped, so a tree lacking some of these nodes
        // still works with the rest.
        if (UiNode* node = Ui_FindNode(*row.tree, Tag(row.tag))) {
            Ui_SetNodeCallback(node, Host(row.callback), row.value);
        }
    }
    // The items' landing points (nodes minus the item points) and the positions of items 3-5.
    const char* positions[3] = {"mt_f", "mt_o", "mt_c"};
    // This has to come before the landing offsets below, which are taken relative to the item
    // positions set here.
    for (int32_t i = 0; i < 3; i++) {
        if (UiNode* node = Ui_FindNode(s->menu, Tag(positions[i]))) {
            MainMenu_SetItemPos(&f->pointer, 3 + i, node->x, node->y);
        }
    }
    const char* landings[6] = {"kn_t", "kn_w", "kn_e", "kn_f", "kn_o", "kn_c"};
    for (int32_t i = 0; i < kMainMenuItemCount; i++) {
        if (UiNode* node = Ui_FindNode(s->menu, Tag(landings[i]))) {
            int16_t x = 0, y = 0;
            MainMenu_GetItemPos(&f->pointer, i, &x, &y);
            // The offset is the landing node minus the item's position: an item at x 100 with its
            // node at 112 gets 12. If the positions were changed afterwards, the landing points
            // would shift with them.
            MainMenu_SetItemOffset(&f->pointer, i, int16_t(node->x - x), int16_t(node->y - y));
        }
    }
    // The items' captions: the label nodes' texts where they stand.
    for (int32_t i = 0; i < kMainMenuItemCount; i++) {
        s->captions[i] = MainMenuCaption{};
    }
    const char* labels[3] = {"fu_m", "op_m", "co_m"};
    for (int32_t i = 0; i < 3; i++) {
        UiNode* node = Ui_FindNode(s->menu, Tag(labels[i]));
        // An item without a text label keeps the default caption made above, as items 0-2 do; no
        // label callback selects theirs.
        if (node == nullptr || node->kind != kUiText) {
            continue;
        }
        const auto* text = reinterpret_cast<const UiTextNode*>(node);
        MainMenuCaption& c = s->captions[3 + i];
        c.file = text->message_file;
        c.entry = text->message_entry;
        c.font = text->font;
        std::memcpy(c.colour1, text->color1, 4);
        std::memcpy(c.colour2, text->color2, 4);
        c.x = node->x;
        c.y = node->y;
        // Kind 0 makes the node's x the centre of the printed line, not its left edge.
        c.kind = 0;
    }
    CollectRects(s->menu, "WP", &s->lists[0]);
    CollectRects(s->menu, "CH", &s->lists[1]);
}

void MainMenu_RedrawBackground(MainMenuFlow* f, MainMenuScene* s) {
    if (s->backdrop == nullptr) {
        return;
    }
    // The rectangles are cut from a whole 640x480 picture; a smaller one is drawn whole, so that
    // nothing is read past its end.
    const bool whole_screen = game_heap_block_size(s->backdrop) >= 640u * 480u * 2u;
    if (f->full_redraw != 0 || !whole_screen) {
        Gfx_DrawBackground(s->backdrop);
        // A counter of 2 gives two whole frames before the rectangles take over. -1 is never
        // changed here, so every frame stays whole until something else sets the counter.
        if (f->full_redraw > 0) {
            f->full_redraw--;
        }
        return;
    }
    const MainMenuRedrawList& list = s->lists[f->redraw_list != 0 ? 1 : 0];
    for (int32_t i = 0; i < list.count; i++) {
        const ScreenRect& r = list.rects[i];
        // Each rectangle gets its own scissor, and the full one is restored after the loop;
        // otherwise the rest of the frame would be clipped to the last rectangle.
        MenuLib_SetScissorToRect(&r);
        MenuLib_DrawBackgroundRect(s->backdrop, r.x, r.y, r.width, r.height);
    }
    MenuLib_SetFullScreenScissor();
}

void MainMenu_DrawCaption(const MainMenuCaption* c) {
    if (c != nullptr) {
        Text_Begin();
        Text_SetFont(c->font, 0);
        Text_SetColor(c->colour1[0], c->colour1[1], c->colour1[2], c->colour1[3]);
        // The second colour is used only when it differs from the first. The printer must then go
        // back to the single texture, or later text would be drawn in the dual one too.
        const bool dual = std::memcmp(c->colour1, c->colour2, 4) != 0;
        if (dual) {
            Text_SetColor2(c->colour2[0], c->colour2[1], c->colour2[2], c->colour2[3]);
            Text_UseDualTexture();
        }
        // Caption kinds and print modes are numbered differently: kind 0 (centred) is mode 1, kind
        // 1 (right-aligned) is mode 2, and the rest are mode 0.
        const int32_t mode = c->kind == 0 ? 1 : c->kind == 1 ? 2 : 0;
        Print(c->x, c->y, mode, c->file, c->entry);
        if (dual) {
            Text_UseSingleTexture();
        }
        Text_End();
    }
    // Reached without a caption as well, so the font and colour after this call are the same in
    // both cases.
    Text_SetFont(8, 0);
    Text_SetColor(0, 255, 255, 255);
}

void MainMenu_DrawWindowTree(MainMenuFlow* f, MainMenuScene* s) {
    if (f->window_anim == 0 && f->window_frame == 0) {
        return;
    }
    // The animation advances here, one step per call, so drawing the window twice in a frame would
    // run it twice as fast. It is stepped even when there is no tree to draw.
    MainMenu_StepWindowAnimation(f, s->window_rect);
    const int16_t* r = s->window_rect;
    if (s->window != nullptr && r[3] > 0) {
        s->window->x = r[0];
        s->window->y = r[1];
        s->window->width = r[2];
        s->window->height = r[3];
        MenuLib_DrawFilledWindow(r[0], r[1], r[2], r[3]);
        // While the rectangle grows or shrinks only the filled window is drawn; the tree's
        // contents wait until it is open.
        if (f->window_anim == 1) {
            Ui_DrawTree(s->window);
        }
    }
}

void MainMenu_DrawSparkles(const MainMenuEffects* e) {
    CallList(kTextureSetUp);
    for (const MainMenuSparkle& s : e->sparkles) {
        SpriteImage* sprite = s.active != 0 && s.sprite >= 0 ? Sprite_Get(159, s.sprite) : nullptr;
        // Scales of 0 or less must be dropped here, because the texture steps below divide by
        // them.
        if (sprite == nullptr || s.alpha <= 0 || s.scale_x <= 0.0f || s.scale_y <= 0.0f) {
            continue;
        }
        // Sprites are drawn at twice their scale: 16 pixels wide at scale 0.5 gives 16 on screen
        // with a texture step of 1024 (one texel per pixel), at scale 1 it gives 32 with 512. Size
        // and step must change together.
        const float w = sprite->width * 2.0f * s.scale_x, h = sprite->height * 2.0f * s.scale_y;
        Sprite_LoadTexture(sprite);
        Sync();
        Env(Rgba(255, 255, 255, s.alpha));
        Gfx_TexRect(int32_t(s.x - w / 2), int32_t(s.y - h / 2), Round(w), Round(h), 0, 0,
                    int32_t(1024.0f / (2.0f * s.scale_x)), int32_t(1024.0f / (2.0f * s.scale_y)), 0);
    }
}

void MainMenu_DrawBurst(MainMenuEffects* e) {
    MainMenuBurst& b = e->burst;
    if (b.active == 0) {
        return;
    }
    // The step may end the burst, so `active` is tested again after it. It also runs before the
    // sprite is checked, so the burst ages even when its sprite is absent.
    MainMenu_StepBurst(e);
    SpriteImage* sprite = Sprite_Get(147, 0);
    if (b.active == 0 || sprite == nullptr) {
        return;
    }
    CallList(kTextureSetUp);
    Sync();
    Prim(ColourWord(b.colour1, b.alpha));
    Env(ColourWord(b.colour2, 255));
    Sprite_LoadTexture(sprite);
    for (int32_t i = 0; i < 16; i++) {
        const float age = float(b.age);
        const float x = b.origin[i][0] + age * b.velocity[i][0];
        // The position is computed anew from the age, with nothing added up between frames.
        // Gravity counts with the full square of the age: velocity -8 and gravity 0.5 give -24 at
        // age 4 and 0, the starting height, at age 16.
        const float y = b.origin[i][1] + age * (b.velocity[i][1] + e->gravity * age);
        Gfx_TexRect(int32_t(x) - sprite->width / 2, int32_t(y) - sprite->height / 2, sprite->width, sprite->height, 0,
                    0, 1024, 1024, 0);
    }
}

void MainMenu_DrawDialogs(const MainMenuDialog* d, const MainMenuRequest* r) {
    static constexpr uint8_t kTints[2][4] = {{255, 255, 255, 255}, {220, 150, 150, 255}};
    // The confirm window is second, so it lies over the resume window; its reddish tint sets it
    // apart. Opening and closing windows are drawn with their contents too, only state 0 is left
    // out.
    for (int32_t i = 0; i < 2; i++) {
        const MainMenuDialogWindow& w = d->windows[i];
        if (w.state == 0) {
            continue;
        }
        DrawDialogWindow(w, kTints[i]);
        if (i == 0) {
            MainMenu_DrawResumeDialog(*d, w, r->suspended_header);
        } else {
            MainMenu_DrawConfirmDialog(*d, w);
        }
    }
}

void MainMenu_DrawFrameList(MainMenuFlow* f, MainMenuScene* s, uint16_t pressed, uint16_t repeated) {
    g_flow = f;
    g_scene = s;
    MainMenu_RedrawBackground(f, s);
    // Cleared before the menu tree is drawn, because the label callbacks choose the caption during
    // that drawing. Otherwise the last item's caption would remain after the pointer has left it.
    s->caption = nullptr;
    if (s->menu != nullptr) {
        Ui_DrawTree(s->menu);
    }
    // The pointer is stepped after the menu tree, so the signs and labels follow a move made here
    // one frame later, while the pointer itself is drawn at its new place at once.
    MainMenu_StepPointer(&f->pointer, pressed, repeated);
    MainMenu_DrawPointer(&f->pointer);
    // The fade covers what has been drawn so far: the backdrop, the menu and the pointer. The
    // window, message, sparkles, caption, face and dialogs come later and stay above it.
    if (f->fade_alpha > 0 && s->fade_picture != nullptr) {
        CallList(0x8220DBC8);
        Env(Rgba(255, 255, 255, f->fade_alpha));
        Gfx_DrawScreenImage(s->fade_picture);
    }
    MainMenu_DrawWindowTree(f, s);
    // Drawn after the window's animation step, so the message line sees this frame's window state.
    if (s->message != nullptr) {
        Ui_DrawTree(s->message);
    }
    MainMenu_DrawSparkles(&f->effects);
    MainMenu_DrawBurst(&f->effects);
    MainMenu_DrawCaption(s->caption);
    if (s->face != nullptr) {
        Ui_DrawTree(s->face);
    }
    MainMenu_DrawDialogs(&f->dialog, f->request);
    if (f->running) {
        // The phases wrap at 65536: the first comes round after 128 frames, the other two after
        // 64. They stand still while the menu is not running.
        s->phases[0] = uint16_t(s->phases[0] + 512);
        s->phases[1] = uint16_t(s->phases[1] + 1024);
        s->phases[2] = uint16_t(s->phases[2] + 1024);
    }
}

// Use this when no frame is open; inside an open one call MainMenu_DrawFrameList. Either one also
// advances the pointer, the burst and the window animation, so only one call belongs in each
// frame.
void MainMenu_DrawFrame(MainMenuFlow* f, MainMenuScene* s, uint16_t pressed, uint16_t repeated) {
    Screen_BeginDraw();
    MainMenu_DrawFrameList(f, s, pressed, repeated);
    Screen_PresentFrame();
}
