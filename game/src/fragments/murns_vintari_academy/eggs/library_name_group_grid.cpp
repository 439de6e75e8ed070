// Screen 24 (the console's fragment44_20BDB0): the creatures of a letter group, a grid with a
// cursor; A opens the chosen creature's egg group (screen 26 for a single group, 27 for two),
// whose return finds the same place.
//
// Screen 24, a letter group's creatures (A opens 26 for one group, 27 for two);
// `library_egg_group_grid.cpp`: screen 25, an egg group's creatures;
// `library_species_egg_group.cpp`: screen 26, one creature's single group; `library_baby_grid.cpp`:
// screen 28, a letter group's babies.
#include "fragments/murns_vintari_academy/eggs/library_eggs.h"
#include "fragments/murns_vintari_academy/library/library_moves.h"

namespace {

constexpr const char* kWhere = "game\\src\\fragments\\murns_vintari_academy\\fragment44_20BDB0";

}  // namespace

void Library_InitNameGroupGrid() {
    Library_InitLetterGrid(gNameGridReturn, LibraryNameGroup, false, kWhere);
}

int32_t Library_UpdateNameGroupGrid() {
    int32_t next = 24;
    const int32_t species = Library_RunLetterGrid(gNameGridReturn, LibraryNameGroup, &next);
    if (species != 0) {
        LibraryNameGroup = int16_t(species);
        gAcademySpeciesPageInput.species = int16_t(species);
        const int32_t g = Library_EggGroups(species);
        next = (g >> 4 & 15) == (g & 15) ? 26 : 27;
    }
    return next;
}

void Library_DrawNameGroupGrid() {
    Library_DrawLetterGrid();
}
