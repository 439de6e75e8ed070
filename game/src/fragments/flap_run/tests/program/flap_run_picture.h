// The flap run's screen program (flap_run_demo.cpp) and what its picture test
// (flap_run_pixels_test.cpp) computes the expected pixels from: a play frame of the synthetic
// stage on a 320 x 240 screen, with player 0 a human and 1-3 computers, the four flyers and
// their rings, an enemy and items, stepped kPlayFrames play frames and then held with the scores
// below, drawn by the game's own frame every retrace.
#pragma once

#include <cstdint>

namespace FlapRunPicture {

// Play frames stepped before the picture holds still.
constexpr int32_t kPlayFrames = 12;
// The picture taken kShotAt retraces into the run (well after the set-up's loads).
constexpr int32_t kShotAt = 120;

// The scores held: one digit for 0 and 7, two for 12 and 99.
constexpr int32_t kScores[4] = {0, 7, 12, 99};
// The enemy's height byte and the placed items' heights.
constexpr int32_t kEnemyHeight = 128;
constexpr int32_t kItemHeights[3] = {40, 128, 216};

// The HUD: player i's icon of sprite file 434 at (28 + 69 i, 16), 26 pixels square; its
// digits 5 x 7 pixels (the 8 x 12 digit at 0.57) at y 18, one at x0 + 36, two at x0 + 28 and
// x0 + 41. The digits blend from the player's environment colour (texel black) to his primitive
// colour (texel white).
constexpr int32_t kIconX = 28;
constexpr int32_t kIconStep = 69;
constexpr int32_t kIconY = 16;
constexpr int32_t kIconSize = 26;
constexpr int32_t kDigitY = 18;
constexpr uint32_t kPrim[4] = {0x00009BFF, 0x006400FF, 0x780000FF, 0xD25A00FF};
constexpr uint32_t kEnv[4] = {0xAAF5FFFF, 0xC8FF9BFF, 0xFFA0BEFF, 0xFFFF8CFF};
// The icons shown: the human's picture 6, the computers' 3, 4 and 5 (a human's 6 + i, a
// computer's 2 + i).
constexpr int32_t kHumans = 0b0001;
constexpr int32_t kIcons[4] = {6, 3, 4, 5};

}  // namespace FlapRunPicture
