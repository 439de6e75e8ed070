// What the match screen's booted tests share: the image with the match screen's area, the screen
// run as the battle flows run it, and the context and board as its sequences see them.
#pragma once

#include <functional>

#include "fragments/match_screen/match_screen.h"
#include "game_link.h"
#include "kernel/fragment.h"
#include "pending_fakes.h"
#include "testing/ScreenHarness.h"

namespace MatchTesting {

class MatchTest : public Testing::ScreenTest {
protected:
    void SetUp() override {
        Testing::ScreenTest::SetUp();
        KernelTesting::TheFakes().before_sequence = nullptr;
        KernelTesting::TheFakes().after_sequence = nullptr;
        KernelTesting::TheFakes().random_team = nullptr;
        cart = Testing::ScreenCart({"match-screen"});
    }
    void TearDown() override {
        KernelTesting::TheFakes().before_sequence = nullptr;
        KernelTesting::TheFakes().after_sequence = nullptr;
        KernelTesting::TheFakes().random_team = nullptr;
        Testing::ScreenTest::TearDown();
    }
    SynthCart::Cart cart;
};

// Runs the screen from its cartridge range with the argument and the record, as a mode flow does.
inline uint32_t RunScreen(uint32_t argument, MatchRecord* record) {
    return Frag_RunImage(kLinkRange_fragment20, argument, uint64_t(reinterpret_cast<uintptr_t>(record)));
}

// Runs the screen with the before sequence replaced by `inside` (the context as set up).
inline uint32_t RunBefore(MatchRecord* record, std::function<void(MatchScreenContext*)> inside,
                          uint32_t argument = 1) {
    KernelTesting::TheFakes().before_sequence = std::move(inside);
    const uint32_t r = RunScreen(argument, record);
    KernelTesting::TheFakes().before_sequence = nullptr;
    return r;
}

inline uint32_t RunAfter(MatchRecord* record, std::function<void(MatchScreenContext*)> inside) {
    KernelTesting::TheFakes().after_sequence = std::move(inside);
    const uint32_t r = RunScreen(2, record);
    KernelTesting::TheFakes().after_sequence = nullptr;
    return r;
}

}  // namespace MatchTesting
