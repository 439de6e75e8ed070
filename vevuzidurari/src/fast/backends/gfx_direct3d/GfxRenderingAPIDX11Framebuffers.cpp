// The Direct3D 11 API's frame buffers: creation and resize (with the resize blit), clears, copies,
// resolves, pixels in and out, depth read-back. Windows only.
#include <algorithm>
#include <cfloat>
#include <cstring>

#include "Direct3DChoices.h"
#include "GfxRenderingAPIDX11.h"
#include "GfxWindowBackendDXGI.h"
#include "fast/FrameCapture.h"
#include "vev/platform/Platform.h"

namespace Fast {

namespace {

// Drops the one reference held through p and nulls it, so a null pointer or a second call does
// nothing. The nulling matters: the methods below test these pointers to learn whether a view,
// buffer or state exists.
template <class T> void Release(T*& p) {
    if (p != nullptr) {
        p->Release();
        p = nullptr;
    }
}

// Read once, on the first call, then kept for the life of the process; setting the variable later
// has no effect. When it is set, a resized target starts as a fresh one instead of receiving its
// old picture.
bool NoResizeKeep() {
    static const bool on = Vev::Platform::EnvironmentHas("PORT_NO_RESIZE_KEEP");
    return on;
}
// Also read only once. It suppresses the clear in StartDrawToFramebuffer, but the mark in mFresh
// is consumed there all the same.
bool NoFreshClear() {
    static const bool on = Vev::Platform::EnvironmentHas("PORT_NO_FRESH_CLEAR");
    return on;
}

// Draws a quad with no vertex buffer: the corner comes from the vertex index of a four-vertex
// strip. Index 1 gives x = 1, y = 0, so position (1, 1) and uv (1, 0), the top right; index 2
// gives position (-1, -1) and uv (0, 1), the bottom left. The quad fills the viewport, so callers
// place the picture by choosing the viewport alone.
const char* const kBlitSource = R"(
Texture2D picture : register(t0);
SamplerState pictureSampler : register(s0);
struct VSOut {
    float4 position : SV_POSITION;
    float2 uv : TEXCOORD0;
};
VSOut VSMain(uint index : SV_VertexID) {
    VSOut o;
    float x = float(index & 1);
    float y = float(index >> 1);
    o.position = float4(2.0 * x - 1.0, 1.0 - 2.0 * y, 0.0, 1.0);
    o.uv = float2(x, y);
    return o;
}
float4 PSMain(VSOut i) : SV_TARGET {
    return picture.Sample(pictureSampler, i.uv);
}
)";

}  // namespace

// Returns the new entry's index in mFramebuffers, which is the id the other methods take. Only the
// sampler is made here; the entry has no picture, target or depth until
// UpdateFramebufferParameters gives it a size.
int GfxRenderingAPIDX11::CreateFramebuffer() {
    const uint32_t textureId = NewTexture();
    // Taken after NewTexture, because a reference into mTextures would dangle if the vector grew.
    TextureEntry& t = mTextures[textureId];
    t.linear = true;
    D3D11_SAMPLER_DESC d{};
    // Only filter mode 1 samples linearly; any other value, including the initial 2, gives point
    // sampling.
    d.Filter = mTextureFilter == 1 ? D3D11_FILTER_MIN_MAG_MIP_LINEAR : D3D11_FILTER_MIN_MAG_MIP_POINT;
    d.AddressU = d.AddressV = d.AddressW = D3D11_TEXTURE_ADDRESS_WRAP;
    // The zeroed description would otherwise hold sampling to mip level 0.
    d.MaxLOD = FLT_MAX;
    ThrowIfFailed(mDevice->CreateSamplerState(&d, &t.sampler));
    FramebufferEntry fb;
    fb.textureId = textureId;
    mFramebuffers.push_back(fb);
    return static_cast<int>(mFramebuffers.size() - 1);
}

// Fills fb.depthStencil and, when readable, fb.depthView. Both are overwritten without being
// released, so the caller must release the old ones first. Size and sample count must match the
// colour target the depth is bound with.
void GfxRenderingAPIDX11::CreateDepthBuffer(uint32_t width, uint32_t height, uint32_t samples, FramebufferEntry& fb,
                                            bool readable) {
    D3D11_TEXTURE2D_DESC d{};
    d.Width = width;
    d.Height = height;
    d.MipLevels = 1;
    d.ArraySize = 1;
    // Typeless, so that one texture can be seen as D32_FLOAT by the depth test and as R32_FLOAT by
    // a shader. A texture created as D32_FLOAT could not have the shader view.
    d.Format = DXGI_FORMAT_R32_TYPELESS;
    d.SampleDesc.Count = samples;
    d.Usage = D3D11_USAGE_DEFAULT;
    d.BindFlags = D3D11_BIND_DEPTH_STENCIL | (readable ? D3D11_BIND_SHADER_RESOURCE : 0);
    ID3D11Texture2D* texture = nullptr;
    ThrowIfFailed(mDevice->CreateTexture2D(&d, nullptr, &texture));
    D3D11_DEPTH_STENCIL_VIEW_DESC dsv{};
    dsv.Format = DXGI_FORMAT_D32_FLOAT;
    dsv.ViewDimension = samples >= 2 ? D3D11_DSV_DIMENSION_TEXTURE2DMS : D3D11_DSV_DIMENSION_TEXTURE2D;
    ThrowIfFailed(mDevice->CreateDepthStencilView(texture, &dsv, &fb.depthStencil));
    if (readable) {
        D3D11_SHADER_RESOURCE_VIEW_DESC srv{};
        srv.Format = DXGI_FORMAT_R32_FLOAT;
        srv.ViewDimension = samples >= 2 ? D3D11_SRV_DIMENSION_TEXTURE2DMS : D3D11_SRV_DIMENSION_TEXTURE2D;
        // Minus one means all mip levels, here the single one. The multisampled view has no such
        // field and ignores the value.
        srv.Texture2D.MipLevels = static_cast<UINT>(-1);
        ThrowIfFailed(mDevice->CreateShaderResourceView(texture, &srv, &fb.depthView));
    }
    // The views hold their own references, so the texture lives until the last of them is
    // released.
    texture->Release();
}

// Brings a frame buffer to the wanted size, sample count and set of views, rebuilding only what
// differs, so repeating a call with the same values creates nothing. Views handed out earlier, for
// instance by GetFramebufferTexture, may be released here.
void GfxRenderingAPIDX11::UpdateFramebufferParameters(int id, uint32_t width, uint32_t height, uint32_t msaaLevel,
                                                      bool, bool renderTarget, bool hasDepth, bool depthReadable) {
    FramebufferEntry& fb = mFramebuffers.at(static_cast<size_t>(id));
    TextureEntry& t = mTextures[fb.textureId];
    // Direct3D rejects a texture with a zero side, so 0 x 0 becomes 1 x 1. As a new entry has
    // width 0, its first call also always counts as a size change.
    const uint32_t w = width == 0 ? 1 : width, h = height == 0 ? 1 : height;
    const uint32_t samples = D3D::ChooseSampleCount(msaaLevel, mFeatureLevel, mMsaaQuality);
    const bool sizeChanged = t.width != w || t.height != h || fb.samples != samples;
    // Gaining or losing the render target view counts as a difference too, because the texture's
    // bind flags are fixed when it is created.
    const bool same = !sizeChanged && (fb.renderTarget != nullptr) == renderTarget;
    if (!same) {
        if (id == 0) {
            IDXGISwapChain1* chain = mWindow->GetSwapChain();
            if (sizeChanged || fb.renderTarget == nullptr) {
                DXGI_SWAP_CHAIN_DESC1 desc{};
                ThrowIfFailed(chain->GetDesc1(&desc));
                // The chain may already have the wanted size, for example on the first call; then
                // only its back buffer is fetched.
                if (desc.Width != w || desc.Height != h) {
                    // ResizeBuffers fails while references to the old back buffers are
                    // outstanding, so this must come before it.
                    BeforeResize();
                    // A count of 0 and the unknown format keep the chain's present buffer count
                    // and format; its own flags are passed back so that they stay unchanged too.
                    ThrowIfFailed(chain->ResizeBuffers(0, w, h, DXGI_FORMAT_UNKNOWN, desc.Flags));
                }
                Release(t.texture);
                // GetBuffer adds a reference, which t.texture owns. No shader view is made for
                // frame buffer 0, so ScaledCopy has to copy it before it can sample it.
                ThrowIfFailed(chain->GetBuffer(0, __uuidof(ID3D11Texture2D), reinterpret_cast<void**>(&t.texture)));
            }
        } else {
            D3D11_TEXTURE2D_DESC d{};
            d.Width = w;
            d.Height = h;
            d.MipLevels = 1;
            d.ArraySize = 1;
            d.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
            d.SampleDesc.Count = samples;
            d.Usage = D3D11_USAGE_DEFAULT;
            // A multisampled texture gets neither the shader flag nor a view; it must be resolved
            // into a single-sample texture before it can be sampled.
            d.BindFlags = (renderTarget ? D3D11_BIND_RENDER_TARGET : 0) | (samples < 2 ? D3D11_BIND_SHADER_RESOURCE : 0);
            ID3D11Texture2D* oldTexture = nullptr;
            ID3D11ShaderResourceView* oldView = nullptr;
            const uint32_t oldW = t.width, oldH = t.height;
            const bool keep = renderTarget && !NoResizeKeep() && !mBlitUnavailable &&
                              D3D::ResizeKeepsPicture(renderTarget, fb.renderTarget != nullptr, fb.samples,
                                                      t.view != nullptr, t.width, t.height, w, h);
            // Extra references keep the old picture alive as the blit's source while t.texture and
            // t.view are replaced below. They are given back once the blit is done.
            if (keep) {
                oldTexture = t.texture;
                oldTexture->AddRef();
                oldView = t.view;
                oldView->AddRef();
            }
            Release(t.texture);
            ThrowIfFailed(mDevice->CreateTexture2D(&d, nullptr, &t.texture));
            if (renderTarget && !keep) {
                // A new texture's contents are undefined. The mark makes the next
                // StartDrawToFramebuffer clear it to black, unless WriteFramebufferPixels fills it
                // first.
                mFresh.insert(id);
            }
            Release(t.view);
            if (samples < 2) {
                ThrowIfFailed(mDevice->CreateShaderResourceView(t.texture, nullptr, &t.view));
            }
            if (keep) {
                Release(fb.renderTarget);
                ThrowIfFailed(mDevice->CreateRenderTargetView(t.texture, nullptr, &fb.renderTarget));
                // A successful blit has given every pixel a value, so a mark left from earlier
                // must go, or the next StartDrawToFramebuffer would wipe the kept picture. If the
                // blit could not run, the texture is still undefined and is marked.
                if (ResizeBlit(oldView, oldW, oldH, fb.renderTarget, w, h)) {
                    mFresh.erase(id);
                } else {
                    mFresh.insert(id);
                }
                oldView->Release();
                oldTexture->Release();
            }
        }
        // The old view belongs to the replaced texture, or is no longer wanted. Without
        // renderTarget it stays null, which the clears and ScaledCopy test before they draw.
        Release(fb.renderTarget);
        if (renderTarget) {
            ThrowIfFailed(mDevice->CreateRenderTargetView(t.texture, nullptr, &fb.renderTarget));
        }
        // Updated last, since the choice to keep the picture and the blit need the old size.
        t.width = w;
        t.height = h;
    }
    // Depth is handled outside the block above because it can be added, dropped or made readable
    // while the colour texture stays the same. It is rebuilt with every change of size or sample
    // count, as Direct3D requires the colour and depth views bound together to agree in both.
    if (!hasDepth) {
        Release(fb.depthStencil);
        Release(fb.depthView);
    } else if ((!same && sizeChanged) || !fb.hasDepth || fb.depthStencil == nullptr ||
               (fb.depthView != nullptr) != depthReadable) {
        Release(fb.depthStencil);
        Release(fb.depthView);
        CreateDepthBuffer(w, h, samples, fb, depthReadable);
    }
    fb.hasDepth = hasDepth;
    fb.samples = samples;
}

// Builds the blit's shaders, sampler and rasterizer state on first use. mBlitVs stands for all
// four: either all exist or none does. A failure is remembered in mBlitUnavailable, so it is not
// tried again, and callers then go without the blit.
bool GfxRenderingAPIDX11::MakeBlitResources() {
    if (mBlitVs != nullptr) {
        return true;
    }
    if (mBlitUnavailable || mCompile == nullptr) {
        mBlitUnavailable = true;
        return false;
    }
    auto compile = [&](const char* entry, const char* target, std::vector<uint8_t>* out) {
        ID3DBlob* code = nullptr;
        ID3DBlob* errors = nullptr;
        // Compiled straight through mCompile. A failure returns false rather than throwing,
        // because the resize can do without the blit; the error text is dropped.
        const HRESULT hr = mCompile(kBlitSource, std::strlen(kBlitSource), nullptr, nullptr, nullptr, entry, target, 0,
                                    0, &code, &errors);
        if (errors) errors->Release();
        if (FAILED(hr)) return false;
        const auto* p = static_cast<const uint8_t*>(code->GetBufferPointer());
        out->assign(p, p + code->GetBufferSize());
        code->Release();
        return true;
    };
    std::vector<uint8_t> vs, ps;
    D3D11_SAMPLER_DESC s{};
    s.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
    // Clamping keeps linear filtering at the picture's edge from blending in the opposite edge.
    s.AddressU = s.AddressV = s.AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
    s.MaxLOD = FLT_MAX;
    D3D11_RASTERIZER_DESC r{};
    r.FillMode = D3D11_FILL_SOLID;
    r.CullMode = D3D11_CULL_NONE;
    r.DepthClipEnable = TRUE;
    if (!compile("VSMain", "vs_4_0", &vs) || !compile("PSMain", "ps_4_0", &ps) ||
        FAILED(mDevice->CreateVertexShader(vs.data(), vs.size(), nullptr, &mBlitVs)) ||
        FAILED(mDevice->CreatePixelShader(ps.data(), ps.size(), nullptr, &mBlitPs)) ||
        FAILED(mDevice->CreateSamplerState(&s, &mBlitSampler)) ||
        FAILED(mDevice->CreateRasterizerState(&r, &mBlitRasterizer))) {
        // Frees whatever was made before the failing step. Leaving mBlitVs set would make the next
        // call report success with the other objects missing.
        Release(mBlitVs);
        Release(mBlitPs);
        Release(mBlitSampler);
        Release(mBlitRasterizer);
        mBlitUnavailable = true;
        return false;
    }
    return true;
}

// Draws the old picture into the new target and returns false, having drawn nothing, when the
// blit's resources cannot be made. It puts the context's state back, so the draw path's record of
// what is bound stays true. The views passed in remain the caller's.
bool GfxRenderingAPIDX11::ResizeBlit(ID3D11ShaderResourceView* oldView, uint32_t oldW, uint32_t oldH,
                                     ID3D11RenderTargetView* target, uint32_t width, uint32_t height) {
    if (!MakeBlitResources()) {
        return false;
    }
    // Everything the blit changes, put back afterwards.
    ID3D11InputLayout* layout = nullptr;
    D3D11_PRIMITIVE_TOPOLOGY topology{};
    ID3D11VertexShader* vs = nullptr;
    ID3D11PixelShader* ps = nullptr;
    ID3D11ShaderResourceView* view = nullptr;
    ID3D11SamplerState* sampler = nullptr;
    ID3D11BlendState* blend = nullptr;
    float factor[4];
    UINT mask = 0;
    ID3D11DepthStencilState* depth = nullptr;
    UINT stencilRef = 0;
    ID3D11RasterizerState* raster = nullptr;
    UINT viewports = 1;
    D3D11_VIEWPORT savedViewport{};
    ID3D11RenderTargetView* rtv = nullptr;
    ID3D11DepthStencilView* dsv = nullptr;
    // Each of these getters adds a reference to what it returns, or gives null when nothing is
    // bound; the loop at the end releases them.
    mContext->IAGetInputLayout(&layout);
    mContext->IAGetPrimitiveTopology(&topology);
    mContext->VSGetShader(&vs, nullptr, nullptr);
    mContext->PSGetShader(&ps, nullptr, nullptr);
    mContext->PSGetShaderResources(0, 1, &view);
    mContext->PSGetSamplers(0, 1, &sampler);
    mContext->OMGetBlendState(&blend, factor, &mask);
    mContext->OMGetDepthStencilState(&depth, &stencilRef);
    mContext->RSGetState(&raster);
    mContext->RSGetViewports(&viewports, &savedViewport);
    mContext->OMGetRenderTargets(1, &rtv, &dsv);

    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // The viewport need not cover the whole target; what it leaves out stays opaque black.
    mContext->ClearRenderTargetView(target, black);
    const D3D::Viewport v = D3D::ResizeBlitViewport(oldW, oldH, width, height);
    const D3D11_VIEWPORT viewport{v.left, v.top, v.width, v.height, 0.0f, 1.0f};
    mContext->OMSetRenderTargets(1, &target, nullptr);
    mContext->IASetInputLayout(nullptr);
    mContext->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
    mContext->VSSetShader(mBlitVs, nullptr, 0);
    mContext->PSSetShader(mBlitPs, nullptr, 0);
    mContext->PSSetShaderResources(0, 1, &oldView);
    mContext->PSSetSamplers(0, 1, &mBlitSampler);
    mContext->OMSetBlendState(nullptr, nullptr, 0xFFFFFFFF);
    mContext->OMSetDepthStencilState(nullptr, 0);
    // This state has scissoring off, so a scissor rectangle left by earlier drawing cannot cut the
    // picture.
    mContext->RSSetState(mBlitRasterizer);
    mContext->RSSetViewports(1, &viewport);
    mContext->Draw(4, 0);
    ID3D11ShaderResourceView* none = nullptr;
    // Unbinds the old picture first, so that the context keeps no reference to it if the restored
    // slot is empty.
    mContext->PSSetShaderResources(0, 1, &none);

    mContext->IASetInputLayout(layout);
    mContext->IASetPrimitiveTopology(topology);
    mContext->VSSetShader(vs, nullptr, 0);
    mContext->PSSetShader(ps, nullptr, 0);
    mContext->PSSetShaderResources(0, 1, &view);
    mContext->PSSetSamplers(0, 1, &sampler);
    mContext->OMSetBlendState(blend, factor, mask);
    mContext->OMSetDepthStencilState(depth, stencilRef);
    mContext->RSSetState(raster);
    // The getter sets the count to 0 when no viewport was bound; then there is nothing to restore.
    if (viewports > 0) mContext->RSSetViewports(1, &savedViewport);
    mContext->OMSetRenderTargets(1, &rtv, dsv);
    for (IUnknown* p : std::initializer_list<IUnknown*>{layout, vs, ps, view, sampler, blend, depth, raster, rtv, dsv}) {
        if (p) p->Release();
    }
    return true;
}

// Makes a frame buffer the target of later draws and clears. It must be called again after
// UpdateFramebufferParameters has rebuilt the frame buffer, and after ReadPixelDepths, which
// unbinds the target.
void GfxRenderingAPIDX11::StartDrawToFramebuffer(int id, float noiseScale) {
    FramebufferEntry& fb = mFramebuffers.at(static_cast<size_t>(id));
    mFramebufferHeight = static_cast<int>(mTextures[fb.textureId].height);
    mContext->OMSetRenderTargets(1, &fb.renderTarget, fb.hasDepth ? fb.depthStencil : nullptr);
    mFramebufferId = id;
    // The shader constant holds the reciprocal: a scale of 4 is stored as 0.25. Zero is not
    // divided by but leaves the previous value in place.
    if (noiseScale != 0.0f) {
        mPerFrameData.noiseScale = 1.0f / noiseScale;
    }
    WriteConstantBuffer(mPerFrame, &mPerFrameData, sizeof mPerFrameData);
    // The erase comes first in the condition so that the mark is used up whatever the other tests
    // say: a target is cleared at most once per mark, and later passes keep what was drawn.
    if (mFresh.erase(id) > 0 && !NoFreshClear() && fb.renderTarget != nullptr) {
        const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        mContext->ClearRenderTargetView(fb.renderTarget, black);
    }
}

// Acts on the frame buffer last given to StartDrawToFramebuffer. Clearing a view ignores viewport
// and scissor, so the whole picture is cleared; depth goes to 1.0, the far end.
void GfxRenderingAPIDX11::ClearFramebuffer(bool color, bool depth) {
    FramebufferEntry& fb = mFramebuffers.at(static_cast<size_t>(mFramebufferId));
    if (color && fb.renderTarget) {
        const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        mContext->ClearRenderTargetView(fb.renderTarget, black);
    }
    if (depth && fb.hasDepth && fb.depthStencil) {
        mContext->ClearDepthStencilView(fb.depthStencil, D3D11_CLEAR_DEPTH, 1.0f, 0);
    }
}

// Returns false without clearing for frame buffer 0 or one without a render target, so the caller
// can tell that the colour was not applied. Depth is left alone.
bool GfxRenderingAPIDX11::ClearFramebufferColor(float red, float green, float blue, float alpha) {
    FramebufferEntry& fb = mFramebuffers.at(static_cast<size_t>(mFramebufferId));
    if (mFramebufferId == 0 || fb.renderTarget == nullptr) {
        return false;
    }
    const float c[4] = {red, green, blue, alpha};
    mContext->ClearRenderTargetView(fb.renderTarget, c);
    return true;
}

// Copies a rectangle with scaling by drawing it. The ids are not checked here;
// CopyFramebufferRegion has done that. It has also dealt with pictures of equal size, so source
// and destination are never the same frame buffer, which could not be sampled and drawn to at
// once.
void GfxRenderingAPIDX11::ScaledCopy(int destination, int source, int srcX0, int srcY0, int srcX1, int srcY1,
                                     int dstX0, int dstY0, int dstX1, int dstY1) {
    FramebufferEntry& dst = mFramebuffers[static_cast<size_t>(destination)];
    FramebufferEntry& src = mFramebuffers[static_cast<size_t>(source)];
    TextureEntry& dt = mTextures[dst.textureId];
    TextureEntry& st = mTextures[src.textureId];
    // Clips against both pictures. From here on only r is used, and its source sides must not be
    // zero, since they are divisors below.
    const D3D::CopyRects r = D3D::ClipScaledCopy(srcX0, srcY0, srcX1, srcY1, static_cast<int>(st.width),
                                                 static_cast<int>(st.height), dstX0, dstY0, dstX1, dstY1,
                                                 static_cast<int>(dt.width), static_cast<int>(dt.height));
    if (!r.valid || dst.renderTarget == nullptr) {
        return;
    }
    // A single-sample view of the source (resolved first when it is multisampled).
    ID3D11Texture2D* resolved = nullptr;
    ID3D11ShaderResourceView* view = st.view;
    // A multisampled source has no view, nor does frame buffer 0, so a temporary single-sample
    // texture takes the picture.
    if (src.samples > 1 || view == nullptr) {
        D3D11_TEXTURE2D_DESC d{};
        d.Width = st.width;
        d.Height = st.height;
        d.MipLevels = 1;
        d.ArraySize = 1;
        d.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
        d.SampleDesc.Count = 1;
        d.Usage = D3D11_USAGE_DEFAULT;
        d.BindFlags = D3D11_BIND_SHADER_RESOURCE;
        ThrowIfFailed(mDevice->CreateTexture2D(&d, nullptr, &resolved));
        if (src.samples > 1) {
            mContext->ResolveSubresource(resolved, 0, st.texture, 0, DXGI_FORMAT_R8G8B8A8_UNORM);
        } else {
            mContext->CopyResource(resolved, st.texture);
        }
        ThrowIfFailed(mDevice->CreateShaderResourceView(resolved, nullptr, &view));
    } else {
        // Matches the reference a newly created view carries, so the one Release at the end suits
        // both cases.
        view->AddRef();
    }
    if (MakeBlitResources()) {
        // The blit draws the whole source over its viewport; the viewport and a scissor pick the part.
        const float sx = static_cast<float>(r.dstX1 - r.dstX0) / static_cast<float>(r.srcX1 - r.srcX0);
        const float sy = static_cast<float>(r.dstY1 - r.dstY0) / static_cast<float>(r.srcY1 - r.srcY0);
        D3D11_VIEWPORT saved{};
        UINT count = 1;
        mContext->RSGetViewports(&count, &saved);
        ID3D11RenderTargetView* rtv = nullptr;
        ID3D11DepthStencilView* dsv = nullptr;
        mContext->OMGetRenderTargets(1, &rtv, &dsv);
        // Places the whole scaled source so that the wanted part lands on the destination. For a
        // 320 x 240 source, copying x 80 to 240 and y 0 to 120 onto 640 x 480 gives sx = sy = 4
        // and a viewport at (-320, 0) of 1280 x 960. Source x 80 then falls on 0 and x 240 on 640,
        // and the scissor cuts off the rest.
        const D3D11_VIEWPORT v{r.dstX0 - r.srcX0 * sx, r.dstY0 - r.srcY0 * sy, st.width * sx, st.height * sy, 0, 1};
        D3D11_RASTERIZER_DESC rd{};
        rd.FillMode = D3D11_FILL_SOLID;
        rd.CullMode = D3D11_CULL_NONE;
        // The shared blit rasterizer has scissoring off, so this needs its own state; without it
        // the rest of the source would be drawn around the rectangle.
        rd.ScissorEnable = TRUE;
        ID3D11RasterizerState* scissored = nullptr;
        mDevice->CreateRasterizerState(&rd, &scissored);
        const D3D11_RECT scissor{r.dstX0, r.dstY0, r.dstX1, r.dstY1};
        mContext->OMSetRenderTargets(1, &dst.renderTarget, nullptr);
        mContext->IASetInputLayout(nullptr);
        mContext->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
        mContext->VSSetShader(mBlitVs, nullptr, 0);
        mContext->PSSetShader(mBlitPs, nullptr, 0);
        mContext->PSSetShaderResources(0, 1, &view);
        mContext->PSSetSamplers(0, 1, &mBlitSampler);
        mContext->OMSetBlendState(nullptr, nullptr, 0xFFFFFFFF);
        mContext->OMSetDepthStencilState(nullptr, 0);
        mContext->RSSetState(scissored);
        mContext->RSSetViewports(1, &v);
        mContext->RSSetScissorRects(1, &scissor);
        mContext->Draw(4, 0);
        ID3D11ShaderResourceView* none = nullptr;
        mContext->PSSetShaderResources(0, 1, &none);
        // The draw path rebinds what it caches.
        mLastProgram = nullptr;
        mLastTopology = 0;
        // Unlike ResizeBlit, this does not restore shaders, blend state or slot 0, so the cached
        // records must be dropped as well. Otherwise a draw with the same settings would skip
        // binding them and run with the blit's.
        Release(mBlendState);
        Release(mBoundViews[0]);
        Release(mBoundSamplers[0]);
        // 0xFF is neither 0 nor 1, so it matches no on or off setting.
        mAppliedDepthTest = mAppliedDepthWrite = mAppliedDecal = 0xFF;
        mContext->RSSetViewports(1, &saved);
        mContext->OMSetRenderTargets(1, &rtv, dsv);
        if (rtv) rtv->Release();
        if (dsv) dsv->Release();
        if (scissored) scissored->Release();
    }
    view->Release();
    if (resolved) resolved->Release();
}

// Picks the cheapest way that fits: a whole copy or resolve, a one-to-one region copy, or a scaled
// draw. Unknown ids and frame buffers without a texture are ignored silently.
void GfxRenderingAPIDX11::CopyFramebufferRegion(int destination, int source, int srcX0, int srcY0, int srcX1,
                                                int srcY1, int dstX0, int dstY0, int dstX1, int dstY1) {
    const int count = static_cast<int>(mFramebuffers.size());
    if (destination < 0 || source < 0 || destination >= count || source >= count) {
        return;
    }
    FramebufferEntry& dst = mFramebuffers[static_cast<size_t>(destination)];
    FramebufferEntry& src = mFramebuffers[static_cast<size_t>(source)];
    TextureEntry& dt = mTextures[dst.textureId];
    TextureEntry& st = mTextures[src.textureId];
    if (dt.texture == nullptr || st.texture == nullptr) {
        return;
    }
    // With pictures of equal size the whole picture is transferred and the rectangles are not
    // looked at.
    if (dt.width == st.width && dt.height == st.height) {
        if (src.samples > 1) {
            mContext->ResolveSubresource(dt.texture, 0, st.texture, 0, DXGI_FORMAT_R8G8B8A8_UNORM);
        } else {
            mContext->CopyResource(dt.texture, st.texture);
        }
        return;
    }
    // CopySubresourceRegion neither scales, clips nor resolves, so all of that must be
    // unnecessary. (10, 20)-(110, 70) onto (0, 0)-(100, 50) qualifies if it lies inside both
    // pictures; onto (0, 0)-(200, 100) it goes to ScaledCopy.
    if (srcX1 - srcX0 == dstX1 - dstX0 && srcY1 - srcY0 == dstY1 - dstY0 && src.samples <= 1 && srcX0 >= 0 &&
        srcY0 >= 0 && dstX0 >= 0 && dstY0 >= 0 && srcX1 <= static_cast<int>(st.width) &&
        srcY1 <= static_cast<int>(st.height) && dstX1 <= static_cast<int>(dt.width) &&
        dstY1 <= static_cast<int>(dt.height)) {
        // Equal rectangles inside both pictures: one to one.
        const D3D11_BOX box{static_cast<UINT>(srcX0), static_cast<UINT>(srcY0), 0, static_cast<UINT>(srcX1),
                            static_cast<UINT>(srcY1), 1};
        mContext->CopySubresourceRegion(dt.texture, 0, static_cast<UINT>(dstX0), static_cast<UINT>(dstY0), 0,
                                        st.texture, 0, &box);
        return;
    }
    ScaledCopy(destination, source, srcX0, srcY0, srcX1, srcY1, dstX0, dstY0, dstX1, dstY1);
}

// The first argument is unused. Single-sample pairs go through CopyFramebufferRegion with the same
// rectangle on both sides.
void GfxRenderingAPIDX11::CopyFramebuffer(int, int destination, int source, int width, int height) {
    const int count = static_cast<int>(mFramebuffers.size());
    if (destination < 0 || source < 0 || destination >= count || source >= count) {
        return;
    }
    FramebufferEntry& dst = mFramebuffers[static_cast<size_t>(destination)];
    FramebufferEntry& src = mFramebuffers[static_cast<size_t>(source)];
    if (dst.samples <= 1 && src.samples <= 1) {
        CopyFramebufferRegion(destination, source, 0, 0, width, height, 0, 0, width, height);
        return;
    }
    TextureEntry& dt = mTextures[dst.textureId];
    TextureEntry& st = mTextures[src.textureId];
    // CopyResource needs identical size and sample count. When a multisampled picture is involved
    // and these differ, nothing is copied; when they agree, width and height play no part.
    if (dst.samples == src.samples && dt.width == st.width && dt.height == st.height && dt.texture && st.texture) {
        mContext->CopyResource(dt.texture, st.texture);
    }
}

// Direct3D requires a multisampled source and a single-sample destination of the same size; none
// of this is checked here. An id out of range throws, whereas the copies above ignore it.
void GfxRenderingAPIDX11::ResolveFramebuffer(int destination, int source) {
    TextureEntry& dt = mTextures[mFramebuffers.at(static_cast<size_t>(destination)).textureId];
    TextureEntry& st = mTextures[mFramebuffers.at(static_cast<size_t>(source)).textureId];
    mContext->ResolveSubresource(dt.texture, 0, st.texture, 0, DXGI_FORMAT_R8G8B8A8_UNORM);
}

void GfxRenderingAPIDX11::WriteFramebufferPixels(int id, uint32_t width, uint32_t height, const uint8_t* rgba8) {
    FramebufferEntry& fb = mFramebuffers.at(static_cast<size_t>(id));
    TextureEntry& t = mTextures[fb.textureId];
    if (t.texture == nullptr || rgba8 == nullptr) {
        return;
    }
    // Only what the data covers: a smaller picture updates its own rectangle, never reads past it.
    const UINT w = std::min(width, t.width), h = std::min(height, t.height);
    if (w == 0 || h == 0) {
        return;
    }
    const D3D11_BOX box{0, 0, 0, w, h, 1};
    // The row pitch stays that of the data, not of the box. For 320-pixel rows going into a
    // 256-pixel texture the box is 256 wide, but each row still starts 1280 bytes after the last.
    mContext->UpdateSubresource(t.texture, 0, &box, rgba8, width * 4, width * 4 * height);
    // Otherwise the next StartDrawToFramebuffer would clear the pixels just written.
    mFresh.erase(id);
}

// Reads a picture back as RGBA5551, scaled to width x height by nearest pixel. For frame buffer 0
// it also stores the full-size picture in gFullScreenCapture, even when out is null or the wanted
// size is zero.
void GfxRenderingAPIDX11::ReadFramebufferPixels(int id, uint32_t width, uint32_t height, uint16_t* out) {
    if (id < 0 || id >= static_cast<int>(mFramebuffers.size())) {
        return;
    }
    FramebufferEntry& fb = mFramebuffers[static_cast<size_t>(id)];
    TextureEntry& t = mTextures[fb.textureId];
    if (t.texture == nullptr) {
        return;
    }
    D3D11_TEXTURE2D_DESC desc{};
    t.texture->GetDesc(&desc);
    // The CPU can only read a staging texture. It has the size of the whole picture and is reused
    // until a picture of another size is read.
    if (mStaging == nullptr || mStagingWidth != desc.Width || mStagingHeight != desc.Height) {
        Release(mStaging);
        D3D11_TEXTURE2D_DESC s{};
        s.Width = desc.Width;
        s.Height = desc.Height;
        s.MipLevels = 1;
        s.ArraySize = 1;
        s.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
        s.SampleDesc.Count = 1;
        s.Usage = D3D11_USAGE_STAGING;
        s.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
        ThrowIfFailed(mDevice->CreateTexture2D(&s, nullptr, &mStaging));
        mStagingWidth = desc.Width;
        mStagingHeight = desc.Height;
    }
    if (desc.SampleDesc.Count > 1) {
        // A multisampled picture cannot be copied into single-sample staging: resolve it first.
        D3D11_TEXTURE2D_DESC r = desc;
        r.SampleDesc.Count = 1;
        r.SampleDesc.Quality = 0;
        r.BindFlags = 0;
        ID3D11Texture2D* resolved = nullptr;
        ThrowIfFailed(mDevice->CreateTexture2D(&r, nullptr, &resolved));
        mContext->ResolveSubresource(resolved, 0, t.texture, 0, DXGI_FORMAT_R8G8B8A8_UNORM);
        mContext->CopyResource(mStaging, resolved);
        resolved->Release();
    } else {
        mContext->CopyResource(mStaging, t.texture);
    }
    D3D11_MAPPED_SUBRESOURCE m{};
    // Waits until the GPU has finished the copy, so each call stalls the pipeline.
    ThrowIfFailed(mContext->Map(mStaging, 0, D3D11_MAP_READ, 0, &m));
    if (m.pData != nullptr) {
        const auto* base = static_cast<const uint8_t*>(m.pData);
        if (id == 0) {
            gFullScreenCapture.resize(static_cast<size_t>(desc.Width) * desc.Height * 4);
            for (uint32_t y = 0; y < desc.Height; y++) {
                // Mapped rows may be padded, so they are stepped by RowPitch, while the capture is
                // packed at Width * 4. The loop below swaps bytes 0 and 2, so the capture holds
                // blue first.
                const uint8_t* row = base + static_cast<size_t>(y) * m.RowPitch;
                uint8_t* to = gFullScreenCapture.data() + static_cast<size_t>(y) * desc.Width * 4;
                for (uint32_t x = 0; x < desc.Width; x++) {
                    to[x * 4 + 0] = row[x * 4 + 2];
                    to[x * 4 + 1] = row[x * 4 + 1];
                    to[x * 4 + 2] = row[x * 4 + 0];
                    to[x * 4 + 3] = row[x * 4 + 3];
                }
            }
            gFullScreenCaptureWidth = desc.Width;
            gFullScreenCaptureHeight = desc.Height;
            gFullScreenCaptureCurrent = true;
        }
        if (width != 0 && height != 0 && out != nullptr) {
            for (uint32_t r = 0; r < height; r++) {
                // Scales by integer division: reading 480 rows into 240, r = 239 takes row 478, so
                // the result stays below the picture's height. Columns work the same way.
                const uint8_t* row = base + static_cast<size_t>(r * desc.Height / height) * m.RowPitch;
                for (uint32_t c = 0; c < width; c++) {
                    const uint8_t* p = row + static_cast<size_t>(c * desc.Width / width) * 4;
                    out[r * width + c] = D3D::Rgba5551(p[0], p[1], p[2], p[3]);
                }
            }
        }
    }
    mContext->Unmap(mStaging, 0);
}

// Reads the depth under each point with a compute shader and returns one 16-bit value per point.
// It leaves no render target bound, so StartDrawToFramebuffer must run before anything more is
// drawn.
DepthPointMap GfxRenderingAPIDX11::ReadPixelDepths(int id, const std::set<DepthPoint>& points) {
    DepthPointMap result;
    result.max_load_factor(1.0f);
    FramebufferEntry& fb = mFramebuffers.at(static_cast<size_t>(id));
    if (fb.depthView == nullptr) {
        // Without a readable depth buffer every point still gets an entry, with depth 0, so a
        // lookup of a requested point finds one.
        for (const auto& p : points) result.emplace(p, 0);
        return result;
    }
    if (points.empty()) {
        return result;
    }
    const uint64_t n = points.size();
    // All five objects share one capacity and are replaced together. It grows by doubling from at
    // least 1, so 5 points give room for 8: 64 bytes of points and 32 of results. Smaller requests
    // later reuse them.
    if (mPointCapacity < n) {
        Release(mPointBuffer);
        Release(mPointView);
        Release(mResultBuffer);
        Release(mResultView);
        Release(mResultStaging);
        uint64_t capacity = std::max<uint64_t>(mPointCapacity, 1);
        while (capacity < n) capacity *= 2;
        D3D11_BUFFER_DESC pd{};
        pd.ByteWidth = static_cast<UINT>(capacity * 8);
        pd.Usage = D3D11_USAGE_DYNAMIC;
        pd.BindFlags = D3D11_BIND_SHADER_RESOURCE;
        pd.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
        ThrowIfFailed(mDevice->CreateBuffer(&pd, nullptr, &mPointBuffer));
        // A typed buffer of points and a raw buffer of results: forms every HLSL compiler takes
        // for compute shaders 4.x (some cannot store to a structured buffer).
        D3D11_SHADER_RESOURCE_VIEW_DESC sv{};
        sv.Format = DXGI_FORMAT_R32G32_SINT;
        sv.ViewDimension = D3D11_SRV_DIMENSION_BUFFER;
        sv.Buffer.NumElements = static_cast<UINT>(capacity);
        ThrowIfFailed(mDevice->CreateShaderResourceView(mPointBuffer, &sv, &mPointView));
        D3D11_BUFFER_DESC rd{};
        rd.ByteWidth = static_cast<UINT>(capacity * 4);
        rd.Usage = D3D11_USAGE_DEFAULT;
        rd.BindFlags = D3D11_BIND_UNORDERED_ACCESS;
        rd.MiscFlags = D3D11_RESOURCE_MISC_BUFFER_ALLOW_RAW_VIEWS;
        ThrowIfFailed(mDevice->CreateBuffer(&rd, nullptr, &mResultBuffer));
        D3D11_UNORDERED_ACCESS_VIEW_DESC uv{};
        uv.Format = DXGI_FORMAT_R32_TYPELESS;
        uv.ViewDimension = D3D11_UAV_DIMENSION_BUFFER;
        uv.Buffer.NumElements = static_cast<UINT>(capacity);
        uv.Buffer.Flags = D3D11_BUFFER_UAV_FLAG_RAW;
        ThrowIfFailed(mDevice->CreateUnorderedAccessView(mResultBuffer, &uv, &mResultView));
        D3D11_BUFFER_DESC st{};
        st.ByteWidth = rd.ByteWidth;
        st.Usage = D3D11_USAGE_STAGING;
        st.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
        ThrowIfFailed(mDevice->CreateBuffer(&st, nullptr, &mResultStaging));
        mPointCapacity = capacity;
    }
    // A multisampled depth view has another shader resource type and needs its own shader, created
    // from the stored byte code when first used.
    if (fb.samples > 1 && mDepthShaderMsaa == nullptr) {
        ThrowIfFailed(mDevice->CreateComputeShader(mDepthShaderMsaaCode.data(), mDepthShaderMsaaCode.size(), nullptr,
                                                   &mDepthShaderMsaa));
    }
    const int texHeight = static_cast<int>(mTextures[fb.textureId].height);
    D3D11_MAPPED_SUBRESOURCE m{};
    // Discarding gives fresh storage, so there is no wait for an earlier dispatch that may still
    // be reading the old points.
    ThrowIfFailed(mContext->Map(mPointBuffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &m));
    auto* coords = static_cast<int32_t*>(m.pData);
    size_t i = 0;
    for (const auto& [x, y] : points) {
        coords[i * 2] = static_cast<int32_t>(x);
        // Points count y from the bottom, texture rows from the top: with a height of 240, y = 0
        // reads row 239.
        coords[i * 2 + 1] = texHeight - 1 - static_cast<int32_t>(y);
        i++;
    }
    mContext->Unmap(mPointBuffer, 0);
    ID3D11RenderTargetView* noTarget = nullptr;
    // A depth buffer bound for output cannot be read by a shader at the same time; Direct3D would
    // put null in its slot.
    mContext->OMSetRenderTargets(1, &noTarget, nullptr);
    ID3D11ShaderResourceView* views[2] = {fb.depthView, mPointView};
    mContext->CSSetShader(fb.samples > 1 ? mDepthShaderMsaa : mDepthShader, nullptr, 0);
    mContext->CSSetShaderResources(0, 2, views);
    mContext->CSSetUnorderedAccessViews(0, 1, &mResultView, nullptr);
    // One thread group per point. Results past n are left over from earlier calls and are not read
    // below.
    mContext->Dispatch(static_cast<UINT>(n), 1, 1);
    mContext->CopyResource(mResultStaging, mResultBuffer);
    ThrowIfFailed(mContext->Map(mResultStaging, 0, D3D11_MAP_READ, 0, &m));
    const auto* values = static_cast<const float*>(m.pData);
    i = 0;
    // The set iterates in the same order as when the coordinates were written, so value i belongs
    // to point i.
    for (const auto& p : points) {
        result.emplace(p, D3D::DepthTo16(values[i++]));
    }
    mContext->Unmap(mResultStaging, 0);
    ID3D11ShaderResourceView* noViews[2] = {};
    // Unbound so that the depth buffer can serve as an output again for the next drawing.
    mContext->CSSetShaderResources(0, 2, noViews);
    ID3D11UnorderedAccessView* noUav = nullptr;
    mContext->CSSetUnorderedAccessViews(0, 1, &noUav, nullptr);
    return result;
}

// Returns the view without adding a reference, so it is valid only until the frame buffer is
// rebuilt. It is 0 when there is no view, as for a multisampled frame buffer.
uintptr_t GfxRenderingAPIDX11::GetFramebufferTexture(int id) {
    return reinterpret_cast<uintptr_t>(mTextures[mFramebuffers.at(static_cast<size_t>(id)).textureId].view);
}

}  // namespace Fast
