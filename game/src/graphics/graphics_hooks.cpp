/*
 * Keeps one table of callbacks and calls through it, with a fallback wherever a pointer is null.
 */
#include "graphics/graphics_hooks.h"

#include "data/creature.h"

namespace {

GraphicsHooks g_hooks;

}  // namespace

const GraphicsHooks& GraphicsHooks_Get() {
    return g_hooks;
}

// Replaces the whole table; to change one hook, start from a copy of GraphicsHooks_Get.
void GraphicsHooks_Set(const GraphicsHooks& hooks) {
    g_hooks = hooks;
}

void GraphicsHooks_SubtitleDraw(Gfx** list, int32_t hi_res) {
    if (g_hooks.subtitle_draw != nullptr) {
        g_hooks.subtitle_draw(list, hi_res);
    }
}

int32_t GraphicsHooks_SoundFrame() {
    return g_hooks.sound_frame != nullptr ? g_hooks.sound_frame() : 0;
}

// A hook that is set must write *handled itself.
void* GraphicsHooks_SpriteOverride(void* buffer, int32_t file, int32_t unused, int32_t* handled) {
    if (g_hooks.enh_sprite_override != nullptr) {
        return g_hooks.enh_sprite_override(buffer, file, unused, handled);
    }
    *handled = 0;
    return nullptr;
}

bool GraphicsHooks_HueIsShiny(const void* record) {
    if (g_hooks.hue_is_shiny != nullptr) {
        return g_hooks.hue_is_shiny(record);
    }
    // A null record is not shiny.
    const auto* r = static_cast<const CreatureRecord*>(record);
    return r != nullptr && Creature_IsShinyDv(r->dv);
}
