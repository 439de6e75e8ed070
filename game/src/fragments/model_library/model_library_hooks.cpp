/*
 * Keeps one table of callbacks and forwards each object query through it, answering 0 where the
 * callback is null.
 */
#include "fragments/model_library/model_library_hooks.h"

namespace {

ModelLibraryHooks g_hooks;

}  // namespace

const ModelLibraryHooks& ModelLibraryHooks_Get() {
    return g_hooks;
}

// Replaces the whole table, so a field left null in the argument drops the callback set before;
// read, change and set to alter one.
void ModelLibraryHooks_Set(const ModelLibraryHooks& hooks) {
    g_hooks = hooks;
}

uint32_t ModelLibraryHooks_ObjectFlags(const void* object) {
    return g_hooks.object_flags != nullptr ? g_hooks.object_flags(object) : 0;
}

uint32_t ModelLibraryHooks_ObjectPrimColor(const void* object) {
    return g_hooks.object_prim_color != nullptr ? g_hooks.object_prim_color(object) : 0;
}

uint32_t ModelLibraryHooks_ObjectEnvColor(const void* object) {
    return g_hooks.object_env_color != nullptr ? g_hooks.object_env_color(object) : 0;
}

int32_t ModelLibraryHooks_ObjectFrameCounter(const void* object) {
    return g_hooks.object_frame_counter != nullptr ? g_hooks.object_frame_counter(object) : 0;
}
