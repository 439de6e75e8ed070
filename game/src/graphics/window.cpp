/*
 * Builds menu graphics by appending display-list commands at gGfxWritePos, so call order is paint
 * order and nothing shows until the list runs. A framed window goes through Framed: sprite setup
 * list, border tiles, interior fill if there is room, end list. The gradient window paints its
 * interior first and lays the tiles over it. The tile-only entry points skip the setup and end
 * lists, leaving those to the caller. The bob and corner pulse live in g_counters and move per
 * call, not by time.
 */
#include "graphics/window.h"

#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/texture.h"
#include "graphics/vectors.h"
#include "libultra/gu.h"
#include "host/dl/dl.h"

namespace {

constexpr uint32_t kSpriteSetupList = 0x80094E38;
constexpr uint32_t kSpriteEndList = 0x80094F50;
constexpr uint32_t kFillSetupList = 0x80094DE0;
constexpr uint32_t kCornerSetupList = 0x800950D8;
constexpr uint32_t kModelView = 0x80094890;

// The eight tiles of a style, in the order top, bottom, left, right edges, then the top-left,
// bottom-left, bottom-right and top-right corners.
struct TileStyle {
    uint32_t first;
};
// A style is eight tiles of 0x80 bytes, 0x400 in all, so these three lie end to end.
constexpr TileStyle kStyleHiRes{0x01000DD0};
constexpr TileStyle kStyleAlt{0x010011D0};
constexpr TileStyle kStyleLoRes{0x010015D0};
enum Tile { kTop, kBottom, kLeft, kRight, kTopLeft, kBottomLeft, kBottomRight, kTopRight };

// The bob counter, the shared corner phase and the selection cursor's phase.
uint16_t g_counters[3];

uint64_t Pointer(const void* p) {
    return uint64_t(reinterpret_cast<uintptr_t>(p));
}

void Emit(uint32_t w0, uint64_t w1) {
    Gfx_Append(&gGfxWritePos, w0, w1);
}

// The command carries the resolved host pointer, not the 32-bit address. That pointer to the
// called list is also what Window_Draw returns, not the write position.
Gfx* CallList(uint32_t address) {
    Gfx* list = dl_resolve_display_list(address);
    Emit(0xDE000000, Pointer(list));
    return list;
}

// Loads 64 texels of 16 bits through tile 7, then describes them on tile 0 as 8x8, two 64-bit
// words a row, clamped both ways. The syncs keep the load from overlapping the tile changes around
// it.
void LoadTile(uint32_t address, uint32_t loadblock) {
    Emit(0xFD100000, address);
    Emit(0xF5100000, 0x07080200);
    Emit(0xE6000000, 0);
    Emit(0xF3000000, loadblock);
    Emit(0xE7000000, 0);
    Emit(0xF5100400, 0x00080200);
    Emit(0xF2000000, 0x0001C01C);
}

void TileRect(const TileStyle& style, Tile tile, int32_t x, int32_t y, int32_t w, int32_t h, int32_t ds, int32_t dt) {
    // The Tile order must match the data: kTopLeft is 4, so the hi-res one is at 0x01000DD0 +
    // 0x200 = 0x01000FD0.
    LoadTile(style.first + uint32_t(tile) * 0x80, 0x0703F400);
    Gfx_TexRect(x, y, w, h, 0, 0, ds, dt, 0);
}

void FrameTiles(const TileStyle& s, int32_t x, int32_t y, int32_t width, int32_t height) {
    TileRect(s, kTopLeft, x, y, 8, 8, 1024, 1024);
    TileRect(s, kBottomLeft, x, y + height - 8, 8, 8, 1024, 1024);
    TileRect(s, kBottomRight, x + width - 8, y + height - 8, 8, 8, 1024, 1024);
    TileRect(s, kTopRight, x + width - 8, y, 8, 8, 1024, 1024);
    if (width > 16) {
        // A step of 1024 is one texel per pixel; 0 holds the first column. Width 24 leaves a
        // middle of 8 pixels, which the tile covers exactly; width 25 leaves 9, so one column is
        // stretched instead.
        const int32_t ds = width < 25 ? 1024 : 0;
        TileRect(s, kTop, x + 8, y, width - 16, 8, ds, 1024);
        TileRect(s, kBottom, x + 8, y + height - 8, width - 16, 8, ds, 1024);
    }
    if (height > 16) {
        const int32_t dt = height < 25 ? 1024 : 0;
        TileRect(s, kLeft, x, y + 8, 8, height - 16, 1024, dt);
        TileRect(s, kRight, x + width - 8, y + 8, 8, height - 16, 1024, dt);
    }
}

void Interior(int32_t x, int32_t y, int32_t width, int32_t height, uint16_t color, int32_t inset) {
    CallList(kFillSetupList);
    // Fill mode writes 16-bit pixels in pairs, so the colour is repeated in both halves.
    Emit(0xF7000000, uint32_t(color) * 0x10001u);
    // Corners are in quarter pixels and the lower right is inclusive, hence the -1: x 10, width
    // 100, inset 7 fills columns 17 to 102. Coordinates must lie in 0-1023, as the mask wraps
    // others.
    Emit(0xF6000000 | uint32_t((x + width - 1 - inset) & 0x3FF) << 14 | uint32_t((y + height - 1 - inset) & 0x3FF) << 2,
         uint32_t((x + inset) & 0x3FF) << 14 | uint32_t((y + inset) & 0x3FF) << 2);
}

Gfx* Framed(const TileStyle& hi, int32_t x, int32_t y, int32_t width, int32_t height, uint16_t color, int32_t inset) {
    const bool hi_res = Screen_IsHiRes() != 0;
    CallList(kSpriteSetupList);
    FrameTiles(hi_res ? hi : kStyleLoRes, x, y, width, height);
    // 15 is the smallest size that leaves a pixel inside an inset of 7. The fill follows the tiles
    // and covers their inner pixels.
    if (width > 14 && height > 14) {
        Interior(x, y, width, height, color, hi_res ? inset : 3);
    }
    return CallList(kSpriteEndList);
}

}  // namespace

uint16_t* Window_GetCounters() {
    return g_counters;
}

void Window_DrawFrameTiles(int32_t x, int32_t y, int32_t width, int32_t height) {
    FrameTiles(kStyleHiRes, x, y, width, height);
}

void Window_DrawFrameTilesAlt(int32_t x, int32_t y, int32_t width, int32_t height) {
    FrameTiles(kStyleAlt, x, y, width, height);
}

void Window_DrawFrameTilesLoRes(int32_t x, int32_t y, int32_t width, int32_t height) {
    FrameTiles(kStyleLoRes, x, y, width, height);
}

// Unlike Framed this tests no size, so both sides must exceed twice the inset.
void Window_FillInterior(int32_t x, int32_t y, int32_t width, int32_t height, uint16_t fill_color) {
    Interior(x, y, width, height, fill_color, Screen_IsHiRes() ? 7 : 3);
}

void Window_FillInteriorAlt(int32_t x, int32_t y, int32_t width, int32_t height, uint16_t fill_color) {
    Interior(x, y, width, height, fill_color, Screen_IsHiRes() ? 5 : 3);
}

Gfx* Window_Draw(int32_t x, int32_t y, int32_t width, int32_t height, uint16_t fill_color) {
    return Framed(kStyleHiRes, x, y, width, height, fill_color, 7);
}

Gfx* Window_DrawAlt(int32_t x, int32_t y, int32_t width, int32_t height, uint16_t fill_color) {
    return Framed(kStyleAlt, x, y, width, height, fill_color, 5);
}

void Window_DrawTile(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t tile) {
    LoadTile(tile, 0x0703F800);
    Gfx_TexRect(x, y, width, height, 0, 0, width < 9 ? 1024 : 0, height < 9 ? 1024 : 0, 0);
}

void Window_DrawGradient(int32_t x, int32_t y, int32_t width, int32_t height, const uint8_t* top,
                         const uint8_t* bottom) {
    const bool hi_res = Screen_IsHiRes() != 0;
    if (width > 14 && height > 14) {
        if (hi_res) {
            // One pixel larger per side than the solid fill, and hidden at the rim by the tiles
            // drawn afterwards.
            Window_DrawGradientRect(x + 6, y + 6, width - 12, height - 12, top, bottom);
        } else {
            Window_DrawGradientRect(x + 2, y + 2, width - 4, height - 4, top, bottom);
        }
    }
    CallList(kSpriteSetupList);
    FrameTiles(hi_res ? kStyleHiRes : kStyleLoRes, x, y, width, height);
    CallList(kSpriteEndList);
}

void Window_DrawGradientRect(int32_t x, int32_t y, int32_t width, int32_t height, const uint8_t* top,
                             const uint8_t* bottom) {
    const GfxImage* image = Gfx_GetColorImage();
    if (image == nullptr) {
        return;
    }
    auto* vertices = static_cast<GfxVertex*>(Gfx_AllocListTail(4 * sizeof(GfxVertex)));
    auto* matrix = static_cast<Mtx*>(Gfx_AllocListTail(sizeof(Mtx)));
    auto* viewport = static_cast<GfxViewport*>(Gfx_AllocListTail(sizeof(GfxViewport)));
    // Tested before the first Emit, so a failed allocation leaves no partial state in the list.
    if (vertices == nullptr || matrix == nullptr || viewport == nullptr) {
        return;
    }
    const float w = float(image->width), h = float(image->height);
    Gfx_InitViewport(viewport, image->width, image->height);
    viewport->scale[3] = 0;
    viewport->translation[3] = 0;
    Emit(0xDC080008, Pointer(viewport));
    // Bottom is the larger y, so y grows downward and vertices can be given in pixels.
    guOrtho(matrix, 0.5f, w - 0.5f, h - 0.5f, 0.5f, -2.0f, 2.0f, 1.0f);
    Gfx_SetVertex(&vertices[0], x, y, -1, 0, 0, top[0], top[1], top[2], 255);
    Gfx_SetVertex(&vertices[1], x + width, y, -1, 0, 0, top[0], top[1], top[2], 255);
    Gfx_SetVertex(&vertices[2], x, y + height, -1, 0, 0, bottom[0], bottom[1], bottom[2], 255);
    Gfx_SetVertex(&vertices[3], x + width, y + height, -1, 0, 0, bottom[0], bottom[1], bottom[2], 255);
    Emit(0xE7000000, 0);
    Emit(0xE3000A01, 0);
    // Turns off depth testing and lighting, then turns on smooth shading. With lighting on, the
    // vertex colour bytes would be read as normals.
    Emit(0xD9FDFFFE, 0);
    Emit(0xD9FFFFFF, 0x00200004);
    Emit(0xFCFFFFFF, 0xFFFE793C);
    Emit(0xE200001C, 0x0F0A4000);
    Emit(0xDB0E0000, 0x0000FFFF);
    // Both matrices are loaded without a push, so the previous projection, model-view and viewport
    // are not restored; later 3D drawing must set its own.
    Emit(0xDA380007, Pointer(dl_resolve_matrix(Pointer(matrix))));
    Emit(0xDA380003, Pointer(dl_resolve_matrix(kModelView)));
    Emit(0x01004008, Pointer(dl_resolve_vertices(Pointer(vertices), 4)));
    // Indices are doubled: triangles 0-2-3 and 0-3-1.
    Emit(0x06000406, 0x00000602);
}

// The image is the bottom-left corner; the others are mirrored by starting at the last texel and
// stepping back. Edges stretch the corner's inner row or column, and the centre is not drawn.
// Width and height must be at least twice the corner's.
void Window_DrawNinePatch(int32_t x, int32_t y, int32_t width, int32_t height, SpriteImage* corner) {
    if (corner == nullptr) {
        return;
    }
    const int32_t cw = corner->width, ch = corner->height;
    const int32_t s1 = (cw - 1) * 32, t1 = (ch - 1) * 32;
    // -1024 as a signed 16-bit step: one texel backward per pixel.
    constexpr int32_t kBack = 0xFC00;
    Sprite_LoadTexture(corner);
    Gfx_TexRect(x, y, cw, ch, 0, t1, 1024, kBack, 0);
    Gfx_TexRect(x + cw, y, width - 2 * cw, ch, s1, t1, 0, kBack, 0);
    Gfx_TexRect(x + width - cw, y, cw, ch, s1, t1, kBack, kBack, 0);
    Gfx_TexRect(x, y + ch, cw, height - 2 * ch, 0, 0, 1024, 0, 0);
    Gfx_TexRect(x, y + height - ch, cw, ch, 0, 0, 1024, 1024, 0);
    Gfx_TexRect(x + cw, y + height - ch, width - 2 * cw, ch, s1, 0, 0, 1024, 0);
    Gfx_TexRect(x + width - cw, y + ch, cw, height - 2 * ch, s1, 0, kBack, 0, 0);
    Gfx_TexRect(x + width - cw, y + height - ch, cw, ch, s1, 0, kBack, 1024, 0);
}

void Window_DrawPointerAt(int32_t x, int32_t y) {
    if (SpriteImage* pointer = Sprite_Get(Screen_IsHiRes() ? 121 : 122, 0)) {
        CallList(kSpriteSetupList);
        Sprite_Draw(x, y, pointer, 0, 0);
    }
    CallList(kSpriteEndList);
}

int32_t Window_DrawBobbingPointer(int32_t x, int32_t y) {
    uint16_t& counter = g_counters[0];
    // Counts 0 to 11 give offsets 0 up to 6 and back to 1. The value returned is the count for the
    // next call.
    const int32_t offset = counter < 6 ? counter : 12 - counter;
    Window_DrawPointerAt(x + offset, y);
    counter = uint16_t((counter + 1) % 12);
    return counter;
}

int32_t Window_DrawCorners(int32_t x, int32_t y, int32_t width, int32_t height, uint16_t* phase, int32_t r, int32_t g,
                           int32_t b, int32_t advance) {
    SpriteImage* brackets = Sprite_Get(27, 0);
    if (brackets == nullptr) {
        return 0;
    }
    // Truncation and the eighth-turn step give 0, 1, 2, 1, 0, -1, -2, -1; positive values pull the
    // brackets inward. The phase wraps by itself at 16 bits.
    const int32_t o = int32_t(2.0f * Math_Sin(*phase));
    CallList(kCornerSetupList);
    Emit(0xFB000000, uint32_t(r & 0xFF) << 24 | uint32_t(g & 0xFF) << 16 | uint32_t(b & 0xFF) << 8 | 0xFF);
    Sprite_LoadTexture(brackets);
    Gfx_TexRect(x + o, y + o, 16, 15, 0, 0, 1024, 1024, 0);
    // Texture positions are in 1/32 texel, so 512 is column 16: the four brackets sit side by side
    // in one image.
    Gfx_TexRect(x + width - o - 16, y + o, 16, 15, 512, 0, 1024, 1024, 0);
    Gfx_TexRect(x + o, y + height - o - 15, 16, 15, 1024, 0, 1024, 1024, 0);
    Gfx_TexRect(x + width - o - 16, y + height - o - 15, 16, 15, 1536, 0, 1024, 1024, 0);
    if (advance != 0) {
        *phase = uint16_t(*phase + 8192);
    }
    return 1;
}

// Callers share one phase, so when marking several rectangles in a frame, pass a nonzero advance
// just once to keep the pace.
int32_t Window_DrawCornerMarks(int32_t x, int32_t y, int32_t width, int32_t height, int32_t r, int32_t g, int32_t b,
                               int32_t advance) {
    return Window_DrawCorners(x, y, width, height, &g_counters[1], r, g, b, advance);
}

int32_t Window_DrawCursorCorners(int32_t x, int32_t y, int32_t width, int32_t height) {
    return Window_DrawCorners(x, y, width, height, &g_counters[2], 240, 212, 104, 1);
}
