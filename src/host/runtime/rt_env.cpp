#include "host/runtime/rt_env.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include "vev/platform/Platform.h"

namespace {
// Starts at 1 so that a fresh switch (epoch 0) is always read on first use.
std::atomic<uint32_t> g_epoch{1};

// The environment as the last test reset found it ("NAME=VALUE" entries), for the runtime's own
// threads. Every entry seen is kept, so that a value handed out stays valid after later resets.
std::mutex g_view_mutex;
std::set<std::string> g_view_entries;
std::vector<const char*> g_view;
bool g_have_view = false;
thread_local bool t_runtime_thread = false;

// The value in the last reset's copy: true with *value (null when absent) on a runtime thread once
// a reset took a copy; false where the live environment is read.
bool ViewValue(const char* name, const char** value) {
    if (!t_runtime_thread) {
        return false;
    }
    std::lock_guard<std::mutex> lock(g_view_mutex);
    if (!g_have_view) {
        return false;
    }
    const size_t length = std::strlen(name);
    *value = nullptr;
    for (const char* entry : g_view) {
        if (std::strncmp(entry, name, length) == 0 && entry[length] == '=') {
            *value = entry + length + 1;
            break;
        }
    }
    return true;
}
} // namespace

const char* rt_env_raw(const char* name) {
    const char* value = nullptr;
    if (ViewValue(name, &value)) {
        return value;
    }
    return Vev::Platform::EnvironmentRaw(name);
}

bool rt_env_present(const char* name) {
    const char* value = nullptr;
    if (ViewValue(name, &value)) {
        return value != nullptr;
    }
    return Vev::Platform::EnvironmentHas(name);
}

std::string rt_env_path(const char* name) {
    const char* value = nullptr;
    if (ViewValue(name, &value)) {
        return value != nullptr ? std::string(value) : std::string();
    }
    return Vev::Platform::EnvironmentValue(name);
}

int64_t rt_env_int(const char* name, int64_t fallback) {
    const char* v = rt_env_raw(name);
    if (v == nullptr) {
        return fallback;
    }
    return std::strtoll(v, nullptr, 10);
}

uint32_t rt_env_epoch() {
    return g_epoch.load(std::memory_order_acquire);
}

void rt_env_reset_for_tests() {
    {
        const std::vector<std::string> entries = Vev::Platform::EnvironmentEntries();
        std::lock_guard<std::mutex> lock(g_view_mutex);
        g_view.clear();
        for (const std::string& entry : entries) {
            g_view.push_back(g_view_entries.insert(entry).first->c_str());
        }
        g_have_view = true;
    }
    g_epoch.fetch_add(1, std::memory_order_acq_rel);
}

void rt_env_mark_runtime_thread() {
    t_runtime_thread = true;
}

bool port_audio_enabled() {
    static RtCachedSwitch<bool> enabled([] {
        const char* v = rt_env_raw("PORT_AUDIO");
        return !(v != nullptr && v[0] == '0');
    });
    return enabled.Get();
}
