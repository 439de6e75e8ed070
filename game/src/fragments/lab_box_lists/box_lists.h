// The box lists (fragment39): the creatures of up to three sources (the PC's: the cartridge's
// party, the cartridge's boxes, the game's stored boxes), each split into groups (the party, one
// per box), read through creature lists into one array of entries; the changed groups written
// back. The records come from the caller's heap pool and live as long as it.
//
//     const int32_t kinds[3] = {0x20, 0x21, 17};
//     PcSourceGroup* sources; PcSourceBox* groups; PcListEntry* entries;
//     int32_t read = BoxList_Build(pool, &sources, &groups, &entries, 3, port, kinds);
//     ... the PC edits groups, setting their `modified` flag ...
//     BoxList_WriteBack();   // the changed groups into the cartridge's and the game's save images
//
// Each entry keeps the moves as the source stored them: the screens see move numbers no edition
// knows (165, 252-255) as 252, and what is written back (or compared with the stored list) is the
// stored byte of every move the PC left as it read it. Game main thread only.
#pragma once

#include <cstdint>

#include "data/creature.h"
#include "kernel/heap.h"

struct PcSourceBox;

// A source: kind 0 the party, 1 the cartridge's boxes, 2 the game's stored boxes (its number).
struct PcSourceGroup {
    uint8_t kind;
    uint8_t box_count;
    uint8_t capacity;   // of one box
    int32_t list;       // cartridge list kind (0x20, 0x21) or save block type (16-30)
    int32_t slot;       // the cartridge's slot; 0 for the game's save
    PcSourceBox** boxes;
};
constexpr uint8_t kPcGroupParty = 0;
constexpr uint8_t kPcGroupCartBoxes = 1;
constexpr uint8_t kPcGroupStoredBoxes = 2;

struct PcListEntry {
    uint8_t position;  // the creature's place in its box; 255 unset
    CreatureRecord record;
    PcSourceBox* box;  // null: unused
    uint8_t stored_moves[4];  // the moves as the source stored them
};

// A group (the party or one box).
struct PcSourceBox {
    uint8_t index;      // in its source
    uint32_t included;  // 1 for the groups of source 0 (the party)
    uint32_t modified;  // set by every edit; the write-back clears it
    uint8_t capacity;
    uint8_t count;
    PcSourceGroup* group;
    PcListEntry** entries;  // capacity pointers, in display order
};

constexpr uint8_t kPcUnknownMove = 252;
// The console's mail slots (1-30) and the mail block type that holds their letters.
constexpr int32_t kPcMailSlots = 30;

// The console mail-slot table of the last build: byte k is 1 when slot k + 1 is held by a creature
// of source 2.
extern uint8_t gBoxListMailSlots[kPcMailSlots];

// Allocates the sources (kind i of `kinds` for source i; sources 0, 1 and 3 on are cartridge lists
// of the slot, source 2 the game's save), their groups and their entries from the pool, then reads
// them (fragment39): the number of entries read. n = 0 allocates empty tables. A pool too small
// leaves the out pointers null and reads nothing.
int32_t BoxList_Build(HeapPool* pool, PcSourceGroup** sources, PcSourceBox** groups, PcListEntry** entries, int32_t n,
                      int32_t slot, const int32_t* kinds);
// Reads every group of every source into the prepared records: the number of entries read.
int32_t fragment39(PcSourceGroup* sources, PcSourceBox* groups, PcListEntry* entries, int32_t n);
// Writes every changed group of the last build's first three sources back (a group with no
// entries is written empty); creatures written to the cartridge (not eggs) are marked seen, owned
// and held in its encyclopaedia.
void BoxList_WriteBack();
// The same for the sources whose bits (bit i source i) the mask holds: the PC writes the
// cartridge's sources first and the game's only once the cartridge took its part.
void BoxList_WriteBackSources(uint32_t sources);
// Forgets the last build's sources, whose pool is about to be freed: a write-back after it writes
// nothing.
void BoxList_Forget();

// The record as it goes back to its source: the stored byte of each move the PC did not change.
void BoxList_StoredRecord(const PcListEntry* entry, CreatureRecord* out);
// A read record's moves as the screens see them: from the first move 0 on nothing changes; a 165
// or 252-255 before it becomes 252.
void BoxList_ShownMoves(uint8_t moves[4]);
