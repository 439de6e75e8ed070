#include <cstdio>

#include "kernel/archive.h"
#include "pending/pending.h"
#include "port/lang/lang.h"
#include "port/runtime/rt_env.h"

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
bool hue_shiny_choice(const void*, int32_t game_flag) {
    return game_flag != 0;
}
int32_t hdq_shiny_hue(int32_t, int32_t stored) {
    return stored;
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
bool port_debug_menu_enabled() {
    return false;
}
int32_t port_debug_menu_count() {
    return 0;
}
void port_debug_menu_run(int32_t) {}
void subtitles_draw_overlay(Gfx**, int32_t) {}

namespace {
int32_t g_subtitle_line = -1;
uint32_t g_subtitle_count;
RtCachedSwitch<bool> g_trace_subtitles([] { return rt_env_present("PORT_TRACE_SUBTITLES"); });
}  // namespace

void subtitle_note_line(int32_t line) {
    if (line < 0x2000 || line > 0x3FFF) {
        return;
    }
    g_subtitle_line = line & 0x3FFF;
    g_subtitle_count++;
    if (g_trace_subtitles.Get()) {
        const char* text = subtitle_text(uint32_t(g_subtitle_line));
        std::fprintf(stderr, "[subtitles] line %04X: %s\n", uint32_t(g_subtitle_line), text != nullptr ? text : "(none)");
    }
}
int32_t enh_glc_cup_table(uint16_t, int32_t, int32_t) {
    return -1;
}

void* dbg_battle_table(RomArchive* archive, int32_t n) {
    return n >= 0 ? Archive_GetEntry(archive, uint32_t(n)) : nullptr;
}
int32_t enh_harder_rival_apply(void*, uint16_t, int32_t) {
    return 0;
}
int32_t enh_glc_extra_trainer_apply(void*, int32_t) {
    return 0;
}
bool enh_glc_cup_mode() {
    return false;
}
