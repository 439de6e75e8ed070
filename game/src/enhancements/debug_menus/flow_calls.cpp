/*
 * Keeps one table of callbacks and forwards the ending call through it, giving 0 while the entry
 * is null.
 */
#include "enhancements/debug_menus/flow_calls.h"

namespace {

EnhFlowCalls g_calls;

}  // namespace

void enh_set_flow_calls(const EnhFlowCalls& calls) {
    g_calls = calls;
}

int32_t enh_flow_run_ending() {
    return g_calls.run_ending != nullptr ? g_calls.run_ending() : 0;
}
