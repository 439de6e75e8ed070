/*
 * Writes settings during the engine set-up, some from switches and some to bring stored settings
 * up to date. A migration first reads a stored marker or version and returns, or skips the step,
 * when its work is already done. Values are read before the writes that replace them, and the
 * marker decides whether a later start repeats the work. Changes reach the file through Save,
 * which some functions here leave to their caller.
 */
#include "app/EngineMigrations.h"

#include <cstdio>
#include <string>
#include <vector>

#include "host/runtime/setting_registry.h"
#include "vev/config/Config.h"
#include "vev/config/ConsoleVariable.h"

void engine_apply_battle_res(Vev::Config& config, const char* value) {
    if (value == nullptr) {
        return;
    }
    int width = 0;
    int height = 0;
    // Both numbers are checked before the first write, so "1280x0" or "1280" changes neither
    // dimension.
    if (std::sscanf(value, "%dx%d", &width, &height) == 2 && width > 0 && height > 0) {
        Setting::WriteSetting(config, Setting::kWindowWidth, width);
        Setting::WriteSetting(config, Setting::kWindowHeight, height);
    }
}

EngineSettingsFiles engine_open_settings(const std::string& path, const char* battleRes) {
    EngineSettingsFiles files;
    files.config = std::make_shared<Vev::Config>(path);
    files.cvars = std::make_shared<Vev::ConsoleVariable>(files.config);
    engine_apply_battle_res(*files.config, battleRes);
    return files;
}

void engine_apply_safe_mode(Vev::Config& config, Vev::ConsoleVariable& cvars) {
    Setting::WriteSetting(config, Setting::kWindowBackendId, 2);
    Setting::WriteSetting(config, Setting::kWindowBackendName, "OpenGL");
    Setting::WriteSetting(cvars, Setting::kRenderer, 2);
    Setting::WriteSetting(cvars, Setting::kAutoPlay, false);
    cvars.Save();
}

void engine_migrate_vsync(Vev::ConsoleVariable& cvars, double speedFactor) {
    if (speedFactor > 1.0) {
        // Without this test a second start above 1 would store the already switched-off value as
        // the user's choice. With vsync on and a factor of 2.0, the saved value stays true over
        // repeated starts, and a start at 1.0 puts it back.
        if (!Setting::ReadSetting(cvars, Setting::kVsyncOverridden)) {
            Setting::WriteSetting(cvars, Setting::kVsyncSaved, Setting::ReadSetting(cvars, Setting::kVsync));
            Setting::WriteSetting(cvars, Setting::kVsyncOverridden, true);
        }
        Setting::WriteSetting(cvars, Setting::kVsync, false);
    } else if (Setting::ReadSetting(cvars, Setting::kVsyncOverridden)) {
        // The saved value has to be read before the markers are cleared below.
        Setting::WriteSetting(cvars, Setting::kVsync, Setting::ReadSetting(cvars, Setting::kVsyncSaved));
        Setting::ClearSetting(cvars, Setting::kVsyncOverridden);
        Setting::ClearSetting(cvars, Setting::kVsyncSaved);
        cvars.Save();
    }
}

namespace {

// The first start's value of a setting the first start writes.
template <typename T>
void WriteFirstStart(Vev::ConsoleVariable& cvars, const Vev::VariableSetting<T>& setting) {
    // The setting must have a firstStart value, as it is dereferenced here.
    Setting::WriteSetting(cvars, setting, *setting.firstStart);
}

}  // namespace

void engine_migrate_resolution(Vev::ConsoleVariable& cvars) {
    // A mode that is missing or negative means the migration has not run; both branches below
    // store one.
    if (const auto mode = Setting::ReadStoredSetting(cvars, Setting::kResolutionMode); mode && *mode >= 0) {
        return;
    }
    // An older version's picture scale below full size becomes the multiple of the console's picture.
    const float scale = Setting::ReadSetting(cvars, Setting::kInternalResolution);
    // A scale of 0.5 selects mode 1, while 1.0, or a float just under it such as 0.995, counts as
    // full size. The scale is read above because kInternalResolution is reset further down.
    if (scale > 0.0f && scale < 0.99f) {
        Setting::WriteSetting(cvars, Setting::kResolutionMode, 1);
    } else {
        WriteFirstStart(cvars, Setting::kResolutionMode);
    }
    WriteFirstStart(cvars, Setting::kResolutionMultiple);
    WriteFirstStart(cvars, Setting::kResolutionHeight);
    WriteFirstStart(cvars, Setting::kResolutionUpscale);
    WriteFirstStart(cvars, Setting::kInternalResolution);
    // A stored 0 is replaced like a missing value, but another stored count, such as 4, is kept.
    if (const auto msaa = Setting::ReadStoredSetting(cvars, Setting::kMsaa); !msaa || *msaa == 0) {
        WriteFirstStart(cvars, Setting::kMsaa);
    }
    // Unlike the MSAA step, this one looks only for a missing value, so a stored "off" survives.
    if (const auto on = Setting::ReadStoredSetting(cvars, Setting::kInterpolate); !on) {
        WriteFirstStart(cvars, Setting::kInterpolate);
    }
    cvars.Save();
}

namespace {

// Empty pieces are dropped: "a,,b," gives a and b, and an empty text gives no ids. Past the last
// piece start becomes size + 1, which ends the loop.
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

// The inverse of split_ids, without a trailing comma. The ids must not be empty, since an empty
// text is what marks the first one.
std::string join_ids(const std::vector<std::string>& ids) {
    std::string text;
    for (const auto& id : ids) {
        text += text.empty() ? id : "," + id;
    }
    return text;
}

}  // namespace

// Sorts the port's Z mappings into those that stay and those that become LZ, stores each moved one
// under a new id, then rewrites both lists. It does not save; engine_migrate_controls does that
// after the last port.
void engine_migrate_lz_port(Vev::ConsoleVariable& cvars, int port) {
    const std::string base = "gControllers.Port" + std::to_string(port) + ".Buttons.";
    const std::string lzName = base + "LZButtonMappingIds";
    const std::string zName = base + "ZButtonMappingIds";
    // A filled LZ list is left as it is, so neither a user's own choice nor an earlier move is
    // overwritten.
    if (!std::string(cvars.GetString(lzName.c_str(), "")).empty()) {
        return;
    }
    std::vector<std::string> kept;
    std::vector<std::string> moved;
    for (const auto& id : split_ids(cvars.GetString(zName.c_str(), ""))) {
        const std::string prefix = "gControllers.ButtonMappings." + id;
        const std::string mappingClass = cvars.GetString((prefix + ".ButtonMappingClass").c_str(), "");
        // The defaults match neither test below, so a mapping with missing fields stays on Z.
        const int axis = cvars.GetInteger((prefix + ".SDLControllerAxis").c_str(), -1);
        const int direction = cvars.GetInteger((prefix + ".AxisDirection").c_str(), 0);
        const int scancode = cvars.GetInteger((prefix + ".KeyboardScancode").c_str(), 0);
        const bool isAxis = mappingClass == "SDLAxisDirectionToButtonMapping" && axis == 4 && direction == 1;
        const bool isKey = mappingClass == "KeyboardKeyToButtonMapping" && scancode == 42;
        if (!isAxis && !isKey) {
            kept.push_back(id);
            continue;
        }
        // The id holds the port counted from 0 and the LZ mask in decimal (0x0040 is 64). For port
        // 1 the axis gives "P0-B64-SDLA4-ADP" and the key "P0-B64-KB42".
        std::string newId = "P";
        newId += std::to_string(port - 1);
        newId += "-B64";
        newId += isAxis ? "-SDLA4-ADP" : "-KB42";
        // The old record can go now because its values were copied into locals above.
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
    // With nothing to move, both lists stay untouched.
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

void engine_migrate_controls(Vev::ConsoleVariable& cvars) {
    // The current version is the one the first start writes.
    const int current = *Setting::kControlsVersion.firstStart;
    const int version = Setting::ReadSetting(cvars, Setting::kControlsVersion);
    if (version >= current) {
        return;
    }
    if (version == 1) {
        for (int port = 1; port <= 4; port++) {
            engine_migrate_lz_port(cvars, port);
        }
    } else {
        // Every version below the current one except 1 lands here. If the current version is
        // raised, the one before it needs its own branch, or its controls are erased.
        cvars.ClearBlock("gControllers");
    }
    // Stored only after the work above, so that the version never claims a step that has not run.
    Setting::WriteSetting(cvars, Setting::kControlsVersion, current);
    cvars.Save();
}
