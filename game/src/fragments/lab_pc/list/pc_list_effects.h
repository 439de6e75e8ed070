// The creature list's exchange effects: a sent creature's new source label, the held items of two
// creatures exchanged, a move learnt from a machine and stats raised by an item (a stat item's
// numbers roll instead of fading). They run on the PC's effect steps (effects/pc_effects.h) and
// draw the list's cells (pc_list.h). Game main thread only.
//
// The sent label fades in on its list row for the effect's half second, the list leaving that cell
// to it. The held items are exchanged on the frame on which half the effect is left, also for a row
// off screen. A machine's move goes into the next free slot or the one the forget list chose (none
// for a slot byte above 3). A stat item's numbers roll for 20 frames. A level item whose creature
// now evolves or learns a move starts the list's evolution countdown. The chooser starts the last
// three through the PC's hooks (base/pc_hooks.h).
#pragma once

#include <cstdint>

#include "fragments/lab_pc/effects/pc_effects.h"
#include "fragments/lab_pc/model/pc_records.h"

// Kind 1: the current creature's new source label in the list, at its cell's x and its row's text
// y (the words the list's cells are compared by).
struct PcFxSent {
    uint16_t pad;
    int16_t x, y;
    PcListEntry* entry;
};

// Kind 20: the current creature and the slot it learns into.
struct PcFxMoveTeach {
    PcListEntry* entry;
    uint8_t slot;
    uint8_t pad[7];
};
// Kind 21: the current creature, the item's effect class, the stats columns changed (255 none)
// and their old and new values.
struct PcFxStatItem {
    PcListEntry* entry;
    uint32_t effect;
    uint8_t columns[2];
    uint16_t before[2];
    uint16_t after[2];
};

// Kind 1 over the current creature's source label (the list shows the overview set): false, the
// list's focus given back, without scratch room or a current creature. Its end gives the list its
// focus back.
bool PcFx_StartSent();
void PcFx_SentDone();
// Whether the list's source label at (x, y) is the sent effect's.
bool PcFx_IsSentLabel(int32_t x, int32_t y);
// Takes the 24-byte held-item record (PcHeldSwap); false, with the record freed and the focus
// given back, when the effect cannot start.
bool PcFx_StartHeldItemExchange(void* record);
void PcFx_HeldItemExchangeDone();
// False when the scratch heap has no room (nothing changes, the list gets its focus back).
bool PcFx_StartMoveTeach();
void PcFx_MoveTeachDone();
bool PcFx_StartStatItem();
void PcFx_StatItemDone();
