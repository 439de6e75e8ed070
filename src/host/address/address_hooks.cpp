/*
 * Holds one process-wide hook table, copied whole on install, so a later install replaces every
 * hook. The wrappers let callers skip the null test.
 */
#include "host/address/address_hooks.h"

namespace {
AddressHooks g_hooks{};
}  // namespace

void address_set_hooks(const AddressHooks& hooks) {
    g_hooks = hooks;
}

const AddressHooks& address_hooks() {
    return g_hooks;
}

void address_invalidate_caches() {
    if (g_hooks.dl_invalidate_caches != nullptr) {
        g_hooks.dl_invalidate_caches();
    }
}

uint64_t address_xlat_segment_base(uint32_t segment) {
    return g_hooks.dl_xlat_segment_base != nullptr ? g_hooks.dl_xlat_segment_base(segment) : 0;
}
