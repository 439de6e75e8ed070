// The creature list's sources dialog: the party, each cartridge box and each of the game's
// stored boxes ticked in or out, a tick that pops when it changes, and confirm (disabled while
// nothing is ticked) writing the choice into the source boxes and rebuilding the list. B leaves
// the boxes as they were. Game main thread only.
//
// The choice is written into the boxes only on confirm.
#pragma once

#include <cstdint>

#include "fragments/lab_library/lab_library.h"
#include "fragments/lab_pc/base/pc_box_names.h"

struct PcSourceMark {
    int8_t step;       // 0 resting, up to 2 or down to -2
    uint8_t direction;  // 0 at rest, 1 growing, 255 shrinking
};

struct PcSourcesDlg {
    uint32_t panelCount;  // 3 with the first-generation notice
    LabPanel* panels[3];  // main, box list, notice
    LabChoiceList boxList;
    LabMenu notice;
    const char* noticeText;
    PcBoxNames names;
    uint32_t menuMode;  // 1 on the left menu, 0 in a box column
    int16_t menuCursor;  // 0 party, 1 cartridge boxes, 2 stored boxes, 3 confirm
    uint8_t menuDisabledFlags[4];
    LabDisabledSet menuDisabled;
    uint8_t party;
    uint8_t cart[kPcSourceBoxesMax];
    uint8_t stored[kPcSourceBoxesMax];
    PcSourceMark menuMarks[3];
    PcSourceMark cartMarks[kPcSourceBoxesMax];
    PcSourceMark storedMarks[kPcSourceBoxesMax];
    SpriteImage* ticks[4];
};
extern PcSourcesDlg* gPcSourcesDlg;

// False when the scratch heap or the panels have no room: nothing opens, the list gets its focus.
bool PcSources_Open();
// The list window's opened action.
void PcSources_OpenFromWindow();
void PcSources_Update();
void PcSources_Draw();
void PcSources_Opened();
void PcSources_Closed();
void PcSources_CopyFlags(bool write);
bool PcSources_AnyCartBox();
bool PcSources_AnyStoredBox();
void PcSources_UpdateConfirm();
bool PcSources_IsAnimating();
void PcSources_StartMark(PcSourceMark* mark, bool included);
void PcSources_StepMark(PcSourceMark* mark);
void PcSources_StepAllMarks();
void PcSources_DrawScaledMark(SpriteImage* image, int32_t x, int32_t y, int32_t grow);
