// The egg-group lists the reference library's pages share (the egg-group section's grids and the
// species' group lists, screen 27): an egg group's members in the creature order and the groups'
// comparisons. Species and egg groups are read through the library's sources (library_moves.h).
// Game main thread only.
//
// The egg-group lists (`Library_ListEggGroupMembers`: 13 and 15 whatever the gender, 16 the species
// of group byte 0, others gendered species only) and the groups' comparisons, which the egg-group
// section and the group lists (screen 27) read.
#pragma once

#include <cstdint>

constexpr int32_t kEggListRoom = 252;  // 251 species and the end
constexpr int32_t kGenderUnknownGroup = 16, kNoEggsGroup = 15;

// The species of an egg group (0 counts as 16, the gender-unknown class) in the creature order,
// ended by -1; `list` holds kEggListRoom entries.
void Library_ListEggGroupMembers(int16_t* list, int32_t group);
bool Library_SharesEggGroup(int32_t groups, int32_t group);
// Whether two egg-group bytes have a group in common.
bool Library_HaveCommonEggGroup(int32_t a, int32_t b);
