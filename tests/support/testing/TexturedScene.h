#pragma once

// The textured scenes the rendering APIs' interpreter tests share, so that every API reads back
// the same values. The first: on a 320 x 240 picture, a dark blue fill; a point-sampled 4 x 4
// RGBA16 triangle (red on the texture's left half, green on its right); and a 16 x 16 gradient (red
// growing to the right, green downwards) copied at one texel per pixel to (200, 40).
// `kTexturedSceneProbes` are the RGBA5551 values expected at chosen pixels.

#include <cstdint>
#include <vector>

#include "fast/Interpreter.h"
#include "testing/GfxListBuilder.h"

namespace Testing {

constexpr uint32_t kImageRgba = 0, kImageSiz16 = 2;
constexpr uint32_t kCycleOne = 0, kCycleCopy = 2u << 20, kCycleFill = 3u << 20;

constexpr uint16_t Rgba5551(uint32_t r, uint32_t g, uint32_t b, bool a) {
    return static_cast<uint16_t>(r << 11 | g << 6 | b << 1 | (a ? 1 : 0));
}

// Console (big-endian) bytes of RGBA16 texels.
inline std::vector<uint8_t> ConsoleTexels(const std::vector<uint16_t>& texels) {
    std::vector<uint8_t> out;
    out.reserve(texels.size() * 2);
    for (uint16_t t : texels) {
        out.push_back(static_cast<uint8_t>(t >> 8));
        out.push_back(static_cast<uint8_t>(t));
    }
    return out;
}

// An expected pixel: where, and the RGBA5551 value there.
struct PixelProbe {
    int x, y;
    uint16_t value;
    const char* what;
};

inline constexpr PixelProbe kTexturedSceneProbes[] = {
    {300, 220, Rgba5551(0, 0, 16, true), "fill"},
    {5, 5, Rgba5551(0, 0, 16, true), "fill corner"},
    {40, 60, Rgba5551(31, 0, 0, true), "triangle, left texel"},
    {100, 30, Rgba5551(0, 31, 0, true), "triangle, right texel"},
    {130, 150, Rgba5551(0, 0, 16, true), "outside the triangle"},
    {200, 40, Rgba5551(0, 0, 31, true), "copy, texel 0 0"},
    {203, 45, Rgba5551(6, 10, 31, true), "copy, texel 3 5"},
    {215, 55, Rgba5551(30, 30, 31, true), "copy, texel 15 15"},
    {216, 56, Rgba5551(0, 0, 16, true), "past the copy"},
};

// The scene's companion for textures that have no image: on the same dark blue fill, two
// rectangles whose tiles load nothing (the first's tile has a line size of 0 over a red load, the
// second samples texel 1 from a tile never set, as a list does whose tile set-up lies in data that
// is not there). Every API samples such a texture as one opaque white texel.
inline constexpr PixelProbe kMissingTextureProbes[] = {
    {70, 70, Rgba5551(31, 31, 31, true), "texel 0 of a tile that loads nothing"},
    {190, 70, Rgba5551(31, 31, 31, true), "texel 1 of a tile never set"},
    {130, 70, Rgba5551(0, 0, 16, true), "between the rectangles"},
};

// A read-back picture of RGBA5551 pixels as 8-bit RGB (each 5-bit channel scaled to 0-255), for
// the pictures the tests write.
inline std::vector<uint8_t> Rgb8From5551(const std::vector<uint16_t>& pixels) {
    std::vector<uint8_t> rgb;
    rgb.reserve(pixels.size() * 3);
    for (uint16_t p : pixels) {
        for (int shift : {11, 6, 1}) {
            rgb.push_back(static_cast<uint8_t>(((p >> shift) & 0x1F) * 255 / 31));
        }
    }
    return rgb;
}

// The scene's list and the data it points at (kept alive with it; not to be copied).
struct TexturedScene {
    std::vector<uint8_t> quadBytes;
    std::vector<uint8_t> gradientBytes;
    ConsoleMatrix projection;
    ConsoleMatrix identity = ConsoleMatrix::Identity();
    // s and t in 10.5: the triangle's legs span the texture's four texels.
    ConsoleVertex tri[3] = {{20, 20, 0, 0, 0, 0, {255, 255, 255, 255}},
                            {140, 20, 0, 0, 4 * 32, 0, {255, 255, 255, 255}},
                            {20, 200, 0, 0, 0, 4 * 32, {255, 255, 255, 255}}};
    // The whole 320 x 240 picture: scale and translation in quarter pixels (host order).
    int16_t viewport[8] = {640, 480, 511, 0, 640, 480, 511, 0};
    GfxList list;

    TexturedScene() {
        std::vector<uint16_t> quad(16);
        for (int i = 0; i < 16; i++) quad[i] = (i % 4) < 2 ? Rgba5551(31, 0, 0, true) : Rgba5551(0, 31, 0, true);
        quadBytes = ConsoleTexels(quad);
        std::vector<uint16_t> gradient(256);
        for (uint32_t y = 0; y < 16; y++) {
            for (uint32_t x = 0; x < 16; x++) gradient[y * 16 + x] = Rgba5551(x * 2, y * 2, 31, true);
        }
        gradientBytes = ConsoleTexels(gradient);
        // Pixel coordinates to clip space, y downwards (the console's row-vector matrices).
        const float ortho[4][4] = {{1 / 160.0f, 0, 0, 0}, {0, -1 / 120.0f, 0, 0}, {0, 0, 1, 0}, {-1, 1, 0, 1}};
        projection = ConsoleMatrix::FromFloats(ortho);
        const uint32_t texel0[4] = {15, 15, 31, 1}, texel0Alpha[4] = {7, 7, 7, 1};

        list.Scissor(0, 0, 320 * 4, 240 * 4).MoveMem(Fast::G_MV_VIEWPORT, 0, viewport);
        list.SetOtherMode(kCycleFill, 0).FillColor(static_cast<uint32_t>(Rgba5551(0, 0, 16, true)) * 0x10001u);
        list.FillRect(0, 0, 319 * 4, 239 * 4);
        // The triangle, point sampled.
        list.SetOtherMode(kCycleOne, 0).Combine(texel0, texel0Alpha, texel0, texel0Alpha);
        list.GeometryMode(0xFFFFFF, 0);
        list.Matrix(&projection, Fast::G_MTX_LOAD_F3DEX2 | Fast::G_MTX_PROJECTION_F3DEX2);
        list.Matrix(&identity, Fast::G_MTX_LOAD_F3DEX2);
        list.Texture(0xFFFF, 0xFFFF, 0, true);
        list.SetTextureImage(kImageRgba, kImageSiz16, 1, GfxList::Ptr(quadBytes.data()));
        list.SetTile(7, kImageRgba, kImageSiz16, 0, 0).LoadBlock(7, 15, 2048);
        list.SetTile(0, kImageRgba, kImageSiz16, 1, 0).SetTileSize(0, 0, 0, 3 * 4, 3 * 4);
        list.Vertices(tri, 3, 0).Tri1(0, 1, 2);
        // The gradient copied at one texel per pixel to (200, 40).
        list.SetOtherMode(kCycleCopy, 0);
        list.SetTextureImage(kImageRgba, kImageSiz16, 1, GfxList::Ptr(gradientBytes.data()));
        list.SetTile(7, kImageRgba, kImageSiz16, 0, 0).LoadBlock(7, 255, 512);
        list.SetTile(0, kImageRgba, kImageSiz16, 4, 0).SetTileSize(0, 0, 0, 15 * 4, 15 * 4);
        list.TexRect(0, 200 * 4, 40 * 4, 215 * 4, 55 * 4, 0, 0, 4 << 10, 1 << 10);
        list.End();
    }
    TexturedScene(const TexturedScene&) = delete;
    TexturedScene& operator=(const TexturedScene&) = delete;
};

// The list of `kMissingTextureProbes` and the data it points at (not to be copied).
struct MissingTextureScene {
    std::vector<uint8_t> redBytes = ConsoleTexels(std::vector<uint16_t>(16, Rgba5551(31, 0, 0, true)));
    int16_t viewport[8] = {640, 480, 511, 0, 640, 480, 511, 0};
    GfxList list;

    MissingTextureScene() {
        const uint32_t texel0[4] = {15, 15, 31, 1}, texel0Alpha[4] = {7, 7, 7, 1};
        const uint32_t texel1[4] = {15, 15, 31, 2}, texel1Alpha[4] = {7, 7, 7, 2};
        list.Scissor(0, 0, 320 * 4, 240 * 4).MoveMem(Fast::G_MV_VIEWPORT, 0, viewport);
        list.SetOtherMode(kCycleFill, 0).FillColor(static_cast<uint32_t>(Rgba5551(0, 0, 16, true)) * 0x10001u);
        list.FillRect(0, 0, 319 * 4, 239 * 4);
        list.SetOtherMode(kCycleOne, 0).Combine(texel0, texel0Alpha, texel0, texel0Alpha);
        list.SetTextureImage(kImageRgba, kImageSiz16, 1, GfxList::Ptr(redBytes.data()));
        list.SetTile(7, kImageRgba, kImageSiz16, 0, 0).LoadBlock(7, 15, 2048);
        list.SetTile(0, kImageRgba, kImageSiz16, 0, 0).SetTileSize(0, 0, 0, 3 * 4, 3 * 4);
        list.TexRect(0, 40 * 4, 40 * 4, 100 * 4, 100 * 4, 0, 0, 1 << 10, 1 << 10);
        list.Combine(texel1, texel1Alpha, texel1, texel1Alpha);
        list.TexRect(0, 160 * 4, 40 * 4, 220 * 4, 100 * 4, 0, 0, 1 << 10, 1 << 10);
        list.End();
    }
    MissingTextureScene(const MissingTextureScene&) = delete;
    MissingTextureScene& operator=(const MissingTextureScene&) = delete;
};

}  // namespace Testing
