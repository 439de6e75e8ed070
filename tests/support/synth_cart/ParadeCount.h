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
// The question pictures' creature (archive 6's model of each species below, the kinds' species).
inline constexpr Rgb kParadePortrait = {200, 0, 88};
inline constexpr uint16_t kParadePictureSpecies[] = {25, 172, 54, 50, 51, 100, 101, 84, 85, 218, 219, 138, 175, 81, 82};

}  // namespace SynthCart
