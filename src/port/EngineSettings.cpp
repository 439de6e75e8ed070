/*
 * Works out the picture's shape and size from the stored settings, with environment switches laid
 * over them, and writes the derived values back for the renderer. engine_read_resolution gathers
 * and limits the choices, engine_resolution_width turns them into pixels, and engine_apply_aspect
 * stores the ratio, the line count and the scaling flags. Each of these asks for the shape anew,
 * so a changed aspect reaches the derived settings only when engine_apply_aspect runs again. The
 * sound settings are collected and published separately.
 */
#include "port/EngineSettings.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "fast/Fast3dWindow.h"
#include "fast/Interpreter.h"
#include "port/EngineState.h"
#include "port/SoundSettings.h"
#include "port/runtime/rt_env.h"
#include "port/runtime/setting_registry.h"

namespace {

// Relaxed access is enough because no other data is handed over with this flag.
std::atomic<int> g_forced_4x3{0};

RtCachedSwitch<const char*> g_aspect_switch([] { return rt_env_raw("PORT_ASPECT"); });
RtCachedSwitch<const char*> g_resolution_switch([] { return rt_env_raw("PORT_RESOLUTION"); });
RtCachedSwitch<const char*> g_upscale_switch([] { return rt_env_raw("PORT_UPSCALE"); });

// A decimal number followed by exactly the given suffix.
bool parse_suffixed(const char* text, char suffix, long* value) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    // "4x" passes for the suffix 'x', while "x", "4" and "4xx" fail. On failure the caller's value
    // is left unchanged.
    if (end == text || end[0] != suffix || end[1] != '\0') {
        return false;
    }
    *value = v;
    return true;
}

// PORT_RESOLUTION over the settings read from the console variables.
void apply_resolution_switch(const char* text, ResolutionSettings* s) {
    // "4x" gives mode 1 with multiple 4, and "20x" is held to 8. "1080p" gives mode 2 with height
    // 1080, but "100p" lies below 240 and changes nothing. Text that fits no form leaves the
    // stored settings in force.
    long v = 0;
    if (std::strcmp(text, "native") == 0) {
        s->mode = 1;
        s->multiple = 1;
    } else if (parse_suffixed(text, 'x', &v)) {
        if (v > 0) {
            s->mode = 1;
            s->multiple = static_cast<int>(std::min<long>(v, 8));
        }
    } else if (parse_suffixed(text, 'p', &v)) {
        if (v >= 240) {
            s->mode = 2;
            s->height = static_cast<int>(std::min<long>(v, 4320));
        }
    } else if (std::strncmp(text, "window", 6) == 0 && std::strstr(text + 1, "window") == nullptr) {
        s->mode = 0;
        // The number starts after "window" and one separator character, so at least eight
        // characters are needed. "window:50" gives a scale of 0.5; text that is no number reads as
        // 0 and is raised to 0.25.
        if (std::strlen(text) >= 8) {
            double scale = std::strtod(text + 7, nullptr) / 100.0;
            s->windowScale = static_cast<float>(std::clamp(scale, 0.25, 4.0));
        }
    }
}

bool widescreen_for_labels() {
    return engine_is_widescreen();
}

}  // namespace

// The forced flag outranks PORT_ASPECT, which outranks the stored setting. When PORT_ASPECT is
// set, anything but exactly "16:9" means 4:3.
bool engine_is_widescreen() {
    if (g_forced_4x3.load(std::memory_order_relaxed) != 0) {
        return false;
    }
    if (const char* aspect = g_aspect_switch.Get()) {
        return std::strcmp(aspect, "16:9") == 0;
    }
    return Setting::Get(Setting::kAspect) != 0;
}

// This does not rederive the resolution settings itself; engine_draw_and_present notices the new
// shape and calls engine_apply_aspect.
int engine_set_forced_4x3(int flag) {
    int value = flag != 0 ? 1 : 0;
    g_forced_4x3.store(value, std::memory_order_relaxed);
    return value;
}

float engine_widescreen_scale_x(float x) {
    return engine_is_widescreen() ? x * 1.3333334f : x;
}

float engine_widescreen_scale_wide(float x) {
    return engine_is_widescreen() ? x * 1.45f : x;
}

int engine_widescreen_margin_px() {
    return engine_is_widescreen() ? 54 : 0;
}

float engine_widescreen_margin_f() {
    return engine_is_widescreen() ? 53.333332f : 0.0f;
}

// Stored values are limited first, and the switch applies its own limits, so mode, multiple,
// height and upscale end within the ranges given here whichever source wins.
ResolutionSettings engine_read_resolution() {
    ResolutionSettings s;
    s.mode = std::clamp(Setting::Get(Setting::kResolutionMode), 0, 2);
    s.multiple = std::clamp(Setting::Get(Setting::kResolutionMultiple), 1, 8);
    s.height = std::clamp(Setting::Get(Setting::kResolutionHeight), 240, 4320);
    s.upscale = std::clamp(Setting::Get(Setting::kResolutionUpscale), 0, 2);
    if (const char* text = g_resolution_switch.Get()) {
        apply_resolution_switch(text, &s);
    }
    if (const char* text = g_upscale_switch.Get()) {
        s.upscale = std::strcmp(text, "exact") == 0 ? 0 : std::strcmp(text, "sharp") == 0 ? 1 : 2;
    }
    return s;
}

// The values must be stored before the last call, since engine_apply_aspect reads them back.
// PORT_RESOLUTION and PORT_UPSCALE still take precedence there.
void engine_store_resolution(const ResolutionSettings& settings) {
    Setting::Set(Setting::kResolutionMode, settings.mode);
    Setting::Set(Setting::kResolutionMultiple, settings.multiple);
    Setting::Set(Setting::kResolutionHeight, settings.height);
    Setting::Set(Setting::kResolutionUpscale, settings.upscale);
    engine_apply_aspect();
}

// In mode 1 the value is a multiple: 3 gives 960, or 1278 in widescreen. Otherwise it is a height:
// 1080 gives 1440, or 1920 in widescreen.
int engine_resolution_width(int mode, int value, bool widescreen) {
    if (mode == 1) {
        return value * (widescreen ? 426 : 320);
    }
    const double h = value;
    const int narrow = static_cast<int>(std::round(h * 4.0 / 3.0));
    if (!widescreen) {
        return narrow;
    }
    // An even width with the parity of the 4:3 width.
    return 2 * static_cast<int>(std::round(h * 16.0 / 9.0 / 2.0)) + narrow % 2;
}

std::string engine_resolution_label(int mode, int value) {
    char text[64];
    const bool wide = widescreen_for_labels();
    if (mode == 1) {
        const int width = engine_resolution_width(1, value, wide);
        if (value == 1) {
            std::snprintf(text, sizeof text, "%s %d x %d", "Native", width, value * 240);
        } else {
            std::snprintf(text, sizeof text, "%dx %d x %d", value, width, value * 240);
        }
        return text;
    }
    if (mode == 2) {
        std::snprintf(text, sizeof text, "%dp %d x %d", value, engine_resolution_width(2, value, wide), value);
        return text;
    }
    return "Match window";
}

// A result of 0 x 0 means there is no window or no interpreter yet.
void engine_game_view_size(int* width, int* height) {
    *width = 0;
    *height = 0;
    auto window = engine_get_window();
    if (!window) {
        return;
    }
    if (auto interpreter = window->GetInterpreterWeak().lock()) {
        uint32_t w = 0;
        uint32_t h = 0;
        interpreter->GetDimensions(&w, &h);
        *width = static_cast<int>(w);
        *height = static_cast<int>(h);
    }
}

// Mode 1 with multiple 2 in widescreen stores the ratio 852 to 480 and a line count of 480. Mode 0
// stores just the plain ratio and leaves the line count switched off.
void engine_apply_aspect() {
    const bool wide = engine_is_widescreen();
    const ResolutionSettings s = engine_read_resolution();
    Setting::Set(Setting::kAdvancedResolution, true);
    Setting::Set(Setting::kIgnoreAspectCorrection, false);
    if (s.mode == 0) {
        Setting::Set(Setting::kAspectRatioX, wide ? 16.0f : 4.0f);
        Setting::Set(Setting::kAspectRatioY, wide ? 9.0f : 3.0f);
        Setting::Set(Setting::kVerticalResolutionToggle, false);
    } else {
        const int value = s.mode == 1 ? s.multiple : s.height;
        const int width = engine_resolution_width(s.mode, value, wide);
        const int height = s.mode == 1 ? s.multiple * 240 : s.height;
        Setting::Set(Setting::kAspectRatioX, static_cast<float>(width));
        Setting::Set(Setting::kAspectRatioY, static_cast<float>(height));
        Setting::Set(Setting::kVerticalResolutionToggle, true);
        Setting::Set(Setting::kVerticalPixelCount, height);
    }
    // Outside mode 0, upscale 0 turns on both pixel-perfect and nearest scaling, 1 turns on
    // nearest alone, and 2 turns on neither.
    Setting::Set(Setting::kPixelPerfect, s.mode != 0 && s.upscale == 0);
    Setting::Set(Setting::kNearestUpscale, s.mode != 0 && s.upscale != 2);
    Setting::Set(Setting::kMatchPixels, s.mode == 0);
    if (auto window = engine_get_window()) {
        // The other modes put the multiplier back to 1, or a scale set earlier in mode 0 would
        // remain in force.
        window->SetResolutionMultiplier(s.mode == 0 ? s.windowScale : 1.0f);
    }
}

void engine_apply_sound_settings() {
    SoundSettings s;
    s.master = Setting::Get(Setting::kSoundMaster);
    s.music = Setting::Get(Setting::kSoundMusic);
    s.effects = Setting::Get(Setting::kSoundEffects);
    s.voices = Setting::Get(Setting::kSoundVoices);
    s.gameBoy = Setting::Get(Setting::kSoundGameBoy);
    s.on = Setting::Get(Setting::kSoundOn);
    s.muteInBackground = Setting::Get(Setting::kSoundMuteInBackground);
    s.delay = Setting::Get(Setting::kSoundDelay);
    sound_settings_publish(s);
}
