// The creature information pages (fragment37, heap region VXIN): one lab window showing one creature
// record: its turning model, name, level, species, types, HP, status, stats, moves with PP, where
// and when it was caught, its trainer, experience and held item. Modes: 0 view (a move's details
// and the reordering of the moves open in a window inside it: the mode reads 1 or 2 while that is
// open), 3 the trade question, 4 the release question. The window belongs to the caller's screen
// loop; the callbacks tell it when the page has opened, when the player dismissed it, when it has
// closed, and (mode 0) when two moves are to change places. One page at a time. Game main thread
// only.
//
//     fragment37();                                     // once, before the first page
//     CreatureInfo_Open(0, &record, Opened, Closed, Dismissed, Pc_StartMoveSwapMark, 0, 0);
//     ... the lab's panels run it ...; Closed(): read gCreatureInfoAnswer in modes 3 and 4
//     CreatureInfo_Free();                              // when the caller's screen ends
//
// The entry `fragment37` (VXIN, the record, the type icons of sprite file 332, background 58,
// message files 38, 14 and 7, the model view), the opening (colours and sounds by mode, the
// warnings of a species or move a first-generation cartridge lacks with their blink, the question
// or refusal line, the prepared lines: the caught text reads the place byte only below 96, the
// trainer's sign only for places 1-126, an egg's placeholders), the input of the page and of the
// move window, and the move choice the PC's move-order mark resets. Nicknames and trainer names are
// "%s" arguments. With every panel in use nothing opens (one "[lab] no free panel" line) and the
// caller keeps its screen.
#pragma once

#include <cstdint>

#include "data/creature.h"
#include "fragments/lab_library/lab_library.h"
#include "models/model_views.h"

enum CreatureInfoMode : int32_t {
    kInfoView = 0,
    kInfoMoveDetails = 1,
    kInfoReorder = 2,
    kInfoTrade = 3,
    kInfoRelease = 4,
};

// The caller's move-order step: the moves of slots first and second change places (the caller
// runs its mark and calls CreatureInfo_ResetMoveChoice at its end); width: the move list's width.
using CreatureInfoMoveSwap = bool (*)(uint8_t first, uint8_t second, uint8_t width);

constexpr int32_t kInfoLineSize = 64;

struct CreatureInfoRecord {
    int32_t mode;
    int32_t moveWindowKind;  // 1 details, 2 reordering
    uint8_t staticRedraw;    // frames still to draw the static parts
    uint8_t inputDelay;      // modes 0-2: frames before input is read again; 3-4: 1 while asking
    uint32_t trainerPane;
    uint32_t warningStrip;
    int16_t moveCursor;
    int8_t firstSlot, secondSlot;
    uint8_t types[2];
    // Bit 0: no species, above 151 or an egg; bits 1-4: move 1-4 is above 165.
    uint8_t warnings;
    LabPulse warningBlink, shinyBlink, virusBlink;
    uint8_t blinkPhase, blinkPeriod;
    char question[kInfoLineSize * 2];
    int16_t questionX, yesX, noX, yesWidth, noWidth;
    bool refusal;  // the question line is a refusal: only B answers
    char idLine[kInfoLineSize], trainerLine[kInfoLineSize], expLine[kInfoLineSize], nextLine[kInfoLineSize];
    char itemLine[kInfoLineSize], genderSign[8], levelLine[kInfoLineSize], numberLine[kInfoLineSize];
    char caughtLine[kInfoLineSize * 2];
    int16_t genderX, levelX;
    uint8_t back[3];
    uint16_t soundMove, soundSelect, soundCancel, soundError;
    LabPanel* page;
    uint8_t pageSlot, moveSlot;
    LabCallback dismissed;
    CreatureInfoMoveSwap moveSwap;
    uint8_t moveListWidth;
    uint8_t disabledSlots[4];
    uint8_t moveLayer;
    SpriteImage* typeIcons[18];
    SpriteImage* loadedIcon;
    ModelView* view;
};

extern CreatureInfoRecord* gCreatureInfo;
// The record the page shows.
extern CreatureRecord* gCreatureInfoShown;
// 1 once the player answered yes to the trade or release question; 0 when a question opens.
extern uint32_t gCreatureInfoAnswer;

// The entry: pushes VXIN, takes its record, sprite file 332's type icons, background 58, message
// files 38, 14 and 7 and the 138 x 110 model view. False (VXIN popped) without scratch room.
bool fragment37();
// Opens the page widget. False when the entry has not run or every panel is in use (one "[lab]"
// line; nothing opens and no callback runs).
bool CreatureInfo_Open(int32_t mode, CreatureRecord* record, LabCallback opened, LabCallback closed,
                       LabCallback dismissed, CreatureInfoMoveSwap moveSwap, uint8_t delay, uint8_t layer);
void CreatureInfo_Free();
void CreatureInfo_Update();
void CreatureInfo_Draw();
void CreatureInfo_OpenMoveWindow(int32_t kind, int32_t slot);
void CreatureInfo_MoveWindowUpdate();
void CreatureInfo_MoveWindowDraw();
void CreatureInfo_MoveWindowOpened();
void CreatureInfo_MoveWindowClosed();
// For the caller's move-order mark.
void CreatureInfo_ResetMoveChoice();
void CreatureInfo_DrawMovePp(int32_t slot);
void CreatureInfo_DrawMoveName(int32_t slot, uint8_t alpha);
void CreatureInfo_DrawMoveTypeIcon(int32_t slot);

// The type icon image of sprite file 332 for a type number, or -1.
int32_t CreatureInfo_TypeIconImage(int32_t type);
// The egg hint's class: 1 below 6 egg cycles, 2 up to 10, 3 up to 40, 4 above.
int32_t CreatureInfo_EggClass(uint8_t cycles);
