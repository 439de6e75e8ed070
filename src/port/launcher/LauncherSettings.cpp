/*
 * Moves the launcher's choices between the stored settings and a LauncherSettings record.
 * launcher_settings_load resolves stored paths against the application folder and settles values
 * that depend on the running program, such as the renderer and the system language;
 * launcher_settings_save does the reverse and also brings the window's backend entries in line.
 * The remaining functions derive values from a record or from a backend id: save paths, renderer
 * names and the input of the cartridge check. They keep no state, apart from the system language,
 * which is worked out once.
 */
#include "port/launcher/LauncherSettings.h"

#include "port/enhancements/LanguageCodes.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include <SDL3/SDL_locale.h>

#include "fast/Fast3dWindow.h"
#include "port/EngineSettings.h"
#include "port/EngineState.h"
#include "port/launcher/GameBoyCart.h"
#include "port/runtime/rt_env.h"
#include "port/runtime/setting_registry.h"
#include "vev/bridge/consolevariablebridge.h"
#include "vev/config/Config.h"
#include "vev/core/Context.h"
#include "vev/platform/Platform.h"

namespace fs = std::filesystem;
using Port::FromUtf8;

namespace {

// Gives 0 while there is no window. No renderer has that id, so callers can tell it from a real
// backend.
int32_t ActiveBackend() {
    auto window = engine_get_window();
    return window ? window->GetWindowBackend() : 0;
}

// The renderer the settings name: the active one, unless the chosen one could not start this time
// only (the settings keep naming it).
int32_t ChosenBackend() {
    auto window = engine_get_window();
    if (window && window->IsRendererChoiceKept() && window->GetRendererNotStarted() != 0) {
        return window->GetRendererNotStarted();
    }
    return ActiveBackend();
}

}  // namespace

std::vector<int32_t> renderer_choices() {
    std::vector<int32_t> ids;
    if (auto window = engine_get_window()) {
        if (auto available = window->GetAvailableWindowBackends()) {
            ids = *available;
        }
    }
    // A window that offers {1, 2} gives {1, 2, 4}, and no window at all gives {4}. The launcher
    // takes the first entry when it steps past the last one, so the list must not be empty.
    if (std::find(ids.begin(), ids.end(), 4) == ids.end()) {
        ids.push_back(4);
    }
    return ids;
}

const char* renderer_short_name(int32_t id) {
    switch (id) {
        case 1:
            return "DX11";
        case 2:
            return "OpenGL";
        case 3:
            return "Metal";
        case 4:
            return "Vulkan";
        default:
            return "?";
    }
}

const char* renderer_config_name(int32_t id) {
    return id == 1 ? "DirectX 11" : renderer_short_name(id);
}

std::string default_flash_save_path() {
    return Vev::Context::GetPathInAppDirectory("saves/norvane.flash");
}

void set_default_flash_file() {
    if (Vev::Platform::EnvironmentHas("PORT_FLASH_FILE")) {
        return;
    }
    const std::string path = default_flash_save_path();
    // The error is dropped on purpose: the variable is set even when the folder could not be
    // created, and a folder that already exists is no error.
    std::error_code ignored;
    fs::create_directories(FromUtf8(path).parent_path(), ignored);
    Vev::Platform::SetEnvironment("PORT_FLASH_FILE", path.c_str());
}

std::string transfer_pak_save_path(const TransferPakSlot& slot) {
    if (!slot.save.empty() || slot.rom.empty()) {
        return slot.save;
    }
    // Only the last extension is replaced: "games/red.v1.gb" gives "games/red.v1.sav".
    fs::path path = FromUtf8(slot.rom);
    path.replace_extension(".sav");
    // u8string gives char8_t text in C++20, so its bytes are copied one by one into an ordinary
    // string, which stays UTF-8 on every platform.
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::vector<Port::CartridgeSlot> transfer_pak_choices(const LauncherSettings& settings) {
    std::vector<Port::CartridgeSlot> slots;
    for (const TransferPakSlot& slot : settings.slots) {
        slots.push_back({slot.enabled, slot.rom, transfer_pak_save_path(slot)});
    }
    return slots;
}

Port::CartridgeSetupReport launcher_check_setup(const LauncherSettings& settings) {
    return Port::CheckCartridgeSetup(Vev::Context::GetAppDirectory(), settings.save, transfer_pak_choices(settings));
}

namespace {

std::string LanguageCodeOf(const std::string& text) {
    const std::string code = locale_code(text.c_str());
    return code.empty() ? "en" : code;
}

}  // namespace

const std::string& launcher_system_language() {
    // The static is filled by the first call. A later change of PORT_LOCALE or of the system's
    // language is not seen in this run, and the returned reference stays valid throughout.
    static const std::string language = [] {
        if (Vev::Platform::EnvironmentHas("PORT_LOCALE")) {
            return LanguageCodeOf(Vev::Platform::EnvironmentValue("PORT_LOCALE"));
        }
        int count = 0;
        SDL_Locale** locales = SDL_GetPreferredLocales(&count);
        std::string code = "en";
        // SDL can give no list, an empty list or an entry without a language. Each of these leaves
        // "en".
        if (locales != nullptr && count > 0 && locales[0] != nullptr && locales[0]->language != nullptr) {
            code = LanguageCodeOf(locales[0]->language);
        }
        SDL_free(locales);
        return code;
    }();
    return language;
}

LauncherSettings launcher_settings_load() {
    const std::string folder = Vev::Context::GetAppDirectory();
    LauncherSettings s;
    s.rom = Port::ResolveStoredPath(Setting::Get(Setting::kRom), folder);
    const std::string save = Setting::Get(Setting::kSave);
    // An empty stored save stands for the default flash path, so the record names a real file and
    // the next save of the settings stores that path.
    s.save = Port::ResolveStoredPath(save.empty() ? default_flash_save_path() : save, folder);
    s.languageRom = Port::ResolveStoredPath(Setting::Get(Setting::kLanguageRom), folder);
    s.textLanguage = Setting::Get(Setting::kTextLanguage);
    s.languagePrompted = Setting::Get(Setting::kLanguagePrompted);
    for (int i = 0; i < 4; i++) {
        TransferPakSlot& slot = s.slots[i];
        slot.rom = Port::ResolveStoredPath(Setting::Get(Setting::kPakRom, i), folder);
        // A slot without an image loads as disabled whatever was stored, which keeps the rule that
        // an enabled slot has an image.
        slot.enabled = !slot.rom.empty() && Setting::Get(Setting::kPakEnabled, i);
        slot.save = Port::ResolveStoredPath(Setting::Get(Setting::kPakSave, i), folder);
    }
    s.autoPlay = Setting::Get(Setting::kAutoPlay);
    s.debug = Setting::Get(Setting::kDebug);
    if (!s.debug && cheats_any_active()) {
        cheats_clear_all();
    }
    s.smoothMotion = Setting::Get(Setting::kInterpolate);
    s.smoothRate = Setting::Get(Setting::kInterpolationRate);
    // Taken from the engine's present state and not from the stored aspect.
    s.aspect = engine_is_widescreen() ? 1 : 0;
    const int32_t chosen = ChosenBackend();
    if (rt_env_present("PORT_SAFE_MODE")) {
        // The safe start runs OpenGL whatever was chosen before.
        s.renderer = 2;
    } else {
        // No choice stored (or one this window does not offer): the active backend.
        s.renderer = Setting::Get(Setting::kRenderer);
        const std::vector<int32_t> choices = renderer_choices();
        // A stored id that is not on offer falls back to the chosen backend: with choices {2, 4},
        // a stored 1 is replaced and a stored 4 is kept.
        if (std::find(choices.begin(), choices.end(), s.renderer) == choices.end()) {
            s.renderer = chosen;
        }
    }
    s.systemLanguage = launcher_system_language();
    return s;
}

void launcher_settings_save(const LauncherSettings& s) {
    const std::string folder = Vev::Context::GetAppDirectory();
    Setting::Set(Setting::kRom, Port::StoredPathForm(s.rom, folder));
    Setting::Set(Setting::kSave, Port::StoredPathForm(s.save, folder));
    Setting::Set(Setting::kLanguageRom, Port::StoredPathForm(s.languageRom, folder));
    Setting::Set(Setting::kTextLanguage, s.textLanguage);
    Setting::Set(Setting::kLanguagePrompted, s.languagePrompted);
    for (int i = 0; i < 4; i++) {
        const TransferPakSlot& slot = s.slots[i];
        Setting::Set(Setting::kPakEnabled, i, slot.enabled);
        Setting::Set(Setting::kPakRom, i, Port::StoredPathForm(slot.rom, folder));
        Setting::Set(Setting::kPakSave, i, Port::StoredPathForm(slot.save, folder));
    }
    Setting::Set(Setting::kAutoPlay, s.autoPlay);
    Setting::Set(Setting::kDebug, s.debug);
    Setting::Set(Setting::kInterpolate, s.smoothMotion);
    Setting::Set(Setting::kInterpolationRate, s.smoothRate);
    Setting::Set(Setting::kAspect, s.aspect);
    engine_apply_aspect();
    Setting::Set(Setting::kRenderer, s.renderer);
    auto context = engine_get_context();
    auto config = context ? context->GetChildren().GetFirst<Vev::Config>() : nullptr;
    // The window's configuration keeps its own copy of the renderer. It is written, id and name
    // together, only when the id differs, so an ordinary change of settings does not rewrite that
    // file. Without a context this step is skipped and the console variables are still saved.
    if (config && Setting::ReadSetting(*config, Setting::kWindowBackendId) != s.renderer) {
        Setting::WriteSetting(*config, Setting::kWindowBackendId, s.renderer);
        Setting::WriteSetting(*config, Setting::kWindowBackendName, renderer_config_name(s.renderer));
        config->Save();
    }
    CVarSave();
}
