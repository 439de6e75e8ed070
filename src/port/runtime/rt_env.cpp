/*
 * Reads environment variables through the platform layer and holds the epoch number that tells
 * cached switches when to read theirs again.
 */
#include "port/runtime/rt_env.h"

#include <cstdlib>

#include "vev/platform/Platform.h"

namespace {
// Starts at 1 so that a fresh switch (epoch 0) is always read on first use.
std::atomic<uint32_t> g_epoch{1};
} // namespace

const char* rt_env_raw(const char* name) {
    return Vev::Platform::EnvironmentRaw(name);
}

bool rt_env_present(const char* name) {
    return Vev::Platform::EnvironmentHas(name);
}

std::string rt_env_path(const char* name) {
    return Vev::Platform::EnvironmentValue(name);
}

int64_t rt_env_int(const char* name, int64_t fallback) {
    const char* v = Vev::Platform::EnvironmentRaw(name);
    if (v == nullptr) {
        return fallback;
    }
    // Text without leading digits gives 0, not the fallback; "12abc" gives 12.
    return std::strtoll(v, nullptr, 10);
}

uint32_t rt_env_epoch() {
    return g_epoch.load(std::memory_order_acquire);
}

void rt_env_reset_for_tests() {
    g_epoch.fetch_add(1, std::memory_order_acq_rel);
}

bool port_audio_enabled() {
    static RtCachedSwitch<bool> enabled([] {
        const char* v = rt_env_raw("PORT_AUDIO");
        // Only a leading '0' turns audio off: "0" and "01" do, while unset, empty or "off" leave
        // it on.
        return !(v != nullptr && v[0] == '0');
    });
    return enabled.Get();
}
