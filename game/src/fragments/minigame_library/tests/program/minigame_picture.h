// The mini-game library's screen program (minigame_demo.cpp) and what its picture test
// (minigame_pixels_test.cpp) computes the expected pixels from: on a 320 x 240 screen, a 64 x 64
// 16-bit sprite drawn as the library's 3D strips (three strips of 30, 30 and 4 rows), four pulsing
// markers in the players' colours, the darkening at half, then HUD digits at scales 2 and 0.57
// and the debug safe frame. The camera sees one model unit as one pixel (a 30-degree field of
// view from 448 units away).
#pragma once

#include <cstdint>

namespace MiniGamePicture {

// The strip sprite: sprite file kStripFile, texel (x, y) of colour (4y, 200, 255 - 4y) (8-bit
// channels before the 5-bit store), its centre at model (kStripX, kStripY).
constexpr int32_t kStripFile = 434;
constexpr int32_t kStripSize = 64;
constexpr float kStripX = -100;
constexpr float kStripY = 40;

// Markers: player i's centre at model (kMarkerX[i], kMarkerY), shown at size kMarkerSize (the
// marker sprite's 32-unit disc at a scale between half the size and the size).
constexpr float kMarkerX[4] = {10, 50, 90, 130};
constexpr float kMarkerY = -60;
constexpr float kMarkerSize = 1.0f;

// The darkening's alpha; the fill colour (RGBA5551) of the screen.
constexpr int32_t kDarken = 128;
constexpr uint16_t kBackground = 0x294B;

// Digits: 3 at scale 2 at (200, 30), 7 at scale 0.57 at (240, 30).
constexpr int32_t kBigDigit = 3;
constexpr int32_t kSmallDigit = 7;
constexpr int32_t kDigitY = 30;
constexpr int32_t kBigDigitX = 200;
constexpr int32_t kSmallDigitX = 240;

// The screen's camera.
constexpr float kFov = 30.0f;
constexpr float kNear = 100.0f;
constexpr float kFar = 12800.0f;
constexpr float kDistance = 448.0f;

}  // namespace MiniGamePicture
