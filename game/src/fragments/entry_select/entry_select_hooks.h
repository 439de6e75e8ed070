// What the entry select calls of the additions: the colour picker on the creature card and the
// trainer memory's window on the source picker.
// The table is owned here; the additions fill it (enhancements/install.h) at boot. A hook left
// unset answers as the game does without the part that fills it.
#pragma once

#include <cstdint>

struct InputPad;

struct EntrySelectHooks {
    void (*hue_picker_begin)() = nullptr;
    void (*hue_picker_draw)(int32_t x, int32_t y, int32_t width, int32_t height, const void* record) = nullptr;
    int32_t (*hue_picker_input)(const void* record, const InputPad* pad) = nullptr;
    int32_t (*memory_screen_frame)(int32_t player) = nullptr;
};
const EntrySelectHooks& EntrySelectHooks_Get();
void EntrySelectHooks_Set(const EntrySelectHooks& hooks);

void EntrySelectHooks_HuePickerBegin();
void EntrySelectHooks_HuePickerDraw(int32_t x, int32_t y, int32_t width, int32_t height, const void* record);
int32_t EntrySelectHooks_HuePickerInput(const void* record, const InputPad* pad);
int32_t EntrySelectHooks_MemoryScreenFrame(int32_t player);
