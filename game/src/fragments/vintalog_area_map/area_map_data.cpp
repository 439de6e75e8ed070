// The area map's encounter data: the location lists converted from their archive entries, the
// marking of the working marker table for the creature, the choice of the current marker and
// sub-location, and the encounter summary the detail panel shows.
//
// The archive is outside input: an offset outside its entry gives no list, a list without its end
// record ends with the entry, and every encounter list is read only inside its entry. The
// next-marker search tries 56 candidates at most, then keeps the current marker.
#include <cstring>
#include <initializer_list>

#include "fragments/academy_shared_library/academy_commands.h"
#include "fragments/vintalog_area_map/area_map.h"
#include "game_link.h"
#include "kernel/archive.h"
#include "kernel/heap.h"

namespace {

// Turns a page's archived location list into host records and works out which markers,
// sub-locations and panel data belong to the searched creature. AreaMap_EnterPage drives a page
// change: it copies a fresh marker table, ORs encounter bits into it from gAreaMap.list, then
// selects the first lit marker. Selecting a new place picks its sub-location, refills the summary
// and looks for neighbours. The steps share gAreaMap, so its list, creature, edition_mode and page
// must be set first. Flag bits written while marking are read later for the marker colour and the
// time nodes.
constexpr uint32_t kRecordBytes = 40;
constexpr uint8_t kEnd = 0xFF;

// The casts come before the shifts because a byte of 0x80 or more shifted left by 24 would not fit
// a signed int.
uint32_t Be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
// The signed result matters: bytes FF FF give -1, the id that ends both record lists and marker
// tables.
int16_t Be16(const uint8_t* p) {
    return int16_t(uint16_t(p[0] << 8 | p[1]));
}

// Calls f on each `size`-byte entry of a list until the byte at `mark` is the end mark; a list
// without its end mark ends with the entry holding it.
template <typename F>
void Walk(const uint8_t* p, const uint8_t* end, uint32_t size, uint32_t mark, F f) {
    // An absent list is stored as null, so callers pass r.lists[k] without testing it.
    if (p == nullptr) {
        return;
    }
    // The bound is tested before p[mark] is read, so mark must be less than size. A partial entry
    // at the tail is not visited, and f returning false ends the walk early.
    for (; p + size <= end && p[mark] != kEnd; p += size) {
        if (!f(p)) {
            return;
        }
    }
}

void Mark(int16_t id, uint32_t bits) {
    AreaMapMarker* m = AreaMap_FindMarker(id);
    if (m == nullptr) {
        return;
    }
    // A marker is counted on its step from zero flags, so further encounters at the same place add
    // bits but leave lit alone. This test has to come before the OR.
    if (m->flags == 0) {
        gAreaMap.lit++;
    }
    m->flags |= bits;
}

// ORs the creature's encounters in one record into its marker. Bits 0-2, 8-10, 11-13 and 14-16 are
// four groups of three times of day, which AreaMap_UpdateTimeNodes tests together; the other low
// bits feed AreaMap_MarkerColour.
void MarkRecord(const AreaMapLocation& r) {
    const uint8_t c = uint8_t(gAreaMap.creature);
    const uint16_t mode = gAreaMap.edition_mode;
    Walk(r.lists[kListA], r.end, 5, 1, [&](const uint8_t* e) {
        if (e[1] == c) {
            Mark(r.id, e[0]);
        }
        return true;
    });
    Walk(r.lists[kListB], r.end, 5, 1, [&](const uint8_t* e) {
        if (e[1] == c) {
            // 0x1C000 sets bits 14, 15 and 16, so a list B match turns on all three time nodes
            // whatever e[0] holds.
            Mark(r.id, e[0] | 0x1C000u);
        }
        return true;
    });
    Walk(r.lists[mode == 6 ? kListC : kListD], r.end, 6, 0, [&](const uint8_t* e) {
        if (e[4] == c) {
            // The time bits in e[3] move up to bits 8-10: e[3] = 2 gives 0x210, which matches only
            // the second time mask.
            Mark(r.id, uint32_t(e[3]) << 8 | 0x10u);
        }
        return true;
    });
    Walk(r.lists[mode == 6 ? kListE : kListF], r.end, 3, 1, [&](const uint8_t* e) {
        // Byte 0 names the edition: 0 for mode 0, 1 for mode 1, 2 for mode 6. In modes 2-5 nothing
        // matches here.
        const bool ours = (mode == 6 && e[0] == 2) || (mode == 1 && e[0] == 1) || (mode == 0 && e[0] == 0);
        if (e[1] == c && ours) {
            Mark(r.id, 0x27);
        }
        return true;
    });
    Walk(r.lists[kListG], r.end, 4, 1, [&](const uint8_t* e) {
        if (e[1] == c) {
            Mark(r.id, uint32_t(e[0]) << 11 | 0x40u);
        }
        return true;
    });
    Walk(r.lists[kListH], r.end, 4, 0, [&](const uint8_t* e) {
        if (e[0] == c) {
            Mark(r.id, 0x87);
        }
        return true;
    });
}

// After a selection that changed the current place: its first sub-location with encounters, the
// summary, the columns, the neighbours and the record.
void PlaceChanged() {
    // The order matters: the summary, the neighbours and the record all depend on the new m.sub.
    // The summary is cleared first because AreaMap_SummarizeLocation writes only the slots it
    // finds a match for.
    AreaMapState& m = gAreaMap;
    m.sub = int16_t(AreaMap_FirstSubWithEncounters(m.current));
    m.summary = {};
    AreaMap_SummarizeLocation(&m.summary, m.current, m.sub);
    AreaMap_ResetColumns();
    AreaMap_FindNeighbourSubs(m.current, m.sub);
    m.record = AreaMap_FindCurrentLocation();
}

bool Lit(int32_t id) {
    const AreaMapMarker* m = AreaMap_FindMarker(id);
    return m != nullptr && m->flags != 0;
}

}  // namespace

AreaMapLocation* AreaMap_LoadLocationList(RomArchive* archive, int32_t entry, int32_t list) {
    if (archive == nullptr || entry < 0 || uint32_t(entry) >= archive->count || list < 0) {
        return nullptr;
    }
    const uint8_t* bytes = static_cast<const uint8_t*>(Archive_GetEntry(archive, uint32_t(entry)));
    const uint32_t size = archive->entries[entry].size;
    // The entry starts with a table of 4-byte offsets, and the whole word must lie inside it: list
    // 3 needs at least 16 bytes.
    if (bytes == nullptr || uint32_t(list) * 4 + 4 > size) {
        return nullptr;
    }
    const uint8_t* end = bytes + size;
    const uint32_t first = Be32(bytes + 4 * list);
    if (first >= size) {
        return nullptr;
    }
    // The records up to the end record, or up to the entry's end when it has none.
    uint32_t count = 0;
    bool ended = false;
    for (uint32_t at = first; at + kRecordBytes <= size; at += kRecordBytes) {
        count++;
        if (Be16(bytes + at) == -1) {
            ended = true;
            break;
        }
    }
    // One extra record is reserved for a missing end record. With first = 100 and size = 200,
    // records fit at 100 and 140 but not at 180, so count is 2 and three are allocated, the last
    // with id -1.
    const uint32_t records = ended ? count : count + 1;
    auto* out = static_cast<AreaMapLocation*>(Heap_AllocScratch(records * sizeof(AreaMapLocation)));
    if (out == nullptr) {
        return nullptr;
    }
    for (uint32_t i = 0; i < records; i++) {
        AreaMapLocation& r = out[i];
        r = {};
        r.end = end;
        if (i == count) {  // the end record the list lacked
            r.id = -1;
            break;
        }
        // The 40 bytes are id at 0, sub at 2, eight list offsets from 4 to 35 and name_entry at
        // 36.
        const uint8_t* p = bytes + first + i * kRecordBytes;
        r.id = Be16(p);
        r.sub = Be16(p + 2);
        r.name_entry = int32_t(Be32(p + 36));
        if (r.id == -1) {
            break;
        }
        for (int32_t k = 0; k < 8; k++) {
            const uint32_t offset = Be32(p + 4 + 4 * k);
            // Offsets count from the start of the entry, not from the record. The result points
            // into the archive's bytes, so the records are usable only while that entry stays
            // loaded.
            r.lists[k] = offset != 0 && offset < size ? bytes + offset : nullptr;
        }
    }
    return out;
}

// Overwrites the flags of the whole working table, so it must run before AreaMap_MarkMarkers.
// Bytes 2-3 and 14-15 of each source record are not used.
void AreaMap_CopyMarkers(const uint8_t* table) {
    AreaMapState& m = gAreaMap;
    for (int32_t i = 0; i < kAreaMapMarkers; i++) {
        AreaMapMarker& k = m.markers[i];
        if (table == nullptr) {
            k = {-1, 0, 0, 0, 0};
            continue;
        }
        const uint8_t* p = table + 16 * i;
        k.id = Be16(p);
        k.flags = Be32(p + 4);
        k.x = Be16(p + 8);
        k.d = Be16(p + 10);
        k.h = Be16(p + 12);
    }
}

AreaMapMarker* AreaMap_FindMarker(int32_t id) {
    const int32_t i = AreaMap_FindMarkerIndex(id);
    return i == 0xFFFF ? nullptr : &gAreaMap.markers[i];
}

// Not found is 0xFFFF rather than -1, and AreaMap_FindMarker tests for that value. The scan stops
// at the first id of -1, so markers stored after it cannot be found.
int32_t AreaMap_FindMarkerIndex(int32_t id) {
    for (int32_t i = 0; i < kAreaMapMarkers; i++) {
        const int16_t k = gAreaMap.markers[i].id;
        if (k == -1) {
            break;
        }
        if (k == id) {
            return i;
        }
    }
    return 0xFFFF;
}

// Records that share an id but differ in sub all add to one marker. The loop relies on the end
// record that AreaMap_LoadLocationList guarantees.
void AreaMap_MarkMarkers() {
    const AreaMapLocation* r = gAreaMap.list;
    if (r == nullptr) {
        return;
    }
    for (; r->id != -1; r++) {
        MarkRecord(*r);
    }
}

const AreaMapLocation* AreaMap_FindLocation(int32_t place, int32_t sub) {
    const AreaMapLocation* r = gAreaMap.list;
    if (r == nullptr) {
        return nullptr;
    }
    for (; r->id != -1; r++) {
        if (r->id == place && r->sub == sub) {
            return r;
        }
    }
    return nullptr;
}

const AreaMapLocation* AreaMap_FindCurrentLocation() {
    return AreaMap_FindLocation(gAreaMap.current, gAreaMap.sub);
}

// Steps upwards through ids 1-56 and wraps. From current = 0, as AreaMap_EnterPage leaves it, the
// search starts at 1, and the resulting change is what fills the summary and record.
int32_t AreaMap_SelectNextMarker() {
    AreaMapState& m = gAreaMap;
    const int16_t before = m.current;
    int32_t candidate = m.current > 55 ? 1 : m.current + 1;
    // At most one turn of candidates: a table whose ids stop before 56 with every lit marker past
    // the gap keeps the current marker.
    for (int32_t tries = 0; tries < kAreaMapMarkers; tries++) {
        // An id missing from the table sends the search back to 1: with ids 1-40, going on from 40
        // tries 41, then 1. The restart uses up one try.
        if (AreaMap_FindMarker(candidate) == nullptr) {
            candidate = 1;
            continue;
        }
        if (Lit(candidate)) {
            m.current = int16_t(candidate);
            break;
        }
        candidate = candidate > 55 ? 1 : candidate + 1;
    }
    if (m.current != before) {
        PlaceChanged();
    }
    return m.current;
}

int32_t AreaMap_SelectPrevMarker() {
    AreaMapState& m = gAreaMap;
    const int16_t before = m.current;
    int32_t candidate = m.current < 2 ? 56 : m.current - 1;
    // Absent ids count as unlit and are stepped over one by one. With 3 and 50 lit, going back
    // from 3 tries 2, 1, 56 and so on down to 50. If only the current marker is lit, 55 steps lead
    // back to it and nothing is refreshed.
    for (int32_t tries = 1; tries < kAreaMapMarkers && !Lit(candidate); tries++) {
        candidate = candidate < 2 ? 56 : candidate - 1;
    }
    m.current = int16_t(candidate);
    if (m.current != before) {
        PlaceChanged();
    }
    return m.current;
}

// Fills s with the creature's encounters at one place and sub, and returns how many kinds were
// found, 0 if the record is absent. The caller must pass a zeroed summary, since unmatched slots
// are left alone and the class slots are tested for zero.
int32_t AreaMap_SummarizeLocation(AreaMapSummary* s, int32_t place, int32_t sub) {
    const AreaMapLocation* r = AreaMap_FindLocation(place, sub);
    if (r == nullptr) {
        return 0;
    }
    const uint8_t c = uint8_t(gAreaMap.creature);
    const bool six = gAreaMap.edition_mode == 6;
    int32_t count = 0;
    for (const int32_t list : {kListA, kListB}) {
        bool any = false;
        Walk(r->lists[list], r->end, 5, 1, [&](const uint8_t* e) {
            if (e[1] != c) {
                return true;
            }
            uint8_t* slots[3] = {};
            switch (e[0]) {
                case 1: slots[0] = s->morning; break;
                case 2: slots[0] = s->day; break;
                case 4: slots[0] = s->night; break;
                case 7:
                    slots[0] = s->morning;
                    slots[1] = s->day;
                    slots[2] = s->night;
                    break;
                case 8: slots[0] = s->special; break;
                default: return true;
            }
            // An entry with e[0] = 7 is copied to morning, day and night. A later match overwrites
            // the same slot, so list B replaces what list A put there.
            for (uint8_t* slot : slots) {
                if (slot != nullptr) {
                    std::memcpy(slot, e, 5);
                }
            }
            any = true;
            return true;
        });
        count += any ? 1 : 0;
    }
    uint8_t(*classes)[6] = six ? s->class_c : s->class_d;
    Walk(r->lists[six ? kListC : kListD], r->end, 6, 4, [&](const uint8_t* e) {
        // Byte 4 of a filled slot holds the creature number, so a non-zero value there means the
        // slot is taken and the first match for each e[0] of 1-3 stays.
        if (e[4] == c && e[0] >= 1 && e[0] <= 3 && classes[e[0] - 1][4] == 0) {
            std::memcpy(classes[e[0] - 1], e, 6);
            count++;
        }
        return true;
    });
    uint8_t* edition = six ? s->edition_e : s->edition_f;
    Walk(r->lists[six ? kListE : kListF], r->end, 3, 1, [&](const uint8_t* e) {
        if (e[1] != c) {
            return true;
        }
        std::memcpy(edition, e, 3);
        count++;
        return false;
    });
    int32_t levels = 0;
    Walk(r->lists[kListG], r->end, 4, 1, [&](const uint8_t* e) {
        if (e[1] == c) {
            std::memcpy(s->level[levels++], e, 4);
        }
        // Stopping at three matches keeps levels inside s->level, which has three rows. However
        // many are found, they add one to count.
        return levels < 3;
    });
    count += levels > 0 ? 1 : 0;
    Walk(r->lists[kListH], r->end, 4, 0, [&](const uint8_t* e) {
        if (e[0] != c) {
            return true;
        }
        std::memcpy(s->fixed, e, 4);
        count++;
        return false;
    });
    return count;
}

int32_t AreaMap_CountEncounters(int32_t place, int32_t sub) {
    // A throwaway summary lets callers test a sub-location without disturbing the one in gAreaMap.
    AreaMapSummary scratch{};
    return AreaMap_SummarizeLocation(&scratch, place, sub);
}

// Chooses by position in the location list, not by number: if sub 2 is stored ahead of sub 0 and
// both have encounters, 2 is returned. Numbers must run on from 0, since the first missing one
// ends the search. With none found, 0xFFFF becomes -1 in m.sub.
int32_t AreaMap_FirstSubWithEncounters(int32_t place) {
    const AreaMapLocation* best = nullptr;
    int32_t found = 0xFFFF;
    for (int32_t i = 0; i < kAreaMapSubLocations; i++) {
        const AreaMapLocation* r = AreaMap_FindLocation(place, i);
        if (r == nullptr) {
            break;
        }
        if (AreaMap_CountEncounters(place, i) > 0 && (best == nullptr || r < best)) {
            best = r;
            found = i;
        }
    }
    return found;
}

// Finds the nearest sub-location with encounters on each side of sub, leaving -1 where there is
// none. From sub 3 the downward pass tries 2, 1, 0; there is no wrap-around.
void AreaMap_FindNeighbourSubs(int32_t place, int32_t sub) {
    AreaMapState& m = gAreaMap;
    m.previous_sub = m.next_sub = -1;
    for (int32_t i = sub - 1, steps = 0; i >= 0 && steps < 9; i--, steps++) {
        if (AreaMap_CountEncounters(place, i) > 0) {
            m.previous_sub = int16_t(i);
            break;
        }
    }
    for (int32_t i = sub + 1, steps = 0; i <= kAreaMapSubLocations && steps < 9; i++, steps++) {
        if (AreaMap_FindLocation(place, i) != nullptr && AreaMap_CountEncounters(place, i) > 0) {
            m.next_sub = int16_t(i);
            break;
        }
    }
}

void AreaMap_ResetColumns() {
    gAreaMap.columns[0] = gAreaMap.columns[1] = 30;
    gAreaMap.panel_measuring = 0;
}

// Unlike PlaceChanged, this keeps m.sub as the caller set it, and it does not update m.record.
void AreaMap_RefreshSummary() {
    AreaMapState& m = gAreaMap;
    m.summary = {};
    AreaMap_SummarizeLocation(&m.summary, m.current, m.sub);
    AreaMap_ResetColumns();
    AreaMap_FindNeighbourSubs(m.current, m.sub);
}

void AreaMap_UpdateTimeNodes() {
    AreaMapState& m = gAreaMap;
    if (m.lit == 0 || m.current == 0) {
        return;
    }
    // Each mask takes one bit from each time group: 0x4901 is bits 0, 8, 11 and 14. A list G entry
    // with e[0] = 1 sets 0x800 and so shows only the first node.
    static constexpr uint32_t kMasks[3] = {0x4901, 0x9202, 0x12404};
    const AreaMapMarker* marker = AreaMap_FindMarker(m.current);
    const uint32_t f = marker != nullptr ? marker->flags : 0;
    for (int32_t i = 0; i < 3; i++) {
        UiNode* node = m.time_nodes[i];
        if (node == nullptr) {
            continue;
        }
        const bool on = m.page != 2 && (f & kMasks[i]) != 0;
        node->flags = uint8_t(on ? node->flags | kUiVisible : node->flags & ~kUiVisible);
    }
}

uint32_t AreaMap_MarkerColour(uint32_t f) {
    if (f == 8) {
        return 0x0080FF;
    }
    // Bits 0x08 and 0x10 alone give 0x0080FF; mixed with another low bit they give 0xC832C8. Bits
    // above 7 have no effect: 0x110 yields 0x0080FF, 0x11 yields 0xC832C8.
    if ((f & 0x18) != 0) {
        return (f & 0xE7) != 0 ? 0xC832C8 : 0x0080FF;
    }
    return 0xFF6464;
}

void AreaMap_EnterPage() {
    AreaMapState& m = gAreaMap;
    AreaMap_HideMiniMap(0);
    // Both resets precede the marking and selection: Mark counts up from lit, and current = 0
    // makes the first lit marker register as a change.
    m.lit = 0;
    m.current = 0;
    AreaMap_CopyMarkers(m.page < kAreaMapPages ? gAreaMapMarkerTables + m.page * kAreaMapMarkers * 16 : nullptr);
    AreaMap_MarkMarkers();
    if (m.lit > 0) {
        AreaMap_SelectNextMarker();
        if (const AreaMapMarker* k = AreaMap_FindMarker(m.current)) {
            m.goal[0] = k->x;
            m.goal[1] = k->h;
            // Marker depth d runs opposite to the third camera axis, so d = 20 becomes -20; h
            // supplies the second axis.
            m.goal[2] = -float(k->d);
        }
    } else {
        const AreaMapPage& p = m.pages[m.page];
        std::memcpy(m.target, p.target, sizeof m.target);
        std::memcpy(m.eye, p.eye, sizeof m.eye);
    }
    m.zoomed = 0;
    m.divider = 1.0f;
    auto frame_bit = [](UiNode* node, bool on) {
        if (node != nullptr) {
            node->flags = uint8_t(on ? node->flags | kUiDraws : node->flags & ~kUiDraws);
        }
    };
    // The arrows join pages 0 and 1 only; page 2 shows neither.
    frame_bit(m.left_arrow, m.page == 1);
    frame_bit(m.right_arrow, m.page == 0);
    for (UiNode* node : {m.footer, m.map_label}) {
        if (node != nullptr) {
            node->flags = uint8_t(m.lit != 0 ? node->flags | kUiVisible : node->flags & ~kUiVisible);
        }
    }
    // Runs after the selection because it reads the current marker's flags. With nothing lit it
    // returns early and the time nodes keep their state.
    AreaMap_UpdateTimeNodes();
}
