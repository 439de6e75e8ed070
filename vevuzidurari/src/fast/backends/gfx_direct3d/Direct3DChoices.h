#pragma once

// The decisions of the Direct3D 11 rendering API that need no device: plain functions, built and
// tested on every platform. GfxRenderingAPIDX11*.cpp (Windows only) turns them into Direct3D calls.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Fast::D3D {

// ---- depth and rasterizer state ----

// The depth-stencil cache key: bit 0 depth test, bit 1 depth write, bit 2 decal.
constexpr uint32_t DepthStencilKey(bool test, bool write, bool decal) {
    return (test ? 1u : 0u) | (write ? 2u : 0u) | (decal ? 4u : 0u);
}

enum class DepthCompare { Always, Less, LessEqual };
struct DepthStencilChoice {
    bool depthEnabled;  // test or write
    bool writeAll;      // write mask all, else zero
    DepthCompare compare;
};
// What the state for a key holds (stencil is always off).
DepthStencilChoice DepthStencilFor(uint32_t key);

// The slope-scaled depth bias that keeps decals in front of what they lie on: 0 without decal;
// with it, by "gZFightingMode": 1 → height / −120, 2 → height / −100, else −2.
float ZFightBias(bool decal, int zFightingMode, int framebufferHeight);

// ---- samplers ----

enum class AddressMode { Wrap, Mirror, Clamp };
// The console's wrap bits: bit 1 clamp wins over bit 0 mirror; neither wraps.
constexpr AddressMode SamplerAddress(uint32_t cm) {
    return (cm & 2u) != 0 ? AddressMode::Clamp : (cm & 1u) != 0 ? AddressMode::Mirror : AddressMode::Wrap;
}

// ---- device ----

// Feature levels as Direct3D numbers them (D3D_FEATURE_LEVEL_10_0 = 0xa000, …).
constexpr int kFeatureLevel10_0 = 0xa000;
constexpr int kFeatureLevel10_1 = 0xa100;
constexpr int kFeatureLevel11_0 = 0xb000;

enum class DeviceVerdict {
    Accepted,
    AcceptedWithoutMsaa,   // 10_0: accepted with the warning that MSAA is ignored
    RefusedFeatureLevel,   // below 10_0
    RefusedCompute,        // 10_x without compute shaders on raw and structured buffers
};
// Judges a created device. `computeShaders` is the device's answer to the 10.x hardware options
// query; it is asked at 10_0 as at 10_1, since the depth read-back needs cs_4_0 (11_0 and above
// always have compute shaders).
DeviceVerdict JudgeDevice(int featureLevel, bool computeShaders);
// Whether the device must be asked about compute shaders at this level.
constexpr bool NeedsComputeQuery(int featureLevel) {
    return featureLevel >= kFeatureLevel10_0 && featureLevel < kFeatureLevel11_0;
}

// ---- frame buffers ----

// The sample count for an MSAA level: the largest n, 2 ≤ n ≤ level, whose quality-level count
// (`qualityLevels[n − 1]`, n = 1 … 32) is not 0; 1 when there is none, for levels 0 and 1, and on a
// device below feature level 10_1.
uint32_t ChooseSampleCount(uint32_t msaaLevel, int featureLevel, const uint32_t qualityLevels[32]);

// The viewport of the resize blit: the old picture taken as 4:3, scaled to the new 4:3 height and
// centred (black bars where it does not cover the target).
struct Viewport {
    float left, top, width, height;
};
Viewport ResizeBlitViewport(uint32_t oldWidth, uint32_t oldHeight, uint32_t width, uint32_t height);

// Whether a resize keeps the old picture: the target is a render target that had a view, it was
// single-sampled with a shader view, at least 2 × 2, and the size changes.
bool ResizeKeepsPicture(bool renderTarget, bool hadRenderTargetView, uint32_t oldSamples, bool hadShaderView,
                        uint32_t oldWidth, uint32_t oldHeight, uint32_t width, uint32_t height);

// The game's 16-bit colour of one RGBA8 pixel: 5 bits each of red, green and blue rounded as
// (x × 31 + 124) / 255, and the alpha bit set for any non-zero alpha.
constexpr uint16_t Rgba5551(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    auto five = [](uint8_t x) { return static_cast<uint16_t>((x * 31 + 124) / 255); };
    return static_cast<uint16_t>((five(r) << 11) | (five(g) << 6) | (five(b) << 1) | (a != 0 ? 1 : 0));
}

// A depth value read back from the depth buffer, as the game's 16-bit depth: value × 65532.
uint16_t DepthTo16(float depth);

// A copy between two frame buffers of different sizes: the source rectangle, scaled into the
// destination rectangle, both clipped to their pictures (the destination shrinks in proportion to
// what is clipped off the source and the other way round). `valid` is false when nothing is left.
struct CopyRects {
    bool valid;
    int srcX0, srcY0, srcX1, srcY1;
    int dstX0, dstY0, dstX1, dstY1;
};
CopyRects ClipScaledCopy(int srcX0, int srcY0, int srcX1, int srcY1, int srcWidth, int srcHeight, int dstX0,
                         int dstY0, int dstX1, int dstY1, int dstWidth, int dstHeight);

// ---- vertices ----

inline constexpr size_t kVertexRingBytes = 4u << 20;  // 4 MiB

// Where one batch goes in the vertex ring: at the write position rounded up to the stride, or at 0
// after a discard when it does not fit behind it.
struct RingPlacement {
    bool discard;
    size_t offset;
    size_t firstVertex;  // offset / stride
};
RingPlacement PlaceInRing(uint64_t writePosition, size_t strideBytes, size_t batchBytes);

// A batch larger than the ring is drawn in chunks of whole triangles, each as large as fits.
struct BatchChunk {
    size_t firstTriangle;
    size_t triangleCount;
};
std::vector<BatchChunk> SplitBatch(size_t triangleCount, size_t strideBytes);

}  // namespace Fast::D3D
