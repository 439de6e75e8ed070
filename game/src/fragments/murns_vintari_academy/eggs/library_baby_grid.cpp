// Screen 28 (the console's fragment44_20CBF0): the baby creatures of a letter group; A opens the
// chosen baby's egg combinations (screen 29), whose return finds the same place.
#include "fragments/murns_vintari_academy/eggs/library_eggs.h"

namespace {

constexpr const char* kWhere = "game\\src\\fragments\\murns_vintari_academy\\fragment44_20CBF0";

}  // namespace

void Library_InitBabyGrid() {
    Library_InitLetterGrid(gBabyGridReturn, LibraryBabyGroup, true, kWhere);
}

int32_t Library_UpdateBabyGrid() {
    int32_t next = 28;
    if (Library_RunLetterGrid(gBabyGridReturn, LibraryBabyGroup, &next) != 0) {
        gAcademySpeciesPageInput.return_screen = 28;
        gAcademySpeciesPageInput.button = 1;
        next = 29;
    }
    return next;
}

void Library_DrawBabyGrid() {
    Library_DrawLetterGrid();
}
