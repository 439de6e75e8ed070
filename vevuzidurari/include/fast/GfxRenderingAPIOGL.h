#pragma once

// The OpenGL rendering API: the compatibility profile with entry points from GLEW, on the SDL
// window backend's context (current on the main thread). Shader sources come from the facet
// template "shaders/opengl/default.shader.glsl" (or a custom shader's registered path + ".glsl"),
// linked programs are kept as driver binaries in the shader disk cache ("opengl"), and frame
// buffers are copied, resolved and read back with frame-buffer blits (program binaries are tested
// in program_cache_test.cpp). A depth clear waits, by depth buffer, until a draw tests or writes
// depth or the depth is read; a resolve is skipped when neither its source nor its destination
// changed since the last one; a copy between multisampled frame buffers of as many samples copies
// the samples, with no resolve between. A multisampled picture of which only an area changed
// (SetChangedArea) is resolved onto the window through a single-sampled copy kept of it, only that
// area into the copy; the samples of the ring of pixels around the area are kept in a store of a
// few rows (fast/SampleRing.h, shared with Vulkan) and put back before any resolve.
//
// Contract beyond the interface's own:
// - Nothing touches OpenGL before `Init`; `Init` throws std::runtime_error when GLEW cannot
//   load the entry points (no GLX context current, for instance).
// - Program records keep their address until `ForgetPrograms`, which deletes their OpenGL
//   programs; `CreateProgram` for a pair that has a record rebuilds it in place.
// - A custom shader that is missing or does not compile or link is logged and replaced by the
//   default template; only a failing built-in template ends the program.
// - Switches: PORT_GL_NO_DUAL (no dual-source blending), PORT_GL_CHECK (print OpenGL errors at
//   frame end, 20 lines per run), PORT_GL_DUMP_SHADERS=<folder> (write every generated pair),
//   PORT_GL_FBLOG (frame-buffer size changes), PORT_NO_RESIZE_KEEP (a resized render target does
//   not keep its picture), PORT_NO_FRESH_CLEAR (a re-created render target is not cleared on its
//   first draw), PORT_TRACE_SHADER_CACHE; all but the dump folder are read once.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_set>
#include <utility>
#include <vector>

#include "fast/GfxRenderingAPI.h"
#include "fast/SampleRing.h"
#include "fast/ShaderDiskCache.h"
#include "fast/WindowPresent.h"

namespace Vev {
class ConsoleVariable;
class ResourceManager;
}  // namespace Vev

namespace Fast {

struct CombinerFeatures;
struct GlslBuildSettings;
struct TemplateInclude;

class GfxRenderingAPIOGL final : public GfxRenderingAPI {
  public:
    struct TextureInfo {
        uint16_t width = 0;
        uint16_t height = 0;
        uint16_t pointSampled = 0;  // the last sampler set-up asked for no filtering
    };

    enum Uniform { kFrameCount, kNoiseScale, kFramebufferHeight, kPrimDepth, kTextureWidth, kTextureHeight,
                   kTextureFiltering, kUniformCount };

    struct ShaderProgram : Fast::ShaderProgram {
        uint32_t program = 0;
        uint8_t numInputs = 0;
        bool usedTextures[2] = {};
        bool usedMasks[2] = {};
        bool usedBlend[2] = {};
        uint8_t numFloats = 0;  // floats per vertex
        int32_t attribLocations[16] = {};
        uint8_t attribSizes[16] = {};
        uint8_t numAttribs = 0;
        bool framebufferFetch = false;
        int32_t uniformLocations[kUniformCount] = {};
        // The values the program's uniforms were last given (a program keeps them between its
        // uses): a draw sets only those that changed.
        struct Applied {
            bool valid = false;
            int32_t frameCount = 0;
            float noiseScale = 0, framebufferHeight = 0, primDepth = 0;
            int32_t filtering[2] = {}, width[2] = {}, height[2] = {};
        } applied;
    };

    struct Framebuffer {
        uint32_t width = 0;
        uint32_t height = 0;
        bool hasDepth = false;
        uint32_t msaaLevel = 0;
        bool upsideDown = false;  // top row at y = 0 (render-to-texture)
        uint32_t fbo = 0;
        uint32_t colorTexture = 0;
        uint32_t msaaColorBuffer = 0;
        uint32_t depthBuffer = 0;    // the record's own single-sample depth buffer
        uint32_t attachedDepth = 0;  // what the depth-stencil attachment holds now
        // Counts the changes to the colour picture; the last resolve into this record: from
        // which record, at which of its counts, and this record's count after it.
        uint64_t colorVersion = 1;
        int resolvedFrom = -1;
        uint64_t resolvedFromVersion = 0;
        uint64_t resolvedVersion = 0;
        // The area of a multisampled picture that changes before its next resolve onto the
        // window (SetChangedArea), and the single-sampled copy that resolve keeps of it (-1: none;
        // current: it holds the picture as last resolved onto the window).
        bool areaLimited = false;
        int area[4] = {};
        int resolvedCopy = -1;
        bool copyCurrent = false;
        // A multisampled picture drawn over in part: the samples of the pixels around the changed
        // area, kept until the area is lifted in a small frame buffer of this API's own
        // (ringStore) that holds only the ring's pieces, for the picture's size and samples it
        // was saved at (ringShape). Once put back, the store still equals the picture's ring of
        // that area (ringArea) while the picture's count stays at ringHeldAt (0: not known).
        int ringStore = -1;
        std::vector<SampleRingPiece> ring;
        uint32_t ringShape[3] = {};
        int ringArea[4] = {};
        uint64_t ringHeldAt = 0;
    };

    GfxRenderingAPIOGL(std::shared_ptr<Vev::ConsoleVariable> cvars, std::shared_ptr<Vev::ResourceManager> resources);
    ~GfxRenderingAPIOGL() override;

    const char* GetName() override;
    GfxAdapterInfo GetAdapterInfo() override;
    int GetMaxTextureSize() override;
    GfxClipConventions GetClipConventions() override;

    void UnloadProgram(Fast::ShaderProgram* program) override;
    void LoadProgram(Fast::ShaderProgram* program) override;
    void ForgetPrograms() override;
    Fast::ShaderProgram* CreateProgram(uint64_t combinerId, uint64_t optionFlags) override;
    Fast::ShaderProgram* LookupProgram(uint64_t combinerId, uint64_t optionFlags) override;
    void GetProgramInputs(Fast::ShaderProgram* program, uint8_t* inputCount, bool usedTextures[2]) override;
    std::string GetProgramCacheStatus() override;

    uint32_t NewTexture() override;
    void SelectTexture(int unit, uint32_t textureId) override;
    void UploadTexture(const uint8_t* rgba8, uint32_t width, uint32_t height) override;
    void SetSamplerParameters(int unit, bool linear, uint32_t wrapS, uint32_t wrapT) override;
    void SetDepthTestAndMask(bool depthTest, bool depthWrite) override;
    void SetDecalMode(bool decal) override;
    void SetViewport(int x, int y, int width, int height) override;
    void SetScissor(int x, int y, int width, int height) override;
    void SetUseAlpha(bool useAlpha) override;
    void DrawTriangles(float buffer[], size_t floatCount, size_t triangleCount) override;

    void Init() override;
    void OnResize() override;
    void StartFrame() override;
    void EndFrame() override;
    void AfterFrame() override;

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
    // Throws std::out_of_range for an id outside the table.
    void WriteFramebufferPixels(int id, uint32_t width, uint32_t height, const uint8_t* rgba8) override;
    void ReadFramebufferPixels(int id, uint32_t width, uint32_t height, uint16_t* rgba5551) override;
    void ResolveFramebuffer(int destination, int source) override;
    void SetChangedArea(int id, int x, int y, int width, int height) override;
    void SetWindowChangedArea(uint64_t picture, uint64_t against, int x, int y, int width, int height) override;
    // Positions count y from the bottom of the picture, as OpenGL does.
    DepthPointMap ReadPixelDepths(int id, const std::set<DepthPoint>& points) override;
    uintptr_t GetFramebufferTexture(int id) override;
    void BindFramebufferTexture(int id) override;
    void DeleteTexture(uint32_t textureId) override;
    void SetTextureFilter(int mode) override;
    int GetTextureFilter() override;
    void EnableSrgbMode() override;
    uintptr_t GetGuiTextureHandle(uint32_t textureId) override;
    void SetPrimDepth(float depth) override;

    // What the loads and compilations of this run came to, and whether the driver keeps binaries.
    bool ProgramBinariesUsable() const { return mBinariesUsable; }
    uint32_t ProgramsLoadedFromBinaries() const { return mBinariesLoaded; }
    uint32_t ProgramsCompiled() const { return mProgramsCompiled; }
    // A program's key in the shader disk cache, made from what decides its sources and binary
    // without generating them: the driver's identity, the template's text, the generator's
    // version, the features (as CreateProgram adjusts them), the settings and the output count.
    static uint64_t ProgramCacheKey(const std::string& driverIdentity, const std::string& templateText,
                                    const CombinerFeatures& features, const GlslBuildSettings& settings,
                                    bool dualOutput);
    // The frame buffer that multisampled copies are resolved through first (0 until needed).
    int GetCopyResolveFramebuffer() const { return mCopyResolveFb; }
    const Framebuffer& GetFramebufferRecord(int id) const { return mFramebuffers.at(static_cast<size_t>(id)); }
    // Shared with the window backend that presents (none: every present is taken as a swap).
    void SetWindowPresent(std::shared_ptr<WindowPresent> present) { mPresent = std::move(present); }
    // Something outside this API (the GUI) drew into the window this frame.
    void WindowDrawnOver();

  private:
    // A cached program: 0 on a miss, else the program with its floats per vertex.
    uint32_t LoadProgramBinary(uint64_t key, size_t* floatsPerVertex);
    void StoreProgramBinary(uint64_t key, uint32_t program, size_t floatsPerVertex,
                            const std::vector<TemplateInclude>& included);
    // From the cache when it holds the program, else generated, compiled and stored; 0 when the
    // sources do not compile or link (template errors are thrown).
    uint32_t BuildProgram(const std::string& templateText, const CombinerFeatures& features,
                          const GlslBuildSettings& settings, bool dualOutput, uint64_t combinerId,
                          uint64_t optionFlags, size_t* floatsPerVertex);
    void SetDrawUniforms();
    void ApplyDepthState();
    void ApplyDecalOffset();
    void ActivateUnit(int unit);
    void RebindActiveUnitTexture();
    // A 1 x 1 opaque white image, point-sampled, for the texture bound on the active unit.
    void GiveWhiteTexel();
    void RestoreDepthMask();
    void ScissorOff();
    void ScissorOn();
    uint32_t PooledMsaaDepth(uint32_t width, uint32_t height, uint32_t level);
    void KeepPictureCopy(Framebuffer& fb, uint32_t* tempFbo, uint32_t* tempTexture);
    void KeepPictureFinish(int id, Framebuffer& fb, uint32_t oldW, uint32_t oldH, uint32_t tempFbo,
                           uint32_t tempTexture, bool scissorWasOn);
    int CopyResolveTarget(uint32_t width, uint32_t height);
    // The resolve onto the window of a picture of which only an area changed: that area into the
    // picture's kept copy, the copy onto the window. False when the picture is resolved whole.
    bool ResolveChangedArea(int source);
    // The samples around a changed area of a multisampled picture, kept and put back (lift: the
    // area ends; otherwise they stay kept, for a read in the middle of the drawing).
    void SaveRing(int id);
    void RestoreRing(int id, bool lift);
    void CopyRing(const Framebuffer& picture, const Framebuffer& store, bool save);
    uint32_t CurrentFramebufferHeight() const;
    // Whether the window's back buffer still holds frame buffer `id`'s picture at `version` and
    // nothing else (kept by the last present, nothing drawn into it since, the same size), and
    // the record of what it holds after a write.
    bool WindowHolds(int id, uint64_t version) const;
    bool WindowShowsPicture(uint64_t picture) const;
    void WindowNowHolds(int id, uint64_t version);
    // Depth clears wait until something reads the depth buffer (a draw that tests or writes depth,
    // a depth read-back): a frame that draws nothing with depth never clears it. They are kept by
    // depth buffer, since frame buffers of one size and sample count share a pooled one.
    uint32_t DepthKey(size_t id) const;
    bool DepthClearWaits(size_t id) const;
    void ClearPendingDepth(size_t id);

    std::shared_ptr<Vev::ConsoleVariable> mCvars;
    std::shared_ptr<Vev::ResourceManager> mResources;

    uint32_t mBinariesLoaded = 0;
    uint32_t mProgramsCompiled = 0;
    ShaderDiskCache mCache;
    std::string mDriverIdentity;
    bool mBinariesUsable = false;
    bool mInitialized = false;

    std::vector<TextureInfo> mTextures;
    uint32_t mSelectedTexture[6] = {};
    uint32_t mBoundTexture[6] = {};
    uint8_t mCurrentUnit = 0;
    int8_t mActiveUnit = -1;
    uint8_t mAppliedBlend = 0xFF;
    bool mUseAlpha = false;
    uint8_t mScissorState = 0xFF;

    std::map<std::pair<uint64_t, uint64_t>, ShaderProgram> mPrograms;
    ShaderProgram* mCurrentProgram = nullptr;
    ShaderProgram* mAttribProgram = nullptr;
    uint32_t mVertexBuffer = 0;
    uint32_t mFrameCount = 0;

    std::vector<Framebuffer> mFramebuffers;
    std::map<std::tuple<uint32_t, uint32_t, uint32_t>, uint32_t> mMsaaDepthPool;
    std::unordered_set<int> mFreshFramebuffers;
    std::vector<uint32_t> mPendingDepthClears;  // by DepthKey
    uint64_t mCurrentFramebuffer = 0;
    float mNoiseScale = 0.0f;
    int mTextureFilter = 0;
    int mMaxMsaa = 1;
    uint32_t mDepthReadRenderbuffer = 0;
    uint32_t mDepthReadFbo = 0;
    uint64_t mDepthReadWidth = 0;

    // The decal offset as applied: the zfighting mode and frame-buffer height it was computed for.
    int32_t mAppliedZFightingMode = -1;
    uint32_t mAppliedOffsetHeight = 0;
    uint64_t mAppliedOffsetFramebuffer = ~0ull;

    std::vector<uint8_t> mReadBuffer;  // colour read-back, kept between reads

    // Multisampled copies whose rectangles differ resolve first into this API-owned buffer.
    int mCopyResolveFb = 0;

    std::shared_ptr<WindowPresent> mPresent;
    // The picture the window's back buffer holds (-1: none known): the frame buffer and its colour
    // count, the window's own count and size when it was written.
    int mWindowHeld = -1;
    uint64_t mWindowHeldVersion = 0;
    uint64_t mWindowHeldAt = 0;
    uint32_t mWindowHeldWidth = 0;
    uint32_t mWindowHeldHeight = 0;
    // The interpreter's number of the picture the window holds, of the picture being drawn, and
    // where that one differs from picture mAgainst (mAgainstArea: x, y, width, height; none when
    // the width is 0).
    uint64_t mWindowHeldPicture = 0;
    uint64_t mPicture = 0;
    uint64_t mAgainst = 0;
    int mAgainstArea[4] = {};
};

}  // namespace Fast
