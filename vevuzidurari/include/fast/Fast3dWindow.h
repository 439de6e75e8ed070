#pragma once

// The program's window: the one concrete Vev::Window. It owns the display-list interpreter,
// creates the window backend and rendering API from the saved backend id ("Window.Backend.Id"; on
// Linux 2, SDL with OpenGL, and 4, SDL with Vulkan, when saved and a Vulkan API is registered and
// supported), passes the backend's key and mouse-button events to the control deck, serves the
// fullscreen (F11, "Shortcuts.Fullscreen") and mouse-capture (F2, "Shortcuts.MouseCapture")
// shortcuts on key release, and draws one game picture per RunGraphicsCommands under the GUI.
//
// Per picture: PrepareFrame (marks the coming picture; its size is taken once, when the frame
// opens), RunGraphicsCommands (or DrawGraphicsCommands several times, then FinishFrame),
// HandleEvents. With PORT_TRACE_FRAMETIME set, every 2 s a "[frametime] ... pictures/s" line goes
// to standard error; with PORT_ALLOW_FRAME_DROP a picture the backend is not ready for and that
// holds nothing that must be drawn is dropped.
//
// The graphics debugger: OnInit creates its state (GetGfxDebugger) and, when the GUI has no "Gfx
// Debugger" window yet, that window. A picture that RunGraphicsCommands is asked to draw while
// the debugger's "Debug" request is pending becomes the list under inspection: RunGraphicsCommands
// holds it, redrawing it every frame up to the breakpoint with events handled and the GUI live,
// until "Resume Game" (the list is then drawn once in full) or until the window closes. The game's
// graphics task stays unfinished meanwhile, so the list stays valid and the game waits.
//
// Destruction shuts the GUI down first (its renderer glue needs the rendering API), then releases
// the interpreter's window, then deletes the rendering API and the backend. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fast/MatrixReplacements.h"
#include "vev/window/Window.h"

namespace Vev {
class ConsoleVariable;
class ControlDeck;
class ResourceManager;
}  // namespace Vev

namespace Fast {

class Fast3dGui;
class GfxDebugger;
class GfxRenderingAPI;
class GfxWindowBackend;
class Interpreter;

// What the check of a renderer found: usable, or why not and whether that lasts (no driver, no
// device: the next start finds the same) or may pass (a display that did not answer the check).
struct RendererCheck {
    bool usable = false;
    bool lasting = false;
    std::string why;
};

// A rendering API that another part of the program provides (the Vulkan one, backend id 4): its
// support check and its factory. Registered before the window initialises.
struct RenderingApiProvider {
    RendererCheck (*check)() = nullptr;
    GfxRenderingAPI* (*create)(std::shared_ptr<Vev::ConsoleVariable> consoleVariables,
                               std::shared_ptr<Vev::ResourceManager> resourceManager) = nullptr;
};
void RegisterVulkanRenderingApi(RenderingApiProvider provider);
// Registers the Vulkan API (GfxRenderingAPIVK) with its probe, Vulkan_Check; does nothing in a
// build without the Vulkan API.
void RegisterVulkanApiWithWindow();

// The frame-time report of one reporting window (exposed for tests and the benchmark).
struct FrameTimeSeries {
    std::vector<float> wait, run, gui, submit, cpu;
};
// "[frametime] %5.1f pictures/s  wait a/p ... cpu a/p  gpu ..." for n samples over `elapsed` s.
std::string FormatFrameTimeReport(const FrameTimeSeries& series, double elapsedSeconds, double gpuMilliseconds,
                                  double commandBuffers);
// The p95 index of n samples: min(n - 1, floor((n - 1) * 0.95 + 0.5)).
size_t FrameTimeP95Index(size_t n);
// Adds GPU seconds under a label (shown with PORT_TRACE_FRAMETIME=2).
void RecordGpuTime(const char* label, double seconds);
// Whether a window holds a picture for the graphics debugger now (any thread; the clock's freeze
// watch asks).
bool GfxDebuggerHoldsPicture();

class Fast3dWindow : public Vev::Window {
  public:
    Fast3dWindow(std::shared_ptr<Vev::Gui> gui, std::shared_ptr<Vev::MouseStateManager> mouseStateManager,
                 std::shared_ptr<Vev::Config> config, std::shared_ptr<Vev::ConsoleVariable> consoleVariables,
                 std::shared_ptr<Vev::ControlDeck> controlDeck);
    // A FastMouseStateManager with a 3-second cursor-hide delay.
    Fast3dWindow(std::shared_ptr<Vev::Gui> gui, std::shared_ptr<Vev::Config> config,
                 std::shared_ptr<Vev::ConsoleVariable> consoleVariables = nullptr,
                 std::shared_ptr<Vev::ControlDeck> controlDeck = nullptr);
    // A new Fast3dGui with these windows.
    Fast3dWindow(std::vector<std::shared_ptr<Vev::GuiWindow>> guiWindows, std::shared_ptr<Vev::Config> config,
                 std::shared_ptr<Vev::ConsoleVariable> consoleVariables,
                 std::shared_ptr<Vev::ControlDeck> controlDeck);
    explicit Fast3dWindow(std::shared_ptr<Vev::Config> config,
                          std::shared_ptr<Vev::ConsoleVariable> consoleVariables = nullptr,
                          std::shared_ptr<Vev::ControlDeck> controlDeck = nullptr);
    ~Fast3dWindow() override;

    void Close() override;
    void StartFrame() override;
    void PrepareFrame() override;
    void EndFrame() override;
    bool IsFrameReady() override;
    void HandleEvents() override;
    void SetCursorVisibility(bool visible) override;
    uint32_t GetWidth() override;
    uint32_t GetHeight() override;
    float GetCurrentAspectRatio() override;
    int32_t GetPosX() override;
    int32_t GetPosY() override;
    void SetMousePos(Vev::Coords pos) override;
    Vev::Coords GetMousePos() override;
    Vev::Coords GetMouseDelta() override;
    Vev::CoordsF GetMouseWheel() override;
    bool GetMouseState(uint32_t button) override;
    void SetMouseCapture(bool capture) override;
    bool IsMouseCaptured() override;
    uint32_t GetCurrentRefreshRate() override;
    // True for the SDL backends (2 and 4), which switch through SDL's fullscreen.
    bool SupportsWindowedFullscreen() override;
    bool CanDisableVerticalSync() override;
    void SetResolutionMultiplier(float multiplier) override;
    void SetMsaaLevel(int32_t level) override;
    void SetFullscreen(bool fullscreen) override;
    bool IsFullscreen() override;
    bool IsRunning() override;
    const char* GetKeyNameFromScancode(int32_t scancode) override;
    uintptr_t GetGfxFrameBuffer() override;
    void SetSize(uint32_t width, uint32_t height) override;
    void SetDimensions(uint32_t width, uint32_t height, int32_t posX, int32_t posY) override;
    void SetFullscreenAndSize(bool fullscreen, uint32_t width, uint32_t height) override;
    void SetFullscreenAndDimensions(bool fullscreen, uint32_t width, uint32_t height, int32_t posX,
                                    int32_t posY) override;
    Vev::Rect GetPrimaryMonitorRect() override;
    // "DirectX 11", "OpenGL", "Vulkan" for 1, 2, 4; empty otherwise.
    std::string GetWindowBackendName() override;

    // Creates the backend pair of the saved id. A saved renderer that cannot start gives way to the
    // first available one: for this start only when its check failed for a reason that may pass
    // (the settings keep naming it), else for good (the id and its name are saved). Either way the
    // player is told once, over the first picture (GetRendererNotice).
    void InitWindowManager();
    // The renderer the settings name that did not start at this start (0 when it did), why (its
    // check's words, Vulkan_Check's for Vulkan; the launcher's renderer card shows them), and the line over the first picture that says what is used instead.
    int32_t GetRendererNotStarted() const { return mRendererNotStarted; }
    const std::string& GetRendererNotStartedWhy() const { return mRendererWhy; }
    const std::string& GetRendererNotice() const { return mRendererNotice; }
    // Whether the settings still name it (its check failed for a reason that may pass).
    bool IsRendererChoiceKept() const { return mRendererChoiceKept; }
    // Draws one picture from the display list and presents it; false when it was dropped.
    virtual bool RunGraphicsCommands(const void* displayList, const MatrixReplacements& replacements);
    // Runs the list into the open frame (opening one when none is), without presenting.
    virtual bool DrawGraphicsCommands(const void* displayList, const MatrixReplacements& replacements);
    // Ends an open frame (the GUI, then the interpreter's frame end); nothing without one.
    virtual void FinishFrame();
    bool IsFrameOpen() const { return mFrameOpen; }

    virtual std::weak_ptr<Interpreter> GetInterpreterWeak() { return mInterpreter; }
    std::shared_ptr<Vev::ControlDeck> GetControlDeck();
    std::shared_ptr<Vev::ConsoleVariable> GetConsoleVariables();
    std::shared_ptr<GfxDebugger> GetGfxDebugger() { return mGfxDebugger; }
    GfxWindowBackend* GetWindowBackendObject() { return mWindowBackend; }
    GfxRenderingAPI* GetRenderingApi() { return mRenderingApi; }
    void SetTextureFilter(int32_t filter);
    virtual int32_t GetTargetFps();
    // Values below 1 are refused (the backend warns).
    virtual void SetTargetFps(int32_t fps);
    void SetMaxFrameLatency(int32_t latency);
    // Depth read-back at a window position: queue it, then read it.
    virtual void GetPixelDepthPrepare(float x, float y);
    virtual uint16_t GetPixelDepth(float x, float y);
    void EnableSrgbMode();
    void SetMicrocode(int32_t microcode);

  protected:
    void OnInit(const nlohmann::json& args) override;
    // Creates the window backend and rendering API of the id (2: SDL with OpenGL, 4: SDL with the
    // registered Vulkan API); logs and creates neither for any other id.
    virtual void CreateWindowBackendPair(int32_t id);
    // The mouse-state manager's per-frame update, the GUI's frame start, the interpreter's frame
    // preparation: once per picture.
    void OpenFrame();
    std::shared_ptr<Fast3dGui> GetFastGui();
    // One picture of the list, opened, drawn and presented.
    void DrawPicture(const void* displayList, const MatrixReplacements& replacements);
    // Serves the debugger's request with this list (see above).
    void HoldForDebugger(const void* displayList, const MatrixReplacements& replacements);

    bool mFrameOpen = false;
    GfxRenderingAPI* mRenderingApi = nullptr;
    GfxWindowBackend* mWindowBackend = nullptr;
    std::shared_ptr<Interpreter> mInterpreter;
    std::shared_ptr<Vev::ConsoleVariable> mConsoleVariables;
    std::shared_ptr<Vev::ControlDeck> mControlDeck;
    std::shared_ptr<GfxDebugger> mGfxDebugger;
    bool mInterpreterStarted = false;
    int32_t mRendererNotStarted = 0;
    bool mRendererChoiceKept = false;
    std::string mRendererWhy;
    std::string mRendererNotice;
    bool mRendererNoticeShown = false;
};

}  // namespace Fast
