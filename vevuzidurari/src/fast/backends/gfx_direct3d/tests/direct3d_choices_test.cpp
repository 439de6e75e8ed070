/*
 * Checks the Direct3D decisions that need no device: plain numbers go into the functions of
 * Fast::D3D and the results are compared with values written out by hand. The tests cover pipeline
 * state, device and sample choices, resizing, read-back, clipped copies and the placing of
 * vertices in the ring buffer. They share no state and can run in any order. A deliberate change
 * to one of these rules needs its expected numbers changed here too.
 */
#include <gtest/gtest.h>

#include <unordered_map>
#include <utility>

#include "Direct3DChoices.h"
#include "fast/GfxRenderingAPI.h"

namespace {

using namespace Fast::D3D;

TEST(Direct3DChoices, DepthStencilKeysAndStates) {
    EXPECT_EQ(DepthStencilKey(false, false, false), 0u);
    EXPECT_EQ(DepthStencilKey(true, false, false), 1u);
    EXPECT_EQ(DepthStencilKey(false, true, false), 2u);
    EXPECT_EQ(DepthStencilKey(true, true, true), 7u);
    struct Case {
        uint32_t key;
        bool enabled, write;
        DepthCompare compare;
    };
    // Bit 0 turns the comparison on, bit 1 turns writing on, and bit 2 changes Less to LessEqual.
    // Key 2 still enables depth with Always, because Direct3D writes no depth while the depth test
    // is disabled. Key 6 shows that bit 2 has no effect without bit 0.
    const Case cases[] = {
        {0, false, false, DepthCompare::Always},  {1, true, false, DepthCompare::Less},
        {2, true, true, DepthCompare::Always},    {3, true, true, DepthCompare::Less},
        {5, true, false, DepthCompare::LessEqual}, {6, true, true, DepthCompare::Always},
        {7, true, true, DepthCompare::LessEqual},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const DepthStencilChoice s = DepthStencilFor(c.key);
        EXPECT_EQ(s.depthEnabled, c.enabled);
        EXPECT_EQ(s.writeAll, c.write);
        EXPECT_EQ(s.compare, c.compare);
    }
}

TEST(Direct3DChoices, ZFightBiasFollowsModeAndHeight) {
    // Mode 1 grows with the height: -2 at 240 lines becomes -6 at 720, three times as many. Modes
    // 0 and 7 give -2 at 720 as well, so an unknown mode acts like mode 0.
    EXPECT_FLOAT_EQ(ZFightBias(true, 1, 720), -6.0f);
    EXPECT_FLOAT_EQ(ZFightBias(true, 2, 720), -7.2f);
    EXPECT_FLOAT_EQ(ZFightBias(true, 0, 720), -2.0f);
    EXPECT_FLOAT_EQ(ZFightBias(true, 7, 720), -2.0f);
    EXPECT_FLOAT_EQ(ZFightBias(true, 1, 240), -2.0f);  // the height counts, so a new height makes a new bias
    EXPECT_EQ(ZFightBias(false, 1, 720), 0.0f);
}

TEST(Direct3DChoices, SamplerClampWinsOverMirror) {
    // Bit 0 asks for mirroring and bit 1 for clamping; 3 sets both.
    EXPECT_EQ(SamplerAddress(0), AddressMode::Wrap);
    EXPECT_EQ(SamplerAddress(1), AddressMode::Mirror);
    EXPECT_EQ(SamplerAddress(2), AddressMode::Clamp);
    EXPECT_EQ(SamplerAddress(3), AddressMode::Clamp);
}

TEST(Direct3DChoices, DeviceVerdicts) {
    // The feature level is judged before compute support, so 9_3 is refused even with it. Level
    // 11_0 guarantees compute shaders, which is why the false there does not matter and no query
    // is needed.
    EXPECT_EQ(JudgeDevice(0x9300, true), DeviceVerdict::RefusedFeatureLevel);  // 9_3
    EXPECT_EQ(JudgeDevice(kFeatureLevel10_0, true), DeviceVerdict::AcceptedWithoutMsaa);
    // 10_0 is asked about compute shaders as 10_1 is: the depth read-back needs them.
    EXPECT_EQ(JudgeDevice(kFeatureLevel10_0, false), DeviceVerdict::RefusedCompute);
    EXPECT_EQ(JudgeDevice(kFeatureLevel10_1, false), DeviceVerdict::RefusedCompute);
    EXPECT_EQ(JudgeDevice(kFeatureLevel10_1, true), DeviceVerdict::Accepted);
    EXPECT_EQ(JudgeDevice(kFeatureLevel11_0, false), DeviceVerdict::Accepted);
    EXPECT_TRUE(NeedsComputeQuery(kFeatureLevel10_0));
    EXPECT_FALSE(NeedsComputeQuery(kFeatureLevel11_0));
}

TEST(Direct3DChoices, SampleCounts) {
    uint32_t all[32] = {};
    for (uint32_t& q : all) {
        q = 1;
    }
    uint32_t twoAndFour[32] = {};
    // The index is the sample count minus one, so [1] stands for 2 samples and [3] for 4. A zero
    // entry means the count is not supported.
    twoAndFour[1] = 1;
    twoAndFour[3] = 1;
    uint32_t eight[32] = {};
    eight[1] = eight[3] = eight[7] = 1;
    EXPECT_EQ(ChooseSampleCount(0, kFeatureLevel11_0, all), 1u);
    EXPECT_EQ(ChooseSampleCount(1, kFeatureLevel11_0, all), 1u);
    // Level 10_0 stays at one sample even where every count is supported, in line with its
    // AcceptedWithoutMsaa verdict.
    EXPECT_EQ(ChooseSampleCount(4, kFeatureLevel10_0, all), 1u);
    EXPECT_EQ(ChooseSampleCount(8, kFeatureLevel10_1, eight), 8u);
    // An unsupported request steps down to the nearest supported count: 8 becomes 4, and 3 becomes
    // 2 below. A request of 64 is first limited to 32, the length of the table.
    EXPECT_EQ(ChooseSampleCount(8, kFeatureLevel11_0, twoAndFour), 4u);
    EXPECT_EQ(ChooseSampleCount(3, kFeatureLevel11_0, twoAndFour), 2u);
    EXPECT_EQ(ChooseSampleCount(64, kFeatureLevel11_0, all), 32u);
}

TEST(Direct3DChoices, ResizeBlitViewport) {
    const Viewport twice = ResizeBlitViewport(320, 240, 640, 480);
    EXPECT_FLOAT_EQ(twice.left, 0.0f);
    EXPECT_FLOAT_EQ(twice.top, 0.0f);
    EXPECT_FLOAT_EQ(twice.width, 640.0f);
    EXPECT_FLOAT_EQ(twice.height, 480.0f);
    const Viewport wide = ResizeBlitViewport(320, 240, 1280, 480);
    // The picture keeps its shape and is centred. The height allows a scale of 480 / 240 = 2, so
    // the width is 640 and (1280 - 640) / 2 = 320 is left on each side.
    EXPECT_FLOAT_EQ(wide.left, 320.0f);
    EXPECT_FLOAT_EQ(wide.top, 0.0f);
    EXPECT_FLOAT_EQ(wide.width, 640.0f);
    EXPECT_FLOAT_EQ(wide.height, 480.0f);
}

TEST(Direct3DChoices, ResizeKeepsOnlyARealResizeOfASingleSampledTarget) {
    // This call meets every condition, and the ones below break it. An old width of 1 is refused
    // although the size really changes.
    EXPECT_TRUE(ResizeKeepsPicture(true, true, 1, true, 320, 240, 640, 480));
    EXPECT_FALSE(ResizeKeepsPicture(true, true, 1, true, 320, 240, 320, 240));  // only the samples changed
    EXPECT_FALSE(ResizeKeepsPicture(true, true, 4, false, 320, 240, 640, 480));
    EXPECT_FALSE(ResizeKeepsPicture(true, false, 1, true, 320, 240, 640, 480));
    EXPECT_FALSE(ResizeKeepsPicture(true, true, 1, true, 1, 240, 640, 480));
    EXPECT_FALSE(ResizeKeepsPicture(false, true, 1, true, 320, 240, 640, 480));
}

TEST(Direct3DChoices, ReadBackRounding) {
    EXPECT_EQ(Rgba5551(255, 255, 255, 255), 0xFFFF);
    EXPECT_EQ(Rgba5551(255, 0, 0, 255), 0xF801);
    // 128 becomes 16 in five bits, and 16 in all three colours plus the alpha bit gives 0x8421. An
    // alpha of 1 is already enough to set that bit.
    EXPECT_EQ(Rgba5551(128, 128, 128, 1), 0x8421);
    EXPECT_EQ(Rgba5551(0, 0, 0, 0), 0x0000);
    // Full depth is 65532, not 65535, and 0.5 gives exactly half of it.
    EXPECT_EQ(DepthTo16(1.0f), 65532);
    EXPECT_EQ(DepthTo16(0.5f), 32766);
    EXPECT_EQ(DepthTo16(0.0f), 0);
}

TEST(Direct3DChoices, DepthPointMapKeepsPointsWithEqualHashesApart) {
    Fast::DepthPointMap map;
    map.max_load_factor(1.0f);
    map[{10.0f, 0.0f}] = 1;
    map[{0.0f, 10.0f}] = 2;  // the same hash, another point
    EXPECT_EQ(map.size(), 2u);
    // -0.0f equals 0.0f but has different bits, so the hash must treat them alike. If it did not,
    // operator[] could insert a new entry and return 0 instead of 1.
    EXPECT_EQ((map[{10.0f, -0.0f}]), 1);
}

TEST(Direct3DChoices, ScaledCopyIsClippedToBothPictures) {
    // Inside both: unchanged.
    CopyRects r = ClipScaledCopy(0, 0, 320, 240, 320, 240, 0, 0, 640, 480, 640, 480);
    ASSERT_TRUE(r.valid);
    EXPECT_EQ(r.srcX1, 320);
    EXPECT_EQ(r.dstX1, 640);
    // The source sticks out by half: the destination loses the same half.
    r = ClipScaledCopy(160, 0, 480, 240, 320, 240, 0, 0, 640, 480, 640, 480);
    ASSERT_TRUE(r.valid);
    EXPECT_EQ(r.srcX0, 160);
    EXPECT_EQ(r.srcX1, 320);
    // Source columns 320 to 480 lie outside the picture. The 160 that remain, at a scale of 640 /
    // 320 = 2, cover 320 destination columns.
    EXPECT_EQ(r.dstX0, 0);
    EXPECT_EQ(r.dstX1, 320);
    // The destination sticks out on the left: the source starts later.
    r = ClipScaledCopy(0, 0, 100, 100, 100, 100, -100, 0, 100, 200, 400, 400);
    ASSERT_TRUE(r.valid);
    // 100 source columns spread over 200 give a scale of 2, so the 100 hidden destination columns
    // take 50 source columns with them.
    EXPECT_EQ(r.srcX0, 50);
    EXPECT_EQ(r.dstX0, 0);
    EXPECT_EQ(r.dstX1, 100);
    // Nothing left, or an empty rectangle.
    EXPECT_FALSE(ClipScaledCopy(400, 0, 500, 10, 320, 240, 0, 0, 100, 10, 640, 480).valid);
    EXPECT_FALSE(ClipScaledCopy(0, 0, 0, 10, 320, 240, 0, 0, 100, 10, 640, 480).valid);
}

TEST(Direct3DChoices, VertexRing) {
    // The first batch after start-up discards (the position starts at the end) and draws from 0.
    RingPlacement p = PlaceInRing(kVertexRingBytes, 80, 80 * 3);
    EXPECT_TRUE(p.discard);
    EXPECT_EQ(p.offset, 0u);
    EXPECT_EQ(p.firstVertex, 0u);
    // A new stride starts at the next multiple of itself.
    p = PlaceInRing(240, 64, 64 * 3);
    EXPECT_FALSE(p.discard);
    EXPECT_EQ(p.offset, 256u);
    // Draw calls count in vertices, so the offset has to be a whole multiple of the stride: 240
    // rounds up to 256, which is vertex 4 at 64 bytes each.
    EXPECT_EQ(p.firstVertex, 4u);
}

TEST(Direct3DChoices, BatchesOverTheRingAreSplitIntoWholeTriangles) {
    const size_t stride = 80;
    const size_t perChunk = kVertexRingBytes / (3 * stride);
    EXPECT_EQ(SplitBatch(10, stride).size(), 1u);
    EXPECT_TRUE(SplitBatch(0, stride).empty());
    // Two full chunks and a remainder of 5 triangles. Each chunk starts where the one before it
    // ended, so no triangle is lost or drawn twice.
    const auto chunks = SplitBatch(2 * perChunk + 5, stride);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].triangleCount, perChunk);
    EXPECT_EQ(chunks[1].firstTriangle, perChunk);
    EXPECT_EQ(chunks[2].triangleCount, 5u);
    for (const auto& c : chunks) {
        // A chunk larger than the ring could not be placed even after a discard.
        EXPECT_LE(c.triangleCount * 3 * stride, kVertexRingBytes);
    }
}

}  // namespace
