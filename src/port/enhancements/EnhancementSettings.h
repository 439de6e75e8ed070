#pragma once

// The game additions' settings. A getter reads the addition's environment switch when it is set
// and not empty (its integer, non-zero meaning on), else its gEnhancements.* console variable; a
// setter stores 0 or 1 in the variable and writes the configuration file (the switch is not
// touched). The switches are read once through rt_env (again after rt_env_reset_for_tests);
// the console variables at every call, so a launcher change acts at once. Any thread.
//
//   if (enh_continue_glitch_fix_enabled()) { ... }
//   enh_set_continue_glitch_fix(0);

#include <cstdint>

template <typename T>
class EnhSwitch;
namespace Vev {
template <typename T>
struct VariableSetting;
}  // namespace Vev

// One addition: its setting (key and default: port/runtime/setting_registry.h), its environment
// switch and the switch's cache.
struct EnhancementFlag {
    const Vev::VariableSetting<bool>& setting;
    const char* env;
    EnhSwitch<int64_t>* cached;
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
// The game's kernel reads this one as a bool (MobileBrevast.cpp, its own unit, so that the game's
// tests can put a fake in its place).
bool enh_mobile_brevast_enabled();
void enh_set_mobile_brevast(int32_t on);
int32_t enh_seeded_cup_enabled();
void enh_set_seeded_cup(int32_t on);
int32_t enh_analog_to_digital_enabled();
void enh_set_analog_to_digital(int32_t on);
int32_t enh_trainer_memory_enabled();
void enh_set_trainer_memory(int32_t on);
int32_t enh_hdq_shiny_enabled();
void enh_set_hdq_shiny(int32_t on);

// The colour variants' mode, Setting::kHueChoice (0 off, 1 any angle, 2 inside the species'
// range); no switch, and the game's own options change it.
int32_t enh_hue_choice();

// PORT_ENH_LOG: on when set and its first character is neither NUL nor '0'. Read once per run.
int32_t enh_log_enabled();

// The castle's continues: 0 Off, 1 On, 2 Cup (PORT_GLC_CONTINUES, else Setting::kGlcContinues;
// any other value reads as 1). The setter stores the value as given and saves.
int32_t enh_glc_continues_mode();
void enh_set_glc_continues_mode(int32_t mode);

// The castle Cup mode's progress word of round 1 (flag 0) or round 2: Setting::kGlcCupRound (the
// setter saves). Under PORT_GLC_CUP_PROGRESS = v the words live only in memory,
// starting as ((1 << clamp(v, 0, 5)) - 1) | 0x100 (v >= 2) | 0x400 (v >= 3) | 0xA00 (v >= 4).
uint32_t enh_glc_cup_progress(int32_t round2);
void enh_set_glc_cup_progress(int32_t round2, uint32_t word);

// Bytes the battle and order screens add to each of their two dynamic display-list buffers:
// 0x30000 while the summary bars are on, else 0.
uint32_t enh_summary_bars_dyn_extra();

// Tests: forgets the in-memory Cup progress of PORT_GLC_CUP_PROGRESS.
void enh_settings_reset_for_tests();
