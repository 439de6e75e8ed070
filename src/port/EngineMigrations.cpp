/*
 * Opens the settings store and brings stored values into the form the rest of the program reads. A
 * width x height text can be laid over the window size, and safe mode forces a fixed renderer
 * choice. The resolution and controls migrations first look for a sign that their work is done and
 * return early, so calling them again changes nothing. The vsync step works both ways instead: it
 * parks the player's value while the game runs fast and puts it back later.
 */
#include "port/EngineMigrations.h"

#include <cstdio>
#include <string>
#include <vector>

#include "port/runtime/setting_keys.h"
#include "vev/config/Config.h"
#include "vev/config/ConsoleVariable.h"

// Takes text such as "1280x720", which sets the width to 1280 and the height to 720. Both numbers
// must be read and be above zero, so "1280x" or "0x720" leaves both stored values as they were.
// Text after the second number is ignored.
void engine_apply_battle_res(Vev::Config& config, const char* value) {
    if (value == nullptr) {
        return;
    }
    int width = 0;
    int height = 0;
    if (std::sscanf(value, "%dx%d", &width, &height) == 2 && width > 0 && height > 0) {
        config.SetInt("Window.Width", width);
        config.SetInt("Window.Height", height);
    }
}

EngineSettingsFiles engine_open_settings(const std::string& path, const char* battleRes) {
    EngineSettingsFiles files;
    files.config = std::make_shared<Vev::Config>(path);
    // The console variables are built over the same config object, so the config has to exist
    // first.
    files.cvars = std::make_shared<Vev::ConsoleVariable>(files.config);
    engine_apply_battle_res(*files.config, battleRes);
    return files;
}

// The backend id, the backend name and the renderer variable express one choice in three places
// and have to be changed together.
void engine_apply_safe_mode(Vev::Config& config, Vev::ConsoleVariable& cvars) {
    config.SetInt(SettingKey::kWindowBackendId, 2);
    config.SetString(SettingKey::kWindowBackendName, "OpenGL");
    cvars.SetInteger(SettingKey::kRenderer, 2);
    cvars.SetInteger(SettingKey::kAutoPlay, 0);
    cvars.Save();
}

// With vsync at 1 and a speed of 2.0, 1 goes into VsyncSaved, the marker is set and vsync becomes
// 0. The next run at 1.0 restores 1 and clears both helper variables.
void engine_migrate_vsync(Vev::ConsoleVariable& cvars, double speedFactor) {
    if (speedFactor > 1.0) {
        // The marker keeps a second fast run from saving again: vsync is already 0 by then, and
        // the player's own value would be lost.
        if (cvars.GetInteger("gPort.VsyncOverridden", 0) == 0) {
            cvars.SetInteger("gPort.VsyncSaved", cvars.GetInteger(SettingKey::kVsync, 1));
            cvars.SetInteger("gPort.VsyncOverridden", 1);
        }
        cvars.SetInteger(SettingKey::kVsync, 0);
    } else if (cvars.GetInteger("gPort.VsyncOverridden", 0) != 0) {
        cvars.SetInteger(SettingKey::kVsync, cvars.GetInteger("gPort.VsyncSaved", 1));
        cvars.ClearVariable("gPort.VsyncOverridden");
        cvars.ClearVariable("gPort.VsyncSaved");
        cvars.Save();
    }
}

// A stored mode of 0 or more means the conversion is done or the player has chosen; -1 stands for
// no stored mode. An old scale of 0.5 becomes mode 1 with multiple 2, while 1.0 becomes mode 0.
void engine_migrate_resolution(Vev::ConsoleVariable& cvars) {
    if (cvars.GetInteger(SettingKey::kResolutionMode, -1) >= 0) {
        return;
    }
    const float scale = cvars.GetFloat("gInternalResolution", 1.0f);
    cvars.SetInteger(SettingKey::kResolutionMode, scale > 0.0f && scale < 0.99f ? 1 : 0);
    cvars.SetInteger(SettingKey::kResolutionMultiple, 2);
    cvars.SetInteger(SettingKey::kResolutionHeight, 1080);
    cvars.SetInteger(SettingKey::kResolutionUpscale, 2);
    // The old scale is reset once it has been read above; doing this earlier would turn every old
    // setting into mode 0.
    cvars.SetFloat("gInternalResolution", 1.0f);
    // A missing value and a stored 0 look the same here, so both become 4. The interpolation test
    // below defaults to -1 instead, which lets a stored 0 stand.
    if (cvars.GetInteger(SettingKey::kMsaa, 0) == 0) {
        cvars.SetInteger(SettingKey::kMsaa, 4);
    }
    if (cvars.GetInteger(SettingKey::kInterpolate, -1) < 0) {
        cvars.SetInteger(SettingKey::kInterpolate, 1);
    }
    cvars.Save();
}

namespace {

// Empty pieces are dropped, so "a,,b," gives "a" and "b". When no comma is left, the end of the
// text takes its place, and start then moves past the size and ends the loop.
std::vector<std::string> split_ids(const std::string& text) {
    std::vector<std::string> ids;
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) {
            comma = text.size();
        }
        if (comma > start) {
            ids.push_back(text.substr(start, comma - start));
        }
        start = comma + 1;
    }
    return ids;
}

std::string join_ids(const std::vector<std::string>& ids) {
    std::string text;
    for (const auto& id : ids) {
        text += text.empty() ? id : "," + id;
    }
    return text;
}

}  // namespace

// Moves matching mappings of one port from the Z button's id list to the LZ list and gives them
// new ids. For port 1 a matching key becomes "P0-B64-KB42", the port counted from zero in the id.
// A port that already has an LZ list is left alone.
void engine_migrate_lz_port(Vev::ConsoleVariable& cvars, int port) {
    const std::string base = "gControllers.Port" + std::to_string(port) + ".Buttons.";
    const std::string lzName = base + "LZButtonMappingIds";
    const std::string zName = base + "ZButtonMappingIds";
    if (!std::string(cvars.GetString(lzName.c_str(), "")).empty()) {
        return;
    }
    std::vector<std::string> kept;
    std::vector<std::string> moved;
    for (const auto& id : split_ids(cvars.GetString(zName.c_str(), ""))) {
        const std::string prefix = "gControllers.ButtonMappings." + id;
        const std::string mappingClass = cvars.GetString((prefix + ".ButtonMappingClass").c_str(), "");
        const int axis = cvars.GetInteger((prefix + ".SDLControllerAxis").c_str(), -1);
        const int direction = cvars.GetInteger((prefix + ".AxisDirection").c_str(), 0);
        const int scancode = cvars.GetInteger((prefix + ".KeyboardScancode").c_str(), 0);
        const bool isAxis = mappingClass == "SDLAxisDirectionToButtonMapping" && axis == 4 && direction == 1;
        const bool isKey = mappingClass == "KeyboardKeyToButtonMapping" && scancode == 42;
        if (!isAxis && !isKey) {
            kept.push_back(id);
            continue;
        }
        std::string newId = "P";
        newId += std::to_string(port - 1);
        newId += "-B64";
        newId += isAxis ? "-SDLA4-ADP" : "-KB42";
        // The values still needed were copied into locals above. Clearing before writing also lets
        // an entry survive whose id already equals the new one.
        for (const char* field : {".ButtonMappingClass", ".Bitmask", ".SDLControllerAxis", ".AxisDirection",
                                  ".KeyboardScancode"}) {
            cvars.ClearVariable((prefix + field).c_str());
        }
        const std::string newPrefix = "gControllers.ButtonMappings." + newId;
        cvars.SetString((newPrefix + ".ButtonMappingClass").c_str(), mappingClass.c_str());
        cvars.SetInteger((newPrefix + ".Bitmask").c_str(), 64);
        if (isKey) {
            cvars.SetInteger((newPrefix + ".KeyboardScancode").c_str(), scancode);
        } else {
            cvars.SetInteger((newPrefix + ".SDLControllerAxis").c_str(), axis);
            cvars.SetInteger((newPrefix + ".AxisDirection").c_str(), direction);
        }
        moved.push_back(newId);
    }
    if (moved.empty()) {
        return;
    }
    if (kept.empty()) {
        cvars.ClearVariable(zName.c_str());
    } else {
        cvars.SetString(zName.c_str(), join_ids(kept).c_str());
    }
    cvars.SetString(lzName.c_str(), join_ids(moved).c_str());
}

// Version 0 drops the whole controller block, version 1 has ports 1 to 4 converted, and 2 or more
// is left untouched. The version is written after the work, and the one save covers the changes of
// all four ports.
void engine_migrate_controls(Vev::ConsoleVariable& cvars) {
    const int version = cvars.GetInteger("gPort.ControlsVersion", 0);
    if (version >= 2) {
        return;
    }
    if (version == 1) {
        for (int port = 1; port <= 4; port++) {
            engine_migrate_lz_port(cvars, port);
        }
    } else {
        cvars.ClearBlock("gControllers");
    }
    cvars.SetInteger("gPort.ControlsVersion", 2);
    cvars.Save();
}
