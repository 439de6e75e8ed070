// The Vulkan backend's rules for memory, render passes, samplers, cached SPIR-V, pipeline states,
// the list files, the warm-up and the saved pipeline cache: pure functions, no device.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "VulkanChoices.h"

namespace {

using namespace Fast;

// Builds a device's memory table from flags alone. A position in the vector becomes the memory
// type's index, and so also its bit in the masks passed below: entry 2 is allowed by mask 0x4. The
// heaps stay zero. The Vulkan array is of fixed size (VK_MAX_MEMORY_TYPES), so the vector must not
// be longer than that.
VkPhysicalDeviceMemoryProperties Memory(std::vector<VkMemoryPropertyFlags> types) {
    VkPhysicalDeviceMemoryProperties props{};
    props.memoryTypeCount = static_cast<uint32_t>(types.size());
    for (size_t i = 0; i < types.size(); i++) {
        props.memoryTypes[i].propertyFlags = types[i];
    }
    return props;
}

constexpr VkMemoryPropertyFlags kLocal = VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT;
constexpr VkMemoryPropertyFlags kVisible = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT;
constexpr VkMemoryPropertyFlags kCoherent = VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
constexpr VkMemoryPropertyFlags kCached = VK_MEMORY_PROPERTY_HOST_CACHED_BIT;

TEST(VulkanMemoryChoice, FirstAllowedTypeWithAllWantedFlags) {
    const auto props = Memory({kLocal, kVisible | kCoherent, kVisible | kCoherent | kCached, kVisible | kCached});
    // Types 1 and 2 both have the wanted flags and mask 0xF allows both, so the lower index wins.
    // A type may carry more flags than were asked for, as type 2 does with its cached bit.
    EXPECT_EQ(ChooseMemoryType(props, 0xF, kVisible | kCoherent), 1u);
    EXPECT_EQ(ChooseMemoryType(props, 0xC, kVisible | kCoherent), 2u);  // type 1 not allowed
    // Mask 0x1 leaves just type 0, which the host cannot map. The answer is then an empty optional
    // and not some other type, so a caller has to test it before using the index.
    EXPECT_FALSE(ChooseMemoryType(props, 0x1, kVisible).has_value());
    // Read-back memory: cached and coherent first, then cached, then coherent.
    EXPECT_EQ(ChooseReadbackMemoryType(props, 0xF), 2u);
    // Mask 0xB allows types 0, 1 and 3. Cached type 3 beats coherent type 1 despite its higher
    // index, so the preference outranks the order of the table. Memory chosen this way may lack
    // coherence, and Vulkan then requires an invalidate before the host reads it.
    EXPECT_EQ(ChooseReadbackMemoryType(props, 0xB), 3u);
    EXPECT_EQ(ChooseReadbackMemoryType(props, 0x3), 1u);
    EXPECT_FALSE(ChooseReadbackMemoryType(props, 0x1).has_value());
}

TEST(VulkanRenderPassChoice, Attachments) {
    // Four samples with depth give the order colour, resolve, depth. The references are indices
    // into that list and -1 stands for no such attachment, so the depth reference moves from 2 to
    // 1 when the resolve target drops out.
    const RenderPassLayout msaaDepth = ChooseRenderPassLayout(4, true);
    ASSERT_EQ(msaaDepth.attachments.size(), 3u);
    EXPECT_EQ(msaaDepth.attachments[0].samples, 4u);
    EXPECT_TRUE(msaaDepth.attachments[1].resolve);
    EXPECT_EQ(msaaDepth.attachments[1].samples, 1u);
    EXPECT_TRUE(msaaDepth.attachments[2].depth);
    EXPECT_EQ(msaaDepth.attachments[2].samples, 4u);
    EXPECT_EQ(msaaDepth.depthReference, 2);
    EXPECT_EQ(msaaDepth.resolveReference, 1);

    const RenderPassLayout depth = ChooseRenderPassLayout(1, true);
    ASSERT_EQ(depth.attachments.size(), 2u);
    EXPECT_EQ(depth.depthReference, 1);
    EXPECT_EQ(depth.resolveReference, -1);

    const RenderPassLayout plain = ChooseRenderPassLayout(1, false);
    EXPECT_EQ(plain.attachments.size(), 1u);
    EXPECT_EQ(plain.depthReference, -1);
    // The two layouts hold different attachments, so their keys have to differ; a shared key would
    // let one stand in for the other.
    EXPECT_NE(RenderPassKey(1, true), RenderPassKey(1, false));
}

TEST(VulkanSamplerChoice, FilterAndWrapModes) {
    // The second and third arguments are the wrap modes for U and V: 0 repeats, 1 mirrors, 2
    // clamps and 3 mirrors once and then clamps. Mode 3 needs the last argument to be true;
    // without it the choice falls back to mirrored repeat.
    const SamplerChoice linear = ChooseSampler(true, 3, 2, 1, false);
    EXPECT_EQ(linear.filter, VK_FILTER_LINEAR);
    EXPECT_EQ(linear.addressU, VK_SAMPLER_ADDRESS_MODE_MIRRORED_REPEAT);  // no mirror-clamp extension
    EXPECT_EQ(linear.addressV, VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE);
    const SamplerChoice threePoint = ChooseSampler(true, 3, 2, 0, false);
    EXPECT_EQ(threePoint.filter, VK_FILTER_NEAREST);  // three-point filtering is done in the shader
    // These two differ just in the fourth argument, which turns the filter from linear to nearest.
    // The key has to show that, or a sampler looked up by key would come back with the wrong
    // filter.
    EXPECT_NE(linear.key, threePoint.key);
    EXPECT_EQ(ChooseSampler(true, 3, 3, 1, true).addressU, VK_SAMPLER_ADDRESS_MODE_MIRROR_CLAMP_TO_EDGE);
    EXPECT_EQ(ChooseSampler(false, 0, 1, 1, true).addressU, VK_SAMPLER_ADDRESS_MODE_REPEAT);
    EXPECT_EQ(ChooseSampler(false, 0, 1, 1, true).addressV, VK_SAMPLER_ADDRESS_MODE_MIRRORED_REPEAT);
    // A mode outside 0 to 3 clamps to the edge, even where mirror-clamp is on offer.
    EXPECT_EQ(ChooseSampler(false, 7, 7, 1, true).addressU, VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE);
    EXPECT_EQ(ChooseSampler(false, 0, 0, 1, false).filter, VK_FILTER_NEAREST);
}

TEST(VulkanStaging, GrowsAQuarterOverTheRequest) {
    // 40 MiB plus a quarter is 50 MiB. The division is on whole numbers: 7 / 4 is 1, so 7 grows to
    // 8.
    EXPECT_EQ(StagingGrowth(40ull << 20) >> 20, 50u);
    EXPECT_EQ(StagingGrowth(7), 8u);
}

TEST(VulkanSpirvCache, PlausibilityOfCachedBytes) {
    // The five words of a SPIR-V header: magic, version, generator, id bound and a reserved word
    // that must be 0. The lambda below counts bytes, so the whole header is 20.
    std::vector<uint32_t> words = {0x07230203u, 0x00010300u, 0, 1, 0};
    auto bytes = [&](size_t count) {
        return IsPlausibleSpirv(reinterpret_cast<const uint8_t*>(words.data()), count);
    };
    EXPECT_TRUE(bytes(20));
    EXPECT_FALSE(bytes(16));  // shorter than a header
    EXPECT_FALSE(bytes(19));
    words[3] = 0;  // no id bound
    EXPECT_FALSE(bytes(20));
    // Each fault is undone before the next is set, so that a rejection can come from just the one
    // word under test.
    words[3] = 1;
    words[4] = 7;  // reserved word set
    EXPECT_FALSE(bytes(20));
    words[4] = 0;
    words[0] = 0x03022307u;  // the magic in the other byte order
    EXPECT_FALSE(bytes(20));
}

TEST(VulkanPipelineRules, RenderStatesAndDepth) {
    // In these states the low four bits are the sample count, 0x10 says there is a depth
    // attachment, 0x20 asks for the test, 0x40 for the write and 0x80 marks a decal. So 0xB1 is
    // one sample with depth, test and decal: compare less-or-equal, with bias and no write.
    struct Case {
        uint32_t state;
        bool test, write;
        VkCompareOp compare;
        bool bias;
    };
    const Case cases[] = {
        {0x11, false, false, VK_COMPARE_OP_ALWAYS, false},
        {0x31, true, false, VK_COMPARE_OP_LESS, false},
        {0x71, true, true, VK_COMPARE_OP_LESS, false},
        {0xB1, true, false, VK_COMPARE_OP_LESS_OR_EQUAL, true},
        {0x51, true, true, VK_COMPARE_OP_ALWAYS, false},
        {0x61, false, false, VK_COMPARE_OP_LESS, false},  // no depth attachment
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // State 0x51 asks for a write without a test, yet the test comes out on with ALWAYS:
        // Vulkan writes no depth while the test is disabled, so the write would be lost otherwise.
        // In 0x61 the missing attachment turns both off, though the compare still follows the test
        // bit.
        const PipelineDepth d = ChoosePipelineDepth(c.state, false);
        EXPECT_EQ(d.test, c.test);
        EXPECT_EQ(d.write, c.write);
        EXPECT_EQ(d.compare, c.compare);
        EXPECT_EQ(d.bias, c.bias);
    }
    // Here the flag is true and bias is on even without the decal bit. Under dynamic depth 0x11
    // and the decal state 0xF1 share a key, as the loop below shows, so one pipeline has to serve
    // both.
    EXPECT_TRUE(ChoosePipelineDepth(0x11, true).bias);
    // With dynamic depth the depth bits leave the key: 0x31, 0x71 and 0xF1 are one pipeline.
    for (uint32_t s : {0x31u, 0x71u, 0xF1u, 0x11u}) {
        EXPECT_EQ(PipelineKeyState(s, true), 0x11u);
    }
    EXPECT_EQ(PipelineKeyState(0x71, false), 0x71u);
}

TEST(VulkanPipelineRules, ListOptionWordsWithHighBits) {
    // When the high half is all ones, the low 33 bits are kept: 0xFFFFFFFF00000005 becomes
    // 0x100000005. The next word ends its high half in D, which leaves bit 33 clear, so it passes
    // through whole. A word that is already reduced does not change again.
    EXPECT_EQ(ReduceListOptionFlags(0xFFFFFFFF00000005ull), 0x100000005ull);
    EXPECT_EQ(ReduceListOptionFlags(0xFFFFFFFD00000005ull), 0xFFFFFFFD00000005ull);
    EXPECT_EQ(ReduceListOptionFlags(0xFFFFFFFFFFFE0001ull), 0x1FFFE0001ull);
    EXPECT_EQ(ReduceListOptionFlags(0x1FFFE0001ull), 0x1FFFE0001ull);
}

TEST(VulkanPipelineRules, ListFiles) {
    // The parser keeps the full option word and does not reduce it. The last line has three
    // fields, but it comes after the broken one and is never reached, so a damaged line costs all
    // the keys behind it.
    const auto keys = ParsePipelineList(
        "0000000000000001 ffffffff00000005 31\n00000000000000ab 0000000000000002 b1\nnot a key\n1 2 3\n");
    ASSERT_EQ(keys.size(), 2u);  // stops at the first line that does not parse
    EXPECT_EQ(keys[0].optionFlags, 0xFFFFFFFF00000005ull);
    EXPECT_EQ(keys[0].state, 0x31u);
    EXPECT_EQ(keys[1].combinerId, 0xABu);
    EXPECT_TRUE(ParsePipelineList("").empty());

    const auto warmup = ParseWarmupList("# play data\n1 fffffffffffe0001 11\nbroken\n\n2 3 b1\n#4 5 6\n7 8");
    // Unlike the parser above, this one carries on after a bad line, which is why "2 3 b1" still
    // counts. Fields are hexadecimal and need no leading zeros. "7 8" has no state and is dropped.
    ASSERT_EQ(warmup.size(), 2u);  // comments and broken lines are skipped
    EXPECT_EQ(warmup[0].optionFlags, 0xFFFFFFFFFFFE0001ull);
    EXPECT_EQ(warmup[1].state, 0xB1u);
    EXPECT_TRUE(ParseWarmupList("# a comment line only\n").empty());
}

TEST(VulkanPipelineRules, WarmupStates) {
    // A key of the pipeline list: the state without its sample count, and itself when single-sampled.
    EXPECT_EQ(PipelineListWarmupStates(0x31), (std::vector<uint32_t>{0x30, 0x31}));
    // 0x34 was recorded with 4 samples, so it yields the placeholder state and no single-sampled
    // one.
    EXPECT_EQ(PipelineListWarmupStates(0x34), (std::vector<uint32_t>{0x30}));
    // The shipped list: multisampled states lose their count.
    EXPECT_EQ(WarmupListState(0x34), 0x30u);
    EXPECT_EQ(WarmupListState(0x31), 0x31u);
    EXPECT_EQ(WarmupListState(0x30), 0x30u);
    // Queued: single-sampled stays, the rest gets the warm-up's sample count.
    EXPECT_EQ(QueuedWarmupState(0x30, 4, false), 0x34u);
    EXPECT_EQ(QueuedWarmupState(0x31, 4, false), 0x31u);
    // With dynamic depth the bits 0xE0 go first: 0xF0 becomes 0x10, and the count 1 makes it 0x11.
    EXPECT_EQ(QueuedWarmupState(0xF0, 1, true), 0x11u);
}

TEST(VulkanPipelineRules, WarmupSamplesAndWorkers) {
    constexpr VkSampleCountFlags oneTwoEight = VK_SAMPLE_COUNT_1_BIT | VK_SAMPLE_COUNT_2_BIT | VK_SAMPLE_COUNT_8_BIT;
    EXPECT_EQ(ChooseWarmupSamples(6, oneTwoEight), 2u);  // 6 -> 4 -> not offered -> 2
    EXPECT_EQ(ChooseWarmupSamples(8, oneTwoEight), 8u);
    EXPECT_EQ(ChooseWarmupSamples(1, oneTwoEight), 1u);
    EXPECT_EQ(ChooseWarmupSamples(-3, oneTwoEight), 1u);
    // 0x7F offers each count from 1 to 64, so 1000 is cut to the largest.
    EXPECT_EQ(ChooseWarmupSamples(1000, 0x7F), 64u);
    // With no count offered the answer is still 1, never 0, so a queued state cannot be left with
    // an empty count.
    EXPECT_EQ(ChooseWarmupSamples(4, 0), 1u);

    // A number in the text overrides the second argument and is held between 1 and 32.
    EXPECT_EQ(ChoosePrebuildWorkerCount("0", 16), 1);
    EXPECT_EQ(ChoosePrebuildWorkerCount("1", 16), 1);
    EXPECT_EQ(ChoosePrebuildWorkerCount("5", 16), 5);
    EXPECT_EQ(ChoosePrebuildWorkerCount("100", 16), 32);
    // Without a text the results follow half the second argument, rounded down and held between 2
    // and 6: 16 gives 8, cut to 6; 11 gives 5; 3 gives 1, raised to 2. A 0 also ends at 2.
    EXPECT_EQ(ChoosePrebuildWorkerCount(nullptr, 16), 6);
    EXPECT_EQ(ChoosePrebuildWorkerCount(nullptr, 3), 2);
    EXPECT_EQ(ChoosePrebuildWorkerCount(nullptr, 8), 4);
    EXPECT_EQ(ChoosePrebuildWorkerCount(nullptr, 11), 5);
    EXPECT_EQ(ChoosePrebuildWorkerCount(nullptr, 0), 2);
}

TEST(VulkanPipelineRules, SavedCacheVerdicts) {
    const uint8_t uuid[VK_UUID_SIZE] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // The layout is Vulkan's cache header of version one: length, version, vendor id and device id
    // as four 32-bit words, then the 16 bytes of the cache UUID from offset 16.
    std::vector<uint8_t> header(32, 0);
    const uint32_t fields[4] = {32, 1, 0x10005, 0x42};
    std::memcpy(header.data(), fields, 16);
    std::memcpy(header.data() + 16, uuid, 16);
    EXPECT_EQ(JudgePipelineCache(header, 0x10005, 0x42, uuid), PipelineCacheVerdict::Matches);
    EXPECT_STREQ(PipelineCacheVerdictText(PipelineCacheVerdict::Matches), "matches this driver");

    std::vector<uint8_t> shortData(header.begin(), header.begin() + 31);
    EXPECT_EQ(JudgePipelineCache(shortData, 0x10005, 0x42, uuid), PipelineCacheVerdict::Unreadable);
    EXPECT_STREQ(PipelineCacheVerdictText(PipelineCacheVerdict::Unreadable), "unreadable (started empty)");
    // No bytes at all give None and not Unreadable. The start-up reports an existing file of zero
    // bytes as unreadable, a case that this function cannot tell from having no file.
    EXPECT_EQ(JudgePipelineCache({}, 0x10005, 0x42, uuid), PipelineCacheVerdict::None);

    // One flipped bit in the version, vendor, device or UUID is enough for Foreign. Offset 0 is
    // left out because a wrong length gets another verdict.
    for (size_t at : {4u, 8u, 12u, 20u}) {
        std::vector<uint8_t> foreign = header;
        foreign[at] ^= 0x80;
        EXPECT_EQ(JudgePipelineCache(foreign, 0x10005, 0x42, uuid), PipelineCacheVerdict::Foreign) << at;
    }
    EXPECT_STREQ(PipelineCacheVerdictText(PipelineCacheVerdict::Foreign),
                 "from another driver or device (started empty)");
}

// Header version one is exactly 32 bytes long: a length field that says otherwise is damage, not
// another driver's file, whatever the fields after it hold.
TEST(VulkanPipelineRules, AHeaderOfAnotherLengthIsUnreadable) {
    const uint8_t uuid[VK_UUID_SIZE] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // 64 bytes are more than the header needs, so a rejection below comes from the length field
    // and not from too little data.
    std::vector<uint8_t> data(64, 0);
    uint32_t fields[4] = {32, 1, 0x10005, 0x42};
    std::memcpy(data.data() + 16, uuid, 16);
    // 0x20000020 has the right low byte, 0x20, and would pass a check that looked at less than the
    // full word.
    for (const uint32_t length : {0u, 16u, 31u, 33u, 64u, 0x20000020u}) {
        fields[0] = length;
        std::memcpy(data.data(), fields, 16);
        EXPECT_EQ(JudgePipelineCache(data, 0x10005, 0x42, uuid), PipelineCacheVerdict::Unreadable) << length;
    }
}

TEST(VulkanFrameRules, NoiseFrameRunsFrom0To150) {
    int32_t frame = 0;
    bool saw150 = false;
    // Starting from 0, the steps give 1 up to 150 and the 151st wraps to 0. The cycle is therefore
    // 151 frames long, with both ends included.
    for (int i = 0; i < 151; i++) {
        frame = NextNoiseFrame(frame);
        saw150 |= frame == 150;
        EXPECT_LE(frame, 150);
    }
    EXPECT_TRUE(saw150);
    EXPECT_EQ(frame, 0);
}

TEST(VulkanDrawRules, RenderStateDepthAndBias) {
    // 4 samples + 0x10 depth + 0x20 test + 0x80 decal = 0xB4.
    EXPECT_EQ(DrawRenderState(4, true, true, false, true), 0xB4u);
    // The test and write bits stay in the state without an attachment: 1 + 0x20 + 0x40 = 0x61.
    // Switching them off is left to the depth choice.
    EXPECT_EQ(DrawRenderState(1, false, true, true, false), 0x61u);
    struct Case {
        bool hasDepth, test, write, decal;
        bool onTest, onWrite;
        VkCompareOp compare;
    };
    const Case cases[] = {
        {true, false, true, false, true, true, VK_COMPARE_OP_ALWAYS},  // a write without a test still writes
        {true, true, false, false, true, false, VK_COMPARE_OP_LESS},
        {true, true, true, true, true, true, VK_COMPARE_OP_LESS_OR_EQUAL},
        {true, false, false, true, false, false, VK_COMPARE_OP_ALWAYS},
        {false, true, true, false, false, false, VK_COMPARE_OP_LESS},  // no depth attachment
    };
    for (const Case& c : cases) {
        const DynamicDepthState d = ChooseDynamicDepth(c.hasDepth, c.test, c.write, c.decal);
        EXPECT_EQ(d.test, c.onTest);
        EXPECT_EQ(d.write, c.onWrite);
        EXPECT_EQ(d.compare, c.compare);
        // The code packs compare, write and test into one number, so that different states get
        // different codes. LESS is 1 in Vulkan, so a test without a write is 1 * 4 + 1 = 5; ALWAYS
        // is 7, so the first case gives 28 + 2 + 1 = 31.
        EXPECT_EQ(d.Code(), c.compare * 4 + (c.onWrite ? 2 : 0) + (c.onTest ? 1 : 0));
    }
    // The first argument decides whether the second one counts: with 1 the slope is -2 * 720 / 240
    // = -6, while 0 gives a plain -2 at the same 720.
    EXPECT_FLOAT_EQ(DecalDepthBiasSlope(1, 720), -6.0f);
    EXPECT_FLOAT_EQ(DecalDepthBiasSlope(2, 720), -7.2f);
    EXPECT_FLOAT_EQ(DecalDepthBiasSlope(0, 720), -2.0f);
    EXPECT_FLOAT_EQ(DecalDepthBiasSlope(7, 240), -2.0f);
}

TEST(VulkanDrawRules, ProgramHashIsTheCantorPairing) {
    const VulkanProgramIdHash hash;
    EXPECT_EQ(hash({0, 0}), 0u);
    // The pairing is (a + b)(a + b + 1) / 2 + b, so the order of the two words matters: {3, 4}
    // gives 32 and {4, 3} would give 31.
    EXPECT_EQ(hash({3, 4}), 4u + 28u);                   // (7 * 8) / 2
    EXPECT_EQ(hash({~0ull, 1}), 1u);                       // the sum wraps to 0
}

TEST(VulkanDrawRules, ScissorAndDepthClearAreCutToThePicture) {
    struct Case {
        const char* what;
        int32_t x, y, w, h;
        VulkanPixelRect expected;
    };
    // A 320 x 240 picture, y from its bottom.
    const Case cases[] = {
        {"inside", 10, 20, 100, 50, {10, 170, 100, 50}},
        {"over the top", 0, 200, 50, 100, {0, 0, 50, 40}},
        {"below the bottom", 0, -30, 50, 40, {0, 230, 50, 10}},
        {"left of the picture", -20, 0, 50, 240, {0, 0, 30, 240}},
        {"x beyond the width", 400, 0, 10, 10, {320, 230, 0, 10}},
        {"negative size", 10, 10, -5, -5, {10, 235, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The input y counts from the bottom and Vulkan's from the top, so the new y is 240 - y -
        // h: 240 - 20 - 50 = 170. For "over the top" that is -60, which is cut to 0 and leaves a
        // height of 40. The negative size is flipped before it is cut to 0, hence y = 240 - 10 + 5
        // = 235.
        const VulkanPixelRect r = ClipScissor(c.x, c.y, c.w, c.h, 320, 240, 240);
        EXPECT_EQ(r.x, c.expected.x);
        EXPECT_EQ(r.y, c.expected.y);
        EXPECT_EQ(r.width, c.expected.width);
        EXPECT_EQ(r.height, c.expected.height);
        // The arguments are ordered differently here: the width 320 is the sixth and not the
        // fifth.
        const auto d = ClipDepthClear(c.x, c.y, c.w, c.h, 240, 320, 240);
        // An empty rectangle gives no value, because Vulkan does not accept a clear of zero width
        // or height. A scissor of zero size is valid, so ClipScissor returns it.
        ASSERT_EQ(d.has_value(), c.expected.width > 0 && c.expected.height > 0);
        if (d) {
            EXPECT_EQ(d->x, c.expected.x);
            EXPECT_EQ(d->y, c.expected.y);
            EXPECT_EQ(d->width, c.expected.width);
            EXPECT_EQ(d->height, c.expected.height);
        }
    }
}

TEST(VulkanFramebufferRules, KeptPictureOnAResize) {
    struct Case {
        uint32_t w0, h0, w1, h1;
        bool kept;
        VulkanBlitRegion region;
    };
    // Regions are corners, {left, top, right, bottom}, not sizes. In the first case the scale is
    // 720 / 240 = 3, so the picture is 960 wide and (1280 - 960) / 2 = 160 stays free on each
    // side. From 1280 x 720 to 4:3 the source keeps 720 * 4 / 3 = 960 columns, 160 to 1120.
    const Case cases[] = {
        {320, 240, 1280, 720, true, {{0, 0, 320, 240}, {160, 0, 1120, 720}}},
        {320, 240, 640, 480, true, {{0, 0, 320, 240}, {0, 0, 640, 480}}},
        // Taller: the 4:3 part is kept, letterboxed.
        {640, 480, 320, 480, true, {{0, 0, 640, 480}, {0, 120, 320, 360}}},
        // From wide to 4:3: the sides are cut.
        {1280, 720, 320, 240, true, {{160, 0, 1120, 720}, {0, 0, 320, 240}}},
        // Less than a pixel high in the new picture.
        {1000, 2, 1, 1, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w0 << "x" << c.h0 << " to " << c.w1 << "x" << c.h1);
        const auto r = KeptPictureBlit(c.w0, c.h0, c.w1, c.h1);
        ASSERT_EQ(r.has_value(), c.kept);
        if (r) {
            // The corners are plain arrays, which would compare by address; the vectors compare
            // the four values.
            EXPECT_EQ(std::vector<int32_t>(r->src, r->src + 4), std::vector<int32_t>(c.region.src, c.region.src + 4));
            EXPECT_EQ(std::vector<int32_t>(r->dst, r->dst + 4), std::vector<int32_t>(c.region.dst, c.region.dst + 4));
        }
    }
    // Red, green and blue keep their top five bits, at bits 11, 6 and 1, and alpha is bit 0: 31 <<
    // 11 is 0xF800, plus 1 for the opaque alpha.
    EXPECT_EQ(ToRgba5551(255, 0, 0, 255), 0xF801);
    // 8, 16 and 24 lose their low three bits and become 1, 2 and 3. An alpha of 127 leaves bit 0
    // clear.
    EXPECT_EQ(ToRgba5551(8, 16, 24, 127), (1 << 11) | (2 << 6) | (3 << 1));
}

}  // namespace

