#pragma once

// The game additions' on/off settings. A getter reads the addition's environment switch when it is
// set and not empty (its integer, non-zero meaning on), else its gEnhancements.* console variable;
// a setter stores 0 or 1 in the variable and writes the configuration file. Nothing is cached.
//
//   if (enh_continue_glitch_fix_enabled()) { ... }
//   enh_set_continue_glitch_fix(0);

#include <cstdint>

// One addition: its console variable, environment switch and default.
struct EnhancementFlag {
    const char* variable;
    const char* env;
    int32_t defaultValue;
};

int32_t enh_flag_enabled(const EnhancementFlag& flag);
void enh_set_flag(const EnhancementFlag& flag, int32_t on);

extern const EnhancementFlag kOrderQueue;
extern const EnhancementFlag kSummaryBars;
extern const EnhancementFlag kTrainerMemory;
extern const EnhancementFlag kAnalogToDigital;
extern const EnhancementFlag kContinueGlitchFix;
extern const EnhancementFlag kHarderRival;
extern const EnhancementFlag kSeededCup;
extern const EnhancementFlag kMobileBrevast;
extern const EnhancementFlag kGrevletOmbraneFix;
extern const EnhancementFlag kHdqShiny;

int32_t enh_summary_bars_enabled();
void enh_set_summary_bars(int32_t on);
int32_t enh_order_queue_enabled();
void enh_set_order_queue(int32_t on);
int32_t enh_continue_glitch_fix_enabled();
void enh_set_continue_glitch_fix(int32_t on);
int32_t enh_harder_rival_enabled();
void enh_set_harder_rival(int32_t on);
int32_t enh_grevlet_ombrane_fix_enabled();
void enh_set_grevlet_ombrane_fix(int32_t on);
void enh_set_mobile_brevast(int32_t on);
int32_t enh_seeded_cup_enabled();
void enh_set_seeded_cup(int32_t on);
int32_t enh_analog_to_digital_enabled();
void enh_set_analog_to_digital(int32_t on);
int32_t enh_trainer_memory_enabled();
void enh_set_trainer_memory(int32_t on);
int32_t enh_hdq_shiny_enabled();
void enh_set_hdq_shiny(int32_t on);

// The castle's continues: 0 Off, 1 On, 2 Cup (PORT_GLC_CONTINUES, else gEnhancements.GlcContinues,
// default 1; any other value reads as 1). The setter stores the value as given and saves.
int32_t enh_glc_continues_mode();
void enh_set_glc_continues_mode(int32_t mode);
