// The species search (screen 8): two panels, by name group and by type; the chosen one zooms into
// a corner and shows its list or grid, A opens the species list, B zooms back out.
#include <initializer_list>

#include "fragments/academy_shared_library/academy_commands.h"
#include "fragments/murns_vintari_academy/species/academy_species.h"
#include "game_link.h"
#include "graphics/text.h"
#include "kernel/heap.h"

// Runs the species search as a small state machine kept in gAcademySpeciesSearch, which outlives
// the screen, while the nodes, sprites and list items sit in the work block. State 0 chooses
// between the two panels; 3 and 4 zoom the name or type panel in, 1 and 2 are its open list or
// grid, and 5 and 6 zoom it back out. Init loads the trees and rebuilds an open panel's layout if
// the state is not 0. Each frame, Run lets the current state's handler take the input, moves the
// zoom one step and then sets which labels, pointers and lists are shown. The handlers answer 8 to
// stay, 9 for the species list and 7 to go back.
AcademySpeciesSearch gAcademySpeciesSearch;

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000, kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;
constexpr const char* kWhere = "academy species search";
constexpr uint8_t kPlain[2][4] = {{195, 160, 90, 255}, {225, 195, 140, 255}};
constexpr uint8_t kChosen[4] = {255, 255, 0, 255};
// The centre an open panel rests at. Zoom ends on reaching it and Init puts the panel straight
// there, so both must use the same point or a return from the species list would show a jump.
constexpr float kCorner[2] = {120.0f, 180.0f};
constexpr int32_t kNameItems = kAcademySearchNameItems, kTypeItems = kAcademySearchTypeItems;

// These values index panels, panel_nodes and pointers and are also stored in the panel field;
// lists follows the same order, so the orders must stay in step.
enum { kNamePanel, kTypePanel };

using Work = AcademySpeciesSearchWork;

Work& W() {
    return *Academy_Work<Work>();
}

// The name panel's states are the odd ones and the type panel's are 2, 4 and 6. State 0 gives
// false, but Zoom returns before asking in that case.
bool NameIsBig(uint16_t state) {
    return state == 1 || state == 3 || state == 5;
}

void HideLabels(Work& w) {
    for (UiNode* label : w.labels) {
        Academy_SetNodeBits(label, kUiDraws, false);
    }
}

void ShowLabels(Work& w) {
    for (UiNode* label : w.labels) {
        Academy_SetNodeBits(label, kUiDraws, true);
    }
}

// Remembers where the panel stood, cut to whole pixels, as the target of the zoom out. It must run
// before the first zoom step moves the centre. One home is enough for both panels because a second
// one can't open until the first is back in state 0.
void KeepHome(const AcademyScaledSprite& panel) {
    gAcademySpeciesSearch.home[0] = int16_t(panel.centre_x);
    gAcademySpeciesSearch.home[1] = int16_t(panel.centre_y);
}

// Moves a running zoom by one frame and does nothing in the resting states 0 to 2. The big panel's
// centre alone decides when the zoom ends; the scales are not checked.
void Zoom(Work& w) {
    AcademySpeciesSearch& s = gAcademySpeciesSearch;
    if (s.state < 3) {
        return;
    }
    AcademyScaledSprite& big = w.panels[NameIsBig(s.state) ? kNamePanel : kTypePanel];
    AcademyScaledSprite& small = w.panels[NameIsBig(s.state) ? kTypePanel : kNamePanel];
    if (s.state >= 5) {
        big.scale_x = Academy_StepUp(big.scale_x, 0.1f, 1.1f);
        big.scale_y = Academy_StepUp(big.scale_y, 0.1f, 1.1f);
        small.scale_x = Academy_StepUp(small.scale_x, 0.4f, 1.0f);
        small.scale_y = Academy_StepUp(small.scale_y, 0.4f, 1.0f);
        big.centre_x = Academy_ZoomOutStep(big.centre_x, s.home[0]);
        big.centre_y = Academy_ZoomOutStep(big.centre_y, s.home[1]);
        // The centre is compared in whole pixels because home was cut to whole pixels; a float
        // comparison could miss it. In state 0 the next frame's Run resets both scales, so a scale
        // that has not quite arrived does no harm.
        if (int32_t(big.centre_x) == s.home[0] && int32_t(big.centre_y) == s.home[1]) {
            s.state = 0;
            ShowLabels(w);
        }
        return;
    }
    big.scale_x = Academy_StepDown(big.scale_x, 0.1f, 0.6f);
    big.scale_y = Academy_StepDown(big.scale_y, 0.1f, 0.6f);
    small.scale_x = Academy_StepDown(small.scale_x, 0.4f, 0.01f);
    small.scale_y = Academy_StepDown(small.scale_y, 0.4f, 0.01f);
    big.centre_x = Academy_ZoomInStep(big.centre_x, kCorner[0]);
    big.centre_y = Academy_ZoomInStep(big.centre_y, kCorner[1]);
    if (int32_t(big.centre_x) == int32_t(kCorner[0]) && int32_t(big.centre_y) == int32_t(kCorner[1])) {
        // Each zoom in ends in its own panel's open state: 3 leads to 1, the name list, and 4 to
        // 2, the type grid.
        s.state = s.state == 3 ? 1 : 2;
    }
}

// The pointer beside the chosen panel, drawn while its node is shown.
void PointerCallback(int32_t event, UiNode* node) {
    // Event 0 clears the node's draw bit and draws nothing; the pointer is drawn on the other
    // events. Run sets and clears kUiVisible, which is tested here, and leaves the draw bit alone.
    if (event == 0) {
        node->flags &= uint8_t(~kUiDraws);
        return;
    }
    if ((node->flags & kUiVisible) == 0) {
        return;
    }
    int16_t origin[2] = {};
    Ui_GetDrawOrigin(origin);
    Academy_DrawPointer(origin[0] + node->x, origin[1] + node->y);
}

// Draws the names with the cursor on name_row, which RunNameList moves. The item array lives in
// the work block, so it must have been filled by Init before an event other than 0 arrives.
void NameListCallback(int32_t event, UiNode* node) {
    if (event == 0) {
        node->flags &= uint8_t(~kUiDraws);
        return;
    }
    int16_t origin[2] = {};
    Ui_GetDrawOrigin(origin);
    AcademyLib_DrawTextListWithCursor(origin[0] + node->x, origin[1] + node->y, W().names,
                                      gAcademySpeciesSearch.name_count, gAcademySpeciesSearch.name_row);
}

void TypeGridCallback(int32_t event, UiNode* node) {
    if (event == 0) {
        node->flags &= uint8_t(~kUiDraws);
        return;
    }
    Work& w = W();
    int16_t origin[2] = {};
    Ui_GetDrawOrigin(origin);
    AcademyLib_DrawTextListWithCursor(origin[0] + node->x, origin[1] + node->y, w.types,
                                      gAcademySpeciesSearch.type_count, gAcademySpeciesSearch.type_index);
    // The grid's last cell is never drawn or chosen.
    w.types[17].state = -1;
}

// Handles one frame of the open type grid, two columns of nine rows. One direction is taken per
// frame, in the order up, down, left, right, and a move wins over A or B pressed in the same
// frame.
int32_t RunTypeGrid() {
    AcademySpeciesSearch& s = gAcademySpeciesSearch;
    const uint16_t repeated = Academy_Repeated();
    bool moved = true;
    if ((repeated & kUp) != 0 && s.type_row > 0) {
        s.type_row--;
    } else if ((repeated & kDown) != 0 && s.type_row < 8) {
        s.type_row++;
    } else if ((repeated & kLeft) != 0 && s.type_column > 0) {
        s.type_column--;
    } else if ((repeated & kRight) != 0 && s.type_column < 1) {
        s.type_column++;
    } else {
        moved = false;
    }
    const uint16_t pressed = Academy_Pressed();
    if (moved) {
        Academy_PlaySound(kSoundEventCursor);
    } else if ((pressed & kA) != 0) {
        // Cell 17 can be reached with the cursor but not chosen: A there neither plays a sound nor
        // leaves the screen.
        if (s.type_index < 17) {
            Academy_PlaySound(kSoundEventAcademyChoose);
            // Records which panel the choice came from: 1 for the type grid, 0 for the name list.
            // State stays 2, so coming back finds the grid still open.
            s.selection_kind = 1;
            Academy_ResetSpeciesListView();
            return 9;
        }
    } else if ((pressed & kB) != 0) {
        Academy_PlaySound(kSoundEventBack);
        s.state = 6;
    }
    // Cells count down the first column and then the second: column 1, row 3 is 1 * 9 + 3 = 12,
    // and the last cell is 1 * 9 + 8 = 17. The early return for A skips this line, but no move
    // happened in that frame, so the index is still right.
    s.type_index = uint16_t(s.type_column * 9 + s.type_row);
    return 8;
}

// Handles one frame of the open name list. Unlike in the type grid, A and B are tested before the
// moves, so a button wins over a direction. The cursor stops at both ends without a sound and does
// not wrap.
int32_t RunNameList() {
    AcademySpeciesSearch& s = gAcademySpeciesSearch;
    const uint16_t pressed = Academy_Pressed();
    const uint16_t repeated = Academy_Repeated();
    if ((pressed & kA) != 0) {
        Academy_PlaySound(kSoundEventAcademyChoose);
        s.selection_kind = 0;
        Academy_ResetSpeciesListView();
        return 9;
    }
    if ((pressed & kB) != 0) {
        Academy_PlaySound(kSoundEventBack);
        s.state = 5;
    } else if ((repeated & kUp) != 0 && s.name_row > 0) {
        Academy_PlaySound(kSoundEventCursor);
        s.name_row--;
    } else if ((repeated & kDown) != 0 && s.name_row < s.name_count - 1) {
        Academy_PlaySound(kSoundEventCursor);
        s.name_row++;
    }
    return 8;
}

// Handles the choice between the two closed panels. B comes first and leaves at once; a direction
// wins over A, so a single frame can't both change the panel and open one.
int32_t RunPanels(Work& w) {
    AcademySpeciesSearch& s = gAcademySpeciesSearch;
    const uint16_t pressed = Academy_Pressed();
    if ((pressed & kB) != 0) {
        Academy_PlaySound(kSoundEventBack);
        return 7;
    }
    const uint16_t before = s.panel;
    if (s.panel == kTypePanel) {
        if ((pressed & kLeft) != 0) {
            s.panel = kNamePanel;
        } else if ((pressed & kA) != 0) {
            Academy_PlaySound(kSoundEventAcademyOpen);
            s.state = 4;
            // Opening starts the grid at its first cell. Index, column and row must be cleared
            // together, since the index is worked out from the other two.
            s.type_index = s.type_column = s.type_row = 0;
            KeepHome(w.panels[kTypePanel]);
            HideLabels(w);
        }
    } else if ((pressed & kRight) != 0) {
        s.panel = kTypePanel;
    } else if ((pressed & kA) != 0) {
        Academy_PlaySound(kSoundEventAcademyOpen);
        s.state = 3;
        s.name_row = 0;
        KeepHome(w.panels[kNamePanel]);
        HideLabels(w);
    }
    if (s.panel != before) {
        Academy_PlaySound(kSoundEventCursor);
    }
    return 8;
}

}  // namespace

// Puts the search back to two closed panels with the name panel chosen. Without it Init would
// reopen the list or grid that was open when the screen was left. The item counts are left alone
// because Init sets them again.
void Academy_ResetSpeciesSearch() {
    AcademySpeciesSearch& s = gAcademySpeciesSearch;
    s.state = 0;
    s.panel = 0;
    s.name_row = 0;
    s.type_index = s.type_column = s.type_row = 0;
}

void Academy_InitSpeciesSearch() {
    Work& w = W();
    AcademySpeciesSearch& s = gAcademySpeciesSearch;
    Academy_LoadTree(78);
    Academy_LoadTree(53);
    UiNode* tree = Academy_GetTree(78);
    AcademyLib_WalkTree(tree);
    AcademyLib_AttachScaledSprite(tree, HeapTag("name"), &w.panels[kNamePanel]);
    AcademyLib_AttachScaledSprite(tree, HeapTag("type"), &w.panels[kTypePanel]);
    w.panel_nodes[kNamePanel] = AcademyLib_FindNode(tree, HeapTag("name"));
    w.panel_nodes[kTypePanel] = AcademyLib_FindNode(tree, HeapTag("type"));
    // Two labels for each panel, name first. Run recolours entries 1 and 3, so this order must
    // hold.
    static constexpr uint32_t kLabels[4] = {HeapTag("n_wi"), HeapTag("n_20"), HeapTag("t_wi"), HeapTag("t_20")};
    for (int32_t i = 0; i < 4; i++) {
        w.labels[i] = AcademyLib_FindNode(tree, kLabels[i]);
    }
    w.pointers[0] = AcademyLib_FindNode(tree, HeapTag("te_1"));
    w.pointers[1] = AcademyLib_FindNode(tree, HeapTag("te_2"));
    for (UiNode* pointer : w.pointers) {
        Ui_SetNodeCallback(pointer, Academy_Callback(PointerCallback), 0);
    }
    w.lists[0] = AcademyLib_FindNode(tree, HeapTag("nnnn"));
    w.lists[1] = AcademyLib_FindNode(tree, HeapTag("tttt"));
    for (UiNode* list : w.lists) {
        Academy_SetNodeBits(list, kUiVisible | kUiDraws, false);
    }
    Ui_SetNodeCallback(AcademyLib_FindNode(tree, HeapTag("n_n_")), Academy_Callback(NameListCallback), 0);
    Ui_SetNodeCallback(AcademyLib_FindNode(tree, HeapTag("t_t_")), Academy_Callback(TypeGridCallback), 0);
    UiNode* title = Academy_GetTree(53);
    AcademyLib_JoinNodesWithBar(title, HeapTag("tit1"), HeapTag("tit2"), &w.title_bar);
    Academy_SetTextEntry(AcademyLib_FindNode(title, HeapTag("titl")), 54, 16, kWhere);
    Academy_ConvertTextListItems(w.names, gAcademySearchNameItems, kNameItems);
    Academy_ConvertTextListItems(w.types, gAcademySearchTypeItems, kTypeItems);
    // The lists must be converted into the work block before they are prepared, and the counts
    // returned here bound the cursor and the drawing.
    s.name_count = int16_t(AcademyLib_PrepareTextList(w.names, kNameItems));
    s.type_count = int16_t(AcademyLib_PrepareTextList(w.types, kTypeItems));
    for (UiNode* label : w.labels) {
        if (label != nullptr && label->kind == kUiText) {
            Academy_SetTextColours(label, kPlain[0], kPlain[1], kWhere);
        }
    }
    Academy_SetNodeBits(AcademyLib_FindNode(tree, HeapTag("page")), kUiDraws, false);
    // A choice leaves the screen in state 1 or 2, so a return lands here and the finished zoom in
    // is set up at once. The home kept from the opening is still in the global, which lets B zoom
    // back out to the right place.
    if (s.state != 0) {
        const bool name_big = s.state == 1;
        AcademyScaledSprite& big = w.panels[name_big ? kNamePanel : kTypePanel];
        AcademyScaledSprite& small = w.panels[name_big ? kTypePanel : kNamePanel];
        HideLabels(w);
        big.scale_x = big.scale_y = 0.6f;
        big.centre_x = kCorner[0];
        big.centre_y = kCorner[1];
        small.scale_x = small.scale_y = 0.01f;
    }
}

// The order matters: the handler may start a zoom, Zoom takes its first step in the same frame,
// and the visibility below is set from the state that results.
int32_t Academy_RunSpeciesSearch() {
    Work& w = W();
    AcademySpeciesSearch& s = gAcademySpeciesSearch;
    int32_t next = 8;
    switch (s.state) {
        case 2: next = RunTypeGrid(); break;
        case 1: next = RunNameList(); break;
        case 0: next = RunPanels(w); break;
        // States 3 to 6 take no input, so a zoom can't be interrupted.
        default: break;
    }
    if (next != 8) {
        return next;
    }
    if (s.state != 0) {
        HideLabels(w);
    } else {
        AcademyLib_ResetScale(&w.panels[kNamePanel], w.panel_nodes[kNamePanel]);
        AcademyLib_ResetScale(&w.panels[kTypePanel], w.panel_nodes[kTypePanel]);
        // The chosen panel stands out at 1.1, after both were reset so that the one left behind
        // shrinks back. The zoom out grows the big panel to the same 1.1, so the change to state 0
        // does not show.
        w.panels[s.panel].scale_x = w.panels[s.panel].scale_y = 1.1f;
    }
    Zoom(w);
    for (UiNode* pointer : w.pointers) {
        Academy_SetNodeBits(pointer, kUiVisible, false);
    }
    // Both labels go back to plain first; the chosen one is then lit in state 0 alone. The
    // pointers above follow the same pattern.
    for (int32_t i : {1, 3}) {
        Academy_SetTextColours(w.labels[i], kPlain[0], kPlain[1], kWhere);
    }
    if (s.state == 0) {
        Academy_SetTextColours(w.labels[s.panel == kNamePanel ? 1 : 3], kChosen, kChosen, kWhere);
        Academy_SetNodeBits(w.pointers[s.panel], kUiVisible, true);
    }
    // This runs after Zoom, so a list appears in the very frame its panel arrives and disappears
    // in the frame B is pressed.
    Academy_SetNodeBits(w.lists[1], kUiVisible | kUiDraws, s.state == 2);
    Academy_SetNodeBits(w.lists[0], kUiVisible | kUiDraws, s.state == 1);
    return 8;
}

// The lists and the pointers are drawn by the node callbacks that Init set, so nothing goes
// between the two calls.
void Academy_DrawSpeciesSearch() {
    Text_Begin();
    Text_End();
}
