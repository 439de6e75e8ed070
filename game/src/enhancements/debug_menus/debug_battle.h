// The debug menus' battles: the running flags and the opponent-table loader of the screens before
// and after a battle, which gives a Move Debug battle its cut table and a chosen extra trainer its
// own one, and otherwise loads through the cup tables' loader. Game main thread.
#pragma once

#include <cstdint>

struct RomArchive;

// The choices of the debug battle that runs (set by its runner).
struct DebugBattleChoice {
    int32_t extra = -1;  // -1 none, 0 or 1 an extra trainer (table 126)
    int32_t second_round = 0;
    int32_t species = 1;  // Move Debug's species and move
    int32_t move = 1;
};
extern DebugBattleChoice enh_debug_choice;

void* dbg_battle_table(RomArchive* archive, int32_t n);
// A Move Debug table cut to its first two trainers (whole records only) with every creature the
// chosen species knowing the chosen move; a table of one trainer comes back as given. out holds
// kMoveDebugTableBytes.
constexpr int32_t kMoveDebugTableBytes = 460;
int32_t dbg_move_table(const uint8_t* table, uint32_t size, int32_t species, int32_t move, uint8_t* out);
