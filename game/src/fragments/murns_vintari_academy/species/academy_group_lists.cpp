// The group lists (screen 27): the species of the chosen species' two groups in two grids side by
// side. Left and right choose the active grid, which pages by whole views with the D-pad; B goes
// back to screen 24.
#include <cstdio>
#include <initializer_list>

#include "fragments/academy_shared_library/academy_commands.h"
#include "fragments/murns_vintari_academy/species/academy_species.h"
#include "data/model_table.h"
#include "graphics/text.h"
#include "graphics/window.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "fragments/murns_vintari_academy/library/library_egg_groups.h"
#include "fragments/murns_vintari_academy/library/library_moves.h"

namespace {

// Builds two species grids from the two group numbers of one species and lets the player move in
// one of them at a time. Init splits the group byte, fills a list for each half and ties each grid
// to its frame node, so that the grids are painted by the node callback and not by the draw
// method. Run feeds the active grid first and looks at the buttons itself if the grid took no
// input, then returns the number of the next screen. The work area's `active` is what Run and Draw
// share.
constexpr uint16_t kB = 0x4000, kLeft = 0x0200, kRight = 0x0100;
constexpr const char* kWhere = "academy group lists";
constexpr int32_t kListRoom = kAcademyGroupListRoom;

using Work = AcademyGroupListsWork;

Work& W() {
    return *Academy_Work<Work>();
}

// The frame node draws its grid (value: the grid's index) clipped to its rectangle.
void FrameCallback(int32_t event, UiNode* node) {
    if (event != 1) {
        return;
    }
    // Any value but 0 picks grid 1, so the index stays inside the array of two.
    Academy_GridDrawInNode(&W().grids[node->value != 0 ? 1 : 0], node);
}

// The listing call is given no size, so `list` must have room for `kListRoom` entries: 251 species
// and the end. The ends written before and after it keep the list closed even if nothing is listed
// or the last slot is used.
void FillList(int16_t* list, int32_t group) {
    list[0] = -1;
    Library_ListEggGroupMembers(list, group);
    list[kListRoom - 1] = -1;
}

}  // namespace

void Academy_InitGroupLists() {
    Work& w = W();
    // Must come before the nodes, grids and lists are stored, since it wipes the whole work area.
    w = {};
    Academy_LoadTree(138);
    UiNode* tree = Academy_GetTree(138);
    AcademyLib_WalkTree(tree);
    w.frames[0] = AcademyLib_FindNode(tree, HeapTag("wi_1"));
    w.frames[1] = AcademyLib_FindNode(tree, HeapTag("wi_2"));
    for (int32_t i = 0; i < 2; i++) {
        Ui_SetNodeCallback(w.frames[i], Academy_Callback(FrameCallback), uint64_t(i));
    }
    // Up then down for each grid: grid i has its up arrow at 2 * i and its down arrow at 2 * i +
    // 1, which Run and Draw count on.
    static constexpr uint32_t kArrows[4] = {HeapTag("ya1u"), HeapTag("ya1s"), HeapTag("ya2u"), HeapTag("ya2s")};
    for (int32_t i = 0; i < 4; i++) {
        w.arrow_nodes[i] = AcademyLib_FindNode(tree, kArrows[i]);
        AcademyLib_AttachScaledSpriteList(tree, kArrows[i], &w.arrows[i]);
        Academy_SetNodeBits(w.arrow_nodes[i], kUiVisible, false);
    }
    AcademyLib_JoinNodesWithBar(tree, HeapTag("r_l_"), HeapTag("r_r_"), &w.title_bar);
    const int32_t species = gAcademySpeciesPageInput.species;
    const int32_t g = Library_EggGroups(species);
    // One group in each half of the byte: 0x25 gives high 2 and low 5, and so messages 237 and 240
    // for the two headings.
    const int32_t high = g >> 4 & 15, low = g & 15;
    FillList(w.lists[0], high);
    FillList(w.lists[1], low);
    const char* name = species >= 1 && species <= 251 ? Text_GetSpeciesName(species) : "";
    Msg_SetStringVar(25, name != nullptr ? name : "");
    UiNode* explanation = AcademyLib_FindNode(tree, HeapTag("slif"));
    Academy_SetTextEntry(explanation, 59, 260, kWhere);
    Academy_SetNodeBits(explanation, kUiDraws, false);
    const char* first = Msg_Get(59, 235 + high);
    const char* second = Msg_Get(59, 235 + low);
    // Missing messages become empty strings, and a longer text is cut to the buffer. Equal groups
    // are not merged: the name then stands on both sides of the slash.
    std::snprintf(w.text, sizeof w.text, "%s/%s", first != nullptr ? first : "", second != nullptr ? second : "");
    Msg_SetStringVar(68, w.text);
    Academy_SetTextEntry(AcademyLib_FindNode(tree, HeapTag("gu_1")), 59, 235 + high, kWhere);
    Academy_SetTextEntry(AcademyLib_FindNode(tree, HeapTag("gu_2")), 59, 235 + low, kWhere);
    Academy_SetNodeBits(explanation, kUiDraws, true);
    for (UiNode* node : {w.frames[0], w.arrow_nodes[0], w.arrow_nodes[1], w.frames[1], w.arrow_nodes[2],
                         w.arrow_nodes[3]}) {
        Academy_SetNodeBits(node, kUiVisible, true);
    }
    static constexpr uint32_t kJobTags[2] = {HeapTag("ILS1"), HeapTag("ILS2")};
    for (int32_t i = 0; i < 2; i++) {
        Academy_GridSetUp(&w.grids[i], w.frames[i], 3, 2);
        Academy_GridSetList(&w.grids[i], w.lists[i], &gAcademyGridJobs[i == 0 ? kGridJobD : kGridJobE], kJobTags[i]);
        w.grids[i].input_mode = 1;
        // Needs the grid's count, so the list has to be set first.
        AcademyLib_InitScrollForCount(&w.scrolls[i], w.grids[i].count, 65, 3, 2, 10);
    }
    w.active = 0;
}

int32_t Academy_RunGroupLists() {
    Work& w = W();
    // An `active` of -1 also gives grid 0 here, so the indexes below stay valid after B.
    const int32_t a = w.active == 1 ? 1 : 0, other = 1 - a;
    const int32_t used = Academy_GridUpdate(&w.grids[a]);
    AcademyLib_PulseArrowUpOrSettle(&w.arrows[2 * a], gAcademyFrameCounter, 1);
    AcademyLib_PulseArrowDownOrSettle(&w.arrows[2 * a + 1], gAcademyFrameCounter, 1);
    AcademyLib_PulseArrowUpOrSettle(&w.arrows[2 * other], gAcademyFrameCounter, 0);
    AcademyLib_PulseArrowDownOrSettle(&w.arrows[2 * other + 1], gAcademyFrameCounter, 0);
    AcademyLib_StepScroll(&w.scrolls[a], w.grids[a].cursor_row);
    // Input the grid has used must not switch grids or leave the screen in the same frame.
    if (used != 0) {
        return 27;
    }
    const uint16_t pressed = Academy_Pressed();
    if (w.active == 1 && (pressed & kLeft) != 0) {
        Academy_PlaySound(kSoundEventCursor);
        w.active = 0;
        return 27;
    }
    if (w.active == 0 && (pressed & kRight) != 0) {
        Academy_PlaySound(kSoundEventCursor);
        w.active = 1;
        return 27;
    }
    if ((pressed & kB) != 0) {
        Academy_PlaySound(kSoundEventBack);
        // -1 matches neither grid, so Draw leaves out the cursor corners.
        w.active = -1;
        for (UiNode* node : w.arrow_nodes) {
            Academy_SetNodeBits(node, kUiVisible, false);
        }
        return 24;
    }
    return 27;
}

void Academy_DrawGroupLists() {
    Work& w = W();
    for (int32_t i = 0; i < 2; i++) {
        const AcademyGrid& g = w.grids[i];
        // Both grids show their arrows, active or not; the cursor corners alone mark the active
        // one.
        if (AcademyLib_HasRowsAbove(&w.scrolls[i], g.cursor_row) != 0) {
            AcademyLib_DrawScaledSpriteList(&w.arrows[2 * i]);
        }
        if (AcademyLib_HasRowsBelow(&w.scrolls[i], g.cursor_row) != 0) {
            AcademyLib_DrawScaledSpriteList(&w.arrows[2 * i + 1]);
        }
        if (w.active == i) {
            Window_DrawCursorCorners(g.base_x, g.base_y, 255, 195);
        }
    }
}
