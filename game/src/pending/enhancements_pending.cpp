#include "kernel/archive.h"
#include "pending/pending.h"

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
void battle_log_note_switch(int32_t, int32_t) {}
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
