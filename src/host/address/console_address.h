// Where a console address lives in host memory, for the display-list interpreter (the engine
// set-up installs it as the interpreter's address hook). It sits beside the address space whose
// tables it reads, so the dependency points down.
#pragma once

#include <cstdint>

// Segmented addresses (up to 0x0FFFFFFF) through the segment table, 0x81000000-0x8FFFFFFF through
// the fragment slots, 0x30000000-0x4FFFFFFF through the blob slots; null for anything these tables
// do not translate (a resident address, a host pointer).
void* rt_resolve_console_address(uint64_t value);
