#pragma once

// Everything the Vulkan rendering API owns, shared by the backend's files:
//
//   GfxRenderingAPIVK.cpp   VulkanInit, the swapchain, NewFrame, the GUI renderer, device queries
//   VulkanResources.cpp     memory, buffers, images, barriers, command buffers, render passes,
//                           samplers, descriptor pools, staging, deferred destruction
//   VulkanShaderSource.cpp  GLSL from the template, SPIR-V through glslang and the disk cache
//   VulkanPipelines.cpp     programs, pipelines, the pipeline cache and list files, the warm-up
//   VulkanFrame.cpp         Init, the frame's submissions and present, the window capture,
//                           the statistics
//   VulkanDraws.cpp         programs of the draw path, depth, viewport and scissor, DrawTriangles
//   VulkanTextures.cpp      textures, uploads through the staging buffer, samplers
//   VulkanFramebuffers.cpp  frame buffers, clears, copies, resolves and read-backs
//
// Threads: everything runs on the main thread except BuildProgram, CreatePipeline and
// GetRenderPass, which the prebuild workers call too (see the members' locks).

#include <array>
#include <atomic>
#include <bitset>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "VulkanChoices.h"
#include "VulkanDispatch.h"
#include "fast/GfxRenderingAPI.h"
#include "fast/ShaderDiskCache.h"

struct SDL_Window;

namespace Vev {
class ConsoleVariable;
class ResourceManager;
}  // namespace Vev

namespace Fast {

struct VulkanBuffer {
    VkBuffer buffer = VK_NULL_HANDLE;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    void* mapped = nullptr;
    VkDeviceSize size = 0;
};

// A buffer the CPU reads back from; grown, never shrunk.
struct ReadbackBuffer {
    VkBuffer buffer = VK_NULL_HANDLE;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    void* mapped = nullptr;
    VkDeviceSize size = 0;
    bool coherent = false;
};

// One of the three frames in flight; reused every third frame after its fences were waited for.
struct FrameSlot {
    VkFence fence = VK_NULL_HANDLE;
    bool fenceSubmitted = false;
    VkFence earlyFence = VK_NULL_HANDLE;
    bool earlySubmitted = false;
    VkCommandPool commandPool = VK_NULL_HANDLE;
    std::vector<VkCommandBuffer> commandBuffers;
    size_t commandCursor = 0;
    std::vector<VkDescriptorPool> descriptorPools;
    size_t poolCursor = 0;
    VkSemaphore imageAvailable = VK_NULL_HANDLE;
    VkSemaphore renderFinished = VK_NULL_HANDLE;
    VulkanBuffer vertex;
    VulkanBuffer staging;
    // Retired while the slot's work may still run; destroyed when the slot comes up again.
    std::vector<std::pair<VkImage, VkDeviceMemory>> deferredImages;
    std::vector<VkImageView> deferredViews;
    std::vector<VkBuffer> deferredBuffers;
    std::vector<VkDeviceMemory> deferredMemories;
    std::vector<VkPipeline> deferredPipelines;
    std::vector<VkShaderModule> deferredModules;
};

struct TextureRecord {
    VkImage image = VK_NULL_HANDLE;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    VkImageView view = VK_NULL_HANDLE;
    VkSampler sampler = VK_NULL_HANDLE;
    uint64_t guiSet = 0;
    uint64_t guiSetNearest = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    int32_t filtering = 1;
    bool linear = false;
    bool external = false;  // a swapchain image: never destroyed here
};

struct FramebufferRecord {
    uint32_t mTextureId = 0;
    VkImage mDepthImage = VK_NULL_HANDLE;
    VkDeviceMemory mDepthMemory = VK_NULL_HANDLE;
    VkImageView mDepthView = VK_NULL_HANDLE;
    VkImage mMsaaImage = VK_NULL_HANDLE;
    VkDeviceMemory mMsaaMemory = VK_NULL_HANDLE;
    VkImageView mMsaaView = VK_NULL_HANDLE;
    VkImage mMsaaDepthImage = VK_NULL_HANDLE;
    VkDeviceMemory mMsaaDepthMemory = VK_NULL_HANDLE;
    VkImageView mMsaaDepthView = VK_NULL_HANDLE;
    VkFramebuffer mFramebuffer = VK_NULL_HANDLE;
    VkRenderPass mRenderPass = VK_NULL_HANDLE;
    uint32_t mWidth = 0;
    uint32_t mHeight = 0;
    uint32_t mSamples = 1;
    bool mHasDepth = false;
    bool mRenderTarget = false;
    VkCommandBuffer mCommandBuffer = VK_NULL_HANDLE;
    bool mInRenderPass = false;
    VkPipeline mBoundPipeline = VK_NULL_HANDLE;
    std::array<VkImageView, 6> mBoundViews{};
    std::array<VkSampler, 6> mBoundSamplers{};
    float mDepthBiasSlope = 0.0f;
    int32_t mLastDepthState = -1;
    // The push constants and the vertex buffer the command buffer holds (a pipeline of another
    // layout, the GUI's, forgets them: they go with mBoundPipeline).
    bool mPushValid = false;
    std::array<uint8_t, 20> mPushed{};
    VkBuffer mBoundVertexBuffer = VK_NULL_HANDLE;
    VkViewport mViewport{};
    VkRect2D mScissor{};
    // The area of the picture that changes (SetChangedArea): a render pass begun while it is
    // limited covers only that area, so its multisample resolve does too; the pass's own area.
    bool mAreaLimited = false;
    VkRect2D mChangedArea{};
    VkRect2D mPassArea{};
    // A multisampled picture drawn over in part: the samples of the pixels around the changed area,
    // kept until the area is lifted in a small frame buffer of this API's own (mRingStore) that
    // holds only the ring's pieces (SampleRing.h; mRing: the copies into it), for the picture's
    // size and samples it was saved at (mRingShape).
    int mRingStore = -1;
    std::vector<VkImageCopy> mRing;
    uint32_t mRingShape[3] = {};
    // A clear of the whole depth not recorded yet: it is recorded before the first draw or read
    // that uses depth, so a frame buffer made current and cleared but not drawn into (the screen
    // a list leaves at its start, the window's depth under the GUI) costs no render pass.
    bool mDepthClearPending = false;
};

// The vertex layout of a program: interleaved 32-bit floats, only the present attributes.
struct VulkanVertexAttribute {
    uint32_t location = 0;
    uint32_t binding = 0;
    VkFormat format = VK_FORMAT_UNDEFINED;
    uint32_t offset = 0;  // bytes
};
struct VulkanVertexLayout {
    uint32_t count = 0;
    std::array<VulkanVertexAttribute, 16> attributes{};
    uint8_t stride = 0;  // floats
};

// A program's shader modules, vertex layout and pipelines by render state.
struct BuiltProgram {
    VkShaderModule vs = VK_NULL_HANDLE;
    VkShaderModule fs = VK_NULL_HANDLE;
    VulkanVertexLayout layout;
    uint8_t alpha = 0;
    uint8_t threePoint = 0;
    uint8_t srgb = 0;
    std::map<uint32_t, VkPipeline> pipelines;
};

using VulkanProgramId = std::pair<uint64_t, uint64_t>;                   // combiner id, option flags
using VulkanPipelineKey = std::tuple<uint64_t, uint64_t, uint32_t>;      // ... and the render state

// A program of the draw path: the rendering API's program handle.
struct VulkanProgram : ShaderProgram {
    uint64_t combinerId = 0;
    uint64_t optionFlags = 0;
    uint8_t numInputs = 0;
    std::array<bool, 6> usedTextures{};  // texture 0, texture 1, mask 0, mask 1, blend 0, blend 1
    bool stale = false;                  // forgotten: the next lookup retires it
    std::bitset<256> recordedStates;     // full render states already written to the pipeline list
    BuiltProgram built;
};

// What the shaders' push constants hold (fragment stage, offset 0).
struct VulkanPushConstants {
    int32_t frameCount = 0;
    float noiseScale = 1.0f;
    float primDepth = 0.0f;
    int32_t textureFiltering[2] = {1, 1};
};
static_assert(sizeof(VulkanPushConstants) == 20);

struct PrebuildEntry {
    VulkanProgramId id;
    std::vector<uint32_t> states;
};

// Counters of one statistics window (60 frames with an image).
struct VulkanFrameStats {
    int programs = 0;
    int prebuilt = 0;
    double programMs = 0;
    int pipelines = 0;
    double pipelineMs = 0;
    int syncSubmits = 0;
    double syncMs = 0;
    double fenceWaitMs = 0;
    double acquireMs = 0;
    int commandBuffers = 0;
    int commandBuffersNew = 0;
    int draws = 0;
    int renderPasses = 0;
    int barriers = 0;
    int copies = 0;
    int resolves = 0;
    int uploads = 0;
    uint64_t uploadBytes = 0;
    int imageAllocations = 0;
    int frames = 0;
};

// The process-wide diagnostic switches, read once at static initialisation.
bool VulkanStatsEnabled();        // PORT_VK_STATS
bool VulkanCacheTraceEnabled();   // PORT_VK_STATS, PORT_TRACE_PACING or PORT_TRACE_SHADERS

double VulkanNowMs();  // steady clock, milliseconds

struct VulkanState {
    // ---- device (GfxRenderingAPIVK.cpp) ----
    VulkanDispatch vk;
    std::shared_ptr<Vev::ConsoleVariable> consoleVariables;
    SDL_Window* window = nullptr;
    VkInstance instance = VK_NULL_HANDLE;
    VkSurfaceKHR surface = VK_NULL_HANDLE;
    VkPhysicalDevice physicalDevice = VK_NULL_HANDLE;
    uint32_t queueFamily = 0;
    VkPhysicalDeviceProperties deviceProperties{};
    VkPhysicalDeviceMemoryProperties memoryProperties{};
    VkDevice device = VK_NULL_HANDLE;
    VkQueue queue = VK_NULL_HANDLE;
    bool hasMirrorClamp = false;
    bool hasDepthClamp = false;
    bool hasDualSource = false;
    bool dynamicDepth = false;
    bool hasCreationFeedback = false;
    VkDescriptorSetLayout textureSetLayout = VK_NULL_HANDLE;
    VkPipelineLayout pipelineLayout = VK_NULL_HANDLE;
    VkFence readbackFence = VK_NULL_HANDLE;
    std::array<FrameSlot, 3> frameSlots;
    uint32_t frameIndex = 0;
    uint64_t vertexCapacity = 0x4B0000;
    TextureRecord dummyTexture;
    VkSampler imguiSampler = VK_NULL_HANDLE;
    VkSampler imguiSamplerNearest = VK_NULL_HANDLE;
    bool imguiReady = false;

    // ---- swapchain ----
    VkSwapchainKHR swapchain = VK_NULL_HANDLE;
    VkFormat swapchainFormat = VK_FORMAT_B8G8R8A8_UNORM;
    VkExtent2D swapchainExtent{0, 0};
    VkPresentModeKHR presentMode = VK_PRESENT_MODE_FIFO_KHR;
    std::vector<VkImage> swapchainImages;
    std::vector<VkImageView> swapchainViews;
    std::vector<bool> swapchainImageUsed;
    std::vector<VkFramebuffer> swapchainFramebuffers;
    uint32_t imageIndex = 0;
    bool swapchainDirty = false;
    bool vsync = true;
    bool frameBegun = false;

    // ---- resources (VulkanResources.cpp) ----
    ReadbackBuffer readback;
    ReadbackBuffer screenReadback;
    std::mutex renderPassMutex;
    std::map<uint32_t, VkRenderPass> renderPasses;
    std::map<uint32_t, VkSampler> samplers;
    VkCommandBuffer uploadCmd = VK_NULL_HANDLE;
    int oomAt = -1;  // PORT_DEBUG_VK_OOM, read on the first command-buffer request
    int commandRequests = 0;

    // ---- rendering side (VulkanFrame.cpp) ----
    std::vector<TextureRecord> textures;
    std::vector<FramebufferRecord> framebuffers;
    int32_t textureFilter = 0;
    float noiseScale = 1.0f;
    int32_t noiseFrame = 0;
    std::vector<int32_t> drawnFramebuffers;
    uint64_t vertexOffset = 0;
    uint64_t stagingOffset = 0;
    int32_t activeUnit = 0;
    std::array<uint32_t, 6> unitTextures{};
    int32_t currentFramebuffer = 0;
    int32_t currentHeight = 0;
    // Render targets whose images were made anew without their old picture: cleared at their
    // first draw.
    std::unordered_set<int32_t> freshFramebuffers;
    std::unordered_map<VulkanProgramId, VulkanProgram, VulkanProgramIdHash> programs;
    VulkanProgram* currentProgram = nullptr;
    bool srgbMode = false;
    bool captureRequested = false;
    bool capturePending = false;
    // A frame ended since the last capture was taken without taking one: the window no longer
    // shows the captured picture.
    bool frameEndedUncaptured = true;
    uint32_t captureWidth = 0;
    uint32_t captureHeight = 0;
    uint32_t captureSlot = 0;
    VulkanFrameStats stats;

    // ---- shaders (VulkanShaderSource.cpp) ----
    ShaderDiskCache spirvCache;
    std::atomic<int> spirvHits{0};
    std::atomic<int> spirvCompiled{0};
    std::shared_ptr<Vev::ResourceManager> resources;

    // ---- pipelines and their caches (VulkanPipelines.cpp) ----
    std::string pipelineCachePath;
    std::string pipelineListPath;
    VkPipelineCache pipelineCache = VK_NULL_HANDLE;
    std::string pipelineCacheStatus;
    std::set<VulkanPipelineKey> knownPipelines;
    std::map<VulkanProgramId, std::vector<uint32_t>> warmupStates;
    std::atomic<bool> pipelineCacheDirty{false};
    std::atomic<double> lastCacheSave{0.0};
    std::atomic<int> cacheSaves{0};
    std::atomic<int> pipelinesCreated{0};
    std::atomic<int> pipelineCacheHits{0};
    uint64_t loadedCacheBytes = 0;
    std::mutex cacheSaveMutex;
    std::mutex prebuildMutex;
    std::condition_variable prebuildCondition;
    std::vector<PrebuildEntry> prebuildQueue;
    uint64_t prebuildNext = 0;
    uint64_t prebuildTotal = 0;
    uint64_t prebuildDone = 0;
    std::set<VulkanProgramId> prebuildInFlight;
    std::map<VulkanProgramId, BuiltProgram> prebuiltPrograms;
    std::set<VulkanProgramId> programsClaimed;
    bool prebuildThreePoint = false;
    bool prebuildSrgb = false;
    std::atomic<bool> prebuildStop{false};
    // Called by a worker, outside the lock, before it builds an entry it has claimed: tests hold
    // the workers there to meet the warm-up at a known point (unset in the program).
    std::function<void()> prebuildBeforeBuild;
    std::vector<std::thread> prebuildWorkers;
    int prebuildActive = 0;
    std::chrono::steady_clock::time_point prebuildStart;
    uint64_t prebuiltCount = 0;
    uint32_t warmupSamples = 1;

    FrameSlot& CurrentSlot() { return frameSlots[frameIndex]; }

    // ---- VulkanResources.cpp ----
    uint32_t FindMemoryType(uint32_t typeBits, VkMemoryPropertyFlags wanted) const;
    void CreateBuffer(VkDeviceSize size, VkBufferUsageFlags usage, VkMemoryPropertyFlags wanted, VkBuffer* buffer,
                      VkDeviceMemory* memory, void** mapped);
    void EnsureReadbackBuffer(ReadbackBuffer& rb, VkDeviceSize size);
    void* MapReadback(ReadbackBuffer& rb);
    void CreateImage(uint32_t width, uint32_t height, VkSampleCountFlagBits samples, VkFormat format,
                     VkImageUsageFlags usage, VkImage* image, VkDeviceMemory* memory);
    VkImageView CreateImageView(VkImage image, VkFormat format, VkImageAspectFlags aspect);
    void TransitionToGeneral(VkCommandBuffer cmd, VkImage image, VkImageAspectFlags aspect);
    void FullBarrier(VkCommandBuffer cmd);
    VkCommandBuffer AllocateCommandBuffer();
    VkCommandBuffer BeginOneTimeCommands();
    void EndOneTimeCommands(VkCommandBuffer cmd);
    VkRenderPass GetRenderPass(uint32_t samples, bool withDepth);
    VkSampler GetSampler(bool linear, uint32_t wrapS, uint32_t wrapT);
    VkDescriptorPool CreateDescriptorPool();
    VkDescriptorSet AllocateTextureSet();
    void BeginUploadCommands();
    void GrowStaging(FrameSlot& slot, VkDeviceSize required);
    void ReleaseDeferred(FrameSlot& slot);
    // The frame buffer's command buffer for this frame, begun (the window's with its image made
    // general); no render pass.
    void PrepareFramebufferCommands(int id);
    void BeginFramebufferPass(int id);
    // The render pass of a render target begun if the frame is open; whether it is.
    bool EnsureFramebufferPass(int id);
    // Records a pending clear of the whole depth (DrawTriangles, ReadPixelDepths).
    void RecordPendingDepthClear(int id);
    void MoveSwapchainImageToGeneral(VkCommandBuffer cmd);

    // ---- GfxRenderingAPIVK.cpp ----
    void CreateSwapchain(uint32_t width, uint32_t height);
    void CreateSwapchainFramebuffers();
    bool IsSurfaceZeroSized();
    bool ReadVsync() const;

    // ---- VulkanShaderSource.cpp ----
    std::string BuildShaderSource(bool isVertex, bool threePoint, bool srgb, const struct CombinerFeatures& features);
    std::vector<uint32_t> CompileGlslToSpirv(const std::string& source, bool isVertex);
    // The program's entry in the SPIR-V cache (the keys of its stages' SPIR-V): both stages, or
    // false on any miss; StoreCachedProgram writes the entry after a build from sources.
    bool LoadCachedProgram(uint64_t programKey, std::vector<uint32_t>& vs, std::vector<uint32_t>& fs);
    void StoreCachedProgram(uint64_t programKey, const std::string& vertex, const std::string& fragment);
    std::vector<uint32_t> LoadCachedSpirv(uint64_t key);  // empty unless plausible SPIR-V
    void WarnOfCustomShader(const struct CombinerFeatures& features);  // once per process

    // ---- VulkanPipelines.cpp ----
    void LoadPipelineCaches();
    BuiltProgram BuildProgram(uint64_t combinerId, uint64_t optionFlags, bool threePoint, bool srgb);
    VkPipeline CreatePipeline(const BuiltProgram& program, uint32_t state);
    void RecordBuiltPipeline(uint64_t combinerId, uint64_t optionFlags, uint32_t state);
    void SavePipelineCache(bool wait);
    void MaybeSavePipelineCache();
    bool StartShaderWarmup(const std::vector<ProgramKey>& list);
    float GetShaderWarmupProgress();
    void PrebuildWorker();
    // The main thread's program: waits while a worker builds it, takes a prebuilt copy made with
    // the same three-point and sRGB settings, else builds it and claims it so no worker does.
    BuiltProgram TakeOrBuildProgram(uint64_t combinerId, uint64_t optionFlags, bool threePoint, bool srgb,
                                    bool* fromPrebuild);
    void StopPrebuildWorkers();

    // ---- VulkanFrame.cpp ----
    void SubmitOffscreen();
    void EndFrame();
    void StatisticsStep();

    // ---- VulkanDraws.cpp ----
    // The program's pipelines and modules go to the slot's deferred lists; the frame buffers'
    // bound pipelines are forgotten.
    void RetireProgram(VulkanProgram& program);
    VkPipeline GetPipelineForDraw(VulkanProgram& program, uint32_t fullState, uint32_t samplesAndDepth);

    // ---- VulkanTextures.cpp ----
    // Removes the GUI ids and releases the image (onto the slot's deferred lists when `deferred`);
    // swapchain images stay.
    void DestroyTexture(TextureRecord& texture, bool deferred);
    uintptr_t GuiTextureHandle(TextureRecord& texture, bool nearest);
    void UploadTexture(TextureRecord& texture, const uint8_t* rgba8, uint32_t width, uint32_t height);

    // ---- VulkanFramebuffers.cpp ----
    bool ValidFramebuffer(int id) const { return id >= 0 && static_cast<size_t>(id) < framebuffers.size(); }
    // Ends the frame buffer's commands of this frame, submits them (with the frame's uploads so
    // far) and waits.
    void SubmitForReadback(int id);
    // Width x height pixels of the frame buffer's colour texture as RGBA5551, rows from the top.
    void ReadColourPixels(int id, uint32_t width, uint32_t height, uint16_t* rgba5551);
};

}  // namespace Fast
