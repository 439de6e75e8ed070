// The egg shot's screen program (egg_shot_demo.cpp) and what its picture test
// (egg_shot_pixels_test.cpp) computes the expected pixels from: a held play frame of the synthetic
// diamond field on a 320 x 240 screen, player 0 a human and 1-3 computers, drawn by the game's own
// frame every retrace.
#pragma once

#include <cstdint>

namespace EggShotPicture {

// The picture taken kShotAt retraces into the run (well after the set-up's loads).
constexpr int32_t kShotAt = 120;

// The scores held: one digit for 0 and 7, two for 12 and 99; the timer held at 45 seconds.
constexpr int32_t kScores[4] = {0, 7, 12, 99};
constexpr int32_t kSeconds = 45;
constexpr int32_t kHumans = 0b0001;

// The clear colour (RGBA 5551) and the field's environment colour.
constexpr uint16_t kClear = 0xA579;
constexpr uint8_t kFieldEnv[3] = {120, 200, 120};

}  // namespace EggShotPicture
