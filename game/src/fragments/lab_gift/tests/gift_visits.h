// The gift tests' game save: visit history and log entries stored in bank 3 as the room reads
// them, and small gift tables.
#pragma once

#include <cstring>
#include <vector>

#include "data/creature_list.h"
#include "data/save.h"
#include "fragments/lab_gift/gift_records.h"
#include "game_link.h"

namespace GiftTesting {

constexpr uint16_t kTrainer = 4321;

inline GiftHistoryEntry Visit(uint16_t day, uint16_t visits, uint16_t id = kTrainer, const char* name = "MIRA") {
    GiftHistoryEntry e{};
    e.day = day;
    e.visits = visits;
    e.trainerId = id;
    std::strncpy(e.name, name, sizeof e.name);
    return e;
}
inline GiftLogEntry Logged(uint16_t day, uint16_t id = kTrainer, const char* name = "MIRA") {
    GiftLogEntry e{};
    e.day = day;
    e.trainerId = id;
    std::strncpy(e.name, name, sizeof e.name);
    return e;
}

// The list whole: the entries, then unused ones to its capacity (the save keeps what lies after
// the entries written).
template <typename Entry>
void Store(int32_t type, std::vector<Entry> entries, size_t capacity) {
    Save_OpenBank(3);
    entries.resize(capacity);
    CreatureList* list = CreatureList_Open(type, 0, 0, kCreatureListWrite);
    if (list != nullptr) {
        CreatureList_Write(entries.data(), int32_t(entries.size()), list);
        CreatureList_CloseInvalidate(list);
    }
}
inline void StoreHistory(const std::vector<GiftHistoryEntry>& entries) {
    Store(0x1C, entries, kGiftHistoryCapacity);
}
inline void StoreLog(const std::vector<GiftLogEntry>& entries) {
    Store(0x1D, entries, kGiftLogCapacity);
}

// Items 1-34 of classes 1-4 in turn, decorations 256-291 likewise; decoration k's event flag 800 + k.
inline void Tables() {
    for (int i = 0; i < kGiftItemCount; i++) {
        gGiftItemTable[i] = GiftClassRow{uint8_t(1 + i % 4), 0, uint16_t(1 + i)};
    }
    for (int k = 0; k < kGiftDecorationCount; k++) {
        gGiftDecorationTable[k] = GiftClassRow{uint8_t(1 + k % 4), 0, uint16_t(256 + k)};
        gGiftDecorationNames[k] = uint8_t(k);
        gGiftDecorationFlags[k] = uint16_t(800 + k);
    }
}

}  // namespace GiftTesting
