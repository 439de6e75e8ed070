// Screen 13 (the console's fragment44_1FD260): the move search, three tabs (name, type, effect)
// whose headings zoom into the corner, the name list, the type grid, the effect categories and
// their sub-items; A builds the move list and opens screen 14.
//
// Screen 13, the move search: three tabs (name, type, effect; the headings zoom into the corner
// with the snaps the console code has), the name list, the type grid, the effect categories and
// their sub-items; A builds the move list and opens 14, whose B comes back to the same list without
// the opening; no input while a list opens or closes. The lists are counted up to their entry that
// reads "end" in the loaded texts.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "data/species.h"
#include "fragments/murns_vintari_academy/moves/library_move_cells.h"
#include "fragments/murns_vintari_academy/library/library_moves.h"
#include "fragments/murns_vintari_academy/library/library_pages.h"
#include "fragments/murns_vintari_academy/moves/library_move_pages.h"
#include "game_link.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "graphics/window.h"
#include "kernel/assets.h"
#include "kernel/heap.h"

namespace {

// The move search runs as a state machine on gMoveSearch.state: 0 picks a tab, 1 to 4 show an open
// list (names, effect categories, effect sub-items, types), 5 to 7 zoom a heading in and 8 to 10
// zoom it back out. Library_UpdateMoveSearch reads the buttons and changes the state, then Animate
// moves the headings and ends a zoom, and the panel bits are set last from the result. Node
// callbacks draw the lists. Library_InitMoveSearch fills the work area first; gMoveSearch outlives
// it, which lets a list reopen after screen 14.
constexpr const char* kWhere = "game\\src\\fragments\\murns_vintari_academy\\fragment44_1FD260";
constexpr uint16_t kA = 0x8000, kB = 0x4000, kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;

// These values index the by-tab arrays and don't follow the order on screen, which is name, type,
// effect. Moving right from the name tab therefore goes 0, 2, 1.
enum Tab : uint16_t { kNameTab = 0, kEffectTab = 1, kTypeTab = 2 };
constexpr int32_t kNameItems = 10, kTypeItems = 18, kCategoryItems = 9, kSubItems = 13;
constexpr uint8_t kPlainLabel[2][4] = {{195, 160, 90, 255}, {225, 195, 140, 255}};
constexpr uint8_t kChosenLabel[4] = {255, 255, 0, 255};
// The centre where an opened heading comes to rest. Animate compares against it to end an opening
// zoom, and Library_InitMoveSearch puts the heading straight there when a list is already open.
constexpr float kCorner[2] = {120.0f, 180.0f};

// The nodes, sprites and counts of one visit. The arrays of three are indexed by Tab, but panels
// has its own order (name, type, effect, sub-items), so a Tab value must not index it. sub_count
// belongs to the category LoadSubItems last ran for.
struct SearchWork {
    AcademyScaledSprite records[3];  // by tab: name, effect, type
    UiNode* headings[3];
    UiNode* pointers[3];  // te_1 (name), te_2 (type), te_3 (effect), by tab
    UiNode* windows[3];
    UiNode* labels[3];
    UiNode* panels[4];  // nnnn, tttt, kkkk, k2k2
    AcademyBar title_bar;
    AcademyTextItem names[kNameItems];
    AcademyTextItem types[kTypeItems];
    AcademyTextItem categories[kCategoryItems];
    int16_t name_count, type_count, category_count, sub_count;
};

SearchWork& S() {
    return *Academy_Work<SearchWork>();
}

// One row of items per effect category, kept outside the work area. Library_BuildEffectSubLists
// fills it, LoadSubItems prepares the row in use and Library_DrawEffectSubList draws from it.
AcademyTextItem g_sub_items[kCategoryItems][kSubItems];

// Gives the tab a state belongs to, whether its list is opening, open or closing. The default
// covers the effect tab's states 2, 3, 6 and 9; state 0 lands there too, but Animate makes no use
// of the result in that state.
int32_t OpenedTab(uint16_t state) {
    switch (state) {
        case 1: case 5: case 8: return kNameTab;
        case 4: case 7: case 10: return kTypeTab;
        default: return kEffectTab;
    }
}

void ShowTabLabels(SearchWork& w, bool shown) {
    for (int32_t t = 0; t < 3; t++) {
        Academy_SetNodeBits(w.windows[t], kUiDraws, shown);
        Academy_SetNodeBits(w.labels[t], kUiDraws, shown);
    }
}

// Clears all three tabs before marking one, so the mark can't stay on a tab that was just left.
// Outside state 0 no tab is marked and every pointer is hidden. The tab survives opening and
// closing a list, so the mark comes back to the same heading.
void Library_ColorSearchTabs(SearchWork& w) {
    for (int32_t t = 0; t < 3; t++) {
        Academy_SetNodeBits(w.pointers[t], kUiVisible, false);
        if (w.labels[t] != nullptr) {
            Academy_SetTextColours(w.labels[t], kPlainLabel[0], kPlainLabel[1], kWhere);
        }
    }
    const MoveSearch& s = gMoveSearch;
    if (s.state == 0 && s.tab < 3) {
        Academy_SetNodeBits(w.pointers[s.tab], kUiVisible, true);
        if (w.labels[s.tab] != nullptr) {
            Academy_SetTextColours(w.labels[s.tab], kChosenLabel, kChosenLabel, kWhere);
        }
    }
}

// Runs one frame of a zoom and does nothing in states 0 to 4. It is the one place where states 5
// to 10 end, so input stays ignored until the opened heading reaches its goal.
void Animate(SearchWork& w) {
    MoveSearch& s = gMoveSearch;
    const int32_t opened = OpenedTab(s.state);
    AcademyScaledSprite& big = w.records[opened];
    if (s.state >= 5 && s.state <= 7) {
        big.scale_x = Academy_StepDown(big.scale_x, 0.1f, 0.6f);
        big.scale_y = Academy_StepDown(big.scale_y, 0.1f, 0.6f);
        // The two headings not chosen shrink towards 0.01 with a larger step than the chosen one,
        // which goes from 1.1 towards 0.6. These end scales are the ones Library_InitMoveSearch
        // sets for an open list, so both ways in look alike.
        for (int32_t t = 0; t < 3; t++) {
            if (t != opened) {
                w.records[t].scale_x = Academy_StepDown(w.records[t].scale_x, 0.4f, 0.01f);
                w.records[t].scale_y = Academy_StepDown(w.records[t].scale_y, 0.4f, 0.01f);
            }
        }
        big.centre_x = Academy_ZoomInStep(big.centre_x, kCorner[0]);
        big.centre_y = Academy_ZoomInStep(big.centre_y, kCorner[1]);
        // The position alone ends the zoom, compared as whole numbers: a centre of 120.7 and 180.2
        // counts as arrived. State 5 then becomes 1, 6 becomes 2 and 7 becomes 4; state 3 is
        // reached from 2 by a button.
        if (int32_t(big.centre_x) == int32_t(kCorner[0]) && int32_t(big.centre_y) == int32_t(kCorner[1])) {
            s.state = s.state == 7 ? 4 : s.state == 6 ? 2 : 1;
        }
    } else if (s.state >= 8) {
        // The closing scales end at 1.1 for the chosen heading and 1.0 for the others, the sizes
        // used on the tab screen, so nothing jumps when state 0 takes over.
        big.scale_x = Academy_StepUp(big.scale_x, 0.1f, 1.1f);
        big.scale_y = Academy_StepUp(big.scale_y, 0.1f, 1.1f);
        for (int32_t t = 0; t < 3; t++) {
            if (t != opened) {
                w.records[t].scale_x = Academy_StepUp(w.records[t].scale_x, 0.4f, 1.0f);
                w.records[t].scale_y = Academy_StepUp(w.records[t].scale_y, 0.4f, 1.0f);
            }
        }
        big.centre_x = Academy_ZoomOutStep(big.centre_x, s.target[0]);
        big.centre_y = Academy_ZoomOutStep(big.centre_y, s.target[1]);
        // The target was cut to whole numbers in Open, so the centre is cut the same way here. The
        // labels return once the heading is back in place.
        if (int32_t(big.centre_x) == s.target[0] && int32_t(big.centre_y) == s.target[1]) {
            s.state = 0;
            ShowTabLabels(w, true);
        }
    }
}

// Node positions are relative to the current draw origin, so the origin is added before drawing.
// Without the cursor the chosen item is still passed on.
void DrawList(UiNode* node, AcademyTextItem* items, int32_t count, int32_t chosen, bool cursor) {
    int16_t origin[2] = {};
    Ui_GetDrawOrigin(origin);
    if (cursor) {
        AcademyLib_DrawTextListWithCursor(origin[0] + node->x, origin[1] + node->y, items, count, chosen);
    } else {
        AcademyLib_DrawTextList(origin[0] + node->x, origin[1] + node->y, items, count, chosen);
    }
}

void Library_DrawNameGroupList(int32_t event, UiNode* node) {
    if (event == 0) {
        node->flags &= uint8_t(~kUiDraws);
        return;
    }
    DrawList(node, S().names, S().name_count, gMoveSearch.name, true);
}

void Library_DrawTypeList(int32_t event, UiNode* node) {
    if (event == 0) {
        node->flags &= uint8_t(~kUiDraws);
        return;
    }
    DrawList(node, S().types, S().type_count, gMoveSearch.type, true);
}

void Library_DrawEffectList(int32_t event, UiNode* node) {
    if (event == 0) {
        node->flags &= uint8_t(~kUiDraws);
        return;
    }
    // In state 3 the cursor belongs to the sub-item list, so the category list is drawn without
    // one while its chosen category stays marked.
    DrawList(node, S().categories, S().category_count, gMoveSearch.category, gMoveSearch.state != 3);
}

void Library_DrawEffectSubList(int32_t event, UiNode* node) {
    if (event == 0) {
        node->flags &= uint8_t(~kUiDraws);
        return;
    }
    // An index out of range falls back to category 0, exactly as in LoadSubItems, so the row drawn
    // and sub_count refer to the same category.
    const int32_t k = gMoveSearch.category >= 0 && gMoveSearch.category < kCategoryItems ? gMoveSearch.category : 0;
    DrawList(node, g_sub_items[k], S().sub_count, gMoveSearch.sub_item, true);
}

// Shared by the three tab pointers. Event 0 turns off the node's own drawing bit; later events
// draw the pointer if Library_ColorSearchTabs left the visible bit on, which it does for one tab
// at most.
void PointerRoutine(int32_t event, UiNode* node) {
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

// Prepares the chosen category's row and stores its count, the limit for moving down in state 3. A
// category without sub-items gets 0. It must run again whenever another category is opened, or the
// limit would be the previous category's.
void LoadSubItems(SearchWork& w) {
    const int32_t k = gMoveSearch.category >= 0 && gMoveSearch.category < kCategoryItems ? gMoveSearch.category : 0;
    const int32_t n = Library_EffectSubItemCount(k);
    w.sub_count = int16_t(n > 0 ? AcademyLib_PrepareTextList(g_sub_items[k], n) : 0);
}

// Starts an opening zoom. The heading's present centre is saved in gMoveSearch and not in the work
// area, because closing may come after a visit to screen 14, when the work area has been set up
// anew.
int32_t Open(SearchWork& w, uint16_t state) {
    MoveSearch& s = gMoveSearch;
    Academy_PlaySound(kSoundEventAcademyOpen);
    const AcademyScaledSprite& r = w.records[s.tab];
    s.target[0] = int16_t(r.centre_x);
    s.target[1] = int16_t(r.centre_y);
    ShowTabLabels(w, false);
    s.state = state;
    return 13;
}

}  // namespace

// Rebuilds all categories from scratch. Items stand 24 apart, so item 2 has y 48, and their texts
// are consecutive entries of file 59 from the category's first entry. A row holds kSubItems items,
// so a category's count has to stay within 13.
void Library_BuildEffectSubLists() {
    std::memset(g_sub_items, 0, sizeof g_sub_items);
    for (int32_t i = 0; i < kCategoryItems; i++) {
        const int32_t n = Library_EffectSubItemCount(i);
        for (int32_t j = 0; j < n; j++) {
            AcademyTextItem& item = g_sub_items[i][j];
            item.state = 1;
            item.x = 0;
            item.y = int16_t(24 * j);
            item.file = 59;
            item.entry = Library_EffectFirstEntry(i) + j;
            // The colour table holds four bytes for the normal colour followed by four for the
            // selected one.
            std::memcpy(item.normal, &gLibraryListColours[0], 4);
            std::memcpy(item.selected, &gLibraryListColours[4], 4);
        }
    }
}

// Finds the nodes, hooks up the callbacks and builds the lists. It doesn't reset gMoveSearch, so
// the tab, state and chosen items are those of the last use.
void Library_InitMoveSearch() {
    SearchWork& w = S();
    MoveSearch& s = gMoveSearch;
    Academy_LoadTree(27);
    Academy_LoadTree(53);
    UiNode* tree = Academy_GetTree(27);
    AcademyLib_WalkTree(tree);
    // These tables are in Tab order (name, effect, type), which is why te_3 stands before te_2.
    // Changing the enum means reordering all four.
    static const char* const kHeadings[3] = {"name", "koka", "type"};
    static const char* const kPointers[3] = {"te_1", "te_3", "te_2"};
    static const char* const kWindows[3] = {"n_wi", "k_wi", "t_wi"};
    static const char* const kLabels[3] = {"n_20", "k_20", "t_20"};
    for (int32_t t = 0; t < 3; t++) {
        AcademyLib_AttachScaledSprite(tree, AcademyLib_Tag(kHeadings[t]), &w.records[t]);
        w.headings[t] = AcademyLib_FindNode(tree, AcademyLib_Tag(kHeadings[t]));
        AcademyLib_ResetScale(&w.records[t], w.headings[t]);
        w.pointers[t] = AcademyLib_FindNode(tree, AcademyLib_Tag(kPointers[t]));
        Ui_SetNodeCallback(w.pointers[t], Academy_Callback(PointerRoutine), 0);
        w.windows[t] = AcademyLib_FindNode(tree, AcademyLib_Tag(kWindows[t]));
        w.labels[t] = AcademyLib_FindNode(tree, AcademyLib_Tag(kLabels[t]));
    }
    static const char* const kPanels[4] = {"nnnn", "tttt", "kkkk", "k2k2"};
    for (int32_t p = 0; p < 4; p++) {
        w.panels[p] = AcademyLib_FindNode(tree, AcademyLib_Tag(kPanels[p]));
        // All panels start hidden; Library_UpdateMoveSearch shows the ones that fit the state on
        // its first run.
        Academy_SetNodeBits(w.panels[p], kUiVisible | kUiDraws, false);
    }
    Ui_SetNodeCallback(AcademyLib_FindNode(tree, HeapTag("n_n_")), Academy_Callback(Library_DrawNameGroupList), 0);
    Ui_SetNodeCallback(AcademyLib_FindNode(tree, HeapTag("t_t_")), Academy_Callback(Library_DrawTypeList), 0);
    Ui_SetNodeCallback(AcademyLib_FindNode(tree, HeapTag("k_k_")), Academy_Callback(Library_DrawEffectList), 0);
    Ui_SetNodeCallback(AcademyLib_FindNode(tree, HeapTag("k_2_")), Academy_Callback(Library_DrawEffectSubList), 0);
    UiNode* title = Academy_GetTree(53);
    AcademyLib_JoinNodesWithBar(title, HeapTag("tit1"), HeapTag("tit2"), &w.title_bar);
    Academy_SetTextEntry(AcademyLib_FindNode(title, HeapTag("titl")), 54, 16, kWhere);
    Academy_ConvertTextListItems(w.names, gLibraryNameItems, kNameItems);
    Academy_ConvertTextListItems(w.categories, gLibraryCategoryItems, kCategoryItems);
    Academy_ConvertTextListItems(w.types, gLibraryTypeItems, kTypeItems);
    // Preparing has to follow the conversion, since it works on the converted items. The name and
    // category counts limit the Down button in the update.
    w.name_count = int16_t(AcademyLib_PrepareTextList(w.names, kNameItems));
    w.category_count = int16_t(AcademyLib_PrepareTextList(w.categories, kCategoryItems));
    w.type_count = int16_t(AcademyLib_PrepareTextList(w.types, kTypeItems));
    Library_BuildEffectSubLists();
    // Needs the rows built just above. On a return in state 3 this restores the count of the
    // category still chosen.
    LoadSubItems(w);
    Library_ColorSearchTabs(w);
    // An open state on entry means the player left for screen 14 from that list, since no screen
    // change happens during a zoom. The headings go directly to their end positions, and the saved
    // target is left alone for the later close.
    if (s.state >= 1 && s.state <= 4) {
        const int32_t opened = OpenedTab(s.state);
        ShowTabLabels(w, false);
        for (int32_t t = 0; t < 3; t++) {
            const float scale = t == opened ? 0.6f : 0.01f;
            w.records[t].scale_x = w.records[t].scale_y = scale;
        }
        w.records[opened].centre_x = kCorner[0];
        w.records[opened].centre_y = kCorner[1];
    }
    AcademyLib_ForceFullRedraw(4);
}

// Returns the next screen: 13 to stay, 7 after B on the tabs, 14 once a move list was built. Those
// last two return at once, skipping the animation and panel updates below, with the state
// unchanged for the next entry.
int32_t Library_UpdateMoveSearch() {
    SearchWork& w = S();
    MoveSearch& s = gMoveSearch;
    const uint16_t start = s.state;
    if (s.state >= 1 && s.state <= 4) {
        AcademyLib_MarkScreenStill();
    }
    const uint16_t pressed = Academy_Pressed(), repeat = Academy_Repeated();
    switch (s.state) {
        case 0: {
            if ((pressed & kB) != 0) {
                Academy_PlaySound(kSoundEventBack);
                return 7;
            }
            // Directions are tested before A, so pressing both moves the tab without opening it.
            // There is no wrap at either end, and comparing with the old tab keeps the cursor
            // sound for real moves.
            const uint16_t before = s.tab;
            if (s.tab == kNameTab) {
                if ((pressed & kRight) != 0) {
                    s.tab = kTypeTab;
                } else if ((pressed & kA) != 0) {
                    s.name = 0;
                    Open(w, 5);
                }
            } else if (s.tab == kTypeTab) {
                if ((pressed & kLeft) != 0) {
                    s.tab = kNameTab;
                } else if ((pressed & kRight) != 0) {
                    s.tab = kEffectTab;
                } else if ((pressed & kA) != 0) {
                    s.type = s.type_column = s.type_row = 0;
                    Open(w, 7);
                }
            } else {
                if ((pressed & kLeft) != 0) {
                    s.tab = kTypeTab;
                } else if ((pressed & kA) != 0) {
                    s.category = s.sub_item = 0;
                    Open(w, 6);
                }
            }
            if (s.tab != before) {
                Academy_PlaySound(kSoundEventCursor);
            }
            break;
        }
        case 1:
            if ((pressed & kA) != 0) {
                Academy_PlaySound(kSoundEventAcademyChoose);
                // The list screen's cursor outlives its visits, so it is reset before each new
                // list is built.
                Library_ResetMoveListCursor();
                Library_ListMovesByName(s.name);
                return 14;
            }
            if ((pressed & kB) != 0) {
                Academy_PlaySound(kSoundEventBack);
                s.state = 8;
            } else if ((repeat & kUp) != 0 && s.name > 0) {
                Academy_PlaySound(kSoundEventCursor);
                s.name--;
            } else if ((repeat & kDown) != 0 && s.name < w.name_count - 1) {
                Academy_PlaySound(kSoundEventCursor);
                s.name++;
            }
            break;
        case 2:
            if ((pressed & kA) != 0) {
                Academy_PlaySound(kSoundEventAcademyChoose);
                const int32_t n = Library_EffectSubItemCount(s.category);
                LoadSubItems(w);
                // A category without sub-items skips state 3 and builds its list directly, with -1
                // in place of a sub-item.
                if (n <= 0) {
                    Library_ResetMoveListCursor();
                    Library_ListMovesByEffect(s.category, -1);
                    return 14;
                }
                s.sub_item = 0;
                s.state = 3;
            } else if ((pressed & kB) != 0) {
                Academy_PlaySound(kSoundEventBack);
                s.state = 9;
            } else if ((repeat & kUp) != 0 && s.category > 0) {
                Academy_PlaySound(kSoundEventCursor);
                s.category--;
            } else if ((repeat & kDown) != 0 && s.category < w.category_count - 1) {
                Academy_PlaySound(kSoundEventCursor);
                s.category++;
            }
            break;
        case 3:
            if ((pressed & kA) != 0) {
                Academy_PlaySound(kSoundEventAcademyChoose);
                Library_ResetMoveListCursor();
                Library_ListMovesByEffect(s.category, s.sub_item);
                return 14;
            }
            if ((pressed & kB) != 0) {
                Academy_PlaySound(kSoundEventBack);
                s.state = 2;
            } else if ((repeat & kUp) != 0 && s.sub_item > 0) {
                Academy_PlaySound(kSoundEventCursor);
                s.sub_item--;
            } else if ((repeat & kDown) != 0 && s.sub_item < w.sub_count - 1) {
                Academy_PlaySound(kSoundEventCursor);
                s.sub_item++;
            }
            break;
        case 4:
            if ((pressed & kA) != 0) {
                Academy_PlaySound(kSoundEventAcademyChoose);
                Library_ResetMoveListCursor();
                Library_ListMovesByType(s.type);
                return 14;
            }
            if ((pressed & kB) != 0) {
                Academy_PlaySound(kSoundEventBack);
                s.state = 10;
            } else if ((repeat & kUp) != 0 && s.type_row > 0) {
                Academy_PlaySound(kSoundEventCursor);
                s.type_row--;
            } else if ((repeat & kDown) != 0 && s.type_row < 8) {
                Academy_PlaySound(kSoundEventCursor);
                s.type_row++;
            } else if ((repeat & kLeft) != 0 && s.type_column == 1) {
                Academy_PlaySound(kSoundEventCursor);
                s.type_column = 0;
            } else if ((repeat & kRight) != 0 && s.type_column == 0) {
                Academy_PlaySound(kSoundEventCursor);
                s.type_column = 1;
            }
            // The grid has two columns of nine, numbered down each column: column 1, row 3 gives
            // 12. A is handled earlier in this case and so uses the type worked out on a previous
            // frame or the 0 set on opening.
            s.type = int16_t(s.type_column * 9 + s.type_row);
            break;
        default: break;
    }
    // In practice this is the step between categories and sub-items, 2 to 3 or back. Openings
    // reach their list state later, in Animate.
    if (s.state >= 1 && s.state <= 4 && s.state != start) {
        AcademyLib_ForceFullRedraw(4);
    }
    // All headings are reset before the chosen one is enlarged; otherwise the tab just left would
    // keep its 1.1 scale.
    if (s.state == 0) {
        for (int32_t t = 0; t < 3; t++) {
            AcademyLib_ResetScale(&w.records[t], w.headings[t]);
        }
        if (s.tab < 3) {
            w.records[s.tab].scale_x = w.records[s.tab].scale_y = 1.1f;
        }
    }
    Animate(w);
    Library_ColorSearchTabs(w);
    // Set after Animate, so a panel appears in the same frame its heading arrives. Panel 2 stays
    // up in state 3, keeping the categories visible beside their sub-items.
    Academy_SetNodeBits(w.panels[0], kUiVisible | kUiDraws, s.state == 1);
    Academy_SetNodeBits(w.panels[1], kUiVisible | kUiDraws, s.state == 4);
    Academy_SetNodeBits(w.panels[2], kUiVisible | kUiDraws, s.state == 2 || s.state == 3);
    Academy_SetNodeBits(w.panels[3], kUiVisible | kUiDraws, s.state == 3);
    return 13;
}

// Draws nothing of its own: the lists and pointers come from the node callbacks set in
// Library_InitMoveSearch.
void Library_DrawMoveSearch() {
    Text_Begin();
    Text_End();
}
