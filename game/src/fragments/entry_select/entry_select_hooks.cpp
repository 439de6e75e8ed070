/*
 * Keeps one table of optional function pointers and forwards calls through it. With a null pointer
 * the begin and draw calls do nothing and the input and frame calls return 0. Setting copies the
 * whole table, so a pointer left null in the new table unsets that hook.
 */
#include "fragments/entry_select/entry_select_hooks.h"

namespace {

EntrySelectHooks g_hooks;

}  // namespace

const EntrySelectHooks& EntrySelectHooks_Get() {
    return g_hooks;
}

void EntrySelectHooks_Set(const EntrySelectHooks& hooks) {
    g_hooks = hooks;
}

void EntrySelectHooks_HuePickerBegin() {
    if (g_hooks.hue_picker_begin != nullptr) {
        g_hooks.hue_picker_begin();
    }
}

void EntrySelectHooks_HuePickerDraw(int32_t x, int32_t y, int32_t width, int32_t height, const void* record) {
    if (g_hooks.hue_picker_draw != nullptr) {
        g_hooks.hue_picker_draw(x, y, width, height, record);
    }
}

int32_t EntrySelectHooks_HuePickerInput(const void* record, const InputPad* pad) {
    return g_hooks.hue_picker_input != nullptr ? g_hooks.hue_picker_input(record, pad) : 0;
}

int32_t EntrySelectHooks_MemoryScreenFrame(int32_t player) {
    return g_hooks.memory_screen_frame != nullptr ? g_hooks.memory_screen_frame(player) : 0;
}
