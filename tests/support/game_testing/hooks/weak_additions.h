// The additions' functions as the test support's installers name them: weak, so that a table is
// filled with what the program has for other reasons (a recording fake of this folder, or the real
// addition its test names), and an installer never pulls an addition into a program by itself. A
// hook left unset answers as the game does without the addition. Included before
// enhancements/install.h.
#pragma once

#include <cstdint>

#include "data/data_hooks.h"
#include "fragments/battle/base/battle_hooks.h"
#include "fragments/castle_finale/castle_finale_hooks.h"
#include "fragments/cup_select/cup_select_hooks.h"
#include "fragments/debug_select/debug_select_hooks.h"
#include "fragments/entry_select/entry_select_hooks.h"
#include "fragments/gym_leader_castle/castle_hooks.h"
#include "fragments/match_screen/match_screen_hooks.h"
#include "fragments/model_library/model_library_hooks.h"
#include "fragments/order_select/order_select_hooks.h"
#include "fragments/random_teams/random_teams_hooks.h"
#include "graphics/graphics_hooks.h"
#include "kernel/kernel_hooks.h"
#include "models/model_hooks.h"
#include "sound/sound_hooks.h"

// A weak function that nothing defines gets a null address at link time instead of an
// undefined-symbol error. Its address can therefore be stored in a table or tested, but a direct
// call must be guarded by that test. An undefined weak name also does not make the linker take a
// member out of a static library: enh_host_text stays null until the program links a definition
// for some other reason.
[[gnu::weak]] const char* enh_host_text(int32_t file, int32_t entry);
[[gnu::weak]] int32_t enh_host_text_count(int32_t file);
[[gnu::weak]] void subtitle_draw(Gfx** list, int32_t hi_res);
// Parameter names here are documentation only. The linker matches a definition by function name
// and parameter types, so a definition may name them differently.
[[gnu::weak]] void* enh_host_picture(void* buffer, int32_t file, int32_t unused, int32_t* handled);
[[gnu::weak]] bool hue_is_shiny(const void* record);
[[gnu::weak]] void subtitle_note_line(int32_t request);
// The attribute has to be seen before the first use of the name in a translation unit, and it
// counts for that unit alone. A source file that uses the name without this declaration makes an
// ordinary strong reference.
[[gnu::weak]] int32_t enh_extra_stage_take();
[[gnu::weak]] int32_t port_debug_menu_count();
[[gnu::weak]] const char* port_debug_menu_name(int32_t row);
// With C++ linkage the parameter types are part of the symbol. If the definition took mode as
// int32_t while this line kept uint16_t, the two would be different functions: the weak one would
// resolve to null and the hook would stay unset, with no link error to show it. Change both
// together.
[[gnu::weak]] int32_t enh_glc_cup_table(uint16_t mode, int32_t room, int32_t second_round);
[[gnu::weak]] int32_t hue_model_value(const void* record, int32_t species, int32_t game_angle);
[[gnu::weak]] bool hue_shiny_shown(const void* record, int32_t game_value);
[[gnu::weak]] void cheat_battle_stats(int32_t side);
[[gnu::weak]] int32_t cheat_foe_never_hits(int32_t attacker, int32_t defender);
[[gnu::weak]] int32_t cheat_infinite_hp(int32_t side, int32_t damage);
[[gnu::weak]] int32_t cheat_infinite_pp(int32_t side);
[[gnu::weak]] int32_t cheat_move_first(int32_t order_case);
[[gnu::weak]] int32_t cheat_never_miss(int32_t side);
[[gnu::weak]] void cheat_no_status(int32_t side);
[[gnu::weak]] void cheat_status_cure_played(int32_t slot);
[[gnu::weak]] void cheat_status_cure_reset();
[[gnu::weak]] void cheat_status_cure_sync();
[[gnu::weak]] bool dbg_move_quit_check();
[[gnu::weak]] bool enh_host_has_line(int32_t side, int32_t group, int32_t entry);
[[gnu::weak]] bool enh_host_line_filter(int32_t group, int32_t kind, int32_t value, int32_t move_type,
                                        int32_t type1, int32_t type2);
[[gnu::weak]] void enh_host_note_event(int32_t side, int32_t flag);
[[gnu::weak]] int32_t enh_host_special_event(int32_t attacker_group, int32_t defender_group, int32_t move,
                                             int32_t type1, int32_t type2, int32_t second_flag,
                                             int32_t* side);
// Weak names resolve one by one, not as a group. A program that defines hue_battle_play but not
// hue_battle_clear gets one address and one null, so a table can be partly filled.
[[gnu::weak]] void hue_battle_clear(int32_t slot);
[[gnu::weak]] void hue_battle_play(int32_t slot);
[[gnu::weak]] void hue_battle_record(int32_t slot, int32_t side, const void* record);
[[gnu::weak]] int32_t hue_battle_shiny(int32_t side, int32_t game_flag);
[[gnu::weak]] bool move_is_legal(int32_t species, int32_t move, int32_t level);
[[gnu::weak]] void order_queue_battle_start();
[[gnu::weak]] void order_queue_command_input(int32_t side);
// BattleHudElement is used only through pointers here, so its name must be declared by the headers
// above but its layout is not needed.
[[gnu::weak]] void order_queue_draw_glyph(const BattleHudElement* element);
[[gnu::weak]] void order_queue_draw_text(const BattleHudElement* element);
[[gnu::weak]] int32_t order_queue_element_alpha(const BattleHudElement* element);
[[gnu::weak]] BattleHudElement* order_queue_elements(int32_t* count);
[[gnu::weak]] void order_queue_frame();
[[gnu::weak]] int32_t order_queue_shown_hp(const BattleHudElement* element, int32_t slot, int32_t hp);
[[gnu::weak]] int32_t order_queue_shown_status(const BattleHudElement* element, int32_t slot, int32_t status);
[[gnu::weak]] void reader_battle_end();
[[gnu::weak]] void reader_battle_start();
[[gnu::weak]] void reader_item_message(int32_t side, int32_t message, const char* text);
[[gnu::weak]] void reader_move_shown(int32_t side, int32_t move);
[[gnu::weak]] void reader_note_move_row(int32_t slot, int32_t side, int32_t move);
[[gnu::weak]] void reader_note_speed_compare();
[[gnu::weak]] void reader_note_switch(int32_t side, int32_t has_hp);
[[gnu::weak]] void reader_record_played(int32_t slot);
[[gnu::weak]] void reader_sent_out(int32_t side, int32_t slot);
[[gnu::weak]] void reader_turn_order(int32_t verdict);
[[gnu::weak]] void reader_update_card_models();
[[gnu::weak]] void reader_update_cards();
[[gnu::weak]] void stat_exp_apply(void** teams);
[[gnu::weak]] void seeded_cup_division_start(int32_t is_challenge_cup);
[[gnu::weak]] int32_t seeded_cup_input(int32_t is_challenge_cup, uint16_t pressed, uint16_t repeated);
[[gnu::weak]] void seeded_cup_publish();
[[gnu::weak]] void seeded_cup_reset();
[[gnu::weak]] void reader_order_screen_end();
[[gnu::weak]] void reader_order_screen_frame();
[[gnu::weak]] int32_t enh_glc_cards_hide_team(void* panel);
[[gnu::weak]] void enh_glc_cards_refresh();
[[gnu::weak]] void enh_glc_cards_setup();
[[gnu::weak]] int32_t enh_glc_cards_show_team(void* panel);
[[gnu::weak]] void enh_glc_cards_slide_in();
[[gnu::weak]] int32_t enh_glc_cards_team(const void* entry_state);
[[gnu::weak]] int32_t enh_glc_cup_cursor(int32_t cursor);
[[gnu::weak]] int32_t enh_glc_cup_event_due(int32_t round, uint8_t events);
[[gnu::weak]] int32_t enh_glc_cup_home(int32_t cup);
[[gnu::weak]] int32_t enh_glc_cup_index(int32_t room);
[[gnu::weak]] int32_t enh_glc_cup_leader_row(int32_t row);
// The return type, unlike the parameter types, is not part of an ordinary function's symbol. A
// definition returning int32_t would still link to this bool declaration, and calling it would be
// undefined behaviour.
[[gnu::weak]] bool enh_glc_cup_mode();
[[gnu::weak]] int32_t enh_glc_cup_target_room(int32_t marker_room);
[[gnu::weak]] int32_t enh_glc_four_cups_cleared(int32_t round);
[[gnu::weak]] int32_t enh_glc_hall1_music(int32_t round);
[[gnu::weak]] void enh_glc_patch_halls();
[[gnu::weak]] int32_t enh_glc_progress_fields(int32_t round, uint16_t* first, uint16_t* second,
                                              uint16_t* third, uint8_t* flags);
[[gnu::weak]] int32_t enh_glc_room_hidden(int32_t group, int32_t room);
[[gnu::weak]] int32_t enh_glc_same_cup(int32_t room_a, int32_t room_b);
[[gnu::weak]] void enh_glc_store_flag_byte(int32_t round, uint8_t flags);
[[gnu::weak]] const uint8_t* enh_glc_team_row(RomArchive* archive, int32_t row, uint32_t* size);
// A void pointer accepts any object pointer, so the compiler does not notice when the wrong
// structure is passed.
[[gnu::weak]] void seeded_cup_log_team(const void* team);
[[gnu::weak]] uint32_t seeded_cup_roll(uint32_t value, uint8_t round, int32_t trainer);
[[gnu::weak]] void* dbg_battle_table(RomArchive* archive, int32_t n);
[[gnu::weak]] bool enh_debug_battle_running();
[[gnu::weak]] int32_t enh_extra_trainer_test_table(void* table, int32_t n);
[[gnu::weak]] int32_t harder_rival_apply(void* table, uint16_t mode, int32_t second_round);
[[gnu::weak]] void hue_picker_begin();
[[gnu::weak]] void hue_picker_draw(int32_t x, int32_t y, int32_t width, int32_t height, const void* record);
[[gnu::weak]] int32_t hue_picker_input(const void* record, const InputPad* pad);
[[gnu::weak]] int32_t memory_screen_frame(int32_t player);
// A function newly named by an installer needs its own weak line here. Without one the reference
// is strong, and a program lacking the function either fails to link or draws the addition in from
// its library.
[[gnu::weak]] bool enh_glc_final_cup_flag();
