// The PC's item and creature chooser: the list window in which the box list, its creature menu and
// the mail screen pick an item or a creature, and the boxes that follow a pick (the move to forget
// or raise, the yes/no question with its warning, refusals and results, the mail writer on the
// naming keyboard, the notice that a creature now holds an item). It works on the working model's
// item lists and creature entries and applies its results through the item rules. Game main
// thread only.
//
// Types 0-5: usable items, usable items for the current creature (the refused ones grey), holdable
// items (the suited ones marked), mail items, letter receivers and letter holders. The list goes
// into the calling screen's item-list record of its type, else into the scratch heap, filled only
// up to the buffer's size (664 item entries, one per creature entry), and is sorted by the order
// tables. The move list of a machine or the PP item refuses a PP byte above 191 with 37/97; the
// yes/no question warns of a late machine move on a first-generation cartridge. The item-first pick
// hands the box list the creature choice and takes it back. On the mail writer a console creature's
// letter takes the first free slot.
#pragma once

#include <cstdint>

#include "fragments/lab_growth/evolve.h"
#include "fragments/lab_library/lab_library.h"
#include "fragments/lab_pc/model/pc_records.h"

enum PcChooserType : uint8_t {
    kPcChooseItem = 0,         // usable items, then the creature on the box list
    kPcChooseItemFor = 1,      // usable items for the current creature
    kPcChooseHeldItem = 2,     // items the current creature may hold
    kPcChooseMailItem = 3,     // the mail screen: a letter's item, then its receiver
    kPcChooseMailReceiver = 4,  // creatures that may receive a letter
    kPcChooseMailHolder = 5,    // creatures that hold a letter
};

constexpr int32_t kPcChooserRows = 7;

enum PcChooserMark : uint8_t { kPcMarkPlain = 0, kPcMarkRefused = 1, kPcMarkSuited = 2 };

struct PcChooser {
    uint8_t step;  // 0 picking (types 2-5), 1 picking (0, 1), 2 finishing, 3 forget, 4 raise, 5-7 confirm
    uint8_t type;
    uint8_t panel, yesNoPanel, movePanel;
    uint8_t cancelled, chosen;
    uint8_t finish;   // frames until a type-0 pick hands over to the box list
    uint16_t count;   // entries listed
    uint16_t capacity;
    int16_t x, y, nameX, firstRowY, secondX, thirdX;
    void** entries;  // item entries (types 0-3) or creature entries (4, 5)
    uint8_t* marks;
    LabScrollList list;
    EvolveYesNo yesNo;
    EvolveMoveList moves;
    int32_t (*key)(int32_t item);
};
extern PcChooser* gPcChooser;

// Hand-over values to the calling screen: the chosen item entry, creature entry and move index,
// and the finish request (3 once a type-0 pick hands over to the box list).
extern uint8_t* gPcChosenItem;
extern PcListEntry* gPcChosenCreature;
extern uint8_t gPcChosenMoveIndex;
extern uint32_t gPcChooserFinish;
// The item the mail screen gives (the chooser's type 4 shows and gives it).
extern uint8_t gPcMailGiveItem;

// False, with a "[lab] no free panel" line when the pool had none, when nothing opened.
bool Pc_OpenChooser(int32_t type);
int32_t Pc_BuildChooserList(int32_t type, PcChooser* chooser);
int32_t Pc_CollectItems(int32_t type, void** out, int32_t capacity);
int32_t Pc_CollectCreatures(int32_t type, void** out, int32_t capacity);
int Pc_CompareChooserEntries(const void* a, const void* b);
void Pc_ChooserUpdate();
void Pc_ChooserDraw();
void Pc_ChooserOnClose();
void Pc_OnItemChosen();
void Pc_AskItemTarget();
void Pc_OpenItemActionBox(int32_t step);
void Pc_ShowItemMessage(int32_t move, int32_t kind);
void Pc_OnItemChoiceCancelled();
// The box list's side of the item-first use: the pick made (keepActive 1) or given up (0), and two
// frames later the chooser again (ask 1: continue with the picked creature; 0: back to picking).
void Pc_ResetListScreenState(int32_t keepActive);
void Pc_ReopenChooser(int32_t ask);
void Pc_OpenMailWriter(int32_t kind);
void Pc_ShowGaveItem(int16_t x, int16_t y, const char* creature, const char* item);
void Pc_ShowFreeMailSlots(int16_t x, int16_t y);
// The item a creature has picked for it (the type-0 pick's entry), 0 without one.
int32_t Pc_ChosenItemNumber();
