// The lap race's screen program (lap_race_demo.cpp) and what its picture test
// (lap_race_pixels_test.cpp) computes the expected pixels from: a race frame on the synthetic
// infield on a 320 x 240 screen, player 0 a human and 1-3 computers, stepped kRaceFrames race
// frames with a hazard and dust, then held; drawn by the game's own frame every retrace.
#pragma once

#include <cstdint>

namespace LapRacePicture {

// Race frames stepped before the picture holds still (the HUD's slides take 40).
constexpr int32_t kRaceFrames = 60;
// The picture taken kShotAt retraces into the run (well after the set-up's loads).
constexpr int32_t kShotAt = 320;
constexpr int32_t kHumans = 0b0001;

// The HUD at rest: the standings' rows at (110, 79 + 15 k), the labels of sprite file 387 (16 x
// 12), each player's icon at the row's x + 18 (sprite file 434 at 0.56); the lap counter (sprite
// file 386, 48 x 32) at (156, 86) with the leader's laps left as a digit at (176, 106), 0.7 of the
// 8 x 12 digit, blended from black (texel black) to 0xE1F0FF (texel white).
constexpr int32_t kRowX = 110, kRowY = 79, kRowStep = 15;
constexpr int32_t kLapX = 156, kLapY = 86;
constexpr uint8_t kDigitPrim[3] = {0xE1, 0xF0, 0xFF};

}  // namespace LapRacePicture
