// The screen table, which names every screen of the academy by its number, and the hooks through
// which the frame and the screens reach the work of another section.
//
// The screen table `gAcademyScreens` (init, run, draw and background of each number) and the fill
// of the frame's hook table `gAcademyHooks`.
#include "fragments/murns_vintari_academy/frame/academy.h"
#include "fragments/murns_vintari_academy/courses/academy_battle_course.h"
#include "fragments/murns_vintari_academy/courses/academy_course_board.h"
#include "fragments/murns_vintari_academy/eggs/library_eggs.h"
#include "fragments/murns_vintari_academy/items/academy_book_shelf.h"
#include "fragments/murns_vintari_academy/items/library_controls.h"
#include "fragments/murns_vintari_academy/items/library_items.h"
#include "fragments/murns_vintari_academy/lessons/academy_lesson_reader.h"
#include "fragments/murns_vintari_academy/menus/academy_menus.h"
#include "fragments/murns_vintari_academy/moves/library_move_cells.h"
#include "fragments/murns_vintari_academy/moves/library_move_pages.h"
#include "fragments/murns_vintari_academy/species/academy_species.h"
#include "fragments/murns_vintari_academy/types/library_types.h"

namespace {

// The init column takes plain functions without arguments, so the reader's number is fixed at
// compile time and each N makes a function of its own. Rows 3, 4 and 5 pass 2, 3 and 4, one less
// than the screen number, and share their run and draw, so this init is what tells the three
// readers apart. A book of 1 on the way back from a quiz, for example, opens screen 3 + 1 = 4 and
// so calls Academy_InitLessonReader(3).
template <int N>
void LessonReaderInit() {
    Academy_InitLessonReader(N);
}

}  // namespace

// A row's position is the screen's number, which a run routine answers and Academy_SetScreen
// takes, so rows must not be moved and the empty ones keep the later ones in place: screen 24
// answering 27 has to land on Academy_InitGroupLists. Academy_Start counts on 1, 3 to 5, 31 and 36
// in the same way. An empty row has null routines but background 0, not -1, so a new screen
// without a background has to give its -1 outright. Init and draw may be null, as rows 32 and 1
// show; row 32 draws with the routine of row 31.
AcademyScreen gAcademyScreens[kAcademyScreens] = {
    /* 0 */ {},
    /* 1 */ {Academy_InitEntrance, Academy_RunEntrance, nullptr, 4},
    /* 2 */ {Academy_InitWaitScreen, Academy_RunWaitScreen, nullptr, -1},
    /* 3 */ {LessonReaderInit<2>, Academy_RunLessonReader, Academy_DrawLessonReader, 14},
    /* 4 */ {LessonReaderInit<3>, Academy_RunLessonReader, Academy_DrawLessonReader, 14},
    /* 5 */ {LessonReaderInit<4>, Academy_RunLessonReader, Academy_DrawLessonReader, 14},
    /* 6 */ {},
    /* 7 */ {Academy_InitTopicMenu, Academy_RunTopicMenu, Academy_DrawTopicMenu, 16},
    /* 8 */ {Academy_InitSpeciesSearch, Academy_RunSpeciesSearch, Academy_DrawSpeciesSearch, 16},
    /* 9 */ {Academy_InitSpeciesList, Academy_RunSpeciesList, Academy_DrawSpeciesList, -1},
    /* 10 */ {Academy_InitSpeciesPage, Academy_RunSpeciesPage, Academy_DrawSpeciesPage, -1},
    /* 11 */ {Library_InitSpeciesMoves, Library_UpdateSpeciesMoves, Library_DrawSpeciesMoves, -1},
    /* 12 */ {Library_InitEvolution, Library_UpdateEvolution, Library_DrawEvolution, -1},
    /* 13 */ {Library_InitMoveSearch, Library_UpdateMoveSearch, Library_DrawMoveSearch, 16},
    /* 14 */ {Library_InitMoveList, Library_UpdateMoveList, Library_DrawMoveList, 16},
    /* 15 */ {Library_InitMoveLearners, Library_UpdateMoveLearners, Library_DrawMoveLearners, -1},
    /* 16 */ {Library_InitTypeChart, Library_UpdateTypeChart, Library_DrawTypeChartArrows, 16},
    /* 17 */ {Library_InitTypeSpecies, Library_UpdateTypeSpecies, Library_DrawTypeSpecies, -1},
    /* 18 */ {Library_InitTypeMoves, Library_UpdateTypeMoves, Library_DrawTypeMoves, 16},
    /* 19 */ {Academy_InitBookShelf, Academy_RunBookShelf, Academy_DrawBookShelf, 16},
    /* 20 */ {Library_InitItemList, Library_UpdateItemList, Library_DrawItemList, 16},
    /* 21 */ {Library_InitControlsMenu, Library_UpdateControlsMenu, Library_DrawControlsMenu, 16},
    /* 22 */ {Library_InitControlsPage, Library_UpdateControlsPage, Library_DrawControlsPage, 16},
    /* 23 */ {Library_InitEggHub, Library_UpdateEggHub, nullptr, 16},
    /* 24 */ {Library_InitNameGroupGrid, Library_UpdateNameGroupGrid, Library_DrawNameGroupGrid, -1},
    /* 25 */ {Library_InitEggGroupGrid, Library_UpdateEggGroupGrid, Library_DrawEggGroupGrid, -1},
    /* 26 */ {Library_InitSpeciesEggGroup, Library_UpdateSpeciesEggGroup, Library_DrawSpeciesEggGroup, -1},
    /* 27 */ {Academy_InitGroupLists, Academy_RunGroupLists, Academy_DrawGroupLists, -1},
    /* 28 */ {Library_InitBabyGrid, Library_UpdateBabyGrid, Library_DrawBabyGrid, -1},
    /* 29 */ {Library_InitEggPartners, Library_UpdateEggPartners, Library_DrawEggPartners, -1},
    /* 30 */ {},
    /* 31 */ {Academy_InitBattleCourse, Academy_RunBattleCourse, Academy_DrawBattleCourse, 14},
    /* 32 */ {nullptr, Academy_RunBattleHandOver, Academy_DrawBattleCourse, -1},
    /* 33 */ {},
    /* 34 */ {},
    /* 35 */ {},
    /* 36 */ {Academy_InitCourseBoard, Academy_RunCourseBoard, nullptr, 4},
    /* 37 */ {},
    /* 38 */ {},
    /* 39 */ {},
};

// The initialisers have to follow the member order of AcademyHooks, as C++ demands of designated
// ones, and a member left out becomes null. The entries are plain function addresses, so the table
// is filled before any code runs and needs no step in Academy_Open.
AcademyHooks gAcademyHooks = {
    .update_family_portraits = Library_UpdateFamilyPortraits,
    .update_species_model = Academy_UpdateSpeciesModel,
    .set_course_return = Academy_SetCourseReturn,
    .reset_book_shelf = Academy_ResetBookShelf,
    .reset_species_search = Academy_ResetSpeciesSearch,
    .reset_move_search = Library_ResetMoveSearch,
    .reset_type_chart = Library_ResetTypeChart,
    .reset_egg_hub = Library_ResetEggHub,
    .reset_controls_choice = Library_ResetControlsChoice,
};
