#include "kernel/archive.h"
#include "pending/pending.h"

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

int32_t memory_screen_frame(int32_t) {
    return 0;
}

// The system's battle hooks: the log and the bookkeeping do nothing.
bool battle_quit_requested() {
    return false;
}
bool move_is_legal(int32_t, int32_t, int32_t) {
    return true;
}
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
void reader_order_screen_frame() {}
void reader_order_screen_end() {}

void enh_glc_cup_table_load() {}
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
