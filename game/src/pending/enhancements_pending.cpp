#include "kernel/archive.h"
#include "pending/pending.h"

int32_t enh_extra_stage_take() {
    return 0;
}
const char* enh_message_override(int32_t, int32_t) {
    return nullptr;
}
int32_t enh_message_file_entries(int32_t) {
    return 0;
}
void* enh_sprite_override(void*, int32_t, int32_t, int32_t* handled) {
    *handled = 0;
    return nullptr;
}
bool port_debug_menu_enabled() {
    return false;
}
int32_t port_debug_menu_count() {
    return 0;
}
void port_debug_menu_run(int32_t) {}
int32_t enh_glc_cup_table(uint16_t, int32_t, int32_t) {
    return -1;
}

void* dbg_battle_table(RomArchive* archive, int32_t n) {
    return n >= 0 ? Archive_GetEntry(archive, uint32_t(n)) : nullptr;
}
int32_t enh_harder_rival_apply(void*, uint16_t, int32_t) {
    return 0;
}
int32_t memory_screen_frame(int32_t) {
    return 0;
}
int32_t enh_glc_extra_trainer_apply(void*, int32_t) {
    return 0;
}
bool enh_glc_cup_mode() {
    return false;
}
bool port_debug_battle_running() {
    return false;
}

// The system's battle hooks: the log and the bookkeeping do nothing.
bool battle_quit_requested() {
    return false;
}
bool move_is_legal(int32_t, int32_t, int32_t) {
    return true;
}
void reader_turn_order(int32_t) {}
void reader_note_speed_compare() {}
void reader_note_move_row(int32_t, int32_t, int32_t) {}
void battle_log_begin() {}
void battle_log_end() {}
void battle_log_frame() {}
void battle_log_sent_out(int32_t, int32_t) {}
void battle_log_play_slot(int32_t) {}
void battle_log_note_use(int32_t, int32_t) {}
void battle_log_item_message(int32_t, int32_t, const char*) {}
void battle_log_faints() {}
void order_queue_init() {}
void order_queue_poll() {}
void order_queue_command_input(int32_t) {}
BattleHudElement* order_queue_elements(int32_t* count) {
    *count = 0;
    return nullptr;
}
int32_t order_queue_element_alpha(const BattleHudElement*) {
    return 255;
}
void order_queue_draw_glyph(const BattleHudElement*) {}
void order_queue_draw_text(const BattleHudElement*) {}
int32_t order_queue_shown_hp(const BattleHudElement*, int32_t, int32_t hp) {
    return hp;
}
int32_t order_queue_shown_status(const BattleHudElement*, int32_t, int32_t status) {
    return status;
}
bool enh_is_academy_host(int32_t trainer) {
    return trainer == 255;
}
bool enh_host_has_line(int32_t, int32_t, int32_t) {
    return true;
}
bool enh_host_line_filter(int32_t trainer, int32_t kind, int32_t condition, int32_t move_type, int32_t type1,
                          int32_t type2) {
    if (trainer != 255 || kind != 5) {
        return true;
    }
    bool typed = move_type != 255 && (move_type == type1 || move_type == type2);
    return typed && condition >= 1 && condition <= 6;
}
void battle_log_note_switch(int32_t, int32_t) {}
int32_t academy_remark_for_move(int32_t attacker_trainer, int32_t defender_trainer, int32_t move, int32_t type1,
                                int32_t type2, int32_t failing, int32_t* side_flag) {
    int32_t remark = -1;
    if (attacker_trainer == 255 && move == 153 && (type1 == 5 || type1 == 8 || type1 == 9 || type2 == 5 ||
                                                   type2 == 8 || type2 == 9)) {
        remark = 23;
    } else if (defender_trainer == 255 && failing == 1) {
        remark = 24;
    }
    if (remark >= 0 && side_flag != nullptr) *side_flag = remark & 1;
    return remark;
}
int32_t seeded_cup_input(int32_t, uint16_t, uint16_t) {
    return 0;
}
void seeded_cup_publish() {}
void seeded_cup_division_start(int32_t) {}
void seeded_cup_reset() {}
uint32_t seeded_cup_roll(uint32_t value, uint8_t, int32_t) {
    return value;
}
void seeded_cup_log_team(const void*) {}
void reader_order_screen_frame() {}
void reader_order_screen_end() {}

int32_t enh_glc_progress_fields(int32_t, uint16_t*, uint16_t*, uint16_t*, uint8_t*) {
    return 0;
}
void enh_glc_store_flag_byte(int32_t, uint8_t) {}
int32_t enh_glc_four_cups_cleared(int32_t) {
    return 0;
}
void enh_glc_cup_table_load() {}
int32_t enh_glc_hall1_music(int32_t) {
    return 0;
}
int32_t enh_glc_cup_event_due(int32_t, uint8_t) {
    return 0;
}
int32_t enh_glc_cup_target_room(int32_t) {
    return -1;
}
int32_t enh_glc_room_hidden(int32_t, int32_t) {
    return 0;
}
int32_t enh_glc_same_cup(int32_t, int32_t) {
    return 0;
}
int32_t enh_glc_cup_index(int32_t) {
    return -1;
}
int32_t enh_glc_cup_room(int32_t) {
    return -1;
}
int32_t enh_glc_cup_cursor(int32_t cursor) {
    return cursor;
}
int32_t enh_glc_cup_leader_row(int32_t row) {
    return row;
}
void enh_glc_cards_setup() {}
void enh_glc_cards_slide_in() {}
void enh_glc_cards_refresh() {}
int32_t enh_glc_cards_team(const void*) {
    return 0;
}
int32_t enh_glc_cards_show_team(void*) {
    return 0;
}
int32_t enh_glc_cards_hide_team(void*) {
    return 0;
}
