// The other PC share's moves of creatures and held items (pc_share.h), on the working model's
// moves (model/pc_moves.h): a creature into a box at a place, and the letters of two creatures
// whose held items are exchanged.
#include "fragments/lab_pc/model/pc_model.h"
#include "fragments/lab_pc/model/pc_moves.h"
#include "fragments/lab_pc/base/pc_share.h"

uint32_t gPcMailMoved;

// The entry leaves its box for the box's place (its letter, its friendship across the game's
// storage and the cartridge, both boxes marked modified as the model moves them).
void PcBox_MoveCreature(PcListEntry* entry, PcSourceBox* box, int32_t position) {
    if (entry == nullptr || box == nullptr) {
        return;
    }
    Pc_InsertCreature(entry, box, position);
}

// Only the letters move here: the caller exchanges the item bytes. A letter that took a stored
// mail slot sets the flag the exchange's finish reads; every exchange sets it afresh.
void PcItem_ExchangeHeld(PcListEntry* a, PcListEntry* b) {
    const uint8_t notice = gPcMailUsedNotice;
    gPcMailUsedNotice = 0;
    if (a != nullptr && b != nullptr) {
        Pc_SwapCreatureMail(a, b);
    }
    gPcMailMoved = gPcMailUsedNotice != 0 ? 1 : 0;
    gPcMailUsedNotice = notice;
}
