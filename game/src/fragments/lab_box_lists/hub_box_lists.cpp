/*
 * Presents the box lists to the hub in its own record layout and carries the hub's edits back.
 * func_88A00248 runs BoxList_Build and copies the creatures into a mirror array whose indices
 * equal those of the build's entries. func_88A0057C uses that match to turn the hub's pointers
 * back into entries, rebuilds the changed groups and calls BoxList_WriteBack. g_lists links the
 * two calls, so both pools must still be alive at the second.
 */
#include "fragments/lab_box_lists/hub_box_lists.h"

#include <cstring>

#include "fragments/lab_box_lists/box_lists.h"
#include "kernel/heap.h"

namespace {

// The sources by role: the cartridge's party and boxes, the game's creature boxes.
constexpr int32_t kHubKinds[3] = {0x20, 0x21, 17};

// `records` has one element per box, sources in order and boxes in order within them. Both
// functions walk it with the same running index, so the order must stay the same in both.
struct HubLists {
    PcSourceGroup* sources;
    int32_t sourceCount;
    PcBoxList* records;
    int32_t recordCount;
    PcListEntry* entries;  // the build's entries: those past `read` take what the hub added
    int32_t read;
    int32_t places;
    PcBoxEntry* mirror;  // the hub's copies of the creatures read, in read order
};
HubLists g_lists;

// Asks for at least one element, so an empty list still gets a pointer and null means only that
// the pool had no room. The memory comes back zeroed.
template <typename T>
T* Alloc(HeapPool* pool, int32_t count) {
    void* p = Heap_PoolAlloc(pool, uint32_t(sizeof(T) * size_t(count > 0 ? count : 1)));
    if (p != nullptr) {
        std::memset(p, 0, sizeof(T) * size_t(count > 0 ? count : 1));
    }
    return static_cast<T*>(p);
}

}  // namespace

int32_t func_88A00248(void* pool_memory, uint8_t** header, PcBoxList** records, PcBoxEntry** entries, int32_t mode,
                      int32_t port) {
    *header = nullptr;
    *records = nullptr;
    if (entries != nullptr) {
        *entries = nullptr;
    }
    // Cleared first and filled only at the end, so after a failure func_88A0057C sees null sources
    // and does nothing.
    g_lists = HubLists{};
    auto* pool = static_cast<HeapPool*>(pool_memory);
    const int32_t n = mode < 0 ? 0 : mode > 3 ? 3 : mode;
    PcSourceGroup* sources = nullptr;
    PcSourceBox* groups = nullptr;
    PcListEntry* read = nullptr;
    const int32_t count = BoxList_Build(pool, &sources, &groups, &read, n, port, kHubKinds);
    // A count of 0 may just mean that there are no creatures, so failure is recognised by the null
    // pointers.
    if (sources == nullptr || read == nullptr) {
        return 0;
    }
    int32_t total = 0, places = 0;
    for (int32_t s = 0; s < n; s++) {
        total += sources[s].box_count;
        places += sources[s].box_count * sources[s].capacity;
    }
    // The hub's records come from a pool of their own in the current heap region, beside the
    // caller's, which the build fills.
    const uint32_t bytes = uint32_t(40 + sizeof(PcBoxList) * size_t(total) + sizeof(PcBoxEntry*) * size_t(places) +
                                    sizeof(PcBoxEntry) * size_t(count) + 256);
    HeapPool* own = Heap_CreatePool(bytes, 0);
    auto* h = own != nullptr ? Alloc<uint8_t>(own, 40) : nullptr;
    auto* recs = own != nullptr ? Alloc<PcBoxList>(own, total) : nullptr;
    auto* pointers = own != nullptr ? Alloc<PcBoxEntry*>(own, places) : nullptr;
    auto* mirror = own != nullptr ? Alloc<PcBoxEntry>(own, count) : nullptr;
    if (h == nullptr || recs == nullptr || pointers == nullptr || mirror == nullptr) {
        return 0;
    }
    h[13] = n > 0 ? sources[0].box_count : 0;
    h[37] = n > 1 ? sources[1].box_count : 0;
    int32_t r = 0, base = 0;
    for (int32_t s = 0; s < n; s++) {
        for (int32_t b = 0; b < sources[s].box_count; b++, r++) {
            const PcSourceBox* group = sources[s].boxes[b];
            PcBoxList& rec = recs[r];
            rec.capacity = group->capacity;
            rec.count = group->count;
            rec.entries = pointers + base;
            for (int32_t k = 0; k < group->count; k++) {
                const PcListEntry* from = group->entries[k];
                // Only pointers into the part of the array that was read may be turned into a
                // mirror index.
                if (from == nullptr || from < read || from >= read + count) {
                    continue;
                }
                PcBoxEntry& e = mirror[from - read];
                CreatureRecord stored;
                // The hub receives the moves as stored: a 165 reaches it as 165, not as the 252
                // the screens see.
                BoxList_StoredRecord(from, &stored);
                static_assert(sizeof stored == sizeof e.creature);
                std::memcpy(e.creature, &stored, sizeof stored);
                e.index = uint8_t(k);
                e.list = &rec;
                rec.entries[k] = &e;
            }
            // Advancing by capacity rather than count leaves each box null pointers at its end,
            // where the hub can add creatures.
            base += group->capacity;
        }
    }
    g_lists = {sources, n, recs, total, read, count, places, mirror};
    *header = h;
    *records = recs;
    if (entries != nullptr) {
        *entries = mirror;
    }
    return total;
}

void func_88A0057C() {
    HubLists& l = g_lists;
    if (l.sources == nullptr) {
        return;
    }
    // Entries from `read` up to `places` are unused. The index runs on across boxes, so two added
    // creatures never share one.
    int32_t r = 0, spare = l.read;
    for (int32_t s = 0; s < l.sourceCount; s++) {
        for (int32_t b = 0; b < l.sources[s].box_count; b++, r++) {
            PcSourceBox* group = l.sources[s].boxes[b];
            PcBoxList& rec = l.records[r];
            if (rec.changed != 0) {
                const uint8_t count = rec.count <= group->capacity ? rec.count : group->capacity;
                // The group is rebuilt from nothing. The hub's own pointers are in `rec`, so
                // clearing these loses nothing.
                group->count = 0;
                for (int32_t k = 0; k < group->capacity; k++) {
                    group->entries[k] = nullptr;
                }
                for (int32_t k = 0; k < count; k++) {
                    const PcBoxEntry* from = rec.entries[k];
                    // Gaps are closed here: the pointers {A, null, B} give a count of 2 with
                    // positions 0 and 1, as the write-back needs.
                    if (from == nullptr) {
                        continue;
                    }
                    // A creature read keeps its entry; one the hub added takes an unused one.
                    const bool mirrored = from >= l.mirror && from < l.mirror + l.read;
                    if (!mirrored && spare >= l.places) {
                        continue;
                    }
                    // The fifth mirror creature maps to entry 4, even if the hub moved it to
                    // another box, which is why position and box are set again.
                    PcListEntry& slot = mirrored ? l.entries[from - l.mirror] : l.entries[spare++];
                    std::memcpy(&slot.record, from->creature, sizeof slot.record);
                    // Record and stored moves now agree, so BoxList_StoredRecord passes the hub's
                    // bytes through unchanged, 165 included.
                    std::memcpy(slot.stored_moves, slot.record.moves, sizeof slot.stored_moves);
                    slot.position = group->count;
                    slot.box = group;
                    group->entries[group->count++] = &slot;
                }
                // Set even when no creature is left, so that an emptied box is written empty.
                group->modified = 1;
                rec.changed = 0;
            }
        }
    }
    BoxList_WriteBack();
}
