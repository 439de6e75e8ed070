/*
 * Checks the settings registry against a hand-kept table of keys, defaults and first-start values,
 * then checks the typed readers and writers that use its declarations. The table test runs in both
 * directions, so a setting missing from either side fails. The reader tests put a console variable
 * table behind the bridge for the length of one test, write through the typed calls and read back
 * through raw keys, or the other way round. The last test does the same with a configuration
 * object passed in directly, without the bridge.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "port/runtime/setting_registry.h"
#include "vev/bridge/consolevariablebridge.h"
#include "vev/config/Config.h"
#include "vev/config/ConsoleVariable.h"

namespace {

// What each setting reads as while the settings file has none, and what a first start writes:
// the values the program promises its users (a change here is a change of behaviour).
struct Promise {
    // Has to match the registry row's key character for character. A family stands here once under
    // its placeholder, as in gLauncher.Gb<n>.Rom, not once per index.
    const char* key;
    // Compared as text, not as a number: an empty string setting is written with its quotes, and
    // "1.0" would not match "1".
    const char* fallback;
    // Independent of the default: gPort.Interpolate reads 0 while unset, yet its first-start value
    // is 1.
    const char* firstStart;
};
// The order is free, since the test looks entries up by key. Keys must be unique: a repeated one
// would replace the earlier entry in the test's map, and only the last would be compared.
const Promise kPromised[] = {
    {"gLauncher.Rom", "\"\"", "-"},
    {"gLauncher.Save", "\"\"", "-"},
    {"gLauncher.LanguageRom", "\"\"", "-"},
    {"gLauncher.LanguagePrompted", "0", "-"},
    {"gLauncher.AutoPlay", "0", "-"},
    {"gLauncher.Debug", "0", "-"},
    {"gLauncher.DebugWeakCom", "0", "-"},
    {"gLauncher.Renderer", "0", "-"},
    {"gLauncher.Gb<n>.Enabled", "0", "-"},
    {"gLauncher.Gb<n>.Rom", "\"\"", "-"},
    {"gLauncher.Gb<n>.Save", "\"\"", "-"},
    {"gPort.TextLanguage", "\"\"", "-"},
    {"gPort.TextFont", "0", "-"},
    {"gPort.Announcer", "\"\"", "-"},
    {"gPort.Subtitles", "0", "-"},
    {"gPort.Interpolate", "0", "1"},
    {"gPort.InterpolationRate", "60", "-"},
    {"gPort.Aspect", "0", "-"},
    {"gPort.FrameSkip", "1", "-"},
    {"gPort.Graphics.TunePending", "0", "-"},
    {"gPort.Resolution.Mode", "0", "0"},
    {"gPort.Resolution.Multiple", "1", "2"},
    {"gPort.Resolution.Height", "1080", "1080"},
    {"gPort.Resolution.Upscale", "2", "2"},
    {"gPort.VsyncOverridden", "0", "-"},
    {"gPort.VsyncSaved", "1", "-"},
    {"gPort.ControlsVersion", "0", "2"},
    {"gPort.Controller<n>.PluggedIn", "0", "-"},
    {"gPort.PadPlayer.<GUID>", "0", "-"},
    {"gSound.On", "1", "-"},
    {"gSound.Master", "100", "-"},
    {"gSound.Music", "100", "-"},
    {"gSound.Effects", "100", "-"},
    {"gSound.Voices", "100", "-"},
    {"gSound.GameBoy", "100", "-"},
    {"gSound.MuteInBackground", "0", "-"},
    {"gSound.Delay", "0", "-"},
    {"gEnhancements.OrderQueue", "1", "-"},
    {"gEnhancements.SummaryBars", "1", "-"},
    {"gEnhancements.TrainerMemory", "1", "-"},
    {"gEnhancements.AnalogToDigital", "1", "-"},
    {"gEnhancements.ContinueGlitchFix", "1", "-"},
    {"gEnhancements.HarderRival", "0", "-"},
    {"gEnhancements.SeededChallengeCup", "0", "-"},
    {"gEnhancements.MobileBrevast", "0", "-"},
    {"gEnhancements.GrevletOmbraneFix", "1", "-"},
    {"gEnhancements.HdqShinyColors", "0", "-"},
    {"gEnhancements.GlcContinues", "1", "-"},
    {"gEnhancements.GlcCup.Round<n>", "0", "-"},
    {"gEnhancements.HueChoice", "2", "-"},
    {"gEnhancements.ContinueGlitchWarned", "0", "-"},
    {"gEnhancements.DebugMenu", "0", "-"},
    {"gEnhancements.StatExp.<kind>.Min", "0", "-"},
    {"gEnhancements.StatExp.<kind>.Max", "0", "-"},
    {"gEnhancements.StatExp.<kind>.MinCustom", "0", "-"},
    {"gEnhancements.StatExp.<kind>.MaxCustom", "65535", "-"},
    {"gCheats.<key>", "0", "-"},
    {"gCheats.Gb<n>.Codes", "\"\"", "-"},
    {"gLauncherWindowOpen", "0", "-"},
    {"gTouchControlsOpen", "0", "-"},
    {"gEnhancements.SummaryBarsOverlay", "0", "-"},
    {"gEnhancements.TrainerMemoryOverlay", "0", "-"},
    {"gEnhancements.SeedEntryOverlay", "0", "-"},
    {"gVsyncEnabled", "1", "-"},
    {"gMSAAValue", "1", "4"},
    {"gInternalResolution", "1.0", "1.0"},
    {"gSdlWindowedFullscreen", "0", "-"},
    {"gEnableMultiViewports", "1", "-"},
    {"gZFightingMode", "0", "-"},
    {"gTextureFilter", "0", "-"},
    {"gControlNav", "0", "-"},
    {"gSinkEnabled", "0", "-"},
    {"gAllowBackgroundInputs", "1", "-"},
    {"gAdvancedResolution.Enabled", "0", "-"},
    {"gAdvancedResolution.IgnoreAspectCorrection", "0", "-"},
    {"gAdvancedResolution.AspectRatioX", "16.0", "-"},
    {"gAdvancedResolution.AspectRatioY", "9.0", "-"},
    {"gAdvancedResolution.VerticalResolutionToggle", "0", "-"},
    {"gAdvancedResolution.VerticalPixelCount", "480", "-"},
    {"gAdvancedResolution.PixelPerfectMode", "0", "-"},
    {"gAdvancedResolution.NearestUpscale", "0", "-"},
    {"gAdvancedResolution.MatchPixels", "0", "-"},
    {"gLowResMode", "0", "-"},
    {"gControllers.Port<n>.HasConfig", "0", "-"},
    {"Window.Fullscreen.Enabled", "0", "-"},
    {"Window.Fullscreen.Width", "1920", "-"},
    {"Window.Fullscreen.Height", "1080", "-"},
    {"Window.Width", "640", "-"},
    {"Window.Height", "480", "-"},
    {"Window.PositionX", "100", "-"},
    {"Window.PositionY", "100", "-"},
    {"Window.Backend.Id", "-1", "-"},
    {"Window.Backend.Name", "\"\"", "-"},
    {"Window.AudioBackend", "\"\"", "-"},
    {"Shortcuts.Fullscreen", "87", "-"},
    {"Shortcuts.MouseCapture", "60", "-"},
};

TEST(SettingRegistry, DefaultsAreTheOnesPromised) {
    std::map<std::string, const Promise*> promised;
    for (const Promise& p : kPromised) {
        // The map holds pointers into kPromised, which lives as long as the program.
        promised[p.key] = &p;
    }
    std::set<std::string> seen;
    for (const Setting::Row& row : Setting::AllSettings()) {
        // insert reports false in second when the key was already there, which is how a second
        // declaration of one key shows.
        EXPECT_TRUE(seen.insert(row.key).second) << row.key << " is declared twice (again as " << row.name << ")";
        const auto it = promised.find(row.key);
        if (it == promised.end()) {
            ADD_FAILURE() << row.name << " (" << row.key << ") is a setting nobody promised: add it to kPromised";
            // ADD_FAILURE does not leave the test, so without this the end iterator would be
            // dereferenced below. Going on also reports the remaining rows in the same run.
            continue;
        }
        EXPECT_EQ(row.fallback, it->second->fallback) << row.name << " (" << row.key << "): its default changed";
        EXPECT_EQ(row.firstStart, it->second->firstStart)
            << row.name << " (" << row.key << "): what the first start writes changed";
    }
    // The other direction: a promised key the registry no longer lists. A renamed key therefore
    // fails twice, as unpromised under its new name and as missing under its old one.
    for (const Promise& p : kPromised) {
        EXPECT_TRUE(seen.count(p.key) != 0) << p.key << " is not in the registry's listing";
    }
}

// GoogleTest builds a new fixture for each test, so values stored by one test are not seen by the
// next.
class SettingReaders : public ::testing::Test {
  protected:
    void SetUp() override { CVarBridgeSetInstance(table); }
    // The bridge's instance outlives the fixture, so it is reset here to keep later tests from
    // reading this test's table.
    void TearDown() override { CVarBridgeSetInstance(nullptr); }
    // A table over a configuration that is never read or written.
    std::shared_ptr<Vev::ConsoleVariable> table =
        std::make_shared<Vev::ConsoleVariable>(std::make_shared<Vev::Config>("None"));
};

TEST_F(SettingReaders, AnUnsetOrMistypedSettingReadsAsItsDefault) {
    EXPECT_EQ(Setting::Get(Setting::kInterpolationRate), Setting::kInterpolationRate.fallback);
    EXPECT_EQ(Setting::Get(Setting::kSoundOn), true);
    EXPECT_EQ(Setting::Get(Setting::kTextLanguage), "");
    // Get gives 60 both for an unset rate and for a stored 60; Stored tells the two apart.
    EXPECT_FALSE(Setting::Stored(Setting::kInterpolationRate));

    // A value of another type than the declaration's counts as none.
    table->SetString(Setting::kInterpolationRate.key, "fast");
    // The opposite mismatch: an integer under a key declared as text.
    table->SetInteger(Setting::kTextLanguage.key, 3);
    EXPECT_EQ(Setting::Get(Setting::kInterpolationRate), 60);
    EXPECT_EQ(Setting::Get(Setting::kTextLanguage), "");
    EXPECT_FALSE(Setting::Stored(Setting::kInterpolationRate));

    // Writes over the mistyped "fast" left above, so a wrong type in the table does not block a
    // later typed write.
    Setting::Set(Setting::kInterpolationRate, 144);
    Setting::Set(Setting::kTextLanguage, "pt");
    table->SetInteger(Setting::kSoundOn.key, 7);  // any value but 0 is on
    EXPECT_EQ(Setting::Get(Setting::kInterpolationRate), 144);
    EXPECT_EQ(Setting::Stored(Setting::kInterpolationRate), 144);
    EXPECT_EQ(Setting::Get(Setting::kTextLanguage), "pt");
    EXPECT_TRUE(Setting::Get(Setting::kSoundOn));
    Setting::Set(Setting::kSoundOn, false);
    // The fallback of -1 differs from both flag values, so reading 0 proves that something was
    // stored.
    EXPECT_EQ(table->GetInteger("gSound.On", -1), 0) << "a flag is stored as 0 or 1";

    Setting::Clear(Setting::kInterpolationRate);
    EXPECT_FALSE(Setting::Stored(Setting::kInterpolationRate));

    // Without a table every read is the default and a write goes nowhere.
    CVarBridgeSetInstance(nullptr);
    // Writes 1, which differs from the default of 0, so a write that did land somewhere would show
    // in the next read.
    Setting::Set(Setting::kAspect, 1);
    EXPECT_EQ(Setting::Get(Setting::kAspect), Setting::kAspect.fallback);
    EXPECT_EQ(Setting::Get(Setting::kStatExpMaxCustom, "Rental"), 65535);
}

// The setters build the key from a declaration and an index or word; the raw reads spell the key
// out, so a mistake shared by Set and Get would still show.
TEST_F(SettingReaders, AFamilyNamesOneSettingByIndexOrWord) {
    // The index counts from 0 and the key from 1: index 1 is stored under gLauncher.Gb2.Rom.
    Setting::Set(Setting::kPakRom, 1, "cards/tester.gbc");
    Setting::Set(Setting::kCheat, "NeverMiss", 5);
    Setting::Set(Setting::kPadPlayer, "0300abcd", 2);
    Setting::Set(Setting::kStatExpMax, "Opponent", 6);
    EXPECT_STREQ(table->GetString("gLauncher.Gb2.Rom", ""), "cards/tester.gbc");
    EXPECT_EQ(table->GetInteger("gCheats.NeverMiss", 0), 5);
    EXPECT_EQ(table->GetInteger("gPort.PadPlayer.0300abcd", 0), 2);
    EXPECT_EQ(table->GetInteger("gEnhancements.StatExp.Opponent.Max", 0), 6);
    EXPECT_EQ(Setting::Get(Setting::kPakRom, 1), "cards/tester.gbc");
    // Index 0 was never written, so the write to index 1 must not show here.
    EXPECT_EQ(Setting::Get(Setting::kPakRom, 0), "");
    EXPECT_EQ(Setting::Get(Setting::kGlcCupRound, 1), 0);
    Setting::Clear(Setting::kCheat, "NeverMiss");
    // A null result means the variable itself is gone; reading it as an integer could not tell
    // that from a stored 0.
    EXPECT_EQ(table->Get("gCheats.NeverMiss"), nullptr);
}

TEST(SettingConfigReaders, AConfigurationKeyReadsAsItsDefaultWithoutTheFile) {
    Vev::Config config("None");
    EXPECT_EQ(Setting::ReadSetting(config, Setting::kWindowWidth), 640);
    EXPECT_FALSE(Setting::ReadSetting(config, Setting::kWindowFullscreen));
    // The cast gives the null its pointer type, which a bare nullptr lacks. A null configuration
    // reads as the default, here -1.
    EXPECT_EQ(Setting::ReadSetting(static_cast<Vev::Config*>(nullptr), Setting::kWindowBackendId), -1);
    Setting::WriteSetting(config, Setting::kWindowFullscreen, true);
    Setting::WriteSetting(config, Setting::kWindowBackendName, "OpenGL");
    // Read with the literal key and a fallback of false, so true can only come from the write
    // above.
    EXPECT_TRUE(config.GetBool("Window.Fullscreen.Enabled", false));
    EXPECT_EQ(Setting::ReadSetting(config, Setting::kWindowBackendName), "OpenGL");
}

}  // namespace
