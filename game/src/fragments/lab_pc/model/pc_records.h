// The PC's creature records as the box loader builds them: the source groups (party, cartridge
// boxes, the game's stored boxes), their boxes and one list entry per creature. The loader is the
// other PC overlay's; the screens here read and change what it built. Game main thread only.
//
// The records are the box lists' (fragments/lab_box_lists/box_lists.h): a source group, its boxes
// with their include and modified flags, and one PcListEntry per creature with its place, record,
// box and stored moves.
#pragma once

#include <cstdint>

#include "data/creature.h"
#include "fragments/lab_box_lists/box_lists.h"

// The records themselves (PcSourceGroup, PcSourceBox, PcListEntry) are the box lists'.
// Every creature of every source (owned by the box loader), included or not.
extern PcListEntry* gPcAllEntries;
extern uint16_t gPcAllEntryCount;
// Every source box (owned by the box loader), group by group: the party, the cartridge's boxes,
// then the game's stored boxes.
extern PcSourceBox** gPcSourceBoxes;
extern uint16_t gPcSourceBoxCount;

constexpr uint8_t kPcPlaceholderSpecies = 252;
constexpr uint8_t kPcEggSpecies = 253;
inline bool PcEntry_IsEgg(const PcListEntry* e) {
    return (e->record.flags & kCreatureFlagEgg) != 0;
}
