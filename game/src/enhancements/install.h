// The additions' side of the hook tables: each table a lower library owns is filled with the
// additions' functions of those names. Inline, so that a test program's harness fills the tables
// of the libraries it links with the functions its link has (the recording fakes of
// tests/support/game_testing/, or the real ones where it links them); the program fills them all
// with Enh_InstallHooks, which the flow calls at boot.
#pragma once

#include "enhancements/host/academy_host.h"
#include "enhancements/host/academy_host_events.h"
#include "enhancements/battle/battle_cheats.h"
#include "enhancements/reader/battle_reader.h"
#include "enhancements/battle/battle_stat_exp.h"
#include "enhancements/debug_menus/debug_battle.h"
#include "enhancements/debug_menus/debug_menus.h"
#include "enhancements/castle/glc_cup.h"
#include "enhancements/castle/glc_extra.h"
#include "enhancements/teams/harder_rival.h"
#include "enhancements/hue/hue.h"
#include "enhancements/reader/memory_screen.h"
#include "enhancements/battle/order_queue.h"
#include "enhancements/teams/seeded_cup.h"
#include "enhancements/subtitles/subtitles.h"
#include "data/data_hooks.h"
#include "fragments/battle/base/battle_hooks.h"
#include "fragments/castle_finale/castle_finale_hooks.h"
#include "fragments/cup_select/cup_select_hooks.h"
#include "fragments/debug_select/debug_select_hooks.h"
#include "fragments/entry_select/entry_select_hooks.h"
#include "fragments/gym_leader_castle/castle_hooks.h"
#include "fragments/match_screen/match_screen_hooks.h"
#include "fragments/order_select/order_select_hooks.h"
#include "fragments/random_teams/random_teams_hooks.h"
#include "graphics/graphics_hooks.h"
#include "kernel/kernel_hooks.h"
#include "models/model_hooks.h"
#include "sound/sound_hooks.h"

// The Kernel table.
inline void Enh_InstallKernelHooks() {
    // Starts from the table as it stands, not from an empty one, so an entry this function doesn't
    // assign keeps the value it had. The edits go to a local copy and reach the library together
    // at the Set call; the other installers here follow the same read, edit, write-back pattern.
    KernelHooks hooks = KernelHooks_Get();
    // Both fields of this table are served by functions of another name, so a search for the field
    // name alone won't lead to the code that runs.
    hooks.enh_message_override = enh_host_text;
    hooks.enh_message_file_entries = enh_host_text_count;
    // Without this write-back the assignments would be lost with the local copy.
    KernelHooks_Set(hooks);
}

// The Graphics table.
inline void Enh_InstallGraphicsHooks() {
    GraphicsHooks hooks = GraphicsHooks_Get();
    hooks.subtitle_draw = subtitle_draw;
    // Served by enh_host_picture, whose name differs from the field's; the two entries around it
    // keep the same name on both sides.
    hooks.enh_sprite_override = enh_host_picture;
    // This table gets the form that works out the game's own answer from the record's DVs. The
    // Model table gets hue_shiny_shown, where the caller passes that answer in.
    hooks.hue_is_shiny = hue_is_shiny;
    GraphicsHooks_Set(hooks);
}

// The Sound table.
inline void Enh_InstallSoundHooks() {
    SoundHooks hooks = SoundHooks_Get();
    // Its counterpart subtitle_draw sits in the Graphics table, so a harness that wants both has
    // to run both installers.
    hooks.subtitle_note_line = subtitle_note_line;
    hooks.enh_extra_stage_take = enh_extra_stage_take;
    SoundHooks_Set(hooks);
}

// The Data table.
inline void Enh_InstallDataHooks() {
    DataHooks hooks = DataHooks_Get();
    hooks.enh_glc_cup_table = enh_glc_cup_table;
    // With the hue setting off it hands back the angle it was given, so the entry can stay
    // installed whatever the setting is.
    hooks.hue_model_value = hue_model_value;
    DataHooks_Set(hooks);
}

// The Model table.
inline void Enh_InstallModelHooks() {
    ModelHooks hooks = ModelHooks_Get();
    // Falls back to the caller's game value when there is no record or no stored choice.
    hooks.hue_shiny_shown = hue_shiny_shown;
    ModelHooks_Set(hooks);
}

// The Battle table.
inline void Enh_InstallBattleHooks() {
    BattleHooks hooks = BattleHooks_Get();
    // Each assignment is checked against the field's type, so a signature changed on one side
    // alone stops the build here and not at run time.
    hooks.cheat_battle_stats = cheat_battle_stats;
    hooks.cheat_foe_never_hits = cheat_foe_never_hits;
    hooks.cheat_infinite_hp = cheat_infinite_hp;
    hooks.cheat_infinite_pp = cheat_infinite_pp;
    hooks.cheat_move_first = cheat_move_first;
    hooks.cheat_never_miss = cheat_never_miss;
    hooks.cheat_no_status = cheat_no_status;
    hooks.cheat_status_cure_played = cheat_status_cure_played;
    hooks.cheat_status_cure_reset = cheat_status_cure_reset;
    hooks.cheat_status_cure_sync = cheat_status_cure_sync;
    hooks.dbg_move_quit_check = dbg_move_quit_check;
    hooks.enh_host_has_line = enh_host_has_line;
    hooks.enh_host_line_filter = enh_host_line_filter;
    hooks.enh_host_note_event = enh_host_note_event;
    hooks.enh_host_special_event = enh_host_special_event;
    // The four hue entries work as one group: clear resets a ring slot's notes, record writes
    // them, play makes a slot's pair the current one, and shiny reads that pair. With play left
    // out, shiny would go on answering from an older pair.
    hooks.hue_battle_clear = hue_battle_clear;
    hooks.hue_battle_play = hue_battle_play;
    hooks.hue_battle_record = hue_battle_record;
    hooks.hue_battle_shiny = hue_battle_shiny;
    hooks.move_is_legal = move_is_legal;
    hooks.order_queue_battle_start = order_queue_battle_start;
    hooks.order_queue_command_input = order_queue_command_input;
    hooks.order_queue_draw_glyph = order_queue_draw_glyph;
    hooks.order_queue_draw_text = order_queue_draw_text;
    hooks.order_queue_element_alpha = order_queue_element_alpha;
    hooks.order_queue_elements = order_queue_elements;
    hooks.order_queue_frame = order_queue_frame;
    hooks.order_queue_shown_hp = order_queue_shown_hp;
    hooks.order_queue_shown_status = order_queue_shown_status;
    // The reader entries share one state. Most of them return at once until reader_battle_start
    // has built the cards, and reader_note_speed_compare has to run before the reader_turn_order
    // it belongs to.
    hooks.reader_battle_end = reader_battle_end;
    hooks.reader_battle_start = reader_battle_start;
    hooks.reader_item_message = reader_item_message;
    hooks.reader_move_shown = reader_move_shown;
    hooks.reader_note_move_row = reader_note_move_row;
    hooks.reader_note_speed_compare = reader_note_speed_compare;
    hooks.reader_note_switch = reader_note_switch;
    hooks.reader_record_played = reader_record_played;
    hooks.reader_sent_out = reader_sent_out;
    hooks.reader_turn_order = reader_turn_order;
    hooks.reader_update_card_models = reader_update_card_models;
    hooks.reader_update_cards = reader_update_cards;
    hooks.stat_exp_apply = stat_exp_apply;
    BattleHooks_Set(hooks);
}

// The CupSelect table.
inline void Enh_InstallCupSelectHooks() {
    CupSelectHooks hooks = CupSelectHooks_Get();
    // The seeded cup is spread over two tables: these four entries and the two in the RandomTeams
    // table.
    hooks.seeded_cup_division_start = seeded_cup_division_start;
    hooks.seeded_cup_input = seeded_cup_input;
    hooks.seeded_cup_publish = seeded_cup_publish;
    hooks.seeded_cup_reset = seeded_cup_reset;
    CupSelectHooks_Set(hooks);
}

// The OrderSelect table.
inline void Enh_InstallOrderSelectHooks() {
    OrderSelectHooks hooks = OrderSelectHooks_Get();
    // These work on the same state as the reader entries of the Battle table. reader_battle_start
    // calls the end function itself, so a battle begins in battle mode even if the screen didn't.
    hooks.reader_order_screen_end = reader_order_screen_end;
    hooks.reader_order_screen_frame = reader_order_screen_frame;
    OrderSelectHooks_Set(hooks);
}

// The Castle table.
inline void Enh_InstallCastleHooks() {
    CastleHooks hooks = CastleHooks_Get();
    hooks.enh_glc_cards_hide_team = enh_glc_cards_hide_team;
    hooks.enh_glc_cards_refresh = enh_glc_cards_refresh;
    hooks.enh_glc_cards_setup = enh_glc_cards_setup;
    hooks.enh_glc_cards_show_team = enh_glc_cards_show_team;
    hooks.enh_glc_cards_slide_in = enh_glc_cards_slide_in;
    hooks.enh_glc_cards_team = enh_glc_cards_team;
    hooks.enh_glc_cup_cursor = enh_glc_cup_cursor;
    hooks.enh_glc_cup_event_due = enh_glc_cup_event_due;
    hooks.enh_glc_cup_home = enh_glc_cup_home;
    hooks.enh_glc_cup_index = enh_glc_cup_index;
    hooks.enh_glc_cup_leader_row = enh_glc_cup_leader_row;
    // Also an entry of the MatchScreen table, as is enh_extra_trainer_test_table below; a change
    // to either signature has to be made in both hook structs.
    hooks.enh_glc_cup_mode = enh_glc_cup_mode;
    hooks.enh_glc_cup_target_room = enh_glc_cup_target_room;
    hooks.enh_glc_four_cups_cleared = enh_glc_four_cups_cleared;
    hooks.enh_glc_hall1_music = enh_glc_hall1_music;
    hooks.enh_glc_patch_halls = enh_glc_patch_halls;
    hooks.enh_glc_progress_fields = enh_glc_progress_fields;
    hooks.enh_glc_room_hidden = enh_glc_room_hidden;
    hooks.enh_glc_same_cup = enh_glc_same_cup;
    hooks.enh_glc_store_flag_byte = enh_glc_store_flag_byte;
    hooks.enh_glc_team_row = enh_glc_team_row;
    hooks.enh_extra_trainer_test_table = enh_extra_trainer_test_table;
    CastleHooks_Set(hooks);
}

// The RandomTeams table.
inline void Enh_InstallRandomTeamsHooks() {
    RandomTeamsHooks hooks = RandomTeamsHooks_Get();
    hooks.seeded_cup_log_team = seeded_cup_log_team;
    // Goes with the seeded cup entries of the CupSelect table.
    hooks.seeded_cup_roll = seeded_cup_roll;
    RandomTeamsHooks_Set(hooks);
}

// The MatchScreen table.
inline void Enh_InstallMatchScreenHooks() {
    MatchScreenHooks hooks = MatchScreenHooks_Get();
    hooks.dbg_battle_table = dbg_battle_table;
    hooks.enh_debug_battle_running = enh_debug_battle_running;
    // The same function as in the Castle table, so both callers get the same answer.
    hooks.enh_extra_trainer_test_table = enh_extra_trainer_test_table;
    hooks.enh_glc_cup_mode = enh_glc_cup_mode;
    hooks.harder_rival_apply = harder_rival_apply;
    MatchScreenHooks_Set(hooks);
}

// The EntrySelect table.
inline void Enh_InstallEntrySelectHooks() {
    EntrySelectHooks hooks = EntrySelectHooks_Get();
    // Begin comes before input, because it keeps the stick's horizontal axis and LZ out of the pad
    // additions for the next two reads.
    hooks.hue_picker_begin = hue_picker_begin;
    hooks.hue_picker_draw = hue_picker_draw;
    // Answers 1 when the look changed, which is the caller's cue that the creature shown is out of
    // date.
    hooks.hue_picker_input = hue_picker_input;
    hooks.memory_screen_frame = memory_screen_frame;
    EntrySelectHooks_Set(hooks);
}

// The CastleFinale table.
inline void Enh_InstallCastleFinaleHooks() {
    CastleFinaleHooks hooks = CastleFinaleHooks_Get();
    hooks.enh_glc_final_cup_flag = enh_glc_final_cup_flag;
    CastleFinaleHooks_Set(hooks);
}

// The DebugSelect table.
inline void Enh_InstallDebugSelectHooks() {
    DebugSelectHooks hooks = DebugSelectHooks_Get();
    // The fields speak of rows and the functions of a debug menu, so here too the names on the two
    // sides differ.
    hooks.port_row_count = port_debug_menu_count;
    hooks.port_row_name = port_debug_menu_name;
    DebugSelectHooks_Set(hooks);
}

// Every table above.
void Enh_InstallHooks();
