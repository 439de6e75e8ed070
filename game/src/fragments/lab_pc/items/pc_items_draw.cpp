// The item arrangement's picture: the frame, the row bars and rows of both panes in the
// second-generation bag's pocket colours, the titles, icons and counts, the help of the command
// rows or the item under the cursor, the pocket tabs and name, the list menu's help and the
// quantity chooser.
#include <cstdio>
#include <cstring>

#include "fragments/lab_box_lists/item_lists.h"
#include "fragments/lab_library/lab_commands.h"
#include "fragments/lab_pc/effects/pc_effects.h"
#include "fragments/lab_pc/frame/pc_frame.h"
#include "fragments/lab_pc/model/pc_item_rules.h"
#include "fragments/lab_pc/items/pc_items.h"
#include "fragments/lab_pc/base/pc_widgets.h"
#include "graphics/display_list.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "graphics/vectors.h"
#include "graphics/window.h"
#include "kernel/assets.h"

using namespace LabCommands;

namespace {

// The message file behind every Text() call in this picture; the entry numbers used below are
// positions in it.
constexpr int32_t kFile = 33;
// Row i has its text at 128 + 27 * i and its bar from 125 + 27 * i, both less the scroll offset,
// so row 2 at rest has text at 182 and a bar from 179. Pc_DrawItemRowBars carries these bar
// positions as plain numbers, so a change here must be matched there.
constexpr int32_t kFirstRowY = 128, kRowHeight = 27;
constexpr int32_t kBarLeft[2] = {52, 363}, kRowX[2] = {58, 369};
constexpr uint16_t kBarPlain = 0x39CF, kBarMarkedActive = 0x2AFF, kBarMarked = 0x39D7, kBarActive = 0x09A9;
// By pocket (items, balls, machines, key items): the marked row, the bright and the dim bar.
constexpr uint16_t kPocketBars[4][3] = {
    {0x2AFF, 0x09A9, 0x39CF}, {0x45A1, 0x0355, 0x0295}, {0xAC11, 0x8AD1, 0x5A0D}, {0xD325, 0x9157, 0x618F}};
constexpr uint8_t kTabColours[4][3] = {{40, 130, 154}, {100, 255, 100}, {240, 130, 10}, {255, 70, 140}};
constexpr uint8_t kPocketNameColours[4][3] = {{160, 190, 255}, {150, 255, 100}, {255, 200, 100}, {255, 140, 210}};
// Values of gPcFrameSubState. With kPlace and kPickAcross the active pane is the target and the
// item in hand lies under the other pane's cursor; with kPickInList both items are in the active
// pane and the first is s->picked.
constexpr uint32_t kPlace = 1, kPickInList = 2, kPickAcross = 3;

PcItemArrange* S() {
    return gPcItemArrange;
}

// A missing message becomes an empty string, so callers can pass the result straight on to the
// text drawing.
const char* Text(int32_t entry) {
    const char* t = Msg_Get(kFile, entry);
    return t != nullptr ? t : "";
}

bool SecondGenBag(int32_t kind) {
    return kind == kPcItemBag && !LabUi_IsFirstGenCart();
}

// A list in motion, asked to stop or resting off a row boundary can show part of a further row, so
// callers then draw nine rows instead of eight.
bool Scrolling(const LabScrollList& l) {
    return l.motion != 0 || l.stopRequest != 0 || l.offset != 0;
}

// True while the inactive pane's cursor marks the item in hand; the colours of both panes depend
// on this.
bool MovingSubState() {
    return gPcFrameSubState == kPlace || gPcFrameSubState == kPickAcross;
}

void Clip(int32_t x, int32_t y, int32_t w, int32_t h) {
    Gfx_SetScissor(&gGfxWritePos, int16_t(x), int16_t(y), int16_t(w), int16_t(h));
}

// The list entry a pane shows at a position (the open gap taking the cursor's place), or null.
const uint8_t* EntryAt(int32_t pane, int32_t position) {
    const PcItemArrange* s = S();
    // With a gap open, positions on screen and entries of the list differ by one from the cursor
    // on. With the gap at 4, position 3 is entry 3, position 4 is empty and position 5 is entry 4.
    if (s->gap[pane] != 0) {
        const int32_t gap = s->lists[pane].selected;
        if (position == gap) {
            return nullptr;
        }
        if (position > gap) {
            position--;
        }
    }
    return position >= 0 && position < Pc_ItemListCount(s->kind[pane]) ? ItemList_GetEntry(s->kind[pane], position)
                                                                        : nullptr;
}

// A null entry gives -1, which no pocket has, so a gap or an empty place can't pass for section 0.
int32_t SectionOf(const uint8_t* e) {
    return e != nullptr ? Pc_ItemSection(e[0]) : -1;
}

// The swap effect knows its subjects by the address of their entry, so this needs the list's own
// entry and not a copy.
bool Animated(const uint8_t* e) {
    return gLabSwapFx.kind >= 3 && gLabSwapFx.kind <= 5 &&
           LabUi_IsSwapFxSubject(gLabSwapFx.kind, reinterpret_cast<uintptr_t>(e));
}

const char* Title(int32_t kind) {
    switch (kind) {
        case kPcItemBag: return Text(LabUi_IsFirstGenCart() ? 17 : 18);
        case kPcItemStorage: return S()->storageTitle;
        case kPcItemBoxGen2: return Text(20);
        default: return Text(21);
    }
}

}  // namespace

// Chooses the bar colour and the grey flag together, so bar and text follow one set of rules.
// Lists without pockets use the plain colours; a second-generation bag uses kPocketBars by the
// row's section. The flag is cleared first, so it is set on every return path; grey may be null
// when just the colour is wanted.
uint16_t Pc_ItemRowBarColour(int32_t pane, int32_t row, bool* grey) {
    const PcItemArrange* s = S();
    const LabScrollList& l = s->lists[pane];
    const int32_t position = l.top + row;
    const bool active = pane == s->active;
    const uint32_t sub = gPcFrameSubState;
    const uint8_t* e = EntryAt(pane, position);
    bool dummy = false;
    bool& g = grey != nullptr ? *grey : dummy;
    g = false;
    if (!SecondGenBag(s->kind[pane])) {
        const bool marked = position == l.selected && ((MovingSubState() && !active) ||
                                                       (sub == kPickInList && active && position == s->picked));
        g = !active && !MovingSubState();
        // Exchanging with a second-generation bag needs an item of the same pocket, so rows of
        // another section turn grey. This affects the text alone; the bar keeps its active colour.
        if (active && sub == kPickAcross && SecondGenBag(s->kind[1 - pane]) && e != nullptr) {
            g = SectionOf(e) != SectionOf(Pc_GetPaneItemEntry(1, 1 - pane));
        }
        if (position >= l.count) {
            return kBarPlain;
        }
        if (marked) {
            return active || MovingSubState() ? kBarMarkedActive : kBarMarked;
        }
        return active || MovingSubState() ? kBarActive : kBarPlain;
    }
    if (position >= l.count) {
        return kBarPlain;
    }
    const int32_t own = SectionOf(e);
    // The gap row has no item and so no section; it borrows the items' colours unless the kPlace
    // case below replaces them.
    const int32_t pocket = own < 0 ? 0 : own;
    if (!active) {
        g = !MovingSubState();
        const bool marked = MovingSubState() && position == l.selected;
        return kPocketBars[pocket][marked ? 0 : MovingSubState() ? 1 : 2];
    }
    switch (sub) {
        case kPickInList:
        case kPickAcross: {
            // The first item is found through s->picked inside one list, but under the other
            // pane's cursor when exchanging across. Rows of its section stay bright and the others
            // go dim and grey.
            const int32_t wanted = sub == kPickInList ? SectionOf(EntryAt(pane, s->picked))
                                                      : SectionOf(Pc_GetPaneItemEntry(1, 1 - pane));
            const bool match = own == wanted;
            g = !match;
            if (sub == kPickInList && position == s->picked) {
                return kPocketBars[pocket][0];
            }
            return kPocketBars[pocket][match ? 1 : 2];
        }
        case kPlace: {
            const bool inside = position >= s->firstAllowed && position <= s->lastAllowed;
            const int32_t moving = SectionOf(Pc_GetPaneItemEntry(1, 1 - pane));
            if (!inside) {
                g = true;
                return kPocketBars[pocket][2];
            }
            const int32_t cursor = l.selected;
            const bool cursorInside = cursor >= s->firstAllowed && cursor <= s->lastAllowed;
            // While the cursor is within the allowed rows, they all take the moving item's pocket
            // colour, the gap included. A ball (section 1) therefore gives 0x0355, even where the
            // gap would otherwise have the items' colour. If the moving entry is null, its section
            // is -1 and each row keeps its own colour.
            return kPocketBars[cursorInside && moving >= 0 ? moving : pocket][1];
        }
        default: {
            // Machines stay in number order in this bag, so they are shown dim when the first item
            // for an exchange inside the list is being chosen.
            const bool dim = own == 2 && s->command == kPcItemCommandExchangeIn && s->barFocus == 0;
            g = dim;
            return kPocketBars[pocket][dim ? 2 : 1];
        }
    }
}

bool Pc_IsItemRowMarked(int32_t pane, int32_t row) {
    const PcItemArrange* s = S();
    const LabScrollList& l = s->lists[pane];
    const int32_t position = l.top + row;
    // The same conditions as for the marked bar in Pc_ItemRowBarColour, kept apart from the
    // colours; a change to one belongs in the other as well.
    return (MovingSubState() && pane != s->active && position == l.selected) ||
           (gPcFrameSubState == kPickInList && pane == s->active && position == s->picked);
}

// Needs an open Text_Begin and the caller's text colour. The quantity comes separately from the
// entry, so a caller can show a number other than the stored one.
void Pc_DrawItemRow(int32_t x, int32_t y, const uint8_t* entry, int32_t quantity) {
    if (entry == nullptr) {
        return;
    }
    Text_SetFont(8, 1);
    const char* name = ItemList_GetEntryName(entry);
    Text_DrawFormat(x, y, "%s", name != nullptr ? name : "");
    if (!Pc_ItemHasClass(entry, kPcItemKey)) {
        Text_SetFont(4, 1);
        // The number's x matches the count below the pane: 58 + 211 = 269 on the left and 369 +
        // 211 = 580 on the right.
        Text_DrawAlignedFormat(x + 211, y + 4, 2, "%d", int(quantity));
    }
}

void Pc_DrawItemRowBars(int32_t pane, int32_t rows) {
    const LabScrollList& l = S()->lists[pane];
    const bool lit = (MovingSubState() || gPcFrameSubState == kPickAcross) && pane == S()->active;
    for (int32_t i = 0; i < rows; i++) {
        int32_t bottom = 150 + kRowHeight * i - l.offset;
        if (i == kPcItemRows && bottom > 339) {
            bottom = 339;
        }
        // The top edge is held at 125, so a row scrolling out shrinks instead of running into the
        // title. With offset 10, row 0 goes from 125 to 140; from offset 25 on nothing of it is
        // left and the fill is skipped.
        const int32_t top = bottom - 25 < 125 ? 125 : bottom - 25;
        if (bottom > top) {
            Gfx_FillRect(&gGfxWritePos, kBarLeft[pane], top, 223, bottom - top, Pc_ItemRowBarColour(pane, i, nullptr));
        }
        // The separator lies one pixel below the bar and is drawn only within the list area. At
        // rest the eighth row's would fall on 340, so that row has none.
        if (bottom + 1 < 340 && bottom + 1 >= 125) {
            Gfx_FillRect(&gGfxWritePos, kBarLeft[pane], bottom + 1, 223, 1, lit ? 0x7D3F : 0x6319);
        }
    }
}

void Pc_DrawItemRows(int32_t pane, int32_t rows) {
    const PcItemArrange* s = S();
    const LabScrollList& l = s->lists[pane];
    // The clip cuts off the text of partly scrolled rows, which isn't shortened as the bars are.
    // The full screen is restored at the end, or later drawing would be cut to this pane.
    Clip(kBarLeft[pane], 125, 223, 215);
    Text_Begin();
    for (int32_t i = 0; i < rows; i++) {
        const uint8_t* e = EntryAt(pane, l.top + i);
        // The gap stays empty, and an entry that the swap effect is animating is left out of the
        // resting rows.
        if (e == nullptr || Animated(e)) {
            continue;
        }
        bool grey = false;
        // Called for the grey flag alone; the bars were already drawn in an earlier pass.
        Pc_ItemRowBarColour(pane, i, &grey);
        const uint8_t shade = grey ? 150 : 255;
        Text_SetColor(shade, shade, shade, 255);
        Pc_DrawItemRow(kRowX[pane], kFirstRowY + kRowHeight * i - l.offset, e, e[1]);
    }
    Text_SetColor(255, 255, 255, 255);
    Text_End();
    Clip(0, 0, 640, 480);
}

void Pc_DrawItemPaneCount(int32_t pane) {
    const int32_t kind = S()->kind[pane];
    const int32_t capacity = Pc_ItemListShownCapacity(kind);
    // A capacity of 0 means that this list shows no count, not that it is full or empty.
    if (capacity == 0) {
        return;
    }
    SpriteText_PrintF(pane == 0 ? 269 : 580, 341, 2, "%d/%d", int(Pc_ItemListCount(kind)), int(capacity));
}

// Handed to Pc_DrawTwoPaneFrame as a callback. It selects the sprite font and spacing that
// Pc_DrawItemPaneCount relies on.
void Pc_DrawItemCounts() {
    SpriteText_SelectFont(239, 0);
    SpriteText_SetSpacing(1);
    Pc_DrawItemPaneCount(0);
    Pc_DrawItemPaneCount(1);
}

void Pc_DrawItemArrangementHelp() {
    Text_Begin();
    Text_SetColor(255, 255, 255, 255);
    Text_SetFont(4, 1);
    Text_DrawAligned(320, 420, 1, Text(31));
    Text_SetFont(16, 1);
    // Messages 0 to 4 are the commands' help in the order of PcItemCommand, so the enum and the
    // message file must keep the same order.
    Text_DrawAligned(320, 387, 1, Text(S()->command));
    Text_End();
}

void Pc_DrawPocketTabs() {
    const PcItemArrange* s = S();
    if (!SecondGenBag(s->kind[s->active]) || Pc_ItemListCount(kPcItemBag) == 0 || gLabSwapFx.kind != 0) {
        return;
    }
    // Items, machines (the items' tab mirrored), key items, balls.
    const struct {
        int32_t section, image, x, y;
        uint16_t flags;
    } tabs[4] = {{0, 0, 63, 402, 0}, {2, 0, 89, 402, kSpriteFlipX}, {3, 1, 70, 392, 0}, {1, 2, 74, 409, 0}};
    const int32_t current = Pc_GetCursorPocketSection();
    for (const auto& t : tabs) {
        SpriteImage* image = Sprite_Get(s->tabFile, t.image);
        if (image == nullptr) {
            continue;
        }
        const uint8_t* c = kTabColours[t.section];
        const bool lit = t.section == current;
        Sync();
        Emit(0xFA000000, lit ? Rgba(c[0], c[1], c[2], 255) : Rgba(255, 255, 255, 255));
        Emit(0xFB000000, lit ? Rgba(c[0], c[1], c[2], 255) : Rgba(255, 255, 255, 255));
        Sprite_DrawFlags(t.x, t.y, image, 0, t.flags, 0);
    }
}

void Pc_DrawPocketName() {
    const PcItemArrange* s = S();
    if (!SecondGenBag(s->kind[s->active]) || Pc_ItemListCount(kPcItemBag) == 0) {
        return;
    }
    const int32_t section = Pc_GetCursorPocketSection();
    const uint8_t* c = kPocketNameColours[section & 3];
    Text_Begin();
    Text_SetFont(4, 1);
    Text_SetColor(c[0], c[1], c[2], 255);
    // The pocket names are messages 32 to 35 by section, so the machines, section 2, use message
    // 34.
    Text_DrawAligned(111, 402, 0, Text(32 + section));
    Text_SetColor(255, 255, 255, 255);
    Text_End();
}

void Pc_DrawListChoiceHelp() {
    const PcItemListMenu* m = gPcItemListMenu;
    if (m == nullptr) {
        return;
    }
    Sync();
    Emit(0xFA000000, Rgba(220, 220, 180, 255));
    if (SpriteImage* bar = Sprite_Get(17, 0)) {
        Sprite_DrawClipped(49, 378, 540, 63, bar, 0, 0);
    }
    // Place 0 is just a filler, because the bag's description depends on the cartridge and is
    // chosen below.
    static constexpr int32_t kDescriptions[4] = {0, 24, 25, 26};
    // The menu's rows are in the order of the list kinds, so the cursor serves directly as the
    // kind.
    const int32_t kind = m->menu.cursor;
    const int32_t entry = kind == 0 ? (LabUi_IsFirstGenCart() ? 22 : 23) : kDescriptions[kind & 3];
    Text_Begin();
    Text_SetColor(255, 255, 255, 255);
    Text_SetFont(8, 1);
    Text_SetLineSpacing(26);
    Text_DrawAligned(320, 387, 1, Text(entry));
    Text_End();
}

void Pc_DrawQuantityChooser() {
    const PcQuantityChooser* c = gPcQuantityChooser;
    // Nothing is drawn until the panel is fully open.
    if (c == nullptr || c->panel->state != kLabPanelOpen) {
        return;
    }
    const int32_t y = c->panel->y;
    Text_Begin();
    Text_SetColor(255, 255, 255, 255);
    Text_SetFont(8, 1);
    Text_DrawAligned(c->textX, y + 19, 0, Text(30));
    // Both digits are always drawn, so 5 appears as 05 and 47 as 4 and 7, each at its own x so
    // that the arrows can point at one of them.
    Text_DrawAlignedFormat(c->tensX, y + 19, 0, "%d", c->value / 10);
    Text_DrawAlignedFormat(c->unitsX, y + 19, 0, "%d", c->value % 10);
    Text_End();
    // Once the quantity is chosen the number stays, but the arrows go.
    if (gPcQuantityState != 1) {
        return;
    }
    SpriteImage* arrow = Sprite_Get(28, 0);
    if (arrow == nullptr) {
        return;
    }
    // At most two pixels either way. It is added to the upper arrow and subtracted from the lower,
    // so they close in on the digit and draw apart together.
    const int32_t wobble = int32_t(2.0f * Math_Sin(c->wobble));
    const int32_t x = c->digit == 1 ? c->unitsX : c->tensX;
    Sync();
    Emit(0xFA000000, Rgba(255, 255, 0, 255));
    Sprite_DrawFlags(x, y + 9 + wobble, arrow, 0, 0, 0);
    Sprite_DrawFlags(x, y + 40 - wobble, arrow, 0, kSpriteFlipY, 0);
}

// Draws what the panels' state allows: only the list menu's help while the screen is hidden, the
// backdrop until the main panel is open, the single-pane frame with the command help until the
// left one is, and then the full picture. In the full picture each layer covers those before it,
// so the order of the calls matters.
void Pc_DrawItemArrangement() {
    PcItemArrange* s = S();
    if (s == nullptr) {
        return;
    }
    if (gLabShared.screenVisible == 0) {
        if (s->listMenuOpen != 0) {
            Pc_DrawListChoiceHelp();
        }
        return;
    }
    const LabPanel* main = Pc_GetWidgetRecord(kPcFrameMain);
    const LabPanel* left = Pc_GetWidgetRecord(kPcFrameLeft);
    if (main == nullptr || main->state != kLabPanelOpen) {
        Pc_DrawFrameBackdrop();
        return;
    }
    if (left == nullptr || left->state != kLabPanelOpen) {
        Pc_DrawSinglePaneFrame(true, s->active != 0);
        Pc_DrawItemArrangementHelp();
        return;
    }
    Pc_DrawWallpaperClipped(&s->countdown);
    // The bars after the frame, whose panes are filled.
    Pc_DrawTwoPaneFrame(true, s->active, s->barFocus == 0, s->command, &s->lists[0], &s->lists[1], Pc_DrawItemCounts);
    for (int32_t pane = 0; pane < 2; pane++) {
        Pc_DrawItemRowBars(pane, Scrolling(s->lists[pane]) ? kPcItemRows + 1 : kPcItemRows);
    }
    LabUi_RunSwapFxPre();
    if (s->barFocus == 0) {
        Pc_DrawPocketTabs();
    }
    for (int32_t pane = 0; pane < 2; pane++) {
        const int32_t x = pane == 0 ? 70 : 568;
        // Relies on the order of the kinds: both console boxes come after the two cartridge lists,
        // which show the cartridge's icon instead.
        if (s->kind[pane] >= kPcItemBoxGen2) {
            if (SpriteImage* icon = Sprite_Get(56, 0)) {
                Sprite_Draw(x, 80, icon, 0, 0);
            }
        } else {
            LabUi_DrawCartIcon(gLabShared.cartKind, x, 80, 0, 0);
        }
    }
    Text_Begin();
    Text_SetColor(255, 255, 255, 255);
    Text_SetFont(4, 1);
    Text_DrawAligned(169, 83, 1, Title(s->kind[0]));
    Text_DrawAligned(469, 83, 1, Title(s->kind[1]));
    Text_End();
    for (int32_t pane = 0; pane < 2; pane++) {
        Pc_DrawItemRows(pane, Scrolling(s->lists[pane]) ? kPcItemRows + 1 : kPcItemRows);
    }
    Clip(44, 72, 553, 383);
    if (s->barFocus != 0) {
        Pc_DrawItemArrangementHelp();
    } else {
        Pc_DrawPocketName();
        const int32_t me = s->active;
        // An item's description needs an entry under the cursor, so it is left out for an empty
        // list, an open gap or a running swap effect.
        if (gLabSwapFx.kind == 0 && s->gap[me] == 0 && Pc_ItemListCount(s->kind[me]) > 0) {
            Text_SetFont(8, 1);
            Text_SetLineSpacing(26);
            Pc_DrawMachineInfo(Pc_GetPaneItemEntry(1, me), 387, 413, 200, 360, 460, 380);
        }
    }
    Clip(0, 0, 640, 480);
    // Runs after the clip is back to the full screen, so the effect isn't held to the frame. The
    // early returns above skip it, so it takes no step from here while the panes aren't open.
    LabUi_StepSwapFx();
    Pc_DrawPaneCursor(s->active, s->barFocus != 0, s->command, &s->lists[0], &s->lists[1],
                      gPcQuantityState == 2 || LabUi_CountOpenPanels() == 0);
}
