// The exchange effects of the PC's creature list: a short cross-fade of the held items of two
// creatures, of a move learnt from a machine and of stats raised by an item. The things involved
// fade out, the data changes on the frame on which exactly half of the effect is left, and they
// fade in again (a stat item's numbers roll instead). The timing is the lab library's exchange
// effect, which owns the subject record once started. Game main thread only.
#pragma once

#include <cstdint>

#include "fragments/lab_pc/pc_records.h"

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

// The running effect's half frame count and fade (255 down to -255).
void PcFx_GetFade(int16_t* half, int16_t* fade);
void PcFx_SetHighlightColor();
// Takes the 24-byte held-item record (PcHeldSwap); false, with the record freed and the focus
// given back, when the effect cannot start.
bool PcFx_StartHeldItemExchange(void* record);
void PcFx_HeldItemExchangeDone();
// False when the scratch heap has no room (nothing changes, the list gets its focus back).
bool PcFx_StartMoveTeach();
void PcFx_MoveTeachDone();
bool PcFx_StartStatItem();
void PcFx_StatItemDone();
void PcFx_SetFadeAlpha(uint8_t alpha);
