// What the mobile-link tests share: the screens' harness over the cartridge fakes with the
// mobile-link option on, and records as bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fragments/widget_library/mobile_import.h"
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
        // The importer keeps its records for the process: each test's image is converted afresh.
        mobile_import_reset_for_tests();
        cart = Testing::ScreenCart(Areas());
        LoadCart(cart);
        KernelTesting::TheFakes().cart = {};
        KernelTesting::TheFakes().mobile_link_on = true;
    }
    void TearDown() override {
        KernelTesting::TheFakes().cart = {};
        KernelTesting::TheFakes().mobile_link_on = false;
        Testing::ScreenTest::TearDown();
    }
    // The image's optional areas (none: the fragment's window is absent).
    virtual std::vector<std::string> Areas() const { return {}; }
    SynthCart::Cart cart;
};

}  // namespace MobileTesting
