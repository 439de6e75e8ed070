#pragma once

// A setting as it is declared once: its key, its type (the template argument: int32_t, bool, float
// or const char* for a text), what a read gives while it is absent, and, for a console variable,
// the value the program's first start writes where it writes one. Readers and writers take the
// declaration, so no reader has a default of its own:
//
//     inline constexpr Vev::VariableSetting<int32_t> kRate{.key = "gPort.Rate", .fallback = 60};
//     const int32_t rate = Vev::ReadSetting(cvars, kRate);        // 60 while it is absent
//     Vev::WriteSetting(cvars, kRate, 120);
//     inline constexpr Vev::VariableFamily<bool> kPlugged{"gPort.Controller", "<n>", ".PluggedIn", false};
//     Vev::ReadSetting(cvars, kPlugged, 1);                        // "gPort.Controller2.PluggedIn"
//
// A console variable lives in the table of console variables (the settings file's "CVars"); a flag
// is stored there as the integer 1 or 0 and reads as true when it is not 0. A configuration setting
// is a key of the settings file itself ("Window.Width"), kept by Vev::Config. A value stored with
// another type than the declaration's reads as the fallback. The framework's own settings are in
// vev/config/FrameworkSettings.h; the program's registry names them beside its own.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "vev/config/Config.h"
#include "vev/config/ConsoleVariable.h"

namespace Vev {

// A console variable.
template <typename T>
struct VariableSetting {
    const char* key;
    T fallback;
    // What the first start writes (the engine's settings steps); nothing when it writes none.
    std::optional<T> firstStart = std::nullopt;
};

// A key of the configuration itself.
template <typename T>
struct ConfigSetting {
    const char* key;
    T fallback;
};

// Console variables of one kind, one per player, port or word: the key is prefix + part + suffix,
// the part being n + 1 for index n ("gLauncher.Gb" "1" ".Enabled" for player 0) or a word itself.
// `part` says what stands there in a listing ("<n>", "<key>").
template <typename T>
struct VariableFamily {
    const char* prefix;
    const char* part;
    const char* suffix;
    T fallback;

    std::string Key(int index) const { return prefix + std::to_string(index + 1) + suffix; }
    std::string Key(std::string_view word) const { return std::string(prefix).append(word).append(suffix); }
};

// What a read gives: a text reads as a std::string.
template <typename T>
using SettingValue = std::conditional_t<std::is_same_v<T, const char*>, std::string, T>;

namespace SettingDetail {

template <typename T>
SettingValue<T> Read(ConsoleVariable& table, const char* key, T fallback) {
    if constexpr (std::is_same_v<T, bool>) {
        return table.GetInteger(key, fallback ? 1 : 0) != 0;
    } else if constexpr (std::is_same_v<T, int32_t>) {
        return table.GetInteger(key, fallback);
    } else if constexpr (std::is_same_v<T, float>) {
        return table.GetFloat(key, fallback);
    } else {
        static_assert(std::is_same_v<T, const char*>, "a setting is an int32_t, a bool, a float or a text");
        const char* text = table.GetString(key, fallback);
        return text != nullptr ? text : "";
    }
}

template <typename T>
std::optional<SettingValue<T>> ReadStored(ConsoleVariable& table, const char* key) {
    const std::shared_ptr<CVar> record = table.Get(key);
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int32_t>) {
        if (record && record->Type == CVarType::Integer) {
            return static_cast<T>(record->Value.Integer);
        }
    } else if constexpr (std::is_same_v<T, float>) {
        if (record && record->Type == CVarType::Float) {
            return record->Value.Float;
        }
    } else {
        if (record && record->Type == CVarType::String && record->Value.String != nullptr) {
            return std::string(record->Value.String);
        }
    }
    return std::nullopt;
}

template <typename T>
void Write(ConsoleVariable& table, const char* key, const SettingValue<T>& value) {
    if constexpr (std::is_same_v<T, bool>) {
        table.SetInteger(key, value ? 1 : 0);
    } else if constexpr (std::is_same_v<T, int32_t>) {
        table.SetInteger(key, value);
    } else if constexpr (std::is_same_v<T, float>) {
        table.SetFloat(key, value);
    } else {
        table.SetString(key, value.c_str());
    }
}

}  // namespace SettingDetail

template <typename T>
SettingValue<T> ReadSetting(ConsoleVariable& table, const VariableSetting<T>& setting) {
    return SettingDetail::Read(table, setting.key, setting.fallback);
}
template <typename T>
SettingValue<T> ReadSetting(ConsoleVariable& table, const VariableFamily<T>& family, int index) {
    return SettingDetail::Read(table, family.Key(index).c_str(), family.fallback);
}
template <typename T>
SettingValue<T> ReadSetting(ConsoleVariable& table, const VariableFamily<T>& family, std::string_view word) {
    return SettingDetail::Read(table, family.Key(word).c_str(), family.fallback);
}
// Without a table (a part made without one): the fallback.
template <typename T>
SettingValue<T> ReadSetting(ConsoleVariable* table, const VariableSetting<T>& setting) {
    return table != nullptr ? ReadSetting(*table, setting) : SettingValue<T>(setting.fallback);
}

// The value as stored; nothing while the setting is absent or stored with another type.
template <typename T>
std::optional<SettingValue<T>> ReadStoredSetting(ConsoleVariable& table, const VariableSetting<T>& setting) {
    return SettingDetail::ReadStored<T>(table, setting.key);
}

// Changes memory only; the table's Save writes the file.
template <typename T>
void WriteSetting(ConsoleVariable& table, const VariableSetting<T>& setting, const SettingValue<T>& value) {
    SettingDetail::Write<T>(table, setting.key, value);
}
template <typename T>
void WriteSetting(ConsoleVariable& table, const VariableFamily<T>& family, int index, const SettingValue<T>& value) {
    SettingDetail::Write<T>(table, family.Key(index).c_str(), value);
}
template <typename T>
void WriteSetting(ConsoleVariable& table, const VariableFamily<T>& family, std::string_view word,
                  const SettingValue<T>& value) {
    SettingDetail::Write<T>(table, family.Key(word).c_str(), value);
}

template <typename T>
void ClearSetting(ConsoleVariable& table, const VariableSetting<T>& setting) {
    table.ClearVariable(setting.key);
}

template <typename T>
SettingValue<T> ReadSetting(Config& config, const ConfigSetting<T>& setting) {
    if constexpr (std::is_same_v<T, bool>) {
        return config.GetBool(setting.key, setting.fallback);
    } else if constexpr (std::is_same_v<T, int32_t>) {
        return config.GetInt(setting.key, setting.fallback);
    } else if constexpr (std::is_same_v<T, float>) {
        return config.GetFloat(setting.key, setting.fallback);
    } else {
        static_assert(std::is_same_v<T, const char*>, "a setting is an int32_t, a bool, a float or a text");
        return config.GetString(setting.key, setting.fallback);
    }
}
// Without a configuration: the fallback.
template <typename T>
SettingValue<T> ReadSetting(Config* config, const ConfigSetting<T>& setting) {
    return config != nullptr ? ReadSetting(*config, setting) : SettingValue<T>(setting.fallback);
}

// Changes memory only; Config::Save writes the file.
template <typename T>
void WriteSetting(Config& config, const ConfigSetting<T>& setting, const SettingValue<T>& value) {
    if constexpr (std::is_same_v<T, bool>) {
        config.SetBool(setting.key, value);
    } else if constexpr (std::is_same_v<T, int32_t>) {
        config.SetInt(setting.key, value);
    } else if constexpr (std::is_same_v<T, float>) {
        config.SetFloat(setting.key, value);
    } else {
        config.SetString(setting.key, value);
    }
}

}  // namespace Vev
