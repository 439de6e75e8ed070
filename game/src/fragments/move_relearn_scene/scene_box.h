// The caption box both 3D scenes draw: a translucent fill inside a frame of 16x16 pieces (sprite
// file 78, entry 0: four pieces in a column, the corners), and the A prompt (sprite file 356,
// frames 0-2 switching every 10 frames) at its bottom-right. Writes at the current display-list
// position. Game threads only.
#pragma once

#include <cstdint>

// x, y: the box's top-left; the fill is inset by `inset` and drawn with alpha `alpha`.
void SceneBox_Draw(int32_t x, int32_t y, int32_t width, int32_t height, const uint8_t* fill, int32_t alpha,
                   int32_t inset);
// The prompt at (x, y) (its top-left), animation frame from `frames`, with the alpha.
void SceneBox_DrawPrompt(int32_t x, int32_t y, int32_t frames, int32_t alpha);
