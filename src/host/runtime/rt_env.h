// Environment switches of the console runtime: read once, on first use, and cached. Tests change
// the environment and call rt_env_reset_for_tests() to have every switch read again.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

// The raw value of a switch at this moment (null when absent); no caching.
const char* rt_env_raw(const char* name);

// Present with any value.
bool rt_env_present(const char* name);

// The value of a switch that holds a path, in UTF-8 (as the file calls take it; the raw value is
// in the system's code page on Windows); empty when absent. No caching.
std::string rt_env_path(const char* name);

// Integer value (base 10, leading part as strtoll reads it); fallback when absent.
int64_t rt_env_int(const char* name, int64_t fallback);

// False only when PORT_AUDIO is set and begins with "0" (read once, like every switch here): the
// game's sound code then builds no audio tasks.
bool port_audio_enabled();

// The launcher's debug switch "COM at 1 HP": true when PORT_DEBUG_WEAK_COM is set (with any value;
// read once, like every switch here), or when both gLauncher.Debug and gLauncher.DebugWeakCom are
// nonzero (read at each call, so that the launcher's latest choice counts). The battle then starts
// the computer's creatures at 1 HP.
bool rt_debug_weak_com();

// The epoch of cached switches; bumped by the test reset.
uint32_t rt_env_epoch();
// Also keeps a copy of the environment as the reset found it (the platform layer's list of its
// entries, the values in UTF-8 on every system), which the runtime's own threads read from then on
// (rt_env_mark_runtime_thread).
void rt_env_reset_for_tests();

// Marks the calling thread as one of the runtime's own (the clock's), which lives on from one test
// to the next: after a test reset its reads here take the environment as the last reset found it,
// never the live one, which a test may be changing meanwhile (setenv may move it under a reader).
// Without a reset (the program) they read the environment.
void rt_env_mark_runtime_thread();

// One cached switch: compute() runs again only after a reset. T must be trivially copyable.
template <typename T>
class RtCachedSwitch {
public:
    using Compute = T (*)();
    explicit constexpr RtCachedSwitch(Compute compute) : compute_(compute) {}

    T Get() {
        uint32_t epoch = rt_env_epoch();
        if (epoch_.load(std::memory_order_acquire) != epoch) {
            value_.store(compute_(), std::memory_order_relaxed);
            epoch_.store(epoch, std::memory_order_release);
        }
        return value_.load(std::memory_order_relaxed);
    }

private:
    Compute compute_;
    std::atomic<uint32_t> epoch_{0};
    std::atomic<T> value_{};
};
