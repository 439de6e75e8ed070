/*
 * Keeps the table of port rows and answers the select's questions about it, turning unset
 * callbacks and negative counts into no rows.
 */
#include "fragments/debug_select/debug_select_hooks.h"

namespace {

DebugSelectHooks g_hooks;

}  // namespace

const DebugSelectHooks& DebugSelectHooks_Get() {
    return g_hooks;
}

void DebugSelectHooks_Set(const DebugSelectHooks& hooks) {
    g_hooks = hooks;
}

int32_t DebugSelectHooks_PortRowCount() {
    const int32_t n = g_hooks.port_row_count != nullptr ? g_hooks.port_row_count() : 0;
    return n > 0 ? n : 0;
}

// The row is checked against the count first, so the callback is only asked for rows 0 to count -
// 1.
const char* DebugSelectHooks_PortRowName(int32_t row) {
    const char* name = g_hooks.port_row_name != nullptr && row >= 0 && row < DebugSelectHooks_PortRowCount()
                           ? g_hooks.port_row_name(row)
                           : nullptr;
    return name != nullptr ? name : "";
}
