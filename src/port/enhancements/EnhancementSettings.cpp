#include "port/enhancements/EnhancementSettings.h"

#include <cstdlib>

#include "vev/bridge/consolevariablebridge.h"

namespace {

// The switch's text when it is set and not empty, else null.
const char* SwitchText(const char* env) {
    const char* value = std::getenv(env);
    return value != nullptr && value[0] != '\0' ? value : nullptr;
}

}  // namespace

const EnhancementFlag kOrderQueue{"gEnhancements.OrderQueue", "PORT_ORDER_QUEUE", 1};
const EnhancementFlag kSummaryBars{"gEnhancements.SummaryBars", "PORT_SUMMARY_BARS", 1};
const EnhancementFlag kTrainerMemory{"gEnhancements.TrainerMemory", "PORT_TRAINER_MEMORY", 1};
const EnhancementFlag kAnalogToDigital{"gEnhancements.AnalogToDigital", "PORT_ANALOG_TO_DIGITAL", 1};
const EnhancementFlag kContinueGlitchFix{"gEnhancements.ContinueGlitchFix", "PORT_CONTINUE_GLITCH_FIX", 1};
const EnhancementFlag kHarderRival{"gEnhancements.HarderRival", "PORT_HARDER_RIVAL", 0};
const EnhancementFlag kSeededCup{"gEnhancements.SeededChallengeCup", "PORT_SEEDED_CUP", 0};
const EnhancementFlag kMobileBrevast{"gEnhancements.MobileBrevast", "PORT_MOBILE_BREVAST", 0};
const EnhancementFlag kGrevletOmbraneFix{"gEnhancements.GrevletOmbraneFix", "PORT_GREVLET_OMBRANE_FIX", 1};
const EnhancementFlag kHdqShiny{"gEnhancements.HdqShinyColors", "PORT_HDQ_SHINY", 0};

int32_t enh_flag_enabled(const EnhancementFlag& flag) {
    if (const char* text = SwitchText(flag.env)) {
        return std::atoi(text) != 0 ? 1 : 0;
    }
    return CVarGetInteger(flag.variable, flag.defaultValue) != 0 ? 1 : 0;
}

void enh_set_flag(const EnhancementFlag& flag, int32_t on) {
    CVarSetInteger(flag.variable, on != 0 ? 1 : 0);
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

// The game's code still links its own stand-in getter for this one.
void enh_set_mobile_brevast(int32_t on) {
    enh_set_flag(kMobileBrevast, on);
}

int32_t enh_glc_continues_mode() {
    const char* text = SwitchText("PORT_GLC_CONTINUES");
    const int32_t mode = text != nullptr ? std::atoi(text) : CVarGetInteger("gEnhancements.GlcContinues", 1);
    return mode >= 0 && mode <= 2 ? mode : 1;
}

void enh_set_glc_continues_mode(int32_t mode) {
    CVarSetInteger("gEnhancements.GlcContinues", mode);
    CVarSave();
}
