// The creature arrangement (PC screen 1, region ARRM): two creature lists side by side in the
// two-pane frame, each showing the cartridge's party, a cartridge box or a console box, with six
// commands: choose the lists, information, move a creature into the other list, exchange two
// creatures of one list or of both lists, and release. Moves and exchanges run as the PC's row
// marks; the lists change only in the working model, and reach the cartridge and the console save
// through the saving choice of the leave dialog. Game main thread only.
//
// The panes' lists cycle with C-left and C-right past the other pane's, or come through the list
// choice (command 0, creatures/pc_list_choice.cpp). The transfer verdicts are checked in their
// order, each with its notice. A move opens an insertion row below the cursor's entry, the list
// scrolling on the last visible row; B puts the cursor back. The moves and exchanges finish through
// the PC's row effects; B opens the leave dialogs. The picture: the bars, rows with the levels
// right-aligned on their last digit, titles, counts, help and the creature's detail with its
// picture, read once per creature shown into the buffer not on screen. Release asks the information
// pages first and happens once they close on yes.
#pragma once

#include <cstdint>

#include "fragments/lab_library/lab_library.h"
#include "fragments/lab_pc/model/pc_records.h"
#include "fragments/lab_pc/base/pc_box_names.h"

struct HeapPool;

// The frame's sub-state (gPcFrameSubState) while this screen runs.
constexpr uint32_t kPcArrangeBrowse = 0, kPcArrangeMove = 1, kPcArrangePickInList = 2, kPcArrangePickAcross = 3;
constexpr int16_t kPcArrangeCommands = 6;
enum PcArrangeCommand : int16_t {
    kPcCommandLists = 0,
    kPcCommandInfo = 1,
    kPcCommandMove = 2,
    kPcCommandExchangeIn = 3,
    kPcCommandExchangeAcross = 4,
    kPcCommandRelease = 5,
};

struct PcArrange {
    uint8_t active;      // 0 the left pane, 1 the right
    uint32_t barFocus;   // 1 while the command rows have the input
    int16_t command;
    uint8_t shown[2][2];  // each pane's source and index
    LabScrollList lists[2];
    uint8_t countdown;  // 2 after a notice, a dialog or another screen; the frame counts it down
    uint32_t gap[2];
    int16_t gapTop[2], gapSelected[2];  // the cursor before the insertion row opened
    int16_t picked;
    LabPulse pulse;
    uint8_t widths[6];  // the level prefix with 9, 99, 100; "9", "99", "999" (font 4, spacing 1)
    // The shown creature's 40 x 40 picture: two buffers, the current one and whose picture it holds.
    void* pictures[2];
    uint8_t picture;
    uint8_t pictureRead;  // 0 when the shown creature's picture could not be read
    const PcListEntry* pictured;
};
extern PcArrange* gPcArrange;

constexpr uint32_t kPcArrangeRegion = 0x4152524D;  // "ARRM"
// The menu's opener of screen 1, closed (its region still pushed) calling the PC's closing routine
// of the arrangements: false, nothing kept and a "[lab]" line, when there is no room.
bool Pc_OpenCreatureArrangement(LabCallback closed);
void Pc_RunCreatureArrangement();
void Pc_DrawCreatureArrangement();

// The group a pane shows.
PcSourceBox* Pc_PaneList(int32_t pane);
// The pane's list becomes the model's group and its cursor is made for its count.
void Pc_SelectListInPane(int32_t pane, uint8_t source, uint8_t group);
// The pane's entry at its first visible row (0), at its cursor (1) or at the picked index (3).
PcListEntry* Pc_GetSelectedCreature(int32_t which, int32_t pane);
// 0 the step may go on; 1-5 the refusal (their notices 32/14, 31/16, 31/15, 31/18, 31/17).
int32_t Pc_CheckCreatureTransfer(const PcListEntry* entry);
void Pc_SetCreatureGap(int32_t pane, bool on);
void Pc_FinishCreatureCommand();
void Pc_OpenCreatureInfoFromArrangement();

// Drawing (pc_creatures_draw.cpp). The widths of the level's prefix with 9, 99 and 100, then of
// "9", "99" and "999" (font 4, spacing 1). The level's places at x: the prefix's left edge and
// each digit's (hundreds, tens, units; -1 for a blank), right-aligned on x with the prefix one
// pixel left. A row in white, or grey (PcBox_DrawCreatureRow in the colour set).
void Pc_MeasureLevelWidths(uint8_t* widths);
void Pc_LevelPlaces(int32_t x, int32_t level, int32_t* prefixX, int32_t* digitX);
void Pc_DrawCreatureRow(int32_t x, int32_t y, const CreatureRecord* c, bool grey);
// The two-list screens' creature row in the text colour set: the nickname and the level.
void PcBox_DrawCreatureRow(int32_t x, int32_t y, const CreatureRecord* record);
void Pc_DrawCreatureRowBars(int32_t pane, int32_t rows);
void Pc_DrawCreatureRows(int32_t pane, int32_t rows);
void Pc_DrawCreatureCounts();
void Pc_DrawCreatureArrangementHelp();
void Pc_DrawCreatureDetail(const PcListEntry* e);
// The shown creature's picture, read into the other buffer when it changed, drawn 48 x 48.
void Pc_DrawCreaturePicture(const PcListEntry* e);
bool Pc_IsCreatureRowMarked(int32_t pane, int32_t row);
bool Pc_HasCreatureUnderCursor();
// The 16-bit fill colour of a pane's row bar.
uint16_t Pc_CreatureRowBarColour(int32_t pane, int32_t row);

// The list choice (command 0, pc_list_choice.cpp).
// A list of the creature arrangement: group 0 party, 1 cartridge boxes, 2 stored boxes.
struct PcBoxRef {
    uint8_t group;
    uint8_t index;
};

struct PcBoxChoiceDlg {
    uint8_t side;
    uint32_t menuMode;  // 1 on the group menu, 0 in a box column
    int16_t menuCursor;
    uint8_t menuDisabledFlags[3];
    LabDisabledSet menuDisabled;
    const char* menuTexts[3];
    uint16_t menuWidth;
    int16_t partyCountX;
    LabChoiceList boxList;
    PcBoxNames names;
    uint8_t cartDisabled[kPcSourceBoxesMax];
    uint8_t storedDisabled[kPcSourceBoxesMax];
    LabPanel* panel;
    LabPanel* listPanel;
};
extern PcBoxChoiceDlg* gPcBoxChoiceDlg;

// The box choice (the arrangement's named choice window, Pc_OpenNamedChoiceWindow): opens on the
// pane's side; A on an enabled list shows it in the pane (Pc_SelectListInPane). False when the
// scratch heap or the panels have no room (one "[lab] no free panel" line for the panels).
bool PcBoxChoice_Open(uint8_t pane, PcBoxRef left, PcBoxRef right);
void PcBoxChoice_Update();
void PcBoxChoice_Draw();
void PcBoxChoice_Opened();
void PcBoxChoice_Closed();
void PcBoxChoice_Close();
