/*
 * Reads, writes and clears typed settings in the console variable table, and lists the declared
 * settings as rows of text. The accessors that read or write ask the bridge for the table on each
 * call and keep none between calls, so they follow whichever table is installed at that moment.
 * Their bodies live here, so other files can use them only with the types instantiated below. The
 * listing is separate: it is built from the declarations alone and never looks at stored values.
 */
#include "port/runtime/setting_registry.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <type_traits>

#include "vev/bridge/consolevariablebridge.h"

namespace Setting {

template <typename T>
Vev::SettingValue<T> Get(const Variable<T>& setting) {
    const std::shared_ptr<Vev::ConsoleVariable> table = CVarBridgeGetInstance();
    // The pointer goes on even when it is null, so this overload leaves the case without a table
    // to ReadSetting; the family overloads below pass a reference and must test first.
    return Vev::ReadSetting(table.get(), setting);
}

template <typename T>
Vev::SettingValue<T> Get(const Family<T>& family, int index) {
    const std::shared_ptr<Vev::ConsoleVariable> table = CVarBridgeGetInstance();
    // The cast makes both branches the same type, and the family's one default serves every index.
    return table ? Vev::ReadSetting(*table, family, index) : Vev::SettingValue<T>(family.fallback);
}

template <typename T>
Vev::SettingValue<T> Get(const Family<T>& family, std::string_view word) {
    const std::shared_ptr<Vev::ConsoleVariable> table = CVarBridgeGetInstance();
    return table ? Vev::ReadSetting(*table, family, word) : Vev::SettingValue<T>(family.fallback);
}

template <typename T>
std::optional<Vev::SettingValue<T>> Stored(const Variable<T>& setting) {
    const std::shared_ptr<Vev::ConsoleVariable> table = CVarBridgeGetInstance();
    // Empty without a table too, so a caller can't tell that case from an unset variable.
    return table ? Vev::ReadStoredSetting(*table, setting) : std::nullopt;
}

template <typename T>
void Set(const Variable<T>& setting, const Vev::SettingValue<T>& value) {
    // The local shared pointer keeps the table alive until the write ends, even if another one is
    // installed meanwhile.
    if (const std::shared_ptr<Vev::ConsoleVariable> table = CVarBridgeGetInstance()) {
        Vev::WriteSetting(*table, setting, value);
    }
}

template <typename T>
void Set(const Family<T>& family, int index, const Vev::SettingValue<T>& value) {
    if (const std::shared_ptr<Vev::ConsoleVariable> table = CVarBridgeGetInstance()) {
        Vev::WriteSetting(*table, family, index, value);
    }
}

template <typename T>
void Set(const Family<T>& family, std::string_view word, const Vev::SettingValue<T>& value) {
    if (const std::shared_ptr<Vev::ConsoleVariable> table = CVarBridgeGetInstance()) {
        Vev::WriteSetting(*table, family, word, value);
    }
}

template <typename T>
void Clear(const Variable<T>& setting) {
    // Clearing goes by key alone through the bridge's own call, so the setting's type plays no
    // part.
    CVarClear(setting.key);
}

template <typename T>
void Clear(const Family<T>& family, int index) {
    // The built key need only last for this call, as the full expression keeps it alive until
    // CVarClear returns.
    CVarClear(family.Key(index).c_str());
}

template <typename T>
void Clear(const Family<T>& family, std::string_view word) {
    CVarClear(family.Key(word).c_str());
}

// Instantiates the ten accessors for one value type. It must stand after their definitions, and a
// setting of a new type needs its own line below, or its callers in other files fail to link.
#define SETTING_TYPE(T)                                                                        \
    template Vev::SettingValue<T> Get(const Variable<T>&);                                     \
    template Vev::SettingValue<T> Get(const Family<T>&, int);                                  \
    template Vev::SettingValue<T> Get(const Family<T>&, std::string_view);                     \
    template std::optional<Vev::SettingValue<T>> Stored(const Variable<T>&);                   \
    template void Set(const Variable<T>&, const Vev::SettingValue<T>&);                        \
    template void Set(const Family<T>&, int, const Vev::SettingValue<T>&);                     \
    template void Set(const Family<T>&, std::string_view, const Vev::SettingValue<T>&);        \
    template void Clear(const Variable<T>&);                                                   \
    template void Clear(const Family<T>&, int);                                                \
    template void Clear(const Family<T>&, std::string_view);
SETTING_TYPE(bool)
SETTING_TYPE(int32_t)
SETTING_TYPE(float)
SETTING_TYPE(Text)
#undef SETTING_TYPE

namespace {

// Any type but the first three falls through to "text", so a new value type needs a branch here
// and in ValueText.
template <typename T>
const char* TypeName() {
    if constexpr (std::is_same_v<T, bool>) {
        return "flag";
    } else if constexpr (std::is_same_v<T, int32_t>) {
        return "integer";
    } else if constexpr (std::is_same_v<T, float>) {
        return "float";
    } else {
        return "text";
    }
}

template <typename T>
std::string ValueText(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return value ? "1" : "0";
    } else if constexpr (std::is_same_v<T, int32_t>) {
        return std::to_string(value);
    } else if constexpr (std::is_same_v<T, float>) {
        // A whole number with one decimal ("1.0"), any other as it reads back.
        char text[32];
        // %g keeps six significant digits, which hides the noise of widening to double: 0.1f
        // prints as "0.1", while 2.0f takes the first format and prints as "2.0".
        std::snprintf(text, sizeof text, value == std::floor(value) ? "%.1f" : "%g", static_cast<double>(value));
        return text;
    } else {
        // Starting from a std::string makes each + join text; two plain character pointers can't
        // be added. Quotes inside the value are not escaped.
        return std::string("\"") + value + "\"";
    }
}

template <typename T>
Row MakeRow(const char* name, const Variable<T>& s) {
    // The test asks whether a first-start value is declared, not whether it is nonzero:
    // kResolutionMode declares 0 and shows "0", kInterpolate shows default "0" and first start
    // "1", and kAutoPlay, which declares none, shows "-".
    return {name, s.key, "variable", TypeName<T>(), ValueText(s.fallback), s.firstStart ? ValueText(*s.firstStart) : "-"};
}

template <typename T>
Row MakeRow(const char* name, const Family<T>& f) {
    // Joins the key with its placeholder still in it, so a family takes one row however many
    // members it has: kStatExpMin gives "gEnhancements.StatExp.<kind>.Min".
    return {name, std::string(f.prefix) + f.part + f.suffix, "variable", TypeName<T>(), ValueText(f.fallback), "-"};
}

// Overload choice by the declaration's type is what marks a row "config", so the list below
// needn't say where an entry is kept.
template <typename T>
Row MakeRow(const char* name, const Vev::ConfigSetting<T>& s) {
    return {name, s.key, "config", TypeName<T>(), ValueText(s.fallback), "-"};
}

}  // namespace

// Builds the rows on the first call and returns the same vector from then on, so the reference
// stays valid for callers. The list is kept by hand: a setting declared in the header appears only
// once it has a ROW here, at the same place in the order.
const std::vector<Row>& AllSettings() {
// Turns the identifier into the row's name, so ROW(kRom) becomes MakeRow("kRom", kRom). An alias
// is listed under the name used here: kWindowFullscreen, not the framework's kFullscreen.
#define ROW(entry) MakeRow(#entry, entry)
    static const std::vector<Row> rows = {
        ROW(kRom), ROW(kSave), ROW(kLanguageRom), ROW(kLanguagePrompted), ROW(kAutoPlay), ROW(kDebug),
        ROW(kDebugWeakCom), ROW(kRenderer), ROW(kPakEnabled), ROW(kPakRom), ROW(kPakSave),

        ROW(kTextLanguage), ROW(kTextFont), ROW(kAnnouncer), ROW(kSubtitles), ROW(kInterpolate),
        ROW(kInterpolationRate), ROW(kAspect), ROW(kFrameSkip), ROW(kGraphicsTunePending), ROW(kResolutionMode),
        ROW(kResolutionMultiple), ROW(kResolutionHeight), ROW(kResolutionUpscale), ROW(kVsyncOverridden),
        ROW(kVsyncSaved), ROW(kControlsVersion), ROW(kControllerPluggedIn), ROW(kPadPlayer),

        ROW(kSoundOn), ROW(kSoundMaster), ROW(kSoundMusic), ROW(kSoundEffects), ROW(kSoundVoices),
        ROW(kSoundGameBoy), ROW(kSoundMuteInBackground), ROW(kSoundDelay),

        ROW(kOrderQueue), ROW(kSummaryBars), ROW(kTrainerMemory), ROW(kAnalogToDigital), ROW(kContinueGlitchFix),
        ROW(kHarderRival), ROW(kSeededCup), ROW(kMobileBrevast), ROW(kGrevletOmbraneFix), ROW(kHdqShiny),
        ROW(kGlcContinues), ROW(kGlcCupRound), ROW(kHueChoice), ROW(kContinueGlitchWarned), ROW(kDebugMenu),
        ROW(kStatExpMin), ROW(kStatExpMax), ROW(kStatExpMinCustom), ROW(kStatExpMaxCustom),

        ROW(kCheat), ROW(kGameBoyCheatCodes),

        ROW(kLauncherWindowOpen), ROW(kTouchControlsOpen), ROW(kSummaryBarsOverlay), ROW(kTrainerMemoryOverlay),
        ROW(kSeedEntryOverlay),

        ROW(kVsync), ROW(kMsaa), ROW(kInternalResolution), ROW(kWindowedFullscreen), ROW(kMultiViewports),
        ROW(kZFightingMode), ROW(kTextureFilter), ROW(kControlNav), ROW(kSinkEnabled), ROW(kAllowBackgroundInputs),
        ROW(kAdvancedResolution), ROW(kIgnoreAspectCorrection), ROW(kAspectRatioX), ROW(kAspectRatioY),
        ROW(kVerticalResolutionToggle), ROW(kVerticalPixelCount), ROW(kPixelPerfect), ROW(kNearestUpscale),
        ROW(kMatchPixels), ROW(kLowResMode), ROW(kControllerHasConfig),
        ROW(kWindowFullscreen), ROW(kWindowFullscreenWidth), ROW(kWindowFullscreenHeight), ROW(kWindowWidth),
        ROW(kWindowHeight), ROW(kWindowPositionX), ROW(kWindowPositionY), ROW(kWindowBackendId),
        ROW(kWindowBackendName), ROW(kAudioBackend), ROW(kFullscreenShortcut), ROW(kMouseCaptureShortcut),
    };
#undef ROW
    return rows;
}

}  // namespace Setting
