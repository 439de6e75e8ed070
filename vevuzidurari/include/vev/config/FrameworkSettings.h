#pragma once

// The framework's settings, each declared once: the window's keys of the configuration (its place,
// size and backend, the audio backend, the shortcuts) and the console variables that the program
// also reads or writes or that more than one part of the framework reads (the rendering APIs', the
// game view's, the GUI's and the controllers'). The framework
// reads them through these declarations (vev/config/Setting.h); the program's registry
// (src/port/runtime/setting_registry.h) names them beside its own, so a default changed here
// changes it for both.

#include <cstdint>

#include "vev/config/Setting.h"

namespace Vev::FrameworkSetting {

// The window: where it was and how large, windowed and fullscreen, stored when it closes
// (Window::SaveWindowToConfig).
inline constexpr ConfigSetting<bool> kFullscreen{"Window.Fullscreen.Enabled", false};
inline constexpr ConfigSetting<int32_t> kFullscreenWidth{"Window.Fullscreen.Width", 1920};
inline constexpr ConfigSetting<int32_t> kFullscreenHeight{"Window.Fullscreen.Height", 1080};
inline constexpr ConfigSetting<int32_t> kWidth{"Window.Width", 640};
inline constexpr ConfigSetting<int32_t> kHeight{"Window.Height", 480};
inline constexpr ConfigSetting<int32_t> kPositionX{"Window.PositionX", 100};
inline constexpr ConfigSetting<int32_t> kPositionY{"Window.PositionY", 100};
// The window backend to start with (1 DirectX 11, 2 OpenGL, 4 Vulkan; -1 none saved) and its name.
inline constexpr ConfigSetting<int32_t> kBackendId{"Window.Backend.Id", -1};
inline constexpr ConfigSetting<const char*> kBackendName{"Window.Backend.Name", ""};
// The audio backend's name ("sdl", "wasapi", "coreaudio", "null"; empty: the platform's first).
inline constexpr ConfigSetting<const char*> kAudioBackend{"Window.AudioBackend", ""};
// The keys' scancodes: fullscreen (F11) and mouse capture (F2).
inline constexpr ConfigSetting<int32_t> kFullscreenShortcut{"Shortcuts.Fullscreen", 87};
inline constexpr ConfigSetting<int32_t> kMouseCaptureShortcut{"Shortcuts.MouseCapture", 60};

// The rendering APIs'. The anti-aliasing's samples (1 none); the program's first start asks for 4.
inline constexpr VariableSetting<bool> kVsync{.key = "gVsyncEnabled", .fallback = true};
inline constexpr VariableSetting<int32_t> kMsaa{.key = "gMSAAValue", .fallback = 1, .firstStart = 4};
// The interpreter's picture scale of older versions; the first start sets 1.
inline constexpr VariableSetting<float> kInternalResolution{
    .key = "gInternalResolution", .fallback = 1.0f, .firstStart = 1.0f};
// Fullscreen on the desktop's mode rather than an exclusive one (the SDL window).
inline constexpr VariableSetting<bool> kWindowedFullscreen{.key = "gSdlWindowedFullscreen", .fallback = false};
inline constexpr VariableSetting<bool> kMultiViewports{.key = "gEnableMultiViewports", .fallback = true};
// The decals' depth bias: 0 the APIs' own, 1 and 2 by the frame buffer's height.
inline constexpr VariableSetting<int32_t> kZFightingMode{.key = "gZFightingMode", .fallback = 0};
inline constexpr VariableSetting<int32_t> kTextureFilter{.key = "gTextureFilter", .fallback = 0};

// The GUI's: gamepad navigation of the menus, the console's copy of the log, the game's input while
// another window has the focus.
inline constexpr VariableSetting<bool> kControlNav{.key = "gControlNav", .fallback = false};
inline constexpr VariableSetting<bool> kSinkEnabled{.key = "gSinkEnabled", .fallback = false};
inline constexpr VariableSetting<bool> kAllowBackgroundInputs{.key = "gAllowBackgroundInputs", .fallback = true};

// The game view's size and scaling (Fast3dGui), which the program's resolution settings set.
inline constexpr VariableSetting<bool> kAdvancedResolution{.key = "gAdvancedResolution.Enabled", .fallback = false};
inline constexpr VariableSetting<bool> kIgnoreAspectCorrection{
    .key = "gAdvancedResolution.IgnoreAspectCorrection", .fallback = false};
inline constexpr VariableSetting<float> kAspectRatioX{.key = "gAdvancedResolution.AspectRatioX", .fallback = 16.0f};
inline constexpr VariableSetting<float> kAspectRatioY{.key = "gAdvancedResolution.AspectRatioY", .fallback = 9.0f};
inline constexpr VariableSetting<bool> kVerticalResolutionToggle{
    .key = "gAdvancedResolution.VerticalResolutionToggle", .fallback = false};
inline constexpr VariableSetting<int32_t> kVerticalPixelCount{
    .key = "gAdvancedResolution.VerticalPixelCount", .fallback = 480};
inline constexpr VariableSetting<bool> kPixelPerfect{.key = "gAdvancedResolution.PixelPerfectMode", .fallback = false};
inline constexpr VariableSetting<bool> kNearestUpscale{.key = "gAdvancedResolution.NearestUpscale", .fallback = false};
inline constexpr VariableSetting<bool> kMatchPixels{.key = "gAdvancedResolution.MatchPixels", .fallback = false};
inline constexpr VariableSetting<int32_t> kLowResMode{.key = "gLowResMode", .fallback = 0};

// Port 0-3 has mappings of its own: "gControllers.Port<port + 1>.HasConfig".
inline constexpr VariableFamily<bool> kControllerHasConfig{"gControllers.Port", "<n>", ".HasConfig", false};

}  // namespace Vev::FrameworkSetting
