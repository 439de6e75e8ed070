// The debug select's three rows of the system ("Battle Debug", "Move Debug", "Credits"), their two
// menu screens and the runner that plays a debug battle through the game's own battle flow.
// The Battle Debug list holds one row per trainer of the game's opponent tables (castle rooms,
// the extra trainers, the cups, the rival and the other modes) for a round. Game main thread.
//
//   port_debug_menu_run(0);   // the Battle Debug screen until B
//
// The debug select's rows of the system after the game's sixteen (`debug_rows.cpp`: "Battle Debug",
// "Move Debug", "Credits", shown by the select through its hook table `DebugSelectHooks` and run by
// `Mode_RunOptions` (`flow/main_loop.cpp`) as rows 17-19, also through
// `PORT_BOOT_SCENE=debug:17`..`19`); the Battle Debug list (every trainer row of the castle rooms,
// the extra trainers, the cups, the rival and the other modes for a round, at most 256; pairs in
// tables 69-71) with its movement by row, page and group and the round switch (L or R rebuilds it);
// the two menu screens (`debug_menu_screens.cpp`, regions "dbbt" and "dbmv": 640 x 480 over the
// fill 0x10D1, a 0x3265 band behind the selected row in yellow, fades before a battle and on B) and
// Credits (the ending under "dbcr"); the debug battle (`debug_battle_run.cpp`): the session of the
// chosen row, the party entry, the screens before and after the battle, the order select and the
// battle (`dbg_battle_screens`, the game's fragments), "[battle-debug]" lines, results 1 and 6
// fight again, a Move Debug battle ends after its battle (`enh_debug_battle_running` throughout,
// `enh_move_debug_battle` for Move Debug, which fights the first castle room's first row); the
// battle loop's check that leaves a Move Debug battle (L + R, `dbg_move_quit_check`). No table
// gives the sessions' participant presets: they read as zeros.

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
// The battle loop's check, every frame: in a Move Debug battle, pad 1's L + R (the loop then
// fades out and leaves the battle).
bool dbg_move_quit_check();

// The debug select's rows after the game's sixteen: 3; a row's label ("" past the last); runs a
// row (nothing past the last).
int32_t port_debug_menu_count();
const char* port_debug_menu_name(int32_t row);
void port_debug_menu_run(int32_t row);
// The rows' functions: the two menu screens (each until B) and the ending.
void dbg_battle_menu();
void dbg_move_menu();
void Credits();

// The Battle Debug screen's state, kept between visits.
struct DbgBattleMenu {
    DbgBattleEntry list[kDbgBattleMaxEntries];
    int32_t count;
    int32_t selected;
    int32_t first;  // first visible row
    int32_t second_round;
    DbgBattleEntry request;  // the entry chosen with A
};
extern DbgBattleMenu dbg_battle_state;
// What a frame's buttons did on a menu screen.
enum DbgMenuAction : int32_t { kDbgMenuNone = 0, kDbgMenuBattle = 1, kDbgMenuBack = 2 };
// Builds the list of the menu's round again, keeping the selection inside it.
void dbg_battle_menu_rebuild(DbgBattleMenu* m, DbgTableLoader load, void* user);
// The Battle Debug screen's buttons (pressed, with the D-pad's and C buttons' repeats): L or R
// switches the round and rebuilds the list, the D-pad and C-up/C-down move (event effect 1 for
// every change), A with a row copies it into the request (effect 2), B leaves (effect 3).
DbgMenuAction dbg_battle_menu_buttons(DbgBattleMenu* m, uint16_t pressed, DbgTableLoader load, void* user);

// The Move Debug screen's state: species and move 1-251, the selected line (0 species, 1 move).
struct DbgMoveMenu {
    int32_t species = 1;
    int32_t move = 1;
    int32_t line = 0;
};
extern DbgMoveMenu dbg_move_state;
// D-up/D-down switch the line, D-left/D-right step the number by 1 and C-left/C-right by 10,
// wrapping within 1-251 (effect 1); A effect 2, B effect 3.
DbgMenuAction dbg_move_menu_buttons(DbgMoveMenu* m, uint16_t pressed);

// The screens a debug battle runs: the game's fragments (the party entry, the screen before (1)
// and after (2) a battle, the order select and the battle); tests put their own.
struct MatchRecord;
struct BattleParams;
struct BattleSetup;
struct EntrySetup;
struct DbgBattleScreens {
    uint32_t (*party_entry)(EntrySetup* setup);
    uint32_t (*match_screen)(int32_t when, MatchRecord* record);
    uint32_t (*order_select)(BattleParams* params);
    void (*battle)(int32_t stage, BattleSetup* teams);
};
extern DbgBattleScreens dbg_battle_screens;
// Plays one debug battle of an entry (a Move Debug battle when enh_move_debug_battle is set) and
// comes back when it ends; results 1 and 6 of the screen after the battle play it again.
void dbg_battle_run(const DbgBattleEntry& entry);
