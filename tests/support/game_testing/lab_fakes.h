// Fakes of the other lab and PC overlays' lists (pending/pending.h's item and box lists) for the
// lab screens' tests: item places that take an item while it fits (an entry below 99, or a free
// entry), box lists the test sizes and counts of the write-backs. Compiled into the programs that
// link the target lab_testing, in place of the stand-ins of pending/lab_pending.cpp.
#pragma once

#include <cstdint>
#include <vector>

#include "fragments/lab_box_lists/hub_box_lists.h"
#include "pending/pending.h"

namespace KernelTesting {

struct LabFakes {
    // Item places 0-3, their capacities, and the entries the test puts in.
    uint8_t item_entries[kPcItemPlaces][250][2] = {};
    uint8_t item_counts[kPcItemPlaces] = {};
    uint8_t item_capacities[kPcItemPlaces] = {20, 50, 250, 250};
    PcItemLists item_lists{};
    int item_loads = 0;        // PcItems_LoadCartridgeItems
    int item_write_backs = 0;  // func_88A01990 calls that found a changed place
    // Box lists: {count, capacity} of the party, the cartridge's boxes and the game's boxes.
    struct Box {
        uint8_t count, capacity;
    };
    Box party{0, 6};
    std::vector<Box> cart_boxes;
    std::vector<Box> game_boxes;
    int box_builds = 0;      // func_88A00248
    int box_write_backs = 0;  // func_88A0057C calls that found a changed list
    // What func_88A0057C found written: the species of every entry of the changed lists.
    std::vector<uint8_t> written_species;


    // Storage of the built lists.
    uint8_t header[40] = {};
    std::vector<PcBoxList> records;
    std::vector<std::vector<PcBoxEntry*>> entry_pointers;
    std::vector<PcBoxEntry> entries;
};

LabFakes& TheLabFakes();
// Back to empty places, an empty party of 6 and no boxes.
void ResetLabFakes();

}  // namespace KernelTesting
