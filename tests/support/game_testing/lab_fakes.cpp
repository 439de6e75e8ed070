// The lab screens' fakes of the other lab and PC overlays' lists (lab_fakes.h).
#include "lab_fakes.h"

#include <cstring>

namespace KernelTesting {

LabFakes& TheLabFakes() {
    static LabFakes fakes;
    return fakes;
}

void ResetLabFakes() {
    // The reset also frees the box storage, so list pointers handed out by func_88A00248 must not
    // be used after it.
    TheLabFakes() = LabFakes{};
}

}  // namespace KernelTesting

using KernelTesting::TheLabFakes;

// Points the item lists at the test's own arrays again on each call. This also clears the changed
// marks, so a change is counted only if func_88A01990 runs before the next load; func_88A01074
// loads too.
PcItemLists* PcItems_LoadCartridgeItems(void*) {
    auto& f = TheLabFakes();
    f.item_loads++;
    for (int32_t place = 0; place < kPcItemPlaces; place++) {
        f.item_lists.places[place] = {f.item_entries[place], f.item_counts[place], f.item_capacities[place], 0};
    }
    return &f.item_lists;
}

int32_t func_88A01074(int32_t item, int32_t count, int32_t place) {
    if (place < 0 || place >= kPcItemPlaces) {
        return 0;
    }
    const PcItemPlace& p = PcItems_LoadCartridgeItems(nullptr)->places[place];
    for (int32_t i = 0; i < p.count; i++) {
        if (p.entries[i][0] == item) {
            // An entry of the item decides alone, even when free entries remain: 98 held plus 1
            // fits, 98 plus 2 does not.
            return p.entries[i][1] + count <= 99;
        }
    }
    return p.count < p.capacity;
}

void func_88A017B4(int32_t item, int32_t place) {
    auto& f = TheLabFakes();
    if (place < 0 || place >= kPcItemPlaces) {
        return;
    }
    for (int32_t i = 0; i < f.item_counts[place]; i++) {
        if (f.item_entries[place][i][0] == item) {
            f.item_entries[place][i][1]++;
            f.item_lists.places[place].changed = 1;
            return;
        }
    }
    if (f.item_counts[place] < f.item_capacities[place]) {
        f.item_entries[place][f.item_counts[place]][0] = uint8_t(item);
        f.item_entries[place][f.item_counts[place]][1] = 1;
        f.item_counts[place]++;
        // The list shares the entries by pointer but holds its own copy of the count, which has to
        // follow here.
        f.item_lists.places[place].count = f.item_counts[place];
        f.item_lists.places[place].changed = 1;
    }
}

void func_88A01990() {
    auto& f = TheLabFakes();
    for (PcItemPlace& p : f.item_lists.places) {
        // Adds one per changed place, so two changed places in one call add 2.
        f.item_write_backs += p.changed != 0;
        p.changed = 0;
    }
}

int32_t func_88A00248(void*, uint8_t** header, PcBoxList** records, PcBoxEntry** entries, int32_t, int32_t) {
    auto& f = TheLabFakes();
    f.box_builds++;
    std::vector<KernelTesting::LabFakes::Box> boxes;
    boxes.push_back({f.party.count, f.party.capacity});
    for (const auto& b : f.cart_boxes) {
        boxes.push_back({b.count, b.capacity});
    }
    for (const auto& b : f.game_boxes) {
        boxes.push_back({b.count, b.capacity});
    }
    std::memset(f.header, 0, sizeof f.header);
    f.header[13] = 1;
    f.header[37] = uint8_t(f.cart_boxes.size());
    f.records.assign(boxes.size(), PcBoxList{});
    f.entry_pointers.assign(boxes.size(), {});
    size_t total = 0;
    for (const auto& b : boxes) {
        total += b.count;
    }
    // Sized once for all boxes before any address is taken; growing it later would leave the entry
    // pointers dangling.
    f.entries.assign(total, PcBoxEntry{});
    size_t next = 0;
    for (size_t i = 0; i < boxes.size(); i++) {
        // Slots past the count stay null: a party of 2 with capacity 6 gets two pointers and four
        // nulls. The count must not exceed the capacity.
        f.entry_pointers[i].assign(boxes[i].capacity, nullptr);
        for (uint8_t e = 0; e < boxes[i].count; e++) {
            PcBoxEntry* entry = &f.entries[next++];
            entry->index = e;
            entry->list = &f.records[i];
            f.entry_pointers[i][e] = entry;
        }
        f.records[i] = {0, boxes[i].capacity, boxes[i].count, f.entry_pointers[i].data()};
    }
    *header = f.header;
    *records = f.records.data();
    if (entries != nullptr) {
        *entries = f.entries.data();
    }
    // The party is record 0, then the cartridge's boxes, then the game's, so the result is at
    // least 1.
    return int32_t(f.records.size());
}

void func_88A0057C() {
    auto& f = TheLabFakes();
    for (PcBoxList& list : f.records) {
        if (list.changed == 0) {
            continue;
        }
        f.box_write_backs++;
        for (uint8_t e = 0; e < list.count; e++) {
            // An empty slot is noted as 0, keeping positions aligned; the notes add up over calls
            // until the reset.
            f.written_species.push_back(list.entries[e] != nullptr ? list.entries[e]->creature[0] : 0);
        }
        list.changed = 0;
    }
}

