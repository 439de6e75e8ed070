// The debug select (fragment68): the full-screen menu of the options mode from which the game's
// debug tools start. Sixteen game rows labelled from message file 66 through the image's label
// table, then the port's rows; behind them a species model rendered into a 128x128 image, tiled
// over the screen and scrolling diagonally, a new species every 150 frames. Game main thread only.
#pragma once

#include <cstdint>

struct ModelLoader;
struct ModelView;

constexpr int32_t kDebugSelectGameRows = 16;
constexpr int32_t kDebugSelectModelFrames = 150;
constexpr int32_t kDebugSelectLastBackdrop = 251;

struct DebugSelectState {
    int32_t cursor;        // row; -1 after B
    int32_t countdown;     // frames until the next backdrop request; 0 at entry
    int32_t species;       // the next backdrop species, 0-251
    int32_t scroll_x;      // 0..127 texels
    int32_t scroll_y;      // 0..-127 lines
    ModelLoader* loader;
    ModelView* view;
    const void* image;     // the view's RGBA16 frame image, 128 x 128
};

extern DebugSelectState gDebugSelect;

// The entry: the cursor starts on row max(previous - 1, 0); answers cursor + 1, or 0 after B.
uint32_t fragment68(uint64_t previous, uint64_t unused);
void DebugSelect_Run();
// State 0 fading in, 1 choosing, 2 fading out, 3 done.
int32_t DebugSelect_Step(int32_t state);
// The cursor after one frame's d-pad (up first, then down; both wrap over rows).
int32_t DebugSelect_MoveCursor(int32_t cursor, uint16_t dpad, int32_t rows);
int32_t DebugSelect_RowCount();
void DebugSelect_DrawMenu();
void DebugSelect_DrawBackdrop();
void DebugSelect_DrawFrame();
void DebugSelect_InitModelView();
// One backdrop frame: the countdown, the species request and the rotation kept across models.
void DebugSelect_UpdateBackdrop();
int32_t DebugSelect_GetAnswer();
// Where row r stands: two columns of ten rows.
void DebugSelect_RowPosition(int32_t row, int32_t* x, int32_t* y);
