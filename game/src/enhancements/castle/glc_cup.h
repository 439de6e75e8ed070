// The castle's Cup mode (castle continues = 2): the twenty rooms' trainers regrouped into five
// cups of eight, fought one cup at a time, with the cup tables 72-81 made on demand in the game's
// trainer-table format and the progress kept per round in port_enh's cup progress words. Hooks of
// the castle's flow, its room select, the session's table choice and the opponent-table loader;
// each answers as if the mode were off while a debug-menu battle runs, except the plain line-up
// queries (cup_home, cup_trainer, cup_leaders). Game main thread.
//
//   const int32_t n = Session_ModeToTable(0x300, room, round);   // 72 + 2 x cup + round in a cup
//   void* table = enh_glc_cup_table_load(archive, n);              // made from the source rooms
//
// The castle's Cup mode (`gEnhancements.GlcContinues` 2): the five cups of eight trainers regrouped
// from the castle rooms, their tables 72-81 made on demand in the game's trainer-table format
// (`enh_glc_cup_table_load`, through `dbg_battle_table`), the table choice of `Session_ModeToTable`
// (`data/session.cpp`, which asks the mode through the data layer's hook), the room, stage and
// music of the castle flow, the cleared cups in `port_enh`'s progress words
// (`enh_glc_cup_progress`) and the cleared castle in the save; the room select's questions
// (`glc_castle_hooks.cpp`) and its teams (`enh_glc_team_row`: rows 72-81 made, others the
// archive's; a made table frees the source tables it loaded). Every hook that decides by the mode
// answers "off" while a debug-menu battle runs (`enh_debug_battle_running`).
#pragma once

#include <cstdint>

struct RomArchive;

constexpr int32_t kCupTableBytes = 4 + 9 * 152;  // count, eight records, a terminator of 0xFF

bool enh_glc_cup_mode();
// The cup 0-4 of a castle room in Cup mode, else -1.
int32_t enh_glc_cup_index(int32_t room);
// The representative room of a cup (5, 8, 11, 21, 14), else -1.
int32_t enh_glc_cup_home(int32_t cup);
// The cup table of a castle mode word and room in Cup mode, else -1.
int32_t enh_glc_cup_table(uint16_t mode, int32_t room, int32_t second_round);
// Tables 72-81 made from their sources; any other table as the archive holds it.
void* enh_glc_cup_table_load(RomArchive* archive, int32_t table);
// The source of a cup table's trainers: the table's bytes and size, or null.
using CupSourceLoader = const uint8_t* (*)(int32_t table, uint32_t* size, void* user);
// Makes cup table 72-81 into out (kCupTableBytes); 0 for another table.
int32_t enh_glc_cup_table_make(int32_t table, uint8_t* out, CupSourceLoader load, void* user);
// The source table's trainer count of each trainer of the cup table made last for the cup.
int32_t enh_glc_cup_source_size(int32_t cup, int32_t trainer);

// The castle flow's hooks.
int32_t enh_glc_cup_room(int32_t flow_room);
int32_t enh_glc_cup_stage(int32_t stage, int32_t room, int32_t match);
int32_t enh_glc_cup_music(int32_t room, int32_t match, int32_t* scene, int32_t* index);
int32_t enh_glc_cup_cleared(int32_t room, int32_t second_round);
void enh_glc_castle_cleared(int32_t second_round);
bool enh_glc_final_cup_flag();
void enh_glc_set_final_cup_flag(bool on);

// The room select's hooks.
int32_t enh_glc_progress_fields(int32_t round, uint16_t* first, uint16_t* second, uint16_t* third, uint8_t* flags);
void enh_glc_store_flag_byte(int32_t round, uint8_t flags);
int32_t enh_glc_room_hidden(int32_t group, int32_t room);
int32_t enh_glc_four_cups_open(int32_t round, uint8_t flags);
int32_t enh_glc_four_cups_cleared(int32_t round);
int32_t enh_glc_third_cup_next(int32_t round);
int32_t enh_glc_same_cup(int32_t room_a, int32_t room_b);
int32_t enh_glc_next_cup_room(int32_t room);

// The cup cards' and the trainer memory's queries.
int32_t enh_glc_cup_trainer(int32_t cup, int32_t trainer, int32_t* room, int32_t* row, int32_t* size);
int32_t enh_glc_cup_leaders(int32_t cup, int32_t* out);
int32_t enh_glc_memory_pair(int32_t room, int32_t match, int32_t* table, int32_t* row);

// A debug-menu battle runs (Cup mode stands aside).
extern bool enh_debug_battle_running_flag;
bool enh_debug_battle_running();

// The castle's halls in Cup mode (glc_castle_hooks.cpp): the first hall's music, whether a cup's
// event is due, the room a marker leads to.
int32_t enh_glc_hall1_music(int32_t round);
int32_t enh_glc_cup_event_due(int32_t round, uint8_t events);
int32_t enh_glc_cup_target_room(int32_t marker_room);
// The castle's teams: rows 72-81 are the cup tables made from other rows, others the archive's
// entry; the bytes held (0 without a table) (glc_cup_flow.cpp).
const uint8_t* enh_glc_team_row(RomArchive* archive, int32_t row, uint32_t* size);
// The cup cards of the castle's panel (glc_cup_cards.cpp): the room colours once, the leader
// cards on a cursor move, the other trainers' cards and the team view's steps (non-zero: the hook
// placed its cards or took the step); the cursor's tint and the leader rows of the cups.
void enh_glc_patch_halls();
void enh_glc_cards_setup();
void enh_glc_cards_slide_in();
void enh_glc_cards_refresh();
int32_t enh_glc_cards_team(const void* entry_state);
int32_t enh_glc_cards_show_team(void* panel);
int32_t enh_glc_cards_hide_team(void* panel);
int32_t enh_glc_cup_cursor(int32_t cursor);
int32_t enh_glc_cup_leader_row(int32_t row);
