// 2D texture drawing: clipped texture rectangles (the wide form while a wide-screen margin is
// set), primitive-colour rectangles, the texture loads of every format and pixel size, whole
// pictures loaded as one block, full-screen pictures of 16x16 blocks, and the vertex and viewport
// records 2D and 3D code fill. Everything appends at gGfxWritePos. Texture images are host
// pointers or console addresses the display-list resolver accepts.
#pragma once

#include <cstdint>

// The other-mode cycle value of copy mode.
constexpr uint32_t kCycleCopy = 0x00200000;

struct GfxVertex {
    int16_t x, y, z;
    uint16_t flag;
    int16_t s, t;
    uint8_t r, g, b, a;
};
static_assert(sizeof(GfxVertex) == 16);

struct GfxViewport {
    int16_t scale[4];
    int16_t translation[4];
};
static_assert(sizeof(GfxViewport) == 16);

void Gfx_DrawPrimRect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t r, int32_t g, int32_t b);
void Gfx_DrawPrimRectAlpha(int32_t x, int32_t y, int32_t width, int32_t height, int32_t r, int32_t g, int32_t b,
                           int32_t a);
// 1 when something was written; 0 when clipping left nothing or there is no colour image.
int32_t Gfx_TexRect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t s, int32_t t, int32_t dsdx,
                    int32_t dtdy, uint32_t cycle);
int32_t Gfx_TexRectTile(int32_t x, int32_t y, int32_t width, int32_t height, int32_t s, int32_t t, int32_t dsdx,
                        int32_t dtdy, uint32_t cycle, int32_t tile);

void Gfx_LoadTextureBlock(const void* image, int32_t format, int32_t size, int32_t width, int32_t height,
                          int32_t no_dxt, int32_t palette, int32_t cms, int32_t cmt, int32_t masks, int32_t maskt,
                          int32_t shifts, int32_t shiftt);
void Gfx_LoadTextureBlockTmem(const void* image, int32_t tmem, int32_t tile, int32_t format, int32_t size,
                              int32_t width, int32_t height, int32_t no_dxt, int32_t palette, int32_t cms,
                              int32_t cmt, int32_t masks, int32_t maskt, int32_t shifts, int32_t shiftt);
void Gfx_LoadTextureTile(const void* image, int32_t format, int32_t size, int32_t width, int32_t height,
                         int32_t uls, int32_t ult, int32_t lrs, int32_t lrt, int32_t palette, int32_t cms,
                         int32_t cmt, int32_t masks, int32_t maskt, int32_t shifts, int32_t shiftt);

void Gfx_DrawImageRGBA16(int32_t x, int32_t y, int32_t width, int32_t height, const void* pixels,
                         int32_t texture_width, uint32_t cycle);
void Gfx_DrawImageRGBA32(int32_t x, int32_t y, int32_t width, int32_t height, const void* pixels,
                         int32_t texture_width, uint32_t cycle);
void Gfx_DrawImageIA8(int32_t x, int32_t y, int32_t width, int32_t height, const void* pixels,
                      int32_t texture_width, uint32_t cycle);
// An IA8 picture of texture_width x texture_height texels drawn into width x height pixels at
// `step` texels per pixel (1024 = 1.0; 2048 draws it at half its size).
void Gfx_DrawImageIA8Step(int32_t x, int32_t y, int32_t width, int32_t height, const void* pixels,
                          int32_t texture_width, int32_t texture_height, int32_t step);
void Gfx_DrawImageIA16(int32_t x, int32_t y, int32_t width, int32_t height, const void* pixels,
                       int32_t texture_width, uint32_t cycle);
void Gfx_DrawImageI4(int32_t x, int32_t y, int32_t width, int32_t height, const void* pixels,
                     int32_t texture_width, uint32_t cycle);
void Gfx_DrawImageI8(int32_t x, int32_t y, int32_t width, int32_t height, const void* pixels,
                     int32_t texture_width, uint32_t cycle);
void Gfx_DrawImageI16(int32_t x, int32_t y, int32_t width, int32_t height, const void* pixels,
                      int32_t texture_width, uint32_t cycle);
// An RGBA16 picture with an 8-bit intensity mask of the same size in tile 1.
void Gfx_DrawImageMaskedRGBA16(int32_t x, int32_t y, int32_t width, int32_t height, const void* pixels,
                               const void* mask, int32_t texture_width, uint32_t cycle);

// The resident 2D set-up list and a scissor over the whole screen.
void Gfx_Begin2D();
// A 320x240 RGBA16 picture of 300 blocks of 16x16 pixels, 20 a row.
void Gfx_DrawScreenImage(const void* pixels);
void Gfx_DrawBackground(const void* pixels);

GfxVertex* Gfx_SetVertex(GfxVertex* vertex, int32_t x, int32_t y, int32_t z, int32_t s, int32_t t, int32_t r,
                         int32_t g, int32_t b, int32_t a);
void Gfx_InitViewport(GfxViewport* viewport, int32_t width, int32_t height);
int32_t Math_DivCeil(int32_t a, int32_t b);
int32_t Math_DivEven(int32_t a, int32_t b);

// Commands shared with the text and window drawing: a texture rectangle written directly in whole
// pixels (right and bottom as given), s in whole texels, steps 1.0.
void Gfx_EmitDirectRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t s);
