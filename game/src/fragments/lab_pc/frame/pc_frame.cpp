// The arrangement screens' shared frame: its widget chain, its drawing and the pane cursor.
#include "fragments/lab_pc/frame/pc_frame.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "fragments/lab_growth/evolve.h"
#include "fragments/lab_library/lab_commands.h"
#include "fragments/lab_pc/base/pc_screens.h"
#include "fragments/lab_pc/menu/pc_menu.h"
#include "fragments/lab_pc/base/pc_widgets.h"
#include "graphics/display_list.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "graphics/window.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "sound/game_sound.h"

using namespace LabCommands;

// Opens, steps, draws and closes the window frame that the arrangement screens share, and draws
// their notices, text boxes and cursors. The windows form a chain: Pc_OpenTwoPaneFrame opens the
// main pane and the rows, the main pane's opening starts the two side panes, Pc_CloseFrameSubPanes
// closes those, and the left one's closing then closes the rest. When the main pane has closed,
// the frame is freed and the screen's closing callback runs. gPcFrame is set from opening until
// that moment, and the frame's drawing calls do nothing while it is null.
PcFrame* gPcFrame;
// 0 lets the focused side's arrows light up; 1 and 3 make both side panes bright and turn round
// the test for greyed row icons.
uint32_t gPcFrameSubState;

namespace {

constexpr uint16_t kRowIconFile = 15;
// 3840 is 0x0F00, the same mask SetTwoListMenuMode passes for its lists.
constexpr uint32_t kListButtons = 3840;

// Reads through gPcFrame unchecked, so callers have to make sure that a frame is open.
const PcFrameLayout& L() {
    return gPcFrame->layout;
}

// Hung on the left pane alone, so the main pane and the rows are told to close once and not once
// for each side.
void OnSubPaneClosed() {
    Pc_CloseWidgetRecord(kPcFrameMain, 1);
    Pc_CloseWidgetRecord(kPcFrameRows, 1);
}

void OnMainClosed() {
    PcFrame* f = gPcFrame;
    if (f == nullptr) {
        return;
    }
    // The callback is copied out before the frame is freed, and gPcFrame is null before it runs,
    // so the callback finds no frame open and may start a new one.
    const LabCallback closing = f->closing;
    gPcFrame = nullptr;
    Heap_FreeScratch(f);
    if (closing != nullptr) {
        closing();
    }
}

void OnMainOpened() {
    const PcFrameLayout& l = L();
    Pc_OpenWidgetRecord(kPcFrameLeft, l.leftPane.x, l.leftPane.y, uint16_t(l.leftPane.w), uint16_t(l.leftPane.h),
                        nullptr, OnSubPaneClosed, 1);
    Pc_OpenWidgetRecord(kPcFrameRight, l.rightPane.x, l.rightPane.y, uint16_t(l.rightPane.w), uint16_t(l.rightPane.h),
                        nullptr, nullptr, 1);
}

const uint8_t* Shade(bool bright) {
    return bright ? kPcPaneBright : kPcPaneDim;
}

// True while a window opens or closes as well as while it is open, unlike Open below.
bool Drawn(int32_t record) {
    const LabPanel* r = Pc_GetWidgetRecord(record);
    return r != nullptr && r->state != kLabPanelClosed;
}

bool Open(int32_t record) {
    const LabPanel* r = Pc_GetWidgetRecord(record);
    return r != nullptr && r->state == kLabPanelOpen;
}

void Fill(const uint8_t* c, const PcRect& r) {
    // A rectangle without width or height is skipped, so a layout can leave a part out by giving
    // it no size.
    if (r.w > 0 && r.h > 0) {
        LabUi_FillSolid(c[0], c[1], c[2], r.x, r.y, r.w, r.h);
    }
}

// Loads the frame texture without a check; each caller tests it for null first.
void Frame(const uint8_t* c, const PcRect& r) {
    Sprite_LoadTextureEx(gLabShared.frameTexture, 128, 1);
    LabUi_SetFrameColor(c[0], c[1], c[2]);
    LabUi_DrawFrame(r.x, r.y, r.w, r.h);
}

// rows describes the first row, and the others follow at rowStep: with y 100 and a step of 30, row
// 2 lies at y 160.
PcRect RowRect(int32_t row) {
    const PcFrameLayout& l = L();
    return {l.rows.x, int16_t(l.rows.y + gPcFrame->rowStep * row), l.rows.w, l.rows.h};
}

// Frames of a sub-pane: its window frame, its list frame and its two small frames.
void DrawSideFrames(const PcRect& pane, const PcRect& list, const PcRect* small, bool bright) {
    if (gLabShared.frameTexture != nullptr) {
        Frame(Shade(bright), pane);
    }
    // The colour is set again because Frame is skipped when the texture is missing, while the thin
    // borders are drawn in either case.
    LabUi_SetFrameColor(Shade(bright)[0], Shade(bright)[1], Shade(bright)[2]);
    LabUi_DrawThinBorder(list.x, list.y, list.w, list.h, 3);
    for (int32_t i = 0; i < 2; i++) {
        LabUi_DrawThinBorder(small[i].x, small[i].y, small[i].w, small[i].h, 2);
    }
}

void DrawMainAndRows(bool noHighlight, int32_t selectedRow) {
    // The main pane is filled before the rows, which lie on it. With noHighlight each row is
    // bright, otherwise just the selected one.
    Fill(kPcPaneBright, L().mainPane);
    for (int32_t row = 0; row < gPcFrame->rowCount; row++) {
        Fill(Shade(noHighlight || row == selectedRow), RowRect(row));
    }
}

void DrawMainFrames(int32_t selectedRow) {
    if (gLabShared.frameTexture == nullptr) {
        return;
    }
    Frame(kPcPaneBright, L().mainPane);
    // A row outside the range, such as the -1 passed for no highlight, gets no frame.
    if (selectedRow >= 0 && selectedRow < gPcFrame->rowCount) {
        Frame(kPcPaneBright, RowRect(selectedRow));
    }
}

bool ListScrolled(const LabScrollList* l) {
    // A list in the middle of a scroll step has a non-zero offset and counts as scrolled even with
    // top at 0.
    return l != nullptr && (l->top > 0 || l->offset != 0);
}
bool ListHasMore(const LabScrollList* l) {
    // With 6 rows shown of 8 entries, top 1 gives 7 < 8 and there is more; top 2 gives 8 < 8 and
    // the end is reached.
    return l != nullptr && l->top + l->rows < l->count;
}

void DrawScrollPair(const int16_t* p, bool focused, const LabScrollList* list) {
    // The first four numbers place the arrow for entries above, the last four the one for entries
    // below. An unfocused side or a null list lights neither.
    LabUi_DrawScrollArrows(focused && ListScrolled(list), p[0], p[1], p[2], p[3], focused && ListHasMore(list), p[4],
                           p[5], p[6], p[7]);
}

}  // namespace

bool Pc_OpenTwoPaneFrame(const PcFrameLayout& layout, uint8_t rowCount, uint8_t rowStep, LabCallback closing) {
    auto* f = static_cast<PcFrame*>(Heap_AllocScratch(sizeof(PcFrame)));
    if (f == nullptr) {
        return false;
    }
    // If the records can't be had, the frame taken just before is given back, and gPcFrame is left
    // as it was.
    if (Pc_AllocWidgetRecords(4) == nullptr) {
        Heap_FreeScratch(f);
        return false;
    }
    Sprite_LoadFile(kRowIconFile);
    f->rowCount = rowCount;
    f->rowStep = rowStep;
    f->layout = layout;
    f->closing = closing;
    // Set before the windows open, because OnMainOpened reads the layout through it.
    gPcFrame = f;
    const PcRect& r = layout.rows;
    // One window spans all the rows: with height 30, step 34 and 5 rows it is 30 + 34 * 4 = 166
    // high.
    Pc_OpenWidgetRecord(kPcFrameRows, r.x, r.y, uint16_t(r.w), uint16_t(r.h + rowStep * (rowCount - 1)), nullptr,
                        nullptr, 0);
    const PcRect& m = layout.mainPane;
    Pc_OpenWidgetRecord(kPcFrameMain, m.x, m.y, uint16_t(m.w), uint16_t(m.h), OnMainOpened, OnMainClosed, 0);
    return true;
}

// Only starts the closing. The screen has to go on stepping the panels until its callback runs.
void Pc_CloseFrameSubPanes() {
    Pc_CloseWidgetRecord(kPcFrameLeft, 2);
    Pc_CloseWidgetRecord(kPcFrameRight, 2);
}

void Pc_StepFramePanels() {
    // The record is fetched anew for each step because a panel's callback may free the records.
    // The main pane comes last: its closing hands control back to the screen, and no record is
    // touched after that.
    for (int32_t record : {kPcFrameLeft, kPcFrameRight, kPcFrameRows, kPcFrameMain}) {
        if (LabPanel* r = Pc_GetWidgetRecord(record); r != nullptr && r->state != kLabPanelClosed) {
            LabUi_AnimatePanel(r);
        }
    }
}

void Pc_SetPaneFocus(int32_t focus, uint32_t* field, LabScrollList* left, LabScrollList* right) {
    *field = uint32_t(focus);
    // Both lists are switched together, on for focus 0 and off for any other focus; a null list is
    // skipped.
    for (LabScrollList* l : {left, right}) {
        if (l != nullptr) {
            LabUi_SetScrollDirections(l, kListButtons, focus == 0 ? 1 : 0);
        }
    }
}

bool Pc_OpenNoticeBox(const char* text) {
    // Null text is shown as an empty string. The box is given the addresses of the shared focus
    // and visibility fields.
    if (Evolve_OpenMsgBox(text != nullptr ? text : "", 320, 240, 4, 255, 170, 140, 2, 0, &gLabShared.screenHasFocus,
                          &gLabShared.screenVisible, nullptr, nullptr) == nullptr) {
        std::fprintf(stderr, "[lab] no free panel\n");
        return false;
    }
    return true;
}

bool Pc_ShowNotice(const char* text, uint32_t* field) {
    // When no panel is free, the caller's field stays unchanged and no sound plays, so the caller
    // doesn't wait for a box that never opened.
    if (!Pc_OpenNoticeBox(text)) {
        return false;
    }
    *field = 2;
    Sound_PlayEventEffect(kSoundEventLabRefused);
    return true;
}

bool Pc_ShowNotice(const char* text, uint8_t* field) {
    // The 32-bit version writes four bytes, which would run over the neighbours of a byte field,
    // so it works on a wide copy. After a failure the old value is written back.
    uint32_t wide = *field;
    const bool shown = Pc_ShowNotice(text, &wide);
    *field = uint8_t(wide);
    return shown;
}

bool Pc_PaneIsBright(int32_t side, int32_t focusedSide) {
    return gPcFrameSubState == 1 || gPcFrameSubState == 3 || side == focusedSide;
}

void Pc_DrawFrameBackdrop() {
    Pc_DrawBackground();
    Pc_MenuDraw();
    for (int32_t record : {kPcFrameMain, kPcFrameRows}) {
        Pc_DrawWidgetRecord(record);
    }
}

void Pc_DrawRowIcons(int32_t selected, bool greyed) {
    if (gPcFrame == nullptr) {
        return;
    }
    CallList(kSpriteSetupList);
    // At most 11 rows get an icon. Row 0 uses image 1, or 2 when greyed; a later row uses its
    // number plus 2, so row 1 has image 3 and row 10 has image 12.
    for (int32_t row = 0; row < gPcFrame->rowCount && row < 11; row++) {
        const int32_t image = row == 0 ? (greyed ? 2 : 1) : row + 2;
        SpriteImage* icon = Sprite_Get(kRowIconFile, image);
        if (icon == nullptr) {
            continue;
        }
        // With no row selected all the icons keep full brightness; otherwise the unselected ones
        // are darkened to 150.
        const int32_t c = selected < 0 || row == selected ? 255 : 150;
        Sync();
        Emit(0xFA000000, Rgba(c, c, c, 255));
        // Greyed icons are flipped for images 3, 4, 7 and from 10 up, which are rows 1, 2, 5 and 8
        // to 10.
        const bool mirrored = greyed && (image == 3 || image == 4 || image == 7 || image >= 10);
        Sprite_DrawFlags(295, 77 + gPcFrame->rowStep * row, icon, 0, mirrored ? kSpriteFlipX : 0, 0);
    }
    CallList(kSpriteEndList);
}

void Pc_DrawTwoPaneFrame(bool rowIcons, int32_t focusedSide, bool noHighlight, int32_t selectedRow,
                         const LabScrollList* left, const LabScrollList* right, LabCallback title) {
    if (gPcFrame == nullptr) {
        return;
    }
    const PcFrameLayout& l = L();
    const bool leftBright = Pc_PaneIsBright(0, focusedSide), rightBright = Pc_PaneIsBright(1, focusedSide);
    // The side panes are painted as soon as their windows leave the closed state, so they also
    // show while opening and closing.
    const bool sides = Open(kPcFrameLeft) || Drawn(kPcFrameLeft);
    if (sides) {
        Fill(Shade(leftBright), l.leftPane);
        Fill(Shade(leftBright), l.leftSmall[0]);
        Fill(Shade(leftBright), l.leftSmall[1]);
        Fill(Shade(rightBright), l.rightPane);
        Fill(Shade(rightBright), l.rightSmall[0]);
        Fill(Shade(rightBright), l.rightSmall[1]);
    }
    // Comes after the side fills, so the main pane and its rows cover a side pane where they
    // overlap; the borders follow once the fills are done.
    DrawMainAndRows(noHighlight, selectedRow);
    if (sides) {
        DrawSideFrames(l.leftPane, l.leftList, l.leftSmall, leftBright);
        DrawSideFrames(l.rightPane, l.rightList, l.rightSmall, rightBright);
    }
    DrawMainFrames(noHighlight ? -1 : selectedRow);
    if (title != nullptr) {
        // The font and spacing are chosen here, so the title callback can draw its text straight
        // away.
        SpriteText_SelectFont(239, 0);
        SpriteText_SetSpacing(1);
        title();
    }
    CallList(kSpriteSetupList);
    for (int32_t i = 0; i < 2; i++) {
        if (SpriteImage* icon = Sprite_Get(50, i); icon != nullptr) {
            Sprite_Draw(l.icons[i].x, l.icons[i].y, icon, 0, 0);
        }
    }
    // An x of -1 in the first arrow means that the layout has no arrows.
    if (l.arrows[0].x != -1) {
        for (int32_t i = 0; i < 4; i++) {
            // Arrows 0 and 1 belong to the left side, 2 and 3 to the right; arrow 3, for instance,
            // has side 1 and shape 5.
            const int32_t side = i / 2;
            const bool lit = side == focusedSide && gPcFrameSubState == 0;
            Sync();
            Emit(0xFA000000, lit ? Rgba(255, 255, 0, 255) : Rgba(100, 100, 100, 100));
            LabUi_DrawArrow(l.arrows[i].x, l.arrows[i].y, 4 + (i % 2));
        }
    }
    CallList(kSpriteEndList);
    // The box screen draws no scroll arrows in language 0.
    if (!(gPcScreen == kPcScreenBoxes && Game_GetLanguage() == 0)) {
        DrawScrollPair(l.leftScroll, focusedSide == 0, left);
        DrawScrollPair(l.rightScroll, focusedSide == 1, right);
    }
    if (rowIcons) {
        // Which side greys the icons depends on the sub-state: with side 1 focused they are greyed
        // in state 0 but not in state 1 or 3.
        const bool greyed = gPcFrameSubState == 1 || gPcFrameSubState == 3 ? focusedSide == 0 : focusedSide == 1;
        Pc_DrawRowIcons(noHighlight ? -1 : selectedRow, greyed);
    }
}

void Pc_DrawSinglePaneFrame(bool rowIcons, bool side) {
    if (gPcFrame == nullptr) {
        return;
    }
    const PcFrameLayout& l = L();
    Gfx_SetScissor(&gGfxWritePos, 44, 72, 553, 383);
    Pc_DrawBackground();
    DrawMainAndRows(false, -1);
    // side false makes the left pane bright and the right one dim, side true the other way round.
    Fill(Shade(!side), l.leftPane);
    Fill(Shade(side), l.rightPane);
    if (gLabShared.frameTexture != nullptr) {
        Frame(Shade(!side), l.leftPane);
        Frame(Shade(side), l.rightPane);
    }
    DrawMainFrames(-1);
    // The clip is reset before the icons, which are drawn over the whole screen.
    Gfx_SetScissor(&gGfxWritePos, 0, 0, 640, 480);
    if (rowIcons) {
        Pc_DrawRowIcons(-1, side);
    }
}

void Pc_DrawPaneCursor(int32_t side, bool onRows, int32_t row, const LabScrollList* left, const LabScrollList* right,
                       bool showListCursor) {
    if (gPcFrame == nullptr) {
        return;
    }
    const PcRect r = RowRect(row);
    if (onRows) {
        LabUi_DrawCursorFrame(gLabShared.screenHasFocus == 0, r.x, r.y, r.w, r.h, -2, -2);
        return;
    }
    // With the focus on a list the row keeps still corner marks, set 2 pixels inside it, to show
    // which row the list belongs to.
    Window_DrawCornerMarks(r.x + 2, r.y + 2, r.w - 4, r.h - 4, 150, 150, 90, 0);
    // The list cursor is also hidden while a swap effect is running.
    if (!showListCursor || gLabSwapFx.kind != 0) {
        return;
    }
    const PcRect& c = side == 0 ? L().leftCursor : L().rightCursor;
    const LabScrollList* list = side == 0 ? left : right;
    // The list's own cursor position is used; without a list the layout's y stands in.
    const int32_t y = list != nullptr ? list->cursorY : c.y;
    Window_DrawCursorCorners(c.x - 2, y - 2, c.w + 4, c.h + 4);
}

void Pc_DrawWallpaperClipped(uint8_t* countdown) {
    if (*countdown == 0) {
        return;
    }
    Gfx_SetScissor(&gGfxWritePos, 44, 72, 553, 383);
    Pc_DrawBackground();
    Gfx_SetScissor(&gGfxWritePos, 0, 0, 640, 480);
    // The countdown moves only in frames with no panel open, so a value of 2 keeps the wallpaper
    // up for two such frames, however long a panel stays before them.
    if (LabUi_CountOpenPanels() == 0) {
        (*countdown)--;
    }
}

void Pc_DrawTextBox(const PcTextBox* b) {
    LabUi_FillSolid(40, 40, 70, b->x, b->y, b->w, b->h);
    Text_Begin();
    Text_SetColor(255, 255, 255, 255);
    if (b->title != nullptr) {
        Text_SetFont(int32_t(b->titleFont), 1);
        Text_SetLineSpacing(20);
        Text_DrawAligned(b->titleX, b->titleY, int32_t(b->titleAlign), b->title);
    }
    if (b->hideList == 0 && b->strings != nullptr) {
        Text_SetFont(int32_t(b->listFont), 1);
        LabUi_DrawTextList(b->listX, b->listY, b->listAlign, b->strings, b->count, 6, &b->disabled);
    }
    Text_End();
    // Entries are taken as 26 pixels apart: with listY 100, cursor 2 is drawn at y 152. A negative
    // cursor draws none.
    if (b->hideList == 0 && b->cursor >= 0) {
        LabUi_DrawCursorFrame(b->active == 1, b->x + 8, b->listY + 26 * b->cursor, b->w - 16, 20, 6, 6);
    }
}
