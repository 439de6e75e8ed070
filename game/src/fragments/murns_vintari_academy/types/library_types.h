// The reference library's type pages: the creatures that learn a move (screen 15), the matchup
// chart (screen 16), the creatures of one type or one pair of types (screen 17) and the moves of a
// type (screen 18). The chart's tables are rebuilt at each entry; its cursor, state and
// combination list survive the visits to 17 and 18 and are reset by the topic menu. Species types,
// move types and the word tables come from the cartridge: a type outside the academy's list counts
// for nothing, and the move cells are never written past. Game main thread only.
#pragma once

#include <cstdint>

#include "fragments/murns_vintari_academy/frame/academy.h"

struct LearnRecord;

// ---- Screen 15: the creatures that learn a move (the work area's record) ----

constexpr int32_t kLibraryLearnerTextBytes = 64;
extern uint8_t SelectedLearner;
struct LibraryMoveLearnersWork {
    AcademyGrid grid;
    AcademyScroll scroll;
    int16_t last_column, last_row;
    UiNode* place;  // po_w
    UiNode* egg_mark;  // kids
    UiNode* tutor_mark;  // oyag
    AcademyScaledSprite arrows[2];  // ya_u, ya_s
    AcademyBar title_bar;
    char levels[4][kLibraryLearnerTextBytes];
    char machines[4][kLibraryLearnerTextBytes];
};
void Library_InitMoveLearners();
int32_t Library_UpdateMoveLearners();
void Library_DrawMoveLearners();
void Library_SetLearnerInfo(const LearnRecord* record);

// ---- Screen 16: the chart ----

constexpr int32_t kChartTypes = kAcademyTypeCount;
constexpr int32_t kChartVisibleCombos = 7;
enum ChartStates : int16_t { kChartGrid = 0, kChartCombos = 3 };

// Attacking chart type by row, defending by column, in tenths (0, 5, 10, 20).
extern uint8_t ChartEffect[kChartTypes][kChartTypes];
// Species 1-251 whose two types are (row, column); a species counts at both orders, so a
// single-type species adds 2 to the diagonal.
extern int16_t ChartPairCount[kChartTypes][kChartTypes];
extern int16_t ChartColumn, ChartRow, ChartState, ChartTableType, ChartListOffset, ChartScrollX, ChartHeadWidth;
struct ChartCombo {
    uint8_t first, second;
};
extern ChartCombo ComboList[kChartTypes];
extern int16_t ComboCount;
// The chart types screen 17 lists (equal for one type), and the type screen 18 lists.
extern uint8_t LibraryChartTypes[2];
extern int16_t LibraryMoveType;

void Library_ResetTypeChart();
// The effect table and the pair counts (steps of the chart's init).
void Library_FillTypeChart();
// The type combinations that creatures have with the defending type t: its pure pair first when
// a creature has t alone, then (t, u) for the other types in order.
void Library_BuildComboList(int32_t type);
void Library_InitTypeChart();
int32_t Library_UpdateTypeChart();
void Library_DrawTypeChartArrows();
void Library_DrawChartNode(int32_t event, UiNode* node);

struct LibraryTypeChartWork {
    UiNode* place;  // po_w
    UiNode* toggle;  // onof
    SpriteImage* marks[3];  // file 179 entries 1, 3, 5
    AcademyScaledSprite arrows[2];  // ya_l, ya_r
    AcademyBar title_bar;
};

// ---- Screen 17: the creatures of a type ----

constexpr int32_t kTypeSpeciesRoom = 251;
extern int16_t TypeSpeciesList[kTypeSpeciesRoom + 1];  // ended by -1
extern int16_t TypeSpeciesCount;

// The species in the creature order with chart type `type` in either slot.
void Library_ListSpeciesOfType(int32_t type);
// The species whose chart types are (a, b) in either order; a = b lists the single-type ones.
void Library_ListSpeciesOfTypePair(int32_t a, int32_t b);
void Library_InitTypeSpecies();
int32_t Library_UpdateTypeSpecies();
void Library_DrawTypeSpecies();

struct LibraryTypeSpeciesWork {
    AcademyGrid grid;
    AcademyScroll scroll;
    UiNode* frame;  // wi_1
    AcademyScaledSprite arrows[2];  // ya1u, ya1s
    AcademyBar title_bar;
    char title[64];
};

// ---- Screen 18: the moves of a type ----

struct TypeMoveCell {
    uint8_t move;  // 0 ends the list, 254 the matchup-free heading, 255 an empty cell
    uint8_t type_index;
    uint8_t matchup_free;
};
constexpr int32_t kTypeMoveCells = 250;
constexpr uint8_t kTypeMoveHeading = 254, kTypeMoveEmpty = 255;
extern TypeMoveCell MoveCells[kTypeMoveCells];
extern uint8_t MoveOrder[250];
extern int16_t MoveCellCount, MoveCount, MatchupFreeCount;
extern int16_t TypeMovesRow;

int32_t Library_IsMatchupFreeMove(int32_t move);
void Library_ListMovesOfType(int32_t type);
void Library_InitTypeMoves();
int32_t Library_UpdateTypeMoves();
void Library_DrawTypeMoves();

struct LibraryTypeMovesWork {
    AcademyScroll scroll;
    UiNode* window;  // wi_1
    UiNode* status;  // slif
    UiNode* description;  // bun1
    AcademyScaledSprite arrows[2];  // ya_u, ya_s
    AcademyBar title_bar;
};
