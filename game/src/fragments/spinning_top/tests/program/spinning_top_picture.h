// The spinning-top game's screen program (spinning_top_demo.cpp) and what its picture test
// (spinning_top_pixels_test.cpp) computes the expected pixels from: a play frame on a 320 x 240
// screen, set up as the entry sets it up, then held in play with 14.5 seconds gone: player 0 with
// kKnockouts knockouts of the victims kVictims, a trail behind player 2 (last hit by player 1),
// drawn by the game's own frame every retrace.
#pragma once

#include <cstdint>

namespace SpinTopPicture {

constexpr int32_t kShotAt = 320;
constexpr int32_t kHumans = 0b0001;
constexpr double kElapsed = 14.5;  // the timer shows 45
constexpr int32_t kKnockouts = 6;  // one more would lie under the timer's frame
constexpr int8_t kVictims[6] = {1, 2, 3, 1, 2, 3};
// Player 2's place on the screen (the held camera projects x and y as they are) and its trail
// colour: entry 1 of the trail table, environment red at full alpha.
constexpr float kTrailX = 200, kTrailY = 150;
constexpr uint8_t kTrailColour[8] = {255, 255, 255, 255, 255, 0, 0, 255};
// The timer's digits at (143, 20) and (159, 20), 0.7 of the 8 x 12 digit, blended from the
// environment colour (texel black) to the primitive colour (texel white).
constexpr uint8_t kDigitPrim[3] = {220, 190, 120};
constexpr uint8_t kDigitEnv[3] = {60, 60, 100};

}  // namespace SpinTopPicture
