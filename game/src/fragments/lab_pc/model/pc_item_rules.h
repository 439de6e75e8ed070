// The PC's item rules over the working model's item lists (fragments/lab_box_lists/item_lists.h):
// the classes of an item entry by its generation, the machines and their moves, whether an item
// would change a creature and its use, a held item given and taken back, one item used up, the
// stacks of one item merged, and a machine's or an item's information. Game main thread only.
//
// A second-generation machine is known through the machine row gBoxListMachineItems, the bag's own,
// so the bag and the rules never disagree; item 0 is no machine. Whether a machine would change a
// creature is its learnability on the cartridge's kind. The level item sets the new level's
// experience; the stat items raise up to kPcStatExpCap; the PP item raises the chosen move with the
// raise and the current PP each in its own bits, the current PP at most the new maximum. A list
// that cannot hold the merged stacks (as stacks above 99 of an edited save may ask) is left as it
// was.
#pragma once

#include <cstdint>

#include "fragments/lab_pc/model/pc_records.h"

// Classes of Pc_ItemHasClass; an entry is in a mask when it is in any class whose bit is set.
enum PcItemClass : uint32_t {
    kPcItemKey = 0x1,  // key item or hidden machine: never used up, never given
    kPcItemMachine = 0x2,
    kPcItemHoldable = 0x4,
    kPcItemLevel = 0x8,
    kPcItemHpStat = 0x10,
    kPcItemAttackStat = 0x20,
    kPcItemDefenceStat = 0x40,
    kPcItemSpeedStat = 0x80,
    kPcItemSpecialStat = 0x100,
    kPcItemPp = 0x200,
    kPcItemStone2 = 0x400,  // kinds 2-7 follow bit by bit up to 0x8000
    kPcItemStones = 0xFC00,
    kPcItemStats = 0x1F0,
};

// The highest stat experience the stat items reach, and the step of one.
constexpr uint16_t kPcStatExpCap = 25600, kPcStatExpStep = 2560;

// The move slot (0-3) the player chose for the PP item.
extern uint8_t gPcChosenMove;

// Items 5, 6, 8, 9, 31, 41-43, 45, 48, 63, 64, 69-74, 76-78 and 196-200 of the first generation.
bool Pc_IsGen1KeyItem(int32_t item);
// The move an entry's machine teaches (first generation: items 201-250 machines 1-50, 196-200
// machines 51-55; second: the item of the machine row), 0 for anything else.
int32_t Pc_GetMachineMove(const uint8_t* entry);
bool Pc_ItemHasClass(const uint8_t* entry, uint32_t mask);
// Whether using the item would change the creature (never an egg or a placeholder).
bool Pc_CanUseItemOn(const PcListEntry* creature, const uint8_t* entry);
// Applies the item (a machine's move into the first free slot, else gEvolveForgetSlot's), the
// friendship it gives on a second-generation cartridge, marks the creature's group changed and
// uses one up (a hidden machine stays).
void Pc_UseItemOn(PcListEntry* creature, uint8_t* entry);
void Pc_GiveItem(PcListEntry* creature, uint8_t* entry);
void Pc_ConsumeItem(uint8_t* entry);
// Destinations: 0 the cartridge's mailbox, 1 the console's (a letter and its item go there), 2 the
// bag, 3 the cartridge's storage, 4 the console's first item box (the item goes there, its letter
// is deleted).
void Pc_TakeHeldItem(PcListEntry* creature, int32_t destination);
// The other stacks of the entry's item join it; 99 to a stack, the stacks side by side.
void Pc_MergeItemStacks(int32_t list, int32_t index);
// A machine's move name and type (x1, x2 at y1), PP (x3, y1), power (x1, y2) and accuracy (x4, y2);
// another item's description at (x1, y1); nothing for item 0 or an item the texts do not hold.
void Pc_DrawMachineInfo(const uint8_t* entry, int32_t y1, int32_t y2, int32_t x1, int32_t x2, int32_t x3,
                        int32_t x4);
