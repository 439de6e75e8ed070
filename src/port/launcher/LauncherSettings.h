#pragma once

// The launcher's record of the user's choices, backed by console variables (their keys and
// defaults: port/runtime/setting_registry.h, which a new record's fields start from). Paths are
// absolute in memory and stored relative to the application folder where they lie inside it.
// Main thread only.
//
//   LauncherSettings settings = launcher_settings_load();
//   settings.autoPlay = true;
//   launcher_settings_save(settings);

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "port/launcher/LauncherFiles.h"
#include "port/runtime/setting_registry.h"

struct TransferPakSlot {
    bool enabled = Setting::kPakEnabled.fallback;
    std::string rom = Setting::kPakRom.fallback;    // Game Boy cartridge image
    std::string save = Setting::kPakSave.fallback;  // its battery save; empty: the image's path with ".sav"
};

struct LauncherSettings {
    std::string rom = Setting::kRom.fallback;
    std::string save = Setting::kSave.fallback;
    std::string languageRom = Setting::kLanguageRom.fallback;
    std::string textLanguage = Setting::kTextLanguage.fallback;  // a language code; empty for English
    bool languagePrompted = Setting::kLanguagePrompted.fallback;
    std::array<TransferPakSlot, 4> slots;
    bool autoPlay = Setting::kAutoPlay.fallback;
    bool debug = Setting::kDebug.fallback;
    bool smoothMotion = Setting::kInterpolate.fallback;
    int32_t smoothRate = Setting::kInterpolationRate.fallback;  // in-between pictures a second: 60, 120 or 144
    int32_t aspect = Setting::kAspect.fallback;                 // 0 4:3, 1 16:9
    int32_t renderer = Setting::kRenderer.fallback;             // 1 DirectX 11, 2 OpenGL, 3 Metal, 4 Vulkan
    std::string systemLanguage;
};

// Loads every field; under PORT_SAFE_MODE the renderer is OpenGL (2). Battle cheats and Game Boy
// codes are cleared while Debug is off.
LauncherSettings launcher_settings_load();
// Writes every field, then "Window.Backend.Id"/"Window.Backend.Name" when the renderer changed,
// then the console variables.
void launcher_settings_save(const LauncherSettings& settings);

// The window's backends in its order with Vulkan (4) appended when missing; never empty.
std::vector<int32_t> renderer_choices();
// "DX11", "OpenGL", "Metal", "Vulkan"; "?" for any other id.
const char* renderer_short_name(int32_t id);
// "DirectX 11", "OpenGL", "Metal", "Vulkan"; "?" for any other id (the configuration's names).
const char* renderer_config_name(int32_t id);

// The application folder's "saves/norvane.flash".
std::string default_flash_save_path();
// When PORT_FLASH_FILE is not set: creates the saves folder and sets it to the default path.
void set_default_flash_file();

// The slot's save, or its image's path with the last extension replaced by ".sav".
std::string transfer_pak_save_path(const TransferPakSlot& slot);
// Hands the four Transfer Pak cards to the game's cartridge layer: the launcher's hand-over
// (PORT_GB_ROM[n], PORT_GB_SAVE[n]) where it is set, else the saved slots. Main thread, after
// the game's hooks are installed and before it boots.
void launcher_hand_cartridges_to_game();
// The four slots as the set-up check takes them (effective save paths).
std::vector<Port::CartridgeSlot> transfer_pak_choices(const LauncherSettings& settings);
// The set-up check of the settings' files, against the application folder.
Port::CartridgeSetupReport launcher_check_setup(const LauncherSettings& settings);

// The system language: PORT_LOCALE, else SDL's first preferred locale; one of the program's codes
// ("en" when unknown). Worked out once per run.
const std::string& launcher_system_language();
