/*
 * Reads creature lists into one flat entry array and writes the edited groups back to where they
 * came from. BoxList_Build sizes and links the tables, then fragment39 fills them in source, box
 * and position order. The last successful build stays in file-level pointers into the caller's
 * pool, and the write-back works from these, so BoxList_Forget has to run before that pool is
 * freed. Moves exist twice, as shown and as stored, and BoxList_StoredRecord merges the two before
 * anything is written.
 */
#include "fragments/lab_box_lists/box_lists.h"

#include <cstring>

#include "data/creature_list.h"
#include "data/save_entries.h"
#include "data/save_records.h"
#include "gbcart/gbcart.h"
#include "pending/pending.h"

uint8_t gBoxListMailSlots[kPcMailSlots];

namespace {

// Sources are told apart by their index, so the game's save must be passed third in `kinds`.
constexpr int32_t kConsoleSource = 2;
constexpr int32_t kMailBlockType = 23;

// The last build's sources, which the write-back goes over.
PcSourceGroup* g_sources = nullptr;
int32_t g_source_count = 0;

bool IsCartList(int32_t list) {
    return list == kGbCartPartyList || list == kGbCartBoxList;
}

// A move no edition knows.
bool UnknownMove(uint8_t move) {
    return move == 165 || move >= kPcUnknownMove;
}

}  // namespace

// For example {33, 165, 0, 254} becomes {33, 252, 0, 254}: the 0 ends the walk before the last
// byte is looked at.
void BoxList_ShownMoves(uint8_t moves[4]) {
    for (int i = 0; i < 4 && moves[i] != 0; i++) {
        if (UnknownMove(moves[i])) {
            moves[i] = kPcUnknownMove;
        }
    }
}

void BoxList_StoredRecord(const PcListEntry* entry, CreatureRecord* out) {
    *out = entry->record;
    // Masking the stored moves again shows what the PC was given, so a slot that still matches was
    // not changed. A stored 253 is shown as 252: if the slot still holds 252, 253 goes back, and
    // if it now holds 33, the 33 stays.
    uint8_t shown[4];
    std::memcpy(shown, entry->stored_moves, sizeof shown);
    BoxList_ShownMoves(shown);
    for (int i = 0; i < 4; i++) {
        if (out->moves[i] == shown[i]) {
            out->moves[i] = entry->stored_moves[i];
        }
    }
}

int32_t BoxList_Build(HeapPool* pool, PcSourceGroup** sources, PcSourceBox** groups, PcListEntry** entries, int32_t n,
                      int32_t slot, const int32_t* kinds) {
    *sources = nullptr;
    *groups = nullptr;
    *entries = nullptr;
    // Dropped before any early return, so a write-back after a failed build finds no sources
    // instead of the previous build's.
    g_sources = nullptr;
    g_source_count = 0;
    if (pool == nullptr || n < 0) {
        return 0;
    }
    int32_t box_total = 0;
    int32_t entry_total = 0;
    int32_t counts[8] = {};
    int32_t capacities[8] = {};
    // The limit is the size of the two arrays above, which the loop below fills by source index.
    if (n > 8) {
        n = 8;
    }
    for (int32_t i = 0; i < n; i++) {
        if (i == kConsoleSource) {
            counts[i] = func_800532C4(kinds[i]);
            capacities[i] = Save_GetBlockCapacity(kinds[i]);
        } else {
            counts[i] = GbCart_GetListGroupCount(slot, kinds[i]);
            capacities[i] = GbCart_GetListCapacity(kinds[i]);
        }
        box_total += counts[i];
        entry_total += counts[i] * capacities[i];
    }
    // The 8 spare bytes keep each request above zero when n is 0 or the sources have no boxes.
    auto* s = static_cast<PcSourceGroup*>(Heap_PoolAlloc(pool, uint32_t(sizeof(PcSourceGroup) * size_t(n) + 8)));
    auto* box_pointers = static_cast<PcSourceBox**>(Heap_PoolAlloc(pool, uint32_t(sizeof(PcSourceBox*) * size_t(box_total) + 8)));
    auto* g = static_cast<PcSourceBox*>(Heap_PoolAlloc(pool, uint32_t(sizeof(PcSourceBox) * size_t(box_total) + 8)));
    auto* entry_pointers =
        static_cast<PcListEntry**>(Heap_PoolAlloc(pool, uint32_t(sizeof(PcListEntry*) * size_t(entry_total) + 8)));
    auto* e = static_cast<PcListEntry*>(Heap_PoolAlloc(pool, uint32_t(sizeof(PcListEntry) * size_t(entry_total) + 8)));
    if (s == nullptr || box_pointers == nullptr || g == nullptr || entry_pointers == nullptr || e == nullptr) {
        // No room: nothing is read (what was taken goes with the pool).
        return 0;
    }
    // Both run on across sources, cutting the shared pointer arrays into consecutive slices. If
    // the first box holds 6 and the next 20, they own entry pointers 0-5 and 6-25.
    int32_t box = 0;
    int32_t pointer = 0;
    for (int32_t i = 0; i < n; i++) {
        s[i] = {};
        s[i].kind = uint8_t(i);
        s[i].list = kinds[i];
        s[i].slot = i == kConsoleSource ? 0 : slot;
        s[i].box_count = uint8_t(counts[i]);
        s[i].capacity = uint8_t(capacities[i]);
        s[i].boxes = box_pointers + box;
        for (int32_t b = 0; b < counts[i]; b++, box++) {
            PcSourceBox& group = g[box];
            group = {};
            group.index = uint8_t(b);
            group.included = i == 0 ? 1 : 0;
            group.capacity = uint8_t(capacities[i]);
            group.group = &s[i];
            group.entries = entry_pointers + pointer;
            std::memset(group.entries, 0, sizeof(PcListEntry*) * size_t(capacities[i]));
            pointer += capacities[i];
            s[i].boxes[b] = &group;
        }
    }
    for (int32_t i = 0; i < entry_total; i++) {
        e[i] = {};
        // Position 255 and a null box mark an entry as unused until a read fills it.
        e[i].position = 255;
    }
    *sources = s;
    *groups = g;
    *entries = e;
    g_sources = s;
    g_source_count = n;
    return fragment39(s, g, e, n);
}

// Entries are filled without gaps, since `total` advances only after a successful read. The hub's
// lists depend on this: entries below the returned count are in use and the later ones are free.
int32_t fragment39(PcSourceGroup* sources, PcSourceBox*, PcListEntry* entries, int32_t n) {
    std::memset(gBoxListMailSlots, 0, sizeof gBoxListMailSlots);
    const int32_t mail_capacity = Save_GetBlockCapacity(kMailBlockType);
    int32_t total = 0;
    for (int32_t i = 0; i < n; i++) {
        PcSourceGroup& source = sources[i];
        for (int32_t b = 0; b < source.box_count; b++) {
            PcSourceBox* group = source.boxes[b];
            CreatureList* list = CreatureList_Open(source.list, source.slot, b, kCreatureListRead);
            if (list == nullptr) {
                continue;
            }
            group->count = 0;
            while (group->count < group->capacity) {
                PcListEntry* entry = &entries[total];
                *entry = {};
                // A short read ends this box. The entry was not counted, so the next box's first
                // read reuses it.
                if (CreatureList_Read(&entry->record, 1, list) != 1) {
                    entry->position = 255;
                    break;
                }
                CreatureRecord& r = entry->record;
                const int32_t mail = r.reserved31;
                if (mail != 0) {
                    // The mail number counts from 1 and is kept only for a creature of the game's
                    // save, within both limits, when no earlier creature has claimed the slot. If
                    // two name slot 5, the first sets byte 4 and keeps its mail, and the second's
                    // number is cleared in its record.
                    const bool keep = i == kConsoleSource && mail <= mail_capacity && mail <= kPcMailSlots &&
                                      gBoxListMailSlots[mail - 1] == 0;
                    if (keep) {
                        gBoxListMailSlots[mail - 1] = 1;
                    } else {
                        r.reserved31 = 0;
                    }
                }
                // The copy must come before the masking, which overwrites the raw bytes in the
                // record.
                std::memcpy(entry->stored_moves, r.moves, sizeof r.moves);
                BoxList_ShownMoves(r.moves);
                entry->box = group;
                entry->position = group->count;
                group->entries[group->count++] = entry;
                total++;
            }
            CreatureList_CloseInvalidate(list);
        }
    }
    return total;
}

void BoxList_Forget() {
    g_sources = nullptr;
    g_source_count = 0;
}

void BoxList_WriteBack() {
    BoxList_WriteBackSources(0x7);
}

void BoxList_WriteBackSources(uint32_t sources) {
    // The count is 0 before a build and after BoxList_Forget, so the null g_sources is never
    // indexed.
    const int32_t n = g_source_count < 3 ? g_source_count : 3;
    for (int32_t i = 0; i < n; i++) {
        if ((sources & (1u << i)) == 0) {
            continue;
        }
        PcSourceGroup& source = g_sources[i];
        for (int32_t b = 0; b < source.box_count; b++) {
            PcSourceBox* group = source.boxes[b];
            if (group->modified == 0) {
                continue;
            }
            group->modified = 0;
            CreatureList* list = CreatureList_Open(source.list, source.slot, b, kCreatureListWrite);
            if (list == nullptr) {
                continue;
            }
            // The first `count` pointers must all be set, because each one is dereferenced.
            // Whoever edits a group has to keep its entries packed from the front.
            for (int32_t k = 0; k < group->count; k++) {
                CreatureRecord r;
                BoxList_StoredRecord(group->entries[k], &r);
                CreatureList_Write(&r, 1, list);
                // The test uses the list kind, not the source index, so creatures going into the
                // game's save leave the cartridge's encyclopaedia alone.
                if (IsCartList(source.list) && r.species >= 1 && r.species <= 251 &&
                    (r.flags & kCreatureFlagEgg) == 0) {
                    GbCart_MarkSpecies(source.slot, r.species, r.dv, 3);
                }
            }
            CreatureList_CloseInvalidate(list);
        }
    }
}
