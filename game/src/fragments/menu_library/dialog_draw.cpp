// The front-end screens' shared window pieces.
#include "fragments/menu_library/dialog_draw.h"

#include <cmath>

#include "graphics/display_list.h"
#include "graphics/texture.h"
#include "graphics/sprite.h"
#include "host/dl/dl.h"

namespace FrontEndDraw {

// Wraps the display-list commands that the window pieces need and draws two shapes with them, a
// stretched fill and an eight-piece frame. The small command helpers end in one append at the
// shared write position gGfxWritePos, so commands run in the order of the calls. Colour, render
// mode and texture therefore have to be set before the rectangles that use them.
void Emit(uint32_t w0, uint64_t w1) {
    Gfx_Append(&gGfxWritePos, w0, w1);
}
void Sync() {
    Emit(0xE7000000, 0);
}
void Env(uint32_t rgba) {
    Emit(0xFB000000, rgba);
}
void Prim(uint32_t rgba) {
    Emit(0xFA000000, rgba);
}
void RenderMode(uint32_t mode) {
    Emit(0xE200001C, mode);
}
void CallList(uint32_t address) {
    // The console address is resolved to a host pointer first, which is why the second command
    // word is 64 bits wide.
    Emit(0xDE000000, uint64_t(reinterpret_cast<uintptr_t>(dl_resolve_display_list(address))));
}
uint32_t Rgba(const uint8_t* rgb, int32_t alpha) {
    return Rgba(rgb[0], rgb[1], rgb[2], alpha);
}
uint32_t Rgba(int32_t r, int32_t g, int32_t b, int32_t a) {
    // Each channel keeps only its low 8 bits, so values wrap instead of clamping: 256 becomes 0.
    return uint32_t(r & 0xFF) << 24 | uint32_t(g & 0xFF) << 16 | uint32_t(b & 0xFF) << 8 | uint32_t(a & 0xFF);
}

// 1024 is one texel per pixel; 32 texels over 48 pixels give 682.67, rounded to 683.
int32_t StretchStep(int32_t texels, int32_t pixels) {
    return pixels > 0 ? int32_t(std::lround(1024.0 * texels / pixels)) : 0;
}

bool DrawStretchedFill(SpriteImage* sprite, int32_t x, int32_t y, int32_t w, int32_t h, int32_t inset) {
    const int32_t iw = w - 2 * inset, ih = h - 2 * inset;
    // The size tests come before the load, so a window too small for its inset leaves the current
    // texture as it was.
    if (sprite == nullptr || iw <= 0 || ih <= 0 || Sprite_LoadTexture(sprite) == 0) {
        return false;
    }
    Gfx_TexRect(x + inset, y + inset, iw, ih, 0, 0, StretchStep(sprite->width, iw), 1024, 0);
    return true;
}

void DrawFramePieces(const SpriteImage* sheet, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (sheet == nullptr) {
        return;
    }
    // Texture offsets are in 1/32 texel, hence the shifts by 5. A 64 by 16 sheet gives q = 16 and
    // a = 16; around a 100 by 60 window the edges are then 68 across and 28 down.
    const int32_t q = sheet->width / 4, a = sheet->height;
    const int32_t across = w - 2 * q, down = h - 2 * a;
    Gfx_TexRect(x, y, q, a, 0, 0, 1024, 1024, 0);
    if (across > 0) {
        // A horizontal step of 0 holds the first texel column of the piece over the whole edge;
        // the side edges do the same with a row through a vertical step of 0.
        Gfx_TexRect(x + q, y, across, a, q << 5, 0, 0, 1024, 0);
    }
    Gfx_TexRect(x + w - q, y, q, a, q << 5, 0, 1024, 1024, 0);
    if (down > 0) {
        Gfx_TexRect(x, y + a, q, down, (2 * q) << 5, 0, 1024, 0, 0);
    }
    Gfx_TexRect(x, y + h - a, q, a, (2 * q) << 5, 0, 1024, 1024, 0);
    if (across > 0) {
        Gfx_TexRect(x + q, y + h - a, across, a, (3 * q) << 5, 0, 0, 1024, 0);
    }
    Gfx_TexRect(x + w - q, y + h - a, q, a, (3 * q) << 5, 0, 1024, 1024, 0);
    if (down > 0) {
        Gfx_TexRect(x + w - q, y + a, q, down, (3 * q) << 5, 0, 1024, 0, 0);
    }
}

}  // namespace FrontEndDraw
