// The colours of the parade counting game's synthetic scene ("parade-count"): the stage's floor,
// the platforms of players 0-3 (models 80, 100, 101, 102) and the players' creatures
// (models 114, 119, 186, 205), and the digits of bank 415 (the plates show them times their colour).
#pragma once

#include "synth_cart/Formats.h"

namespace SynthCart {

inline constexpr Rgb kParadeFloor = {150, 110, 70};
inline constexpr Rgb kParadePlatformColours[4] = {{220, 50, 50}, {50, 80, 220}, {230, 210, 30}, {200, 60, 200}};
inline constexpr Rgb kParadeCreature = {250, 150, 20};
inline constexpr Rgb kParadeDigit = {40, 230, 230};

}  // namespace SynthCart
