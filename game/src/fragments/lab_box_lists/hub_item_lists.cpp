// The item lists as the lab hub, the item filler and the PC's list see them (the four places of
// PcItems_LoadCartridgeItems, pending/pending.h), over the box-list overlay's item lists: the room
// for one more item, adding one, and the write-back of the changed places into the save images.
//
// The four item places of `PcItems_LoadCartridgeItems` (`pending/pending.h`) that the hub, the item
// filler and the PC's list use, over the item lists: the room for one more (`func_88A01074`),
// adding one (`func_88A017B4`), the changed places written back (`func_88A01990`; a place its
// caller filled keeps the count it was given).
#include <cstring>

#include "fragments/lab_box_lists/item_lists.h"
#include "pending/pending.h"

namespace {

PcItemLists g_places;

uint8_t (*PlaceEntries(ItemListTable* t, int32_t place))[2] {
    return place == 0 ? t->bag : t->lists[place - 1];
}

// The places' counts as the table has them.
void FromTable() {
    ItemListTable* t = gItemLists;
    for (int32_t place = 0; place < kPcItemPlaces; place++) {
        PcItemPlace& p = g_places.places[place];
        p.entries = t != nullptr ? PlaceEntries(t, place) : nullptr;
        p.count = uint8_t(t != nullptr ? ItemList_GetCount(place) : 0);
        p.capacity = uint8_t(t != nullptr ? ItemList_Capacity(place) : 0);
    }
}

}  // namespace

PcItemLists* PcItems_LoadCartridgeItems(void* pool) {
    g_places = PcItemLists{};
    ItemList_Load(static_cast<HeapPool*>(pool));
    FromTable();
    return &g_places;
}

int32_t func_88A01074(int32_t item, int32_t count, int32_t place) {
    if (gItemLists == nullptr || place < 0 || place >= kPcItemPlaces) {
        return 0;
    }
    return ItemList_RoomFor(item, count, place) >= count ? 1 : 0;
}

void func_88A017B4(int32_t item, int32_t place) {
    if (gItemLists == nullptr || place < 0 || place >= kPcItemPlaces) {
        return;
    }
    ItemList_AddOne(item, place);
    FromTable();
    g_places.places[place].changed = 1;
}

void func_88A01990() {
    ItemListTable* t = gItemLists;
    uint32_t lists = 0;
    for (int32_t place = 0; place < kPcItemPlaces; place++) {
        PcItemPlace& p = g_places.places[place];
        if (p.changed == 0) {
            continue;
        }
        // A place its caller filled itself (the item filler) keeps the count it was given.
        if (t != nullptr && place > 0 && p.entries == t->lists[place - 1]) {
            t->counts[place - 1] = p.count <= p.capacity ? p.count : p.capacity;
        }
        if (t != nullptr) {
            t->changed[place] = 1;
        }
        lists |= 1u << place;
        p.changed = 0;
    }
    if (t != nullptr && lists != 0) {
        ItemList_WriteBackLists(lists);
    }
}
