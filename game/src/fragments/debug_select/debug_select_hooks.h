// What the debug select asks of the additions: the rows the port adds after the game's sixteen.
// The table is owned here; the additions fill it (enhancements/install.h) at boot. Unset, the
// select shows the game's rows alone.
#pragma once

#include <cstdint>

struct DebugSelectHooks {
    int32_t (*port_row_count)() = nullptr;
    const char* (*port_row_name)(int32_t row) = nullptr;
};
const DebugSelectHooks& DebugSelectHooks_Get();
void DebugSelectHooks_Set(const DebugSelectHooks& hooks);

// At least 0.
int32_t DebugSelectHooks_PortRowCount();
// Never null: a row the additions do not name is the empty text.
const char* DebugSelectHooks_PortRowName(int32_t row);
