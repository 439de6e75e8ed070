// The academy's species screens: the search (screen 8: a name group or a type), the species list
// (screen 9: a grid of picture cards), the species page (screen 10: stats, types, model) and the
// group lists (screen 27: the species' two groups side by side). The search's and the list's
// states outlive the screens, so that coming back from a page shows the same card.
//
// The species screens' states (kept between visits, reset at each arrival) and work areas.
// `academy_species_search.cpp`: screen 8, the name and type panels that zoom into a corner (the
// snaps and ends as the console code has them: zooming in ends when the centre is (120, 180) as
// integers) and their list and grid (cell 17 never chosen). `academy_species_list.cpp`: screen 9,
// the grid of six columns from word table 0 or a type list; the grid, the search's rows and the
// scroll are saved when a page opens and restored by the next init, and B discards them.
// `academy_species_page.cpp`: screen 10, the texts, marks, stat bars (with the excess bar), the
// type table (first three frames; the type icons the frame's), the model view (advanced each frame
// through the frame's hooks) and the two buttons; a species outside 1-251 shows nothing but B.
// `academy_group_lists.cpp`: screen 27, two grids of the species' groups (the library's
// `Library_ListEggGroupMembers`, `../library/library_egg_groups.h`). Their data (the search's text
// lists, the type names and icons, the source and cup words, the page's 15 hidden tags) has no
// known address: empty rows in `game/link/fragment44.json`.
#pragma once

#include <cstdint>

#include "fragments/academy_shared_library/academy_library.h"
#include "fragments/murns_vintari_academy/frame/academy.h"

struct AcademySpeciesSearch {
    uint16_t state;  // 0 panels, 1 name list, 2 type grid, 3/4 zooming in, 5/6 zooming out
    uint16_t panel;  // 0 name, 1 type
    uint16_t name_row;
    uint16_t type_column, type_row;
    uint16_t type_index;      // column x 9 + row
    uint16_t selection_kind;  // 0 by name, 1 by type
    int16_t home[2];
    int16_t name_count, type_count;
};
extern AcademySpeciesSearch gAcademySpeciesSearch;

struct AcademySpeciesList {
    AcademyGrid saved_grid;
    uint16_t saved_name_row, saved_type_index;
    uint16_t saved_grid_flag;
    AcademyScroll saved_scroll;
    uint16_t saved_scroll_flag;
};
extern AcademySpeciesList gAcademySpeciesList;

// Screen 8's work area.
constexpr int32_t kAcademySearchNameItems = 10, kAcademySearchTypeItems = 18;
struct AcademySpeciesSearchWork {
    AcademyScaledSprite panels[2];  // name, type
    UiNode* panel_nodes[2];
    UiNode* labels[4];   // n_wi, n_20, t_wi, t_20
    UiNode* pointers[2];  // te_1, te_2
    UiNode* lists[2];    // nnnn, tttt
    AcademyBar title_bar;
    AcademyTextItem names[kAcademySearchNameItems];
    AcademyTextItem types[kAcademySearchTypeItems];
};

// Screen 9's work area.
struct AcademySpeciesListWork {
    AcademyGrid grid;
    AcademyScroll scroll;
    UiNode* frame;  // wi_1
    AcademyBar title_bar;
    AcademyScaledSprite prompt;  // abtn
    AcademyScaledSprite arrows[2];  // ya1u, ya1s
};

// Screen 10's work area.
struct AcademySpeciesPageWork {
    int16_t valid;  // 0 for a species outside 1-251: the page shows nothing of it
    uint8_t stats[7];
    uint8_t type_positions[2];
    int16_t type_count;
    int16_t factors[kAcademyTypeCount];
    uint16_t button;
    int16_t frames;
    int16_t draw_frames;
    UiNode* stat_nodes[6];
    UiNode* cursors[2];  // te_1, te_2
    UiNode* book;
    UiNode* listed[15];
    UiNode* erasers[3];
    UiNode* model_place;  // vnta
    AcademyScaledSprite prompt;
    SpriteImage* marks[5];
    SpriteImage* bars[9];
    char types_text[64];
};

// The room of a group list: every species and the end.
constexpr int32_t kAcademyGroupListRoom = 252;

// Screen 27's work area.
struct AcademyGroupListsWork {
    AcademyGrid grids[2];
    char text[128];
    int16_t active;  // 0 first, 1 second, -1 after B
    AcademyScroll scrolls[2];
    int16_t lists[2][kAcademyGroupListRoom];
    UiNode* frames[2];     // wi_1, wi_2
    UiNode* arrow_nodes[4];  // ya1u, ya1s, ya2u, ya2s
    AcademyScaledSprite arrows[4];
    AcademyBar title_bar;
};

// Screen 8.
void Academy_InitSpeciesSearch();
int32_t Academy_RunSpeciesSearch();
void Academy_DrawSpeciesSearch();
void Academy_ResetSpeciesSearch();

// Screen 9.
void Academy_InitSpeciesList();
int32_t Academy_RunSpeciesList();
void Academy_DrawSpeciesList();
void Academy_ResetSpeciesListView();
void Academy_SaveSpeciesListGrid(const AcademyGrid* grid);
void Academy_RestoreSpeciesListGrid(AcademyGrid* grid);

// Screen 10.
void Academy_InitSpeciesPage();
int32_t Academy_RunSpeciesPage();
void Academy_DrawSpeciesPage();
void Academy_UpdateSpeciesModel();
// The length of a stat bar of width 150 (the excess bar's too).
int32_t Academy_StatBarLength(int32_t stat, int32_t maximum);

// Screen 27.
void Academy_InitGroupLists();
int32_t Academy_RunGroupLists();
void Academy_DrawGroupLists();
