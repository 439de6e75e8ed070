#pragma once

// Every setting of the program, each declared here once with its key, its type, its default (what a
// read gives while the settings file has none) and the value the first start writes where it
// writes one: the launcher's pages show and change them (which page shows which:
// src/port/launcher/README.md), the engine, the runtime, the texts and the additions act on them,
// the start-up's switches and migrations and the fatal handlers mend them. Nothing else names a
// key or a default: read and write through the declaration.
//
//     const int32_t rate = Setting::Get(Setting::kInterpolationRate);   // 60 while unset
//     Setting::Set(Setting::kAutoPlay, false);
//     Setting::Get(Setting::kPakRom, player);                             // "gLauncher.Gb<player + 1>.Rom"
//
// The settings file keeps the console variables under "CVars" by these keys, a dot opening a level
// ("gLauncher.AutoPlay" is {"CVars": {"gLauncher": {"AutoPlay": 1}}}), so a key never changes once
// a file may hold it. The framework's settings are declared in its own table
// (vev/config/FrameworkSettings.h), which it reads itself; they are named at the end. The listing
// of every entry (AllSettings, printed by tools/setting_list.cpp) is what the docs test checks the
// launcher's map against.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vev/config/FrameworkSettings.h"
#include "vev/config/Setting.h"

namespace Setting {

template <typename T>
using Variable = Vev::VariableSetting<T>;
template <typename T>
using Family = Vev::VariableFamily<T>;
using Text = const char*;

// The launcher's own.
inline constexpr Variable<Text> kRom{"gLauncher.Rom", ""};                  // the N64 cartridge image
// The N64 save (FlashRAM image); empty: saves/norvane.flash in the program's folder.
inline constexpr Variable<Text> kSave{"gLauncher.Save", ""};
inline constexpr Variable<Text> kLanguageRom{"gLauncher.LanguageRom", ""};  // a regional image giving the texts
inline constexpr Variable<bool> kLanguagePrompted{"gLauncher.LanguagePrompted", false};
inline constexpr Variable<bool> kAutoPlay{"gLauncher.AutoPlay", false};  // start the game without the launcher
inline constexpr Variable<bool> kDebug{"gLauncher.Debug", false};
inline constexpr Variable<bool> kDebugWeakCom{"gLauncher.DebugWeakCom", false};  // debug: the computer's at 1 HP
// The rendering API's window backend id; 0, no choice: the window's active backend.
inline constexpr Variable<int32_t> kRenderer{"gLauncher.Renderer", 0};
// A Transfer Pak card, player 0-3: "gLauncher.Gb<player + 1>.<field>".
inline constexpr Family<bool> kPakEnabled{"gLauncher.Gb", "<n>", ".Enabled", false};
inline constexpr Family<Text> kPakRom{"gLauncher.Gb", "<n>", ".Rom", ""};    // the Game Boy cartridge image
inline constexpr Family<Text> kPakSave{"gLauncher.Gb", "<n>", ".Save", ""};  // its battery save; empty: beside the image

// The engine's.
inline constexpr Variable<Text> kTextLanguage{"gPort.TextLanguage", ""};  // a translation's code; empty: English
inline constexpr Variable<int32_t> kTextFont{"gPort.TextFont", 0};        // the translations' letters: 0 Unifont, 1 Pop
inline constexpr Variable<Text> kAnnouncer{"gPort.Announcer", ""};        // the announcer's language; empty: automatic
// The announcer's subtitles; while unset, on under PORT_SUBTITLE_TEST.
inline constexpr Variable<bool> kSubtitles{"gPort.Subtitles", false};
inline constexpr Variable<bool> kInterpolate{.key = "gPort.Interpolate", .fallback = false, .firstStart = true};
inline constexpr Variable<int32_t> kInterpolationRate{"gPort.InterpolationRate", 60};  // pictures a second: 60, 120, 144
inline constexpr Variable<int32_t> kAspect{"gPort.Aspect", 0};                         // 0 4:3, 1 16:9
inline constexpr Variable<bool> kFrameSkip{"gPort.FrameSkip", true};  // keep full speed by skipping pictures
// Set by whoever writes the configuration file (the program only reads and removes it): the
// launcher applies its graphics recommendation once.
inline constexpr Variable<bool> kGraphicsTunePending{"gPort.Graphics.TunePending", false};
// The render resolution: 0 match the window, 1 a multiple of the console's picture, 2 a height;
// the multiple, the height; the scaling, 0 exact, 1 sharp, 2 smooth. The first start writes them
// (mode 1 where an older version drew below full size).
inline constexpr Variable<int32_t> kResolutionMode{.key = "gPort.Resolution.Mode", .fallback = 0, .firstStart = 0};
inline constexpr Variable<int32_t> kResolutionMultiple{
    .key = "gPort.Resolution.Multiple", .fallback = 1, .firstStart = 2};
inline constexpr Variable<int32_t> kResolutionHeight{
    .key = "gPort.Resolution.Height", .fallback = 1080, .firstStart = 1080};
inline constexpr Variable<int32_t> kResolutionUpscale{
    .key = "gPort.Resolution.Upscale", .fallback = 2, .firstStart = 2};
// While a speed above 1 keeps vsync off: set, and the user's vsync kept.
inline constexpr Variable<bool> kVsyncOverridden{"gPort.VsyncOverridden", false};
inline constexpr Variable<bool> kVsyncSaved{"gPort.VsyncSaved", Vev::FrameworkSetting::kVsync.fallback};
// The version of the stored controls; the first start writes the current one.
inline constexpr Variable<int32_t> kControlsVersion{.key = "gPort.ControlsVersion", .fallback = 0, .firstStart = 2};
// The game sees player 1-3's controller with no pad there (player 0-3): "gPort.Controller<player + 1>.PluggedIn".
inline constexpr Family<bool> kControllerPluggedIn{"gPort.Controller", "<n>", ".PluggedIn", false};
// The player (1-4; 0 none) a gamepad plays for, by its GUID: "gPort.PadPlayer.<GUID>".
inline constexpr Family<int32_t> kPadPlayer{"gPort.PadPlayer.", "<GUID>", "", 0};

// The sound's (volumes 0-100).
inline constexpr Variable<bool> kSoundOn{"gSound.On", true};
inline constexpr Variable<int32_t> kSoundMaster{"gSound.Master", 100};
inline constexpr Variable<int32_t> kSoundMusic{"gSound.Music", 100};
inline constexpr Variable<int32_t> kSoundEffects{"gSound.Effects", 100};
inline constexpr Variable<int32_t> kSoundVoices{"gSound.Voices", 100};
inline constexpr Variable<int32_t> kSoundGameBoy{"gSound.GameBoy", 100};
inline constexpr Variable<bool> kSoundMuteInBackground{"gSound.MuteInBackground", false};
inline constexpr Variable<int32_t> kSoundDelay{"gSound.Delay", 0};  // 0 normal, 1 short, 2 long

// The additions' (port/enhancements/EnhancementSettings.h: a switch PORT_<NAME> overrides each
// on/off one and the castle's).
inline constexpr Variable<bool> kOrderQueue{"gEnhancements.OrderQueue", true};
inline constexpr Variable<bool> kSummaryBars{"gEnhancements.SummaryBars", true};
inline constexpr Variable<bool> kTrainerMemory{"gEnhancements.TrainerMemory", true};
inline constexpr Variable<bool> kAnalogToDigital{"gEnhancements.AnalogToDigital", true};
inline constexpr Variable<bool> kContinueGlitchFix{"gEnhancements.ContinueGlitchFix", true};
inline constexpr Variable<bool> kHarderRival{"gEnhancements.HarderRival", false};
inline constexpr Variable<bool> kSeededCup{"gEnhancements.SeededChallengeCup", false};
inline constexpr Variable<bool> kMobileBrevast{"gEnhancements.MobileBrevast", false};
inline constexpr Variable<bool> kGrevletOmbraneFix{"gEnhancements.GrevletOmbraneFix", true};
inline constexpr Variable<bool> kHdqShiny{"gEnhancements.HdqShinyColors", false};
inline constexpr Variable<int32_t> kGlcContinues{"gEnhancements.GlcContinues", 1};  // the castle's: 0 off, 1 on, 2 cup
// The castle Cup mode's progress word of round 0-1: "gEnhancements.GlcCup.Round<round + 1>".
inline constexpr Family<int32_t> kGlcCupRound{"gEnhancements.GlcCup.Round", "<n>", "", 0};
inline constexpr Variable<int32_t> kHueChoice{"gEnhancements.HueChoice", 2};  // colour variants: 0 off, 1 any, 2 in range
inline constexpr Variable<bool> kContinueGlitchWarned{"gEnhancements.ContinueGlitchWarned", false};
// The game's debug menu first; no page sets it: the settings file is edited by hand.
inline constexpr Variable<bool> kDebugMenu{"gEnhancements.DebugMenu", false};
// The Stat Exp bounds of a kind ("Rental", "Opponent"): the presets 0-6 and the custom values.
inline constexpr Family<int32_t> kStatExpMin{"gEnhancements.StatExp.", "<kind>", ".Min", 0};
inline constexpr Family<int32_t> kStatExpMax{"gEnhancements.StatExp.", "<kind>", ".Max", 0};
inline constexpr Family<int32_t> kStatExpMinCustom{"gEnhancements.StatExp.", "<kind>", ".MinCustom", 0};
inline constexpr Family<int32_t> kStatExpMaxCustom{"gEnhancements.StatExp.", "<kind>", ".MaxCustom", 65535};

// The cheats': a battle cheat's mask of players by its row's key word ("gCheats.<key>"), and a
// Transfer Pak card's codes, pak 0-3.
inline constexpr Family<int32_t> kCheat{"gCheats.", "<key>", "", 0};
inline constexpr Family<Text> kGameBoyCheatCodes{"gCheats.Gb", "<n>", ".Codes", ""};

// The system's GUI windows' open state, which the GUI keeps as a window opens and closes.
inline constexpr Variable<bool> kLauncherWindowOpen{"gLauncherWindowOpen", false};
inline constexpr Variable<bool> kTouchControlsOpen{"gTouchControlsOpen", false};
inline constexpr Variable<bool> kSummaryBarsOverlay{"gEnhancements.SummaryBarsOverlay", false};
inline constexpr Variable<bool> kTrainerMemoryOverlay{"gEnhancements.TrainerMemoryOverlay", false};
inline constexpr Variable<bool> kSeedEntryOverlay{"gEnhancements.SeedEntryOverlay", false};

// The framework's, which its window, rendering APIs, GUI and controllers read themselves.
inline constexpr const auto& kVsync = Vev::FrameworkSetting::kVsync;
inline constexpr const auto& kMsaa = Vev::FrameworkSetting::kMsaa;
inline constexpr const auto& kInternalResolution = Vev::FrameworkSetting::kInternalResolution;
inline constexpr const auto& kWindowedFullscreen = Vev::FrameworkSetting::kWindowedFullscreen;
inline constexpr const auto& kMultiViewports = Vev::FrameworkSetting::kMultiViewports;
inline constexpr const auto& kZFightingMode = Vev::FrameworkSetting::kZFightingMode;
inline constexpr const auto& kTextureFilter = Vev::FrameworkSetting::kTextureFilter;
inline constexpr const auto& kControlNav = Vev::FrameworkSetting::kControlNav;
inline constexpr const auto& kSinkEnabled = Vev::FrameworkSetting::kSinkEnabled;
inline constexpr const auto& kAllowBackgroundInputs = Vev::FrameworkSetting::kAllowBackgroundInputs;
inline constexpr const auto& kAdvancedResolution = Vev::FrameworkSetting::kAdvancedResolution;
inline constexpr const auto& kIgnoreAspectCorrection = Vev::FrameworkSetting::kIgnoreAspectCorrection;
inline constexpr const auto& kAspectRatioX = Vev::FrameworkSetting::kAspectRatioX;
inline constexpr const auto& kAspectRatioY = Vev::FrameworkSetting::kAspectRatioY;
inline constexpr const auto& kVerticalResolutionToggle = Vev::FrameworkSetting::kVerticalResolutionToggle;
inline constexpr const auto& kVerticalPixelCount = Vev::FrameworkSetting::kVerticalPixelCount;
inline constexpr const auto& kPixelPerfect = Vev::FrameworkSetting::kPixelPerfect;
inline constexpr const auto& kNearestUpscale = Vev::FrameworkSetting::kNearestUpscale;
inline constexpr const auto& kMatchPixels = Vev::FrameworkSetting::kMatchPixels;
inline constexpr const auto& kLowResMode = Vev::FrameworkSetting::kLowResMode;
inline constexpr const auto& kControllerHasConfig = Vev::FrameworkSetting::kControllerHasConfig;
// Not console variables but the configuration's own keys (Vev::Config).
inline constexpr const auto& kWindowFullscreen = Vev::FrameworkSetting::kFullscreen;
inline constexpr const auto& kWindowFullscreenWidth = Vev::FrameworkSetting::kFullscreenWidth;
inline constexpr const auto& kWindowFullscreenHeight = Vev::FrameworkSetting::kFullscreenHeight;
inline constexpr const auto& kWindowWidth = Vev::FrameworkSetting::kWidth;
inline constexpr const auto& kWindowHeight = Vev::FrameworkSetting::kHeight;
inline constexpr const auto& kWindowPositionX = Vev::FrameworkSetting::kPositionX;
inline constexpr const auto& kWindowPositionY = Vev::FrameworkSetting::kPositionY;
inline constexpr const auto& kWindowBackendId = Vev::FrameworkSetting::kBackendId;  // as kRenderer
inline constexpr const auto& kWindowBackendName = Vev::FrameworkSetting::kBackendName;
inline constexpr const auto& kAudioBackend = Vev::FrameworkSetting::kAudioBackend;
inline constexpr const auto& kFullscreenShortcut = Vev::FrameworkSetting::kFullscreenShortcut;
inline constexpr const auto& kMouseCaptureShortcut = Vev::FrameworkSetting::kMouseCaptureShortcut;

// The installed table of console variables (CVarBridgeSetInstance); without one a read gives the
// default and a write does nothing. Any thread, as the table's own getters and setters.
template <typename T>
Vev::SettingValue<T> Get(const Variable<T>& setting);
template <typename T>
Vev::SettingValue<T> Get(const Family<T>& family, int index);
template <typename T>
Vev::SettingValue<T> Get(const Family<T>& family, std::string_view word);
// The value as stored; nothing while it is unset (or stored with another type).
template <typename T>
std::optional<Vev::SettingValue<T>> Stored(const Variable<T>& setting);
// Memory only; CVarSave writes the file.
template <typename T>
void Set(const Variable<T>& setting, const Vev::SettingValue<T>& value);
template <typename T>
void Set(const Family<T>& family, int index, const Vev::SettingValue<T>& value);
template <typename T>
void Set(const Family<T>& family, std::string_view word, const Vev::SettingValue<T>& value);
template <typename T>
void Clear(const Variable<T>& setting);
template <typename T>
void Clear(const Family<T>& family, int index);
template <typename T>
void Clear(const Family<T>& family, std::string_view word);

// On a table of one's own (the engine's set-up before it installs the table) and on the
// configuration: the framework's readers (vev/config/Setting.h).
using Vev::ClearSetting;
using Vev::ReadSetting;
using Vev::ReadStoredSetting;
using Vev::WriteSetting;

// One line of the listing: the entry's name, its key (a family's with its part,
// "gLauncher.Gb<n>.Enabled"), where it is kept ("variable" or "config"), its type ("flag",
// "integer", "float", "text"), its default and its first-start value as a reader of the launcher's
// map writes them (0 or 1 for a flag, a text in quotes, "-" for no first-start value).
struct Row {
    const char* name;
    std::string key;
    const char* home;
    const char* type;
    std::string fallback;
    std::string firstStart;
};
// Every entry above, in their order.
const std::vector<Row>& AllSettings();

}  // namespace Setting
