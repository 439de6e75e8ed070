/*
 * Turns plain data about devices, surfaces, memory types and pipeline state into Vulkan choices,
 * and makes no Vulkan call itself. The choosing functions keep nothing between calls; a missing
 * option comes back as an empty optional or a fixed fallback. The one shared state is the main
 * thread id behind a mutex: SetVulkanMainThread has to run before VkCheckFailed can throw. The
 * pipeline list functions parse text into keys and then adjust the low bits of each state, which
 * hold the sample count. The last functions flip, clip and scale rectangles between picture sizes.
 */
#include "VulkanChoices.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "VulkanLog.h"
#include "fast/VulkanErrors.h"

namespace Fast {

// Returns positions in the caller's list, discrete GPUs first. The sort is stable, so the rest
// keep the order they came in: integrated, discrete, CPU gives 1, 0, 2.
std::vector<size_t> OrderVulkanDevices(const std::vector<VkPhysicalDeviceType>& types) {
    std::vector<size_t> order(types.size());
    for (size_t i = 0; i < order.size(); i++) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return types[a] == VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU && types[b] != VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU;
    });
    return order;
}

// Takes the first device, in OrderVulkanDevices order, with one queue family that can both draw
// and present. A discrete GPU without such a family loses to a later device that has one.
std::optional<VulkanDeviceChoice> ChooseVulkanDevice(const std::vector<VulkanDeviceCandidate>& devices) {
    std::vector<VkPhysicalDeviceType> types;
    types.reserve(devices.size());
    for (const auto& d : devices) {
        types.push_back(d.type);
    }
    for (size_t index : OrderVulkanDevices(types)) {
        const auto& families = devices[index].families;
        for (uint32_t f = 0; f < families.size(); f++) {
            if ((families[f].flags & VK_QUEUE_GRAPHICS_BIT) != 0 && families[f].canPresent) {
                // `index` counts in the caller's unsorted list, so it can be used on `devices`
                // directly.
                return VulkanDeviceChoice{index, f};
            }
        }
    }
    return std::nullopt;
}

// Prefers an 8-bit UNORM format in the sRGB colour space, in the order offered. The list must not
// be empty, because the fallback reads its first entry.
VkSurfaceFormatKHR ChooseSurfaceFormat(const std::vector<VkSurfaceFormatKHR>& formats) {
    for (const auto& f : formats) {
        if ((f.format == VK_FORMAT_B8G8R8A8_UNORM || f.format == VK_FORMAT_R8G8B8A8_UNORM) &&
            f.colorSpace == VK_COLOR_SPACE_SRGB_NONLINEAR_KHR) {
            return f;
        }
    }
    VkSurfaceFormatKHR first = formats.front();
    // A surface may report UNDEFINED to say it has no preference. That value can't be used to
    // create a swapchain, so a real format replaces it.
    if (first.format == VK_FORMAT_UNDEFINED) {
        first.format = VK_FORMAT_B8G8R8A8_UNORM;
    }
    return first;
}

VkExtent2D ChooseSwapchainExtent(const VkSurfaceCapabilitiesKHR& caps, uint32_t width, uint32_t height) {
    // A width of 0xFFFFFFFF means the surface takes its size from the swapchain; any other value
    // is the size that has to be used.
    if (caps.currentExtent.width != 0xFFFFFFFFu) {
        return caps.currentExtent;
    }
    // std::clamp needs its lower bound to be no greater than its upper one, so the maximum is
    // raised to the minimum first.
    return VkExtent2D{std::clamp(width, caps.minImageExtent.width, std::max(caps.minImageExtent.width, caps.maxImageExtent.width)),
                      std::clamp(height, caps.minImageExtent.height,
                                 std::max(caps.minImageExtent.height, caps.maxImageExtent.height))};
}

uint32_t ChooseSwapchainImageCount(const VkSurfaceCapabilitiesKHR& caps) {
    // One image more than the minimum lets the program acquire without waiting on the driver. A
    // minimum of 2 and a maximum of 0 gives 3, as 0 means no limit; a maximum of 2 gives 2.
    uint32_t count = std::max(caps.minImageCount + 1, 3u);
    if (caps.maxImageCount != 0 && caps.maxImageCount < count) {
        count = caps.maxImageCount;
    }
    return count;
}

// FIFO is returned without looking it up because Vulkan requires each surface to support it. With
// vsync off, mailbox comes before immediate since it doesn't tear.
VkPresentModeKHR ChoosePresentMode(bool vsync, const std::vector<VkPresentModeKHR>& offered) {
    if (vsync) {
        return VK_PRESENT_MODE_FIFO_KHR;
    }
    for (VkPresentModeKHR wanted : {VK_PRESENT_MODE_MAILBOX_KHR, VK_PRESENT_MODE_IMMEDIATE_KHR}) {
        if (std::find(offered.begin(), offered.end(), wanted) != offered.end()) {
            return wanted;
        }
    }
    return VK_PRESENT_MODE_FIFO_KHR;
}

// Colour attachment and both transfer uses are mandatory, and lacking one gives nullopt. Sampling
// is added only where supported, so callers must test the returned flags for it; other supported
// bits are dropped.
std::optional<VkImageUsageFlags> ChooseSwapchainUsage(VkImageUsageFlags supported) {
    constexpr VkImageUsageFlags required =
        VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT;
    if ((supported & required) != required) {
        return std::nullopt;
    }
    return supported & (required | VK_IMAGE_USAGE_SAMPLED_BIT);
}

std::optional<VkCompositeAlphaFlagBitsKHR> ChooseCompositeAlpha(VkCompositeAlphaFlagsKHR supported) {
    if (supported == 0) {
        return std::nullopt;
    }
    // Adding 1 to the complement gives the two's complement negative, so the AND keeps the lowest
    // set bit: 0b0110 becomes 0b0010. Opaque is bit 0 and therefore wins when offered.
    return static_cast<VkCompositeAlphaFlagBitsKHR>(supported & (~supported + 1));
}

bool IsZeroSizedExtent(const VkSurfaceCapabilitiesKHR& caps) {
    return caps.currentExtent.width != 0xFFFFFFFFu && (caps.currentExtent.width == 0 || caps.currentExtent.height == 0);
}

// Cuts the function name out of the source text of a call: "vkQueueSubmit(queue, 1)" yields
// "vkQueueSubmit". Text without a lower-case "vk" keeps the general name.
std::string VulkanFailureMessage(VkResult result, std::string_view callText) {
    std::string name = "A Vulkan call";
    size_t at = callText.find("vk");
    if (at != std::string_view::npos) {
        size_t end = at;
        while (end < callText.size() &&
               (std::isalnum(static_cast<unsigned char>(callText[end])) != 0 || callText[end] == '_')) {
            end++;
        }
        name = std::string(callText.substr(at, end - at));
    }
    const char* reason = "the graphics driver failed";
    switch (result) {
        case VK_ERROR_OUT_OF_HOST_MEMORY:
            reason = "the graphics driver ran out of memory (VK_ERROR_OUT_OF_HOST_MEMORY)";
            break;
        case VK_ERROR_OUT_OF_DEVICE_MEMORY:
            reason = "the graphics chip ran out of memory (VK_ERROR_OUT_OF_DEVICE_MEMORY)";
            break;
        case VK_ERROR_INITIALIZATION_FAILED:
            reason = "the graphics driver failed (VK_ERROR_INITIALIZATION_FAILED)";
            break;
        case VK_ERROR_DEVICE_LOST:
            reason = "the graphics driver stopped responding (VK_ERROR_DEVICE_LOST)";
            break;
        default:
            break;
    }
    return name + " failed: " + reason + ".";
}

std::string SwapchainFailureMessage(std::string_view callName, VkResult result) {
    return std::string(callName) + " failed (Vulkan error " + std::to_string(static_cast<int>(result)) + ").";
}

namespace {
// Guards gMainThread, which one thread may set while others compare against it.
std::mutex gMainThreadMutex;
std::thread::id gMainThread;  // default id: no thread qualifies
}  // namespace

void SetVulkanMainThread(std::thread::id id) {
    std::lock_guard lock(gMainThreadMutex);
    gMainThread = id;
}

bool IsVulkanMainThread() {
    std::lock_guard lock(gMainThreadMutex);
    return gMainThread != std::thread::id() && gMainThread == std::this_thread::get_id();
}

// Logs the error, and throws only for a fatal code on the main thread. Otherwise it returns, so
// code after a failed check can still run.
void VkCheckFailed(VkResult result, const char* callText, int line) {
    VEV_VK_ERROR("Vulkan error {} at {}: {}", static_cast<int>(result), line, callText);
    // Vulkan errors are negative, so the comparison runs backwards: the range is -1 down to -4,
    // the four codes VulkanFailureMessage has its own text for.
    bool fatal = result <= VK_ERROR_OUT_OF_HOST_MEMORY && result >= VK_ERROR_DEVICE_LOST;
    bool onMain;
    {
        std::lock_guard lock(gMainThreadMutex);
        onMain = gMainThread != std::thread::id() && gMainThread == std::this_thread::get_id();
    }
    if (fatal && onMain) {
        throw VulkanFatalError(VulkanFailureMessage(result, callText));
    }
}

// Unlike VkCheckFailed, throws on whichever thread calls it and for every code but VK_SUCCESS.
// That includes positive ones such as VK_SUBOPTIMAL_KHR, so a caller that accepts those has to
// sort them out first.
void CheckSwapchainResult(VkResult result, std::string_view callName) {
    if (result == VK_SUCCESS) {
        return;
    }
    std::string message = SwapchainFailureMessage(callName, result);
    VEV_VK_ERROR("{}", message);
    throw VulkanSwapchainError(message);
}

}  // namespace Fast

namespace Fast {

std::optional<uint32_t> ChooseMemoryType(const VkPhysicalDeviceMemoryProperties& props, uint32_t typeBits,
                                         VkMemoryPropertyFlags wanted) {
    // The bound of 32 keeps the shift below within the width of `typeBits`. The lowest matching
    // index wins.
    for (uint32_t i = 0; i < props.memoryTypeCount && i < 32; i++) {
        if ((typeBits & (1u << i)) != 0 && (props.memoryTypes[i].propertyFlags & wanted) == wanted) {
            return i;
        }
    }
    return std::nullopt;
}

// Tries cached memory first because the CPU reads uncached memory slowly. The second choice may
// not be coherent, so the mapped range has to be invalidated before reading.
std::optional<uint32_t> ChooseReadbackMemoryType(const VkPhysicalDeviceMemoryProperties& props, uint32_t typeBits) {
    constexpr VkMemoryPropertyFlags visible = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT;
    constexpr VkMemoryPropertyFlags coherent = VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
    constexpr VkMemoryPropertyFlags cached = VK_MEMORY_PROPERTY_HOST_CACHED_BIT;
    for (VkMemoryPropertyFlags wanted : {visible | coherent | cached, visible | cached, visible | coherent}) {
        if (auto type = ChooseMemoryType(props, typeBits, wanted)) {
            return type;
        }
    }
    return std::nullopt;
}

// Attachment order is colour, resolve, depth, and each reference is the list size just before its
// push. Four samples with depth puts resolve at 1 and depth at 2; one sample with depth puts depth
// at 1.
RenderPassLayout ChooseRenderPassLayout(uint32_t samples, bool withDepth) {
    RenderPassLayout layout;
    layout.attachments.push_back({false, samples, false});
    if (samples > 1) {
        layout.resolveReference = static_cast<int>(layout.attachments.size());
        layout.attachments.push_back({false, 1, true});
    }
    if (withDepth) {
        layout.depthReference = static_cast<int>(layout.attachments.size());
        layout.attachments.push_back({true, samples, false});
    }
    return layout;
}

namespace {
VkSamplerAddressMode AddressMode(uint32_t wrap, bool mirrorClamp) {
    switch (wrap) {
        case 0:
            return VK_SAMPLER_ADDRESS_MODE_REPEAT;
        case 1:
            return VK_SAMPLER_ADDRESS_MODE_MIRRORED_REPEAT;
        case 3:
            // Mirror-clamp addressing depends on device support, so plain mirroring stands in when
            // `mirrorClamp` is false.
            return mirrorClamp ? VK_SAMPLER_ADDRESS_MODE_MIRROR_CLAMP_TO_EDGE : VK_SAMPLER_ADDRESS_MODE_MIRRORED_REPEAT;
        default:
            return VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    }
}
}  // namespace

SamplerChoice ChooseSampler(bool linear, uint32_t wrapS, uint32_t wrapT, int filterMode, bool mirrorClamp) {
    SamplerChoice choice;
    choice.filter = linear && filterMode == 1 ? VK_FILTER_LINEAR : VK_FILTER_NEAREST;
    choice.addressU = AddressMode(wrapS, mirrorClamp);
    choice.addressV = AddressMode(wrapT, mirrorClamp);
    // Packs the inputs, not the resulting modes: linear in bit 0, wrapS from bit 1, wrapT from bit
    // 9, filterMode from bit 17. Wrap values up to 255 don't overlap. Linear with wrapS 2, wrapT 1
    // and filterMode 1 gives 5 + 512 + 131072 = 131589. `mirrorClamp` is left out, so keys compare
    // only under the same setting.
    choice.key = ((linear ? 1u : 0u) + 2u * wrapS) | (wrapT << 9) | (static_cast<uint32_t>(filterMode) << 17);
    return choice;
}

// Checks just the five-word SPIR-V header: magic number, a nonzero id bound and a zero schema
// word. The instructions after it aren't looked at.
bool IsPlausibleSpirv(const uint8_t* bytes, size_t size) {
    if (size < 20 || size % 4 != 0) {
        return false;
    }
    auto word = [&](size_t i) {
        uint32_t w;
        // Copying avoids an unaligned read, as `bytes` needn't start on a 4-byte boundary.
        std::memcpy(&w, bytes + 4 * i, 4);
        return w;
    };
    return word(0) == 0x07230203u && word(3) != 0 && word(4) == 0;
}

uint64_t ReduceListOptionFlags(uint64_t optionFlags) {
    // Only values with all of the top 31 bits set are cut to their low 33 bits: 0xFFFFFFFF80000000
    // becomes 0x180000000. Anything smaller passes unchanged.
    return optionFlags >= 0xFFFFFFFE00000000ull ? optionFlags & 0x1FFFFFFFFull : optionFlags;
}

// Bit 0x10 is needed for both test and write, 0x20 asks for the test, 0x40 for the write, and 0x80
// marks the biased case.
PipelineDepth ChoosePipelineDepth(uint32_t state, bool dynamicDepth) {
    PipelineDepth depth;
    // A write alone also turns the test on, because Vulkan writes no depth while the test is
    // disabled.
    depth.test = (state & 0x60) != 0 && (state & 0x10) != 0;
    depth.write = (state & 0x50) == 0x50;
    if ((state & 0x20) != 0) {
        depth.compare = (state & 0x80) != 0 ? VK_COMPARE_OP_LESS_OR_EQUAL : VK_COMPARE_OP_LESS;
    }
    // With dynamic depth, QueuedWarmupState strips bit 0x80 from the state, so bias has to be
    // enabled for all such pipelines.
    depth.bias = (state & 0x80) != 0 || dynamicDepth;
    return depth;
}

namespace {
// One "%llx %llx %x" key at the start of `line`.
bool ParseKey(const std::string& line, PipelineListKey* key) {
    unsigned long long combiner = 0, options = 0;
    unsigned int state = 0;
    if (std::sscanf(line.c_str(), "%llx %llx %x", &combiner, &options, &state) != 3) {
        return false;
    }
    *key = {combiner, options, state};
    return true;
}
}  // namespace

std::vector<PipelineListKey> ParsePipelineList(const std::string& text) {
    // The keys are read one after the other as numbers, whatever the line breaks.
    std::vector<PipelineListKey> keys;
    const char* p = text.c_str();
    while (true) {
        unsigned long long combiner = 0, options = 0;
        unsigned int state = 0;
        int used = 0;
        // %n stores how many characters were read and isn't counted in the result, hence 3. The
        // first text that isn't a key ends the parse, and earlier keys are kept.
        if (std::sscanf(p, "%llx %llx %x%n", &combiner, &options, &state, &used) != 3) {
            break;
        }
        keys.push_back({combiner, options, state});
        p += used;
    }
    return keys;
}

// Reads one key per line and skips comments and malformed lines, where ParsePipelineList would
// stop. A key can't continue on the next line.
std::vector<PipelineListKey> ParseWarmupList(const std::string& text) {
    std::vector<PipelineListKey> keys;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        PipelineListKey key;
        if (!line.empty() && line[0] != '#' && ParseKey(line, &key)) {
            keys.push_back(key);
        }
    }
    return keys;
}

// The low four bits are the sample count. The state with them cleared always comes first, and a
// count of 1 also keeps its own entry: 0x71 gives 0x70 and 0x71, 0x74 gives just 0x70.
std::vector<uint32_t> PipelineListWarmupStates(uint32_t state) {
    std::vector<uint32_t> states = {state & ~0xFu};
    if ((state & 0xF) == 1) {
        states.push_back(state);
    }
    return states;
}

uint32_t WarmupListState(uint32_t state) {
    // Mask 0xE is nonzero for counts of 2 and up, so 0x74 becomes 0x70 while 0x71 stays.
    return (state & 0xE) != 0 ? state & ~0xFu : state;
}

// Fills in the real sample count unless the state insists on 1: 0x70 with 4 samples becomes 0x74.
// Dynamic depth then drops the bits set at draw time, leaving 0x14.
uint32_t QueuedWarmupState(uint32_t state, uint32_t warmupSamples, bool dynamicDepth) {
    if ((state & 0xF) != 1) {
        state = (state & ~0xFu) | (warmupSamples & 0xF);
    }
    return dynamicDepth ? state & 0x1F : state;
}

// Rounds down to a power of two, at most 64, then halves until the device supports it. Vulkan's
// sample flags equal their counts, so `s` serves as both: 6 with support for 1 and 4 gives 4.
uint32_t ChooseWarmupSamples(int msaa, VkSampleCountFlags supported) {
    uint32_t m = msaa < 2 ? 1u : static_cast<uint32_t>(msaa);
    uint32_t r = 1;
    while (r * 2 <= m && r < 64) {
        r *= 2;
    }
    for (uint32_t s = r; s >= 1; s /= 2) {
        if ((supported & s) != 0) {
            return s;
        }
    }
    return 1;
}

// A given text wins over the processor count and is held to 1 to 32; text that isn't a number
// reads as 0 and gives 1. Without it, 8 processors give 4 workers and 12 or more give 6.
int ChoosePrebuildWorkerCount(const char* shaderThreads, int processors) {
    if (shaderThreads != nullptr) {
        const long n = std::strtol(shaderThreads, nullptr, 10);
        return n < 2 ? 1 : n > 32 ? 32 : static_cast<int>(n);
    }
    if (processors <= 3) {
        return 2;
    }
    return processors < 12 ? processors / 2 : 6;
}

PipelineCacheVerdict JudgePipelineCache(const std::vector<uint8_t>& data, uint32_t vendorId, uint32_t deviceId,
                                        const uint8_t uuid[VK_UUID_SIZE]) {
    if (data.empty()) {
        return PipelineCacheVerdict::None;
    }
    // Has to come before the header reads below, which go up to byte 31.
    if (data.size() < 32) {
        return PipelineCacheVerdict::Unreadable;
    }
    auto word = [&](size_t offset) {
        uint32_t w = 0;
        for (int i = 3; i >= 0; i--) {
            // Builds the word from its highest byte down, since the header is stored little-endian
            // whatever the host: 20 00 00 00 in hex reads as 32.
            w = (w << 8) | data[offset + static_cast<size_t>(i)];
        }
        return w;
    };
    // A header of version one is exactly 32 bytes long; any other length is damage.
    if (word(0) != 32) {
        return PipelineCacheVerdict::Unreadable;
    }
    if (word(4) != 1 || word(8) != vendorId || word(12) != deviceId || std::memcmp(data.data() + 16, uuid, VK_UUID_SIZE) != 0) {
        return PipelineCacheVerdict::Foreign;
    }
    return PipelineCacheVerdict::Matches;
}

const char* PipelineCacheVerdictText(PipelineCacheVerdict verdict) {
    switch (verdict) {
        case PipelineCacheVerdict::None:
            return "none";
        case PipelineCacheVerdict::Unreadable:
            return "unreadable (started empty)";
        case PipelineCacheVerdict::Foreign:
            return "from another driver or device (started empty)";
        case PipelineCacheVerdict::Matches:
            return "matches this driver";
    }
    return "none";
}

// Follows the same rules as ChoosePipelineDepth, but for state set while drawing. A write without
// a test compares with ALWAYS, so each fragment passes and is stored.
DynamicDepthState ChooseDynamicDepth(bool hasDepth, bool depthTest, bool depthWrite, bool decal) {
    DynamicDepthState d;
    d.test = hasDepth && (depthTest || depthWrite);
    d.write = hasDepth && depthWrite;
    d.compare = !depthTest ? VK_COMPARE_OP_ALWAYS : decal ? VK_COMPARE_OP_LESS_OR_EQUAL : VK_COMPARE_OP_LESS;
    return d;
}

// Modes 1 and 2 scale the slope with the picture height: at 240 they give -2.0 and -2.4. Other
// modes stay at -2.0 for any height.
float DecalDepthBiasSlope(int32_t zFightingMode, int32_t height) {
    switch (zFightingMode) {
        case 1:
            return static_cast<float>(height) / -120.0f;
        case 2:
            return static_cast<float>(height) / -100.0f;
        default:
            return -2.0f;
    }
}

namespace {
// [a0, a0 + length) cut to [0, limit), as a start and a length.
std::pair<int64_t, int64_t> CutSpan(int64_t a0, int64_t length, int64_t limit) {
    // Both ends are clamped separately, so a span starting outside loses that part: start -10,
    // length 50, limit 100 gives 0 and 40. A negative length counts as empty.
    const int64_t start = std::clamp<int64_t>(a0, 0, limit);
    const int64_t end = std::clamp<int64_t>(a0 + std::max<int64_t>(length, 0), 0, limit);
    return {start, std::max<int64_t>(end - start, 0)};
}
}  // namespace

VulkanPixelRect ClipScissor(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t textureWidth,
                            uint32_t textureHeight, int32_t viewHeight) {
    const auto [x1, w1] = CutSpan(x, width, textureWidth);
    // Turns a bottom-up y into a top-down one: view height 240, y 10 and height 50 start at row
    // 180. The 64-bit sums keep extreme inputs from overflowing.
    const auto [y1, h1] = CutSpan(static_cast<int64_t>(viewHeight) - (int64_t{y} + height), height, textureHeight);
    return {static_cast<int32_t>(x1), static_cast<int32_t>(y1), static_cast<uint32_t>(w1), static_cast<uint32_t>(h1)};
}

std::optional<VulkanPixelRect> ClipDepthClear(int32_t x, int32_t y, int32_t width, int32_t height, int32_t viewHeight,
                                              uint32_t fbWidth, uint32_t fbHeight) {
    const auto [x1, w1] = CutSpan(x, width, fbWidth);
    const auto [y1, h1] = CutSpan(static_cast<int64_t>(viewHeight) - (int64_t{y} + height), height, fbHeight);
    // Vulkan doesn't allow a clear rectangle of zero size, so nothing left means no clear;
    // ClipScissor returns the empty rectangle instead.
    if (w1 <= 0 || h1 <= 0) {
        return std::nullopt;
    }
    return VulkanPixelRect{static_cast<int32_t>(x1), static_cast<int32_t>(y1), static_cast<uint32_t>(w1),
                           static_cast<uint32_t>(h1)};
}

// Scales the old picture so that its centred 4:3 area fills that of the new size, cropping or
// leaving borders outside. Going from 640x480 to 1280x720 the scale is 720 / 480 = 1.5, and the
// picture lands on columns 160 to 1120.
std::optional<VulkanBlitRegion> KeptPictureBlit(uint32_t oldWidth, uint32_t oldHeight, uint32_t newWidth,
                                                uint32_t newHeight) {
    const double w0 = oldWidth, h0 = oldHeight, W = newWidth, H = newHeight;
    const double r = std::min(0.75 * W, H) / std::min(0.75 * w0, h0);
    const double sw = r * w0, sh = r * h0;
    const double ox = (W - sw) / 2, oy = (H - sh) / 2;
    const double d0x = std::max(ox, 0.0), d0y = std::max(oy, 0.0);
    const double d1x = std::min(W, ox + sw), d1y = std::min(H, oy + sh);
    // Also catches a new size of zero, where `r` is 0, before the divisions by it below.
    if (d1x - d0x < 1.0 || d1y - d0y < 1.0) {
        return std::nullopt;
    }
    VulkanBlitRegion region;
    // Maps the visible edge back into the old picture. None of these values is negative, so adding
    // 0.5 before the cast rounds to nearest; the far edges are capped so rounding can't pass the
    // old size.
    region.src[0] = static_cast<int32_t>((d0x - ox) / r + 0.5);
    region.src[1] = static_cast<int32_t>((d0y - oy) / r + 0.5);
    region.src[2] = std::min(static_cast<int32_t>((d1x - ox) / r + 0.5), static_cast<int32_t>(oldWidth));
    region.src[3] = std::min(static_cast<int32_t>((d1y - oy) / r + 0.5), static_cast<int32_t>(oldHeight));
    region.dst[0] = static_cast<int32_t>(d0x + 0.5);
    region.dst[1] = static_cast<int32_t>(d0y + 0.5);
    region.dst[2] = static_cast<int32_t>(d1x + 0.5);
    region.dst[3] = static_cast<int32_t>(d1y + 0.5);
    return region;
}

}  // namespace Fast
