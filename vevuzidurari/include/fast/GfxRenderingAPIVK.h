#pragma once

// The Vulkan rendering API. VulkanInit brings the loader (through SDL, no linked loader), the
// instance, the window's surface, the device with one graphics-and-present queue and the swapchain
// up; CreateSwapchain rebuilds the swapchain (vsync changes, resizes). Fatal failures leave as
// Fast::VulkanFatalError / Fast::VulkanSwapchainError (fast/VulkanErrors.h). Main thread only.
//
// Not built yet (left as empty members, marked below): the frame slots and frame cycle, memory and
// resources, shader programs and draws, textures, frame buffers and the pipeline cache.

#include <memory>
#include <string>
#include <vector>

#include "fast/GfxRenderingAPI.h"

struct SDL_Window;

namespace Vev {
class ConsoleVariable;
class ResourceManager;
}  // namespace Vev

namespace Fast {

struct VulkanState;  // the device-level Vulkan objects (the backend's own header)

class GfxRenderingAPIVK final : public GfxRenderingAPI {
  public:
    GfxRenderingAPIVK(std::shared_ptr<Vev::ConsoleVariable> cvars, std::shared_ptr<Vev::ResourceManager> resources);
    ~GfxRenderingAPIVK() override;

    // Brings everything up on the window; false after a logged failure. Throws
    // VulkanSwapchainError when the first swapchain cannot be built.
    bool VulkanInit(SDL_Window* window);
    // Builds or rebuilds the swapchain for a window of that many pixels.
    void CreateSwapchain(uint32_t width, uint32_t height);
    bool IsSurfaceZeroSized();
    bool HasDevice() const;
    // The current swapchain's size, format, image count and present mode.
    uint32_t SwapchainWidth() const;
    uint32_t SwapchainHeight() const;
    uint32_t SwapchainImageCount() const;
    int SwapchainPresentMode() const;
    int SwapchainFormat() const;

    const char* GetName() override;
    GfxAdapterInfo GetAdapterInfo() override;
    int GetMaxTextureSize() override;
    GfxClipConventions GetClipConventions() override;

    // --- Shader programs and draws: not built yet (empty members). ---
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

    // --- Textures: not built yet (empty members). ---
    uint32_t NewTexture() override;
    void SelectTexture(int unit, uint32_t textureId) override;
    void UploadTexture(const uint8_t* rgba8, uint32_t width, uint32_t height) override;
    void SetSamplerParameters(int unit, bool linear, uint32_t wrapS, uint32_t wrapT) override;
    void DeleteTexture(uint32_t textureId) override;
    void SetTextureFilter(int mode) override;
    int GetTextureFilter() override;
    void EnableSrgbMode() override;
    uintptr_t GetGuiTextureHandle(uint32_t textureId) override;

    // --- Frame cycle: not built yet (empty members). ---
    void Init() override;
    void OnResize() override;
    void StartFrame() override;
    void EndFrame() override;
    void FinishRender() override;  // the early submission of the offscreen work
    void AfterFrame() override;    // nothing on Vulkan

    // --- Frame buffers: not built yet (empty members). ---
    int CreateFramebuffer() override;
    void UpdateFramebufferParameters(int id, uint32_t width, uint32_t height, uint32_t msaaLevel, bool upsideDown,
                                     bool renderTarget, bool hasDepth, bool depthReadable) override;
    void StartDrawToFramebuffer(int id, float noiseScale) override;
    void CopyFramebufferRegion(int destination, int source, int srcX0, int srcY0, int srcX1, int srcY1, int dstX0,
                               int dstY0, int dstX1, int dstY1) override;
    void CopyFramebuffer(int recording, int destination, int source, int width, int height) override;
    void ClearFramebuffer(bool color, bool depth) override;
    bool ClearFramebufferColor(float red, float green, float blue, float alpha) override;
    void WriteFramebufferPixels(int id, uint32_t width, uint32_t height, const uint8_t* rgba8) override;
    void ReadFramebufferPixels(int id, uint32_t width, uint32_t height, uint16_t* rgba5551) override;
    void ResolveFramebuffer(int destination, int source) override;
    DepthPointMap ReadPixelDepths(int id, const std::set<DepthPoint>& points) override;
    uintptr_t GetFramebufferTexture(int id) override;
    void BindFramebufferTexture(int id) override;

  private:
    std::shared_ptr<Vev::ConsoleVariable> mConsoleVariables;
    std::shared_ptr<Vev::ResourceManager> mResources;
    std::unique_ptr<VulkanState> mVk;
};

}  // namespace Fast
