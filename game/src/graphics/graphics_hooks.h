// What the drawing layer calls above itself: the frame end's subtitles, the sound driver's frame
// step when a frame is handed over, a sprite file in place of the cartridge's (the academy host's
// face) and whether a creature is shown shiny (the colour variants).
// The table is owned here; the additions and the flow fill it (enhancements/install.h,
// flow/hook_install.h) at boot. A hook left unset answers as the game does without the part that
// fills it.
#pragma once

#include <cstdint>

#include "fast/Gfx.h"

struct GraphicsHooks {
    void (*subtitle_draw)(Gfx** list, int32_t hi_res) = nullptr;
    int32_t (*sound_frame)() = nullptr;
    void* (*enh_sprite_override)(void* buffer, int32_t file, int32_t unused, int32_t* handled) = nullptr;
    bool (*hue_is_shiny)(const void* record) = nullptr;
};
const GraphicsHooks& GraphicsHooks_Get();
void GraphicsHooks_Set(const GraphicsHooks& hooks);

void GraphicsHooks_SubtitleDraw(Gfx** list, int32_t hi_res);
int32_t GraphicsHooks_SoundFrame();
void* GraphicsHooks_SpriteOverride(void* buffer, int32_t file, int32_t unused, int32_t* handled);
bool GraphicsHooks_HueIsShiny(const void* record);
