// The reference library's move pages: a creature's moves on three pages (screen 11), its
// evolution family (screen 12), the move search (screen 13, its state and list builders in
// library_move_cells.h) and the move list it builds (screen 14). Each page keeps its per-visit
// records in the frame's work area. Game main thread only.
#pragma once

#include <cstdint>

#include "fragments/murns_vintari_academy/frame/academy.h"

// Screen 11: a creature's moves on three pages (the work area's record).
constexpr int32_t kLibraryCellBytes = 128;
enum LibraryMovesPage : uint16_t { kLevelPage = 0, kEggPage = 1, kMachinePage = 2 };

struct LibrarySpeciesMovesWork {
    uint16_t page;
    int16_t row, column;
    uint16_t page_row[3];
    int16_t window_x, window_y;
    AcademyScroll scroll[3];  // level, egg, machine
    int16_t cursor_x, cursor_y;
    int16_t open_frames;
    UiNode* name;
    UiNode* description;
    UiNode* windows[3];  // lv_w, ko_w, ma_w
    UiNode* level_head;  // LEVL
    UiNode* machine_head;  // WAZA
    UiNode* info_frame;  // wak1
    UiNode* status;  // slif
    UiNode* picture_place;  // vint
    UiNode* book;
    AcademyScaledSprite arrows[3][2];  // by page: up, down
    AcademyBar title_bar;
    char power[32], pp[32], accuracy[32];
    char cells[8][kLibraryCellBytes];
};
struct MoveRow;
struct LearnRecord;
void Library_InitSpeciesMoves();
int32_t Library_UpdateSpeciesMoves();
void Library_DrawSpeciesMoves();
void Library_ShowMoveRow(const MoveRow* row);
void Library_FormatLearnCells(const MoveRow* row);
void Library_FormatEggCells(const MoveRow* row);
void Library_SetMoveColumnHeads();
void Library_SelectLevelPage();
void Library_SelectEggPage();
void Library_SelectMachinePage();

// Screen 12: a creature's evolution family (the state of the family; the page's nodes and
// records in the work area).
struct PortraitSet;
constexpr int32_t kFamilyMembers = 7;
struct FamilyEdge {
    uint8_t method, parameter, target;
};
struct FamilyPlace {
    int16_t drawn;  // member index + 1 once its window was drawn
    int16_t x, y;
};
struct LibraryFamily {
    uint16_t shape;
    uint16_t first;
    int16_t members[kFamilyMembers];
    int16_t count;  // members after the first, 0-6
    FamilyEdge edges[kFamilyMembers];
    FamilyPlace places[6];
    PortraitSet* portraits;
};
extern LibraryFamily gLibraryFamily;
struct LibraryFamilyWork {
    int32_t script;
    UiNode* windows[6];
    UiNode* names[6];
    UiNode* details[6];
    UiNode* methods[6];  // slots 1-5
    AcademyNodeAnim arrows[6];  // yaji, ya_1-ya_5
    AcademyNodeAnim extras[2];  // on_1, on_2
    int32_t extra_attached[2];
    int32_t arrow_attached[6];
    AcademyBar title_bar;
    char levels[2][16];
    char types[64];
};
// Appends the evolutions of a species depth first: at most six members, none twice.
void Library_CollectFamily(int32_t species);
int16_t Library_GetFamilyPortraitSize(int32_t shape);
void Library_DrawFamilyPortrait(int32_t x, int32_t y, const void* pixels);
void Library_UpdateFamilyPortraits();
void Library_RecordPortraitPlace(int32_t event, UiNode* node);
void Library_SetFamilyMemberVars(int32_t event, UiNode* node);
void Library_DrawPortraitBackdrop(int32_t slot);
// The method slot's text of member i (1-5) from its edge.
void Library_SetMethodText(UiNode* node, int32_t member);
void Library_InitEvolution();
int32_t Library_UpdateEvolution();
void Library_DrawEvolution();

// Screen 13: the move search (its state is gMoveSearch).
void Library_InitMoveSearch();
int32_t Library_UpdateMoveSearch();
void Library_DrawMoveSearch();
void Library_BuildEffectSubLists();

// Screen 14: the move list the search built (the work area's record; the cursor and scroll are
// gMoveListCursor's).
struct LibraryMoveListWork {
    int16_t cells;  // before the end cell, empty cells included
    int16_t moves;
    int16_t frames;
    int16_t note;  // the chosen move's note index, -1 none
    int16_t cursor_x, cursor_y;
    int16_t grid_x, grid_y, grid_width, grid_height;
    UiNode* title;
    UiNode* note_text;  // bun2
    UiNode* status;  // slif
    UiNode* name;  // waza
    UiNode* description;  // bun_
    UiNode* mark;
    UiNode* book;
    AcademyScaledSprite prompt;  // abtn
    AcademyScaledSprite arrows[2];  // ya_u, ya_s
    AcademyBar title_bar, second_bar;
    char power[32], pp[32], accuracy[32];
};
struct MoveCell;
void Library_InitMoveList();
int32_t Library_UpdateMoveList();
void Library_DrawMoveList();
void Library_ShowMoveCell(const MoveCell* cell);
