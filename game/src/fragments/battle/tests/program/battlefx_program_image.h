// What the battle picture program's picture tests share: the synthetic image of the scene (the
// header, the drawing layer's tables, the battle-fx area and the model table), with a film's records
// put into the overlay's window, and the colours of the scene's squares.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "synth_cart/BattleFx.h"
#include "testing/SyntheticCartRun.h"

namespace BattleFxProgramImage {

// The records (address, bytes) go into the overlay's window; none leaves the window as the area
// builds it.
inline SynthCart::Cart Scene(const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& records = {}) {
    SynthCart::Cart cart = Testing::CartOfAreas({"header", "graphics-tables", "battle-fx", "model-table"});
    if (!records.empty()) {
        SynthCart::FragmentWindow window = SynthCart::BattleFxWindow();
        for (const auto& [address, bytes] : records) window.PutBytes(address, bytes);
        SynthCart::PlaceBattleFxWindow(cart, window);
    }
    cart.Finish();
    return cart;
}

// Side 0's square, side 1's and the views' divider.
inline bool Red(const Testing::Rgb& c) { return c.r > 200 && c.g < 60 && c.b < 60; }
inline bool Blue(const Testing::Rgb& c) { return c.b > 200 && c.r < 60 && c.g < 60; }
inline bool White(const Testing::Rgb& c) { return c.r > 220 && c.g > 220 && c.b > 220; }

}  // namespace BattleFxProgramImage
