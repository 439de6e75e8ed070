// What the models call above themselves: the colour variants' shiny choice of a creature and the
// model library's particles of the soft bodies.
// The table is owned here; the additions and the flow fill it (enhancements/install.h,
// flow/hook_install.h) at boot. A hook left unset answers as the game does without the part that
// fills it.
#pragma once

#include <cstdint>

struct ModelObject;

struct ModelHooks {
    bool (*hue_shiny_shown)(const void* record, int32_t game_value) = nullptr;
    void (*particles_reset)(ModelObject* object) = nullptr;
    void (*particles_begin_frame)() = nullptr;
};
const ModelHooks& ModelHooks_Get();
void ModelHooks_Set(const ModelHooks& hooks);

bool ModelHooks_HueShinyShown(const void* record, int32_t game_value);
void ModelHooks_ParticlesReset(ModelObject* object);
void ModelHooks_ParticlesBeginFrame();
