// The entry select's box list: listing the boxes of a source under the cup's rules, sorting their
// orders, changing boxes and filling the rows of four.
#include "fragments/entry_select/box_list.h"

#include <algorithm>
#include <cstring>

#include "data/creature.h"
#include "data/creature_list.h"
#include "data/species.h"
#include "fragments/entry_select/choice_window.h"
#include "fragments/entry_select/entry_context.h"
#include "fragments/rules_common/rules_common.h"
#include "graphics/sprite.h"
#include "gbcart/gbcart.h"
#include "pending/pending.h"

// Turns the boxes of a source into short lists of positions, and later into rows of full records.
// BoxList_Init wires the descriptors and the ring, then BoxList_FillBox lists the admitted
// positions and has BoxList_SortOrders arrange them. BoxList_FillRow goes back to the source by
// position, through the order gBoxListSortMode selects, so a change of mode needs the rows filled
// again but no new sort.
uint8_t gBoxListSortMode = 1;

namespace {

int32_t Capacity(int32_t box) {
    return box == kBoxListRentalBox ? kBoxListRentalEntries : kBoxListBoxEntries;
}

// Slot 6 fails the first test, which leaves a rentals-only list without cartridge boxes. The party
// (box 0) needs no count, while storage box b needs the cartridge to report at least b of them.
bool FromCartridge(const BoxList* list, int32_t box) {
    return list->slot <= 3 && box < kBoxListRentalBox &&
           (box == 0 || GbCart_GetListGroupCount(list->slot, kGbCartBoxList) >= box);
}

CreatureList* OpenBox(const BoxList* list, int32_t box) {
    return box == 0 ? CreatureList_Open(kGbCartPartyList, list->slot, 0, kCreatureListRead)
                    : CreatureList_Open(kGbCartBoxList, list->slot, box - 1, kCreatureListRead);
}

// The position goes into all four orders, so they start out in box order. The count moves last
// because it is the write index; the loops in BoxList_FillBox keep it within the arrays.
void Enter(BoxDescriptor* d, uint8_t species, uint8_t position) {
    d->species[d->count] = species;
    for (uint8_t* order : d->orders) {
        order[d->count] = position;
    }
    d->count++;
}

// The species at a position: the box order lists the positions ascending, the species beside it.
uint8_t SpeciesAt(const BoxDescriptor* d, uint8_t position) {
    for (int32_t k = 0; k < d->count; k++) {
        if (d->orders[0][k] == position) {
            return d->species[k];
        }
    }
    return 0;
}

int32_t Key(const BoxDescriptor* d, int32_t order, uint8_t position) {
    const uint8_t species = SpeciesAt(d, position);
    switch (order) {
        case 1: return species;
        case 2: return Species_GetSortByte(species);
        default: return SpeciesOrder_PositionOf(species);
    }
}

}  // namespace

// Order 0 has to stay unsorted, since SpeciesAt pairs it with the species array to find the keys.
// The strict comparison leaves equal keys alone: species 25, 4, 25 at positions 0, 2, 5 give order
// 1 as 2, 0, 5.
void BoxList_SortOrders(BoxDescriptor* d) {
    for (int32_t order = 1; order < 4; order++) {
        uint8_t* o = d->orders[order];
        for (int32_t pass = 0; pass + 1 < d->count; pass++) {
            for (int32_t i = 0; i + 1 < d->count - pass; i++) {
                if (Key(d, order, o[i + 1]) < Key(d, order, o[i])) {
                    std::swap(o[i], o[i + 1]);
                }
            }
        }
    }
}

int32_t BoxList_FillBox(BoxList* list, int32_t box) {
    BoxDescriptor* d = &list->boxes[box];
    d->count = 0;
    if (box == kBoxListRentalBox) {
        // Rentals are listed whatever the rules: the panel refuses the ones they do not admit.
        for (int32_t n = 0; n < std::min(list->rentals.count, kBoxListRentalEntries); n++) {
            const uint8_t* entry = Rentals_GetEntry(list->rentals, n);
            Enter(d, entry[1], uint8_t(n));
        }
    } else if (FromCartridge(list, box)) {
        if (CreatureList* source = OpenBox(list, box)) {
            CreatureRecord records[kBoxListBoxEntries];
            const int32_t n = std::min(CreatureList_Read(records, kBoxListBoxEntries, source), kBoxListBoxEntries);
            CreatureList_Close(source);
            for (int32_t position = 0; position < n; position++) {
                const CreatureRecord& c = records[position];
                if ((c.flags & 1) == 0 && Rules_AllowsCreature(list->rules, &c)) {
                    // The position kept is the index in the source, not in the filtered list,
                    // because BoxList_FillRow seeks by it. With records 0 and 2 admitted, the box
                    // order is 0, 2.
                    Enter(d, c.species, uint8_t(position));
                }
            }
        }
    }
    BoxList_SortOrders(d);
    return d->count;
}

void BoxList_Init(BoxList* list, EntrySelectContext* screen, const RulesRecord* rules, int32_t port, int32_t slot,
                  const RentalList& rentals) {
    std::memset(static_cast<void*>(list), 0, sizeof *list);
    list->screen = screen;
    list->rules = rules;
    list->port = uint8_t(port);
    list->slot = uint8_t(slot);
    list->state = 1;
    list->rentals = rentals;
    list->rental_box = kBoxListRentalBox;
    // The mode outlives the list, so it is brought back into 1 to 3 before it picks an order.
    if (gBoxListSortMode < 1 || gBoxListSortMode > 3) {
        gBoxListSortMode = 1;
    }
    for (int32_t i = 0; i < kBoxListRows; i++) {
        list->rows[i].next = &list->rows[(i + 1) % kBoxListRows];
        list->rows[i].previous = &list->rows[(i + kBoxListRows - 1) % kBoxListRows];
    }
    list->top = &list->rows[0];
    // The descriptors and the ring point into this same BoxList, so it must stay at its address; a
    // byte copy would still refer to the first one's arrays.
    for (int32_t b = 0; b < kBoxListBoxes; b++) {
        BoxDescriptor& d = list->boxes[b];
        if (b == kBoxListRentalBox) {
            d.species = list->rental_arrays[0];
            for (int32_t k = 0; k < 4; k++) {
                d.orders[k] = list->rental_arrays[1 + k];
            }
        } else {
            d.species = list->box_arrays[b][0];
            for (int32_t k = 0; k < 4; k++) {
                d.orders[k] = list->box_arrays[b][1 + k];
            }
        }
    }
    // Counting down lets the last non-empty box win: with 15, 3 and 0 filled, current ends at 0.
    // With nothing listed it keeps the 0 from the memset.
    for (int32_t b = kBoxListBoxes - 1; b >= 0; b--) {
        if (BoxList_FillBox(list, b) > 0) {
            list->mask |= 1u << b;
            list->current = uint8_t(b);
        }
    }
}

const uint8_t* BoxList_Order(const BoxList* list, int32_t box) {
    const BoxDescriptor& d = list->boxes[box];
    const int32_t mode = gBoxListSortMode;
    if (box == list->rental_box && mode == 1) {
        return d.orders[3];
    }
    return d.orders[mode == 2 ? 1 : mode == 3 ? 2 : 0];
}

int32_t BoxList_FillRow(BoxList* list, BoxListRow* row, int32_t r) {
    const int32_t box = list->current;
    const BoxDescriptor& d = list->boxes[box];
    // Ring buffers are reused, so old occupants are cleared first; species 0 is what the cursor
    // and the drawing take as an empty cell.
    for (MemberEntry& e : row->entries) {
        e.creature.species = 0;
        std::memset(e.origin, 0, sizeof e.origin);
    }
    const uint8_t* order = BoxList_Order(list, box);
    const bool items = list->rules != nullptr && RulesFlags_HeldItemsAllowed(list->rules);
    CreatureList* source = nullptr;
    if (box != list->rental_box) {
        source = FromCartridge(list, box) ? OpenBox(list, box) : nullptr;
        if (source == nullptr) {
            return 0;  // a cartridge row that cannot be opened fills nothing
        }
    }
    int32_t filled = 0;
    // With 10 creatures, row 2 covers indexes 8 to 11 and fills two cells, and row 3 fills none;
    // the view's scrolling takes that 0 as the end of the list.
    for (int32_t i = 4 * r; i < 4 * r + 4 && i < d.count && i < Capacity(box); i++) {
        MemberEntry& e = row->entries[i - 4 * r];
        const uint8_t position = order[i];
        if (source != nullptr) {
            CreatureList_Seek(source, position);
            if (CreatureList_Read(&e.creature, 1, source) != 1) {
                continue;
            }
            if (box == 0) {
                Creature_CalcStats(&e.creature);
            }
            Creature_HealFully(&e.creature);
            e.origin[0] = uint8_t(list->slot + 1);
        } else {
            Rental_ToCreature(&e.creature, Rentals_GetEntry(list->rentals, position));
            e.creature.flags |= kRentalMark;
            e.origin[0] = 5;
        }
        e.origin[1] = uint8_t(box);
        e.origin[2] = position;
        e.origin[3] = e.creature.species;
        if (!items) {
            e.creature.held_item = 0;
        }
        Picture_LoadForCreature(e.picture, e.creature.species, &e.creature);
        filled++;
    }
    if (source != nullptr) {
        CreatureList_Close(source);
    }
    return filled;
}

void BoxList_FillVisibleRows(BoxList* list) {
    BoxListRow* row = list->top;
    for (int32_t r = 0; r < 3; r++, row = row->next) {
        BoxList_FillRow(list, row, list->top_row + r);
    }
}

bool BoxList_ChangeBox(BoxList* list, int32_t direction) {
    const int32_t from = list->current;
    int32_t b = from;
    do {
        // Adding 15 modulo 16 steps back by one, so box 0 leads to 15. The loop ends at the latest
        // when it is back at the starting box.
        b = (b + (direction > 0 ? 1 : kBoxListBoxes - 1)) % kBoxListBoxes;
    } while (b != from && list->boxes[b].count == 0);
    if (b == from) {
        return false;
    }
    // Three steps in a ring of six reach the half not on show, so the old box's rows stay intact
    // for the slide to draw beside the new ones.
    for (int32_t i = 0; i < 3; i++) {
        list->top = direction > 0 ? list->top->next : list->top->previous;
    }
    list->boxes[from].saved_top = list->top_row;
    list->current = uint8_t(b);
    list->top_row = list->boxes[b].saved_top;
    BoxList_FillVisibleRows(list);
    return true;
}
