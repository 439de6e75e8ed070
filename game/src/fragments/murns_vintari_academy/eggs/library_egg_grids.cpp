// What the egg-group section's grids share (the console's fragment44_20BDB0 holds it with screen
// 24): the grid pages' nodes, and the letter grids of the names and the babies (screens 24 and 28)
// with the places they keep while a deeper page is open.
#include <cstring>

#include "fragments/murns_vintari_academy/eggs/library_eggs.h"
#include "fragments/murns_vintari_academy/library/library_moves.h"
#include "fragments/murns_vintari_academy/library/library_pages.h"
#include "graphics/window.h"
#include "kernel/assets.h"
#include "kernel/heap.h"

// Builds and runs a six-column grid of the creatures in one letter group, shared by the name and
// baby screens. Init fills the work area's list from the word tables, run handles the buttons and
// scrolling, and draw shows the result. Each screen passes its own return record: choosing a
// creature stores grid, scroll and group there, and the next init restores them.
int16_t LibraryNameGroup, LibraryBabyGroup, LibraryEggGroup;
uint16_t LibrarySpecies;
LibraryGridReturn gNameGridReturn, gBabyGridReturn;

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000;

using Work = LibraryEggGridWork;

Work& W() {
    return *Academy_Work<Work>();
}

}  // namespace

UiNode* Library_InitGridPageNodes(UiNode* tree, LibraryEggGridWork& w, const char* where) {
    UiNode* colours = AcademyLib_FindNode(tree, HeapTag("picc"));
    UiNode* picture = AcademyLib_FindNode(tree, HeapTag("pic0"));
    Academy_SetNodeBits(picture, kUiVisible, true);
    Ui_SetNodeCallback(picture, Academy_Callback(AcademyLib_CopyNodeColorsCallback), reinterpret_cast<uint64_t>(colours));
    UiNode* status = AcademyLib_FindNode(tree, HeapTag("slif"));
    Academy_SetTextEntry(status, 59, 28, where);
    // Not drawn until the caller has filled in the values its text may use; the caller gets the
    // node back and turns drawing on as its last step.
    Academy_SetNodeBits(status, kUiDraws, false);
    AcademyLib_JoinNodesWithBar(tree, HeapTag("r_l_"), HeapTag("r_r_"), &w.title_bar);
    AcademyLib_AttachScaledSpriteList(tree, HeapTag("ya1u"), &w.arrows[0]);
    AcademyLib_AttachScaledSpriteList(tree, HeapTag("ya1s"), &w.arrows[1]);
    w.frame = AcademyLib_FindNode(tree, HeapTag("wi_1"));
    return status;
}

void Library_ResetNameGridScroll() {
    // Drops only the scroll; a saved grid and its group stay in the record.
    gNameGridReturn.scroll = {};
    gNameGridReturn.scroll_saved = 0;
}

void Library_ResetBabyGridScroll() {
    gBabyGridReturn.scroll = {};
    gBabyGridReturn.scroll_saved = 0;
}

// The name and baby grids: the letter group (babies only when `babies`) of word table 0.
void Library_InitLetterGrid(LibraryGridReturn& back, int16_t& position, bool babies, const char* where) {
    Work& w = W();
    w = {};
    Academy_LoadTree(137);
    UiNode* tree = Academy_GetTree(137);
    AcademyLib_WalkTree(tree);
    UiNode* status = Library_InitGridPageNodes(tree, w, where);
    AcademyLib_AttachScaledSprite(tree, HeapTag("abtn"), &w.prompt);
    AcademyLib_ResetScale(&w.prompt, AcademyLib_FindNode(tree, HeapTag("abtn")));
    // The position is a reference, so restoring it also resets the caller's letter group. This
    // must come before the title and the list, which both depend on it. The list itself is rebuilt
    // and given to the grid again after the copy.
    if (back.grid_saved != 0) {
        std::memcpy(&w.grid, &back.grid, sizeof w.grid);
        position = back.position;
    } else {
        Academy_GridSetUp(&w.grid, w.frame, 6, 3);
    }
    Msg_SetStringVar(61, Msg_Get(59, 18 + position));
    Academy_SetTextEntry(AcademyLib_FindNode(tree, HeapTag("titl")), 59, 196, where);
    const int16_t* group = Academy_SkipLists(gAcademyWordTables.words[0], position);
    const int32_t room = group != nullptr ? AcademyLib_ListRoom(group) : 0;
    int32_t n = 0;
    // Stops at the group's negative end mark, at the end of the table or one short of the list's
    // room, which leaves a place for the closing -1. A missing group gives an empty list.
    for (int32_t i = 0; i < room && group[i] >= 0 && n < kEggListRoom - 1; i++) {
        const int32_t species = group[i];
        if (babies) {
            const int16_t* marks = gAcademyWordTables.words[8];
            // The marks start at species 1, so species 25 is entry 24. A species outside the
            // table, or a missing table, counts as no baby.
            const bool baby = marks != nullptr && species >= 1 && uint32_t(species - 1) < gAcademyWordTables.count[8] &&
                              (uint16_t(marks[species - 1]) & 0x0020) != 0;
            if (!baby) {
                continue;
            }
        }
        w.list[n++] = int16_t(species);
    }
    w.list[n] = -1;
    Academy_GridSetSpeciesList(&w.grid, w.list);
    if (back.scroll_saved != 0) {
        w.scroll = back.scroll;
        back.scroll_saved = 0;
    } else {
        // The last row's index, for six in a row: 13 creatures give 12 / 6 = 2, so rows 0 to 2.
        AcademyLib_InitScroll(&w.scroll, (w.grid.count - 1) / 6, 60, 3, 10);
    }
    Msg_SetNumberVar(2, w.grid.count);
    Academy_SetNodeBits(status, kUiDraws, true);
}

// B back to the hub; A on a creature saves the place and answers the creature (0 none).
int32_t Library_RunLetterGrid(LibraryGridReturn& back, int16_t position, int32_t* next) {
    Work& w = W();
    AcademyGrid& g = w.grid;
    int32_t chosen = 0;
    // Buttons count only while the grid is at rest, so the cursor's row and column are settled
    // when the choice is read.
    if (Academy_GridUpdate(&g) == 0 && g.moving == 0) {
        const uint16_t pressed = Academy_Pressed();
        if ((pressed & kB) != 0) {
            Academy_PlaySound(kSoundEventBack);
            back.grid_saved = 0;
            *next = 23;
        } else if ((pressed & kA) != 0) {
            back.scroll = w.scroll;
            back.scroll_saved = 1;
            const int32_t index = g.cursor_row * 6 + g.cursor_column;
            // The last row may be partly empty: with 13 creatures, row 2 column 3 is index 15 and
            // chooses nothing.
            if (index < g.count) {
                chosen = g.list[index];
                Academy_PlaySound(kSoundEventAcademyConfirm);
                LibrarySpecies = uint16_t(chosen);
                std::memcpy(&back.grid, &g, sizeof g);
                back.position = position;
                back.grid_saved = 1;
            }
        }
    }
    AcademyLib_StepScroll(&w.scroll, g.cursor_row);
    AcademyLib_PulseArrowUp(&w.arrows[0], gAcademyFrameCounter);
    AcademyLib_PulseArrowDown(&w.arrows[1], gAcademyFrameCounter);
    AcademyLib_PulseUniform(&w.prompt, gAcademyFrameCounter);
    return chosen;
}

void Library_DrawLetterGrid() {
    Work& w = W();
    const AcademyGrid& g = w.grid;
    // Without a frame node the width passed is 0.
    Academy_GridDrawClipped(&w.grid, w.frame != nullptr ? w.frame->width : 0, 260, true);
    Library_DrawScrollArrows(&w.scroll, g.cursor_row, w.arrows);
}
