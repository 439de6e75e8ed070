// The other PC share's item lists as the PC screens see them (pc_share.h): the places of the
// working model's item lists (fragments/lab_box_lists/item_lists.h), the second-generation bag's
// pockets, which order table a list's entries follow, and the item-list records the bag dialog
// lists its entries in.
#include <cstring>

#include "fragments/lab_box_lists/item_lists.h"
#include "fragments/lab_pc/base/pc_share.h"
#include "kernel/heap.h"

namespace {

PcItemPlace g_places[kPcItemPlaces];

// A record with room for `capacity` entries and their marks from the pool; a pool without room
// leaves it empty, and the bag dialog then takes its room from the scratch heap.
void AllocPocket(HeapPool* pool, void* record, int32_t capacity) {
    auto* p = static_cast<PcItemPocket*>(record);
    if (p == nullptr) {
        return;
    }
    std::memset(p, 0, sizeof *p);
    if (pool == nullptr || capacity <= 0) {
        return;
    }
    auto* entries = static_cast<void**>(Heap_PoolAlloc(pool, uint32_t(capacity) * sizeof(void*)));
    auto* marks = static_cast<uint8_t*>(Heap_PoolAlloc(pool, uint32_t(capacity)));
    if (entries == nullptr || marks == nullptr) {
        return;
    }
    p->entries = entries;
    p->marks = marks;
    p->capacity = uint16_t(capacity);
}

}  // namespace

// A view of the loaded list: its entries, count and room as the item lists hold them now.
PcItemPlace* PcItems_GetPlace(int32_t kind) {
    if (gItemLists == nullptr || kind < 0 || kind >= kPcItemPlaces) {
        return nullptr;
    }
    PcItemPlace& p = g_places[kind];
    p.entries = reinterpret_cast<uint8_t(*)[2]>(ItemList_GetEntry(kind, 0));
    p.count = uint8_t(ItemList_GetCount(kind));
    p.capacity = uint8_t(ItemList_Capacity(kind));
    p.changed = gItemLists->changed[kind];
    return &p;
}

void PcItems_MarkChanged(int32_t kind) {
    if (gItemLists == nullptr || kind < 0 || kind >= kPcItemPlaces) {
        return;
    }
    gItemLists->changed[kind] = 1;
    g_places[kind].changed = 1;
}

// Pockets 1-3 are the bag's items, balls and machines (the key items are not asked for).
int32_t PcItems_GetBagPocket(int32_t pocket, uint8_t (**entries)[2]) {
    *entries = nullptr;
    if (gItemLists == nullptr || pocket < 1 || pocket > 3) {
        return 0;
    }
    *entries = gItemLists->bag + gItemLists->pocket_starts[pocket - 1];
    return gItemLists->pocket_counts[pocket - 1];
}

// A list of first-generation item numbers (the first generation's bag and storage, the console's
// first-generation item box) follows the second order tables.
bool PcItems_IsSecondTable(const uint8_t* entry) {
    return entry != nullptr && ItemList_IsFirstGenEntry(entry);
}

// The list's bag dialog: purposes 0 and 1 share the first record, purpose 2 has the second.
void PcItems_AllocPockets(void* pool, void* pocketA, void* pocketB) {
    auto* heap = static_cast<HeapPool*>(pool);
    AllocPocket(heap, pocketA, kPcItemWindowEntries);
    AllocPocket(heap, pocketB, kPcItemWindowEntries);
}

// The mail screen's: its letters' items (purpose 3), then the creatures that may receive a letter
// (4) and those that hold one (5), over the loaded entries.
void PcMail_AllocPockets(void* pool, void* a, void* b, void* c) {
    auto* heap = static_cast<HeapPool*>(pool);
    AllocPocket(heap, a, kPcItemWindowEntries);
    AllocPocket(heap, b, gPcAllEntryCount);
    AllocPocket(heap, c, gPcAllEntryCount);
}
