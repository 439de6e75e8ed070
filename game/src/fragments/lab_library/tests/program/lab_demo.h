// What the lab's screen program and its pixel test share.
#pragma once

// Frames of the hub's picture before the clock editor's, and the frames (counted as the program's
// shots count them, which may be retraces) at which each is taken.
constexpr int kLabDemoHubFrames = 40;
constexpr int kLabDemoHubShot = 30;
constexpr int kLabDemoClockShot = 170;
