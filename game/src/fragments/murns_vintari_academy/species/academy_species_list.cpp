// The species list (screen 9): the species of the searched name group or type as a grid of cards,
// six to a row. A opens the card's species page, B goes back to the search; the grid, cursor and
// scroll are kept while the page is open and restored when it returns.
#include <cstring>

#include "fragments/academy_shared_library/academy_commands.h"
#include "fragments/murns_vintari_academy/species/academy_species.h"
#include "fragments/murns_vintari_academy/library/library_pages.h"
#include "game_link.h"
#include "graphics/text.h"
#include "graphics/window.h"
#include "kernel/assets.h"
#include "kernel/heap.h"

// Turns the search's selection into a grid of species and hands the card under the cursor to the
// species page. Init picks the list by type or by name row, Run moves the grid and returns the
// next screen's number, and Draw paints the cards and scroll arrows. Opening a page copies the
// grid, the scroll and the search's rows into this global, because the work area belongs to the
// running screen; the next Init takes them back if their flags are set.
AcademySpeciesList gAcademySpeciesList;

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000;
constexpr const char* kWhere = "academy species list";

using Work = AcademySpeciesListWork;

Work& W() {
    return *Academy_Work<Work>();
}

}  // namespace

// Forgets the scroll alone: the saved grid and its flag are left as they are.
void Academy_ResetSpeciesListView() {
    gAcademySpeciesList.saved_scroll = {};
    gAcademySpeciesList.saved_scroll_flag = 0;
}

void Academy_SaveSpeciesListGrid(const AcademyGrid* grid) {
    AcademySpeciesList& l = gAcademySpeciesList;
    std::memcpy(&l.saved_grid, grid, sizeof *grid);
    // The search's rows go with the grid, so that a restored cursor meets the list it was moved
    // in.
    l.saved_name_row = gAcademySpeciesSearch.name_row;
    l.saved_type_index = gAcademySpeciesSearch.type_index;
    l.saved_grid_flag = 1;
}

// Does not test `saved_grid_flag`, so the caller must, as Init does. The flag is not cleared here
// either; leaving with B does that.
void Academy_RestoreSpeciesListGrid(AcademyGrid* grid) {
    const AcademySpeciesList& l = gAcademySpeciesList;
    std::memcpy(grid, &l.saved_grid, sizeof *grid);
    gAcademySpeciesSearch.name_row = l.saved_name_row;
    gAcademySpeciesSearch.type_index = l.saved_type_index;
}

void Academy_InitSpeciesList() {
    Work& w = W();
    AcademySpeciesList& l = gAcademySpeciesList;
    const AcademySpeciesSearch& s = gAcademySpeciesSearch;
    Academy_LoadTree(137);
    UiNode* tree = Academy_GetTree(137);
    AcademyLib_WalkTree(tree);
    w.frame = AcademyLib_FindNode(tree, HeapTag("wi_1"));
    UiNode* title = AcademyLib_FindNode(tree, HeapTag("titl"));
    UiNode* explanation = AcademyLib_FindNode(tree, HeapTag("slif"));
    Academy_SetTextEntry(explanation, 59, 28, kWhere);
    Academy_SetNodeBits(explanation, kUiDraws, false);
    AcademyLib_JoinNodesWithBar(tree, HeapTag("r_l_"), HeapTag("r_r_"), &w.title_bar);
    AcademyLib_AttachScaledSprite(tree, HeapTag("abtn"), &w.prompt);
    AcademyLib_ResetScale(&w.prompt, AcademyLib_FindNode(tree, HeapTag("abtn")));
    AcademyLib_AttachScaledSpriteList(tree, HeapTag("ya1u"), &w.arrows[0]);
    AcademyLib_AttachScaledSpriteList(tree, HeapTag("ya1s"), &w.arrows[1]);
    // Has to happen before the list is chosen: restoring writes the search's name row and type
    // index, which `s` refers to and which are read below.
    if (l.saved_grid_flag == 1) {
        Academy_RestoreSpeciesListGrid(&w.grid);
    } else {
        Academy_GridSetUp(&w.grid, w.frame, 6, 3);
    }
    const int16_t* list = nullptr;
    if (s.selection_kind == 1) {
        const int32_t index = s.type_index;
        // An index past the type table falls back to entry 0 instead of reading beyond it.
        const int32_t entry = index < kAcademyTypeCount ? gAcademyTypeNameEntries[index] : 0;
        Msg_SetStringVar(61, Msg_Get(12, entry));
        Academy_SetTextEntry(title, 59, 195, kWhere);
        list = Academy_GetTypeSpeciesList(index);
    } else {
        // A kind other than 0 or 1 still lists by name row, but leaves string variable 61
        // untouched.
        if (s.selection_kind == 0) {
            Msg_SetStringVar(61, Msg_Get(59, s.name_row + 18));
        }
        Academy_SetTextEntry(title, 59, 196, kWhere);
        list = Academy_SkipLists(gAcademyWordTables.words[0], s.name_row);
    }
    // Stands in for a missing list, so the grid gets a closed, empty one.
    static const int16_t kNone[1] = {-1};
    Academy_GridSetSpeciesList(&w.grid, list != nullptr ? list : kNone);
    // The scroll is given the index of the last row, not the number of rows: 20 species give 19 /
    // 6 = 3, for rows 0 to 3.
    AcademyLib_InitScroll(&w.scroll, (w.grid.count - 1) / 6, 60, 3, 10);
    // Replaces the fresh scroll just made above, so it has to follow it. Clearing the flag makes
    // the saved scroll serve one return.
    if (l.saved_scroll_flag != 0) {
        w.scroll = l.saved_scroll;
        l.saved_scroll_flag = 0;
    }
    Msg_SetNumberVar(2, w.grid.count);
    Academy_SetNodeBits(explanation, kUiDraws, true);
}

int32_t Academy_RunSpeciesList() {
    Work& w = W();
    AcademySpeciesList& l = gAcademySpeciesList;
    AcademyGrid& g = w.grid;
    const int32_t used = Academy_GridUpdate(&g);
    // A and B wait until the grid has neither used the input nor is still moving.
    if (used == 0 && g.moving == 0) {
        const uint16_t pressed = Academy_Pressed();
        if ((pressed & kB) != 0) {
            Academy_PlaySound(kSoundEventBack);
            // Makes the next Init set up a new grid instead of restoring this one.
            l.saved_grid_flag = 0;
            return 8;
        }
        if ((pressed & kA) != 0) {
            l.saved_scroll = w.scroll;
            l.saved_scroll_flag = 1;
            // Cards are counted row by row: row 2, column 3 is card 15. The last row may be partly
            // empty, and with 14 species that cell opens no page.
            const int32_t index = g.cursor_row * 6 + g.cursor_column;
            if (index < g.count) {
                gAcademySpeciesPageInput.species = g.list[index];
                Academy_PlaySound(kSoundEventAcademyConfirm);
                // Tells the page where its B button leads.
                gAcademySpeciesPageInput.return_screen = 9;
                gAcademySpeciesPageInput.button = 1;
                Academy_SaveSpeciesListGrid(&g);
                return 10;
            }
        }
    }
    AcademyLib_StepScroll(&w.scroll, g.cursor_row);
    AcademyLib_PulseArrowUp(&w.arrows[0], gAcademyFrameCounter);
    AcademyLib_PulseArrowDown(&w.arrows[1], gAcademyFrameCounter);
    AcademyLib_PulseUniform(&w.prompt, gAcademyFrameCounter);
    return 9;
}

void Academy_DrawSpeciesList() {
    Work& w = W();
    const AcademyGrid& g = w.grid;
    Academy_GridDrawClipped(&w.grid, w.frame != nullptr ? w.frame->width : 0, 260, true);
    Library_DrawScrollArrows(&w.scroll, g.cursor_row, w.arrows);
}
