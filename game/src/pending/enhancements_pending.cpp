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
bool hue_is_shiny(const void*) {
    return false;
}
int32_t hue_for_creature(const void*, int32_t, int32_t game_hue) {
    return game_hue;
}
int32_t color_variant_index(int32_t) {
    return 0;
}
uint16_t color_variant_shift16(uint16_t color, int32_t) {
    return color;
}
uint32_t color_variant_shift32(uint32_t color, int32_t) {
    return color;
}
int32_t enh_analog_to_digital_axes() {
    return 0;
}
bool enh_mobile_brevast_enabled() {
    return false;
}
bool port_debug_menu_enabled() {
    return false;
}
int32_t port_debug_menu_count() {
    return 0;
}
void port_debug_menu_run(int32_t) {}
void subtitles_draw_overlay(Gfx**, int32_t) {}
