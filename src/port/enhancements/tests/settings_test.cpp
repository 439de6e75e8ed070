/*
 * Checks that an enhancement setting takes its value from an environment switch first, from its
 * stored variable next and from a built-in default last. Most flags share one table of getters and
 * setters, so the same checks loop over all its rows. A switch is read once and kept, so a test
 * that changes one midway needs the new text picked up through the fixture or an explicit reset.
 * The last test writes through the setters, reopens the config and expects the written values
 * back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "EnhFixture.h"
#include "port/enhancements/StatExp.h"
#include "port/runtime/setting_registry.h"

namespace {

using Settings = EnhFixture;

// Holds the flag by reference, so a row can only name a flag that lives as long as the table.
struct FlagRow {
    const EnhancementFlag& flag;
    int32_t (*get)();
    void (*set)(int32_t);
};

// Gives exactly 1 or 0 in the signature the table's getter pointer needs, as the tests compare
// with those numbers.
int32_t MobileBrevast() {
    return enh_mobile_brevast_enabled() ? 1 : 0;
}

// The order counts: the defaults test matches its numbers to these rows by index, so a new row
// needs a default at the same place there.
const FlagRow kFlags[] = {
    {kSummaryBars, enh_summary_bars_enabled, enh_set_summary_bars},
    {kOrderQueue, enh_order_queue_enabled, enh_set_order_queue},
    {kContinueGlitchFix, enh_continue_glitch_fix_enabled, enh_set_continue_glitch_fix},
    {kHarderRival, enh_harder_rival_enabled, enh_set_harder_rival},
    {kGrevletOmbraneFix, enh_grevlet_ombrane_fix_enabled, enh_set_grevlet_ombrane_fix},
    {kMobileBrevast, MobileBrevast, enh_set_mobile_brevast},
    {kSeededCup, enh_seeded_cup_enabled, enh_set_seeded_cup},
    {kAnalogToDigital, enh_analog_to_digital_enabled, enh_set_analog_to_digital},
    {kTrainerMemory, enh_trainer_memory_enabled, enh_set_trainer_memory},
    {kHdqShiny, enh_hdq_shiny_enabled, enh_set_hdq_shiny},
};

TEST_F(Settings, SwitchTextDecidesOverTheVariable) {
    // The switch's atoi value: 1, 2 and -1 are on; 0 and texts that are not numbers are off; an
    // empty text does not count.
    const struct {
        const char* text;
        int32_t variable;
        int32_t expected;
    } cases[] = {{"1", 0, 1}, {"2", 0, 1}, {"-1", 0, 1}, {"0", 1, 0}, {"yes", 1, 0},
                 {"on", 1, 0}, {"", 0, 0}, {"", 1, 1}, {"7x", 0, 1}, {" 1", 0, 1}};
    // Where the switch decides, the variable holds the opposite of the expected result, so a pass
    // cannot come from the variable. The two empty texts run with 0 and 1 to show the variable
    // deciding.
    for (const FlagRow& row : kFlags) {
        for (const auto& c : cases) {
            CVarSetInteger(row.flag.setting.key, c.variable);
            Env(row.flag.env, c.text);
            EXPECT_EQ(row.get(), c.expected) << row.flag.env << "='" << c.text << "' variable " << c.variable;
        }
        // Without both steps the last text, " 1", would still be in force after the loop.
        unsetenv(row.flag.env);
        rt_env_reset_for_tests();
    }
}

TEST_F(Settings, DefaultsAndTheSwitchIsReadOnce) {
    // In the order of kFlags: the four zeros are kHarderRival, kMobileBrevast, kSeededCup and
    // kHdqShiny.
    const int32_t defaults[] = {1, 1, 1, 0, 1, 0, 0, 1, 1, 0};
    for (size_t i = 0; i < std::size(kFlags); i++) {
        EXPECT_EQ(kFlags[i].get(), defaults[i]) << kFlags[i].flag.setting.key;
    }
    EXPECT_EQ(enh_hue_choice(), 2);
    CVarSetInteger("gEnhancements.HueChoice", 0);
    EXPECT_EQ(enh_hue_choice(), 0);
    EXPECT_EQ(enh_summary_bars_dyn_extra(), 0x30000u);

    // Nothing changes a switch while the game runs: the value read first stays until a reset.
    Env("PORT_SUMMARY_BARS", "0");
    EXPECT_EQ(enh_summary_bars_enabled(), 0);
    EXPECT_EQ(enh_summary_bars_dyn_extra(), 0u);
    // A plain setenv, to change the environment behind the value already read: the getter must
    // still answer 0.
    setenv("PORT_SUMMARY_BARS", "1", 1);
    EXPECT_EQ(enh_summary_bars_enabled(), 0);
    rt_env_reset_for_tests();
    EXPECT_EQ(enh_summary_bars_enabled(), 1);
    // The variable is read at every call.
    unsetenv("PORT_SUMMARY_BARS");
    rt_env_reset_for_tests();
    // The default is 1, so the 0 read next can only come from the variable.
    CVarSetInteger("gEnhancements.SummaryBars", 0);
    EXPECT_EQ(enh_summary_bars_enabled(), 0);
}

TEST_F(Settings, ContinuesModeAndCupProgress) {
    const struct {
        const char* text;  // null: no switch
        int32_t variable;
        // A variable of 2 gives mode 2, while 7 and -3 both fall to mode 1. A switch that is not a
        // number counts as 0 and beats a variable of 2.
        int32_t mode;
    } modes[] = {{nullptr, 7, 1}, {nullptr, 2, 2}, {nullptr, -3, 1}, {"-1", 0, 1}, {"0", 2, 0}, {"", 0, 0},
                 {"abc", 2, 0}};
    for (const auto& c : modes) {
        CVarSetInteger("gEnhancements.GlcContinues", c.variable);
        if (c.text != nullptr) {
            Env("PORT_GLC_CONTINUES", c.text);
        } else {
            ClearSwitches();
        }
        EXPECT_EQ(enh_glc_continues_mode(), c.mode) << (c.text ? c.text : "(none)") << " " << c.variable;
    }

    const struct {
        const char* text;
        // The low byte has as many low bits set as the switch's number, up to five: 3 gives 0x07
        // and 9 gives 0x1F. A negative number gives 0.
        uint32_t word;
    } words[] = {{"3", 0x507}, {"9", 0xF1F}, {"0", 0}, {"1", 1}, {"2", 0x103}, {"4", 0xF0F}, {"-2", 0}};
    for (const auto& c : words) {
        Env("PORT_GLC_CUP_PROGRESS", c.text);
        // Drops the words kept from the row before, so they are worked out again from the new
        // text.
        enh_settings_reset_for_tests();
        EXPECT_EQ(enh_glc_cup_progress(0), c.word) << c.text;
        EXPECT_EQ(enh_glc_cup_progress(1), c.word) << c.text;
    }
    // Under the switch the words live in memory only.
    enh_set_glc_cup_progress(1, 0x80000001u);
    EXPECT_EQ(enh_glc_cup_progress(1), 0x80000001u);
    // The -1 is the fallback passed in, so getting it back means that the setter stored no
    // variable.
    EXPECT_EQ(CVarGetInteger("gEnhancements.GlcCup.Round2", -1), -1);
    EXPECT_FALSE(std::filesystem::exists(ConfigPath()));

    ClearSwitches();
    // With no switch the word is stored; the other round reads 0, so nothing set under the switch
    // is left over.
    enh_set_glc_cup_progress(1, 0x507);
    EXPECT_EQ(enh_glc_cup_progress(1), 0x507u);
    EXPECT_EQ(enh_glc_cup_progress(0), 0u);
}

// The one item given applies to index 1. Its lower bound is level 2, and "c40000" becomes level 6
// with the custom value 40000. Index 0 keeps its defaults.
TEST_F(Settings, StatExpSwitchItems) {
    Env("PORT_STATEXP", "2,c40000");
    StatExpLimits rental{};
    enh_stat_exp_get(1, &rental);
    EXPECT_EQ(rental.lowerLevel, 2);
    EXPECT_EQ(rental.lowerCustom, 0);
    EXPECT_EQ(rental.upperLevel, 6);
    EXPECT_EQ(rental.upperCustom, 40000);
    StatExpLimits opponent{};
    enh_stat_exp_get(0, &opponent);
    EXPECT_EQ(opponent.lowerLevel, 0);
    EXPECT_EQ(opponent.lowerCustom, 0);
    EXPECT_EQ(opponent.upperLevel, 0);
    EXPECT_EQ(opponent.upperCustom, 65535);
}

// A file that cannot be opened gives an empty string, so the searches on it fail instead of the
// read.
std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(Settings, SettersPersistForTheNextRun) {
    // Each setter writes its variable into the file; the next run reads it back, unless a switch
    // decides.
    for (const FlagRow& row : kFlags) {
        // Each flag gets the opposite of its default, so a value that was not saved shows up. The
        // 5 also checks that a setter stores any such number as 1.
        row.set(row.flag.setting.fallback ? 0 : 5);
    }
    enh_set_glc_continues_mode(2);
    enh_set_glc_cup_progress(0, 0x103);
    enh_stat_exp_set(0, {6, 1234, 4, 65535});
    const std::string text = ReadText(ConfigPath());
    for (const FlagRow& row : kFlags) {
        EXPECT_NE(text.find(std::string(row.flag.setting.key).substr(std::strlen("gEnhancements."))), std::string::npos)
            << row.flag.setting.key;
    }

    // Reads the file again as the next run would, so the checks below see what was saved.
    OpenConfig();
    for (const FlagRow& row : kFlags) {
        EXPECT_EQ(CVarGetInteger(row.flag.setting.key, -1), row.flag.setting.fallback ? 0 : 1) << row.flag.setting.key;
        EXPECT_EQ(row.get(), row.flag.setting.fallback ? 0 : 1) << row.flag.setting.key;
    }
    EXPECT_EQ(enh_glc_continues_mode(), 2);
    EXPECT_EQ(enh_glc_cup_progress(0), 0x103u);
    StatExpLimits opponent{};
    enh_stat_exp_get(0, &opponent);
    EXPECT_EQ(opponent.lowerLevel, 6);
    EXPECT_EQ(opponent.lowerCustom, 1234);
    EXPECT_EQ(opponent.upperLevel, 4);

    // A switch decides over what was written.
    Env("PORT_HARDER_RIVAL", "0");
    // The setter stored 1 for this flag, so 0 proves that the switch won.
    EXPECT_EQ(enh_harder_rival_enabled(), 0);
}

}  // namespace
