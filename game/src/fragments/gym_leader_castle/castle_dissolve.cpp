// The castle's dissolve: a grid of 160 x 120 cells of 4 x 4 pixels that a few random seeds spread
// through, frame by frame, until every cell is done; covering paints the reached cells black,
// uncovering the cells not yet reached.
//
// The 160 x 120 cell dissolve; a transition that has not ended after 600 frames ends there with one
// line.
#include <cstdio>
#include <cstring>

#include "fragments/gym_leader_castle/castle_commands.h"
#include "fragments/gym_leader_castle/castle_halls.h"
#include "graphics/display_list.h"
#include "libultra/gu.h"

// Runs one transition at a time on the shared gDissolve: a start call moves it to seeding, the
// next step plants the seeds, and later steps grow them until every cell is done. Covering ends in
// the covered state and uncovering ends in idle, so the two have to alternate. Dissolve_Step
// changes the state and the cells, while Dissolve_Draw only reads them. Both directions use the
// same growth; the uncover flag decides which cells are painted.
Dissolve gDissolve;

namespace {

using namespace CastleCommands;

enum : uint16_t { kIdle = 0, kSeeding = 1, kCovering = 2, kCovered = 3, kUncovering = 4 };
enum : uint8_t { kEmpty = 0, kGrowing = 1, kDone = 2 };
constexpr uint16_t kUncover = 1;

// Cells are packed four to a byte, two bits each, lowest bits first: cell 6 sits in byte 1 at
// shift 4. The old two bits are cleared before the new value goes in, so the other three cells
// keep theirs.
void SetCell(uint8_t* cells, int32_t j, uint8_t v) {
    const int32_t shift = (j & 3) * 2;
    cells[j >> 2] = uint8_t((cells[j >> 2] & ~(3 << shift)) | v << shift);
}

int32_t CellAt(const uint8_t* cells, int32_t j) {
    return cells[j >> 2] >> ((j & 3) * 2) & 3;
}

// A position on the ring of cells; neighbours lie within a row or two, so one step mostly does.
int32_t Wrap(int32_t j) {
    // The grid wraps as one long ring, not row by row: the cell left of column 0 is the last cell
    // of the row above, and -1 becomes the last cell of all.
    if (j < 0) {
        j += kDissolveCells;
    } else if (j >= kDissolveCells) {
        j -= kDissolveCells;
    }
    if (j < 0 || j >= kDissolveCells) {
        j %= kDissolveCells;
        j = j < 0 ? j + kDissolveCells : j;
    }
    return j;
}

// The transition ends: covering is covered, uncovering idle.
void End(Dissolve* d) {
    d->state = d->state == kCovering ? kCovered : kIdle;
    d->counter = 0;
}

}  // namespace

int32_t Dissolve_Cell(const Dissolve* d, int32_t cell) {
    return CellAt(d->cells, Wrap(cell));
}

void Dissolve_Reset() {
    std::memset(&gDissolve, 0, sizeof gDissolve);
    // With zero steps Dissolve_Grow would do nothing, and a transition would end only at the frame
    // limit.
    gDissolve.steps = 1;
}

int32_t Dissolve_StartCover() {
    // A cover starts only from idle; otherwise 0 is returned and a running transition is left
    // untouched.
    if (gDissolve.state != kIdle) {
        return 0;
    }
    gDissolve.state = kSeeding;
    gDissolve.flags &= uint16_t(~kUncover);
    gDissolve.counter = 0;
    return 1;
}

int32_t Dissolve_StartUncover() {
    if (gDissolve.state != kCovered) {
        return 0;
    }
    gDissolve.state = kSeeding;
    gDissolve.flags |= kUncover;
    gDissolve.counter = 0;
    return 1;
}

int32_t Dissolve_IsCovered() {
    return gDissolve.state == kCovered ? 1 : 0;
}

int32_t Dissolve_IsIdle() {
    return gDissolve.state == kIdle ? 1 : 0;
}

int32_t Dissolve_Seed(Dissolve* d) {
    std::memset(d->cells, 0, sizeof d->cells);
    for (int i = 0; i < 10; i++) {
        // Two seeds may fall on the same cell, so there can be fewer than ten starting points, but
        // there is at least one.
        const uint32_t x = guRandom() % kDissolveColumns;
        const uint32_t y = guRandom() % kDissolveRows;
        SetCell(d->cells, int32_t(y * kDissolveColumns + x), kGrowing);
    }
    d->state = (d->flags & kUncover) != 0 ? kUncovering : kCovering;
    d->counter = 0;
    return d->state;
}

// Marks which of the eight neighbours are still empty and returns how many, 0 to 8. Dissolve_Grow
// uses the count to pick a mask and the flags to pick a direction.
int32_t Dissolve_CountEmptyNeighbours(uint8_t flags[8], const uint8_t* cells, int32_t cell, const int16_t* offsets) {
    int32_t n = 0;
    for (int k = 0; k < 8; k++) {
        flags[k] = CellAt(cells, Wrap(cell + offsets[k])) == kEmpty ? 1 : 0;
        n += flags[k];
    }
    return n;
}

void Dissolve_Grow(Dissolve* d) {
    const int16_t* offsets = gCastleNeighbourOffsets;
    for (int32_t step = 0; step < d->steps; step++) {
        int32_t done = 0;
        // The sweep changes cells in place, so a cell started at a higher index can itself grow in
        // the same sweep.
        for (int32_t j = 0; j < kDissolveCells; j++) {
            const int32_t v = CellAt(d->cells, j);
            if (v == kDone) {
                // Only cells already done when the sweep reaches them are counted, so the
                // transition ends one sweep after the last cell turned done.
                done++;
                continue;
            }
            if (v != kGrowing) {
                continue;
            }
            uint8_t empty[8];
            const int32_t n = Dissolve_CountEmptyNeighbours(empty, d->cells, j, offsets);
            // This test must come before the mask lookup, since a count of 0 would index the table
            // at -1.
            if (n == 0) {
                SetCell(d->cells, j, kDone);
                continue;
            }
            // The cell spreads only if every random bit under the mask is zero, so more mask bits
            // mean slower growth and a zero mask means growth in each sweep.
            if ((gCastleNeighbourMasks[n - 1] & guRandom()) != 0) {
                continue;
            }
            int32_t k = int32_t(guRandom() & 7);
            // Starting from a random direction, it takes the next empty one; the loop ends because
            // at least one flag is set here.
            while (empty[k] == 0) {
                k = (k + 1) & 7;
            }
            SetCell(d->cells, Wrap(j + offsets[k]), kGrowing);
        }
        if (done == kDissolveCells) {
            End(d);
            return;
        }
    }
}

void Dissolve_Step() {
    Dissolve* d = &gDissolve;
    switch (d->state) {
        case kSeeding: Dissolve_Seed(d); break;
        case kCovering:
        case kUncovering:
            Dissolve_Grow(d);
            // The state is tested again because Dissolve_Grow may just have ended the transition,
            // and its cleared counter must then stay 0.
            if ((d->state == kCovering || d->state == kUncovering) && ++d->counter >= kDissolveFrameLimit) {
                // A neighbour table that never lets every cell finish would hold the castle here.
                std::fprintf(stderr, "[castle] the dissolve did not finish in %d frames; it ends here\n",
                             kDissolveFrameLimit);
                // 0xAA is four cells of value 2, so the whole grid reads as done, just as after a
                // normal end.
                std::memset(d->cells, 0xAA, sizeof d->cells);
                End(d);
            }
            break;
        default: break;
    }
}

void Dissolve_DrawCells(const Dissolve* d) {
    const bool uncover = (d->flags & kUncover) != 0;
    CallList(kFillSetupList);
    Emit(0xF7000000, 0x00010001);
    for (int32_t row = 0; row < kDissolveRows; row++) {
        int32_t c = 0;
        while (c < kDissolveColumns) {
            const bool empty = CellAt(d->cells, row * kDissolveColumns + c) == kEmpty;
            // Covering skips empty cells and uncovering skips the reached ones. Neighbouring cells
            // to paint are joined into one rectangle per run, which keeps the command count down.
            if (empty != uncover) {
                c++;
                continue;
            }
            const int32_t first = c;
            while (c < kDissolveColumns && (CellAt(d->cells, row * kDissolveColumns + c) == kEmpty) == uncover) {
                c++;
            }
            const uint32_t x0 = uint32_t(4 * first), y0 = uint32_t(4 * row);
            // Fill rectangles include their last pixel, hence the -1: cells 2 to 4 give x 8 to 19.
            // The shifts below place whole pixels in fields that hold quarter pixels.
            const uint32_t x1 = uint32_t(4 * c - 1), y1 = y0 + 3;
            Emit(0xF6000000 | (x1 & 0x3FF) << 14 | (y1 & 0x3FF) << 2, (x0 & 0x3FF) << 14 | (y0 & 0x3FF) << 2);
        }
    }
    CallList(k2DSetupList);
}

void Dissolve_Draw() {
    const Dissolve* d = &gDissolve;
    switch (d->state) {
        case kSeeding:
            if ((d->flags & kUncover) != 0) {
                // The cells are still all done from the cover at this point, so drawing the empty
                // ones would paint nothing and show the hall for a frame.
                Gfx_FillRect(&gGfxWritePos, 0, 0, 640, 480, 1);
            } else {
                Dissolve_DrawCells(d);
            }
            break;
        case kCovered: Gfx_FillRect(&gGfxWritePos, 0, 0, 640, 480, 1); break;
        case kCovering:
        case kUncovering: Dissolve_DrawCells(d); break;
        default: break;
    }
}
