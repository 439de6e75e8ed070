// Backend id 1 on Windows: the DXGI window with the Direct3D 11 rendering API, and the GUI on them
// through Dear ImGui's Win32 glue (window messages, input, cursor) and DX11 glue (drawn with the
// API's device and context).

#include <windows.h>

#include <d3d11.h>

#include <imgui.h>
#include <imgui_impl_dx11.h>
#include <imgui_impl_win32.h>

#include "../backends/dxgi/GfxWindowBackendDXGI.h"
#include "../backends/gfx_direct3d/GfxRenderingAPIDX11.h"
#include "WindowBackends.h"
#include "fast/Fast3dGui.h"

extern IMGUI_IMPL_API LRESULT ImGui_ImplWin32_WndProcHandler(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

namespace Fast {

namespace {

// Both sides of the GUI for one DirectX 11 pair.
class Dx11Gui final : public GuiPlatformHooks, public GuiRendererHooks {
  public:
    explicit Dx11Gui(GfxRenderingAPIDX11* api) : mApi(api) {}

    bool InitGuiPlatform(const GuiBackendHandles& handles) override { return ImGui_ImplWin32_Init(handles.window); }
    void NewGuiPlatformFrame() override { ImGui_ImplWin32_NewFrame(); }
    void ProcessGuiEvent(const GuiWindowEvent& event) override {
        ImGui_ImplWin32_WndProcHandler(static_cast<HWND>(event.handle), event.message,
                                       static_cast<WPARAM>(static_cast<uint32_t>(event.wParam)),
                                       static_cast<LPARAM>(event.lParam));
    }
    void ShutdownGuiPlatform() override { ImGui_ImplWin32_Shutdown(); }

    void InitGuiRenderer(SDL_Window*) override { ImGui_ImplDX11_Init(mApi->GetDevice(), mApi->GetContext()); }
    void NewGuiFrame() override { ImGui_ImplDX11_NewFrame(); }
    void DrawGuiData(ImDrawData* drawData) override { ImGui_ImplDX11_RenderDrawData(drawData); }
    void ShutdownGuiRenderer() override {
        ImGui_ImplDX11_Shutdown();
        if (mNearest != nullptr) {
            mNearest->Release();
            mNearest = nullptr;
        }
    }

    // The game view's nearest-magnification sampler: made once per run (nothing is bound, then or
    // later, when that fails) and bound to the pixel shader's slot 0.
    void BindNearestSampler() override {
        if (!mNearestTried) {
            mNearestTried = true;
            D3D11_SAMPLER_DESC desc{};
            desc.Filter = D3D11_FILTER_MIN_LINEAR_MAG_MIP_POINT;
            desc.AddressU = D3D11_TEXTURE_ADDRESS_CLAMP;
            desc.AddressV = D3D11_TEXTURE_ADDRESS_CLAMP;
            desc.AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
            desc.MipLODBias = 0.0f;
            desc.MaxAnisotropy = 0;
            desc.ComparisonFunc = D3D11_COMPARISON_ALWAYS;
            desc.MinLOD = 0.0f;
            desc.MaxLOD = D3D11_FLOAT32_MAX;
            if (FAILED(mApi->GetDevice()->CreateSamplerState(&desc, &mNearest))) {
                mNearest = nullptr;
            }
        }
        if (mNearest != nullptr) {
            mApi->GetContext()->PSSetSamplers(0, 1, &mNearest);
        }
    }

  private:
    GfxRenderingAPIDX11* mApi;
    bool mNearestTried = false;
    ID3D11SamplerState* mNearest = nullptr;
};

// The GUI glue of the window's pair; it outlives the pair's shutdown, which still calls it.
std::unique_ptr<Dx11Gui> gDx11Gui;

WindowBackendPair CreateDirect3DPair(const WindowBackendParts& parts) {
    std::weak_ptr<Fast3dGui> gui = parts.gui;
    auto* window = new GfxWindowBackendDXGI(
        parts.config, parts.fileDrop, parts.consoleVariables,
        [gui](HWND handle, UINT message, int32_t wParam, int32_t lParam) {
            if (auto target = gui.lock()) {
                GuiWindowEvent event;
                event.handle = handle;
                event.message = message;
                event.wParam = wParam;
                event.lParam = lParam;
                target->HandleWindowEvent(event);
            }
        });
    auto* api = new GfxRenderingAPIDX11(window, parts.consoleVariables, parts.resources);
    gDx11Gui = std::make_unique<Dx11Gui>(api);
    if (parts.gui) {
        parts.gui->SetPlatformHooks(gDx11Gui.get());
        parts.gui->SetRendererHooks(gDx11Gui.get());
    }
    return WindowBackendPair{window, api};
}

void StartDirect3DGui(const WindowBackendPair& pair, Fast3dGui* gui) {
    if (gui == nullptr) {
        return;
    }
    auto* window = static_cast<GfxWindowBackendDXGI*>(pair.window);
    auto* api = static_cast<GfxRenderingAPIDX11*>(pair.api);
    GuiBackendHandles handles;
    handles.window = window->GetWindowHandle();
    handles.context = api->GetContext();
    handles.device = api->GetDevice();
    gui->Init(handles);
}

}  // namespace

WindowBackendKind Direct3DWindowBackendKind() {
    WindowBackendKind kind;
    kind.id = 1;
    kind.name = "DirectX 11";
    kind.create = &CreateDirect3DPair;
    kind.startGui = &StartDirect3DGui;
    return kind;
}

}  // namespace Fast
