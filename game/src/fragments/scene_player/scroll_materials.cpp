// The scene player's scrolling materials.
#include "fragments/scene_player/scroll_materials.h"

#include <cmath>
#include <cstring>

#include "fragments/menu_library/dialog_draw.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/texture.h"
#include "graphics/sprite.h"

using namespace FrontEndDraw;

namespace {

// Turns rows of a byte table into display-list commands for a two-texture material. Selecting a
// row copies it into one shared current material and clears its scroll, and applying it advances
// that scroll, then emits colours, textures and tile windows. Images have to be loaded before a
// row is selected, because selection copies their pointers, and a row has to be selected before
// the first apply. The index given to an apply picks only the combine; everything else comes from
// the selected row.
constexpr uint32_t kFirstList = 0x82911F70;
// Where the game keeps the accumulators and the image cache; the table's pointers name them.
constexpr uint32_t kAccumulatorsAddress = 0x829188F0;
constexpr uint32_t kImageCacheAddress = 0x829188F8;
constexpr int32_t kImageNumbers[4] = {0, 1, 5, 6};

ScrollMaterial g_material;
SpriteImage* g_images[4] = {};

// Built byte by byte, so neither host byte order nor alignment matters; the colour words sit at
// odd offsets 5 and 9.
uint32_t Word(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
float Float(const uint8_t* p) {
    const uint32_t bits = Word(p);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}
const uint8_t* Row(int32_t index) {
    return index >= 0 && index < kScrollMatRows ? gScrollMatTable + kScrollMatRowSize * index : nullptr;
}
// Halves away from zero.
int32_t RoundAway(double v) {
    return int32_t(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
}

void LoadTexture(SpriteImage* image, int32_t tile, uint8_t shift_s, uint8_t shift_t) {
    if (image == nullptr) {
        return;
    }
    void* pixels = Sprite_GetPixels(image);
    if (tile == 0) {
        Gfx_LoadTextureBlock(pixels, image->format, image->size, image->width, image->height, 1, 0, 0, 0, 5, 5,
                             shift_s, shift_t);
    } else {
        // The second texture goes to texture memory word 256 so that it does not overwrite the
        // start of the first. The 5s are wrap masks: 2^5 = 32 texels.
        Gfx_LoadTextureBlockTmem(pixels, 256, 1, image->format, image->size, image->width, image->height, 1, 0, 0, 0,
                                 5, 5, shift_s, shift_t);
    }
}

void TileSize(int32_t tile, uint8_t s, uint8_t t) {
    // Tile corners are in quarter texels, so 124 = 31 x 4 spans 32 texels, and an accumulator of
    // 128 is a full turn.
    Emit(0xF2000000u | uint32_t(s) << 12 | t, uint64_t(uint32_t(tile) << 24 | uint32_t(s + 124) << 12 | uint32_t(t + 124)));
}

}  // namespace

void ScrollMat_LoadImages() {
    Sprite_LoadFile(2);
    for (int32_t i = 0; i < 4; i++) {
        g_images[i] = Sprite_Get(2, kImageNumbers[i]);
    }
}

SpriteImage* ScrollMat_GetImage(int32_t n) {
    return n >= 0 && n < 4 ? g_images[n] : nullptr;
}

void ScrollMat_Select(int32_t index) {
    const uint8_t* row = Row(index & 0xFF);
    if (row == nullptr) {
        return;
    }
    ScrollMaterial& m = g_material;
    m = ScrollMaterial{};
    m.lod = row[4];
    m.prim = Word(row + 5);
    m.env = Word(row + 9);
    std::memcpy(m.steps, row + 13, 4);
    std::memcpy(m.shifts, row + 17, 4);
    m.repeat_x = Float(row + 24);
    m.repeat_y = Float(row + 28);
    // The row names its two images by their places in the image cache.
    const uint32_t images = Word(row + 32);
    for (int32_t i = 0; i < 2; i++) {
        const uint32_t at = images + 4 * uint32_t(i);
        // Address 0x82918900 is 8 past the cache's start, so slot 2, image number 5. Any other
        // address leaves null, which LoadTexture skips.
        if (at >= kImageCacheAddress && at < kImageCacheAddress + 16 && (at - kImageCacheAddress) % 4 == 0) {
            m.images[i] = g_images[(at - kImageCacheAddress) / 4];
        }
    }
}

void ScrollMat_Apply(int32_t index) {
    ScrollMaterial& m = g_material;
    CallList(kFirstList);
    RenderMode(0x0C184340);
    const uint8_t* row = Row(index);
    const int32_t kind = row != nullptr ? int32_t(Word(row)) : -1;
    if (kind == 0) {
        Emit(0xFC176660, 0x25FD7F78);
    } else if (kind == 1) {
        Emit(0xFC776660, 0x45FD7F78);
    }
    Emit(0xFA000000u | m.lod, m.prim);
    Emit(0xFB000000u, m.env);
    for (int32_t i = 0; i < 4; i++) {
        // Steps of 128 and more scroll backwards: 0 + 253 masks to 125, which is -3 modulo 128.
        m.accumulators[i] = uint8_t(m.accumulators[i] + m.steps[i]);
    }
    for (int32_t i = 0; i < 4; i++) {
        const uint32_t at = gScrollMatAccumulatorList[i];
        if (at >= kAccumulatorsAddress && at < kAccumulatorsAddress + 4) {
            m.accumulators[at - kAccumulatorsAddress] &= 0x7F;
        }
    }
    LoadTexture(m.images[0], 0, m.shifts[0], m.shifts[1]);
    LoadTexture(m.images[1], 1, m.shifts[2], m.shifts[3]);
    TileSize(0, m.accumulators[0], m.accumulators[1]);
    TileSize(1, m.accumulators[2], m.accumulators[3]);
}

void ScrollMat_DrawRect(int32_t index, int32_t x, int32_t y, int32_t w, int32_t h) {
    // Leaving before the apply avoids dividing by zero and keeps the scroll where it was.
    if (w <= 0 || h <= 0) {
        return;
    }
    ScrollMat_Apply(index);
    const ScrollMaterial& m = g_material;
    // One texel per pixel is 1024, so 32768 is one 32-texel window: 2 repeats over 64 pixels give
    // 1024.
    Gfx_TexRect(x, y, w, h, 0, 0, RoundAway(double(m.repeat_x) * 32768.0 / w), RoundAway(double(m.repeat_y) * 32768.0 / h),
                0);
}

const ScrollMaterial* ScrollMat_Current() {
    return &g_material;
}

void func_8290298C() {}
void func_82902994() {}
