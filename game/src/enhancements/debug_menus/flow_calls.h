// The flow's calls the additions make. The flow lies above the additions and fills this table at
// boot (flow/boot_install.cpp); a call it did not fill does nothing.
#pragma once

#include <cstdint>

struct EnhFlowCalls {
    // The ending (the credits and the closing scene), as the flow runs it after the last match.
    int32_t (*run_ending)() = nullptr;
};
void enh_set_flow_calls(const EnhFlowCalls& calls);

// The debug select's credits row: the ending through the flow; 0 without it.
int32_t enh_flow_run_ending();
