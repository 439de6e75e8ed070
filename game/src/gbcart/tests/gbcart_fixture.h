// The cartridge layer's tests' fixture: cards written into a scratch folder and handed to ports
// through the layer's hooks, a host clock the test sets, the files read and written whole.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "gbcart/gbcart.h"
#include "gbcart/gbcart_hooks.h"
#include "gbcart/slot_record.h"
#include "pending_fakes.h"
#include "synth_cart/GbCards.h"
#include "testing/TempDir.h"

namespace {

namespace fs = std::filesystem;
using SynthCart::Bytes;
using SynthCart::GbSaveSpec;

// The card hook reads these entries at each call, so a test can change a port without setting the
// hooks again; an entry counts only while its g_present flag is true.
inline std::array<GbCartCard, 4> g_cards;
inline std::array<bool, 4> g_present;
// Host time in seconds. SetUp does not reset it, so a test's advance carries over to later tests
// of the same binary.
inline int64_t g_now = 1700000000;

// A file that cannot be opened reads as empty, so telling a missing file from an empty one takes a
// separate fs::exists.
inline Bytes ReadFile(const std::string& path) {
    std::ifstream in(fs::u8path(path), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
inline void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(fs::u8path(path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

class GbCartTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_present = {};
        GbCartHooks hooks;
        hooks.card = [](int32_t port, GbCartCard* out) {
            // The range is tested first, since a port of -1 cast to size_t would index far outside
            // the array.
            if (port < 0 || port > 3 || !g_present[size_t(port)]) {
                return false;
            }
            *out = g_cards[size_t(port)];
            return true;
        };
        GbCartHooks_Set(hooks);
        // Read at each call, so g_now += 61 moves the layer's clock by 61 seconds at once.
        GbCart_SetHostClockForTests([] { return g_now; });
    }
    void TearDown() override {
        KernelTesting::TheFakes().mobile_link_on = false;
        GbCartHooks_Set(GbCartHooks{});
        GbCart_SetHostClockForTests(nullptr);
        // Ports are emptied before the slots are read again, as the layer's slots outlive the
        // fixture.
        for (int p = 0; p < 4; p++) {
            g_present[size_t(p)] = false;
        }
        GbCart_InitAllSlots();
    }
    // A card in the port, then every slot read again.
    SynthCart::GbCardFiles Insert(int port, const GbSaveSpec& spec, const std::string& name = "card") {
        const SynthCart::GbCardFiles files = SynthCart::WriteGbCard(dir.Path().string(), name, spec);
        g_cards[size_t(port)] = {files.rom, files.save};
        g_present[size_t(port)] = true;
        GbCart_InitAllSlots();
        return files;
    }
    Testing::TempDir dir{"norvane-gbcart"};
};

}  // namespace
