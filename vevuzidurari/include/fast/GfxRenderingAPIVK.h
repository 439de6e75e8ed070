#pragma once

// The Vulkan rendering API.
//
// Implemented here: the loader (through SDL; nothing links the Vulkan loader, the backend keeps its
// own entry-point table), instance, surface, device with one graphics-and-present queue, the
// swapchain and its rebuilds, three frames in flight with their command buffers, descriptor pools,
// vertex and staging buffers, the frame's submissions and present, the window's picture read back
// one frame late, Dear ImGui's Vulkan renderer, GLSL from the template
// "shaders/vulkan/default.shader.glsl" compiled to SPIR-V (disk cache "vulkan-spirv"), programs and
// pipelines with the driver's pipeline cache saved in `vulkan_pipeline_cache.bin`, the pipeline list
// `vulkan_pipelines.txt` and the warm-up on worker threads, the draw path (pipelines per render
// state, dynamic depth, one mapped vertex buffer per frame slot), textures uploaded through the
// slot's staging buffer, off-screen frame buffers with their clears, copies, resolves and
// read-backs, and the per-60-frames statistics (PORT_VK_STATS). The entry-point table
// (VulkanDispatch.h, VK_NO_PROTOTYPES) also feeds Dear ImGui's Vulkan renderer; the device and
// swapchain choices are pure functions (VulkanChoices.h); the pipeline cache file is saved through
// Vev::Platform::WriteAndReplace, and the warm-up list comes from the archives'
// port/vulkan_pipeline_warmup.txt. A frame buffer's render pass, and its multisample resolve, cover
// only its changed area while SetChangedArea limits it; the samples of the ring of pixels around
// the area are kept in the same small store as OpenGL's (fast/SampleRing.h) and put back when the
// limit is lifted. VulkanState.h lists which file holds what.
//
// Needs from its partners: the GUI layer calls VulkanInit with the SDL window (created with the
// Vulkan flag after Vulkan_LoadLibrary, fast/VulkanSupport.h) and an ImGui context, then NewFrame,
// RenderImGuiDrawData and ShutdownImGui from its frame, draw-data and shutdown steps (through the
// GuiRendererHooks of fast/GuiHooks.h); the rendering API's Init runs after VulkanInit, and throws
// VulkanFatalError when VulkanInit left no device. The Fast3D window's RegisterVulkanApiWithWindow
// (fast/Fast3dWindow.h) offers it with its probe.
//
// Threads: the main thread (the one that ran Init) for everything; prebuild workers build programs
// and pipelines. Failures: a checked Vulkan call that fails with out-of-memory, initialisation
// failure or device loss on the main thread throws Fast::VulkanFatalError (fast/VulkanErrors.h);
// swapchain failures throw Fast::VulkanSwapchainError; everything else is logged and goes on.
//
//     Fast::GfxRenderingAPIVK api(consoleVariables, resources);
//     if (!api.VulkanInit(window)) { /* logged; use another API */ }
//     api.Init();
//     // per frame: api.NewFrame(); api.StartFrame(); ... api.RenderImGuiDrawData(ImGui::GetDrawData());
//     //            api.EndFrame();

#include <memory>
#include <string>
#include <vector>

#include "fast/GfxRenderingAPI.h"
#include "fast/GuiHooks.h"

struct SDL_Window;
struct ImDrawData;

namespace Vev {
class ConsoleVariable;
class ResourceManager;
}  // namespace Vev

namespace Fast {

struct VulkanState;  // everything the backend owns (the backend's own header)

class GfxRenderingAPIVK final : public GfxRenderingAPI, public GuiRendererHooks {
  public:
    GfxRenderingAPIVK(std::shared_ptr<Vev::ConsoleVariable> cvars, std::shared_ptr<Vev::ResourceManager> resources);
    // Stops the prebuild workers after their current program and saves the pipeline cache. Vulkan
    // objects are left to the process's end.
    ~GfxRenderingAPIVK() override;

    // Brings everything up on the window; false after a logged failure. Throws
    // VulkanSwapchainError when the first swapchain cannot be built.
    bool VulkanInit(SDL_Window* window);
    // Builds or rebuilds the swapchain for a window of that many pixels.
    void CreateSwapchain(uint32_t width, uint32_t height);
    bool IsSurfaceZeroSized();
    bool HasDevice() const;

    // The GUI layer's steps: the frame's acquire (before anything is drawn), the GUI's draw data
    // into the window's picture, and the GUI renderer's shutdown.
    void NewFrame();
    void RenderImGuiDrawData(ImDrawData* drawData);
    void ShutdownImGui();

    // The same four steps as the GUI layer's renderer hooks (fast/GuiHooks.h).
    void InitGuiRenderer(SDL_Window* window) override;
    void NewGuiFrame() override { NewFrame(); }
    void DrawGuiData(ImDrawData* drawData) override { RenderImGuiDrawData(drawData); }
    void ShutdownGuiRenderer() override { ShutdownImGui(); }

    // The early submission of the frame's finished off-screen work (also slot FinishRender).
    void SubmitOffscreen();

    // The backend's state, for its own tests and benchmark.
    VulkanState& State() { return *mVk; }

    const char* GetName() override;
    GfxAdapterInfo GetAdapterInfo() override;
    int GetMaxTextureSize() override;
    GfxClipConventions GetClipConventions() override;

    // Builds the listed programs and the pipelines of both warm-up lists ahead on worker threads.
    bool StartProgramPrebuild(const std::vector<ProgramKey>& warmupList) override;
    float GetPrebuildProgress() override;

    // --- Shader programs and draws. Programs stay valid until ForgetPrograms marks them stale; the
    // next lookup of a stale one answers null and retires it. Draws outside a frame, into a frame
    // buffer that is not a render target, or with a program that failed to build do nothing. ---
    void UnloadProgram(ShaderProgram* program) override;
    void LoadProgram(ShaderProgram* program) override;
    void ForgetPrograms() override;
    ShaderProgram* CreateProgram(uint64_t combinerId, uint64_t optionFlags) override;
    ShaderProgram* LookupProgram(uint64_t combinerId, uint64_t optionFlags) override;
    void GetProgramInputs(ShaderProgram* program, uint8_t* inputCount, bool usedTextures[2]) override;
    void SetDepthTestAndMask(bool depthTest, bool depthWrite) override;
    void SetDecalMode(bool decal) override;
    void SetViewport(int x, int y, int width, int height) override;
    void SetScissor(int x, int y, int width, int height) override;
    void SetUseAlpha(bool useAlpha) override;
    void DrawTriangles(float buffer[], size_t floatCount, size_t triangleCount) override;
    void SetPrimDepth(float depth) override;

    // --- Textures. Uploads inside a frame never wait (each gets a new image); outside a frame an
    // image of the same size is overwritten and the upload waits. ---
    uint32_t NewTexture() override;
    void SelectTexture(int unit, uint32_t textureId) override;
    void UploadTexture(const uint8_t* rgba8, uint32_t width, uint32_t height) override;
    void SetSamplerParameters(int unit, bool linear, uint32_t wrapS, uint32_t wrapT) override;
    void DeleteTexture(uint32_t textureId) override;
    void SetTextureFilter(int mode) override;
    int GetTextureFilter() override;
    void EnableSrgbMode() override;
    uintptr_t GetGuiTextureHandle(uint32_t textureId) override;

    // --- Frame cycle. ---
    void Init() override;
    void OnResize() override;
    void StartFrame() override;
    void EndFrame() override;
    void FinishRender() override;  // SubmitOffscreen
    void AfterFrame() override;    // nothing on Vulkan

    // --- Frame buffers. Ids outside the table are ignored (getters answer 0), except by
    // WriteFramebufferPixels, which throws std::out_of_range. Copies and clears need an open frame;
    // copies stay inside both pictures. ---
    int CreateFramebuffer() override;
    void UpdateFramebufferParameters(int id, uint32_t width, uint32_t height, uint32_t msaaLevel, bool upsideDown,
                                     bool renderTarget, bool hasDepth, bool depthReadable) override;
    void StartDrawToFramebuffer(int id, float noiseScale) override;
    void CopyFramebufferRegion(int destination, int source, int srcX0, int srcY0, int srcX1, int srcY1, int dstX0,
                               int dstY0, int dstX1, int dstY1) override;
    void CopyFramebuffer(int recording, int destination, int source, int width, int height) override;
    void ClearFramebuffer(bool color, bool depth) override;
    void ClearDepthRegion(int x, int y, int width, int height) override;
    bool ClearFramebufferColor(float red, float green, float blue, float alpha) override;
    void WriteFramebufferPixels(int id, uint32_t width, uint32_t height, const uint8_t* rgba8) override;
    // Frame buffer 0: answers the capture the last frame took, to every read until a frame ends
    // without one (then the output is left untouched and gFullScreenCaptureCurrent is false), and
    // asks the next EndFrame for a new one; fills gFullScreenCapture (fast/FrameCapture.h). Other
    // frame buffers: their colour texture at once (submitting their commands of this frame, or
    // through a command buffer of its own when they have none).
    void ReadFramebufferPixels(int id, uint32_t width, uint32_t height, uint16_t* rgba5551) override;
    void ResolveFramebuffer(int destination, int source) override;
    void SetChangedArea(int id, int x, int y, int width, int height) override;
    DepthPointMap ReadPixelDepths(int id, const std::set<DepthPoint>& points) override;
    uintptr_t GetFramebufferTexture(int id) override;
    // The same picture with nearest magnification.
    uintptr_t GetFramebufferDisplayTexture(int id) override;
    void BindFramebufferTexture(int id) override;

  private:
    // The samples around a changed area of a multisampled picture, kept and put back.
    void SaveRing(int id);
    void RestoreRing(int id);
    std::unique_ptr<VulkanState> mVk;
};

}  // namespace Fast
