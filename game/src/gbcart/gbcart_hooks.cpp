/*
 * Holds one program-wide hook table, replaced whole, through which card queries pass.
 */
#include "gbcart/gbcart_hooks.h"

namespace {

GbCartHooks g_hooks;

}  // namespace

const GbCartHooks& GbCartHooks_Get() {
    return g_hooks;
}

void GbCartHooks_Set(const GbCartHooks& hooks) {
    g_hooks = hooks;
}

// While the hook is null, `out` stays untouched.
bool GbCartHooks_Card(int32_t port, GbCartCard* out) {
    return g_hooks.card != nullptr && g_hooks.card(port, out);
}
