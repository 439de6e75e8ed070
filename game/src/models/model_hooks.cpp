/*
 * Keeps one table of optional callbacks and forwards calls to it. ModelHooks_Set replaces the
 * whole table, so changing a single hook means starting from a copy of ModelHooks_Get.
 */
#include "models/model_hooks.h"

namespace {

ModelHooks g_hooks;

}  // namespace

const ModelHooks& ModelHooks_Get() {
    return g_hooks;
}

void ModelHooks_Set(const ModelHooks& hooks) {
    g_hooks = hooks;
}

bool ModelHooks_HueShinyShown(const void* record, int32_t game_value) {
    // With no hook the game's own value decides, and any nonzero value is true.
    return g_hooks.hue_shiny_shown != nullptr ? g_hooks.hue_shiny_shown(record, game_value) : game_value != 0;
}

void ModelHooks_ParticlesReset(ModelObject* object) {
    if (g_hooks.particles_reset != nullptr) {
        g_hooks.particles_reset(object);
    }
}

void ModelHooks_ParticlesBeginFrame() {
    if (g_hooks.particles_begin_frame != nullptr) {
        g_hooks.particles_begin_frame();
    }
}
