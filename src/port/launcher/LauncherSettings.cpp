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
#include "vev/bridge/consolevariablebridge.h"
#include "vev/config/Config.h"
#include "vev/core/Context.h"
#include "vev/platform/Platform.h"

namespace fs = std::filesystem;
using Port::FromUtf8;

namespace {

std::string Key(const char* name) {
    return std::string("gLauncher.") + name;
}

std::string GetString(const std::string& key) {
    const char* value = CVarGetString(key.c_str(), "");
    return value != nullptr ? value : "";
}

bool GetFlag(const std::string& key) {
    return CVarGetInteger(key.c_str(), 0) != 0;
}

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

std::string launcher_gb_key(int index, const char* name) {
    return "gLauncher.Gb" + std::to_string(index + 1) + "." + name;
}

std::vector<int32_t> renderer_choices() {
    std::vector<int32_t> ids;
    if (auto window = engine_get_window()) {
        if (auto available = window->GetAvailableWindowBackends()) {
            ids = *available;
        }
    }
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
    std::error_code ignored;
    fs::create_directories(FromUtf8(path).parent_path(), ignored);
    Vev::Platform::SetEnvironment("PORT_FLASH_FILE", path.c_str());
}

std::string transfer_pak_save_path(const TransferPakSlot& slot) {
    if (!slot.save.empty() || slot.rom.empty()) {
        return slot.save;
    }
    fs::path path = FromUtf8(slot.rom);
    path.replace_extension(".sav");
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
    static const std::string language = [] {
        if (Vev::Platform::EnvironmentHas("PORT_LOCALE")) {
            return LanguageCodeOf(Vev::Platform::EnvironmentValue("PORT_LOCALE"));
        }
        int count = 0;
        SDL_Locale** locales = SDL_GetPreferredLocales(&count);
        std::string code = "en";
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
    s.rom = Port::ResolveStoredPath(GetString(Key("Rom")), folder);
    const std::string save = GetString(Key("Save"));
    s.save = Port::ResolveStoredPath(save.empty() ? default_flash_save_path() : save, folder);
    s.languageRom = Port::ResolveStoredPath(GetString(Key("LanguageRom")), folder);
    s.textLanguage = GetString("gPort.TextLanguage");
    s.languagePrompted = GetFlag(Key("LanguagePrompted"));
    for (int i = 0; i < 4; i++) {
        TransferPakSlot& slot = s.slots[i];
        slot.rom = Port::ResolveStoredPath(GetString(launcher_gb_key(i, "Rom")), folder);
        slot.enabled = !slot.rom.empty() && GetFlag(launcher_gb_key(i, "Enabled"));
        slot.save = Port::ResolveStoredPath(GetString(launcher_gb_key(i, "Save")), folder);
    }
    s.autoPlay = GetFlag(Key("AutoPlay"));
    s.debug = GetFlag(Key("Debug"));
    if (!s.debug && cheats_any_active()) {
        cheats_clear_all();
    }
    s.smoothMotion = GetFlag("gPort.Interpolate");
    s.smoothRate = CVarGetInteger("gPort.InterpolationRate", 60);
    s.aspect = engine_is_widescreen() ? 1 : 0;
    const int32_t chosen = ChosenBackend();
    if (rt_env_present("PORT_SAFE_MODE")) {
        // The safe start runs OpenGL whatever was chosen before.
        s.renderer = 2;
    } else {
        s.renderer = CVarGetInteger(Key("Renderer").c_str(), chosen);
        const std::vector<int32_t> choices = renderer_choices();
        if (std::find(choices.begin(), choices.end(), s.renderer) == choices.end()) {
            s.renderer = chosen;
        }
    }
    s.systemLanguage = launcher_system_language();
    return s;
}

void launcher_settings_save(const LauncherSettings& s) {
    const std::string folder = Vev::Context::GetAppDirectory();
    CVarSetString(Key("Rom").c_str(), Port::StoredPathForm(s.rom, folder).c_str());
    CVarSetString(Key("Save").c_str(), Port::StoredPathForm(s.save, folder).c_str());
    CVarSetString(Key("LanguageRom").c_str(), Port::StoredPathForm(s.languageRom, folder).c_str());
    CVarSetString("gPort.TextLanguage", s.textLanguage.c_str());
    CVarSetInteger(Key("LanguagePrompted").c_str(), s.languagePrompted ? 1 : 0);
    for (int i = 0; i < 4; i++) {
        const TransferPakSlot& slot = s.slots[i];
        CVarSetInteger(launcher_gb_key(i, "Enabled").c_str(), slot.enabled ? 1 : 0);
        CVarSetString(launcher_gb_key(i, "Rom").c_str(), Port::StoredPathForm(slot.rom, folder).c_str());
        CVarSetString(launcher_gb_key(i, "Save").c_str(), Port::StoredPathForm(slot.save, folder).c_str());
    }
    CVarSetInteger(Key("AutoPlay").c_str(), s.autoPlay ? 1 : 0);
    CVarSetInteger(Key("Debug").c_str(), s.debug ? 1 : 0);
    CVarSetInteger("gPort.Interpolate", s.smoothMotion ? 1 : 0);
    CVarSetInteger("gPort.InterpolationRate", s.smoothRate);
    CVarSetInteger("gPort.Aspect", s.aspect);
    engine_apply_aspect();
    CVarSetInteger(Key("Renderer").c_str(), s.renderer);
    auto context = engine_get_context();
    auto config = context ? context->GetChildren().GetFirst<Vev::Config>() : nullptr;
    if (config && config->GetInt("Window.Backend.Id", -1) != s.renderer) {
        config->SetInt("Window.Backend.Id", s.renderer);
        config->SetString("Window.Backend.Name", renderer_config_name(s.renderer));
        config->Save();
    }
    CVarSave();
}
