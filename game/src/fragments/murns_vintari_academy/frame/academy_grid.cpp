// The academy's picture grid: a scrolling grid of 80 x 60 cards (a creature's picture over a
// gradient with its name below), rendered into their own images by jobs at the start of a frame
// only when their row comes into view, moved by whole pixels while the grid scrolls.
//
// The picture grid: 80 x 60 cards rendered into their own images by the jobs at the start of a
// frame (`Gfx_SetColorImage`) and drawn back in three bands. The jobs' scratch pictures are popped
// before the frame's list reads them at the present; nothing may allocate in between, and the check
// before the present says "[academy] grid scratch reused" if it did.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "data/model_table.h"
#include "fragments/academy_shared_library/academy_commands.h"
#include "fragments/academy_shared_library/academy_library.h"
#include "fragments/murns_vintari_academy/frame/academy.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "graphics/window.h"
#include "kernel/heap.h"
#include "kernel/input.h"

// One slot for each kind of job, not a queue: filling a slot replaces what waited in it. FillJob
// writes a slot and Academy_RunGridJobs empties it later; until then it holds raw pointers to the
// grid and its list, which must stay alive or the job be cancelled.
AcademyGridJob gAcademyGridJobs[6];

namespace {

constexpr int32_t kCardWidth = 80, kCardHeight = 60;
// Serves two uses: the scratch room of one loaded picture, and one band of a card, 80 x 20 pixels
// of 2 bytes = 3200, so that three bands make the 9600 bytes of a card.
constexpr uint32_t kPictureBytes = 3200;
constexpr uint16_t kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;
constexpr uint16_t kCUp = 0x0008, kCDown = 0x0004;

// The scratch pictures of the frame's jobs: popped with the jobs' regions, read when the frame's
// list runs at the present. Nothing may allocate in between; the sum catches a reuse.
struct Scratch {
    const uint8_t* start;
    uint32_t bytes;
    uint32_t sum;
};
Scratch g_scratch[6];
int32_t g_scratch_count;

// FNV-1a over the bytes, wrapping in 32 bits. With n of 0 it answers the starting value without
// reading p, so an unused scratch still compares equal.
uint32_t Sum(const uint8_t* p, uint32_t n) {
    uint32_t s = 2166136261u;
    for (uint32_t i = 0; i < n; i++) {
        s = (s ^ p[i]) * 16777619u;
    }
    return s;
}

void FillJob(AcademyGridJob* job, AcademyGrid* grid, uint32_t tag, int32_t row, int32_t rows, int32_t y) {
    job->tag = tag;
    job->grid = grid;
    job->position = grid->list + row * grid->columns;
    job->columns = int16_t(grid->columns);
    job->rows = int16_t(rows);
    job->y = int16_t(y);
    job->row_step = int16_t(grid->row_height);
    job->active = 1;
}

void Sound(int32_t event) {
    Academy_PlaySound(event);
}

void ScrollUp(AcademyGrid* g) {
    // Offsets run from 0 at the top of the list down to -maximum_scroll, so scrolling up adds a
    // row and stops at 0. The new row is placed one row above the resting view and then moves in
    // with the other cards.
    g->scroll_target = std::min(g->scroll_target + g->row_height, 0);
    g->moving = 1;
    if (g->top_row > 0) {
        FillJob(&gAcademyGridJobs[kGridJobTop], g, HeapTag("OGIT"), g->top_row - 1, 1,
                g->base_y + g->y_offset - g->row_height);
    }
}

bool ScrollDown(AcademyGrid* g) {
    if (g->scroll_target <= -g->maximum_scroll) {
        return false;
    }
    g->scroll_target = std::max(g->scroll_target - g->row_height, -int32_t(g->maximum_scroll));
    g->moving = 1;
    const int32_t r = g->top_row + g->visible_rows + g->extra_rows;
    if (r <= g->last_row) {
        FillJob(&gAcademyGridJobs[kGridJobBottom], g, HeapTag("OGIB"), r, 1,
                g->base_y + g->y_offset + (g->visible_rows + g->extra_rows) * g->row_height);
    }
    return true;
}

}  // namespace

void Academy_GridSetUp(AcademyGrid* grid, const UiNode* frame, int32_t columns, int32_t last_row) {
    AcademyGrid& g = *grid;
    g = {};
    g.state = 4;
    g.base_x = frame != nullptr ? frame->x : 0;
    g.base_y = frame != nullptr ? frame->y : 0;
    g.column_width = 85;
    g.row_height = 65;
    g.columns = columns;
    g.x_offset = 5;
    g.y_offset = 0;
    // Holds the number of the last row in view, counted from 0, not how many there are: 3 means
    // four rows, hence the 1 or 2 added to it elsewhere.
    g.visible_rows = int16_t(last_row);
    g.extra_rows = 1;
    g.speed = 13;
    g.top_margin = 65;
}

void Academy_GridDrawClipped(AcademyGrid* grid, int32_t width, int32_t height, bool cursor) {
    const AcademyGrid& g = *grid;
    AcademyLib_SetScissorSize(g.base_x, g.base_y, width, height);
    AcademyLib_ApplyScissor();
    Academy_GridDraw(grid);
    // The cursor's 85 and 65 repeat column_width and row_height from Academy_GridSetUp and must
    // change with them. Column 2 puts the corner at base_x + 170 + 5 - 4, four pixels left of its
    // card.
    if (cursor) {
        Window_DrawCursorCorners(g.base_x + g.cursor_column * 85 + g.x_offset - 4,
                                 g.base_y + g.cursor_view_row * 65 + g.y_offset - 2, 88, 68);
    }
    AcademyLib_ResetScissor();
    AcademyLib_ApplyScissor();
}

void Academy_GridDrawInNode(AcademyGrid* grid, const UiNode* node) {
    int16_t origin[2] = {};
    Ui_GetDrawOrigin(origin);
    grid->base_x = origin[0] + node->x;
    grid->base_y = origin[1] + node->y;
    Academy_GridDrawClipped(grid, node->width, node->height, false);
}

// Academy_GridSetUp has to come first, since the columns, row height and visible rows are read
// here. Nothing is rendered yet: the first rows are only queued in job and appear once
// Academy_RunGridJobs has run. A null job queues nothing. The list is kept by pointer, not copied.
void Academy_GridSetList(AcademyGrid* grid, const int16_t* list, AcademyGridJob* job, uint32_t tag) {
    grid->input_mode = 0;
    grid->list = list;
    grid->count = AcademyLib_CountList(list);
    const int32_t columns = std::max(grid->columns, 1);
    // 40 entries in 6 columns give last_row 6 and, with visible_rows 3, a maximum_scroll of 3 x 65
    // = 195. An empty list gives last_row -1.
    grid->last_row = grid->count % columns != 0 ? grid->count / columns : grid->count / columns - 1;
    grid->maximum_row = int16_t(grid->last_row);
    grid->maximum_scroll = int16_t((grid->last_row - grid->visible_rows) * grid->row_height);
    grid->rows_per_band = int16_t(grid->visible_rows + 1);
    if (grid->count == 0) {
        return;
    }
    // Four rows at rest plus the one scrolling in: 6 x (3 + 2) = 30 cards, held to the 36 that the
    // cards array has room for.
    grid->card_count = int16_t(std::min(columns * (grid->visible_rows + 2), 36));
    for (int32_t i = 0; i < grid->card_count; i++) {
        AcademyGridCard& card = grid->cards[i];
        card = {};
        card.image = Gfx_AllocImage(0, 2, kCardWidth, kCardHeight, 0);
    }
    if (job != nullptr && grid->count >= int32_t(grid->top_row) * columns) {
        FillJob(job, grid, tag, grid->top_row, grid->rows_per_band, grid->base_y + grid->y_offset);
    }
}

void Academy_GridSetSpeciesList(AcademyGrid* grid, const int16_t* list) {
    Academy_GridSetList(grid, list, &gAcademyGridJobs[kGridJobSpecies], HeapTag("ICAL"));
}

// Step 0 drops a job that has not run, step 1 renders its cards and step 2 closes it. Step 1
// pushes the region before anything can fail and leaves the job active, so step 2 must follow to
// pop the region even when the allocation gave nothing.
void Academy_GridRunJob(AcademyGridJob* job, int32_t step) {
    if (step == 0) {
        job->active = 0;
        return;
    }
    if (step == 2) {
        job->active = 0;
        AcademyLib_PopRegion(job->tag);
        return;
    }
    AcademyLib_PushRegion(job->tag);
    const uint32_t bytes = uint32_t(std::max(job->rows * job->columns, 0)) * kPictureBytes;
    auto* scratch = bytes > 0 ? static_cast<uint8_t*>(Heap_Alloc(bytes, 0)) : nullptr;
    if (scratch == nullptr) {
        return;
    }
    uint8_t* picture = scratch;
    const int16_t* at = job->position;
    const int16_t* end = at + AcademyLib_ListRoom(at);
    int32_t y = job->y;
    bool done = false;
    for (int32_t row = 0; row < job->rows && !done; row++) {
        for (int32_t j = 0; j < job->columns; j++) {
            if (at >= end || *at == -1) {
                done = true;
                break;
            }
            // A refused cell ends the whole job, later rows included, and neither at nor picture
            // moves on, so the sum below covers just the pictures of placed cells.
            if (Academy_GridPlaceCell(picture, job->grid, *at, j, y) == 0) {
                done = true;
                break;
            }
            at++;
            picture += kPictureBytes;
        }
        y += job->row_step;
    }
    job->position = at;
    if (g_scratch_count < 6) {
        const uint32_t used = uint32_t(picture - scratch);
        g_scratch[g_scratch_count++] = {scratch, used, Sum(scratch, used)};
    }
}

int32_t Academy_GridPlaceCell(uint8_t* scratch, AcademyGrid* grid, int32_t species, int32_t column, int32_t y) {
    if (species < 1 || species > 251) {
        return 0;
    }
    AcademyGridCard* free_card = nullptr;
    for (int32_t i = 0; i < grid->card_count; i++) {
        AcademyGridCard& c = grid->cards[i];
        // A creature already on a card is refused, and the loop runs on past the first free card
        // because the duplicate may sit behind it.
        if (c.active != 0 && c.species == species) {
            return 0;
        }
        if (c.active == 0 && free_card == nullptr) {
            free_card = &c;
        }
    }
    if (free_card == nullptr) {
        return 0;
    }
    Academy_GridRenderCell(scratch, grid, free_card, species, column,
                           grid->x_offset + grid->base_x + column * grid->column_width, y);
    return 1;
}

void Academy_GridRenderCell(uint8_t* scratch, AcademyGrid*, AcademyGridCard* card, int32_t species, int32_t column,
                            int32_t x, int32_t y) {
    // The card is taken before its image is looked at, so one without an image still holds its
    // place while Academy_GridDrawCell skips it.
    card->active = 1;
    card->x = int16_t(x);
    card->y = int16_t(y);
    card->species = int16_t(species);
    void* picture = Picture_LoadForCreature(scratch, species, nullptr);
    if (card->image == nullptr) {
        return;
    }
    Gfx_SetColorImage(&gGfxWritePos, card->image);
    Window_DrawGradientRect(0, 0, kCardWidth, kCardHeight, &gAcademyGridColours[0], &gAcademyGridColours[4]);
    Academy_ResetRenderMode();
    Picture_Draw(kCardWidth / 2, 4, picture, 1, 0);
    if (const char* name = Text_GetSpeciesName(species)) {
        Text_Begin();
        Text_SetFont(4, 0);
        Text_SetColor(255, 255, 255, 200);
        Text_DrawAlignedFormat(kCardWidth / 2, kCardHeight - Text_GetFontHeight(4), 0, "%s", name);
        Text_End();
    }
}

void Academy_GridDrawCell(const AcademyGridCard* card) {
    if (card->active == 0 || card->image == nullptr) {
        return;
    }
    const auto* pixels = static_cast<const uint8_t*>(card->image->pixels);
    for (int32_t band = 0; band < 3; band++) {
        Gfx_DrawImageRGBA16(card->x, card->y + band * 20, kCardWidth, 20, pixels + band * kPictureBytes, kCardWidth,
                            0);
    }
}

void Academy_GridDraw(AcademyGrid* grid) {
    Academy_ResetRenderMode();
    for (int32_t i = 0; i < grid->card_count; i++) {
        Academy_GridDrawCell(&grid->cards[i]);
    }
}

void Academy_CancelGridJobs() {
    for (AcademyGridJob& job : gAcademyGridJobs) {
        Academy_GridRunJob(&job, 0);
    }
}

void Academy_RunGridJobs() {
    g_scratch_count = 0;
    const auto run = [](int32_t k, int32_t step) {
        if (gAcademyGridJobs[k].active != 0) {
            Academy_GridRunJob(&gAcademyGridJobs[k], step);
        }
    };
    run(kGridJobTop, 1);
    run(kGridJobTop, 2);
    run(kGridJobBottom, 1);
    run(kGridJobBottom, 2);
    // C, D and E nest around F: their regions are popped in the reverse order of their pushes.
    bool open[6] = {};
    for (int32_t k : {kGridJobSpecies, kGridJobD, kGridJobE}) {
        open[k] = gAcademyGridJobs[k].active != 0;
        run(k, 1);
    }
    run(kGridJobF, 1);
    run(kGridJobF, 2);
    for (int32_t k : {kGridJobE, kGridJobD, kGridJobSpecies}) {
        if (open[k]) {
            Academy_GridRunJob(&gAcademyGridJobs[k], 2);
        }
    }
}

// Stops at the first changed scratch. The count is cleared on both ways out, so a second call
// before the next Academy_RunGridJobs has nothing to compare and answers 1.
int32_t Academy_GridCheckScratch() {
    for (int32_t i = 0; i < g_scratch_count; i++) {
        const Scratch& s = g_scratch[i];
        if (Sum(s.start, s.bytes) != s.sum) {
            std::fprintf(stderr, "[academy] grid scratch reused\n");
            g_scratch_count = 0;
            return 0;
        }
    }
    g_scratch_count = 0;
    return 1;
}

// With top_margin and row_height both 65 the limit is base_y: after a scroll down the old top row
// lies at base_y - 65, and its cards are freed for the next row.
void Academy_GridDropCellsAbove(AcademyGrid* g) {
    const int32_t limit = g->base_y + g->top_margin - g->row_height;
    for (int32_t i = 0; i < g->card_count; i++) {
        if (g->cards[i].active != 0 && g->cards[i].y < limit) {
            g->cards[i].active = 0;
        }
    }
}

void Academy_GridDropCellsBelow(AcademyGrid* g) {
    const int32_t limit = g->base_y + g->top_margin + (g->visible_rows - 1) * g->row_height;
    for (int32_t i = 0; i < g->card_count; i++) {
        if (g->cards[i].active != 0 && g->cards[i].y > limit) {
            g->cards[i].active = 0;
        }
    }
}

void Academy_GridCursorUp(AcademyGrid* g) {
    if (g->cursor_row == 0) {
        return;
    }
    // cursor_row counts in the list and cursor_view_row on the screen. Inside the view both
    // change; at its top edge the view row stays 0 and the grid scrolls instead, so that list row
    // 5 becomes 4.
    if (g->cursor_view_row > 0) {
        g->cursor_view_row--;
    } else {
        ScrollUp(g);
    }
    g->cursor_row--;
    Sound(kSoundEventCursor);
}

void Academy_GridCursorDown(AcademyGrid* g) {
    if (g->cursor_row >= g->maximum_row) {
        return;
    }
    if (g->cursor_view_row < g->visible_rows) {
        g->cursor_view_row++;
    } else {
        ScrollDown(g);
    }
    g->cursor_row++;
    Sound(kSoundEventCursor);
}

void Academy_GridPageUp(AcademyGrid* g) {
    // The list row at the top of the view. It can be negative, since Academy_GridPageDown sets the
    // view row to visible_rows even for a shorter list: a last row of 1 gives 1 - 3 = -2, which is
    // handled as the top.
    const int32_t d = g->cursor_row - g->cursor_view_row;
    g->cursor_view_row = 0;
    if (d <= 0) {
        g->cursor_row = 0;
        return;
    }
    if (g->scroll_target < 0) {
        ScrollUp(g);
    }
    g->cursor_row = int16_t(d - 1);
    Sound(kSoundEventAcademyPage);
}

// Moves by a single row and leaves the cursor on the row that comes in. From the top, with
// visible_rows 3 and last row 6, b is 3, the grid scrolls and cursor_row becomes 4. At the end of
// the list the cursor settles on maximum_row without a sound.
void Academy_GridPageDown(AcademyGrid* g) {
    const int32_t b = g->cursor_row - g->cursor_view_row + g->visible_rows;
    g->cursor_view_row = g->visible_rows;
    g->cursor_row = int16_t(std::min<int32_t>(b, g->maximum_row));
    if (b >= g->maximum_row) {
        return;
    }
    ScrollDown(g);
    g->cursor_row = int16_t(std::min<int32_t>(b, g->maximum_row) + 1);
    Sound(kSoundEventAcademyPage);
}

// Answers -1 when a button of the current mode was taken, even if the cursor could not move, and 0
// otherwise, which leaves the caller free to look at its own buttons. A scroll is finished before
// new input is read, so a second one cannot start halfway through a row.
int32_t Academy_GridUpdate(AcademyGrid* g) {
    if (g->state != 4) {
        return 0;
    }
    AcademyLib_MarkScreenStill();
    bool arrived = false;
    if (g->moving != 0) {
        const int32_t before = g->scroll_offset;
        if (g->scroll_target < g->scroll_offset) {
            g->scroll_offset -= g->speed;
            if (g->scroll_offset <= g->scroll_target) {
                // top_row changes on arrival, not when the scroll starts, so until then it still
                // names the old top row. At 13 pixels a frame, a row of 65 takes 5 frames.
                g->top_row++;
                g->moving = 0;
                g->scroll_offset = g->scroll_target;
                arrived = true;
            }
        } else if (g->scroll_target > g->scroll_offset) {
            g->scroll_offset += g->speed;
            if (g->scroll_offset >= g->scroll_target) {
                g->top_row--;
                g->moving = 0;
                g->scroll_offset = g->scroll_target;
                arrived = true;
            }
        } else {
            g->moving = 0;
        }
        const int32_t change = g->scroll_offset - before;
        for (int32_t i = 0; i < g->card_count; i++) {
            if (g->cards[i].active != 0) {
                g->cards[i].y = int16_t(g->cards[i].y + change);
            }
        }
        // Rows are dropped only at rest, because during the scroll the leaving one is still partly
        // in view.
        if (arrived) {
            if (change < 0) {
                Academy_GridDropCellsAbove(g);
            } else {
                Academy_GridDropCellsBelow(g);
            }
        }
        if (g->moving != 0) {
            return 0;
        }
    }
    const uint16_t pressed = Input_Pressed(0);
    const uint16_t held = Input_Held(0);
    switch (g->input_mode) {
        case 2:
            if (pressed & kCUp) {
                Academy_GridPageUp(g);
            } else if (pressed & kCDown) {
                Academy_GridPageDown(g);
            } else {
                return 0;
            }
            return -1;
        case 1:
            if (pressed & kUp) {
                Academy_GridPageUp(g);
            } else if (pressed & kDown) {
                Academy_GridPageDown(g);
            } else {
                return 0;
            }
            return -1;
        default:
            if (pressed & kUp) {
                Academy_GridCursorUp(g);
            } else if (pressed & kDown) {
                Academy_GridCursorDown(g);
            } else if (pressed & kLeft) {
                if (g->cursor_column > 0) {
                    Sound(kSoundEventCursor);
                    g->cursor_column--;
                }
            } else if (pressed & kRight) {
                if (g->cursor_column < g->columns - 1) {
                    Sound(kSoundEventCursor);
                    g->cursor_column++;
                }
            } else if ((held & kUp) && arrived) {
                // Holding repeats only in the frame a scroll ends, which keeps a held button
                // scrolling without a pause; inside the view each row takes a press of its own.
                Academy_GridCursorUp(g);
            } else if ((held & kDown) && arrived) {
                Academy_GridCursorDown(g);
            } else {
                return 0;
            }
            return -1;
    }
}
