// Shared by the display-list tests (label dl): raw big-endian lists, a fixture over
// Testing::FakeAddressMap (host buffers for segments, fragment slots, blobs, raw and host-layout
// lifted data and a game heap, with a resolver in the address space's order). The arena's scan
// also runs on the console runtime (a parked thread's stack, a game thread that keeps
// translating), under ThreadSanitizer too: it holds the run token (ultra_hold_game,
// ultra_release_game) and reads the parked threads' stacks (ultra_visit_parked_stacks).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <utility>

#include "host/dl/dl.h"
#include "host/runtime/rt_env.h"
#include "testing/FakeAddressMap.h"

namespace dltest {

inline void PutBe32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}
inline void PutBe16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}

// Writes raw 8-byte commands {w0, w1} big-endian at p.
inline void PutRaw(uint8_t* p, std::initializer_list<std::pair<uint32_t, uint32_t>> commands) {
    for (const auto& [w0, w1] : commands) {
        PutBe32(p, w0);
        PutBe32(p + 4, w1);
        p += 8;
    }
}

inline uint64_t U(const void* p) {
    return reinterpret_cast<uint64_t>(p);
}

inline void SetSwitch(const char* name, const char* value) {
    if (value != nullptr) {
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
    rt_env_reset_for_tests();
}

constexpr uint32_t kEnd = 0xDF000000u;

class DlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dl_reset_for_tests();
        dl_set_runtime_hooks({});
        map = std::make_unique<Testing::FakeAddressMap>();
    }
    void TearDown() override {
        dl_reset_for_tests();
        dl_set_services({});
        dl_set_runtime_hooks({});
        map.reset();
    }
    // After the map's buffers are made: the resolvers see them.
    void Install() { dl_set_services(map->Services()); }

    std::unique_ptr<Testing::FakeAddressMap> map;
};

}  // namespace dltest
