#pragma once

// The Direct3D 11 rendering API (Windows only; included only by Windows-only files). It draws on
// the device that the DXGI window backend creates through `CreateDeviceFunc`, into frame buffer 0
// (the swap chain's back buffer) and textures for the others. Programs come from the HLSL template
// (HlslShaderGeneration.h), compiled with D3DCompile; both stages' byte code is kept in the shader
// disk cache "d3d11" under a key of what decides the program, so a warm start generates and
// compiles nothing.
// Main thread only; it takes no locks. Device-free choices are Direct3DChoices.h.

#include <d3d11.h>
#include <d3dcompiler.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "fast/GfxRenderingAPI.h"
#include "fast/ShaderDiskCache.h"

namespace Vev {
class ConsoleVariable;
class ResourceManager;
}  // namespace Vev

namespace Fast {

class GfxWindowBackendDXGI;
struct HlslProgramEntry;

class GfxRenderingAPIDX11 final : public GfxRenderingAPI {
  public:
    struct ShaderProgram : Fast::ShaderProgram {
        ID3D11VertexShader* vertexShader = nullptr;
        ID3D11PixelShader* pixelShader = nullptr;
        ID3D11InputLayout* inputLayout = nullptr;
        ID3D11BlendState* blendState = nullptr;
        uint64_t combinerId = 0;
        uint64_t optionFlags = 0;
        uint8_t numInputs = 0;
        uint8_t numFloats = 0;
        bool usedUnits[6] = {};  // texture 0, 1, mask 0, 1, blend 0, 1
    };
    struct TextureEntry {
        ID3D11Texture2D* texture = nullptr;
        ID3D11ShaderResourceView* view = nullptr;
        ID3D11SamplerState* sampler = nullptr;
        uint32_t width = 0;
        uint32_t height = 0;
        bool linear = false;
    };
    struct FramebufferEntry {
        ID3D11RenderTargetView* renderTarget = nullptr;
        ID3D11DepthStencilView* depthStencil = nullptr;
        ID3D11ShaderResourceView* depthView = nullptr;
        uint32_t textureId = 0;
        bool hasDepth = false;
        uint32_t samples = 0;
    };

    GfxRenderingAPIDX11(GfxWindowBackendDXGI* window, std::shared_ptr<Vev::ConsoleVariable> cvars,
                        std::shared_ptr<Vev::ResourceManager> resources);
    ~GfxRenderingAPIDX11() override;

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
    bool ClearFramebufferColor(float red, float green, float blue, float alpha) override;
    void WriteFramebufferPixels(int id, uint32_t width, uint32_t height, const uint8_t* rgba8) override;
    void ReadFramebufferPixels(int id, uint32_t width, uint32_t height, uint16_t* rgba5551) override;
    void ResolveFramebuffer(int destination, int source) override;
    DepthPointMap ReadPixelDepths(int id, const std::set<DepthPoint>& points) override;
    uintptr_t GetFramebufferTexture(int id) override;
    void BindFramebufferTexture(int id) override;
    void DeleteTexture(uint32_t textureId) override;
    void SetTextureFilter(int mode) override;
    int GetTextureFilter() override;
    void EnableSrgbMode() override;
    uintptr_t GetGuiTextureHandle(uint32_t textureId) override;
    void SetPrimDepth(float depth) override;

    // The window backend's device creation (hardware first, then the software renderer).
    static bool CreateDeviceFunc(void* self, bool software);
    // The libraries Init loads ("d3d11.dll" and "D3DCompiler_47.dll"); tests name others. Init
    // reports a library that is missing or lacks its entry point with "<library> not found".
    static void SetLibraryNames(const wchar_t* d3d11, const wchar_t* compiler);
    ID3D11Device* GetDevice() const { return mDevice; }
    ID3D11DeviceContext* GetContext() const { return mContext; }
    int GetFeatureLevel() const { return mFeatureLevel; }
    // Programs whose sources were generated and compiled, and programs made from cache entries.
    uint32_t ProgramsCompiled() const { return mProgramsCompiled; }
    uint32_t ProgramsLoaded() const { return mProgramsLoaded; }

  private:
    bool MakeShaders(const HlslProgramEntry& entry, ShaderProgram& p);
    std::vector<uint8_t> CompileUncached(const std::string& source, const char* entry, const char* target, int flags,
                                         const char* failure);
    void BeforeResize();
    void CreateDepthBuffer(uint32_t width, uint32_t height, uint32_t samples, FramebufferEntry& fb, bool readable);
    bool ResizeBlit(ID3D11ShaderResourceView* oldView, uint32_t oldW, uint32_t oldH, ID3D11RenderTargetView* target,
                    uint32_t width, uint32_t height);
    bool MakeBlitResources();
    void ScaledCopy(int destination, int source, int srcX0, int srcY0, int srcX1, int srcY1, int dstX0, int dstY0,
                    int dstX1, int dstY1);
    void WriteConstantBuffer(ID3D11Buffer* buffer, const void* data, size_t size);
    // The entry's texture and view made anew from RGBA8 pixels.
    void FillTexture(TextureEntry& t, const uint8_t* rgba8, uint32_t width, uint32_t height);
    void DrawChunk(const float* vertices, size_t floatCount, size_t triangleCount);
    HWND Window() const;

    using D3D11CreateDeviceFn = decltype(&D3D11CreateDevice);
    using D3DCompileFn = decltype(&D3DCompile);

    D3D11CreateDeviceFn mCreateDevice = nullptr;
    ID3D11DeviceContext* mContext = nullptr;
    ID3D11Device* mDevice = nullptr;
    GfxWindowBackendDXGI* mWindow = nullptr;
    int mFeatureLevel = 0;
    GfxAdapterInfo mAdapter;
    std::shared_ptr<Vev::ConsoleVariable> mCvars;
    std::shared_ptr<Vev::ResourceManager> mResources;
    ShaderDiskCache mCache;
    HMODULE mD3d11Module = nullptr;
    HMODULE mCompilerModule = nullptr;
    D3DCompileFn mCompile = nullptr;
    std::string mCompilerIdentity;
    uint32_t mProgramsCompiled = 0;
    uint32_t mProgramsLoaded = 0;
    uint32_t mMsaaQuality[32] = {};
    ID3D11RasterizerState* mRasterizer = nullptr;
    ID3D11DepthStencilState* mDepthStencil = nullptr;
    std::map<uint32_t, ID3D11DepthStencilState*> mDepthStencilCache;
    std::map<uint32_t, ID3D11RasterizerState*> mRasterizerCache;
    uint64_t mVertexPosition = 0x400000;
    ID3D11Buffer* mVertexBuffer = nullptr;
    ID3D11Buffer* mPerFrame = nullptr;
    ID3D11Buffer* mPerDraw = nullptr;
    ID3D11Buffer* mPerPrimDepth = nullptr;
    ID3D11Buffer* mPointBuffer = nullptr;
    ID3D11ShaderResourceView* mPointView = nullptr;
    ID3D11Buffer* mResultBuffer = nullptr;
    ID3D11UnorderedAccessView* mResultView = nullptr;
    ID3D11Buffer* mResultStaging = nullptr;
    ID3D11ComputeShader* mDepthShader = nullptr;
    ID3D11ComputeShader* mDepthShaderMsaa = nullptr;
    std::vector<uint8_t> mDepthShaderMsaaCode;
    uint64_t mPointCapacity = 0;
    struct PerFrame {
        uint32_t noiseFrame;
        float noiseScale;
        uint32_t padding[2];
    } mPerFrameData{};
    struct PerDraw {
        struct {
            uint32_t width, height, linear, padding;
        } textures[6];
    } mPerDrawData{};
    struct PerPrimDepth {
        float depth;
        float padding[3];
    } mPerPrimDepthData{};
    std::map<std::pair<uint64_t, uint64_t>, ShaderProgram> mPrograms;
    std::vector<TextureEntry> mTextures;
    // What a unit samples whose texture has no image: one opaque white texel, point-sampled with
    // wrapping, as on the other APIs.
    TextureEntry mWhiteTexel;
    int mCurrentUnit = 0;
    uint32_t mSelected[6] = {};
    std::vector<FramebufferEntry> mFramebuffers;
    ShaderProgram* mProgram = nullptr;
    int mFramebufferHeight = 0;
    int mFramebufferId = 0;
    int mTextureFilter = 2;
    ShaderProgram* mLastProgram = nullptr;
    uint32_t mLastStride = 0;
    ID3D11BlendState* mBlendState = nullptr;
    ID3D11ShaderResourceView* mBoundViews[6] = {};
    ID3D11SamplerState* mBoundSamplers[6] = {};
    int mLastTopology = 0;
    ID3D11Texture2D* mStaging = nullptr;
    uint32_t mStagingWidth = 0, mStagingHeight = 0;
    // The bias in use and what it was made from, so a change of "gZFightingMode" or of the frame
    // buffer's height while decal stays on makes a new one.
    float mBias = 0.0f;
    bool mBiasValid = false;
    std::unordered_set<int> mFresh;
    ID3D11VertexShader* mBlitVs = nullptr;
    ID3D11PixelShader* mBlitPs = nullptr;
    ID3D11SamplerState* mBlitSampler = nullptr;
    ID3D11RasterizerState* mBlitRasterizer = nullptr;
    bool mBlitUnavailable = false;
};

}  // namespace Fast
