// The PC's creature records as the box loader builds them: the source groups (party, cartridge
// boxes, the game's stored boxes), their boxes and one list entry per creature. The loader is the
// other PC overlay's; the screens here read and change what it built. Game main thread only.
#pragma once

#include <cstdint>

#include "data/creature.h"

struct PcSourceBox;

// A source group: kind 0 the party, 1 the cartridge's boxes, 2 the game's stored boxes.
struct PcSourceGroup {
    uint8_t kind;
};
constexpr uint8_t kPcGroupParty = 0;
constexpr uint8_t kPcGroupCartBoxes = 1;
constexpr uint8_t kPcGroupStoredBoxes = 2;

struct PcListEntry {
    uint8_t position;  // the creature's place in its box; 255 unset
    CreatureRecord record;
    PcSourceBox* box;
};

struct PcSourceBox {
    uint8_t index;      // in its group
    uint32_t included;  // the box's creatures are listed while non-zero
    uint32_t modified;  // its creatures changed since loading
    uint8_t capacity;
    uint8_t count;
    PcSourceGroup* group;
    PcListEntry** entries;
};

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
