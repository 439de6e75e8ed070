// The frame the PC's arrangement screens share: a main pane with a column of command rows and a
// left and a right sub-pane each holding a list, over the PC's wallpaper and header. The frame
// opens as a chain of four animated widget records (the row column and the main pane at once,
// the sub-panes a frame after the main pane has opened) and closes the other way round; the
// caller's closing routine runs once the main pane has closed. Also the shared bits of those
// screens: pane focus, notices, the pane cursor and the titled text box. Game main thread only.
//
// Its 76 layout numbers come in one struct (PcFrameLayout). The notice opens no box while the panel
// pool is full.
#pragma once

#include <cstdint>

#include "fragments/lab_library/lab_library.h"

struct PcRect {
    int16_t x, y, w, h;
};
struct PcPoint {
    int16_t x, y;
};

// The 76 screen numbers an opening screen gives, in this order.
struct PcFrameLayout {
    PcRect mainPane;
    PcRect leftPane, leftList, rightPane, rightList;
    PcRect leftSmall[2], rightSmall[2];
    PcRect rows;  // x, first y, width, row height
    PcRect leftCursor, rightCursor;  // y replaced by the list's cursor row
    PcPoint icons[2];
    PcPoint arrows[4];  // arrows[0].x == -1: no arrows
    int16_t leftScroll[8], rightScroll[8];  // up x1 y1 x2 y2, down x1 y1 x2 y2
};
static_assert(sizeof(PcFrameLayout) == 76 * sizeof(int16_t), "the layout is the 76 numbers in order");

struct PcFrame {
    uint8_t rowCount, rowStep;
    PcFrameLayout layout;
    LabCallback closing;
};

// Widget records of the frame.
constexpr int32_t kPcFrameMain = 0, kPcFrameRows = 1, kPcFrameLeft = 2, kPcFrameRight = 3;
// Pane brightness.
constexpr uint8_t kPcPaneBright[3] = {220, 220, 180};
constexpr uint8_t kPcPaneDim[3] = {150, 150, 130};

// The open frame, or null.
extern PcFrame* gPcFrame;
// The screen's sub-state the frame's brightness follows (1 and 3 light both panes).
extern uint32_t gPcFrameSubState;

// Allocates the frame and its four widget records and opens the row column and the main pane:
// false, nothing kept, when the scratch heap has no room.
bool Pc_OpenTwoPaneFrame(const PcFrameLayout& layout, uint8_t rowCount, uint8_t rowStep, LabCallback closing);
void Pc_CloseFrameSubPanes();
// Steps records 2, 3, 1 and 0, in that order.
void Pc_StepFramePanels();
// 0 the lists have the focus (their buttons, mask 3840, enabled), 1 the rows.
void Pc_SetPaneFocus(int32_t focus, uint32_t* field, LabScrollList* left, LabScrollList* right);
// A message box at (320, 240) with the text (its focus the screen's, its colour the notices');
// false, with one "[lab] no free panel" line, when no panel is free.
bool Pc_OpenNoticeBox(const char* text);
// The same with the refusal's sound; the field is 2 while it is shown. False, with the field left
// alone, when no panel is free.
bool Pc_ShowNotice(const char* text, uint32_t* field);
bool Pc_ShowNotice(const char* text, uint8_t* field);

bool Pc_PaneIsBright(int32_t side, int32_t focusedSide);
void Pc_DrawFrameBackdrop();
// The rows' icons at x 295: sprite file 15 image 1 (or its greyed twin 2) then images 3-12;
// highlight -1 draws them all white.
void Pc_DrawRowIcons(int32_t selected, bool greyed);
// Title: drawn in step 3 with sprite font 239 at spacing 1.
void Pc_DrawTwoPaneFrame(bool rowIcons, int32_t focusedSide, bool noHighlight, int32_t selectedRow,
                         const LabScrollList* left, const LabScrollList* right, LabCallback title);
void Pc_DrawSinglePaneFrame(bool rowIcons, bool side);
void Pc_DrawPaneCursor(int32_t side, bool onRows, int32_t row, const LabScrollList* left, const LabScrollList* right,
                       bool showListCursor);
void Pc_DrawWallpaperClipped(uint8_t* countdown);

// A titled list box: the background, the title (line spacing 20), the strings in white and the
// selection marks around row `cursor` (26 apart, 20 high, 6 out; pulsing while active is 1).
struct PcTextBox {
    int16_t x, y, w, h;
    const char* title;
    uint32_t titleFont, titleAlign;
    int16_t titleX, titleY;
    const char* const* strings;
    uint16_t count;
    uint32_t listFont, listAlign;
    int16_t listX, listY;
    LabDisabledSet disabled;
    int16_t cursor;
    uint8_t active;
    uint8_t hideList;
};
void Pc_DrawTextBox(const PcTextBox* box);
