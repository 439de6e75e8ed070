// The link scene's picture: the backdrop, the pulse, the pictures over the cartridges, the glowing
// copies with their trails, the glow, the cable's ends and the cable, plain or flowing.
#include <algorithm>
#include <cmath>

#include "fragments/lab_exchange/exchange.h"
#include "fragments/lab_exchange/exchange_share.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/sprite.h"
#include "graphics/texture.h"
#include "kernel/game_math.h"
#include "host/dl/dl.h"

ExchangeFlow gExchangeFlow;

namespace {

constexpr uint32_t kFillSetupList = 0x80094DE0;
constexpr uint32_t kSpriteSetupList = 0x80094E38;
constexpr uint32_t kSpriteEndList = 0x80094F50;
constexpr int32_t kFlowSize = 32;
constexpr int32_t kPictureSide = 40, kCopySide = 60;
// The texture memory each of two textures may take (in 64-bit words, and in bytes).
constexpr int32_t kHalfTmemWords = 256, kHalfTmemBytes = 2048;

ExchangeSceneBlock& S() {
    return gExchangeScene;
}

int32_t Round(double v) {
    return int32_t(std::lround(v));
}

void Emit(uint32_t w0, uint64_t w1) {
    Gfx_Append(&gGfxWritePos, w0, w1);
}

void CallList(uint32_t address) {
    Emit(0xDE000000, uint64_t(reinterpret_cast<uintptr_t>(dl_resolve_display_list(address))));
}

void Prim(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    Emit(0xFA000000, uint32_t(r) << 24 | uint32_t(g) << 16 | uint32_t(b) << 8 | a);
}

void Clip(const int16_t (&c)[4]) {
    Gfx_SetScissor(&gGfxWritePos, c[0], c[1], c[2], c[3]);
}

// 0 up to top and back over a period of 128 frames.
int32_t Triangle(uint32_t frame, int32_t top) {
    const int32_t t = int32_t(frame % 128);
    return (t < 64 ? t : 128 - t) * top / 64;
}

int32_t SceneX(int32_t u) {
    return S().x + Round(S().zoom * float(u));
}

int32_t SceneY(int32_t v) {
    return S().y + Round(S().zoom * float(v));
}

// An image of a scene sprite file at scene coordinates, magnified by the zoom.
void DrawSceneSprite(int32_t file, int32_t image, int32_t u, int32_t v, bool mirrored) {
    if (SpriteImage* sprite = Sprite_Get(file, image)) {
        Sprite_DrawScaled(SceneX(u), SceneY(v), sprite, S().zoom, mirrored ? kSpriteFlipX : 0, 0);
    }
}

// The pair of an image and its mirror: the image at left, its mirror at right, both at v.
void Exchange_DrawMirroredPair(int32_t file, int32_t image, int32_t left, int32_t right, int32_t v) {
    DrawSceneSprite(file, image, left, v, false);
    DrawSceneSprite(file, image, right, v, true);
}

// A combine word pair from the two cycles' colour (a, b, c, d) and alpha (a, b, c, d) inputs.
void Combine(const int32_t c0[4], const int32_t a0[4], const int32_t c1[4], const int32_t a1[4]) {
    const uint32_t w0 = 0xFC000000u | uint32_t(c0[0]) << 20 | uint32_t(c0[2]) << 15 | uint32_t(a0[0]) << 12 |
                        uint32_t(a0[2]) << 9 | uint32_t(c1[0]) << 5 | uint32_t(c1[2]);
    const uint32_t w1 = uint32_t(c0[1]) << 28 | uint32_t(c1[1]) << 24 | uint32_t(a1[0]) << 21 |
                        uint32_t(a1[2]) << 18 | uint32_t(c0[3]) << 15 | uint32_t(a0[1]) << 12 |
                        uint32_t(a0[3]) << 9 | uint32_t(c1[3]) << 6 | uint32_t(a1[1]) << 3 | uint32_t(a1[3]);
    Emit(w0, w1);
}

int32_t MaskOf(int32_t size) {
    int32_t m = 0;
    while ((1 << m) < size) {
        m++;
    }
    return m;
}

bool FitsHalfTmem(const SpriteImage* image) {
    return image != nullptr && image->format != 2 && Sprite_GetPixelBytes(image) <= uint32_t(kHalfTmemBytes);
}

// An image in tile 0 and a second texture in tile 1 drawn in two cycles at the zoom: the first
// combines the two as the colour and alpha inputs give, the second passes the result on, blended
// over the frame. An image that does not leave room for the second texture is drawn alone.
void DrawTwoTextures(SpriteImage* image, int32_t x, int32_t y, bool mirrored, const void* second, int32_t format,
                     int32_t size, int32_t width, int32_t height, int32_t wrapMask, const int32_t colour[4],
                     const int32_t alpha[4]) {
    if (image == nullptr) {
        return;
    }
    const float zoom = S().zoom;
    if (!FitsHalfTmem(image) || second == nullptr) {
        Sprite_DrawScaled(x, y, image, zoom, mirrored ? kSpriteFlipX : 0, 0);
        return;
    }
    static const int32_t kPassColour[4] = {15, 15, 31, 0}, kPassAlpha[4] = {7, 7, 7, 0};
    Emit(0xE7000000, 0);
    Emit(0xE3000A01, 0x00100000);  // two cycles
    Emit(0xE200001C, 0x0C184240);  // the first cycle passes, the second blends translucently
    Combine(colour, alpha, kPassColour, kPassAlpha);
    Gfx_LoadTextureBlockTmem(Sprite_GetPixels(image), 0, 0, image->format, image->size, image->width, image->height,
                             1, 0, 2, 2, 0, 0, 0, 0);
    Gfx_LoadTextureBlockTmem(second, kHalfTmemWords, 1, format, size, width, height, 1, 0, 0, 0, wrapMask,
                             wrapMask, 0, 0);
    const int32_t w = image->width, h = image->height;
    const int32_t step = Round(1024.0 / zoom);
    Gfx_TexRect(x, y, Round(zoom * float(w)), Round(zoom * float(h)), mirrored ? (w - 1) << 5 : 0, 0,
                mirrored ? -step : step, step, 0);
    Emit(0xE7000000, 0);
    Emit(0xE3000A01, 0);  // back to one cycle
    CallList(kSpriteSetupList);
}

// The cable's ends: 328/0 with 328/1 laid over it by the primitive's alpha (100 lit, 50 dark);
// while dark 328/1 is drawn once more over them.
void Exchange_DrawCable(int32_t left, int32_t right, int32_t v) {
    SpriteImage* end = Sprite_Get(328, 0);
    SpriteImage* light = Sprite_Get(328, 1);
    const bool lit = (S().flags & kExchangeLit) != 0;
    // (TEXEL1 - TEXEL0) x PRIM_ALPHA + TEXEL0; alpha the same over the texels' alphas.
    static const int32_t kColour[4] = {2, 1, 10, 1}, kAlpha[4] = {2, 1, 3, 1};
    for (const bool mirrored : {false, true}) {
        const int32_t u = mirrored ? right : left;
        Prim(100, 100, 100, lit ? 100 : 50);  // each draw ends in the sprite set-up's white
        DrawTwoTextures(end, SceneX(u), SceneY(v), mirrored, light != nullptr ? Sprite_GetPixels(light) : nullptr,
                        light != nullptr ? light->format : 0, light != nullptr ? light->size : 2,
                        light != nullptr ? light->width : 0, light != nullptr ? light->height : 0, 0, kColour, kAlpha);
    }
    Prim(255, 255, 255, 255);
    if (!lit && light != nullptr) {
        Exchange_DrawMirroredPair(328, 1, left, right, v);
    }
}

// The flowing cable: 329/2's shape and alpha with the flow image's colours tiled across it.
void Exchange_DrawFlowingCable(int32_t left, int32_t right, int32_t v) {
    SpriteImage* cable = Sprite_Get(329, 2);
    const GfxImage* flow = gExchangeFlow.image;
    static const int32_t kColour[4] = {2, 15, 1, 7}, kAlpha[4] = {7, 7, 7, 1};
    for (const bool mirrored : {false, true}) {
        DrawTwoTextures(cable, SceneX(mirrored ? right : left), SceneY(v), mirrored,
                        flow != nullptr ? flow->pixels : nullptr, 0, 2, kFlowSize, kFlowSize, MaskOf(kFlowSize),
                        kColour, kAlpha);
    }
}

// A tile of a sprite over the whole flow image, its window moved by (s, t) texels.
void DrawFlowLayer(SpriteImage* tile, float s, float t) {
    if (!FitsHalfTmem(tile)) {
        return;
    }
    Gfx_LoadTextureBlockTmem(Sprite_GetPixels(tile), 0, 0, tile->format, tile->size, tile->width, tile->height, 1, 0,
                             0, 0, MaskOf(tile->width), MaskOf(tile->height), 0, 0);
    Gfx_TexRect(0, 0, kFlowSize, kFlowSize, Round(s * 32.0f), Round(t * 32.0f), 1024, 1024, 0);
}

// The copy of a side's picture as a 60 x 60 square (in state 1 row by row, each row shifted by up
// to 32 x timer / 40 pixels), and its trail.
void Exchange_DrawTravel(int32_t side) {
    const ExchangeTravel& t = gExchangeTravel[side];
    const void* picture = gExchangeSides[side].picture;
    constexpr int32_t kStep = 1024 * kPictureSide / kCopySide;
    Gfx_LoadTextureBlock(picture, 0, 2, kPictureSide, kPictureSide, 0, 0, 2, 2, 0, 0, 0, 0);
    for (const auto& point : t.trail) {
        if (point.life > 0) {
            Prim(255, 255, 255, uint8_t(point.life * 255 / 20));
            Gfx_TexRect(point.x, point.y, kCopySide, kCopySide, 0, 0, kStep, kStep, 0);
        }
    }
    Prim(255, 255, 255, uint8_t(std::clamp<int32_t>(t.alpha, 0, 255)));
    if (t.state == 1) {
        for (int32_t i = 0; i < kCopySide; i++) {
            const int32_t shift = int32_t(Rand_GetU16() % 33) * t.timer / 40;
            Gfx_TexRect(t.x + shift, t.y + i, kCopySide, 1, 0, i * kPictureSide * 32 / kCopySide, kStep, kStep, 0);
        }
    } else {
        Gfx_TexRect(t.x, t.y, kCopySide, kCopySide, 0, 0, kStep, kStep, 0);
    }
}

void Exchange_DrawPictures() {
    for (int side = 0; side < 2; side++) {
        const ExchangePicture& p = gExchangePictures[side];
        if (p.state == 0) {
            continue;
        }
        if (p.clipW > 0 && p.clipH > 0) {
            Gfx_SetScissor(&gGfxWritePos, p.clipX, p.clipY, p.clipW, p.clipH);
        }
        const int32_t frame = int32_t(p.frame) & 15;
        if (SpriteImage* sprite = Sprite_Get(325, gExchangeFrameTable[frame])) {
            // Centred on x, magnified by the picture's scale.
            Sprite_DrawScaled(p.x - Round(p.scale * float(sprite->width) / 2.0f), p.y, sprite, p.scale,
                              frame >= 12 ? kSpriteFlipX : 0, 0);
        }
        Clip(gExchangeClip);
    }
}

}  // namespace

void Exchange_MakeFlowImage() {
    gExchangeFlow = ExchangeFlow{};
    gExchangeFlow.image = Gfx_AllocImage(0, 2, kFlowSize, kFlowSize, 0);
}

void Exchange_RenderFlowTexture() {
    ExchangeFlow& f = gExchangeFlow;
    GfxImage* screen = Gfx_GetColorImage();
    if (f.image == nullptr || screen == nullptr) {
        return;
    }
    f.phase = std::fmod(f.phase - 2.5f + 32.0f, 32.0f);
    f.offsetS = std::fmod(f.offsetS + 0.75f, 32.0f);
    f.offsetT = std::fmod(f.offsetT + 5.75f, 32.0f);
    Gfx_SetColorImage(&gGfxWritePos, f.image);
    CallList(kSpriteSetupList);
    DrawFlowLayer(Sprite_Get(329, 1), 0.0f, f.phase);
    DrawFlowLayer(Sprite_Get(329, 0), f.offsetS, f.offsetT);
    CallList(kSpriteEndList);
    Gfx_SetColorImage(&gGfxWritePos, screen);
}

void Exchange_DrawScene() {
    const ExchangeSceneBlock& s = S();
    const bool flowing = (s.flags & kExchangeCable) != 0 && (s.flags & kExchangeFlow) != 0;
    if (flowing) {
        Exchange_RenderFlowTexture();
    }
    CallList(kFillSetupList);
    Clip(gExchangeClip);
    LabUi_FillSolid(0, 0, 0, gExchangeClip[0], gExchangeClip[1], gExchangeClip[2], gExchangeClip[3]);
    CallList(kSpriteSetupList);
    Emit(0xFB000000, uint32_t(s.brightness) << 24 | uint32_t(s.brightness) << 16 | uint32_t(s.brightness) << 8 | 255);
    Exchange_DrawMirroredPair(327, 0, 0, 228, 0);
    if (gExchangeDispatchState != 2) {
        if ((s.flags & kExchangePulse) != 0) {
            Prim(255, 255, 255, uint8_t(Triangle(gExchangeFrameCounter, s.strength)));
            Exchange_DrawMirroredPair(326, 1, s.pulseLeftX, s.pulseRightX, s.pulseY);
        }
        Prim(255, 255, 255, 255);
        Exchange_DrawPictures();
        Gfx_SetScissor(&gGfxWritePos, 240, 80, 162, 80);
        for (int side = 0; side < 2; side++) {
            if (gExchangeTravel[side].state != 0) {
                Exchange_DrawTravel(side);
            }
        }
        Clip(gExchangeClip);
        Prim(255, 255, 255, uint8_t(Triangle(gExchangeFrameCounter, 128)));
        if ((s.flags & kExchangeGlow) != 0) {
            Exchange_DrawMirroredPair(326, 0, 180, 250, 115);
        }
        if ((s.flags & kExchangeCableEnds) != 0) {
            Exchange_DrawMirroredPair(326, 2, 212, 228, 2);
            Exchange_DrawCable(35, 356, 104);
        }
        Prim(255, 255, 255, 255);
        if ((s.flags & kExchangeCable) != 0) {
            if (flowing) {
                Exchange_DrawFlowingCable(35, 356, 104);
            } else {
                Exchange_DrawMirroredPair(330, 0, 35, 356, 104);
            }
        }
        CallList(kSpriteEndList);
    }
    Gfx_SetScissor(&gGfxWritePos, 0, 0, 640, 480);
}
