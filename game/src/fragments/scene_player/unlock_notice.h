// The scene player's unlock notice (fragment67, entry kind 4): two windows slide in from the bottom
// and the top, flash, wait for A and slide out sideways. Showing notice index n records n + 1 in
// byte 0 of the progress record and writes the save during set-up; an index above 2 shows and
// writes nothing.
#pragma once

#include <cstdint>

struct NoticeWindow {
    int16_t x = 0, y = 0;
    int16_t colour_state = 0;  // 0 still, 1 back to the row's colours, 2 toward the flash colours
    int16_t index = 0;
    uint8_t prim[3] = {};
    uint8_t env[3] = {};
};

struct UnlockNotice {
    uint16_t state = 0;  // 0-5
    int32_t counter = 0;
    int32_t leaving = 0;
    bool running = false;
    NoticeWindow windows[2];  // window 1, window 2
    uint8_t colour_a[3] = {};  // the row's primitive colour
    uint8_t colour_b[3] = {};  // the row's environment colour
    uint8_t flash_env[3] = {};
    uint8_t flash_prim[3] = {};
};

constexpr int32_t kUnlockNoticeRows = 3;

// False (and nothing set up) for an index above 2.
bool UnlockNotice_SetUp(UnlockNotice* n, int32_t index, const uint8_t* colour_a, const uint8_t* colour_b,
                        const uint8_t* flash_env, const uint8_t* flash_prim);
// Byte 0 of the progress record becomes index + 1; the settings block is sealed and all banks
// written. Nothing for an index above 2.
void UnlockNotice_RecordProgress(int32_t index);
// One frame of the state machine with pad 1's buttons pressed this frame.
void UnlockNotice_Step(UnlockNotice* n, uint16_t pressed);
void UnlockNotice_StepColors(UnlockNotice* n, NoticeWindow* w);
// The row field of the large picture shown: 52 (the final one) once the windows leave, 44 (the
// first one) for index 1 while they are in, -1 for none.
int32_t UnlockNotice_LargePictureField(const UnlockNotice* n);
