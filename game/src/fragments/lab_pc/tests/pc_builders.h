// Builders of the PC's records for the tests: creatures, the three source groups with their boxes
// and the all-entries array the box loader would make.
#pragma once

#include <cstring>
#include <deque>
#include <functional>
#include <vector>

#include "fragments/lab_pc/model/pc_records.h"

namespace PcTesting {

inline CreatureRecord Creature(uint8_t species, uint8_t level, const std::function<void(CreatureRecord&)>& tweak = {}) {
    CreatureRecord c{};
    c.species = species;
    c.level = level;
    if (tweak) {
        tweak(c);
    }
    return c;
}

inline CreatureRecord Egg(uint8_t species) {
    return Creature(species, 5, [](CreatureRecord& c) { c.flags = kCreatureFlagEgg; });
}

// The sources: boxes in the groups' order, the entries in the order added. Install() points the
// all-entries array at them.
struct Sources {
    PcSourceGroup groups[3] = {{kPcGroupParty, 0, 0, 0, 0, nullptr},
                               {kPcGroupCartBoxes, 0, 0, 0, 0, nullptr},
                               {kPcGroupStoredBoxes, 0, 0, 0, 0, nullptr}};
    std::deque<PcSourceBox> boxes;
    std::vector<PcListEntry> entries;
    std::deque<std::vector<PcListEntry*>> links;
    std::vector<PcSourceBox*> boxLinks;

    Sources() { entries.reserve(600); }
    PcSourceBox* Box(uint8_t group, uint8_t index, bool included = true, uint8_t capacity = 20) {
        boxes.push_back(PcSourceBox{index, included ? 1u : 0u, 0, capacity, 0, &groups[group], nullptr});
        links.emplace_back(capacity, nullptr);
        boxes.back().entries = links.back().data();
        return &boxes.back();
    }
    PcListEntry* Add(PcSourceBox* box, const CreatureRecord& c) {
        entries.push_back(PcListEntry{box->count, c, box, {}});
        box->entries[box->count++] = &entries.back();
        return &entries.back();
    }
    // Add the boxes in the groups' order: the source boxes' array follows the order added.
    void Install() {
        gPcAllEntries = entries.data();
        gPcAllEntryCount = uint16_t(entries.size());
        boxLinks.clear();
        for (PcSourceBox& b : boxes) {
            boxLinks.push_back(&b);
        }
        gPcSourceBoxes = boxLinks.data();
        gPcSourceBoxCount = uint16_t(boxLinks.size());
    }
    int IndexOf(const PcListEntry* e) const { return int(e - entries.data()); }
};

}  // namespace PcTesting
