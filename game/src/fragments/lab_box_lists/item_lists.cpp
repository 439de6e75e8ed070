/*
 * Spreads a bag record and three further item lists into one editable table in the caller's pool,
 * and writes edited lists back through CreatureList. The bag becomes a single run of entries cut
 * into pockets, so the editing functions can treat it much like the other lists; packing reverses
 * this. They all work on the shared table behind gItemLists, so ItemList_Load comes first. Edits
 * stay in memory until a write-back finds the list's changed flag set.
 */
#include "fragments/lab_box_lists/item_lists.h"

#include <algorithm>
#include <cstring>

#include "data/creature_list.h"
#include "data/save_entries.h"
#include "data/species.h"
#include "fragments/lab_library/lab_library.h"
#include "game_link.h"
#include "pending/pending.h"

ItemListTable* gItemLists = nullptr;

namespace {

constexpr int32_t kBagKind = 0x23;
constexpr int32_t kStorageKind = 0x22;
constexpr int32_t kItemBoxType = 18;
// Closes each pocket in the bag record, whose layout is exact: 57 + count byte + 20 pairs + end is
// 99, 99 + count byte + 25 single bytes + end is 126, 126 + count byte + 12 pairs + end is 152,
// the record size.
constexpr uint8_t kEnd = 255;
// The bag record: machine quantities, then the items, key items and balls pockets.
constexpr uint32_t kRecItems = 57, kRecKeys = 99, kRecBalls = 126;
// Pockets: 0 items, 1 balls, 2 machines, 3 key items; their room in the bag.
constexpr int32_t kPocketCap[4] = {20, 12, kItemListMachines, 25};

// The stored version of lists 1-3, as loaded.
struct Stored {
    uint8_t (*entries)[2];
    int32_t count;
};
Stored g_stored[3];
int32_t g_capacity[3];

bool FirstGen() {
    return GbCart_IsFirstGen(gLabShared.port);
}

int32_t PocketOf(int32_t item) {
    return FirstGen() ? 0 : ItemList_PocketIndex(Item_GetPocket(item));
}

// A list's entries and count (the whole bag for list 0).
uint8_t (*Entries(int32_t list))[2] {
    if (gItemLists == nullptr) {
        return nullptr;
    }
    return list == 0 ? gItemLists->bag : list <= 3 ? gItemLists->lists[list - 1] : nullptr;
}

int32_t Count(int32_t list) {
    return ItemList_GetCount(list);
}

void Remove(int32_t list, int32_t index) {
    uint8_t(*e)[2] = Entries(list);
    const int32_t n = Count(list);
    if (list == 0) {
        // Going down from the last pocket finds the owner even when an empty pocket shares its
        // start: with starts 0, 20, 20, 22 and no balls, index 20 belongs to the machines, not the
        // balls.
        for (int32_t p = 3; p >= 0; p--) {
            if (index >= gItemLists->pocket_starts[p] && gItemLists->pocket_counts[p] > 0) {
                ItemList_AdjustPocket(p, -1);
                break;
            }
        }
    } else {
        gItemLists->counts[list - 1]--;
    }
    std::memmove(e[index], e[index + 1], size_t(n - index - 1) * 2);
    e[n - 1][0] = 0;
    e[n - 1][1] = 0;
}

}  // namespace

int32_t ItemList_PocketIndex(int32_t category) {
    switch (category) {
        case 2: return 3;
        case 3: return 1;
        case 4: return 2;
        default: return 0;
    }
}

int32_t ItemList_Capacity(int32_t list) {
    return list >= 1 && list <= 3 ? g_capacity[list - 1] : list == 0 ? kItemListBagEntries - 1 : 0;
}

ItemListTable* ItemList_Load(HeapPool* pool) {
    gItemLists = nullptr;
    auto* record = static_cast<uint8_t*>(Heap_PoolAlloc(pool, kItemListBagRecordSize));
    auto* t = static_cast<ItemListTable*>(Heap_PoolAlloc(pool, sizeof(ItemListTable)));
    if (record == nullptr || t == nullptr) {
        return nullptr;
    }
    std::memset(record, 0, kItemListBagRecordSize);
    std::memset(t, 0, sizeof *t);
    g_capacity[0] = GbCart_GetListCapacity(kStorageKind);
    g_capacity[1] = Save_GetBlockCapacity(kItemBoxType);
    g_capacity[2] = g_capacity[1];
    // Each list gets two zeroed buffers, the copy as read and the one to edit, both one entry
    // longer than the capacity, so a full list is still followed by an {0, 0} entry.
    for (int32_t i = 0; i < 3; i++) {
        const uint32_t bytes = uint32_t(g_capacity[i] + 1) * 2;
        auto* raw = static_cast<uint8_t(*)[2]>(Heap_PoolAlloc(pool, bytes));
        t->lists[i] = static_cast<uint8_t(*)[2]>(Heap_PoolAlloc(pool, bytes));
        if (raw == nullptr || t->lists[i] == nullptr) {
            return nullptr;
        }
        std::memset(raw, 0, bytes);
        std::memset(t->lists[i], 0, bytes);
        g_stored[i] = {raw, 0};
    }
    // Has to be set before the loop that removes empty stacks, which reaches the lists through
    // this pointer.
    gItemLists = t;
    if (CreatureList* bag = CreatureList_Open(kBagKind, gLabShared.port, 0, kCreatureListRead)) {
        CreatureList_Read(record, 1, bag);
        CreatureList_CloseInvalidate(bag);
    }
    ItemList_UnpackBag(record, t);
    const int32_t sources[3][2] = {{kStorageKind, 0}, {kItemBoxType, 0}, {kItemBoxType, 1}};
    for (int32_t i = 0; i < 3; i++) {
        const int32_t slot = i == 0 ? gLabShared.port : 0;
        if (CreatureList* list = CreatureList_Open(sources[i][0], slot, sources[i][1], kCreatureListRead)) {
            g_stored[i].count = CreatureList_Read(g_stored[i].entries, g_capacity[i], list);
            CreatureList_CloseInvalidate(list);
        }
        t->counts[i] = uint8_t(g_stored[i].count);
        std::memcpy(t->lists[i], g_stored[i].entries, size_t(g_stored[i].count) * 2);
    }
    // Dropping empty stacks sets no flag, so loading alone causes no write; the stored copies
    // still hold those stacks.
    for (int32_t list = 0; list < 4; list++) {
        t->changed[list] = 0;
        ItemList_RemoveEmpty(list);
    }
    return t;
}

const uint8_t (*ItemList_StoredEntries(int32_t list, int32_t* count))[2] {
    *count = list >= 1 && list <= 3 ? g_stored[list - 1].count : 0;
    return list >= 1 && list <= 3 ? g_stored[list - 1].entries : nullptr;
}

uint8_t* ItemList_GetEntry(int32_t list, int32_t index) {
    uint8_t(*e)[2] = Entries(list);
    return e != nullptr && index >= 0 && index <= ItemList_Capacity(list) ? e[index] : nullptr;
}

int32_t ItemList_GetCount(int32_t list) {
    if (gItemLists == nullptr || list < 0 || list > 3) {
        return 0;
    }
    return list == 0 ? gItemLists->bag_total : gItemLists->counts[list - 1];
}

// Goes by address, so the entry must point into the table: a copy answers 0 and is then named as a
// bag entry.
int32_t ItemList_FindList(const uint8_t* entry) {
    for (int32_t list = 1; list <= 3; list++) {
        const uint8_t(*e)[2] = Entries(list);
        if (e != nullptr && entry >= e[0] && entry < e[ItemList_Capacity(list) + 1]) {
            return list;
        }
    }
    return 0;
}

bool ItemList_IsFirstGenEntry(const uint8_t* entry) {
    const int32_t list = ItemList_FindList(entry);
    return FirstGen() ? list != 2 : list == 3;
}

const char* ItemList_GetEntryName(const uint8_t* entry) {
    return ItemList_IsFirstGenEntry(entry) ? Item_GetAltText(entry[0]) : Item_GetName(entry[0]);
}

// Lays the pockets end to end as items, balls, machines, key items, which is not the record's
// order. Counts are cut to the pocket's room, so a larger count byte cannot run past the bag.
void ItemList_UnpackBag(const uint8_t* record, ItemListTable* t) {
    const int32_t items = std::min<int32_t>(record[kRecItems], kPocketCap[0]);
    t->pocket_starts[0] = 0;
    t->pocket_counts[0] = uint8_t(items);
    std::memcpy(t->bag, record + kRecItems + 1, size_t(items) * 2);
    int32_t n = items;
    if (FirstGen()) {
        for (int32_t p = 1; p < 4; p++) {
            t->pocket_counts[p] = 0;
            t->pocket_starts[p] = uint8_t(items);
        }
    } else {
        const int32_t balls = std::min<int32_t>(record[kRecBalls], kPocketCap[1]);
        t->pocket_starts[1] = uint8_t(n);
        t->pocket_counts[1] = uint8_t(balls);
        std::memcpy(t->bag[n], record + kRecBalls + 1, size_t(balls) * 2);
        n += balls;
        t->pocket_starts[2] = uint8_t(n);
        int32_t machines = 0;
        // The record has one quantity byte per machine kind, and only kinds held become entries.
        // After 20 items and no balls, kinds 2 and 5 land in places 20 and 21.
        for (int32_t k = 0; k < kItemListMachines; k++) {
            if (record[k] != 0) {
                t->bag[n][0] = gBoxListMachineItems[k];
                t->bag[n][1] = record[k];
                n++;
                machines++;
            }
        }
        t->pocket_counts[2] = uint8_t(machines);
        const int32_t keys = std::min<int32_t>(record[kRecKeys], kPocketCap[3]);
        t->pocket_starts[3] = uint8_t(n);
        t->pocket_counts[3] = uint8_t(keys);
        for (int32_t k = 0; k < keys; k++) {
            t->bag[n][0] = record[kRecKeys + 1 + k];
            // The record keeps no quantity for key items; 1 stops ItemList_RemoveEmpty from taking
            // them for emptied stacks.
            t->bag[n][1] = 1;
            n++;
        }
    }
    t->bag_total = uint8_t(n);
}

void ItemList_PackBag(const ItemListTable* t, uint8_t* record) {
    const int32_t items = t->pocket_counts[0];
    record[kRecItems] = uint8_t(items);
    std::memcpy(record + kRecItems + 1, t->bag[t->pocket_starts[0]], size_t(items) * 2);
    record[kRecItems + 1 + 2 * items] = kEnd;
    if (FirstGen()) {
        std::memset(record, 0, kItemListMachines);
        record[kRecBalls] = 0;
        record[kRecBalls + 1] = kEnd;
        record[kRecKeys] = 0;
        record[kRecKeys + 1] = kEnd;
        return;
    }
    const int32_t balls = t->pocket_counts[1];
    record[kRecBalls] = uint8_t(balls);
    std::memcpy(record + kRecBalls + 1, t->bag[t->pocket_starts[1]], size_t(balls) * 2);
    record[kRecBalls + 1 + 2 * balls] = kEnd;
    int32_t next = 0;
    for (int32_t k = 0; k < kItemListMachines; k++) {
        // next moves on only when its entry matches kind k, so the machines must be in the order
        // of gBoxListMachineItems; one out of order would hold back those after it. Entries of
        // kinds 2 and 5 fill bytes 2 and 5 and leave 0 in the others.
        const uint8_t* e = t->bag[t->pocket_starts[2] + next];
        if (next < t->pocket_counts[2] && e[0] == gBoxListMachineItems[k]) {
            record[k] = e[1];
            next++;
        } else {
            record[k] = 0;
        }
    }
    const int32_t keys = t->pocket_counts[3];
    record[kRecKeys] = uint8_t(keys);
    for (int32_t k = 0; k < keys; k++) {
        record[kRecKeys + 1 + k] = t->bag[t->pocket_starts[3] + k][0];
    }
    record[kRecKeys + 1 + keys] = kEnd;
}

// Each removal shifts the entries and lowers the count, so the search starts afresh. The changed
// flag is left alone: a caller that empties a stack has to set it for the write-back.
void ItemList_RemoveEmpty(int32_t list) {
    uint8_t(*e)[2] = Entries(list);
    if (e == nullptr) {
        return;
    }
    for (;;) {
        const int32_t n = Count(list);
        int32_t found = -1;
        for (int32_t i = 0; i < n; i++) {
            if (e[i][1] == 0) {
                found = i;
                break;
            }
        }
        if (found < 0) {
            return;
        }
        Remove(list, found);
    }
}

// Answers the place of the first machine with a higher number, or the pocket's end, which keeps
// the pocket ascending. With 193 and 196 at 20 and 21, item 194 goes to 21.
int32_t ItemList_FindMachineSlot(int32_t item) {
    const int32_t start = gItemLists->pocket_starts[2];
    const int32_t end = start + gItemLists->pocket_counts[2];
    for (int32_t i = start; i < end; i++) {
        if (gItemLists->bag[i][0] > item) {
            return i;
        }
    }
    return end;
}

// Answers how many of wanted fit, not the whole room. A free place settles it; otherwise the space
// left in the item's existing stacks decides.
int32_t ItemList_RoomFor(int32_t item, int32_t wanted, int32_t list) {
    if (gItemLists == nullptr || list < 0 || list > 3) {
        return 0;
    }
    const int32_t pocket = PocketOf(item);
    const bool machine = !FirstGen() && list == 0 && pocket == 2;
    bool fits;
    if (list != 0) {
        fits = Count(list) < ItemList_Capacity(list);
    } else if (FirstGen()) {
        fits = gItemLists->bag_total < kPocketCap[0];
    } else {
        // Machines skip the free-place test, because their pocket has a place for each of the 57
        // kinds and only a stack's limit can matter.
        fits = !machine && gItemLists->pocket_counts[pocket] < kPocketCap[pocket];
    }
    if (fits) {
        return wanted;
    }
    uint8_t(*e)[2] = Entries(list);
    int32_t from = 0;
    int32_t to = Count(list);
    if (list == 0 && !FirstGen()) {
        from = gItemLists->pocket_starts[pocket];
        to = from + gItemLists->pocket_counts[pocket];
    }
    int32_t room = 0;
    bool stack = false;
    for (int32_t i = from; i < to; i++) {
        if (e[i][0] == item) {
            stack = true;
            // The inner minimum keeps a quantity above 99 from counting as negative room. A stack
            // of 97 gives 2, so 5 wanted answer 2 and 1 wanted answers 1.
            room += kItemListStack - std::min<int32_t>(e[i][1], kItemListStack);
        }
    }
    if (!stack) {
        return machine ? wanted : 0;
    }
    return std::min(wanted, room);
}

// Changes the numbers only; the caller shifts the entries. Moving the later starts by delta keeps
// the pockets adjoining.
void ItemList_AdjustPocket(int32_t pocket, int32_t delta) {
    gItemLists->bag_total = uint8_t(gItemLists->bag_total + delta);
    gItemLists->pocket_counts[pocket] = uint8_t(gItemLists->pocket_counts[pocket] + delta);
    if (pocket != 3) {
        for (int32_t p = pocket + 1; p < 4; p++) {
            gItemLists->pocket_starts[p] = uint8_t(gItemLists->pocket_starts[p] + delta);
        }
    }
}

void ItemList_AdjustCount(int32_t list, int32_t item, int32_t delta) {
    if (list == 0) {
        ItemList_AdjustPocket(PocketOf(item), delta);
    } else if (list <= 3) {
        gItemLists->counts[list - 1] = uint8_t(gItemLists->counts[list - 1] + delta);
    }
}

// An index equal to the count appends. In the bag it must lie in the item's own pocket, since the
// item number chooses which pocket's count grows. The pocket's room is not checked here.
void ItemList_InsertEntry(int32_t list, const uint8_t* entry, int32_t index) {
    uint8_t(*e)[2] = Entries(list);
    const int32_t n = Count(list);
    if (e == nullptr || index < 0 || index > n || n >= ItemList_Capacity(list) + 1) {
        return;
    }
    // Copied first because entry may point into the list whose entries are about to move.
    const uint8_t item[2] = {entry[0], entry[1]};
    ItemList_AdjustCount(list, item[0], 1);
    std::memmove(e[index + 1], e[index], size_t(n - index) * 2);
    e[index][0] = item[0];
    e[index][1] = item[1];
}

// Tops up the first stack below 99 before opening a new one. It does not ask ItemList_RoomFor, so
// that is the caller's part.
void ItemList_AddOne(int32_t item, int32_t list) {
    uint8_t(*e)[2] = Entries(list);
    if (e == nullptr) {
        return;
    }
    gItemLists->changed[list] = 1;
    const int32_t n = Count(list);
    for (int32_t i = 0; i < n; i++) {
        if (e[i][0] == item && e[i][1] < kItemListStack) {
            e[i][1]++;
            return;
        }
    }
    const uint8_t entry[2] = {uint8_t(item), 1};
    if (list == 0 && !FirstGen()) {
        const int32_t pocket = PocketOf(item);
        // Other items go to their pocket's end: with 20 items and no balls, the first ball takes
        // place 20 and the machines move up.
        const int32_t at = pocket == 2 ? ItemList_FindMachineSlot(item)
                                       : gItemLists->pocket_starts[pocket] + gItemLists->pocket_counts[pocket];
        ItemList_InsertEntry(0, entry, at);
        return;
    }
    ItemList_InsertEntry(list, entry, n);
}

void ItemList_WriteBack() {
    ItemList_WriteBackLists(0xF);
}

void ItemList_WriteBackLists(uint32_t lists) {
    if (gItemLists == nullptr) {
        return;
    }
    if ((lists & 1u) != 0 && gItemLists->changed[0] != 0) {
        if (CreatureList* bag = CreatureList_Open(kBagKind, gLabShared.port, 0, kCreatureListWrite)) {
            // Zeroed because ItemList_PackBag leaves the bytes behind the end marks alone.
            uint8_t record[kItemListBagRecordSize] = {};
            ItemList_PackBag(gItemLists, record);
            CreatureList_Write(record, 1, bag);
            CreatureList_CloseInvalidate(bag);
        }
        gItemLists->changed[0] = 0;
    }
    const int32_t sources[3][2] = {{kStorageKind, 0}, {kItemBoxType, 0}, {kItemBoxType, 1}};
    for (int32_t i = 0; i < 3; i++) {
        // Bit 0 is the bag, so list i + 1 has bit 2u << i. The mask and the flag must both name
        // the list.
        if ((lists & (2u << i)) == 0 || gItemLists->changed[i + 1] == 0) {
            continue;
        }
        const int32_t slot = i == 0 ? gLabShared.port : 0;
        if (CreatureList* list = CreatureList_Open(sources[i][0], slot, sources[i][1], kCreatureListWrite)) {
            CreatureList_Write(gItemLists->lists[i], gItemLists->counts[i], list);
            CreatureList_CloseInvalidate(list);
        }
        gItemLists->changed[i + 1] = 0;
    }
}
