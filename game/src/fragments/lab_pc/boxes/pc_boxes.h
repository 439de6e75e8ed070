// The box arrangement (PC screen 2, region ARRB): the cartridge's boxes in the left pane, the
// console's 14 in the right, one row per box with its name and creature count, and five commands:
// look into a box (the box view), move a box's content into an empty box of the other side,
// exchange two boxes of one side, exchange the contents of two boxes across the sides, and rename
// a box on the naming keyboard. Names can follow the contents. The boxes change only in the working
// model and reach the cartridge and the console save through the saving choice of the leave
// dialog. Game main thread only.
//
// Renaming uses the naming keyboard in mode 2. The box-name question is asked when a custom name
// could follow its content (a default name is the one the name table would hold, cut to its width;
// a first-generation cartridge's names never move). The box marks are the PC's box effects, kinds
// 10-13 (effects/pc_effects.h). B opens the leave dialogs for the creatures and the box names. The
// picture draws the bars, rows, titles and help.
#pragma once

#include <cstdint>

#include "fragments/lab_library/lab_library.h"
#include "fragments/lab_pc/model/pc_records.h"

struct HeapPool;

constexpr uint32_t kPcBoxArrangeRegion = 0x41525242;  // "ARRB"
constexpr int16_t kPcBoxCommands = 5;
enum PcBoxCommandKind : int16_t {
    kPcBoxLook = 0,
    kPcBoxMove = 1,
    kPcBoxExchange = 2,
    kPcBoxExchangeAcross = 3,
    kPcBoxRename = 4,
};
// The sub-states (gPcFrameSubState): 0 browse, 1 choose the empty target, 2 the second box of this
// side, 3 the box of the other side.
constexpr uint32_t kPcBoxBrowse = 0, kPcBoxPickTarget = 1, kPcBoxPickInSide = 2, kPcBoxPickAcross = 3;
constexpr int32_t kPcBoxNameSize = 32;

struct PcBoxArrange {
    uint8_t active;  // 0 the cartridge's pane, 1 the console's
    uint32_t barFocus;
    int16_t command;
    LabScrollList lists[2];
    uint8_t countdown;
    int16_t picked;
    LabPulse pulse;
    uint32_t combine;
    HeapPool* pool;
};
extern PcBoxArrange* gPcBoxArrange;
// 1 while the box-name question is up; 1 while the naming keyboard is up.
extern uint32_t gPcBoxNameQuestion;
extern uint32_t gPcBoxKeyboard;

// What the box marks are handed: the two boxes (b null for a rename), their rows (255 when not
// needed or not visible), their panes, whether the names move, and the new names.
struct PcBoxCommand {
    PcSourceBox* a;
    PcSourceBox* b;
    uint8_t rowA, rowB;
    uint8_t paneA, paneB;
    char name1[kPcBoxNameSize];
    char name2[kPcBoxNameSize];
};
extern PcBoxCommand gPcBoxCommand;

// The menu's opener of screen 2; closed (its region still pushed) calls the PC's closing routine
// of the arrangements. False, nothing kept and a "[lab]" line, when there is no room.
bool Pc_OpenBoxArrangement(LabCallback closed);
void Pc_RunBoxArrangement();
void Pc_DrawBoxArrangement();
void Pc_CloseBoxArrangement();

// The box at the first visible row (0), under the cursor (1) or at the picked index (3).
PcSourceBox* Pc_GetPaneBox(int32_t which, int32_t pane);
// 0 the step may go on; 1 a creature does not fit a first-generation cartridge, 2 one holds mail,
// 3 one is not the player's own.
int32_t Pc_CheckBoxTransfer(const PcSourceBox* box);
bool Pc_OtherPaneHasEmptyBox();
bool Pc_OtherPaneAllBoxesEmpty();
bool Pc_BoxAllFirstGenCompatible(const PcSourceBox* box);
bool Pc_BoxHasMail(const PcSourceBox* box);
bool Pc_BoxHasForeignCreature(const PcSourceBox* box);
// The box's default name (the game's start-up name of a console box, 65/0 with the box's number
// for a cartridge box) into a 32-byte buffer; whether its name differs from that.
void Pc_GetDefaultBoxName(const PcSourceBox* box, char* buffer);
bool Pc_BoxHasCustomName(const PcSourceBox* box);
// The box's entry in the PC's box-name table, or null.
char* Pc_BoxName(const PcSourceBox* box);

void Pc_ConfirmBoxCommand(uint32_t namesMove, const char* newName);
void Pc_ConfirmBoxName(const char* question);
void Pc_OpenBoxRename();
void Pc_FinishBoxCommand();

bool Pc_IsBoxRowMarked(int32_t pane, int32_t row);
// The 16-bit fill colour of a pane's row bar.
uint16_t Pc_BoxRowBarColour(int32_t pane, int32_t row);
// Whether a pane's row draws its text grey.
bool Pc_BoxRowIsGrey(int32_t pane, int32_t row);
