// The Battle Debug list: one row per trainer of the game's opponent tables (castle rooms, the
// extra trainers, the cups, the rival and the other modes) for a round, and the list's movement.
// The menu screens that draw it are still to come. Game main thread.
#pragma once

#include <cstdint>

struct DbgBattleEntry {
    uint16_t mode;
    uint8_t room;
    uint8_t row;
    uint8_t extra;  // 255 none, 0 or 1 an extra trainer
    uint8_t trainer_class;  // 1-based
    uint8_t name;           // 1-based
    uint8_t rows;           // rows of its table
};
static_assert(sizeof(DbgBattleEntry) == 8);

constexpr int32_t kDbgBattleMaxEntries = 256;
constexpr int32_t kDbgBattleVisibleRows = 12;

// The bytes and size of opponent table n of the trainer archive, or null.
using DbgTableLoader = const uint8_t* (*)(int32_t table, uint32_t* size, void* user);
// Builds the list of a round into out (kDbgBattleMaxEntries); the number of entries.
int32_t dbg_battle_build_list(int32_t second_round, DbgTableLoader load, void* user, DbgBattleEntry* out);
// The group of an entry: 0 castle rooms, 1 extra trainers, then one per other mode word.
int32_t dbg_battle_group(const DbgBattleEntry& e);
// The selection after the menu's buttons (D-pad up/down by one, wrapping; left/right by twelve,
// stopping at the ends; C-down the next group's first row, C-up the current or previous group's).
int32_t dbg_battle_move(const DbgBattleEntry* list, int32_t count, int32_t selected, uint16_t pressed);
// A Move Debug battle is left when L and R are both held and one of them was just pressed.
bool dbg_move_quit_check_buttons(uint16_t held, uint16_t pressed);
