// What the mobile-link tests share: the screens' harness over the cartridge fakes with the
// mobile-link option on, and records as bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "pending_fakes.h"
#include "testing/ScreenHarness.h"

namespace MobileTesting {

using Bytes = std::vector<uint8_t>;

template <typename T>
Bytes BytesOf(const T& v) {
    const auto* p = reinterpret_cast<const uint8_t*>(&v);
    return Bytes(p, p + sizeof v);
}

class Test : public Testing::ScreenTest {
protected:
    void SetUp() override {
        Testing::ScreenTest::SetUp();
        cart = Testing::ScreenCart({});
        LoadCart(cart);
        KernelTesting::TheFakes().cart = {};
        KernelTesting::TheFakes().mobile_link_on = true;
    }
    void TearDown() override {
        KernelTesting::TheFakes().cart = {};
        KernelTesting::TheFakes().mobile_link_on = false;
        Testing::ScreenTest::TearDown();
    }
    SynthCart::Cart cart;
};

}  // namespace MobileTesting
