// The scene player's scrolling materials: a cache of four images of sprite file 2, and texture
// rectangle set-ups with two 32x32 textures whose windows scroll a little each time the material
// is applied, chosen from the fragment's eight-row material table (36-byte rows, big-endian).
#pragma once

#include <cstdint>

struct SpriteImage;

constexpr int32_t kScrollMatRows = 8;
constexpr int32_t kScrollMatRowSize = 36;

// The material in use: copied from a row, with its four scroll accumulators (0-127).
struct ScrollMaterial {
    uint8_t accumulators[4] = {};
    uint8_t lod = 0;
    uint32_t prim = 0, env = 0;
    uint8_t steps[4] = {};
    uint8_t shifts[4] = {};  // texture 0 s, t, texture 1 s, t
    float repeat_x = 0.0f, repeat_y = 0.0f;
    SpriteImage* images[2] = {};
};

// Loads sprite file 2 and keeps its images 0, 1, 5 and 6.
void ScrollMat_LoadImages();
// The cached image n (0-3), null when not loaded.
SpriteImage* ScrollMat_GetImage(int32_t n);
// Clears the accumulators and copies row index & 0xFF; a row above 7 selects nothing.
void ScrollMat_Select(int32_t index);
// Emits the current material (the combine of row `index`'s kind: 0 and 1 have theirs, any other
// kind or row none) and scrolls it once.
void ScrollMat_Apply(int32_t index);
// Applies the material and draws one rectangle over which its 32-texel window repeats the row's
// counts; nothing for a rectangle without width or height.
void ScrollMat_DrawRect(int32_t index, int32_t x, int32_t y, int32_t w, int32_t h);
const ScrollMaterial* ScrollMat_Current();
// The fragment's two empty routines beside them.
void func_8290298C();
void func_82902994();
