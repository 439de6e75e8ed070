/*
 * Joins Dear ImGui to the window and renderer in use, and shows the game's picture inside an ImGui
 * window. Backend id 2 draws the GUI with the stock OpenGL3 backend, while other ids go through
 * mRendererHooks; the platform side uses mPlatformHooks when set and SDL3 otherwise.
 * UpdateGameViewSize measures the view and tells the interpreter what size to render, and
 * DrawGameView later places the finished texture in that same view, both reading the same
 * settings. GUI textures are turned into RGBA where needed, uploaded through the interpreter's
 * rendering API and kept by name in mGuiTextures. The started flags make the frame and shutdown
 * calls do nothing until the matching init has succeeded.
 */
#include "fast/Fast3dGui.h"

#include <SDL3/SDL.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl3.h>
#include <imgui_internal.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>

#include "fast/Fast3dWindow.h"
#include "fast/GfxRenderingAPI.h"
#include "fast/GfxRenderingAPIOGL.h"
#include "fast/Interpreter.h"
#include "vev/config/ConsoleVariable.h"
#include "vev/config/FrameworkSettings.h"
#include "vev/core/Context.h"
#include "vev/resource/ResourceManager.h"
#include "vev/resource/type/GuiTexture.h"
#include "vev/window/Window.h"
#include "vev/window/gui/GameOverlay.h"

namespace Fast {

namespace {

// The view is a fixed pane behind the rest of the GUI: NoBringToFrontOnFocus keeps a click on the
// game from raising it over other ImGui windows.
constexpr ImGuiWindowFlags kGameViewFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                            ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                                            ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoBringToFrontOnFocus;

// The nearest-magnification sampler of the OpenGL game view, made once per run.
using GenSamplers = void (*)(int, unsigned int*);
using SamplerParameteri = void (*)(unsigned int, unsigned int, int);
using BindSampler = void (*)(unsigned int, unsigned int);
// The sampler is usable once both sampler and bind are non-zero. The separate tried flag remembers
// a failed attempt, so missing GL functions are not looked up again with each frame.
struct NearestSampler {
    bool tried = false;
    unsigned int sampler = 0;
    BindSampler bind = nullptr;
};
// Shared by the bind and unbind callbacks below, which run while ImGui's draw data is being
// rendered.
NearestSampler g_nearest;

// ImGui calls this from within RenderDrawData, when the GL context is current. That is why the GL
// functions are fetched and the sampler is made here, on first use, and not while the view is laid
// out. If a function is missing, nothing is bound and the picture keeps its texture's own filter.
void BindNearestSampler(const ImDrawList*, const ImDrawCmd*) {
    if (!g_nearest.tried) {
        g_nearest.tried = true;
        auto gen = reinterpret_cast<GenSamplers>(SDL_GL_GetProcAddress("glGenSamplers"));
        auto param = reinterpret_cast<SamplerParameteri>(SDL_GL_GetProcAddress("glSamplerParameteri"));
        g_nearest.bind = reinterpret_cast<BindSampler>(SDL_GL_GetProcAddress("glBindSampler"));
        if (gen != nullptr && param != nullptr && g_nearest.bind != nullptr) {
            gen(1, &g_nearest.sampler);
            if (g_nearest.sampler != 0) {
                // Shrinking stays linear and enlarging uses the nearest texel, so an upscaled
                // picture gets hard pixel edges while a reduced one is still smoothed.
                param(g_nearest.sampler, 0x2801 /* GL_TEXTURE_MIN_FILTER */, 0x2601 /* GL_LINEAR */);
                param(g_nearest.sampler, 0x2800 /* GL_TEXTURE_MAG_FILTER */, 0x2600 /* GL_NEAREST */);
                param(g_nearest.sampler, 0x2802 /* GL_TEXTURE_WRAP_S */, 0x812F /* GL_CLAMP_TO_EDGE */);
                param(g_nearest.sampler, 0x2803 /* GL_TEXTURE_WRAP_T */, 0x812F);
            }
        }
    }
    if (g_nearest.sampler != 0 && g_nearest.bind != nullptr) {
        // A sampler object bound to a texture unit overrides the filter and wrap settings of the
        // texture there. Unit 0 is the one the stock OpenGL3 backend draws from.
        g_nearest.bind(0, g_nearest.sampler);
    }
}

// Sampler 0 gives unit 0 back to the textures' own settings. Without this step, GUI images drawn
// after the game view would be sampled with the nearest filter too.
void UnbindNearestSampler(const ImDrawList*, const ImDrawCmd*) {
    if (g_nearest.sampler != 0 && g_nearest.bind != nullptr) {
        g_nearest.bind(0, 0);
    }
}

// DrawGameView passes the hooks pointer as the callback's user data. The callback runs later, when
// the draw data is rendered, so the hooks must still exist by then.
void BindHookedNearestSampler(const ImDrawList*, const ImDrawCmd* command) {
    static_cast<GuiRendererHooks*>(command->UserCallbackData)->BindNearestSampler();
}

// Halves go up for positive input, so 0.5 gives 1 and 0.4 gives 0. Negative input gives 0, because
// a negative float has no valid conversion to an unsigned type.
uint32_t RoundHalfAway(float value) {
    const float r = std::round(value);
    return r <= 0.0f ? 0u : static_cast<uint32_t>(r);
}

}  // namespace

// Checks the type and the byte count before anything is written, then expands each pixel to four
// bytes. On false, rgba is left as the caller passed it; on true, it holds width * height * 4
// bytes. Bit 0 of flags marks data that already has four bytes per pixel, which is copied as it
// is.
bool ConvertN64TextureToRgba(const N64TextureView& texture, const std::array<float, 4>& tint,
                             std::vector<uint8_t>& rgba) {
    const size_t pixels = static_cast<size_t>(texture.width) * texture.height;
    const bool ready = (texture.flags & 1u) != 0;
    const uint32_t type = texture.type;
    // Types 3 and 4 are refused even with the ready bit set. Other numbers outside 1 to 9 are
    // accepted only with that bit, since the type no longer decides the layout then.
    const bool refused = type == 3 || type == 4 || (!ready && (type < 1 || type > 9));
    size_t needed = 0;
    if (!refused) {
        if (ready || type == 1) {
            needed = pixels * 4;
        } else if (type == 2 || type == 9) {
            needed = pixels * 2;
        } else if (type == 5 || type == 7) {
            // Two pixels share a byte, so an odd count is rounded up: a 5x3 texture has 15 pixels
            // and needs 8 bytes.
            needed = (pixels + 1) / 2;
        } else {
            needed = pixels;
        }
    }
    if (refused || texture.data == nullptr || texture.size < needed) {
        spdlog::warn("ImGui::ResourceLoad: Attempting to load unsupported image type");
        return false;
    }
    rgba.assign(pixels * 4, 0);
    const uint8_t* in = texture.data;
    for (size_t i = 0; i < pixels; i++) {
        uint8_t* out = &rgba[i * 4];
        if (ready || type == 1) {
            std::copy_n(in + i * 4, 4, out);
            continue;
        }
        switch (type) {
            case 2: {
                // The high byte comes first, whatever the machine's byte order. Five bits each of
                // red, green and blue are followed by one alpha bit: bytes F8 01 make 0xF801,
                // which gives 255, 0, 0 and alpha 255.
                const uint16_t v = static_cast<uint16_t>(in[i * 2] << 8 | in[i * 2 + 1]);
                out[0] = static_cast<uint8_t>(((v >> 11) & 31) * 255 / 31);
                out[1] = static_cast<uint8_t>(((v >> 6) & 31) * 255 / 31);
                out[2] = static_cast<uint8_t>(((v >> 1) & 31) * 255 / 31);
                out[3] = (v & 1) ? 255 : 0;
                break;
            }
            case 5: {
                // Even pixels sit in the high half of the byte and odd pixels in the low half.
                // Pixels are counted across the whole texture, so a row of odd width does not
                // start on a fresh byte.
                const uint8_t nibble = (i & 1) ? (in[i / 2] & 0xF) : (in[i / 2] >> 4);
                // Multiplying by 17 spreads 0 to 15 over 0 to 255 exactly (8 gives 136, 15 gives
                // 255). Alpha gets the same value as the colour, so dark pixels are also
                // transparent.
                std::fill_n(out, 4, static_cast<uint8_t>(nibble * 17));
                break;
            }
            case 6:
                std::fill_n(out, 4, in[i]);
                break;
            case 7: {
                const uint8_t nibble = (i & 1) ? (in[i / 2] & 0xF) : (in[i / 2] >> 4);
                // The upper three bits are intensity and the lowest bit is alpha. A nibble of 0xB
                // has intensity 5, giving 5 * 255 / 7 = 182, and alpha 255.
                const auto intensity = static_cast<uint8_t>((nibble >> 1) * 255 / 7);
                std::fill_n(out, 3, intensity);
                out[3] = (nibble & 1) ? 255 : 0;
                break;
            }
            case 8:
                // The high half is intensity and the low half alpha: 0xF8 gives 255 for the three
                // colours and 136 for alpha.
                std::fill_n(out, 3, static_cast<uint8_t>((in[i] >> 4) * 17));
                out[3] = static_cast<uint8_t>((in[i] & 0xF) * 17);
                break;
            case 9:
                std::fill_n(out, 3, in[i * 2]);
                out[3] = in[i * 2 + 1];
                break;
            default:
                break;
        }
    }
    // White leaves the values as they are, so the pass is skipped. Otherwise each channel is
    // scaled by its own factor and cut to a whole number: 201 at 0.5 becomes 100. The factors must
    // stay within 0 to 1 for the result to fit a byte.
    if (tint != std::array<float, 4>{1.0f, 1.0f, 1.0f, 1.0f}) {
        for (size_t i = 0; i < rgba.size(); i++) {
            rgba[i] = static_cast<uint8_t>(static_cast<float>(rgba[i]) * tint[i % 4]);
        }
    }
    return true;
}

Fast3dGui::Fast3dGui() : Fast3dGui(std::vector<std::shared_ptr<Vev::GuiWindow>>{}) {}

Fast3dGui::Fast3dGui(std::vector<std::shared_ptr<Vev::GuiWindow>> guiWindows) : Vev::Gui(std::move(guiWindows)) {}

Fast3dGui::~Fast3dGui() = default;

// Prefers the window stored by Init and falls back to the base class's mWindow. With neither it
// gives -1, which matches none of the ids tested in this class.
int32_t Fast3dGui::BackendId() {
    return mFastWindow ? mFastWindow->GetWindowBackend() : (mWindow ? mWindow->GetWindowBackend() : -1);
}

// The handles and the window are stored before the base class is initialised, because
// InitPlatformBackend and InitRendererBackend read them. MarkInitialized comes last, so a
// dependency that throws leaves the GUI unmarked.
void Fast3dGui::Init(GuiBackendHandles handles) {
    mHandles = handles;
    auto context = RequireDependency(GetContext(), "Context");
    mFastWindow = context->GetChildren().GetFirst<Vev::Window>();
    if (!mFastWindow) {
        throw std::runtime_error("Component 'Fast3dGui' requires dependency 'Window' to exist before use");
    }
    mFastConsoleVariables =
        RequireDependency(context->GetChildren().GetFirst<Vev::ConsoleVariable>(), "ConsoleVariable");
    mFastResourceManager =
        RequireDependency(context->GetChildren().GetFirst<Vev::ResourceManager>(), "ResourceManager");
    Vev::Gui::OnInit(nlohmann::json());
    MarkInitialized();
}

namespace {

// The events a script's input stands in for.
bool IsUserInput(const SDL_Event& event) {
    // Enter, leave and focus events count as input too, since ImGui's SDL backend feeds them into
    // its pointer and focus state. Events not listed here, such as a display change, still reach
    // ImGui while a script is in charge.
    switch (event.type) {
        case SDL_EVENT_MOUSE_MOTION:
        case SDL_EVENT_MOUSE_BUTTON_DOWN:
        case SDL_EVENT_MOUSE_BUTTON_UP:
        case SDL_EVENT_MOUSE_WHEEL:
        case SDL_EVENT_KEY_DOWN:
        case SDL_EVENT_KEY_UP:
        case SDL_EVENT_TEXT_INPUT:
        case SDL_EVENT_TEXT_EDITING:
        case SDL_EVENT_WINDOW_MOUSE_ENTER:
        case SDL_EVENT_WINDOW_MOUSE_LEAVE:
        case SDL_EVENT_WINDOW_FOCUS_GAINED:
        case SDL_EVENT_WINDOW_FOCUS_LOST:
            return true;
        default:
            return false;
    }
}

}  // namespace

// When a script takes over, input from the desktop that ImGui has queued but not yet handled is
// thrown away, so it cannot mix with the script's. Passing true again leaves the queue alone,
// which keeps the events the script has added since.
void Fast3dGui::SetInputFromScript(bool fromScript) {
    if (fromScript && !mInputFromScript && ImGui::GetCurrentContext() != nullptr) {
        ImGui::GetCurrentContext()->InputEventsQueue.resize(0);
    }
    mInputFromScript = fromScript;
}

// Looks the window up itself if Init has not stored it yet. The event is dropped until the window
// is initialised, ImGui has a context and the platform backend has started.
void Fast3dGui::HandleWindowEvent(GuiWindowEvent event) {
    if (!mFastWindow) {
        if (auto context = GetContext()) {
            mFastWindow = context->GetChildren().GetFirst<Vev::Window>();
        }
    }
    if (!mFastWindow || !mFastWindow->IsInitialized() || mFastWindow->GetWindowBackend() <= 0 ||
        ImGui::GetCurrentContext() == nullptr || !mPlatformStarted) {
        return;
    }
    const int32_t id = mFastWindow->GetWindowBackend();
    // Ids 2 to 4 hand SDL events to ImGui's SDL backend. Events without an SDL payload go to the
    // platform hooks, if there are some. An SDL event under another id reaches neither.
    if (id >= 2 && id <= 4 && event.sdl != nullptr) {
        if (mInputFromScript && IsUserInput(*event.sdl)) {
            return;
        }
        ImGui_ImplSDL3_ProcessEvent(event.sdl);
    } else if (mPlatformHooks != nullptr && event.sdl == nullptr) {
        mPlatformHooks->ProcessGuiEvent(event);
    }
}

// AutoAll makes the SDL backend open every gamepad and merge their input. It needs a started
// backend, so InitPlatformBackend calls it after setting mPlatformStarted.
void Fast3dGui::SetupGamepadMode() {
    const int32_t id = BackendId();
    if (id >= 2 && id <= 4 && mPlatformStarted) {
        ImGui_ImplSDL3_SetGamepadMode(ImGui_ImplSDL3_GamepadMode_AutoAll, nullptr, 0);
    }
}

// Hooks take over the platform side completely when they are set, whatever the backend id. Without
// hooks, ids 2 and 4 start the SDL backend, and for other ids mPlatformStarted stays as it was.
void Fast3dGui::InitPlatformBackend() {
    // Only a Fast3dWindow has an interpreter to hand over; with another window type mInterpreter
    // is left unchanged.
    if (auto fast = std::dynamic_pointer_cast<Fast3dWindow>(mFastWindow ? mFastWindow : mWindow)) {
        mInterpreter = fast->GetInterpreterWeak();
    }
    if (mPlatformHooks != nullptr) {
        mPlatformStarted = mPlatformHooks->InitGuiPlatform(mHandles);
        return;
    }
    const int32_t id = BackendId();
    if (id != 2 && id != 4) {
        return;
    }
    // Makes SDL produce mouse events from touches, so ImGui can be used by finger.
    SDL_SetHint("SDL_TOUCH_MOUSE_EVENTS", "1");
    if (Vev::ReadSetting(*mConsoleVariables, Vev::FrameworkSetting::kAllowBackgroundInputs)) {
        // Lets gamepad events arrive while the window does not have the focus, which SDL otherwise
        // holds back.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    }
    auto* window = static_cast<SDL_Window*>(mHandles.window);
    mPlatformStarted = id == 2 ? ImGui_ImplSDL3_InitForOpenGL(window, mHandles.context)
                               : ImGui_ImplSDL3_InitForVulkan(window);
    SetupGamepadMode();
}

// Takes the same branch as the init did, so mPlatformHooks must not change between the two.
// Clearing the flag makes a second call harmless.
void Fast3dGui::ShutdownPlatformBackend() {
    if (mPlatformStarted) {
        if (mPlatformHooks != nullptr) {
            mPlatformHooks->ShutdownGuiPlatform();
        } else {
            ImGui_ImplSDL3_Shutdown();
        }
        mPlatformStarted = false;
    }
}

// Id 2 is tested before the hooks, so OpenGL uses the stock backend even if renderer hooks are
// set. The hooks return no result, so their renderer counts as started once called. Only id 4 gets
// the SDL window; other ids receive null.
void Fast3dGui::InitRendererBackend() {
    const int32_t id = BackendId();
    if (id == 2) {
        mRendererStarted = ImGui_ImplOpenGL3_Init("#version 120");
    } else if (mRendererHooks != nullptr) {
        mRendererHooks->InitGuiRenderer(id == 4 ? static_cast<SDL_Window*>(mHandles.window) : nullptr);
        mRendererStarted = true;
    }
}

// Relies on the backend id and the hooks still being those of InitRendererBackend, so it must run
// while the window is still there to report its id.
void Fast3dGui::ShutdownRendererBackend() {
    if (!mRendererStarted) {
        return;
    }
    mRendererStarted = false;
    const int32_t id = BackendId();
    if (id == 2) {
        ImGui_ImplOpenGL3_Shutdown();
    } else if (mRendererHooks != nullptr) {
        mRendererHooks->ShutdownGuiRenderer();
    }
}

void Fast3dGui::NewRendererFrame() {
    if (!mRendererStarted) {
        return;
    }
    if (BackendId() == 2) {
        ImGui_ImplOpenGL3_NewFrame();
    } else if (mRendererHooks != nullptr) {
        mRendererHooks->NewGuiFrame();
    }
}

void Fast3dGui::NewPlatformFrame() {
    if (mPlatformStarted) {
        if (mPlatformHooks != nullptr) {
            mPlatformHooks->NewGuiPlatformFrame();
        } else {
            // What the platform's frame start queues (the pointer read back from the desktop, a
            // pending leave, gamepad navigation) is the desktop's input too.
            ImVector<ImGuiInputEvent>& queue = ImGui::GetCurrentContext()->InputEventsQueue;
            // The size is noted first so that only what the SDL frame start appended is cut off.
            // With 3 script events queued and 2 added by the call, the queue goes back to 3 and
            // the script's events survive.
            const int queued = queue.Size;
            ImGui_ImplSDL3_NewFrame();
            if (mInputFromScript && queue.Size > queued) {
                queue.resize(queued);
            }
        }
    }
}

void Fast3dGui::RenderDrawData(ImDrawData* drawData) {
    if (!mRendererStarted) {
        return;
    }
    if (BackendId() == 2) {
        ImGui_ImplOpenGL3_RenderDrawData(drawData);
        // What the GUI drew is not the API's: the window's back buffer holds more than its picture.
        auto interpreter = drawData != nullptr && drawData->TotalVtxCount > 0 ? GetInterpreter() : nullptr;
        // An empty draw list changes nothing in the back buffer, so it is not reported. The cast
        // gives null for a rendering API that is not the OpenGL one.
        if (auto* api = interpreter ? dynamic_cast<GfxRenderingAPIOGL*>(interpreter->GetRenderingApi()) : nullptr) {
            api->WindowDrawnOver();
        }
    } else if (mRendererHooks != nullptr) {
        mRendererHooks->DrawGuiData(drawData);
    }
}

// Begins the view for both UpdateGameViewSize and DrawGameView; since the window name is the same,
// the later call in a frame continues the same ImGui window. Zero padding and borders let the
// content area reach the window's edges. Each call must be matched by CloseGameView.
void Fast3dGui::OpenGameView() {
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_ChildBorderSize, 0.0f);
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4(0.0f, 0.0f, 0.0f, 0.0f));
    ImGui::Begin(kGameViewWindowName, nullptr, kGameViewFlags);
    // Begin has taken the styles by now, so they are removed before anything is drawn inside. The
    // counts must match the pushes above: three variables and one colour.
    ImGui::PopStyleVar(3);
    ImGui::PopStyleColor();
}

// ImGui requires End after Begin even if the window is collapsed or clipped, which is why Begin's
// result is not consulted.
void Fast3dGui::CloseGameView() {
    ImGui::End();
}

// Takes a snapshot of the settings so the two Compute functions work on plain values. It is read
// again for sizing and for drawing, so a changed setting takes effect without being announced.
GameViewSettings ReadGameViewSettings(Vev::ConsoleVariable& cvars, float multiplier) {
    GameViewSettings s;
    s.multiplier = multiplier;
    namespace Keys = Vev::FrameworkSetting;
    s.matchPixels = Vev::ReadSetting(cvars, Keys::kMatchPixels);
    s.advanced = Vev::ReadSetting(cvars, Keys::kAdvancedResolution);
    s.aspectX = Vev::ReadSetting(cvars, Keys::kAspectRatioX);
    s.aspectY = Vev::ReadSetting(cvars, Keys::kAspectRatioY);
    s.verticalPixels = Vev::ReadSetting(cvars, Keys::kVerticalPixelCount);
    s.verticalToggle = Vev::ReadSetting(cvars, Keys::kVerticalResolutionToggle);
    s.pixelPerfect = Vev::ReadSetting(cvars, Keys::kPixelPerfect);
    s.ignoreAspectCorrection = Vev::ReadSetting(cvars, Keys::kIgnoreAspectCorrection);
    s.lowResMode = Vev::ReadSetting(cvars, Keys::kLowResMode);
    return s;
}

// Works in three stages, the later ones overriding the earlier: view size times multiplier, then
// the advanced settings, then the low resolution mode. A 1280x720 view at multiplier 2 gives
// 2560x1440, but with mode 2 the result is 426x240 regardless.
void ComputeGameViewRenderSize(const GameViewSettings& s, ImVec2 avail, float fbScale, uint32_t* outWidth,
                               uint32_t* outHeight) {
    avail.x = std::max(avail.x, 0.0f);
    avail.y = std::max(avail.y, 0.0f);
    float multiplier = s.multiplier;
    // ImGui sizes are in window units, so on a display with scale 2 the factor is doubled to get
    // one rendered pixel per physical pixel.
    if (s.matchPixels && fbScale > 0.0f) {
        multiplier *= fbScale;
    }
    uint32_t width = RoundHalfAway(multiplier * avail.x);
    uint32_t height = RoundHalfAway(multiplier * avail.y);

    if (s.advanced) {
        const bool aspectSet = s.aspectX > 0.0f && s.aspectY > 0.0f;
        int64_t w = width;
        int64_t h = height;
        // The row count is fixed and the width follows from the aspect ratio: 16:9 at 1080 rows
        // gives 1920. With no ratio set the view's own shape is used, so a 1280x720 view at 480
        // rows gives 853.
        if (s.verticalToggle) {
            if (aspectSet) {
                w = std::lround(s.aspectX * static_cast<float>(s.verticalPixels) / s.aspectY);
            } else if (avail.y > 0.0f) {
                w = std::lround(avail.x * static_cast<float>(s.verticalPixels) / avail.y);
            }
            h = s.verticalPixels;
        } else if (aspectSet) {
            const float viewW = std::trunc(avail.x);
            const float viewH = std::trunc(avail.y);
            const float viewRatio = viewW > 0.0f ? viewH / viewW : 0.0f;
            // Fits the wanted shape inside the view. If it is taller than the view, the height
            // stays and the width shrinks; otherwise the width stays and the height changes. For
            // 4:3 in a 1920x1080 view at multiplier 1, 0.75 exceeds 0.5625, so the result is
            // 1440x1080.
            if (s.aspectY / s.aspectX > viewRatio) {
                w = std::lround(s.aspectX * static_cast<float>(h) / s.aspectY);
            } else {
                h = std::lround(s.aspectY * static_cast<float>(w) / s.aspectX);
            }
        }
        // The limits are applied while the values are still signed 64-bit, so a zero or negative
        // size becomes the minimum and does not wrap to a huge unsigned number.
        width = static_cast<uint32_t>(std::clamp<int64_t>(w, 320, 8096));
        height = static_cast<uint32_t>(std::clamp<int64_t>(h, 240, 4320));
    }

    switch (s.lowResMode) {
        case 1:
            width = 320;
            height = 240;
            break;
        case 2:
            // Keeps the view's shape at 240 rows, dropping the fraction: 1280 * 240 / 720 gives
            // 426. An empty view has no shape, so the 4:3 width is used.
            width = avail.y > 0.0f ? static_cast<uint32_t>(avail.x * 240.0f / avail.y) : 320;
            height = 240;
            break;
        case 3:
            width = avail.y > 0.0f ? static_cast<uint32_t>(avail.x * 480.0f / avail.y) : 640;
            height = 480;
            break;
        default:
            break;
    }
    *outWidth = width;
    *outHeight = height;
}

// Gives the picture's position and size in ImGui units, starting from a picture that fills the
// view. Pixel-perfect placement is tried first; if it does not apply or does not fit, the 4:3 mode
// or the aspect correction decides.
GameViewPlacement ComputeGameViewPlacement(const GameViewSettings& s, ImVec2 avail, float fbScale, uint32_t renderW,
                                           uint32_t renderH) {
    GameViewPlacement p{ImVec2(0.0f, 0.0f), avail};
    if (s.advanced && s.pixelPerfect && s.lowResMode != 1) {
        const float scale = fbScale > 0.0f ? fbScale : 1.0f;
        // Whole multiples only make sense in physical pixels, so the view is first converted from
        // ImGui units.
        const float m = std::floor(avail.x * scale + 0.5f);
        const float n = std::floor(avail.y * scale + 0.5f);
        if (renderW != 0 && renderH != 0) {
            // The largest whole multiple that fits in both directions. A 640x480 picture in a
            // 1920x1080 view fits 3 times across and 2 times down, so it is drawn at 1280x960 at
            // (320, 60). A picture larger than the view gives 0 and falls through to the placement
            // below.
            const int k = static_cast<int>(std::min(std::floor(m / static_cast<float>(renderW)),
                                                    std::floor(n / static_cast<float>(renderH))));
            if (k > 0) {
                const float kw = static_cast<float>(k) * static_cast<float>(renderW);
                const float kh = static_cast<float>(k) * static_cast<float>(renderH);
                p.size = ImVec2(kw / scale, kh / scale);
                // The border is floored in pixels before going back to ImGui units, so the picture
                // starts on a whole pixel and its texels stay aligned.
                p.pos = ImVec2(std::floor((m - kw) / 2.0f) / scale, std::floor((n - kh) / 2.0f) / scale);
                return p;
            }
        }
    }
    if (s.lowResMode == 1) {
        // Shows the 320x240 picture as 4:3 over the full height: in a 1920x1080 view it is 1440
        // wide at x = 240. In a view narrower than 4:3 the position turns negative, which keeps
        // the picture centred with its sides outside.
        const float e = 320.0f * avail.y / 240.0f;
        p.pos = ImVec2(std::floor(avail.x / 2.0f - e / 2.0f), 0.0f);
        p.size = ImVec2(e, avail.y);
    } else if (s.advanced && !s.ignoreAspectCorrection && renderW != 0 && renderH != 0) {
        // Holds the width needed at full height and the height needed at full width; an offset of
        // zero or more means that side fits. For a 1440x1080 picture in a 1920x1080 view both are
        // 1440, so x becomes 240 and the width 1440, while the vertical offset of -180 leaves the
        // height at 1080.
        const ImVec2 candidate(avail.y * static_cast<float>(renderW) / static_cast<float>(renderH),
                               avail.x * static_cast<float>(renderH) / static_cast<float>(renderW));
        const float offX = std::floor(avail.x / 2.0f - candidate.x / 2.0f);
        const float offY = std::floor(avail.y / 2.0f - candidate.y / 2.0f);
        if (offX >= 0.0f) {
            p.pos.x = offX;
            p.size.x = candidate.x;
        }
        if (offY >= 0.0f) {
            p.pos.y = offY;
            p.size.y = candidate.y;
        }
    }
    return p;
}

// Must run before the picture is rendered, because it sets the size the interpreter renders at.
// The interpreter is checked before the view is opened, so the early return does not leave a Begin
// without its End.
void Fast3dGui::UpdateGameViewSize() {
    auto interpreter = GetInterpreter();
    if (!interpreter) {
        return;
    }
    OpenGameView();
    const ImVec2 pos = ImGui::GetWindowPos();
    ImVec2 avail = ImGui::GetContentRegionAvail();
    // A very small window can report negative space, which must not reach the unsigned conversions
    // below.
    avail.x = std::max(avail.x, 0.0f);
    avail.y = std::max(avail.y, 0.0f);
    // ImGui may report the position in desktop coordinates, so the main window's corner is
    // subtracted to make the viewport relative to it.
    interpreter->output.game_viewport.x = static_cast<int16_t>(pos.x - mMainWindowPos.x);
    interpreter->output.game_viewport.y = static_cast<int16_t>(pos.y - mMainWindowPos.y);
    interpreter->output.game_viewport.width = static_cast<uint32_t>(avail.x);
    interpreter->output.game_viewport.height = static_cast<uint32_t>(avail.y);
    const GameViewSettings settings = ReadGameViewSettings(*mConsoleVariables, interpreter->output.internal_resolution);
    uint32_t width = 0, height = 0;
    ComputeGameViewRenderSize(settings, avail, ImGui::GetIO().DisplayFramebufferScale.x, &width, &height);
    interpreter->SetGuiRenderSize(width, height);
    CloseGameView();
}

// Without an interpreter the picture size stays 0x0, which makes the placement skip the steps that
// divide by it. The view is opened and closed even if there is no texture to show.
void Fast3dGui::DrawGameView() {
    OpenGameView();
    if (auto overlay = GetGameOverlay()) {
        overlay->Draw();
    }
    auto interpreter = GetInterpreter();
    uint32_t renderW = 0, renderH = 0;
    if (interpreter) {
        interpreter->GetDimensions(&renderW, &renderH);
    }
    const GameViewSettings settings =
        ReadGameViewSettings(*mConsoleVariables, interpreter ? interpreter->output.internal_resolution : 1.0f);
    const GameViewPlacement placement = ComputeGameViewPlacement(
        settings, ImGui::GetContentRegionAvail(), ImGui::GetIO().DisplayFramebufferScale.x, renderW, renderH);

    const uintptr_t texture = mFastWindow ? mFastWindow->GetGfxFrameBuffer() : 0;
    if (texture != 0) {
        const bool nearest =
            Vev::ReadSetting(*mConsoleVariables, Vev::FrameworkSetting::kNearestUpscale) && interpreter;
        const bool nearestCallback = nearest && BackendId() == 2;
        // A renderer of its own (Direct3D 11) binds its sampler through its hooks.
        const bool hookedNearest = nearest && BackendId() == 1 && mRendererHooks != nullptr;
        // The overlay has moved ImGui's cursor, so it is set explicitly to where the picture
        // belongs.
        ImGui::SetCursorPos(placement.pos);
        if (nearestCallback) {
            // Callbacks are queued in the draw list and run later in list order: bind, image,
            // unbind, reset. Adding them in another order would give the sampler to the wrong
            // draws.
            ImGui::GetWindowDrawList()->AddCallback(&BindNearestSampler, nullptr);
        } else if (hookedNearest) {
            ImGui::GetWindowDrawList()->AddCallback(&BindHookedNearestSampler, mRendererHooks);
        }
        // OpenGL keeps the game's frame buffer bottom row first (the interpreter does not ask it
        // inverted), so the view samples it from the top row down.
        const bool bottomUp = BackendId() == 2;
        ImGui::Image(ImTextureRef(static_cast<ImTextureID>(texture)), placement.size,
                     ImVec2(0.0f, bottomUp ? 1.0f : 0.0f), ImVec2(1.0f, bottomUp ? 0.0f : 1.0f));
        if (nearestCallback) {
            ImGui::GetWindowDrawList()->AddCallback(&UnbindNearestSampler, nullptr);
        }
        if (nearestCallback || hookedNearest) {
            // Tells the renderer to set its own state again, since the callbacks may have changed
            // it for the GUI draws that follow.
            ImGui::GetWindowDrawList()->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
        }
    }
    CloseGameView();
}

// The fitting multiple comes from the tighter side: a 320x240 picture in a 1280x720 view fits 720
// / 240 = 3 times. A chosen factor of 5 is then cut to 3 unless exceeding is allowed, and
// automatic fitting with an excess of 1 gives 4.
int16_t Fast3dGui::GetIntegerScaleFactor() {
    auto interpreter = GetInterpreter();
    if (!interpreter) {
        return 1;
    }
    uint32_t renderW = 0, renderH = 0;
    interpreter->GetDimensions(&renderW, &renderH);
    const uint32_t viewW = interpreter->output.game_viewport.width;
    const uint32_t viewH = interpreter->output.game_viewport.height;
    // A minimised view or an empty picture has no fitting multiple.
    uint32_t fitting = 1;
    if (renderW != 0 && renderH != 0 && viewW != 0 && viewH != 0) {
        const float renderRatio = static_cast<float>(renderH) / static_cast<float>(renderW);
        const float viewRatio = static_cast<float>(viewH) / static_cast<float>(viewW);
        fitting = renderRatio > viewRatio ? viewH / renderH : viewW / renderW;
    }
    auto& cvars = *mConsoleVariables;
    // Signed and wide, so that a negative ExceedBoundsBy can lower the multiple without wrapping.
    int64_t factor;
    if (cvars.GetInteger("gAdvancedResolution.IntegerScale.FitAutomatically", 0) != 0) {
        factor = static_cast<int64_t>(fitting) + cvars.GetInteger("gAdvancedResolution.IntegerScale.ExceedBoundsBy", 0);
    } else {
        factor = cvars.GetInteger("gAdvancedResolution.IntegerScale.Factor", 1);
        if (cvars.GetInteger("gAdvancedResolution.IntegerScale.NeverExceedBounds", 1) != 0 &&
            static_cast<int64_t>(fitting) < factor) {
            factor = fitting;
        }
    }
    const auto result = static_cast<int16_t>(factor);
    // A picture larger than the view has a fitting multiple of 0, and settings may give less; the
    // caller still gets at least 1.
    return result < 2 ? int16_t{1} : result;
}

// Turns the rendering API's texture id into the handle ImGui draws with, or 0 when there is no
// interpreter or rendering API.
uintptr_t Fast3dGui::GetTextureHandleById(uint32_t textureId) {
    auto interpreter = GetInterpreter();
    GfxRenderingAPI* api = interpreter ? interpreter->GetRenderingApi() : nullptr;
    return api != nullptr ? api->GetGuiTextureHandle(textureId) : 0;
}

bool Fast3dGui::HasGuiTexture(const std::string& name) {
    return mGuiTextures.count(name) != 0;
}

uintptr_t Fast3dGui::GetGuiTextureByName(const std::string& name) {
    auto it = mGuiTextures.find(name);
    return it != mGuiTextures.end() ? GetTextureHandleById(it->second.id) : 0;
}

ImVec2 Fast3dGui::GetGuiTextureSize(const std::string& name) {
    auto it = mGuiTextures.find(name);
    if (it == mGuiTextures.end()) {
        return ImVec2(0.0f, 0.0f);
    }
    return ImVec2(static_cast<float>(it->second.width), static_cast<float>(it->second.height));
}

// The API is checked before the old texture is released, so without a renderer the name keeps what
// it had. The new texture is selected first because the sampler and upload calls carry no id.
// guiTexture may be null; otherwise it receives the new id.
void Fast3dGui::UploadGuiTexture(const std::string& name, const uint8_t* rgba, uint32_t width, uint32_t height,
                                 Vev::GuiTexture* guiTexture) {
    auto interpreter = GetInterpreter();
    GfxRenderingAPI* api = interpreter ? interpreter->GetRenderingApi() : nullptr;
    if (api == nullptr) {
        return;
    }
    // A name in use gives up its old texture.
    UnloadGuiTexture(name);
    const uint32_t id = api->NewTexture();
    api->SelectTexture(0, id);
    api->SetSamplerParameters(0, false, 0, 0);
    api->UploadTexture(rgba, width, height);
    mGuiTextures[name] = GuiTextureEntry{id, width, height};
    if (guiTexture != nullptr) {
        guiTexture->TextureId = id;
    }
}

void Fast3dGui::LoadGuiTexture(const std::string& name, const std::string& path) {
    auto initData = std::make_shared<Vev::ResourceInitData>();
    initData->Type = static_cast<uint32_t>(Vev::ResourceType::GuiTexture);
    initData->ResourceVersion = 0;  // the version the GUI's picture factory is registered under
    initData->Identifier = Vev::ResourceIdentifier(path);
    auto resource = mFastResourceManager ? mFastResourceManager->LoadResourceAtPath(path, false, initData) : nullptr;
    auto texture = std::dynamic_pointer_cast<Vev::GuiTexture>(resource);
    // The sizes are signed in the resource, so they are checked before being cast to unsigned. A
    // resource that is missing or of another type also ends here, leaving the name's earlier
    // texture in place.
    if (!texture || texture->Data == nullptr || texture->Width <= 0 || texture->Height <= 0) {
        return;
    }
    UploadGuiTexture(name, texture->Data, static_cast<uint32_t>(texture->Width), static_cast<uint32_t>(texture->Height),
                     texture.get());
}

void Fast3dGui::LoadGuiTexture(const std::string& name, const N64TextureView& texture,
                               const std::array<float, 4>& tint) {
    std::vector<uint8_t> rgba;
    if (!ConvertN64TextureToRgba(texture, tint, rgba)) {
        return;
    }
    // The pixels live in a local buffer that ends with this call, so the upload must be done with
    // them by the time it returns.
    UploadGuiTexture(name, rgba.data(), texture.width, texture.height, nullptr);
}

// An unknown name is ignored, which lets UploadGuiTexture call this without a check. The entry is
// dropped even when no rendering API is left to delete the texture.
void Fast3dGui::UnloadGuiTexture(const std::string& name) {
    auto it = mGuiTextures.find(name);
    if (it == mGuiTextures.end()) {
        return;
    }
    auto interpreter = GetInterpreter();
    if (GfxRenderingAPI* api = interpreter ? interpreter->GetRenderingApi() : nullptr) {
        api->DeleteTexture(it->second.id);
    }
    mGuiTextures.erase(it);
}

}  // namespace Fast
