// The hook table of the cartridge lists the cartridge layer keeps (apart from cart_pending.cpp,
// whose calls the tests' fakes replace).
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
