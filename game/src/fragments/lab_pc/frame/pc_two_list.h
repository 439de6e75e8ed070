// The two-list screens' titled list, refusal and box rows, on the two-pane frame (pc_frame.h): the
// mail, item and box screens and their effects draw and show them. Game main thread only.
//
// The box arrangement and its marks draw the box rows' label and count.
#pragma once

#include <cstdint>

#include "fragments/lab_library/lab_library.h"

// The two-list screens' titled list in its panel (title and choices; the caller draws the
// cursor); nothing while the panel is not open.
void PcTwoList_DrawTitledList(LabTitledList* list);
// A refusal's message box at (320, 240) (busy 2 while it is open; the caller plays the refusal's
// sound; nothing and a "[lab] no free panel" line without a panel).
void PcTwoList_ShowRefusal(const char* text, uint8_t* busy);
// A box's label and its creature count (right-aligned on x), in the text colour set.
void PcBox_DrawLabel(int32_t x, int32_t y, const char* text);
void PcBox_DrawCount(int32_t x, int32_t y, int32_t count);
