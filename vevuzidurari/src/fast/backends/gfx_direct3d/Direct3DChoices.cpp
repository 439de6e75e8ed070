/*
 * Turns plain numbers into Direct3D 11 choices: depth state, decal bias, device acceptance, sample
 * count, resize and copy rectangles, and vertex placement. Each result depends on the arguments
 * and on constants from the header, with no state kept between calls. For vertices, the caller
 * carries the state: SplitBatch bounds the chunk size, PlaceInRing places one chunk, and the end
 * of that chunk has to come back as the next write position.
 */
#include "Direct3DChoices.h"

#include <algorithm>
#include <cmath>

namespace Fast::D3D {

DepthStencilChoice DepthStencilFor(uint32_t key) {
    const bool test = (key & 1u) != 0;
    const bool write = (key & 2u) != 0;
    const bool decal = (key & 4u) != 0;
    DepthStencilChoice c{};
    // Direct3D writes depth only while the depth test is enabled, so a write without a test (key
    // 2) enables it too and passes every pixel with Always.
    c.depthEnabled = test || write;
    c.writeAll = write;
    c.compare = !test ? DepthCompare::Always : decal ? DepthCompare::LessEqual : DepthCompare::Less;
    return c;
}

float ZFightBias(bool decal, int zFightingMode, int framebufferHeight) {
    if (!decal) {
        return 0.0f;
    }
    const float height = static_cast<float>(framebufferHeight);
    switch (zFightingMode) {
        case 1:
            // A height of 480 gives a bias of -4 here and -4.8 in mode 2; negative values pull the
            // decal towards the viewer.
            return height / -120.0f;
        case 2:
            return height / -100.0f;
        default:
            return -2.0f;
    }
}

DeviceVerdict JudgeDevice(int featureLevel, bool computeShaders) {
    if (featureLevel < kFeatureLevel10_0) {
        return DeviceVerdict::RefusedFeatureLevel;
    }
    // From 11_0 up the query does not apply and computeShaders is ignored.
    if (NeedsComputeQuery(featureLevel) && !computeShaders) {
        return DeviceVerdict::RefusedCompute;
    }
    return featureLevel < kFeatureLevel10_1 ? DeviceVerdict::AcceptedWithoutMsaa : DeviceVerdict::Accepted;
}

uint32_t ChooseSampleCount(uint32_t msaaLevel, int featureLevel, const uint32_t qualityLevels[32]) {
    if (featureLevel < kFeatureLevel10_1) {
        msaaLevel = 1;
    }
    // The cap of 32 keeps n - 1 inside qualityLevels. With level 8 and support for 2 and 4
    // samples, n falls from 8 to 4 and 4 is returned.
    for (uint32_t n = std::min<uint32_t>(msaaLevel, 32); n >= 2; n--) {
        if (qualityLevels[n - 1] != 0) {
            return n;
        }
    }
    return 1;
}

Viewport ResizeBlitViewport(uint32_t oldWidth, uint32_t oldHeight, uint32_t width, uint32_t height) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float ow = static_cast<float>(oldWidth), oh = static_cast<float>(oldHeight);
    // From 640 × 480 to 1920 × 1080 this is 1080 / 480 = 2.25, giving a 1440 × 1080 viewport with
    // left 240 and top 0. The old sizes must not be zero, as they form the divisor.
    const float s = std::min(0.75f * w, h) / std::min(0.75f * ow, oh);
    Viewport v{};
    v.width = s * ow;
    v.height = s * oh;
    v.left = (w - v.width) / 2.0f;
    v.top = (h - v.height) / 2.0f;
    return v;
}

bool ResizeKeepsPicture(bool renderTarget, bool hadRenderTargetView, uint32_t oldSamples, bool hadShaderView,
                        uint32_t oldWidth, uint32_t oldHeight, uint32_t width, uint32_t height) {
    return renderTarget && hadRenderTargetView && oldSamples <= 1 && hadShaderView && oldWidth >= 2 &&
           oldHeight >= 2 && (width != oldWidth || height != oldHeight);
}

uint16_t DepthTo16(float depth) {
    // The fraction is cut off, not rounded: 1.0 gives 65532 and 0.5 gives 32766.
    return static_cast<uint16_t>(static_cast<int64_t>(depth * 65532.0f));
}

CopyRects ClipScaledCopy(int srcX0, int srcY0, int srcX1, int srcY1, int srcWidth, int srcHeight, int dstX0,
                         int dstY0, int dstX1, int dstY1, int dstWidth, int dstHeight) {
    CopyRects r{false, srcX0, srcY0, srcX1, srcY1, dstX0, dstY0, dstX1, dstY1};
    // Empty or reversed rectangles leave here as invalid, which also keeps the scale below from
    // dividing by zero.
    if (srcX1 <= srcX0 || srcY1 <= srcY0 || dstX1 <= dstX0 || dstY1 <= dstY0) {
        return r;
    }
    // One axis at a time: the part of [s0, s1) inside [0, sSize) whose image in [d0, d1) lies
    // inside [0, dSize).
    auto axis = [](int s0, int s1, int sSize, int d0, int d1, int dSize, int* os0, int* os1, int* od0, int* od1) {
        // Source 0 to 100 drawn to -50 to 150 in a picture 100 wide has scale 2; a becomes 25 and
        // b 75, which map back to 0 and 100.
        const double scale = static_cast<double>(d1 - d0) / (s1 - s0);
        double a = std::max<double>(s0, 0.0), b = std::min<double>(s1, sSize);
        // Destination limits, taken back into source units.
        a = std::max(a, s0 + (0.0 - d0) / scale);
        b = std::min(b, s0 + (static_cast<double>(dSize) - d0) / scale);
        if (b <= a) {
            return false;
        }
        const double da = d0 + (a - s0) * scale, db = d0 + (b - s0) * scale;
        *os0 = static_cast<int>(std::floor(a));
        *os1 = static_cast<int>(std::ceil(b));
        *od0 = static_cast<int>(std::lround(da));
        *od1 = static_cast<int>(std::lround(db));
        // Rounding can shrink a thin destination to no pixels, which counts as nothing left.
        return *os1 > *os0 && *od1 > *od0;
    };
    // When the horizontal axis fails, the vertical one is not clipped, so the rectangles mean
    // something only if valid is true.
    r.valid = axis(srcX0, srcX1, srcWidth, dstX0, dstX1, dstWidth, &r.srcX0, &r.srcX1, &r.dstX0, &r.dstX1) &&
              axis(srcY0, srcY1, srcHeight, dstY0, dstY1, dstHeight, &r.srcY0, &r.srcY1, &r.dstY0, &r.dstY1);
    return r;
}

RingPlacement PlaceInRing(uint64_t writePosition, size_t strideBytes, size_t batchBytes) {
    RingPlacement p{};
    const uint64_t stride = strideBytes == 0 ? 1 : strideBytes;
    // The offset must be a whole number of vertices because the draw addresses it by firstVertex:
    // position 100 with stride 32 becomes 128, vertex 4.
    uint64_t position = (writePosition + stride - 1) / stride * stride;
    // A batch that ends exactly at the ring's end still fits. One larger than the ring is put at 0
    // regardless, so it has to be split beforehand.
    if (position + batchBytes > kVertexRingBytes) {
        p.discard = true;
        position = 0;
    }
    p.offset = static_cast<size_t>(position);
    p.firstVertex = static_cast<size_t>(position / stride);
    return p;
}

std::vector<BatchChunk> SplitBatch(size_t triangleCount, size_t strideBytes) {
    std::vector<BatchChunk> chunks;
    const size_t triangleBytes = 3 * (strideBytes == 0 ? 1 : strideBytes);
    // Stride 32 makes 96 bytes a triangle and 43690 triangles a chunk. The minimum of 1 keeps the
    // loop advancing when one triangle exceeds the ring.
    const size_t perChunk = std::max<size_t>(1, kVertexRingBytes / triangleBytes);
    for (size_t first = 0; first < triangleCount; first += perChunk) {
        chunks.push_back({first, std::min(perChunk, triangleCount - first)});
    }
    return chunks;
}

}  // namespace Fast::D3D
