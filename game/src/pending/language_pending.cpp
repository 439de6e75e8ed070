#include "pending/pending.h"

int32_t lang_copy_message_file(int32_t, void*) {
    return 0;
}
uint32_t lang_message_file_size(int32_t) {
    return 0;
}
uint32_t lang_rom_font_offset(int, uint32_t fallback) {
    return fallback;
}
int lang_needs_port_glyphs() {
    return 0;
}
uint32_t lang_wide_char_code_point(uint32_t, uint32_t) {
    return 0;
}
const uint8_t* port_font_glyph(uint32_t, int32_t, int32_t*, int32_t*, int32_t*) {
    return nullptr;
}
