// The Direct3D 11 rendering API: device, state caches, programs, textures, draws. Windows only.
#include "GfxRenderingAPIDX11.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>

#include "Direct3DChoices.h"
#include "GfxWindowBackendDXGI.h"
#include "HlslShaderGeneration.h"
#include "fast/Interpreter.h"
#include "vev/config/ConsoleVariable.h"
#include "vev/config/FrameworkSettings.h"
#include "fast/Direct3DErrors.h"
#include "vev/utils/HResultException.h"

namespace Fast {

namespace {

// Init loads both libraries by these names. Only the pointers are kept, so strings given to
// SetLibraryNames must stay alive until Init has run.
const wchar_t* gD3d11Library = L"d3d11.dll";
const wchar_t* gCompilerLibrary = L"D3DCompiler_47.dll";

// Clearing the pointer makes a second call on the same slot harmless, which the cleanup paths rely
// on: BeforeResize and the destructor let go of some of the same slots.
template <class T> void Release(T*& p) {
    if (p != nullptr) {
        p->Release();
        p = nullptr;
    }
}

// Holds a new reference in `slot`, letting go of the old one.
template <class T> void Hold(T*& slot, T* value) {
    // The new reference is taken before the old one is dropped, so holding the object that is
    // already in the slot cannot destroy it in between.
    if (value != nullptr) value->AddRef();
    if (slot != nullptr) slot->Release();
    slot = value;
}

// One thread group handles one point: it loads the texel at mip level 0 without filtering and
// stores the raw bits of the float at byte id.x * 4, so point 3 lands at byte 12.
const char* const kDepthReadSource = R"(
Texture2D<float> depthTexture : register(t0);
Buffer<int2> points : register(t1);
RWByteAddressBuffer results : register(u0);
SamplerState unusedSampler : register(s0);
[numthreads(1, 1, 1)]
void CSMain(uint3 id : SV_DispatchThreadID) {
    results.Store(id.x * 4, asuint(depthTexture.Load(int3(points[id.x], 0))));
}
)";

// The multisampled variant differs in the second argument of Load, which is a sample index here:
// sample 0 stands for the whole pixel.
const char* const kDepthReadMsaaSource = R"(
Texture2DMS<float, 2> depthTexture : register(t0);
Buffer<int2> points : register(t1);
RWByteAddressBuffer results : register(u0);
SamplerState unusedSampler : register(s0);
[numthreads(1, 1, 1)]
void CSMain(uint3 id : SV_DispatchThreadID) {
    results.Store(id.x * 4, asuint(depthTexture.Load(points[id.x], 0)));
}
)";

std::string Utf8(const wchar_t* text) {
    // A UTF-16 unit needs at most three bytes in UTF-8, so a path of MAX_PATH units fits. The
    // buffer starts zeroed and its last byte is withheld from the conversion, which keeps the text
    // terminated.
    char narrow[4 * MAX_PATH] = {};
    WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow, sizeof narrow - 1, nullptr, nullptr);
    return narrow;
}

// The compiler as the programs' cache keys name it: its file (path, size and time of its last
// change) and the version its resource declares, so that byte code of another or an updated
// compiler is never taken.
std::string CompilerIdentity(HMODULE module) {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
    // A returned length equal to MAX_PATH means the path was cut off, so the plain library name is
    // used instead of a partial path.
    std::string identity = length > 0 && length < MAX_PATH ? Utf8(path) : std::string("D3DCompiler_47.dll");
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (length > 0 && GetFileAttributesExW(path, GetFileExInfoStandard, &data)) {
        const uint64_t size = static_cast<uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
        const uint64_t written =
            static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32 | data.ftLastWriteTime.dwLowDateTime;
        identity += " size " + std::to_string(size) + " written " + std::to_string(written);
    }
    const HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(16));  // RT_VERSION
    const HGLOBAL loaded = info ? LoadResource(module, info) : nullptr;
    const auto* bytes = loaded ? static_cast<const uint8_t*>(LockResource(loaded)) : nullptr;
    const DWORD size = bytes ? SizeofResource(module, info) : 0;
    // The fixed version block lies at a 32-bit boundary inside the resource, so the scan moves in
    // steps of four bytes until the signature matches. The loop condition keeps the whole
    // structure inside the resource, and a size of 0 skips the scan, leaving the identity without
    // a version.
    for (DWORD at = 0; at + sizeof(VS_FIXEDFILEINFO) <= size; at += 4) {
        VS_FIXEDFILEINFO fixed;
        std::memcpy(&fixed, bytes + at, sizeof fixed);
        if (fixed.dwSignature == 0xFEEF04BD) {
            // Each 32-bit half holds two 16-bit parts, the higher one first: dwFileVersionMS
            // 0x000A0000 reads as "10.0".
            identity += " version " + std::to_string(fixed.dwFileVersionMS >> 16) + "." +
                        std::to_string(fixed.dwFileVersionMS & 0xFFFF) + "." +
                        std::to_string(fixed.dwFileVersionLS >> 16) + "." + std::to_string(fixed.dwFileVersionLS & 0xFFFF);
            break;
        }
    }
    return identity;
}

D3D11_TEXTURE_ADDRESS_MODE Address(uint32_t cm) {
    switch (D3D::SamplerAddress(cm)) {
        case D3D::AddressMode::Clamp:
            return D3D11_TEXTURE_ADDRESS_CLAMP;
        case D3D::AddressMode::Mirror:
            return D3D11_TEXTURE_ADDRESS_MIRROR;
        default:
            return D3D11_TEXTURE_ADDRESS_WRAP;
    }
}

DXGI_FORMAT FloatFormat(uint32_t floats) {
    switch (floats) {
        case 1:
            return DXGI_FORMAT_R32_FLOAT;
        case 2:
            return DXGI_FORMAT_R32G32_FLOAT;
        case 3:
            return DXGI_FORMAT_R32G32B32_FLOAT;
        // Every count other than 1, 2 and 3 is treated as four floats.
        default:
            return DXGI_FORMAT_R32G32B32A32_FLOAT;
    }
}

// The resource manager the shader build loads templates through (set by Init).
std::shared_ptr<Vev::ResourceManager> gResources;

}  // namespace

GfxRenderingAPIDX11::GfxRenderingAPIDX11(GfxWindowBackendDXGI* window, std::shared_ptr<Vev::ConsoleVariable> cvars,
                                         std::shared_ptr<Vev::ResourceManager> resources)
    : mWindow(window), mCvars(std::move(cvars)), mResources(std::move(resources)) {}

// Lets go of the programs first and of the context and device last, after the objects made from
// them. Slots that were never filled are null and are passed over, so this also works after an
// Init that stopped early.
GfxRenderingAPIDX11::~GfxRenderingAPIDX11() {
    ForgetPrograms();
    auto releaseTexture = [](TextureEntry& t) {
        Release(t.texture);
        Release(t.view);
        Release(t.sampler);
    };
    for (auto& t : mTextures) releaseTexture(t);
    releaseTexture(mWhiteTexel);
    for (auto& f : mFramebuffers) {
        Release(f.renderTarget);
        Release(f.depthStencil);
        Release(f.depthView);
    }
    // The caches own one reference to each state, and mDepthStencil and mRasterizer own another
    // through Hold, so both sides have to be released.
    for (auto& [key, state] : mDepthStencilCache) state->Release();
    for (auto& [key, state] : mRasterizerCache) state->Release();
    Release(mRasterizer);
    Release(mDepthStencil);
    Release(mBlendState);
    for (auto*& v : mBoundViews) Release(v);
    for (auto*& s : mBoundSamplers) Release(s);
    Release(mVertexBuffer);
    Release(mPerFrame);
    Release(mPerDraw);
    Release(mPerPrimDepth);
    Release(mPointBuffer);
    Release(mPointView);
    Release(mResultBuffer);
    Release(mResultView);
    Release(mResultStaging);
    Release(mDepthShader);
    Release(mDepthShaderMsaa);
    Release(mStaging);
    Release(mBlitVs);
    Release(mBlitPs);
    Release(mBlitSampler);
    Release(mBlitRasterizer);
    ReleaseHlslIncludeResources(mResources.get());
    // The global is shared between instances; it is cleared only if it still points to this
    // instance's resource manager, so that one set by another instance survives.
    if (gResources == mResources) gResources.reset();
    Release(mContext);
    Release(mDevice);
}

HWND GfxRenderingAPIDX11::Window() const {
    return mWindow != nullptr ? mWindow->GetWindowHandle() : nullptr;
}

const char* GfxRenderingAPIDX11::GetName() { return "DirectX 11"; }
GfxAdapterInfo GfxRenderingAPIDX11::GetAdapterInfo() { return mAdapter; }
int GfxRenderingAPIDX11::GetMaxTextureSize() { return 0x4000; }
GfxClipConventions GfxRenderingAPIDX11::GetClipConventions() { return {true, false}; }
// Nothing has to be unbound, because DrawChunk compares mProgram with mLastProgram and binds the
// new program over the old one.
void GfxRenderingAPIDX11::UnloadProgram(Fast::ShaderProgram*) {}
// Records the choice only; the shaders, input layout and blend state reach the context at the next
// draw.
void GfxRenderingAPIDX11::LoadProgram(Fast::ShaderProgram* program) {
    mProgram = static_cast<ShaderProgram*>(program);
}

// Drops every program and the pointers into mPrograms. Pointers handed out by LookupProgram or
// CreateProgram are invalid afterwards, and a program must be loaded or created again before
// DrawTriangles, which reads mProgram without a null check.
void GfxRenderingAPIDX11::ForgetPrograms() {
    for (auto& [key, p] : mPrograms) {
        Release(p.vertexShader);
        Release(p.pixelShader);
        Release(p.inputLayout);
        Release(p.blendState);
    }
    mPrograms.clear();
    mProgram = nullptr;
    // Without this, a new program placed at the same address would pass for the one already bound
    // and DrawChunk would skip binding it.
    mLastProgram = nullptr;
}

// Null means that no program exists yet for this pair of ids. The result points into mPrograms and
// stays owned by it.
Fast::ShaderProgram* GfxRenderingAPIDX11::LookupProgram(uint64_t combinerId, uint64_t optionFlags) {
    const auto it = mPrograms.find({combinerId, optionFlags});
    return it == mPrograms.end() ? nullptr : &it->second;
}

void GfxRenderingAPIDX11::GetProgramInputs(Fast::ShaderProgram* program, uint8_t* inputCount, bool usedTextures[2]) {
    const auto* p = static_cast<ShaderProgram*>(program);
    *inputCount = p->numInputs;
    // Only the two colour textures are reported; the mask and blend units, 2 to 5, are used by
    // DrawTriangles alone.
    usedTextures[0] = p->usedUnits[0];
    usedTextures[1] = p->usedUnits[1];
}

// Takes effect at the next Init; libraries that are already loaded stay as they are.
void GfxRenderingAPIDX11::SetLibraryNames(const wchar_t* d3d11, const wchar_t* compiler) {
    gD3d11Library = d3d11;
    gCompilerLibrary = compiler;
}

// Builds everything in order of dependence: the two libraries and their entry points, the device,
// the swap chain, frame buffer 0, then the buffers and shaders that live as long as the device.
// Missing libraries or entry points and failed creations are handed to ThrowIfFailed, so the steps
// after them may use the pointers unchecked.
void GfxRenderingAPIDX11::Init() {
    ShaderDiskCacheOpen(mCache, "d3d11");
    mDepthStencilCache.clear();
    mRasterizerCache.clear();
    // This equals kVertexRingBytes, so the first batch with any bytes does not fit behind it and
    // PlaceInRing starts the new buffer with a discard at offset 0.
    mVertexPosition = 0x400000;

    mD3d11Module = LoadLibraryW(gD3d11Library);
    if (mD3d11Module == nullptr) {
        ThrowIfFailed(HRESULT_FROM_WIN32(GetLastError()), Window(), "d3d11.dll not found");
    }
    mCreateDevice = reinterpret_cast<D3D11CreateDeviceFn>(GetProcAddress(mD3d11Module, "D3D11CreateDevice"));
    if (mCreateDevice == nullptr) {
        // A library that loads but lacks the entry point is reported like a missing one.
        ThrowIfFailed(HRESULT_FROM_WIN32(GetLastError() ? GetLastError() : ERROR_PROC_NOT_FOUND), Window(),
                      "d3d11.dll not found");
    }
    mCompilerModule = LoadLibraryW(gCompilerLibrary);
    if (mCompilerModule == nullptr) {
        ThrowIfFailed(HRESULT_FROM_WIN32(GetLastError()), Window(), "D3DCompiler_47.dll not found");
    }
    mCompile = reinterpret_cast<D3DCompileFn>(GetProcAddress(mCompilerModule, "D3DCompile"));
    if (mCompile == nullptr) {
        // The replacement error matters when GetLastError returns 0: HRESULT_FROM_WIN32(0) is
        // S_OK, which would count as success and leave mCompile null.
        ThrowIfFailed(HRESULT_FROM_WIN32(GetLastError() ? GetLastError() : ERROR_PROC_NOT_FOUND), Window(),
                      "D3DCompiler_47.dll not found");
    }
    // The identity goes into every disk cache key, so it has to be known before the first
    // CreateProgram.
    mCompilerIdentity = CompilerIdentity(mCompilerModule);

    // CreateDeviceFunc receives this object back as its first argument and fills mDevice and
    // mContext, which the swap chain and all later steps need.
    mWindow->CreateFactoryAndDevice(false, 11, this, &CreateDeviceFunc);
    mWindow->CreateSwapChain(mDevice, [this] { BeforeResize(); });

    // The first frame buffer stands for the window, and BeforeResize counts on it having index 0.
    // Its size is taken from the swap chain and it is single-sampled.
    const int fb0 = CreateFramebuffer();
    DXGI_SWAP_CHAIN_DESC1 desc{};
    ThrowIfFailed(mWindow->GetSwapChain()->GetDesc1(&desc));
    mTextures[mFramebuffers[fb0].textureId].width = desc.Width;
    mTextures[mFramebuffers[fb0].textureId].height = desc.Height;
    mFramebuffers[fb0].samples = 1;

    for (uint32_t n = 1; n <= 32; n++) {
        // Starting from 0 makes a failed query look like an unsupported sample count. Index n - 1
        // is the layout that ChooseSampleCount reads.
        UINT levels = 0;
        mDevice->CheckMultisampleQualityLevels(DXGI_FORMAT_R8G8B8A8_UNORM, n, &levels);
        mMsaaQuality[n - 1] = levels;
    }

    // All four buffers are dynamic and writable by the CPU, as the discard and no-overwrite maps
    // require. Direct3D 11 accepts constant buffers only in multiples of 16 bytes, so a field
    // added to PerFrame, PerDraw or PerPrimDepth may need padding.
    auto buffer = [&](UINT size, UINT bind, ID3D11Buffer** out, const char* failure) {
        D3D11_BUFFER_DESC d{};
        d.ByteWidth = size;
        d.Usage = D3D11_USAGE_DYNAMIC;
        d.BindFlags = bind;
        d.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
        ThrowIfFailed(mDevice->CreateBuffer(&d, nullptr, out), Window(), failure);
    };
    buffer(static_cast<UINT>(D3D::kVertexRingBytes), D3D11_BIND_VERTEX_BUFFER, &mVertexBuffer,
           "Failed to create vertex buffer.");
    buffer(sizeof(PerFrame), D3D11_BIND_CONSTANT_BUFFER, &mPerFrame, "Failed to create per-frame constant buffer.");
    buffer(sizeof(PerDraw), D3D11_BIND_CONSTANT_BUFFER, &mPerDraw, "Failed to create per-draw constant buffer.");
    buffer(sizeof(PerPrimDepth), D3D11_BIND_CONSTANT_BUFFER, &mPerPrimDepth,
           "Failed to create per-prim-depth constant buffer.");

    const auto cs = CompileUncached(kDepthReadSource, "CSMain", "cs_4_0", 0xC000, "Compute shader compilation failed");
    ThrowIfFailed(mDevice->CreateComputeShader(cs.data(), cs.size(), nullptr, &mDepthShader));
    // Only the byte code is kept at this point. A cs_4_1 shader needs feature level 10_1, and a
    // 10_0 device is accepted too, so creating the shader here would fail on such a device.
    mDepthShaderMsaaCode =
        CompileUncached(kDepthReadMsaaSource, "CSMain", "cs_4_1", 0xC000, "MSAA compute shader compilation failed");

    static const uint8_t kWhite[4] = {255, 255, 255, 255};
    // DrawTriangles binds this texel for a used unit whose texture has no view, for instance an id
    // that was never uploaded to or has been deleted. FillTexture makes no sampler, hence the
    // separate one below.
    FillTexture(mWhiteTexel, kWhite, 1, 1);
    D3D11_SAMPLER_DESC point{};
    point.Filter = D3D11_FILTER_MIN_MAG_MIP_POINT;
    point.AddressU = point.AddressV = point.AddressW = D3D11_TEXTURE_ADDRESS_WRAP;
    point.MaxLOD = FLT_MAX;
    ThrowIfFailed(mDevice->CreateSamplerState(&point, &mWhiteTexel.sampler));

    // CreateProgram loads its template through this global, so with several instances the last one
    // initialised decides the source.
    gResources = mResources;
    SetHlslIncludeResources(mResources);
}

// Tries one device, hardware or software. On true, mDevice and mContext are held by the object; on
// false, both are released and null again and the user has seen a message, so a further attempt
// can store its pointers without leaking the earlier ones.
bool GfxRenderingAPIDX11::CreateDeviceFunc(void* object, bool software) {
    auto* self = static_cast<GfxRenderingAPIDX11*>(object);
    if (software) {
        SPDLOG_INFO("Using software renderer.");
    }
    D3D_FEATURE_LEVEL level{};
    // With no list of feature levels, Direct3D tries its default one, which reaches below 10_0.
    // Creation can therefore succeed on a device that JudgeDevice then refuses.
    const HRESULT hr = self->mCreateDevice(nullptr, software ? D3D_DRIVER_TYPE_WARP : D3D_DRIVER_TYPE_HARDWARE, nullptr,
                                           0, nullptr, 0, D3D11_SDK_VERSION, &self->mDevice, &level, &self->mContext);
    self->mFeatureLevel = level;
    if (SUCCEEDED(hr)) {
        IDXGIDevice* dxgiDevice = nullptr;
        IDXGIAdapter* adapter = nullptr;
        DXGI_ADAPTER_DESC desc{};
        // Each call needs the pointer obtained by the one before, so the chain stops at the first
        // failure. The adapter data is informative: a failure here does not refuse the device.
        if (SUCCEEDED(self->mDevice->QueryInterface(__uuidof(IDXGIDevice), reinterpret_cast<void**>(&dxgiDevice))) &&
            SUCCEEDED(dxgiDevice->GetAdapter(&adapter)) && SUCCEEDED(adapter->GetDesc(&desc))) {
            char name[128] = {};
            WideCharToMultiByte(CP_UTF8, 0, desc.Description, -1, name, sizeof name - 1, nullptr, nullptr);
            self->mAdapter.adapterName = name;
            self->mAdapter.vendorId = desc.VendorId;
            // The limit is 512 MiB. An adapter with 128 MiB of its own counts as shared, and its
            // memory size is then the shared system memory.
            self->mAdapter.dedicatedMemory = desc.DedicatedVideoMemory >= 0x20000000;
            self->mAdapter.sharedMemory = !self->mAdapter.dedicatedMemory;
            self->mAdapter.memorySize =
                self->mAdapter.dedicatedMemory ? desc.DedicatedVideoMemory : desc.SharedSystemMemory;
            SPDLOG_INFO("Using D3D adapter: {0}", self->mAdapter.adapterName);
        }
        if (adapter) adapter->Release();
        if (dxgiDevice) dxgiDevice->Release();
    }
    const std::string advice =
        software ? "\nUsing software renderer failed."
                 : "\nUsing software renderer. Performance issues are to be expected.\n\nPlease check your preferred GPU "
                   "in Windows graphics or GPU driver settings and make sure you have the correct GPU drivers "
                   "installed.\n\nYou can also try to change the graphic backend of the port in its config "
                   "file.\nWindow->Backend->Id\n1 = DirectX 11, 2 = OpenGL\n";
    char message[512] = {};
    const char* adapterName = self->mAdapter.adapterName.c_str();
    if (FAILED(hr)) {
        SPDLOG_WARN("Failed to create a D3D device. HRESULT: 0x{0:08x}", static_cast<unsigned>(hr));
        std::snprintf(message, sizeof message, "Failed to create a D3D device on %s\nHRESULT: 0x%08X%s", adapterName,
                      static_cast<unsigned>(hr), advice.c_str());
    } else {
        // Stays true from 11_0 up, where the query is not made. For 10.x a failed query counts as
        // no compute support.
        bool compute = true;
        if (D3D::NeedsComputeQuery(level)) {
            D3D11_FEATURE_DATA_D3D10_X_HARDWARE_OPTIONS options{};
            compute = SUCCEEDED(self->mDevice->CheckFeatureSupport(D3D11_FEATURE_D3D10_X_HARDWARE_OPTIONS, &options,
                                                                   sizeof options)) &&
                      options.ComputeShaders_Plus_RawAndStructuredBuffers_Via_Shader_4_x;
        }
        // The accepted cases return straight away and keep the device; the refused ones break out
        // with their message filled in and reach the common cleanup below.
        switch (D3D::JudgeDevice(level, compute)) {
            case D3D::DeviceVerdict::RefusedFeatureLevel:
                SPDLOG_WARN("D3D adapter doesn't support D3D feature level 10_0 or greater.");
                std::snprintf(message, sizeof message, "%s doesn't support D3D feature level 10_0 or greater.%s",
                              adapterName, advice.c_str());
                break;
            case D3D::DeviceVerdict::RefusedCompute:
                SPDLOG_WARN("D3D adapter doesn't support compute shaders.");
                std::snprintf(message, sizeof message, "%s doesn't support compute shaders.%s", adapterName,
                              advice.c_str());
                break;
            case D3D::DeviceVerdict::AcceptedWithoutMsaa:
                SPDLOG_WARN("D3D adapter doesn't support D3D feature level 10_1 or greater. MSAA setting will be ignored.");
                return true;
            case D3D::DeviceVerdict::Accepted:
                return true;
        }
    }
    // After a failed creation the pointers may be null already, which Release allows for.
    Release(self->mContext);
    Release(self->mDevice);
    DxgiMessageBox(self->Window(), message, "Warning", MB_OK | MB_ICONWARNING);
    return false;
}

// Lets go of what the renderer holds on the swap chain's back buffer, since DXGI resizes the
// buffers only when no reference to them is left. It then forgets all bound state so that the next
// draw sets it again.
void GfxRenderingAPIDX11::BeforeResize() {
    if (!mFramebuffers.empty()) {
        Release(mFramebuffers[0].renderTarget);
        Release(mTextures[mFramebuffers[0].textureId].texture);
    }
    // ClearState drops the context's own references and Flush makes the deferred destruction
    // happen now. Viewport and scissor are lost as well and are not restored here, so they must be
    // set again before drawing.
    mContext->ClearState();
    mContext->Flush();
    mLastProgram = nullptr;
    mLastStride = 0;
    mLastTopology = 0;
    Release(mBlendState);
    for (auto*& v : mBoundViews) Release(v);
    for (auto*& s : mBoundSamplers) Release(s);
    // 0xFF matches neither false nor true, so the next DrawTriangles sees a depth change and sets
    // both the depth-stencil and the rasterizer state.
    mAppliedDepthTest = mAppliedDepthWrite = mAppliedDecal = 0xFF;
}

// Compiles one entry point and returns a copy of the byte code, so that the compiler's blob can be
// released at once. A failure leaves as Direct3DFatalError. No macros and no include handler are
// passed, so the source must already have its includes expanded.
std::vector<uint8_t> GfxRenderingAPIDX11::CompileUncached(const std::string& source, const char* entry,
                                                          const char* target, int flags, const char* failure) {
    ID3DBlob* code = nullptr;
    ID3DBlob* errors = nullptr;
    const HRESULT hr =
        mCompile(source.data(), source.size(), nullptr, nullptr, nullptr, entry, target, flags, 0, &code, &errors);
    if (FAILED(hr)) {
        // The compiler may fail without giving any text; the caller's description then takes its
        // place.
        const std::string text = errors ? std::string(static_cast<const char*>(errors->GetBufferPointer()),
                                                      errors->GetBufferSize())
                                        : std::string(failure);
        if (errors) errors->Release();
        // The compiler's own words go into the player's report (the first of them: a refused
        // program can list hundreds of lines), not into a box of their own.
        constexpr size_t kShown = 600;
        const std::string shown = text.size() > kShown ? text.substr(0, kShown) + " ..." : text;
        throw Direct3DFatalError(static_cast<int32_t>(hr), std::string(failure) + ":\n" + shown + "\n");
    }
    // A successful compile can still produce warnings in this blob, so it has to be released here
    // too.
    if (errors) errors->Release();
    const auto* p = static_cast<const uint8_t*>(code->GetBufferPointer());
    std::vector<uint8_t> bytes(p, p + code->GetBufferSize());
    code->Release();
    return bytes;
}

// Gives either both shaders or none. On failure the one that was created is released, so that
// CreateProgram can fill the same slots with newly compiled shaders without leaking. False is no
// error in itself.
bool GfxRenderingAPIDX11::MakeShaders(const HlslProgramEntry& entry, ShaderProgram& p) {
    if (SUCCEEDED(mDevice->CreateVertexShader(entry.vertex.data(), entry.vertex.size(), nullptr, &p.vertexShader)) &&
        SUCCEEDED(mDevice->CreatePixelShader(entry.pixel.data(), entry.pixel.size(), nullptr, &p.pixelShader))) {
        return true;
    }
    Release(p.vertexShader);
    Release(p.pixelShader);
    return false;
}

// Builds the program for one pair of combiner and option values and makes it the current one. The
// shaders come from the disk cache or the compiler, while the input layout and blend state are
// made anew each time from the decoded features.
Fast::ShaderProgram* GfxRenderingAPIDX11::CreateProgram(uint64_t combinerId, uint64_t optionFlags) {
    CombinerFeatures f;
    DecodeCombinerFeatures(combinerId, optionFlags, &f);
    const auto templateText = LoadHlslTemplate(gResources, f);
    if (!templateText) {
        SPDLOG_ERROR("Failed to load default directx shader, missing f3d.n2r?");
        std::abort();
    }
    // In filter mode 0 the shader is generated in its three-point variant, while
    // SetSamplerParameters selects point sampling. The flag goes into both the key and the build,
    // which keeps the variants apart in the disk cache.
    const bool threePoint = mTextureFilter == 0;
    // A change of compiler, template text, features, filter variant or sRGB mode leads to a
    // different key, so an entry made under other conditions is not found.
    const uint64_t key = HlslProgramCacheKey(mCompilerIdentity, *templateText, f, threePoint, mSrgbMode);
    ShaderProgram& p = mPrograms[{combinerId, optionFlags}];
    // The byte code of an earlier run, unless a file the template includes has changed since or the
    // device refuses it: then the program is generated and compiled again, and its entry rewritten.
    HlslProgramEntry entry;
    if (!mCache.path.empty() && ReadHlslProgramEntry(ShaderDiskCacheLoad(mCache, key), entry) &&
        TemplateIncludesUnchanged(gResources, entry.included) && MakeShaders(entry, p)) {
        mProgramsLoaded++;
    } else {
        const HlslBuild build = BuildHlslShader(f, false, threePoint, mSrgbMode, *templateText);
        // A rejected cache entry may have filled these fields already; all four are replaced
        // before they are used or stored.
        entry.floatCount = build.floatCount;
        entry.included = build.included;
        entry.vertex = CompileUncached(build.source, "VSMain", "vs_4_0", kHlslCompileFlags, "Shader compilation failed");
        entry.pixel = CompileUncached(build.source, "PSMain", "ps_4_0", kHlslCompileFlags, "Shader compilation failed");
        mProgramsCompiled++;
        // Unlike in MakeShaders, a refusal is fatal here, as there is nothing left to fall back
        // on.
        ThrowIfFailed(mDevice->CreateVertexShader(entry.vertex.data(), entry.vertex.size(), nullptr, &p.vertexShader));
        ThrowIfFailed(mDevice->CreatePixelShader(entry.pixel.data(), entry.pixel.size(), nullptr, &p.pixelShader));
        const std::vector<uint8_t> payload = WriteHlslProgramEntry(entry);
        // Storing comes after the device has taken both shaders, so byte code it refused does not
        // reach the disk.
        ShaderDiskCacheStore(mCache, key, payload.data(), payload.size());
    }
    const std::vector<uint8_t>& vs = entry.vertex;
    const auto layout = HlslInputLayout(f);
    std::vector<D3D11_INPUT_ELEMENT_DESC> elements;
    for (const auto& e : layout) {
        // The semantic names are borrowed from layout, which has to live until CreateInputLayout
        // returns. The append offset packs the elements in order: four floats followed by two
        // start at bytes 0 and 16. Their total must agree with numFloats, from which the draw
        // derives its stride.
        elements.push_back({e.semantic.c_str(), e.index, FloatFormat(e.floats), 0, D3D11_APPEND_ALIGNED_ELEMENT,
                            D3D11_INPUT_PER_VERTEX_DATA, 0});
    }
    // Direct3D checks the elements against the input signature in the vertex shader's byte code,
    // so the code is needed here even when it came from the cache.
    ThrowIfFailed(mDevice->CreateInputLayout(elements.data(), static_cast<UINT>(elements.size()), vs.data(), vs.size(),
                                             &p.inputLayout));
    D3D11_BLEND_DESC blend{};
    auto& rt = blend.RenderTarget[0];
    if (f.alpha) {
        rt.BlendEnable = TRUE;
        // The colour factor is the alpha of the pixel shader's second output: source × a1 + target
        // × (1 − a1). The alpha channel uses the first output's own alpha, so 0.5 over 0.5 gives
        // 0.5 + 0.5 × 0.5 = 0.75. Without f.alpha, blending stays off and the pixel replaces the
        // target.
        rt.SrcBlend = D3D11_BLEND_SRC1_ALPHA;
        rt.DestBlend = D3D11_BLEND_INV_SRC1_ALPHA;
        rt.BlendOp = D3D11_BLEND_OP_ADD;
        rt.SrcBlendAlpha = D3D11_BLEND_ONE;
        rt.DestBlendAlpha = D3D11_BLEND_INV_SRC_ALPHA;
        rt.BlendOpAlpha = D3D11_BLEND_OP_ADD;
    }
    rt.RenderTargetWriteMask = D3D11_COLOR_WRITE_ENABLE_ALL;
    ThrowIfFailed(mDevice->CreateBlendState(&blend, &p.blendState));
    p.combinerId = combinerId;
    p.optionFlags = optionFlags;
    p.numInputs = static_cast<uint8_t>(f.num_inputs);
    p.numFloats = entry.floatCount;
    // The index is the shader resource slot: 0 and 1 for the textures, 2 and 3 for their masks, 4
    // and 5 for their blend textures. DrawTriangles walks the six in this order.
    p.usedUnits[0] = f.used_textures[0];
    p.usedUnits[1] = f.used_textures[1];
    p.usedUnits[2] = f.used_masks[0];
    p.usedUnits[3] = f.used_masks[1];
    p.usedUnits[4] = f.used_blend[0];
    p.usedUnits[5] = f.used_blend[1];
    mProgram = &p;
    return &p;
}

// The id is the index in mTextures. The new entry has no view until UploadTexture fills it, and
// draws use the white texel until then.
uint32_t GfxRenderingAPIDX11::NewTexture() {
    mTextures.emplace_back();
    return static_cast<uint32_t>(mTextures.size() - 1);
}

void GfxRenderingAPIDX11::SelectTexture(int unit, uint32_t textureId) {
    // The unit is remembered because UploadTexture has no unit argument and writes to the texture
    // selected last. Binding waits for the draw.
    mCurrentUnit = unit;
    mSelected[unit] = textureId;
}

void GfxRenderingAPIDX11::UploadTexture(const uint8_t* rgba8, uint32_t width, uint32_t height) {
    // Direct3D refuses textures without extent; the entry keeps what it held before.
    if (width == 0 || height == 0) {
        return;
    }
    FillTexture(mTextures.at(mSelected[mCurrentUnit]), rgba8, width, height);
}

// Creates a new texture and view instead of updating the old ones, so the size may change freely.
// The sampler is left alone.
void GfxRenderingAPIDX11::FillTexture(TextureEntry& t, const uint8_t* rgba8, uint32_t width, uint32_t height) {
    t.width = width;
    t.height = height;
    D3D11_TEXTURE2D_DESC d{};
    d.Width = width;
    d.Height = height;
    d.MipLevels = 1;
    d.ArraySize = 1;
    d.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    d.SampleDesc.Count = 1;
    d.Usage = D3D11_USAGE_DEFAULT;
    d.BindFlags = D3D11_BIND_SHADER_RESOURCE;
    // Rows are tightly packed at four bytes a texel: 64 texels make a pitch of 256 bytes.
    D3D11_SUBRESOURCE_DATA data{rgba8, width * 4, width * 4 * height};
    Release(t.texture);
    ThrowIfFailed(mDevice->CreateTexture2D(&d, &data, &t.texture));
    Release(t.view);
    ThrowIfFailed(mDevice->CreateShaderResourceView(t.texture, nullptr, &t.view));
}

void GfxRenderingAPIDX11::SetSamplerParameters(int unit, bool linear, uint32_t wrapS, uint32_t wrapT) {
    TextureEntry& t = mTextures.at(mSelected[unit]);
    t.linear = linear;
    D3D11_SAMPLER_DESC d{};
    // Linear sampling needs both filter mode 1 and the caller's wish. The wish is stored in
    // t.linear whatever the mode, and DrawTriangles passes it to the shader.
    d.Filter = mTextureFilter == 1 && linear ? D3D11_FILTER_MIN_MAG_MIP_LINEAR : D3D11_FILTER_MIN_MAG_MIP_POINT;
    d.AddressU = Address(wrapS);
    d.AddressV = Address(wrapT);
    d.AddressW = D3D11_TEXTURE_ADDRESS_WRAP;
    d.MaxLOD = FLT_MAX;
    Release(t.sampler);
    ThrowIfFailed(mDevice->CreateSamplerState(&d, &t.sampler));
}

// Stored only; DrawTriangles compares the values with those applied last and changes the state if
// they differ.
void GfxRenderingAPIDX11::SetDepthTestAndMask(bool depthTest, bool depthWrite) {
    mDepthTest = depthTest;
    mDepthWrite = depthWrite;
}
void GfxRenderingAPIDX11::SetDecalMode(bool decal) { mDecal = decal; }

void GfxRenderingAPIDX11::SetViewport(int x, int y, int width, int height) {
    // The caller counts y from the bottom and Direct3D from the top. In a frame buffer 480 high, y
    // 0 with height 240 gives a top of 240. mFramebufferHeight must therefore already belong to
    // the current target.
    D3D11_VIEWPORT v{static_cast<float>(x), static_cast<float>(mFramebufferHeight - (y + height)),
                     static_cast<float>(width), static_cast<float>(height), 0.0f, 1.0f};
    mContext->RSSetViewports(1, &v);
}

void GfxRenderingAPIDX11::SetScissor(int x, int y, int width, int height) {
    // The same flip, with edges instead of sizes: at a height of 480, y 100 with height 50 gives
    // top 330 and bottom 380.
    D3D11_RECT r{x, mFramebufferHeight - (y + height), x + width, mFramebufferHeight - y};
    mContext->RSSetScissorRects(1, &r);
}

// Nothing to do: blending is part of each program and is fixed by its combiner features in
// CreateProgram.
void GfxRenderingAPIDX11::SetUseAlpha(bool) {}

void GfxRenderingAPIDX11::WriteConstantBuffer(ID3D11Buffer* buffer, const void* data, size_t size) {
    D3D11_MAPPED_SUBRESOURCE m{};
    // A discard map returns fresh memory with undefined content, so data has to cover the whole
    // structure and not just the changed fields. If the map fails, nothing is written.
    if (SUCCEEDED(mContext->Map(buffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &m))) {
        std::memcpy(m.pData, data, size);
        mContext->Unmap(buffer, 0);
    }
}

// Brings the context up to date with the recorded state, changing only what differs from the last
// draw, and then draws the triangles in one or more chunks. A program must be current.
void GfxRenderingAPIDX11::DrawTriangles(float buffer[], size_t floatCount, size_t triangleCount) {
    // Depth and rasterizer state. The bias is recomputed whenever decal is on, so a new
    // "gZFightingMode" or frame-buffer height takes effect at once.
    const bool depthChanged = mDepthTest != mAppliedDepthTest || mDepthWrite != mAppliedDepthWrite ||
                              mDecal != mAppliedDecal;
    // mAppliedDecal is not updated in this block, since the rasterizer block below runs whenever
    // depthChanged is set and does it there.
    if (depthChanged) {
        mAppliedDepthTest = mDepthTest;
        mAppliedDepthWrite = mDepthWrite;
        const uint32_t key = D3D::DepthStencilKey(mDepthTest, mDepthWrite, mDecal);
        auto it = mDepthStencilCache.find(key);
        // The key has three bits, so at most eight states are ever created.
        if (it == mDepthStencilCache.end()) {
            const D3D::DepthStencilChoice c = D3D::DepthStencilFor(key);
            D3D11_DEPTH_STENCIL_DESC d{};
            d.DepthEnable = c.depthEnabled;
            d.DepthWriteMask = c.writeAll ? D3D11_DEPTH_WRITE_MASK_ALL : D3D11_DEPTH_WRITE_MASK_ZERO;
            d.DepthFunc = c.compare == D3D::DepthCompare::LessEqual ? D3D11_COMPARISON_LESS_EQUAL
                          : c.compare == D3D::DepthCompare::Less    ? D3D11_COMPARISON_LESS
                                                                    : D3D11_COMPARISON_ALWAYS;
            ID3D11DepthStencilState* state = nullptr;
            ThrowIfFailed(mDevice->CreateDepthStencilState(&d, &state));
            it = mDepthStencilCache.emplace(key, state).first;
        }
        if (it->second != mDepthStencil) {
            Hold(mDepthStencil, it->second);
        }
        mContext->OMSetDepthStencilState(mDepthStencil, 0);
    }
    const float bias = D3D::ZFightBias(mDecal, Vev::ReadSetting(mCvars.get(), Vev::FrameworkSetting::kZFightingMode),
                                       mFramebufferHeight);
    if (depthChanged || mDecal != mAppliedDecal || !mBiasValid || bias != mBias) {
        mAppliedDecal = mDecal;
        mBias = bias;
        mBiasValid = true;
        // The cache is keyed by the bit pattern of the bias, which compares exactly: -2.0f is
        // 0xC0000000.
        uint32_t bits;
        std::memcpy(&bits, &bias, sizeof bits);
        auto it = mRasterizerCache.find(bits);
        if (it == mRasterizerCache.end()) {
            D3D11_RASTERIZER_DESC d{};
            d.FillMode = D3D11_FILL_SOLID;
            d.CullMode = D3D11_CULL_NONE;
            d.FrontCounterClockwise = TRUE;
            d.SlopeScaledDepthBias = bias;
            // With depth clipping off, geometry beyond the near and far planes is kept and its
            // depth clamped to the viewport's range. The scissor test has to be enabled here for
            // SetScissor to have an effect.
            d.DepthClipEnable = FALSE;
            d.ScissorEnable = TRUE;
            ID3D11RasterizerState* state = nullptr;
            ThrowIfFailed(mDevice->CreateRasterizerState(&d, &state));
            it = mRasterizerCache.emplace(bits, state).first;
        }
        if (it->second != mRasterizer) {
            Hold(mRasterizer, it->second);
        }
        mContext->RSSetState(mRasterizer);
    }

    bool drawDataChanged = false;
    for (int unit = 0; unit < 6; unit++) {
        // Units that the program does not read keep their old binding, as does a unit whose
        // selected id is out of range.
        if (!mProgram->usedUnits[unit] || mSelected[unit] >= mTextures.size()) {
            continue;
        }
        const TextureEntry& t = mTextures[mSelected[unit]].view != nullptr ? mTextures[mSelected[unit]] : mWhiteTexel;
        if (mBoundViews[unit] != t.view) {
            // The extra reference keeps the old view alive while it is bound. A replacement made
            // by FillTexture therefore cannot get the same address and pass for the view already
            // bound.
            Hold(mBoundViews[unit], t.view);
            mContext->PSSetShaderResources(unit, 1, &t.view);
            mPerDrawData.textures[unit] = {t.width, t.height, t.linear ? 1u : 0u, 0u};
            drawDataChanged = true;
        }
        if (mBoundSamplers[unit] != t.sampler) {
            Hold(mBoundSamplers[unit], t.sampler);
            mContext->PSSetSamplers(unit, 1, &t.sampler);
        }
    }
    if (drawDataChanged) {
        // All six units share one buffer, so it is written once after the loop and not for each
        // unit.
        WriteConstantBuffer(mPerDraw, &mPerDrawData, sizeof mPerDrawData);
    }
    if (mPrimDepthChanged) {
        mPerPrimDepthData.depth = mPrimDepth;
        WriteConstantBuffer(mPerPrimDepth, &mPerPrimDepthData, sizeof mPerPrimDepthData);
        mPrimDepthChanged = false;
    }

    const size_t stride = static_cast<size_t>(mProgram->numFloats) * 4;
    // Sizes are compared in bytes, four to a float. A stride of 0 gives nothing to split by, so
    // such a batch goes through in one piece.
    if (floatCount * 4 <= D3D::kVertexRingBytes || stride == 0) {
        DrawChunk(buffer, floatCount, triangleCount);
        return;
    }
    // Larger than the whole ring: whole-triangle chunks, each as large as fits.
    const size_t floatsPerTriangle = 3 * static_cast<size_t>(mProgram->numFloats);
    // With 8 floats a vertex, 50000 triangles take 4800000 bytes, more than the ring's 4194304,
    // and are drawn as 43690 and then 6310.
    for (const auto& chunk : D3D::SplitBatch(triangleCount, stride)) {
        DrawChunk(buffer + chunk.firstTriangle * floatsPerTriangle, chunk.triangleCount * floatsPerTriangle,
                  chunk.triangleCount);
    }
}

// Copies one chunk into the ring, binds whatever changed since the last chunk and draws it. The
// chunk must not exceed the ring, which DrawTriangles ensures for programs with a stride above 0.
void GfxRenderingAPIDX11::DrawChunk(const float* vertices, size_t floatCount, size_t triangleCount) {
    const size_t stride = static_cast<size_t>(mProgram->numFloats) * 4;
    const size_t bytes = floatCount * 4;
    const D3D::RingPlacement place = D3D::PlaceInRing(mVertexPosition, stride, bytes);
    D3D11_MAPPED_SUBRESOURCE m{};
    // The no-overwrite map promises that bytes the GPU may still be reading stay untouched. This
    // holds because the position only moves forward until a discard supplies new storage.
    ThrowIfFailed(mContext->Map(mVertexBuffer, 0, place.discard ? D3D11_MAP_WRITE_DISCARD : D3D11_MAP_WRITE_NO_OVERWRITE,
                                0, &m));
    std::memcpy(static_cast<uint8_t*>(m.pData) + place.offset, vertices, bytes);
    mContext->Unmap(mVertexBuffer, 0);
    mVertexPosition = place.offset + bytes;
    // The buffer is bound at offset 0 and each chunk is reached through its first vertex, so a new
    // binding is needed only when the stride changes, not for every position.
    if (stride != mLastStride) {
        mLastStride = static_cast<uint32_t>(stride);
        const UINT s = static_cast<UINT>(stride), offset = 0;
        mContext->IASetVertexBuffers(0, 1, &mVertexBuffer, &s, &offset);
    }
    if (mProgram != mLastProgram) {
        mLastProgram = mProgram;
        mContext->IASetInputLayout(mProgram->inputLayout);
        mContext->VSSetShader(mProgram->vertexShader, nullptr, 0);
        mContext->PSSetShader(mProgram->pixelShader, nullptr, 0);
        // Direct3D returns the same object for identical blend descriptions, so different programs
        // often share one and the call can be skipped. mBlendState holds its own reference and
        // stays valid after ForgetPrograms.
        if (mProgram->blendState != mBlendState) {
            Hold(mBlendState, mProgram->blendState);
            mContext->OMSetBlendState(mBlendState, nullptr, 0xFFFFFFFF);
        }
    }
    if (mLastTopology != D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST) {
        mLastTopology = D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST;
        mContext->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    }
    mContext->Draw(static_cast<UINT>(triangleCount * 3), static_cast<UINT>(place.firstVertex));
}

void GfxRenderingAPIDX11::OnResize() {}

void GfxRenderingAPIDX11::StartFrame() {
    ID3D11Buffer* buffers[3] = {mPerFrame, mPerDraw, mPerPrimDepth};
    // Bound again each frame because ClearState in BeforeResize removes the bindings. The slots 0
    // to 2 follow the order of the array.
    mContext->PSSetConstantBuffers(0, 3, buffers);
    // Counts from 0 to 150 and starts over: at 150 the next value, 151, reaches the limit and
    // becomes 0.
    mPerFrameData.noiseFrame = mPerFrameData.noiseFrame + 1 >= 151 ? 0 : mPerFrameData.noiseFrame + 1;
}

void GfxRenderingAPIDX11::EndFrame() { mContext->Flush(); }
void GfxRenderingAPIDX11::AfterFrame() {}

void GfxRenderingAPIDX11::BindFramebufferTexture(int id) {
    mCurrentUnit = 0;
    // Works like SelectTexture for unit 0, so the next draw samples the frame buffer's colour
    // texture. An unknown id, including a negative one, makes at() throw.
    mSelected[0] = mFramebuffers.at(static_cast<size_t>(id)).textureId;
}

void GfxRenderingAPIDX11::DeleteTexture(uint32_t textureId) {
    // The entry stays (ids are never handed out twice); what it holds is let go.
    if (textureId >= mTextures.size()) {
        return;
    }
    TextureEntry& t = mTextures[textureId];
    // The bindings are compared before the entry's pointers are released and cleared, as they
    // could not be recognised afterwards. The null checks keep an empty slot from matching an
    // empty entry.
    for (int unit = 0; unit < 6; unit++) {
        if (mBoundViews[unit] != nullptr && mBoundViews[unit] == t.view) {
            ID3D11ShaderResourceView* none = nullptr;
            mContext->PSSetShaderResources(unit, 1, &none);
            Release(mBoundViews[unit]);
        }
        if (mBoundSamplers[unit] != nullptr && mBoundSamplers[unit] == t.sampler) {
            // The sampler stays set on the context; forgetting it here makes the next draw that
            // uses this unit set its own.
            Release(mBoundSamplers[unit]);
        }
    }
    Release(t.texture);
    Release(t.view);
    Release(t.sampler);
    t.width = t.height = 0;
}

// Existing samplers keep the filter they were created with, so the new mode reaches a texture when
// SetSamplerParameters runs for it again. CreateProgram likewise reads the mode only while it
// builds.
void GfxRenderingAPIDX11::SetTextureFilter(int mode) {
    mTextureFilter = mode;
    gfx_texture_cache_clear();
}
int GfxRenderingAPIDX11::GetTextureFilter() { return mTextureFilter; }
// Affects programs created from now on; those already in mPrograms keep the mode they were built
// with.
void GfxRenderingAPIDX11::EnableSrgbMode() { mSrgbMode = true; }
uintptr_t GfxRenderingAPIDX11::GetGuiTextureHandle(uint32_t textureId) {
    // The handle is the view's address without a reference of its own, so it is valid only until
    // the texture is uploaded again or deleted. It is 0 for an unknown id or a texture without a
    // view.
    return textureId < mTextures.size() ? reinterpret_cast<uintptr_t>(mTextures[textureId].view) : 0;
}
void GfxRenderingAPIDX11::SetPrimDepth(float depth) {
    // A NaN on either side counts as a change. The value itself is written to its constant buffer
    // by the next DrawTriangles, so several calls between two draws cost one write.
    if (depth != mPrimDepth || std::isnan(depth) || std::isnan(mPrimDepth)) {
        mPrimDepth = depth;
        mPrimDepthChanged = true;
    }
}

}  // namespace Fast
