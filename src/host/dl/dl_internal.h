// Shared by the resolution, translation and arena files of the display-list code.
#pragma once

#include <cstdint>
#include <mutex>

#include "host/dl/dl.h"

namespace dl_detail {

constexpr uint64_t k4GiB = 0x100000000ull;

// The translation lock: one plain, non-recursive mutex for the display-list state.
std::mutex& xlat_lock();
const DlRuntimeHooks& hooks();

// With the translation lock held.
void* arena_request(size_t bytes);
// Empties the caches and retires the current arena.
void drop_caches_locked();
// The arena's part of the drop: the current arena becomes a generation.
void arena_retire_current_locked();
void arena_reset_for_tests();
size_t cached_list_count_locked();

bool validate_enabled();
// "<head> slide=0x%lx:" then the return addresses of the call stack (at most 10, without the
// reporting frames), then a newline; one write to standard error.
void report_with_stack(const char* head);
uint64_t program_slide();

inline uint32_t be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
inline uint16_t be16(const uint8_t* p) {
    return uint16_t((p[0] << 8) | p[1]);
}

}  // namespace dl_detail
