/*
 * Turns 2D drawing requests into display-list commands, appended at the shared write position
 * gGfxWritePos. A picture is first loaded through tile 7 and described again as the tile to draw
 * from; then a rectangle is sent, which Gfx_TexRectTile clips and encodes in the normal or the
 * wide form. The picture functions differ mainly in the Picture record of command words and sizes
 * they pass on. Gfx_DrawScreenImage and Gfx_EmitDirectRect write rectangles without that clipping.
 * The `cycle` argument emits no mode command: it tells the rectangle code which mode is already in
 * force.
 */
#include "graphics/texture.h"

#include <algorithm>

#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "host/dl/dl.h"

namespace {

// A console address, not a host pointer, so it has to pass through dl_resolve_display_list before
// it goes into a command.
constexpr uint32_t k2DSetupList = 0x80094F70;

void Emit(uint32_t w0, uint64_t w1) {
    Gfx_Append(&gGfxWritePos, w0, w1);
}

// The second command word has 64 bits so that a whole host pointer fits.
uint64_t Image(const void* p) {
    return uint64_t(reinterpret_cast<uintptr_t>(p));
}

// Keeps ten bits of whole pixels; callers shift the result to leave two fraction bits. A negative
// value wraps (-3 becomes 1021), so coordinates must be clipped to zero or more first.
uint32_t Coord(int32_t v) {
    return uint32_t(v & 0x3FF);
}

// A 24-bit coordinate with two fraction bits. Negative values survive in two's complement (-3
// becomes 0xFFFFF4), which the ten bits of Coord cannot do.
uint32_t Wide(int32_t v) {
    return uint32_t(v * 4) & 0xFFFFFC;
}

// Packs wrap mode, mask and shift of both axes into the second tile word. With cms and cmt 2 and
// the rest 0 it gives 0x80200, the constant the picture loads below use.
uint32_t TileBits(int32_t cms, int32_t cmt, int32_t masks, int32_t maskt, int32_t shifts, int32_t shiftt) {
    return uint32_t(cmt & 3) << 18 | uint32_t(maskt & 15) << 14 | uint32_t(shiftt & 15) << 10 |
           uint32_t(cms & 3) << 8 | uint32_t(masks & 15) << 4 | uint32_t(shifts & 15);
}

// 2048 divided by the words of a row, rounded up: 80 words give 2127 / 80 = 26. Rows shorter than
// one word come in as 0 and count as 1, which also keeps the division valid.
uint32_t Dxt(int32_t words) {
    words = std::max(words, 1);
    return uint32_t((2047 + words) / words);
}

// The rows of a block load, as the table of pixel sizes gives them.
struct BlockShape {
    int32_t loaded_size;
    int32_t texels;
    int32_t words;
    int32_t line;
};

bool Shape(int32_t size, int32_t width, int32_t height, BlockShape* out) {
    switch (size) {
        // Pixels of 4 and 8 bits are loaded as 16-bit units, so the count is in those units, less
        // one: 16x16 pixels of 4 bits give (256 + 3) / 4 - 1 = 63.
        case 0: *out = {2, ((width * height + 3) >> 2) - 1, width / 16, (width / 2 + 7) >> 3}; return true;
        case 1: *out = {2, ((width * height + 1) >> 1) - 1, width / 8, (width + 7) >> 3}; return true;
        case 2: *out = {2, width * height - 1, width * 2 / 8, (width * 2 + 7) >> 3}; return true;
        // A row of 32-bit pixels has width / 2 words to load, but its line is the same as for 16
        // bits, because texture memory splits such pixels over two halves.
        case 3: *out = {3, width * height - 1, width / 2, (width * 2 + 7) >> 3}; return true;
        default: return false;
    }
}

// Loads a whole image in one run. Tile 7 takes the data in the load size; `tile` then describes
// the same texture memory in the real pixel size. The syncs stand between the tile change and the
// load, and between the load and the next tile change. An unknown size emits nothing at all.
void LoadBlock(const void* image, int32_t tmem, int32_t tile, int32_t format, int32_t size, int32_t width,
               int32_t height, int32_t no_dxt, int32_t palette, uint32_t tile_bits) {
    BlockShape b;
    if (!Shape(size, width, height, &b)) {
        return;
    }
    const uint32_t fmt = uint32_t(format & 7) << 21;
    const uint32_t t = uint32_t(tmem & 0x1FF);
    const uint32_t rt = uint32_t(tile & 7) << 24;
    Emit(0xFD000000 | fmt | uint32_t(b.loaded_size) << 19, Image(image));
    Emit(0xF5000000 | fmt | uint32_t(b.loaded_size) << 19 | t, 0x07000000 | tile_bits);
    Emit(0xE6000000, 0);
    // With 0 the row counter does not advance during the load, which suits images whose odd rows
    // are already stored swapped.
    const uint32_t dxt = no_dxt != 0 ? 0 : Dxt(b.words);
    // The count field has 12 bits. The clamp makes a larger image load its first 4096 units
    // instead of wrapping to a small count.
    Emit(0xF3000000, 0x07000000 | uint32_t(std::min(b.texels, 4095) & 0xFFF) << 12 | (dxt & 0xFFF));
    Emit(0xE7000000, 0);
    Emit(0xF5000000 | fmt | uint32_t(size & 3) << 19 | uint32_t(b.line & 0x1FF) << 9 | t,
         rt | uint32_t(palette & 15) << 20 | tile_bits);
    Emit(0xF2000000, rt | uint32_t((width - 1) & 0x3FF) << 14 | uint32_t((height - 1) & 0x3FF) << 2);
}

// A picture's rows of the image family: image command, load tile word, render tile word (line
// added), texel count and words per line.
struct Picture {
    uint32_t image;
    uint32_t load;
    uint32_t render;
    int32_t texels;
    int32_t words;
    int32_t line;
};

// The same sequence as LoadBlock with fixed words: texture memory from 0, drawing tile 0, no
// palette. The line goes only into the render word, since a block load does not use it.
void LoadPicture(const Picture& p, const void* pixels, int32_t w, int32_t h) {
    Emit(p.image, Image(pixels));
    Emit(p.load, 0x07080200);
    Emit(0xE6000000, 0);
    Emit(0xF3000000, 0x07000000 | uint32_t(std::min(p.texels, 4095)) << 12 | Dxt(p.words));
    Emit(0xE7000000, 0);
    Emit(p.render | uint32_t(p.line & 0x1FF) << 9, 0x00080200);
    Emit(0xF2000000, uint32_t((w - 1) & 0x3FF) << 14 | uint32_t((h - 1) & 0x3FF) << 2);
}

// `height` is both the number of rows loaded and the height drawn, and the steps of 1024 are 1.0,
// so the picture appears unscaled. `w` is the texture's row width and may differ from the drawn
// width.
void DrawPicture(const Picture& p, int32_t x, int32_t y, int32_t width, int32_t height, const void* pixels,
                 int32_t w, uint32_t cycle) {
    LoadPicture(p, pixels, w, height);
    Gfx_TexRect(x, y, width, height, 0, 0, 1024, 1024, cycle);
}

// For 32x32 pixels this gives a count of 1023, 8 words per row and a line of 8.
Picture Rgba16(int32_t w, int32_t h) {
    return {0xFD100000, 0xF5100000, 0xF5100000, w * h - 1, w / 4, (w * 2 + 7) >> 3};
}

}  // namespace

void Gfx_EmitDirectRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t s) {
    if (Gfx_GetWideMargin() > 0) {
        Emit(0x37000000 | Wide(right), Wide(bottom));
        Emit(Wide(left), Wide(top));
        // Whole texels go to the upper 16 bits with five fraction bits, hence 16 + 5 = 21.
        Emit(uint32_t(s) << 21, 0x04000400);
        return;
    }
    Emit(0xE4000000 | Coord(right) << 14 | Coord(bottom) << 2, Coord(left) << 14 | Coord(top) << 2);
    Emit(0xE1000000, uint32_t(s) << 21);
    Emit(0xF1000000, 0x04000400);
}

void Gfx_DrawPrimRect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t r, int32_t g, int32_t b) {
    Gfx_DrawPrimRectAlpha(x, y, width, height, r, g, b, 0xFF);
}

void Gfx_DrawPrimRectAlpha(int32_t x, int32_t y, int32_t width, int32_t height, int32_t r, int32_t g, int32_t b,
                           int32_t a) {
    Emit(0xFA000000, uint32_t(r & 0xFF) << 24 | uint32_t(g & 0xFF) << 16 | uint32_t(b & 0xFF) << 8 | uint32_t(a & 0xFF));
    // The texture steps are zero, so the look depends on how the combiner in force uses the
    // primitive colour just set.
    Gfx_TexRect(x, y, width, height, 0, 0, 0, 0, 0);
}

int32_t Gfx_TexRect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t s, int32_t t, int32_t dsdx,
                    int32_t dtdy, uint32_t cycle) {
    return Gfx_TexRectTile(x, y, width, height, s, t, dsdx, dtdy, cycle, 0);
}

// Clips the rectangle and moves the texture start by the part cut off at the left and top, so the
// visible part keeps its texels. Corners are inclusive up to the clip. Position, s and t are
// narrowed to 16 bits.
int32_t Gfx_TexRectTile(int32_t x, int32_t y, int32_t width, int32_t height, int32_t s, int32_t t, int32_t dsdx,
                        int32_t dtdy, uint32_t cycle, int32_t tile) {
    GfxRect r;
    Rect_SetCorners(&r, int16_t(x), int16_t(y), int16_t(x + width - 1), int16_t(y + height - 1));
    if (Gfx_ClipRect(&r) == 0) {
        return 0;
    }
    if (dsdx != 0) {
        // Steps have ten fraction bits and s has five, hence the shift by 5. With x = -10 clipped
        // to 0 and a step of 1024, s grows by 320, which is ten texels.
        s = int16_t(s + (((r.left - x) * dsdx) >> 5));
    }
    if (dtdy != 0) {
        t = int16_t(t + (((r.top - y) * dtdy) >> 5));
    }
    int32_t right = r.right, bottom = r.bottom;
    if (cycle == kCycleCopy) {
        // Copy mode draws four pixels per clock, so it needs four times the step. This has to
        // follow the correction of s above, which counts single pixels.
        dsdx *= 4;
    } else {
        // Copy mode takes inclusive right and bottom edges, the other modes exclusive ones: x = 10
        // and width 16 end at 25 in copy mode and at 26 otherwise.
        right++;
        bottom++;
    }
    const uint32_t st = uint32_t(uint16_t(s)) << 16 | uint16_t(t);
    const uint32_t steps = uint32_t(uint16_t(dsdx)) << 16 | uint16_t(dtdy);
    const uint32_t tile_bits = uint32_t(tile & 7) << 24;
    if (Gfx_GetWideMargin() > 0) {
        // The wide form holds 24-bit corners, so the tile moves to the top of the second word and
        // left and top need a command of their own.
        Emit(0x37000000 + Wide(right), tile_bits | Wide(bottom));
        Emit(Wide(r.left), Wide(r.top));
        Emit(st, steps);
        return 1;
    }
    Emit(0xE4000000 | Coord(right) << 14 | Coord(bottom) << 2, tile_bits | Coord(r.left) << 14 | Coord(r.top) << 2);
    Emit(0xE1000000, st);
    Emit(0xF1000000, steps);
    return 1;
}

void Gfx_LoadTextureBlock(const void* image, int32_t format, int32_t size, int32_t width, int32_t height,
                          int32_t no_dxt, int32_t palette, int32_t cms, int32_t cmt, int32_t masks, int32_t maskt,
                          int32_t shifts, int32_t shiftt) {
    LoadBlock(image, 0, 0, format, size, width, height, no_dxt, palette,
              TileBits(cms, cmt, masks, maskt, shifts, shiftt));
}

void Gfx_LoadTextureBlockTmem(const void* image, int32_t tmem, int32_t tile, int32_t format, int32_t size,
                              int32_t width, int32_t height, int32_t no_dxt, int32_t palette, int32_t cms,
                              int32_t cmt, int32_t masks, int32_t maskt, int32_t shifts, int32_t shiftt) {
    LoadBlock(image, tmem, tile, format, size, width, height, no_dxt, palette,
              TileBits(cms, cmt, masks, maskt, shifts, shiftt));
}

// Loads a window of a larger image row by row. The bounds uls, ult, lrs and lrt are inclusive, in
// whole texels. Unlike a block load, the loading tile needs the line too, as each row is placed
// separately.
void Gfx_LoadTextureTile(const void* image, int32_t format, int32_t size, int32_t width, int32_t,
                         int32_t uls, int32_t ult, int32_t lrs, int32_t lrt, int32_t palette, int32_t cms,
                         int32_t cmt, int32_t masks, int32_t maskt, int32_t shifts, int32_t shiftt) {
    int32_t declared, image_width, line;
    switch (size) {
        case 0: declared = 1, image_width = width / 2, line = (((lrs - uls + 1) >> 1) + 7) >> 3; break;
        case 1: declared = 1, image_width = width, line = (lrs - uls + 8) >> 3; break;
        // The window's row in 64-bit words, rounded up: columns 0 to 31 give (62 + 8) / 8 = 8.
        case 2: declared = 2, image_width = width, line = ((lrs - uls) * 2 + 8) >> 3; break;
        case 3: declared = 3, image_width = width, line = ((lrs - uls) * 2 + 8) >> 3; break;
        default: return;
    }
    const uint32_t tile_bits = TileBits(cms, cmt, masks, maskt, shifts, shiftt);
    const uint32_t fs = uint32_t(format & 7) << 21 | uint32_t(declared) << 19;
    const uint32_t upper = Coord(uls) << 14 | Coord(ult) << 2;
    const uint32_t lower = Coord(lrs) << 14 | Coord(lrt) << 2;
    const uint32_t settile = 0xF5000000 | fs | uint32_t(line & 0x1FF) << 9;
    Emit(0xFD000000 | fs | uint32_t((image_width - 1) & 0xFFF), Image(image));
    Emit(settile, 0x07000000 | tile_bits);
    Emit(0xE6000000, 0);
    Emit(0xF4000000 | upper, 0x07000000 | lower);
    Emit(0xE7000000, 0);
    Emit(settile, uint32_t(palette & 15) << 20 | tile_bits);
    // The tile keeps the window's place in the image, so texture coordinates still count from the
    // image's corner and not the window's.
    Emit(0xF2000000 | upper, lower);
}

void Gfx_DrawImageRGBA16(int32_t x, int32_t y, int32_t width, int32_t height, const void* pixels, int32_t w,
                         uint32_t cycle) {
    DrawPicture(Rgba16(w, height), x, y, width, height, pixels, w, cycle);
}

void Gfx_DrawImageRGBA32(int32_t x, int32_t y, int32_t width, int32_t height, const void* pixels, int32_t w,
                         uint32_t cycle) {
    DrawPicture({0xFD180000, 0xF5180000, 0xF5180000, w * height - 1, w / 2, (w * 2 + 7) >> 3}, x, y, width,
                height, pixels, w, cycle);
}

void Gfx_DrawImageIA8(int32_t x, int32_t y, int32_t width, int32_t height, const void* pixels, int32_t w,
                      uint32_t cycle) {
    DrawPicture({0xFD700000, 0xF5700000, 0xF5680000, ((w * height + 1) >> 1) - 1, w / 8, (w + 7) >> 3}, x, y,
                width, height, pixels, w, cycle);
}

// The texture height is separate from the drawn height here, so the whole picture is loaded even
// when fewer rows are drawn. The cycle is fixed at 0, which leaves the step unmultiplied.
void Gfx_DrawImageIA8Step(int32_t x, int32_t y, int32_t width, int32_t height, const void* pixels, int32_t w,
                          int32_t texture_height, int32_t step) {
    LoadPicture({0xFD700000, 0xF5700000, 0xF5680000, ((w * texture_height + 1) >> 1) - 1, w / 8, (w + 7) >> 3},
                pixels, w, texture_height);
    Gfx_TexRect(x, y, width, height, 0, 0, step, step, 0);
}

void Gfx_DrawImageIA16(int32_t x, int32_t y, int32_t width, int32_t height, const void* pixels, int32_t w,
                       uint32_t cycle) {
    DrawPicture({0xFD700000, 0xF5700000, 0xF5700000, w * height - 1, w / 4, (w * 2 + 7) >> 3}, x, y, width,
                height, pixels, w, cycle);
}

void Gfx_DrawImageI4(int32_t x, int32_t y, int32_t width, int32_t height, const void* pixels, int32_t w,
                     uint32_t cycle) {
    DrawPicture({0xFD900000, 0xF5900000, 0xF5800000, ((w * height + 3) >> 2) - 1, w / 16, (w / 2 + 7) >> 3}, x,
                y, width, height, pixels, w, cycle);
}

void Gfx_DrawImageI8(int32_t x, int32_t y, int32_t width, int32_t height, const void* pixels, int32_t w,
                     uint32_t cycle) {
    DrawPicture({0xFD900000, 0xF5900000, 0xF5880000, ((w * height + 1) >> 1) - 1, w / 8, (w + 7) >> 3}, x, y,
                width, height, pixels, w, cycle);
}

void Gfx_DrawImageI16(int32_t x, int32_t y, int32_t width, int32_t height, const void* pixels, int32_t w,
                      uint32_t cycle) {
    DrawPicture({0xFD900000, 0xF5900000, 0xF5900000, w * height - 1, w / 4, (w * 2 + 7) >> 3}, x, y, width,
                height, pixels, w, cycle);
}

// Puts the colour picture in tile 0 and the mask in tile 1 for a combiner that reads both. The
// rectangle itself names tile 0.
void Gfx_DrawImageMaskedRGBA16(int32_t x, int32_t y, int32_t width, int32_t height, const void* pixels,
                               const void* mask, int32_t w, uint32_t cycle) {
    LoadPicture(Rgba16(w, height), pixels, w, height);
    const int32_t texels = ((w * height + 1) >> 1) - 1;
    Emit(0xFD900000, Image(mask));
    // The mask starts at word 256 of texture memory, 2048 bytes in. The colour picture must fit
    // below that, for example 32x32 pixels of 16 bits, or the mask overwrites its end.
    Emit(0xF5900100, 0x07080200);
    Emit(0xE6000000, 0);
    Emit(0xF3000000, 0x07000000 | uint32_t(std::min(texels, 4095)) << 12 | Dxt(w / 8));
    Emit(0xE7000000, 0);
    Emit(0xF5880100 | uint32_t(((w + 7) >> 3) & 0x1FF) << 9, 0x01080200);
    Emit(0xF2000000, 0x01000000 | uint32_t((w - 1) & 0x3FF) << 14 | uint32_t((height - 1) & 0x3FF) << 2);
    Gfx_TexRect(x, y, width, height, 0, 0, 1024, 1024, cycle);
}

void Gfx_Begin2D() {
    Emit(0xDE000000, Image(dl_resolve_display_list(k2DSetupList)));
    // The screen size in quarter pixels, 640x480 or 320x240 (0x500 is 320 * 4). It follows the
    // list so that it holds whatever scissor the list sets.
    Emit(0xED000000, Screen_IsHiRes() ? 0x00A00780 : 0x005003C0);
}

// Draws the blocks in row order with ten commands each, so the display list needs room for 3000
// commands per picture.
void Gfx_DrawScreenImage(const void* pixels) {
    const bool hi = Screen_IsHiRes() != 0;
    const int32_t cell = hi ? 32 : 16;
    const auto* blocks = static_cast<const uint8_t*>(pixels);
    for (int32_t row = 0; row < 15; row++) {
        for (int32_t column = 0; column < 20; column++) {
            // A block is 16 * 16 pixels of two bytes, 512 bytes, and its pixels are contiguous.
            Emit(0xFD100000, Image(blocks + (row * 20 + column) * 512));
            Emit(0xF5100000, 0x07080200);
            Emit(0xE6000000, 0);
            // A count of 255 and a row step of 0x200, which is what Dxt gives for 4 words; the
            // line of 4 in the render tile comes from the same 16-pixel row.
            Emit(0xF3000000, 0x070FF200);
            Emit(0xE7000000, 0);
            Emit(0xF5100800, 0x00080200);
            Emit(0xF2000000, 0x0003C03C);
            const int32_t x = column * cell, y = row * cell;
            Emit(0xE4000000 | Coord(x + cell) << 14 | Coord(y + cell) << 2, Coord(x) << 14 | Coord(y) << 2);
            Emit(0xE1000000, 0);
            // In high resolution the step is 0.5, so 16 texels fill a cell of 32 pixels.
            Emit(0xF1000000, hi ? 0x02000200 : 0x04000400);
        }
    }
}

void Gfx_DrawBackground(const void* pixels) {
    Gfx_Begin2D();
    Gfx_DrawScreenImage(pixels);
}

// Overwrites the whole record, with the flag set to 0, and returns the same pointer. Values are
// narrowed to the field widths without clamping.
GfxVertex* Gfx_SetVertex(GfxVertex* v, int32_t x, int32_t y, int32_t z, int32_t s, int32_t t, int32_t r, int32_t g,
                         int32_t b, int32_t a) {
    *v = GfxVertex{int16_t(x), int16_t(y), int16_t(z), 0, int16_t(s), int16_t(t),
                   uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a)};
    return v;
}

// Half the size in quarter pixels is size * 2, for both scale and centre: a width of 320 gives 640
// and 640, so -1 to 1 covers pixels 0 to 320. Depth runs from 0 to 1022 in the same way.
void Gfx_InitViewport(GfxViewport* viewport, int32_t width, int32_t height) {
    viewport->scale[0] = int16_t(width * 2);
    viewport->scale[1] = int16_t(height * 2);
    viewport->scale[2] = 511;
    viewport->translation[0] = int16_t(width * 2);
    viewport->translation[1] = int16_t(height * 2);
    viewport->translation[2] = 511;
}

// For a positive b this rounds towards plus infinity: 7 / 2 gives 4 and -7 / 2 gives -3. b must
// not be 0.
int32_t Math_DivCeil(int32_t a, int32_t b) {
    return a / b + (a % b > 0 ? 1 : 0);
}

// The second argument is divided by the first, then the lowest bit is cleared: a = 3 and b = 16
// give 5, then 4. a must not be 0.
int32_t Math_DivEven(int32_t a, int32_t b) {
    return (b / a) & ~1;
}
