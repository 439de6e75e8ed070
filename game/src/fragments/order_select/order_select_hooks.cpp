/*
 * Keeps the one hook table of the order screen: the setter copies a whole table in, and each
 * forwarder calls its hook or does nothing when it is null.
 */
#include "fragments/order_select/order_select_hooks.h"

namespace {

OrderSelectHooks g_hooks;

}  // namespace

const OrderSelectHooks& OrderSelectHooks_Get() {
    return g_hooks;
}

void OrderSelectHooks_Set(const OrderSelectHooks& hooks) {
    g_hooks = hooks;
}

void OrderSelectHooks_ReaderOrderScreenEnd() {
    if (g_hooks.reader_order_screen_end != nullptr) {
        g_hooks.reader_order_screen_end();
    }
}

void OrderSelectHooks_ReaderOrderScreenFrame() {
    if (g_hooks.reader_order_screen_frame != nullptr) {
        g_hooks.reader_order_screen_frame();
    }
}
