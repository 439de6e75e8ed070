// Small fake console threads for the runtime's tests: a body per thread, a shared event log and
// waits with a time limit.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/runtime/clock.h"
#include "host/runtime/rt_env.h"
#include "host/runtime/sp_task.h"
#include "host/runtime/ultra_os.h"

namespace fake {

class Log {
public:
    void Add(const std::string& s) {
        std::lock_guard<std::mutex> lock(mutex_);
        entries_.push_back(s);
    }
    std::vector<std::string> Entries() {
        std::lock_guard<std::mutex> lock(mutex_);
        return entries_;
    }
    std::string Joined() {
        std::string out;
        for (auto& e : Entries()) {
            out += out.empty() ? e : " " + e;
        }
        return out;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> entries_;
};

// A console thread whose body is a function. Records are never freed: a parked or destroyed
// thread's host thread outlives the test.
struct Thread {
    OSThread os{};
    std::function<void()> body;
};

inline void Trampoline(void* arg) {
    static_cast<Thread*>(arg)->body();
}

inline Thread* Make(OSId id, OSPri pri, std::function<void()> body) {
    auto* t = new Thread();
    t->body = std::move(body);
    ultra_create_thread(&t->os, id, Trampoline, t, nullptr, pri);
    return t;
}

template <typename Pred>
bool WaitFor(Pred pred, std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

inline bool WaitIdle() {
    return WaitFor([] { return ultra_game_is_idle(); });
}

inline OSMesg M(uintptr_t v) {
    return reinterpret_cast<OSMesg>(v);
}

inline uintptr_t V(OSMesg m) {
    return reinterpret_cast<uintptr_t>(m);
}

// Sets (or with null clears) an environment switch and has every cached switch read again.
inline void SetSwitch(const char* name, const char* value) {
    if (value != nullptr) {
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
    rt_env_reset_for_tests();
}

} // namespace fake
