// Subtitles of the announcer's lines: the setting, the options row's label and the line's text in
// the current text language, for the voice that actually speaks.
#include <cstdio>
#include <optional>
#include <string>

#include "port/lang/lang.h"
#include "port/lang/lang_internal.h"
#include "port/runtime/rt_env.h"
#include "port/runtime/setting_registry.h"
#include "vev/bridge/consolevariablebridge.h"

namespace {

// PORT_SUBTITLE_TEST turns subtitles on while the setting is unset; read once per run.
bool subtitles_on_under_test() {
    static RtCachedSwitch<bool> on([] {
        const char* value = rt_env_raw("PORT_SUBTITLE_TEST");
        return value != nullptr && value[0] != '\0';
    });
    return on.Get();
}

std::string& row_label() {
    static std::string label;
    return label;
}

}  // namespace

int subtitles_enabled() {
    const std::optional<bool> stored = Setting::Stored(Setting::kSubtitles);
    const bool on = stored ? *stored : subtitles_on_under_test() || Setting::kSubtitles.fallback;
    return on ? 1 : 0;
}

void subtitles_set_enabled(int32_t flag) {
    Setting::Set(Setting::kSubtitles, flag != 0);
    CVarSave();
}

const char* subtitle_text(uint32_t line) {
    if (subtitles_enabled() == 0) {
        return nullptr;
    }
    const std::string language = lang_text_code();
    const std::string voice = announcer_code();
    char id[48];
    if (voice != "en") {
        std::snprintf(id, sizeof id, "SUBTITLE_ANNOUNCER_%s_%04X", lang_upper(voice).c_str(), line);
        if (const char* text = port_text_find(id, language.c_str())) {
            return text;
        }
    }
    std::snprintf(id, sizeof id, "SUBTITLE_ANNOUNCER_%04X", line);
    return port_text_find(id, language.c_str());
}

const char* subtitles_options_label() {
    const std::string language = lang_rom_has_font() != 0 ? "en" : lang_text_code();
    row_label() = lang_to_game_caps(port_text("OPTIONS_TEXT_SUBTITLES", language.c_str()));
    return row_label().c_str();
}
