// The item haul's tables from its window, read through guards: an index the cartridge gives that
// leaves its table reads a safe row. Game main thread only.
#pragma once

#include <cstdint>

#include "fragments/item_haul/item_haul.h"
#include "game_link.h"

// Kind k's row (kinds outside 0..8 read kind 0).
const HaulItemKind& ItemHaul_Kind(int32_t kind);
// Row r of the player orders; a row naming a player outside 0..3 reads as 0, 1, 2, 3.
const int32_t* ItemHaul_OrderRow(int32_t row);
// Candidate k of direction set `set` (0, 1 deliver right and left, 2, 3 fetch right and left).
HaulXZ ItemHaul_Candidate(int32_t set, int32_t k);
// Candidate 0 of both fetch sets.
void ItemHaul_SetFetchCandidate(const HaulXZ& c);
// A load as an index of the six by-load tables (0..5).
int32_t ItemHaul_LoadIndex(int32_t load);
