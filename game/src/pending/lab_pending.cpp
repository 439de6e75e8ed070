// Stand-ins of the other lab and PC overlays' calls (the item-list overlay and its kin): the
// item lists read empty, nothing fits, nothing is written back.
#include "pending/pending.h"

namespace {

constexpr uint8_t kPlaceCapacities[kPcItemPlaces] = {20, 50, 250, 250};
uint8_t g_entries[kPcItemPlaces][250][2];
PcItemLists g_lists;

}  // namespace

PcItemLists* PcItems_LoadCartridgeItems(void*) {
    for (int32_t place = 0; place < kPcItemPlaces; place++) {
        g_lists.places[place] = {g_entries[place], 0, kPlaceCapacities[place], 0};
    }
    return &g_lists;
}

int32_t func_88A01074(int32_t, int32_t, int32_t) {
    return 0;
}

void func_88A017B4(int32_t, int32_t) {}

void func_88A01990() {
    for (PcItemPlace& place : g_lists.places) {
        place.changed = 0;
    }
}
