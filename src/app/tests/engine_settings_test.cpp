/*
 * Checks the settings layer that turns stored console variables and PORT_ environment variables
 * into resolution, aspect, filter, sound and window values, and the migrations that rewrite older
 * stored settings. The fixture gives each of its tests a fresh configuration file and console
 * variables, publishes them through the bridge and resets process-wide state, so values set in one
 * test do not reach the next. A typical test stores variables or sets the environment, calls an
 * engine function, then reads the derived variables back. The last tests compare the default key
 * mappings with expected codes and with the key table in the README.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "fast/Fast3dWindow.h"
#include "app/DefaultMappings.h"
#include "app/Engine.h"
#include "app/EngineMigrations.h"
#include "app/EngineSettings.h"
#include "host/SoundSettings.h"
#include "host/runtime/rt_env.h"
#include "testing/StubWindow.h"
#include "testing/TempDir.h"
#include "vev/bridge/consolevariablebridge.h"
#include "vev/config/Config.h"
#include "vev/config/ConsoleVariable.h"

namespace {

// A window that only remembers the last resolution multiplier it was given; the start value of -1
// cannot be mistaken for a scale the tests expect.
class ScaleWindow : public Testing::StubWindowOf<Fast::Fast3dWindow> {
  public:
    float multiplier = -1.0f;
    // An empty weak pointer: locking it gives null, so the engine code runs here without an
    // interpreter.
    std::weak_ptr<Fast::Interpreter> GetInterpreterWeak() override { return {}; }
    void GetPixelDepthPrepare(float, float) override {}
    uint16_t GetPixelDepth(float, float) override { return 0; }
    int32_t GetTargetFps() override { return 60; }
    void SetResolutionMultiplier(float m) override { multiplier = m; }
};

// Console variables over a configuration in a fresh folder, installed for the exported functions.
class Settings : public ::testing::Test {
  protected:
    // The environment is cleared before the reset, so a PORT_ variable set in the developer's
    // shell cannot override what a test stores.
    void SetUp() override {
        for (const char* name : {"PORT_ASPECT", "PORT_RESOLUTION", "PORT_UPSCALE"}) {
            unsetenv(name);
        }
        rt_env_reset_for_tests();
        config = std::make_shared<Vev::Config>(dir.File("norvane.cfg.json"));
        cvars = std::make_shared<Vev::ConsoleVariable>(config);
        CVarBridgeSetInstance(cvars);
        // The forced 4:3 state is process-wide and TearDown leaves it alone: LauncherLabels ends
        // with it on, so the next test relies on this line.
        engine_set_forced_4x3(0);
    }
    // Takes the console variables and the window out of the global slots before the fixture's
    // members are destroyed, then clears the environment for tests outside this fixture.
    void TearDown() override {
        CVarBridgeSetInstance(nullptr);
        engine_set_window(nullptr);
        for (const char* name : {"PORT_ASPECT", "PORT_RESOLUTION", "PORT_UPSCALE"}) {
            unsetenv(name);
        }
        rt_env_reset_for_tests();
    }
    // Use this instead of a bare setenv within a test: the reset must follow the change, as it
    // does in SetUp and TearDown, for the new value to count.
    void Env(const char* name, const char* value) {
        setenv(name, value, 1);
        rt_env_reset_for_tests();
    }
    float F(const char* name) { return cvars->GetFloat(name, -1.0f); }
    int I(const char* name) { return cvars->GetInteger(name, -1); }

    // Members are destroyed in reverse order, so the folder must be declared first to outlive the
    // configuration whose file lies in it.
    Testing::TempDir dir{"engine-settings"};
    std::shared_ptr<Vev::Config> config;
    std::shared_ptr<Vev::ConsoleVariable> cvars;
};

TEST_F(Settings, ResolutionSwitchAndTheAspectItProduces) {
    struct Case {
        const char* value;
        bool wide;
        int mode;
        float scale;
        float ratioX;
        float ratioY;  // for mode 0 the aspect, else the output size
    };
    // Multiples count from 320 x 240, or 426 x 240 when wide: "3x" wide is 3 * 426 = 1278 by 720.
    // Too large a value is cut to the limit: "9x" acts as 8x, 2560 x 1920, and "5000p" as 4320
    // lines, 5760 wide at 4:3. Too small a one is not raised: "100p" and "0x" end in mode 0. A
    // window percentage is raised, so "window:10" gives 0.25. Text that merely contains "window"
    // leaves the scale at 1.
    const Case cases[] = {
        {"3x", true, 1, 1.0f, 1278, 720},    {"3x", false, 1, 1.0f, 960, 720},
        {"241p", true, 2, 1.0f, 429, 241},   {"241p", false, 2, 1.0f, 321, 241},
        {"720p", true, 2, 1.0f, 1280, 720},  {"9x", false, 1, 1.0f, 2560, 1920},
        {"5000p", false, 2, 1.0f, 5760, 4320}, {"native", true, 1, 1.0f, 426, 240},
        {"100p", false, 0, 1.0f, 4, 3},      {"0x", false, 0, 1.0f, 4, 3},
        {"window:150", true, 0, 1.5f, 16, 9}, {"window:10", false, 0, 0.25f, 4, 3},
        {"window", false, 0, 1.0f, 4, 3},    {"mywindow", false, 0, 1.0f, 4, 3},
        {"windowwindow:50", false, 0, 1.0f, 4, 3},
    };
    auto window = std::make_shared<ScaleWindow>();
    // The window must be registered before engine_apply_aspect runs, since the multiplier checked
    // at the end of each round arrives through it.
    engine_set_window(window);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Env("PORT_RESOLUTION", c.value);
        // Both inputs, the environment's resolution and the stored aspect, have to be in place
        // before the apply call, which derives the output variables from them.
        cvars->SetInteger("gPort.Aspect", c.wide ? 1 : 0);
        engine_apply_aspect();
        const ResolutionSettings s = engine_read_resolution();
        EXPECT_EQ(s.mode, c.mode);
        EXPECT_FLOAT_EQ(s.windowScale, c.scale);
        EXPECT_FLOAT_EQ(F("gAdvancedResolution.AspectRatioX"), c.ratioX);
        EXPECT_FLOAT_EQ(F("gAdvancedResolution.AspectRatioY"), c.ratioY);
        // Mode 0 follows the window: no fixed line count, pixels matched, and the scale handed to
        // the window as its multiplier. Modes 1 and 2 fix the line count instead and put the
        // multiplier back to 1, so a scale from an earlier setting cannot act on top of it.
        EXPECT_EQ(I("gAdvancedResolution.VerticalResolutionToggle"), c.mode == 0 ? 0 : 1);
        if (c.mode != 0) {
            EXPECT_EQ(I("gAdvancedResolution.VerticalPixelCount"), static_cast<int>(c.ratioY));
        }
        EXPECT_EQ(I("gAdvancedResolution.MatchPixels"), c.mode == 0 ? 1 : 0);
        EXPECT_FLOAT_EQ(window->multiplier, c.mode == 0 ? c.scale : 1.0f);
    }
}

TEST_F(Settings, StoredSettingsAreClampedAndUpscaleDecidesTheFilters) {
    cvars->SetInteger("gPort.Resolution.Mode", 7);
    cvars->SetInteger("gPort.Resolution.Multiple", 0);
    cvars->SetInteger("gPort.Resolution.Height", 10);
    cvars->SetInteger("gPort.Resolution.Upscale", 0);
    // No PORT_ variable is set here, so the stored values decide. Each is pulled to its nearest
    // limit: mode 7 to 2, multiple 0 to 1, height 10 to 240. This differs from the environment's
    // "100p", which is refused rather than raised.
    ResolutionSettings s = engine_read_resolution();
    EXPECT_EQ(s.mode, 2);
    EXPECT_EQ(s.multiple, 1);
    EXPECT_EQ(s.height, 240);
    engine_apply_aspect();
    EXPECT_EQ(I("gAdvancedResolution.PixelPerfectMode"), 1);
    EXPECT_EQ(I("gAdvancedResolution.NearestUpscale"), 1);

    // The stored upscale is still 0 throughout, so the results 1 and 2 show that the environment
    // wins over the stored value.
    for (auto [text, upscale] : {std::pair{"exact", 0}, {"sharp", 1}, {"smooth", 2}, {"", 2}}) {
        Env("PORT_UPSCALE", text);
        EXPECT_EQ(engine_read_resolution().upscale, upscale) << text;
    }
    // The loop ends with upscale at 2, which must switch off both filters that upscale 0 had
    // switched on.
    engine_apply_aspect();
    EXPECT_EQ(I("gAdvancedResolution.PixelPerfectMode"), 0);
    EXPECT_EQ(I("gAdvancedResolution.NearestUpscale"), 0);
}

TEST_F(Settings, AspectSwitchForcedFourThreeAndTheGameHooks) {
    cvars->SetInteger("gPort.Aspect", 1);
    EXPECT_TRUE(engine_is_widescreen());
    // The factor is 16:9 over 4:3, that is 4/3. The margin is what a wide picture adds on each
    // side of 320: (426.67 - 320) / 2 = 53.33, which the pixel version rounds up to 54 so that the
    // strip is fully covered.
    EXPECT_FLOAT_EQ(engine_widescreen_scale_x(3.0f), 3.0f * 1.3333334f);
    EXPECT_FLOAT_EQ(engine_widescreen_scale_wide(2.0f), 2.9f);
    EXPECT_EQ(engine_widescreen_margin_px(), 54);
    EXPECT_FLOAT_EQ(engine_widescreen_margin_f(), 53.333332f);

    // Non-zero input is stored as 1, and the return value is the new state, not the former one:
    // this call finds 0 and returns 1, the later call finds 1 and returns 0. While forced, the
    // stored wide aspect is overruled and the margin is 0.
    EXPECT_EQ(engine_set_forced_4x3(5), 1);
    EXPECT_FALSE(engine_is_widescreen());
    EXPECT_EQ(engine_widescreen_margin_px(), 0);
    EXPECT_FLOAT_EQ(engine_widescreen_scale_x(3.0f), 3.0f);
    EXPECT_EQ(engine_set_forced_4x3(0), 0);

    // The stored aspect is still 1 here and becomes 0 before the last check, so in both directions
    // the environment contradicts the console variable and wins.
    Env("PORT_ASPECT", "4:3");
    EXPECT_FALSE(engine_is_widescreen());
    Env("PORT_ASPECT", "16:9");
    cvars->SetInteger("gPort.Aspect", 0);
    EXPECT_TRUE(engine_is_widescreen());
}

TEST_F(Settings, LauncherLabels) {
    EXPECT_EQ(engine_resolution_label(0, 0), "Match window");
    EXPECT_EQ(engine_resolution_label(1, 1), "Native 320 x 240");
    EXPECT_EQ(engine_resolution_label(1, 2), "2x 640 x 480");
    EXPECT_EQ(engine_resolution_label(2, 1080), "1080p 1440 x 1080");
    // Labels are worked out from the aspect at the time of the call: 1080 lines are 1440 wide at
    // 4:3 and 1920 at 16:9. Forcing 4:3 also brings the native label back to 320 although the
    // stored aspect stays wide.
    cvars->SetInteger("gPort.Aspect", 1);
    EXPECT_EQ(engine_resolution_label(2, 1080), "1080p 1920 x 1080");
    EXPECT_EQ(engine_resolution_label(1, 3), "3x 1278 x 720");
    engine_set_forced_4x3(1);
    EXPECT_EQ(engine_resolution_label(1, 1), "Native 320 x 240");
}

TEST_F(Settings, SoundSettingsReachTheBlockClampedAndDriveGainAndQueue) {
    cvars->SetInteger("gSound.Master", 50);
    cvars->SetInteger("gSound.GameBoy", 40);
    cvars->SetInteger("gSound.MuteInBackground", 1);
    cvars->SetInteger("gSound.Delay", 9);
    engine_apply_sound_settings();
    // The delay of 9 is cut to 2 on its way into the shared sound block.
    EXPECT_EQ(sound_settings_current().delay, 2);
    sound_set_window_focus(true);
    // Gain is the square of the volume: 0.5 * 0.5 = 0.25. With the argument true the gGameBoy
    // share is multiplied in before squaring: (0.5 * 0.4) squared = 0.04.
    EXPECT_FLOAT_EQ(sound_output_gain(false), 0.25f);
    EXPECT_FLOAT_EQ(sound_output_gain(true), 0.04f);
    EXPECT_DOUBLE_EQ(sound_queue_target(0.05), 0.12);
    // Losing the focus silences the output because gSound.MuteInBackground is set.
    sound_set_window_focus(false);
    EXPECT_FLOAT_EQ(sound_output_gain(false), 0.0f);

    cvars->SetInteger("gSound.Delay", 1);
    cvars->SetInteger("gSound.On", 0);
    engine_apply_sound_settings();
    // The focus is given back first, so the zero gain below can only come from gSound.On. The
    // queue target still follows the new delay with sound off: at delay 1 an input of 0.01 is
    // raised to 0.02 and 0.1 is cut to 0.06.
    sound_set_window_focus(true);
    EXPECT_FLOAT_EQ(sound_output_gain(false), 0.0f);
    EXPECT_DOUBLE_EQ(sound_queue_target(0.01), 0.02);
    EXPECT_DOUBLE_EQ(sound_queue_target(0.1), 0.06);
    // The sound block is process-wide and the fixture does not reset it, so the defaults are
    // published again here for the tests that follow.
    sound_settings_publish(SoundSettings{});
}

// --- migrations

void SetMapping(Vev::ConsoleVariable& c, const std::string& id, const char* cls, int axis, int dir, int key) {
    const std::string p = "gControllers.ButtonMappings." + id;
    c.SetString((p + ".ButtonMappingClass").c_str(), cls);
    // 0x2000 is 8192, the number in ids such as P0-B8192-KB57. Starting each mapping with Z's mask
    // lets the test see that a moved one was rewritten to LZ's 0x40, which is 64.
    c.SetInteger((p + ".Bitmask").c_str(), 0x2000);
    // A negative axis or a zero key leaves those variables unset, so a keyboard mapping carries no
    // axis entries and an axis mapping no scancode.
    if (axis >= 0) {
        c.SetInteger((p + ".SDLControllerAxis").c_str(), axis);
        c.SetInteger((p + ".AxisDirection").c_str(), dir);
    }
    if (key != 0) {
        c.SetInteger((p + ".KeyboardScancode").c_str(), key);
    }
}

TEST_F(Settings, LzMigrationMovesTheLeftTriggerAndLeftShift) {
    struct Case {
        const char* name;
        const char* zIds;
        const char* lzIds;        // before
        const char* zAfter;       // null: erased
        const char* lzAfter;
    };
    // Axis 4 and scancode 42 move from Z to LZ, while axis 5 and scancode 57 stay. The odd ids ax4
    // and key42 show that a mapping is recognised by its stored contents, not by its id; the new
    // id is built from the mask and the axis or key. Blank entries between commas are skipped, a Z
    // list left with nothing is erased, and an LZ list that already has ids stops the move
    // altogether.
    const Case cases[] = {
        {"both move, others stay", "P0-B8192-SDLA5-ADP,ax4,key42,P0-B8192-KB57", "", "P0-B8192-SDLA5-ADP,P0-B8192-KB57",
         "P0-B64-SDLA4-ADP,P0-B64-KB42"},
        {"nothing left on Z", ",ax4,,key42,", "", nullptr, "P0-B64-SDLA4-ADP,P0-B64-KB42"},
        {"LZ already filled", "ax4,key42", "mine", "ax4,key42", "mine"},
        {"nothing to move", "P0-B8192-KB57", "", "P0-B8192-KB57", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Entries renamed in one case would otherwise still be present in the next and hide a
        // failed move.
        cvars->ClearBlock("gControllers");
        SetMapping(*cvars, "ax4", "SDLAxisDirectionToButtonMapping", 4, 1, 0);
        SetMapping(*cvars, "key42", "KeyboardKeyToButtonMapping", -1, 0, 42);
        SetMapping(*cvars, "P0-B8192-SDLA5-ADP", "SDLAxisDirectionToButtonMapping", 5, 1, 0);
        SetMapping(*cvars, "P0-B8192-KB57", "KeyboardKeyToButtonMapping", -1, 0, 57);
        cvars->SetString("gControllers.Port1.Buttons.ZButtonMappingIds", c.zIds);
        cvars->SetString("gControllers.Port1.Buttons.LZButtonMappingIds", c.lzIds);
        // The version has to go back to 1 in each round: the migration leaves it at 2, where it
        // does nothing more, and below 1 it would erase the mappings just set.
        cvars->SetInteger("gPort.ControlsVersion", 1);
        engine_migrate_controls(*cvars);

        EXPECT_EQ(I("gPort.ControlsVersion"), 2);
        auto z = cvars->Get("gControllers.Port1.Buttons.ZButtonMappingIds");
        if (c.zAfter == nullptr) {
            EXPECT_EQ(z, nullptr);
        } else {
            EXPECT_STREQ(cvars->GetString("gControllers.Port1.Buttons.ZButtonMappingIds", "?"), c.zAfter);
        }
        EXPECT_STREQ(cvars->GetString("gControllers.Port1.Buttons.LZButtonMappingIds", "?"), c.lzAfter);
        // Where a move is expected, the old entries must be gone and the new ones complete, with
        // the mask changed to 64 and the axis, direction, scancode and class carried over.
        const bool moved = std::string(c.lzAfter).find("P0-B64") == 0;
        if (moved) {
            EXPECT_EQ(cvars->Get("gControllers.ButtonMappings.ax4.ButtonMappingClass"), nullptr);
            EXPECT_EQ(cvars->Get("gControllers.ButtonMappings.key42.Bitmask"), nullptr);
            EXPECT_EQ(I("gControllers.ButtonMappings.P0-B64-SDLA4-ADP.Bitmask"), 64);
            EXPECT_EQ(I("gControllers.ButtonMappings.P0-B64-SDLA4-ADP.SDLControllerAxis"), 4);
            EXPECT_EQ(I("gControllers.ButtonMappings.P0-B64-SDLA4-ADP.AxisDirection"), 1);
            EXPECT_EQ(I("gControllers.ButtonMappings.P0-B64-KB42.KeyboardScancode"), 42);
            EXPECT_STREQ(cvars->GetString("gControllers.ButtonMappings.P0-B64-KB42.ButtonMappingClass", ""),
                         "KeyboardKeyToButtonMapping");
        }
    }
}

TEST_F(Settings, ControlsVersionBelowOneErasesTheBlockAndTwoIsLeftAlone) {
    cvars->SetString("gControllers.Port1.Buttons.ZButtonMappingIds", "x");
    // No version is stored yet, which counts as below 1: the whole controller block goes, and the
    // version jumps straight to 2.
    engine_migrate_controls(*cvars);
    EXPECT_EQ(cvars->Get("gControllers.Port1.Buttons.ZButtonMappingIds"), nullptr);
    EXPECT_EQ(I("gPort.ControlsVersion"), 2);
    // This list and mapping would be moved to LZ at version 1, so finding ax4 untouched proves
    // that version 2 skips the work.
    cvars->SetString("gControllers.Port1.Buttons.ZButtonMappingIds", "ax4");
    SetMapping(*cvars, "ax4", "SDLAxisDirectionToButtonMapping", 4, 1, 0);
    engine_migrate_controls(*cvars);
    EXPECT_STREQ(cvars->GetString("gControllers.Port1.Buttons.ZButtonMappingIds", ""), "ax4");
}

TEST_F(Settings, ResolutionMigrationRunsOnceFromTheOldScale) {
    // Of these old scales only 0.5 selects mode 1; 0.99, values of 1 and above, and 0 give mode 0.
    // The old scale is then put back to 1 so that it no longer acts beside the new settings.
    for (auto [scale, mode] : {std::pair{1.0f, 0}, {0.5f, 1}, {0.99f, 0}, {1.5f, 0}, {0.0f, 0}}) {
        // The previous round stored these, and a stored mode makes the migration leave the
        // settings alone, so they are cleared before each run.
        cvars->ClearVariable("gPort.Resolution.Mode");
        cvars->ClearVariable("gPort.Interpolate");
        cvars->ClearVariable("gMSAAValue");
        cvars->SetFloat("gInternalResolution", scale);
        engine_migrate_resolution(*cvars);
        EXPECT_EQ(I("gPort.Resolution.Mode"), mode) << scale;
        EXPECT_EQ(I("gPort.Resolution.Multiple"), 2);
        EXPECT_EQ(I("gPort.Resolution.Height"), 1080);
        EXPECT_EQ(I("gPort.Resolution.Upscale"), 2);
        EXPECT_FLOAT_EQ(F("gInternalResolution"), 1.0f);
        EXPECT_EQ(I("gMSAAValue"), 4);
        EXPECT_EQ(I("gPort.Interpolate"), 1);
    }
    // The mode is now stored from the last round, so a further run must keep the user's own 8 and
    // 5 instead of the defaults 4 and 2.
    cvars->SetInteger("gMSAAValue", 8);
    cvars->SetInteger("gPort.Resolution.Multiple", 5);
    engine_migrate_resolution(*cvars);
    EXPECT_EQ(I("gPort.Resolution.Multiple"), 5);
    EXPECT_EQ(I("gMSAAValue"), 8);
}

TEST_F(Settings, VsyncIsKeptOnceWhileFastAndRestoredAfter) {
    cvars->SetInteger("gVsyncEnabled", 1);
    engine_migrate_vsync(*cvars, 2.0);
    EXPECT_EQ(I("gVsyncEnabled"), 0);
    EXPECT_EQ(I("gPort.VsyncSaved"), 1);
    // By now gVsyncEnabled is 0 because the first fast start switched it off; saving it again
    // would replace the user's 1 with that 0.
    engine_migrate_vsync(*cvars, 2.0);  // a second fast start keeps the user's value
    EXPECT_EQ(I("gPort.VsyncSaved"), 1);
    // Back at normal speed the saved value returns and both helper variables are removed, so a
    // later fast start can save afresh.
    engine_migrate_vsync(*cvars, 1.0);
    EXPECT_EQ(I("gVsyncEnabled"), 1);
    EXPECT_EQ(cvars->Get("gPort.VsyncOverridden"), nullptr);
    EXPECT_EQ(cvars->Get("gPort.VsyncSaved"), nullptr);
}

TEST_F(Settings, BattleResolutionNeedsTwoPositiveNumbers) {
    // One bad half rejects the whole text: "1280x0" has a usable width, yet Window.Width stays
    // absent and reads as -1.
    for (const char* bad : {"1280x0", "abc", "x720", "-5x10"}) {
        engine_apply_battle_res(*config, bad);
        EXPECT_EQ(config->GetInt("Window.Width", -1), -1) << bad;
    }
    engine_apply_battle_res(*config, "800x600");
    EXPECT_EQ(config->GetInt("Window.Width", -1), 800);
    EXPECT_EQ(config->GetInt("Window.Height", -1), 600);
}

// The console variables read the file again when they are made: the size must survive that.
TEST(BattleResolution, OutlivesTheConsoleVariablesReadingTheFile) {
    Testing::TempDir dir{"battle-res"};
    const std::string path = dir.File("norvane.cfg.json");
    {
        std::ofstream(path) << R"({"Window": {"Width": 640, "Height": 480}, "CVars": {"gMSAAValue": 2}})";
    }
    // The null pointer stands for no override, in which case the file's 640 x 480 must hold. The
    // cast gives both list elements the type const char*; a plain nullptr would leave the loop's
    // element type undeducible.
    for (const char* value : {"1024x576", static_cast<const char*>(nullptr)}) {
        const EngineSettingsFiles s = engine_open_settings(path, value);
        EXPECT_EQ(s.config->GetInt("Window.Width", -1), value != nullptr ? 1024 : 640) << (value ? value : "unset");
        EXPECT_EQ(s.config->GetInt("Window.Height", -1), value != nullptr ? 576 : 480);
        EXPECT_EQ(s.cvars->GetInteger("gMSAAValue", -1), 2);
    }
    // Not written to the file by the switch itself.
    EXPECT_EQ(Vev::Config(path).GetInt("Window.Width", -1), 640);
}

TEST(DefaultMappings, ShiftKeysAndTriggersSplitZAndLzAndOnlyTheLeftStickMoves) {
    auto m = engine_build_default_mappings();
    const auto& keys = m->GetDefaultKeyboardKeyToButtonMappings();
    EXPECT_EQ(keys.size(), 15u);
    // Mask 0x0040 is LZ and 0x2000 is Z. 0x2A and 0x39 are the scancodes 42 and 57 used by the
    // controls migration, so new defaults and migrated settings agree: left Shift and axis 4 on
    // LZ, axis 5 on Z.
    EXPECT_EQ(keys.at(0x0040), (std::unordered_set<int32_t>{0x2A}));
    EXPECT_EQ(keys.at(0x2000), (std::unordered_set<int32_t>{0x39, 0x36}));
    const auto& axes = m->GetDefaultSDLAxisDirectionToButtonMappings();
    EXPECT_EQ(axes.at(0x2000), (std::vector<std::pair<int32_t, int32_t>>{{5, 1}}));
    EXPECT_EQ(axes.at(0x0040), (std::vector<std::pair<int32_t, int32_t>>{{4, 1}}));
    EXPECT_TRUE(m->GetDefaultSDLButtonToAxisDirectionMappings().empty());
    EXPECT_EQ(m->GetDefaultSDLAxisDirectionToAxisDirectionMappings().count(Vev::RIGHT_STICK), 0u);
    EXPECT_EQ(m->GetDefaultKeyboardKeyToAxisDirectionMappings().at(Vev::LEFT_STICK).size(), 4u);
    auto names = engine_button_names();
    EXPECT_EQ(names.size(), 15u);
    EXPECT_EQ(names.at(0x0040), "LZ");
}

// The README's table of keys names the keys the defaults give, row by row: a row names one button
// (its keys in any order) or, after its first word, several in turn ("C up, down, left, right").
TEST(DefaultMappings, TheReadmeNamesTheDefaultKeys) {
    std::ifstream file(NORVANE_README);
    ASSERT_TRUE(file) << NORVANE_README;
    std::map<std::string, std::string> rows;
    for (std::string line; std::getline(file, line);) {
        const size_t bar = line.find(" | ");
        // Keeps lines with at least two table cells. For "| LZ | left Shift |" the separator is at
        // 4, so the label is the 2 characters from 2 and the keys are the 17 - 4 - 3 = 10
        // characters from 7. A note in brackets after the keys is dropped next.
        if (line.rfind("| ", 0) == 0 && bar != std::string::npos && line.size() > bar + 5) {
            std::string keys = line.substr(bar + 3, line.rfind(" |") - bar - 3);
            keys = keys.substr(0, keys.find(" ("));
            rows[line.substr(2, bar - 2)] = keys;
        }
    }
    auto split = [](const std::string& text) {
        std::vector<std::string> out;
        // The last piece has no comma after it, so the end of the text stands in for one; stepping
        // 2 past that ends the loop.
        for (size_t at = 0; at <= text.size();) {
            const size_t comma = std::min(text.find(", ", at), text.size());
            out.push_back(text.substr(at, comma - at));
            at = comma + 2;
        }
        return out;
    };
    const std::map<int32_t, std::string> set1 = {
        {0x10, "Q"},     {0x11, "W"},   {0x12, "E"},     {0x17, "I"},      {0x1C, "Enter"}, {0x1E, "A"},
        {0x1F, "S"},     {0x20, "D"},   {0x24, "J"},     {0x25, "K"},      {0x26, "L"},     {0x2A, "left Shift"},
        {0x2C, "Z"},     {0x2D, "X"},   {0x36, "right Shift"},             {0x39, "Space"}, {0x148, "Up"},
        {0x14B, "Left"}, {0x14D, "Right"}, {0x150, "Down"},
    };
    // A default key missing from the table above gets a "code" name, which then shows up in the
    // failed comparison instead of throwing.
    auto name = [&](int32_t code) { return set1.count(code) ? set1.at(code) : "code " + std::to_string(code); };
    auto m = engine_build_default_mappings();
    const auto& buttons = m->GetDefaultKeyboardKeyToButtonMappings();
    auto keysOf = [&](uint16_t mask) {
        std::set<std::string> names;
        for (int32_t code : buttons.at(mask)) {
            names.insert(name(code));
        }
        return names;
    };
    struct Row {
        const char* label;
        std::vector<uint16_t> masks;  // one button: its keys; several: one key each, in turn
    };
    const Row table[] = {
        {"A", {0x8000}}, {"B", {0x4000}}, {"Z", {0x2000}}, {"L", {0x0020}}, {"R", {0x0010}}, {"Start", {0x1000}},
        {"LZ", {0x0040}}, {"C up, down, left, right", {0x0008, 0x0004, 0x0002, 0x0001}},
        {"D-pad up, down, left, right", {0x0800, 0x0400, 0x0200, 0x0100}},
    };
    size_t covered = 0;
    for (const Row& row : table) {
        // The label must match in full or be followed by a bracketed note, so the row for L cannot
        // be taken for LZ.
        auto found = std::find_if(rows.begin(), rows.end(), [&](const auto& r) {
            return r.first == row.label || r.first.rfind(std::string(row.label) + " (", 0) == 0;
        });
        ASSERT_NE(found, rows.end()) << "no row " << row.label;
        const std::vector<std::string> listed = split(found->second);
        if (row.masks.size() == 1) {
            EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), keysOf(row.masks[0])) << row.label;
        } else {
            ASSERT_EQ(listed.size(), row.masks.size()) << row.label;
            // Each listed key is compared with the full set for its mask, so a second default key
            // on one of these directions also fails.
            for (size_t i = 0; i < listed.size(); i++) {
                EXPECT_EQ(std::set<std::string>{listed[i]}, keysOf(row.masks[i])) << row.label << " " << i;
            }
        }
        covered += row.masks.size();
    }
    // The table covers 7 single buttons and two groups of 4, 15 in all. A button added to the
    // defaults without a README row breaks this equality.
    EXPECT_EQ(covered, buttons.size()) << "a button without a row";
    // The stick: up, down, left, right.
    ASSERT_TRUE(rows.count("stick up, down, left, right"));
    std::map<Vev::Direction, std::string> stick;
    const auto axes = m->GetDefaultKeyboardKeyToAxisDirectionMappings();
    for (const auto& [direction, code] : axes.at(Vev::LEFT_STICK)) {
        // Keyed by direction, so the comparison below does not depend on the order in which the
        // defaults list the keys; a direction without a key yields an empty name and fails.
        stick[direction] = name(code);
    }
    EXPECT_EQ(split(rows["stick up, down, left, right"]),
              (std::vector<std::string>{stick[Vev::UP], stick[Vev::DOWN], stick[Vev::LEFT], stick[Vev::RIGHT]}));
}

}  // namespace
