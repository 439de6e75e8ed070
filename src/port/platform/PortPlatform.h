#pragma once

// What the program's start-up needs from the operating system, under the start-up's names; the
// calls themselves are the platform layer's (vev/platform/Platform.h). Main thread unless noted.

#include <cstddef>

#include "vev/platform/Platform.h"

// Reserves, with no access, every free region of the address space between 64 KiB and 4 GiB, so
// that every later host allocation lies at or above 4 GiB (a 32-bit value is then a console
// address, never a host pointer). Call before any thread starts.
inline void reserve_low_address_space() {
    Vev::Platform::ReserveLowAddressSpace();
}

// Starts this program again with the one argument, inheriting the environment and the working
// folder. False when the program's path is unknown, too long, or the start failed (then *error
// holds the system's error code).
inline bool platform_start_self(const char* argument, unsigned long* error) {
    return Vev::Platform::StartSelf(argument, error);
}

// Whether size bytes at address can be read now (any thread).
inline bool platform_memory_readable(const void* address, size_t size) {
    return Vev::Platform::MemoryReadable(address, size);
}
