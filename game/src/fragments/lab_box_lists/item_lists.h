// The PC's four item lists (fragment39): 0 the cartridge's bag (on a second-generation cartridge
// four pockets: items, balls, machines sorted by item number, key items), 1 the cartridge's item
// storage, 2 and 3 the game's two item boxes (second- and first-generation item numbers). Entries
// are {item, quantity}; a stack holds at most 99. Built by ItemList_Load in the caller's heap pool,
// changed by the PC, written back by ItemList_WriteBack. Game main thread only.
//
// The four item lists (0 the cartridge's bag with its pockets from the bag record, list kind 0x23;
// 1 its item storage, 0x22; 2 and 3 the game's item boxes, type 18 lists 0 and 1), the room for an
// item, adding one, removing emptied stacks, packing the bag and the write-back
// (`ItemList_WriteBackLists` per list).
#pragma once

#include <cstdint>

#include "kernel/heap.h"

constexpr int32_t kItemListBagEntries = 115;
constexpr int32_t kItemListMachines = 57;
constexpr int32_t kItemListStack = 99;
constexpr uint32_t kItemListBagRecordSize = 152;

struct ItemListTable {
    uint8_t bag_total;
    uint8_t pocket_counts[4];
    uint8_t pocket_starts[4];
    uint8_t bag[kItemListBagEntries][2];
    uint8_t counts[3];     // lists 1-3
    uint32_t changed[4];   // lists 0-3
    uint8_t (*lists[3])[2];  // lists 1-3, capacity + 1 entries each
};

// The item numbers of the 57 machine kinds, in machine order, are the overlay's data
// gBoxListMachineItems (game_link.h; its address is not known: zero until a test fills it).

// The table of the last load (null before one, or when the pool had no room).
extern ItemListTable* gItemLists;

// 2 -> 3, 3 -> 1, 4 -> 2, any other category -> 0.
int32_t ItemList_PocketIndex(int32_t category);
ItemListTable* ItemList_Load(HeapPool* pool);
uint8_t* ItemList_GetEntry(int32_t list, int32_t index);
int32_t ItemList_GetCount(int32_t list);
int32_t ItemList_Capacity(int32_t list);
// 1-3 for an entry of lists 1-3; 0 for the bag or anything else.
int32_t ItemList_FindList(const uint8_t* entry);
bool ItemList_IsFirstGenEntry(const uint8_t* entry);
const char* ItemList_GetEntryName(const uint8_t* entry);
void ItemList_UnpackBag(const uint8_t* record, ItemListTable* table);
void ItemList_PackBag(const ItemListTable* table, uint8_t* record);
void ItemList_RemoveEmpty(int32_t list);
int32_t ItemList_FindMachineSlot(int32_t item);
int32_t ItemList_RoomFor(int32_t item, int32_t wanted, int32_t list);
void ItemList_AdjustPocket(int32_t pocket, int32_t delta);
void ItemList_AdjustCount(int32_t list, int32_t item, int32_t delta);
void ItemList_InsertEntry(int32_t list, const uint8_t* entry, int32_t index);
void ItemList_AddOne(int32_t item, int32_t list);
void ItemList_WriteBack();
// The same for the lists whose bits (bit i list i) the mask holds.
void ItemList_WriteBackLists(uint32_t lists);
// The stored version of list 1-3 as the loader read it (entries and count), for the detector.
const uint8_t (*ItemList_StoredEntries(int32_t list, int32_t* count))[2];
