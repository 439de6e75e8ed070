// Screen 25 (the console's fragment44_20C560): the creatures of one of the hub's sixteen egg
// groups, a grid that pages while up or down is held; B returns to the hub.
#include "fragments/murns_vintari_academy/eggs/library_eggs.h"
#include "game_link.h"
#include "kernel/assets.h"
#include "kernel/heap.h"

namespace {

// Shows the creatures of the egg group picked on the hub, six to a row. Init clears the page work,
// turns LibraryEggGroup into a member list and hands it to the grid. Update then moves the grid
// and answers the number of the screen to show next, and draw uses the scroll state that init and
// update leave.
constexpr const char* kWhere = "game\\src\\fragments\\murns_vintari_academy\\fragment44_20C560";
constexpr uint16_t kB = 0x4000;

using Work = LibraryEggGridWork;

Work& W() {
    return *Academy_Work<Work>();
}

}  // namespace

void Library_InitEggGroupGrid() {
    Work& w = W();
    w = {};
    Academy_LoadTree(146);
    UiNode* tree = Academy_GetTree(146);
    AcademyLib_WalkTree(tree);
    UiNode* status = Library_InitGridPageNodes(tree, w, kWhere);
    Academy_GridSetUp(&w.grid, w.frame, 6, 3);
    // An entry outside 0-15 falls back to 0, so the group table is not read with a stray index.
    const int32_t entry = LibraryEggGroup >= 0 && LibraryEggGroup < 16 ? LibraryEggGroup : 0;
    const int32_t group = gLibraryHubEggGroups[entry];
    Msg_SetStringVar(69, Msg_Get(59, 235 + group));
    Academy_SetTextEntry(AcademyLib_FindNode(tree, HeapTag("titl")), 59, 253, kWhere);
    Library_ListEggGroupMembers(w.list, group);
    Academy_GridSetSpeciesList(&w.grid, w.list);
    w.grid.input_mode = 1;
    // The last row's index: 13 creatures give (13 - 1) / 6 = 2, so rows 0 to 2.
    AcademyLib_InitScroll(&w.scroll, (w.grid.count - 1) / 6, 60, 3, 10);
    Msg_SetNumberVar(2, w.grid.count);
    Academy_SetNodeBits(status, kUiDraws, true);
}

int32_t Library_UpdateEggGroupGrid() {
    Work& w = W();
    int32_t next = 25;
    // B counts only in a frame where the grid update answers 0.
    if (Academy_GridUpdate(&w.grid) == 0 && (Academy_Pressed() & kB) != 0) {
        Academy_PlaySound(kSoundEventBack);
        next = 23;
    }
    AcademyLib_StepScroll(&w.scroll, w.grid.cursor_row);
    AcademyLib_PulseArrowUp(&w.arrows[0], gAcademyFrameCounter);
    AcademyLib_PulseArrowDown(&w.arrows[1], gAcademyFrameCounter);
    return next;
}

void Library_DrawEggGroupGrid() {
    Work& w = W();
    const AcademyGrid& g = w.grid;
    // Without a frame node the width is 0.
    Academy_GridDrawClipped(&w.grid, w.frame != nullptr ? w.frame->width : 0, 260, false);
    if (AcademyLib_HasRowsAbove(&w.scroll, g.cursor_row) != 0) {
        AcademyLib_DrawScaledSpriteList(&w.arrows[0]);
    }
    if (AcademyLib_HasRowsBelow(&w.scroll, g.cursor_row) != 0) {
        AcademyLib_DrawScaledSpriteList(&w.arrows[1]);
    }
}
