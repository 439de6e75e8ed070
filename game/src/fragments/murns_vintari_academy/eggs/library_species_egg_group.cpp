// Screen 26 (the console's fragment44_20EBC0): the egg group of a creature that has a single group,
// its members in a grid drawn by the window node; B returns to the letter grid (screen 24), which
// finds its place again.
#include "data/model_table.h"
#include "fragments/murns_vintari_academy/eggs/library_eggs.h"
#include "fragments/murns_vintari_academy/library/library_moves.h"
#include "fragments/murns_vintari_academy/library/library_pages.h"
#include "kernel/assets.h"
#include "kernel/heap.h"

namespace {

constexpr const char* kWhere = "game\\src\\fragments\\murns_vintari_academy\\fragment44_20EBC0";
constexpr uint16_t kB = 0x4000;

using Work = LibraryEggGridWork;

Work& W() {
    return *Academy_Work<Work>();
}

}  // namespace

void Library_DrawGroupWindow(int32_t event, UiNode* node) {
    if (event != 1) {
        return;
    }
    Academy_GridDrawInNode(&W().grid, node);
}

void Library_InitSpeciesEggGroup() {
    Work& w = W();
    w = {};
    const int32_t species = LibraryNameGroup;
    Academy_LoadTree(139);
    UiNode* tree = Academy_GetTree(139);
    AcademyLib_WalkTree(tree);
    w.frame = AcademyLib_FindNode(tree, HeapTag("wi_1"));
    Ui_SetNodeCallback(w.frame, Academy_Callback(Library_DrawGroupWindow), 0);
    AcademyLib_JoinNodesWithBar(tree, HeapTag("r_l_"), HeapTag("r_r_"), &w.title_bar);
    AcademyLib_AttachScaledSpriteList(tree, HeapTag("ya1u"), &w.arrows[0]);
    AcademyLib_AttachScaledSpriteList(tree, HeapTag("ya1s"), &w.arrows[1]);
    Academy_GridSetUp(&w.grid, w.frame, 6, 3);
    // Screen 24 opens this page when both nibbles agree, so the low one is enough. 0x33 gives
    // group 3 and message 238; 0 becomes kGenderUnknownGroup and message 251.
    const int32_t low = Library_EggGroups(species) & 15;
    const int32_t group = low == 0 ? kGenderUnknownGroup : low;
    Msg_SetStringVar(68, Msg_Get(59, group == kGenderUnknownGroup ? 251 : 235 + group));
    const int32_t entry = group == 13 ? 276 : group == kNoEggsGroup ? 255 : group == kGenderUnknownGroup ? 256 : 260;
    Academy_SetTextEntry(AcademyLib_FindNode(tree, HeapTag("slif")), 59, entry, kWhere);
    const char* name = species >= 1 && species <= 251 ? Text_GetSpeciesName(species) : nullptr;
    Msg_SetStringVar(25, name != nullptr ? name : "");
    // The grid and its queued job keep pointers into w.list and read it after this routine
    // returns, which is why the list lives in the work area.
    Library_ListEggGroupMembers(w.list, group);
    Academy_GridSetList(&w.grid, w.list, &gAcademyGridJobs[kGridJobSpecies], HeapTag("ILS1"));
    // Academy_GridSetList puts the mode back to 0, so D-pad paging has to be chosen after it.
    w.grid.input_mode = 1;
    // The first figure is the number of the last row: 13 members give 12 / 6 = 2 and 12 members
    // give 11 / 6 = 1, the same as the grid's last_row.
    AcademyLib_InitScroll(&w.scroll, (w.grid.count - 1) / 6, 60, 3, 10);
}

int32_t Library_UpdateSpeciesEggGroup() {
    Work& w = W();
    int32_t next = 26;
    // The grid answers -1 when it took a D-pad press, and that press then wins over B in the same
    // frame; it answers 0 during a scroll, so B works there too.
    if (Academy_GridUpdate(&w.grid) == 0 && (Academy_Pressed() & kB) != 0) {
        Academy_PlaySound(kSoundEventBack);
        next = 24;
    }
    AcademyLib_StepScroll(&w.scroll, w.grid.cursor_row);
    AcademyLib_PulseArrowUp(&w.arrows[0], gAcademyFrameCounter);
    AcademyLib_PulseArrowDown(&w.arrows[1], gAcademyFrameCounter);
    return next;
}

void Library_DrawSpeciesEggGroup() {
    Work& w = W();
    Library_DrawScrollArrows(&w.scroll, w.grid.cursor_row, w.arrows);
}
