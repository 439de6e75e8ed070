// The mini-game pages' screen program (pages_demo.cpp) and what its picture test
// (pages_pixels_test.cpp) computes the expected pixels from: on a 320 x 240 screen, four stills of
// kPhaseFrames retraces each: the flap run's pre-game page (layout 97) with four player rows and the
// own-creature mark of player 0; the countdown's digit stopped in its count of 2 over the page;
// the pause menu over the page darkened at alpha kPauseAlpha; the result banner of four winners
// in board play, landed, with its stamp done.
#pragma once

#include <cstdint>

namespace MiniGamePagesPicture {

constexpr int32_t kPhaseFrames = 100;
constexpr int32_t kPhases = 4;
// The picture taken kShotAfter retraces into each still (the scheduler's count and the pictures'
// differ by the start-up, which is shorter than the margins).
constexpr int32_t kShotAfter = 60;

// The screen's fill colour (RGBA5551) behind everything.
constexpr uint16_t kBackground = 0x294B;

// The pause menu's darkening and its chosen entry (the third mark lit).
constexpr int32_t kPauseAlpha = 160;
constexpr int32_t kPauseChoice = 4;

// The player rows' colour bars: game pixels x 187-284, row k from y 39 + 14 k, 12 high, in the
// primitive colours below over the bar's white texture.
constexpr int32_t kBarX = 187;
constexpr int32_t kBarY = 39;
constexpr int32_t kBarStep = 14;
constexpr uint8_t kBarColours[4][3] = {{0x2F, 0x2F, 0xC3}, {0x2D, 0x79, 0x08}, {0xD1, 0x1C, 0x1C}, {0xDD, 0x82, 0x00}};

// Player 0's own creature and its nickname; the own-creature mark at (192, 40).
constexpr const char* kNickname = "TUFT";
constexpr int32_t kMarkX = 192;
constexpr int32_t kMarkY = 40;

// The countdown's digit at the screen's centre (a 32-unit picture at scale 2 about it), the camera
// seeing one model unit as one pixel (a 30-degree field of view from 448 units away).
constexpr float kFov = 30.0f;
constexpr float kNear = 100.0f;
constexpr float kFar = 12800.0f;
constexpr float kDistance = 448.0f;

}  // namespace MiniGamePagesPicture
