/*
 * Answers what each game addition is set to, from its environment switch when that has a value and
 * from the stored setting otherwise. The on/off additions share one path: an EnhancementFlag ties
 * a setting to its switch, and the functions made by ENH_FLAG pass it to enh_flag_enabled or
 * enh_set_flag. These setters change and save the setting even while a switch overrides it, so the
 * getter may go on returning the switch's value. Cup progress differs: under its switch, reads and
 * writes use g_cupWords behind g_cupMutex and nothing is saved.
 */
#include "port/enhancements/EnhancementSettings.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "port/enhancements/EnhSwitch.h"
#include "port/runtime/setting_registry.h"
#include "vev/bridge/consolevariablebridge.h"

// Null and empty text both mean "not set", so an empty variable falls back to the setting. Other
// text goes through atoi, which gives 0 for text without a leading number: "yes" therefore
// switches an addition off.
int64_t enh_switch_int(const char* text) {
    return text != nullptr && text[0] != '\0' ? int64_t(std::atoi(text)) : kEnhSwitchUnset;
}

namespace {

EnhSwitch<int64_t> g_orderQueue("PORT_ORDER_QUEUE", enh_switch_int);
EnhSwitch<int64_t> g_summaryBars("PORT_SUMMARY_BARS", enh_switch_int);
EnhSwitch<int64_t> g_trainerMemory("PORT_TRAINER_MEMORY", enh_switch_int);
EnhSwitch<int64_t> g_analogToDigital("PORT_ANALOG_TO_DIGITAL", enh_switch_int);
EnhSwitch<int64_t> g_continueGlitchFix("PORT_CONTINUE_GLITCH_FIX", enh_switch_int);
EnhSwitch<int64_t> g_harderRival("PORT_HARDER_RIVAL", enh_switch_int);
EnhSwitch<int64_t> g_seededCup("PORT_SEEDED_CUP", enh_switch_int);
EnhSwitch<int64_t> g_mobileBrevast("PORT_MOBILE_BREVAST", enh_switch_int);
EnhSwitch<int64_t> g_grevletOmbraneFix("PORT_GREVLET_OMBRANE_FIX", enh_switch_int);
EnhSwitch<int64_t> g_hdqShiny("PORT_HDQ_SHINY", enh_switch_int);
// These two hold a number rather than on or off, so they have no EnhancementFlag and are read by
// their own functions below.
EnhSwitch<int64_t> g_glcContinues("PORT_GLC_CONTINUES", enh_switch_int);
EnhSwitch<int64_t> g_glcCupProgress("PORT_GLC_CUP_PROGRESS", enh_switch_int);

// The Cup progress under PORT_GLC_CUP_PROGRESS, one word per round; negative until first read.
std::mutex g_cupMutex;
// Wider than the 32-bit words they hold, so that -1 cannot be mistaken for a stored word, not even
// 0 or 0xFFFFFFFF.
int64_t g_cupWords[2] = {-1, -1};

uint32_t CupWordFromSwitch(int64_t v) {
    // The clamp also keeps the shift below within range for any switch value.
    const int64_t n = v < 0 ? 0 : v > 5 ? 5 : v;
    // The low bits count up to n and the higher ones join at their thresholds: 3 gives 0x7 | 0x100
    // | 0x400 = 0x507, 5 gives 0xF1F, and 0 or less gives 0.
    return ((uint32_t(1) << n) - 1) | (v >= 2 ? 0x100u : 0u) | (v >= 3 ? 0x400u : 0u) | (v >= 4 ? 0xA00u : 0u);
}

}  // namespace

// The extern declarations in the header give these constants external linkage; a const at
// namespace scope would otherwise be private to this file.
const EnhancementFlag kOrderQueue{Setting::kOrderQueue, "PORT_ORDER_QUEUE", &g_orderQueue};
const EnhancementFlag kSummaryBars{Setting::kSummaryBars, "PORT_SUMMARY_BARS", &g_summaryBars};
const EnhancementFlag kTrainerMemory{Setting::kTrainerMemory, "PORT_TRAINER_MEMORY", &g_trainerMemory};
const EnhancementFlag kAnalogToDigital{Setting::kAnalogToDigital, "PORT_ANALOG_TO_DIGITAL", &g_analogToDigital};
const EnhancementFlag kContinueGlitchFix{Setting::kContinueGlitchFix, "PORT_CONTINUE_GLITCH_FIX", &g_continueGlitchFix};
const EnhancementFlag kHarderRival{Setting::kHarderRival, "PORT_HARDER_RIVAL", &g_harderRival};
const EnhancementFlag kSeededCup{Setting::kSeededCup, "PORT_SEEDED_CUP", &g_seededCup};
const EnhancementFlag kMobileBrevast{Setting::kMobileBrevast, "PORT_MOBILE_BREVAST", &g_mobileBrevast};
const EnhancementFlag kGrevletOmbraneFix{Setting::kGrevletOmbraneFix, "PORT_GREVLET_OMBRANE_FIX", &g_grevletOmbraneFix};
const EnhancementFlag kHdqShiny{Setting::kHdqShiny, "PORT_HDQ_SHINY", &g_hdqShiny};

int32_t enh_flag_enabled(const EnhancementFlag& flag) {
    const int64_t value = flag.cached->Get();
    // Compared with the unset mark, not with zero, because a switch of 0 is an answer too: it
    // turns the addition off even when the setting is on.
    if (value != kEnhSwitchUnset) {
        return value != 0 ? 1 : 0;
    }
    return Setting::Get(flag.setting) ? 1 : 0;
}

void enh_set_flag(const EnhancementFlag& flag, int32_t on) {
    Setting::Set(flag.setting, on != 0);
    CVarSave();
}

#define ENH_FLAG(getter, setter, flag)       \
    int32_t getter() {                       \
        return enh_flag_enabled(flag);       \
    }                                        \
    void setter(int32_t on) {                \
        enh_set_flag(flag, on);              \
    }

ENH_FLAG(enh_summary_bars_enabled, enh_set_summary_bars, kSummaryBars)
ENH_FLAG(enh_order_queue_enabled, enh_set_order_queue, kOrderQueue)
ENH_FLAG(enh_continue_glitch_fix_enabled, enh_set_continue_glitch_fix, kContinueGlitchFix)
ENH_FLAG(enh_harder_rival_enabled, enh_set_harder_rival, kHarderRival)
ENH_FLAG(enh_grevlet_ombrane_fix_enabled, enh_set_grevlet_ombrane_fix, kGrevletOmbraneFix)
ENH_FLAG(enh_seeded_cup_enabled, enh_set_seeded_cup, kSeededCup)
ENH_FLAG(enh_analog_to_digital_enabled, enh_set_analog_to_digital, kAnalogToDigital)
ENH_FLAG(enh_trainer_memory_enabled, enh_set_trainer_memory, kTrainerMemory)
ENH_FLAG(enh_hdq_shiny_enabled, enh_set_hdq_shiny, kHdqShiny)
#undef ENH_FLAG

void enh_set_mobile_brevast(int32_t on) {
    // Only the setter is here, outside ENH_FLAG, because the getter returns bool and lives in its
    // own unit.
    enh_set_flag(kMobileBrevast, on);
}

int32_t enh_hue_choice() {
    return Setting::Get(Setting::kHueChoice);
}

int32_t enh_log_enabled() {
    static const int32_t on = [] {
        const char* text = rt_env_raw("PORT_ENH_LOG");
        // Only the first character counts, so "01" is off and "no" is on. The static keeps the
        // first answer, which a later reset of the environment cache does not change.
        return text != nullptr && text[0] != '\0' && text[0] != '0' ? 1 : 0;
    }();
    return on;
}

int32_t enh_glc_continues_mode() {
    const int64_t value = g_glcContinues.Get();
    const int64_t mode = value != kEnhSwitchUnset ? value : Setting::Get(Setting::kGlcContinues);
    // The range check covers both sources: a switch or a stored value of 7 reads as 1.
    return mode >= 0 && mode <= 2 ? int32_t(mode) : 1;
}

void enh_set_glc_continues_mode(int32_t mode) {
    Setting::Set(Setting::kGlcContinues, mode);
    CVarSave();
}

uint32_t enh_glc_cup_progress(int32_t round2) {
    const int64_t v = g_glcCupProgress.Get();
    if (v == kEnhSwitchUnset) {
        // The setting holds a signed value; the casts here and in the setter carry the word's 32
        // bits through unchanged.
        return uint32_t(Setting::Get(Setting::kGlcCupRound, round2 != 0 ? 1 : 0));
    }
    std::lock_guard<std::mutex> lock(g_cupMutex);
    int64_t& word = g_cupWords[round2 != 0 ? 1 : 0];
    // Derived from the switch only at the first read. A word stored earlier by the setter is not
    // negative and is therefore kept.
    if (word < 0) {
        word = CupWordFromSwitch(v);
    }
    return uint32_t(word);
}

void enh_set_glc_cup_progress(int32_t round2, uint32_t word) {
    // Returning here keeps progress made under the switch out of the saved configuration.
    if (g_glcCupProgress.Get() != kEnhSwitchUnset) {
        std::lock_guard<std::mutex> lock(g_cupMutex);
        g_cupWords[round2 != 0 ? 1 : 0] = word;
        return;
    }
    Setting::Set(Setting::kGlcCupRound, round2 != 0 ? 1 : 0, int32_t(word));
    CVarSave();
}

uint32_t enh_summary_bars_dyn_extra() {
    return enh_summary_bars_enabled() != 0 ? 0x30000u : 0u;
}

void enh_settings_reset_for_tests() {
    std::lock_guard<std::mutex> lock(g_cupMutex);
    // The next read derives the words from the switch again; the switch's own cached value is not
    // touched here.
    g_cupWords[0] = g_cupWords[1] = -1;
}
