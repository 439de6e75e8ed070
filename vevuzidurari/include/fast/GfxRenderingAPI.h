#pragma once

// The rendering API: the one interface through which the display-list interpreter, the Fast3D
// window and its GUI reach the graphics library. OpenGL, Vulkan and Direct3D 11 implement it.
//
// Contract shared by every implementation:
// - All operations run on the main thread.
// - Depth test, depth write and decal requests only store the wish in the base fields; the draw
//   path applies them (the "applied" fields remember what was applied, 0xFF = nothing yet).
// - Programs are found by the pair (combiner id, option flags) and stay valid until
//   `ForgetPrograms`.
// - Texture ids come from `NewTexture`; frame-buffer ids from `CreateFramebuffer`, id 0 being the
//   window's own picture.
// - Texture units: 0 and 1 hold the combiner's two tile textures, 2 and 3 their masks, 4 and 5
//   their blend textures. Texture filter modes: 0 three-point (in the shader), 1 linear, 2 none.

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Fast {

struct GfxAdapterInfo {
    std::string adapterName;
    std::string vendorName;
    uint32_t vendorId = 0;
    bool sharedMemory = false;
    bool dedicatedMemory = false;
    uint64_t memorySize = 0;
};

struct GfxClipConventions {
    bool depthZeroToOne = false;  // clip-space depth runs 0..1 (else -1..1)
    bool upsideDown = false;      // the picture's rows are stored bottom-up
};

// An implementation's shader program. Each API derives its own record from this.
struct ShaderProgram {};

// One entry of a program warm-up list: {combiner id, option flags}.
using ProgramKey = std::pair<uint64_t, uint64_t>;

// A point of a depth read-back.
using DepthPoint = std::pair<float, float>;

// Hash of a depth point: the bit patterns of x and y (0 for either zero) combined by exclusive
// or when they differ, the pattern of x when they are equal.
struct DepthPointHash {
    size_t operator()(const DepthPoint& p) const noexcept;
};
using DepthPointMap = std::unordered_map<DepthPoint, uint16_t, DepthPointHash>;

// What `RequestFramebufferRead` hands out by default; owned by the caller until completed.
struct FramebufferReadRequest {
    int id;
    uint32_t width;
    uint32_t height;
};

class GfxRenderingAPI {
  public:
    GfxRenderingAPI();
    virtual ~GfxRenderingAPI();

    virtual const char* GetName() = 0;
    virtual GfxAdapterInfo GetAdapterInfo() = 0;
    virtual int GetMaxTextureSize() = 0;
    virtual GfxClipConventions GetClipConventions() = 0;

    virtual void UnloadProgram(ShaderProgram* program) = 0;
    virtual void LoadProgram(ShaderProgram* program) = 0;
    virtual void ForgetPrograms() = 0;
    virtual ShaderProgram* CreateProgram(uint64_t combinerId, uint64_t optionFlags) = 0;
    virtual ShaderProgram* LookupProgram(uint64_t combinerId, uint64_t optionFlags) = 0;
    virtual void GetProgramInputs(ShaderProgram* program, uint8_t* inputCount, bool usedTextures[2]) = 0;
    // Default: false, so the interpreter builds the programs itself.
    virtual bool StartProgramPrebuild(const std::vector<ProgramKey>& warmupList);
    // Default: 1.0.
    virtual float GetPrebuildProgress();
    // Default: the empty text.
    virtual std::string GetProgramCacheStatus();

    virtual uint32_t NewTexture() = 0;
    virtual void SelectTexture(int unit, uint32_t textureId) = 0;
    virtual void UploadTexture(const uint8_t* rgba8, uint32_t width, uint32_t height) = 0;
    virtual void SetSamplerParameters(int unit, bool linear, uint32_t wrapS, uint32_t wrapT) = 0;
    virtual void SetDepthTestAndMask(bool depthTest, bool depthWrite) = 0;
    virtual void SetDecalMode(bool decal) = 0;
    virtual void SetViewport(int x, int y, int width, int height) = 0;
    virtual void SetScissor(int x, int y, int width, int height) = 0;
    virtual void SetUseAlpha(bool useAlpha) = 0;
    virtual void DrawTriangles(float buffer[], size_t floatCount, size_t triangleCount) = 0;

    virtual void Init() = 0;
    virtual void OnResize() = 0;
    virtual void StartFrame() = 0;
    virtual void EndFrame() = 0;
    // Called after each display list the window runs. Default: nothing.
    virtual void FinishRender();
    // Called at the interpreter's frame end, between the window backend's two swap halves.
    virtual void AfterFrame() = 0;

    virtual int CreateFramebuffer() = 0;
    virtual void UpdateFramebufferParameters(int id, uint32_t width, uint32_t height, uint32_t msaaLevel,
                                             bool upsideDown, bool renderTarget, bool hasDepth,
                                             bool depthReadable) = 0;
    virtual void StartDrawToFramebuffer(int id, float noiseScale) = 0;
    // Copies a rectangle, scaling when the two sizes differ. Source y counts from the top.
    virtual void CopyFramebufferRegion(int destination, int source, int srcX0, int srcY0, int srcX1, int srcY1,
                                       int dstX0, int dstY0, int dstX1, int dstY1) = 0;
    virtual void CopyFramebuffer(int recording, int destination, int source, int width, int height) = 0;
    virtual void ClearFramebuffer(bool color, bool depth) = 0;
    // Default: clears the whole depth buffer, whatever the rectangle.
    virtual void ClearDepthRegion(int x, int y, int width, int height);
    // Clears the current frame buffer's colour and answers true; on frame buffer 0 it clears
    // nothing and answers false (the interpreter then draws its fill instead).
    virtual bool ClearFramebufferColor(float red, float green, float blue, float alpha) = 0;
    virtual void WriteFramebufferPixels(int id, uint32_t width, uint32_t height, const uint8_t* rgba8) = 0;
    // Reads a frame buffer back as RGBA5551, rows from the top.
    virtual void ReadFramebufferPixels(int id, uint32_t width, uint32_t height, uint16_t* rgba5551) = 0;
    // Default: a new {id, width, height} record, owned by the caller.
    virtual FramebufferReadRequest* RequestFramebufferRead(int id, uint32_t width, uint32_t height);
    // Default: `ReadFramebufferPixels` of the request, then frees it; a null request does nothing.
    virtual void CompleteFramebufferRead(FramebufferReadRequest* request, uint16_t* rgba5551);
    // Default: nothing.
    virtual void NotifyFramebufferInit(int id);
    virtual void ResolveFramebuffer(int destination, int source) = 0;
    // Until it is called again for the frame buffer: only this area of its picture (x, y, width,
    // height as a scissor gives them) changes before the next resolve onto the window, the rest
    // stays as resolved last, so only the area needs resolving. A width or height of 0 lifts the
    // limit. Default: nothing (every resolve is whole).
    virtual void SetChangedArea(int id, int x, int y, int width, int height);
    // The picture a run draws (`picture`, numbered by the interpreter) differs from picture
    // `against` only in this area (as SetChangedArea gives it; a width or height of 0: not known),
    // so a window that still shows `against` needs only this area of the new one. Default: nothing.
    virtual void SetWindowChangedArea(uint64_t picture, uint64_t against, int x, int y, int width, int height);
    // Whether a multisampled picture drawn over only in part (every draw clipped to the changed
    // area) gives the picture a whole drawing gives. Default: true.
    virtual bool DrawsMultisampledPicturesInPart();
    virtual DepthPointMap ReadPixelDepths(int id, const std::set<DepthPoint>& points) = 0;
    virtual uintptr_t GetFramebufferTexture(int id) = 0;
    // Default: `GetFramebufferTexture` of the same id.
    virtual uintptr_t GetFramebufferDisplayTexture(int id);
    // Reserved slot. Default: nothing; nothing calls it.
    virtual void Reserved48();
    virtual void BindFramebufferTexture(int id) = 0;
    virtual void DeleteTexture(uint32_t textureId) = 0;
    virtual void SetTextureFilter(int mode) = 0;
    virtual int GetTextureFilter() = 0;
    virtual void EnableSrgbMode() = 0;
    virtual uintptr_t GetGuiTextureHandle(uint32_t textureId) = 0;
    virtual void SetPrimDepth(float depth) = 0;

  protected:
    bool mDepthTest = false;
    bool mDepthWrite = false;
    bool mDecal = false;
    uint8_t mAppliedDepthTest = 0xFF;
    uint8_t mAppliedDepthWrite = 0xFF;
    uint8_t mAppliedDecal = 0xFF;
    bool mSrgbMode = false;
    float mPrimDepth = 0.0f;
    bool mPrimDepthChanged = true;
};

}  // namespace Fast
