#pragma once

// The Vulkan backend's choices as pure functions of what the driver reports, so they are tested
// without a device: which device and queue family, the swapchain's format, extent, image count,
// present mode, usage and composite alpha, and the texts of failed calls.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "VulkanDispatch.h"

namespace Fast {

// One physical device as the choice sees it: its type and, per queue family, the family's flags
// and whether it can present to the window's surface.
struct VulkanDeviceCandidate {
    VkPhysicalDeviceType type = VK_PHYSICAL_DEVICE_TYPE_OTHER;
    struct Family {
        VkQueueFlags flags = 0;
        bool canPresent = false;
    };
    std::vector<Family> families;
};

struct VulkanDeviceChoice {
    size_t device = 0;  // index into the candidates
    uint32_t queueFamily = 0;
};

// The order in which devices are tried: discrete GPUs first, otherwise the driver's order
// (stable).
std::vector<size_t> OrderVulkanDevices(const std::vector<VkPhysicalDeviceType>& types);

// The first device, in that order, with a family that both draws (GRAPHICS) and presents; the
// lowest such family. Nothing when no device has one.
std::optional<VulkanDeviceChoice> ChooseVulkanDevice(const std::vector<VulkanDeviceCandidate>& devices);

// B8G8R8A8_UNORM or R8G8B8A8_UNORM in SRGB_NONLINEAR, the first in the driver's order; else the
// first entry (its UNDEFINED format read as B8G8R8A8_UNORM) with its colour space.
// `formats` must not be empty.
VkSurfaceFormatKHR ChooseSurfaceFormat(const std::vector<VkSurfaceFormatKHR>& formats);

// The surface's current extent, or, when it leaves the size to the swapchain (width 0xFFFFFFFF),
// the window's size clamped into the allowed range.
VkExtent2D ChooseSwapchainExtent(const VkSurfaceCapabilitiesKHR& caps, uint32_t width, uint32_t height);

// max(minImageCount + 1, 3), lowered to maxImageCount when that is set and smaller.
uint32_t ChooseSwapchainImageCount(const VkSurfaceCapabilitiesKHR& caps);

// FIFO with vsync; without, MAILBOX, else IMMEDIATE, else FIFO.
VkPresentModeKHR ChoosePresentMode(bool vsync, const std::vector<VkPresentModeKHR>& offered);

// The swapchain's usage: the supported part of {colour attachment, transfer source, transfer
// destination, sampled}; nothing when one of the first three is missing.
std::optional<VkImageUsageFlags> ChooseSwapchainUsage(VkImageUsageFlags supported);

// The lowest supported composite-alpha bit; nothing when none is supported.
std::optional<VkCompositeAlphaFlagBitsKHR> ChooseCompositeAlpha(VkCompositeAlphaFlagsKHR supported);

// The surface reports a defined current extent with a zero side (a minimised window).
bool IsZeroSizedExtent(const VkSurfaceCapabilitiesKHR& caps);

// The user message of a failed checked call: the call's name (the identifier starting at the
// first "vk" of the call text, "A Vulkan call" without one), " failed: ", the reason, ".".
std::string VulkanFailureMessage(VkResult result, std::string_view callText);

// The message of a failed swapchain call: "<name> failed (Vulkan error <result>)."
std::string SwapchainFailureMessage(std::string_view callName, VkResult result);

// The thread whose failed checked calls end in VulkanFatalError (the rendering API's Init stores
// the main thread). Until then no thread qualifies.
void SetVulkanMainThread(std::thread::id id);
// The calling thread is that main thread.
bool IsVulkanMainThread();

// Logs "Vulkan error <result> at <line>: <call text>"; on the main thread, results -1 to -4 then
// throw VulkanFatalError with VulkanFailureMessage. Anything else returns (the caller goes on).
void VkCheckFailed(VkResult result, const char* callText, int line);

// Throws VulkanSwapchainError (after logging it) for any result but VK_SUCCESS.
void CheckSwapchainResult(VkResult result, std::string_view callName);

}  // namespace Fast

namespace Fast {

// ---- memory, render passes, samplers ----

// The first memory type (ascending) allowed by the bits whose flags hold all wanted ones; none
// when no type matches.
std::optional<uint32_t> ChooseMemoryType(const VkPhysicalDeviceMemoryProperties& props, uint32_t typeBits,
                                         VkMemoryPropertyFlags wanted);
// Memory for a read-back buffer: host visible, coherent and cached; else visible and cached; else
// visible and coherent.
std::optional<uint32_t> ChooseReadbackMemoryType(const VkPhysicalDeviceMemoryProperties& props, uint32_t typeBits);

// The attachments of a render pass: colour (the samples), a resolve target (one sample) when
// multisampled, depth (D32_SFLOAT, the samples) when asked; `depthReference` is the depth
// attachment's index (or -1).
struct RenderPassLayout {
    struct Attachment {
        bool depth = false;
        uint32_t samples = 1;
        bool resolve = false;
    };
    std::vector<Attachment> attachments;
    int depthReference = -1;
    int resolveReference = -1;
};
RenderPassLayout ChooseRenderPassLayout(uint32_t samples, bool withDepth);
inline uint32_t RenderPassKey(uint32_t samples, bool withDepth) { return samples | (withDepth ? 1u << 8 : 0u); }

// A texture sampler from the console's wrap modes (0 wrap, 1 mirror, 2 clamp, 3 mirror and clamp)
// and the filter mode (0 three-point in the shader, 1 linear, 2 none).
struct SamplerChoice {
    VkFilter filter = VK_FILTER_NEAREST;  // magnification and minification
    VkSamplerAddressMode addressU = VK_SAMPLER_ADDRESS_MODE_REPEAT;
    VkSamplerAddressMode addressV = VK_SAMPLER_ADDRESS_MODE_REPEAT;
    uint32_t key = 0;
};
SamplerChoice ChooseSampler(bool linear, uint32_t wrapS, uint32_t wrapT, int filterMode, bool mirrorClamp);

// The size a staging buffer grows to for `required` bytes: a quarter more.
inline uint64_t StagingGrowth(uint64_t required) { return required + required / 4; }

// ---- shaders ----

// Cached SPIR-V is used only when it looks like a module: a multiple of 4 bytes, at least 20, the
// magic number, an id bound and a zero reserved word.
bool IsPlausibleSpirv(const uint8_t* bytes, size_t size);

// ---- pipelines and warm-up ----

// An option word read from a list with its upper 31 bits set keeps its low 33 bits.
uint64_t ReduceListOptionFlags(uint64_t optionFlags);

// Render state word: bits 0-3 sample count, 4 depth attachment, 5 depth test, 6 depth write, 7 decal.
// The state a pipeline is keyed by: with dynamic depth only bits 0-4 count.
inline uint32_t PipelineKeyState(uint32_t state, bool dynamicDepth) { return dynamicDepth ? state & 0x1F : state; }
// Depth settings of a render state baked into a pipeline.
struct PipelineDepth {
    bool test = false;
    bool write = false;
    VkCompareOp compare = VK_COMPARE_OP_ALWAYS;
    bool bias = false;
};
PipelineDepth ChoosePipelineDepth(uint32_t state, bool dynamicDepth);

struct PipelineListKey {
    uint64_t combinerId = 0;
    uint64_t optionFlags = 0;
    uint32_t state = 0;
};
// `vulkan_pipelines.txt`: "%llx %llx %x" keys, up to the first line that does not parse.
std::vector<PipelineListKey> ParsePipelineList(const std::string& text);
// The warm-up list: '#' lines are comments, lines that do not parse are skipped.
std::vector<PipelineListKey> ParseWarmupList(const std::string& text);
// The states a key of the pipeline list asks to build ahead: the state without its sample count,
// and the state itself when single-sampled.
std::vector<uint32_t> PipelineListWarmupStates(uint32_t state);
// A state of the warm-up list: multisampled ones lose their sample count.
uint32_t WarmupListState(uint32_t state);
// A queued state: single-sampled stays, any other count becomes the warm-up's sample count; with
// dynamic depth only bits 0-4 stay.
uint32_t QueuedWarmupState(uint32_t state, uint32_t warmupSamples, bool dynamicDepth);
// The sample count of multisampled warm-up states: gMSAAValue lowered to a power of two (at most
// 64), then to one the device's colour sample counts contain (1 when none).
uint32_t ChooseWarmupSamples(int msaa, VkSampleCountFlags supported);
// Prebuild workers: PORT_SHADER_THREADS (null when unset) clamped to 1..32, else 2 up to three
// processors, half of them below twelve, 6 from twelve on.
int ChoosePrebuildWorkerCount(const char* shaderThreads, int processors);

// The judgement of a saved pipeline cache against the device: Unreadable when shorter than its
// 32-byte header or when the header's length field is not 32 (the only length of header version
// one), Foreign when its version, vendor, device or cache UUID differ.
enum class PipelineCacheVerdict { None, Unreadable, Foreign, Matches };
PipelineCacheVerdict JudgePipelineCache(const std::vector<uint8_t>& data, uint32_t vendorId, uint32_t deviceId,
                                        const uint8_t uuid[VK_UUID_SIZE]);
const char* PipelineCacheVerdictText(PipelineCacheVerdict verdict);
// The largest pipeline cache file that is read; a larger one is damage.
inline constexpr size_t kPipelineCacheMaxBytes = size_t{256} << 20;

// ---- draws and frame buffers ----

// The program map's hash: the Cantor pairing of the two words, b + ((a + b)(a + b + 1) >> 1), in
// wrapping 64-bit arithmetic.
struct VulkanProgramIdHash {
    size_t operator()(const std::pair<uint64_t, uint64_t>& id) const noexcept {
        const uint64_t sum = id.first + id.second;
        return static_cast<size_t>(id.second + ((sum * (sum + 1)) >> 1));
    }
};

// The full render state of a draw (the bits above); the pipeline list records this one.
inline uint32_t DrawRenderState(uint32_t samples, bool hasDepth, bool test, bool write, bool decal) {
    return samples | (hasDepth ? 0x10u : 0u) | (test ? 0x20u : 0u) | (write ? 0x40u : 0u) | (decal ? 0x80u : 0u);
}

// Depth state set on the command buffer with dynamic depth. Without a depth attachment both are
// off; a write without a test still writes through an always-passing test. `Code` is compare x 4
// + write x 2 + test.
struct DynamicDepthState {
    bool test = false;
    bool write = false;
    VkCompareOp compare = VK_COMPARE_OP_ALWAYS;
    int32_t Code() const { return static_cast<int32_t>(compare) * 4 + (write ? 2 : 0) + (test ? 1 : 0); }
};
DynamicDepthState ChooseDynamicDepth(bool hasDepth, bool depthTest, bool depthWrite, bool decal);

// The depth-bias slope of decal draws by "gZFightingMode": 1 height / -120, 2 height / -100,
// anything else -2.
float DecalDepthBiasSlope(int32_t zFightingMode, int32_t height);

// A rectangle of a frame buffer, rows from the top.
struct VulkanPixelRect {
    int32_t x = 0;
    int32_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
};
// The scissor of (x, y, width, height), y from the bottom of a picture `viewHeight` high, cut to a
// colour texture of `textureWidth` x `textureHeight` (what lies outside is dropped, the rest
// stays where it was).
VulkanPixelRect ClipScissor(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t textureWidth,
                            uint32_t textureHeight, int32_t viewHeight);
// A depth clear rectangle (y from the bottom of `viewHeight`) cut to a frame buffer of
// `fbWidth` x `fbHeight`; nothing when nothing remains.
std::optional<VulkanPixelRect> ClipDepthClear(int32_t x, int32_t y, int32_t width, int32_t height, int32_t viewHeight,
                                              uint32_t fbWidth, uint32_t fbHeight);

// Corners (x0, y0, x1, y1) of a blit's source and destination.
struct VulkanBlitRegion {
    int32_t src[4] = {0, 0, 0, 0};
    int32_t dst[4] = {0, 0, 0, 0};
};
// The old picture of a resized render target (w0 x h0) in the new one (W x H): scaled by
// min(0.75 W, H) / min(0.75 w0, h0), centred, cut to the new picture. Nothing when less than a
// pixel remains.
std::optional<VulkanBlitRegion> KeptPictureBlit(uint32_t oldWidth, uint32_t oldHeight, uint32_t newWidth,
                                                uint32_t newHeight);

// The RGBA5551 value of an 8-bit pixel.
inline uint16_t ToRgba5551(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 3) << 6) | ((b >> 3) << 1) | (a >> 7));
}

// The noise frame after `frame`: 0, 1, ..., 150, 0, ...
inline int32_t NextNoiseFrame(int32_t frame) { return frame < 150 ? frame + 1 : 0; }

}  // namespace Fast

// Checks a Vulkan call's result; the call's text and line go to VkCheckFailed.
#define VK_CHECK(call)                                          \
    do {                                                        \
        VkResult vkCheckResult = (call);                        \
        if (vkCheckResult != VK_SUCCESS) {                      \
            ::Fast::VkCheckFailed(vkCheckResult, #call, __LINE__); \
        }                                                       \
    } while (false)
