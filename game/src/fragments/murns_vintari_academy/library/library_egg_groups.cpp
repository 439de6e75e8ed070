// The egg-group lists the library's pages share (the console's fragment44_20BDB0 holds them with
// screen 24).
#include "fragments/murns_vintari_academy/library/library_egg_groups.h"

#include "fragments/murns_vintari_academy/library/library_moves.h"

namespace {

// Finds which species belong to an egg group by walking the creature order and comparing 4-bit
// group numbers, packed two to a byte.
constexpr int32_t kSpeciesCount = 251;

}  // namespace

// Both halves of the byte are tried: groups 0x25 matches group 5 by its low half and group 2 by
// its high half.
bool Library_SharesEggGroup(int32_t groups, int32_t group) {
    const int32_t g = group & 15;
    return (groups >> 4 & 15) == g || (groups & 15) == g;
}

bool Library_HaveCommonEggGroup(int32_t a, int32_t b) {
    return Library_SharesEggGroup(a, b >> 4) || Library_SharesEggGroup(a, b);
}

void Library_ListEggGroupMembers(int16_t* list, int32_t group) {
    if (group == 0) {
        group = kGenderUnknownGroup;
    }
    int32_t n = 0;
    // Stopping at kEggListRoom - 1 entries leaves the last place for the -1 end mark.
    for (int32_t position = 1; position <= kSpeciesCount && n < kEggListRoom - 1; position++) {
        const int32_t species = Library_SpeciesAt(position);
        if (species < 1 || species > kSpeciesCount) {
            continue;
        }
        const int32_t g = Library_EggGroups(species);
        bool listed = false;
        if (group == 13 || group == kNoEggsGroup) {
            listed = Library_SharesEggGroup(g, group);
        } else if (group == kGenderUnknownGroup) {
            // 16 does not fit in four bits and would compare as 0, so the whole byte is tested
            // instead.
            listed = g == 0;
        } else {
            listed = Library_HasGender(species) && Library_SharesEggGroup(g, group);
        }
        if (listed) {
            list[n++] = int16_t(species);
        }
    }
    list[n] = -1;
}
