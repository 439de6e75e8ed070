/*
 * Holds a single hook table and wraps its calls in null checks, so callers need not know whether a
 * hook is set.
 */
#include "kernel/kernel_hooks.h"

namespace {

KernelHooks g_hooks;

}  // namespace

const KernelHooks& KernelHooks_Get() {
    return g_hooks;
}

void KernelHooks_Set(const KernelHooks& hooks) {
    // Replaces the whole table: to change one hook, start from a copy of KernelHooks_Get's.
    g_hooks = hooks;
}

const char* KernelHooks_MessageOverride(int32_t file, int32_t entry) {
    return g_hooks.enh_message_override != nullptr ? g_hooks.enh_message_override(file, entry) : nullptr;
}

int32_t KernelHooks_MessageFileEntries(int32_t file) {
    return g_hooks.enh_message_file_entries != nullptr ? g_hooks.enh_message_file_entries(file) : 0;
}

void KernelHooks_CartRemovalPoll() {
    if (g_hooks.cart_removal_poll != nullptr) {
        g_hooks.cart_removal_poll();
    }
}
