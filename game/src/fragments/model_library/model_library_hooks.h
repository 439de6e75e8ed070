// What the model library reads of the battle's effect object it draws for (flags, colours and
// frame); the battle's objects exist only in a battle.
// The table is owned here; the flow fills it (flow/hook_install.h) at boot. A hook left unset
// answers as the game does without the part that fills it.
#pragma once

#include <cstdint>

struct ModelLibraryHooks {
    uint32_t (*object_flags)(const void* object) = nullptr;
    uint32_t (*object_prim_color)(const void* object) = nullptr;
    uint32_t (*object_env_color)(const void* object) = nullptr;
    int32_t (*object_frame_counter)(const void* object) = nullptr;
};
const ModelLibraryHooks& ModelLibraryHooks_Get();
void ModelLibraryHooks_Set(const ModelLibraryHooks& hooks);

uint32_t ModelLibraryHooks_ObjectFlags(const void* object);
uint32_t ModelLibraryHooks_ObjectPrimColor(const void* object);
uint32_t ModelLibraryHooks_ObjectEnvColor(const void* object);
int32_t ModelLibraryHooks_ObjectFrameCounter(const void* object);
