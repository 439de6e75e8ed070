// The species grid's rows, scrolling, pictures and hold repeat.
#include "fragments/rules_common/species_grid.h"

#include <initializer_list>

#include "fragments/rules_common/rules_common.h"
#include "libultra/os_cont.h"

namespace {

// Keeps six of the grid's 42 rows in a ring of slots and eases them towards a target position.
// SpeciesGrid_SetOrder writes the order and fills the slots, SpeciesGrid_Scroll moves the ring and
// refills slots as rows leave it, and SpeciesGrid_LoadPictures then brings the picture buffers
// into line. They share first_row and ring_top, its slot, which must move together.
constexpr int32_t kGridSpecies = 251;

// Rows outside 0 to 41 become empty cells (species 0), which also keeps the read inside order.
void FillSlot(SpeciesGrid* grid, int32_t slot, int32_t row) {
    SpeciesGridRow& r = grid->rows[slot];
    for (int32_t j = 0; j < kGridColumns; j++) {
        const uint8_t s = row >= 0 && row < kGridRows ? grid->order[row * kGridColumns + j] : 0;
        r.species[j] = s;
        r.species16[j] = s;
    }
}

void UpdateMasks(SpeciesGrid* grid, const RulesRecord* rules) {
    for (SpeciesGridRow& r : grid->rows) {
        r.allowed = 0;
        for (int32_t j = 0; j < kGridColumns; j++) {
            if (r.species[j] != 0 && RulesBits_Test(rules->species_set, r.species[j]) != 0) {
                r.allowed |= uint8_t(1u << j);
            }
        }
    }
}

}  // namespace

void SpeciesGrid_SetOrder(SpeciesGrid* grid, uint8_t mode, const RulesRecord* rules) {
    grid->order_mode = mode < kGridOrderCount ? mode : kGridOrderById;
    for (int32_t p = 1; p <= kGridSpecies; p++) {
        int32_t s = p;
        if (grid->order_mode == kGridOrderFirst) {
            s = SpeciesOrder_AtPosition(p);
        } else if (grid->order_mode == kGridOrderSecond) {
            s = SpeciesOrder2_AtPosition(p);
        }
        grid->order[p - 1] = uint8_t(s);
    }
    grid->order[kGridSpecies] = 0;
    // first_row and ring_top are kept, so the new order appears at the current scroll position.
    SpeciesGrid_FillRows(grid, rules);
}

void SpeciesGrid_FillRows(SpeciesGrid* grid, const RulesRecord* rules) {
    for (int32_t k = 0; k < kGridSlots; k++) {
        const int32_t slot = (grid->ring_top + k) % kGridSlots;
        grid->rows[slot].present = 1;
        FillSlot(grid, slot, grid->first_row + k);
    }
    UpdateMasks(grid, rules);
}

void SpeciesGrid_Scroll(SpeciesGrid* grid, const RulesRecord* rules) {
    int32_t step = 0;
    if (grid->eased == grid->target) {
        grid->frames = 0;
        grid->offset = 0;
    } else if (grid->frames > 1) {
        // The division truncates and the last frame takes the remainder: 100 pixels over 3 frames
        // go as 33, 33 and 34.
        step = (int32_t(grid->target) - int32_t(grid->eased)) / grid->frames;
        grid->eased = uint16_t(grid->eased + step);
        grid->frames--;
    } else {
        step = int32_t(grid->target) - int32_t(grid->eased);
        grid->eased = grid->target;
        grid->frames = 0;
    }
    int32_t offset = grid->offset - step;
    // Moving up, the bottom row's slot becomes the top one: a step of -30 from offset 0 gives 30,
    // then one row back and offset -31.
    while (offset > 0) {
        grid->first_row = int8_t(grid->first_row - 1);
        grid->ring_top = uint8_t((grid->ring_top + kGridSlots - 1) % kGridSlots);
        FillSlot(grid, grid->ring_top, grid->first_row);
        offset -= kGridRowHeight;
    }
    while (offset < -(kGridRowHeight - 1)) {
        // Refill before ring_top advances: the slot of the row just left takes the row six below
        // it.
        FillSlot(grid, grid->ring_top, grid->first_row + kGridSlots);
        grid->ring_top = uint8_t((grid->ring_top + 1) % kGridSlots);
        grid->first_row = int8_t(grid->first_row + 1);
        offset += kGridRowHeight;
    }
    grid->offset = int16_t(offset);
    UpdateMasks(grid, rules);
}

int32_t SpeciesGrid_LoadPictures(SpeciesGrid* grid, GridPictureLoader load, void* context) {
    int32_t loads = 0;
    for (SpeciesGridRow& r : grid->rows) {
        if (r.present == 0) {
            continue;
        }
        for (int32_t j = 0; j < kGridColumns; j++) {
            // A failed load leaves the mark alone, so the cell is tried again on the next call.
            if (r.species16[j] != 0 && r.species16[j] != r.loaded[j] && load(r.species16[j], r.pictures[j], context)) {
                r.loaded[j] = r.species16[j];
                loads++;
            }
        }
    }
    return loads;
}

int32_t SpeciesGrid_HoldStep(uint8_t* counter, uint16_t held, uint16_t pressed) {
    int32_t step = 0;
    if (pressed & (U_JPAD | D_JPAD)) {
        if ((held & (U_CBUTTONS | D_CBUTTONS)) == 0) {
            *counter = 10;
            step = (pressed & U_JPAD) ? -1 : 1;
        }
    } else if ((pressed & U_CBUTTONS) && (held & (U_JPAD | D_JPAD | D_CBUTTONS)) == 0) {
        *counter = 2;
        step = -1;
    }
    // The press frame counts down too: a held direction repeats 9 frames after its press.
    const uint8_t before = *counter;
    *counter = before > 0 ? uint8_t(before - 1) : 0;
    // After a direction press, frames 0 to 8 see 10 down to 2 and return here; frame 9 sees 1 and
    // goes on to the repeat.
    if (before > 1) {
        return step;
    }
    *counter = 0;
    struct Repeat {
        uint16_t button;
        int32_t step;
        uint8_t counter;
    };
    // The first held entry wins, so C buttons come before directions. C-down has no press case
    // above: with the counter at 0, its press is answered here.
    for (const Repeat& r : {Repeat{U_CBUTTONS, -1, 2}, Repeat{D_CBUTTONS, 1, 2}, Repeat{U_JPAD, -1, 4}, Repeat{D_JPAD, 1, 4}}) {
        if (held & r.button) {
            *counter = r.counter;
            return r.step;
        }
    }
    return step;
}
