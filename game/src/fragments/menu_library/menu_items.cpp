// The menu library's held items for the selection screens: the items' classes (the five
// species-bound items 5, the six standard items 1, items 91, 94 and 106 class 0, 146 and 152 class
// 3, the rest by their held effect), which species may use an item, 256-bit item sets, the standard
// and the cartridge's items (party, storage boxes read at most 30 deep, the two item lists; a list
// that cannot be opened adds nothing), the 64-byte item list (no item, then at most 63 items by
// class and id, never above 254, one "[menu]" line for the rest) and the descriptions (message file
// 9).
#include <cstdio>
#include <cstring>

#include "data/creature.h"
#include "data/creature_list.h"
#include "data/species.h"
#include "fragments/menu_library/menu_library.h"
#include "kernel/assets.h"
#include "gbcart/gbcart.h"
#include "pending/pending.h"

namespace {

// The items for one species each, and their species (item 118 has two).
struct SpeciesItem {
    uint8_t item;
    uint8_t species[2];
};
constexpr SpeciesItem kSpeciesItems[] = {{163, {25, 25}}, {30, {113, 113}}, {118, {104, 105}}, {105, {83, 83}},
                                         {35, {132, 132}}};
constexpr uint8_t kStandardItems[] = {78, 79, 80, 83, 84, 173};
constexpr int32_t kLastListedItem = 254;
constexpr int32_t kItemDescriptions = 9;

}  // namespace

int32_t MenuLib_GetItemClass(int32_t item) {
    for (const SpeciesItem& s : kSpeciesItems) {
        if (item == s.item) {
            return 5;
        }
    }
    for (uint8_t standard : kStandardItems) {
        if (item == standard) {
            return 1;
        }
    }
    if (item == 91 || item == 94 || item == 106) {
        return 0;
    }
    if (item == 146 || item == 152) {
        return 3;
    }
    const int32_t effect = Item_GetEffect(item);
    if (effect == 0) {
        return 0;
    }
    if (effect >= 50 && effect <= 66) {
        return 4;
    }
    return effect > 16 ? 3 : 2;
}

bool MenuLib_IsItemUsableBySpecies(int32_t item, int32_t species) {
    const int32_t c = MenuLib_GetItemClass(item);
    if (c >= 1 && c <= 4) {
        return true;
    }
    if (c == 5) {
        for (const SpeciesItem& s : kSpeciesItems) {
            if (item == s.item && (species == s.species[0] || species == s.species[1])) {
                return true;
            }
        }
    }
    return false;
}

bool MenuLib_TestBit(const uint32_t* set, int32_t n) {
    return n >= 0 && n < 256 && (set[n >> 5] & (1u << (n & 31))) != 0;
}

void MenuLib_SetBit(uint32_t* set, int32_t n, bool on) {
    if (n < 0 || n >= 256) {
        return;
    }
    const uint32_t bit = 1u << (n & 31);
    set[n >> 5] = on ? set[n >> 5] | bit : set[n >> 5] & ~bit;
}

void MenuLib_BlockForeignSpeciesItems(uint32_t* set, int32_t species) {
    for (const SpeciesItem& s : kSpeciesItems) {
        if (!MenuLib_IsItemUsableBySpecies(s.item, species)) {
            MenuLib_SetBit(set, s.item, true);
        }
    }
}

void MenuLib_AddStandardItems(uint32_t* set, bool on) {
    for (uint8_t item : kStandardItems) {
        MenuLib_SetBit(set, item, on);
    }
}

void MenuLib_AddCartItems(uint32_t* set, int32_t slot, bool on) {
    // The held items of the cartridge's party and storage boxes (at most 30 read from a list).
    const int32_t boxes = GbCart_GetListGroupCount(slot, kGbCartBoxList);
    for (int32_t group = -1; group < boxes; group++) {
        const int32_t kind = group < 0 ? kGbCartPartyList : kGbCartBoxList;
        CreatureList* list = CreatureList_Open(kind, slot, group < 0 ? 0 : group, kCreatureListRead);
        if (list == nullptr) {
            continue;  // a list that cannot be opened fills nothing
        }
        CreatureRecord records[kMenuBoxEntries];
        const int32_t n = CreatureList_Read(records, kMenuBoxEntries, list);
        CreatureList_Close(list);
        for (int32_t i = 0; i < n && i < kMenuBoxEntries; i++) {
            if (records[i].held_item != 0) {
                MenuLib_SetBit(set, records[i].held_item, on);
            }
        }
    }
    // The items of its two item lists.
    for (int32_t index = 0; index < 2; index++) {
        const int32_t length = GbCart_GetListLength(kGbCartItemList, slot, index);
        for (int32_t e = 0; e < length; e++) {
            uint8_t entry[2] = {};
            if (GbCart_ReadListEntry(kGbCartItemList, slot, index, e, entry) != 0 && entry[0] != 0) {
                MenuLib_SetBit(set, entry[0], on);
            }
        }
    }
}

void MenuLib_BuildItemList(MenuItemList* list, const uint32_t* set) {
    std::memset(list, 0, sizeof *list);
    int32_t count = 1;  // entry 0: no item
    int32_t dropped = 0;
    for (int32_t c = 1; c <= 5; c++) {
        for (int32_t item = 1; item <= kLastListedItem; item++) {
            if (!MenuLib_TestBit(set, item) || MenuLib_GetItemClass(item) != c) {
                continue;
            }
            if (count < int32_t(sizeof list->items)) {
                list->items[count++] = uint8_t(item);
            } else {
                dropped++;
            }
        }
    }
    list->count = uint8_t(count);
    if (dropped > 0) {
        std::fprintf(stderr, "[menu] the item list holds 63 items; %d more are not listed\n", dropped);
    }
}

int32_t MenuLib_FindItemInList(const MenuItemList* list, int32_t item) {
    for (int32_t i = 1; i < list->count; i++) {
        if (list->items[i] == item) {
            return i;
        }
    }
    return 0;
}

const char* MenuLib_GetItemDescription(int32_t item) {
    const char* text = item > 0 ? Msg_Get(kItemDescriptions, item - 1) : nullptr;
    return text != nullptr ? text : "";
}
