#pragma once

// One environment switch of the additions, read through rt_env on first use and kept until
// rt_env_reset_for_tests(): nothing changes the environment while the game runs. The parse
// function turns the switch's raw text (null when the switch is absent) into the cached value.
//
//   EnhSwitch<int64_t> g_switch("PORT_X", [](const char* text) -> int64_t { ... });
//   int64_t v = g_switch.Get();

#include <cstdint>
#include <mutex>

#include "host/runtime/rt_env.h"

template <typename T>
class EnhSwitch {
public:
    using Parse = T (*)(const char* text);
    constexpr EnhSwitch(const char* name, Parse parse) : name_(name), parse_(parse) {}

    T Get() {
        const uint32_t epoch = rt_env_epoch();
        std::lock_guard<std::mutex> lock(mutex_);
        if (!read_ || epoch_ != epoch) {
            value_ = parse_(rt_env_raw(name_));
            epoch_ = epoch;
            read_ = true;
        }
        return value_;
    }
    const char* Name() const { return name_; }

private:
    const char* name_;
    Parse parse_;
    std::mutex mutex_;
    bool read_ = false;
    uint32_t epoch_ = 0;
    T value_{};
};

// A switch that counts only when set and not empty: its atoi value, else kEnhSwitchUnset.
constexpr int64_t kEnhSwitchUnset = INT64_MIN;
int64_t enh_switch_int(const char* text);
