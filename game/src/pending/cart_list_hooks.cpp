// Not a stand-in: the cartridge lists' calls, which the data layer's list handles make below the
// cartridge layer, answered through the hook table that layer fills when it reads the slots
// (gbcart/lists.cpp builds them); unset (a program or a test without the layer), no list holds an
// entry and no slot reads as first-generation.
#include "pending/pending.h"

namespace {
GbCartListHooks g_hooks{};
}

void GbCart_SetListHooks(const GbCartListHooks& hooks) {
    g_hooks = hooks;
}

const GbCartListHooks& GbCart_ListHooks() {
    return g_hooks;
}

bool GbCart_IsFirstGen(int32_t slot) {
    return g_hooks.first_gen != nullptr && g_hooks.first_gen(slot);
}

int32_t GbCart_GetListLength(int32_t kind, int32_t slot, int32_t index) {
    return g_hooks.length != nullptr ? g_hooks.length(kind, slot, index) : 0;
}

void GbCart_TruncateList(int32_t kind, int32_t slot, int32_t index, int32_t length) {
    if (g_hooks.truncate != nullptr) {
        g_hooks.truncate(kind, slot, index, length);
    }
}

int32_t GbCart_ReadListEntry(int32_t kind, int32_t slot, int32_t index, int32_t entry, void* destination) {
    return g_hooks.read != nullptr ? g_hooks.read(kind, slot, index, entry, destination) : 0;
}

int32_t GbCart_WriteListEntry(int32_t kind, int32_t slot, int32_t index, int32_t entry, const void* source) {
    return g_hooks.write != nullptr ? g_hooks.write(kind, slot, index, entry, source) : 0;
}
