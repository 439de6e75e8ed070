// What the whole-battle tests share: a booted kernel whose fake cartridge holds a synthetic battle
// overlay at the overlay's ROM offset, two pads plugged, and pad 1's presses from a script.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "cart_builders.h"
#include "fake_gfx_thread.h"
#include "hud_table.h"
#include "kernel_testing.h"
#include "pending_fakes.h"
#include "resident_data.h"

constexpr uint32_t kBattleOverlayLink = 0x84100000;
constexpr uint32_t kBattleOverlayRom = 0x36F890;
constexpr uint32_t kBattleOverlayRomEnd = 0x3F8000;

// Pad 1 presses these buttons in turn, one read each, with a read at rest between them.
inline void QueuePresses(std::initializer_list<uint16_t> buttons, int repeats) {
    for (int r = 0; r < repeats; r++) {
        for (uint16_t b : buttons) {
            std::array<OSContPad, 4> pads{};
            pads[0] = KernelTesting::Pad(b);
            KernelTesting::TheFakes().pads.push_back(pads);
            KernelTesting::TheFakes().pads.push_back(std::array<OSContPad, 4>{});
        }
    }
}

class BattleKernelTest : public KernelTesting::KernelTest {
  protected:
    // The overlay image the cartridge holds (at the overlay's link address), with the HUD's table.
    void LoadOverlay(std::vector<uint8_t> image) {
        HudTesting::PutSlots(image, kBattleOverlayLink);
        KernelTesting::KernelTest::SetUp();
        KernelTesting::FakeCart cart;
        cart.Put(kBattleOverlayRom, image);
        cart.Load();
        KernelTesting::InstallGameTables();
        KernelTesting::PlugPads(0x3);
        KernelTesting::TheFakes().pads.clear();
    }
    KernelTesting::FakeGfxThread gfx_;
};
