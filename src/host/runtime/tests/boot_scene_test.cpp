// The boot scene: its values, its one-shot hooks and the recorded-scene check.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fake_threads.h"
#include "host/runtime/boot_scene.h"
#include "host/runtime/clock.h"
#include "host/runtime/game_services.h"

using fake::SetSwitch;

namespace {

// Written by the service lambdas in SetUp, which capture nothing; SetUp empties both.
std::vector<int32_t> g_modes;
int g_endings = 0;

// Puts recording services in place of the game's, so a test sees which mode was set or whether the
// ending ran without any game code behind it.
class BootScene : public ::testing::Test {
  protected:
    void SetUp() override {
        g_modes.clear();
        g_endings = 0;
        GameServices s;
        s.mode_set = [](int32_t mode) {
            g_modes.push_back(mode);
            return true;
        };
        s.mode_run_ending = [] {
            g_endings++;
            return true;
        };
        game_services_set(s);
        // This retrace is the "frame 42" in the expected log lines.
        clock_set_retrace_for_tests(42);
    }
    void TearDown() override {
        SetSwitch("PORT_BOOT_SCENE", nullptr);
        SetSwitch("PORT_BOOT_SCENE_CHECK", nullptr);
        boot_scene_reset_for_tests();
        game_services_set({});
        clock_reset_for_tests();
    }
    // The switch is set before the reset, so the next boot-scene call works from the new value
    // with its one-time actions unspent. A test can thus go through several values.
    static void Use(const char* value) {
        SetSwitch("PORT_BOOT_SCENE", value);
        boot_scene_reset_for_tests();
    }
};

// Numbers may be decimal, hexadecimal or octal, as in C, and come back in decimal: 0x3 gives 3 and
// 010 gives 8. A scene without its second number gets 0, so equal scenes have equal text, which
// the recorded-scene check compares.
TEST_F(BootScene, AcceptedValuesAndTheirCanonicalText) {
    const struct {
        const char* value;
        const char* text;
    } cases[] = {
        {"", ""},
        {"state:1", "state:1"},
        {"state:19", "state:19"},
        {"state:0x3", "state:3"},
        {"scene:7", "scene:7:0"},
        {"scene:255:010", "scene:255:8"},
        {"debug:0x10", "debug:16"},
        {"debug:19", "debug:19"},
        {"minigame:0", "minigame:0"},
        {"minigame:11", "minigame:11"},
        {"credits", "credits"},
    };
    for (const auto& c : cases) {
        Use(c.value);
        EXPECT_EQ(boot_scene_string(), c.text) << c.value;
    }
}

TEST_F(BootScene, RefusedValuesEndTheProcessWithCode2) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Covers the gaps at 12 and 17, values one past each range, missing or extra parts and
    // trailing letters.
    for (const char* value : {"state:12", "state:17", "state:0", "state:20", "state:", "scene:256", "scene:7:x",
                              "scene:7:256", "scene", "debug:0", "debug:20", "minigame:12", "minigame:-1",
                              "credits:", "title", "state:3x"}) {
        // The value is set inside the child process, so the parent's environment is untouched. An
        // accepted value would reach the exit with code 5 and fail the test, since a refusal has
        // to end with 2.
        EXPECT_EXIT(
            {
                Use(value);
                boot_scene_string();
                std::_Exit(5);
            },
            testing::ExitedWithCode(2),
            std::string("\\[boot-scene\\] cannot use PORT_BOOT_SCENE=") + value + " \\(state:<1-19 but 12 and 17>")
            << value;
    }
}

// A debug choice goes through mode 11 and a mini-game through mode 10, while state:5 sets mode 5
// itself. state:1 and the scene values set no mode on entering, and credits runs the ending
// instead.
TEST_F(BootScene, EnteringActsOnceByKind) {
    const struct {
        const char* value;
        std::vector<int32_t> modes;
        int endings;
    } cases[] = {
        {"state:1", {}, 0},  {"state:5", {5}, 0},    {"scene:3:4", {}, 0},
        {"debug:17", {11}, 0}, {"minigame:4", {10}, 0}, {"credits", {}, 1},
    };
    for (const auto& c : cases) {
        // Called again by hand to empty the records between cases; the framework calls it just
        // once per test.
        SetUp();
        Use(c.value);
        testing::internal::CaptureStderr();
        boot_scene_log_enter();
        // The second call must add nothing: one mode, one ending and one log line are expected in
        // total.
        boot_scene_log_enter();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(g_modes, c.modes) << c.value;
        EXPECT_EQ(g_endings, c.endings) << c.value;
        EXPECT_EQ(err, std::string("[boot-scene] frame 42: entering ") + boot_scene_string() + "\n") << c.value;
    }
}

TEST_F(BootScene, PendingChoicesAreConsumedOnce) {
    Use("scene:3:4");
    uint32_t command = 0;
    EXPECT_FALSE(boot_scene_log_title_command(&command)) << "nothing before the scene is entered";
    testing::internal::CaptureStderr();
    boot_scene_log_enter();
    EXPECT_TRUE(boot_scene_log_title_command(&command));
    // The first number sits in bits 8 to 15, the second in bits 16 to 23 and 2 in the low byte, so
    // 3 and 4 give 0x040302.
    EXPECT_EQ(command, (3u << 8) | (4u << 16) | 2u);
    EXPECT_FALSE(boot_scene_log_title_command(&command));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("title command 0x040302 = func_80065220(3, 4)\n"),
              std::string::npos);

    Use("debug:18");
    // This capture stays open through the mini-game part, so both messages are checked together at
    // the end.
    testing::internal::CaptureStderr();
    boot_scene_log_enter();
    EXPECT_TRUE(boot_scene_debug_pending());
    EXPECT_TRUE(boot_scene_debug_pending()) << "asking does not consume";
    EXPECT_EQ(boot_scene_log_debug_choice(), 18);
    EXPECT_FALSE(boot_scene_debug_pending());
    // -1 means that no choice is pending.
    EXPECT_EQ(boot_scene_log_debug_choice(), -1);

    Use("minigame:7");
    boot_scene_log_enter();
    // The argument is the game's own pick. The boot scene's 7 replaces it once, after which the
    // pick 2 passes through.
    EXPECT_EQ(boot_scene_log_minigame(2), 7);
    EXPECT_EQ(boot_scene_log_minigame(2), 2);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[boot-scene] frame 42: debug menu choice 18\n"), std::string::npos) << err;
    EXPECT_NE(err.find("[boot-scene] frame 42: mini-game 7\n"), std::string::npos) << err;
}

// Equal scenes pass silently. Different ones end the run with code 2, unless PORT_BOOT_SCENE_CHECK
// is 0, which turns the error into a warning. A null recorded scene counts as no scene and is
// printed as (none), as is an empty scene of this run.
TEST_F(BootScene, RecordedSceneCheck) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Use("state:3");
    testing::internal::CaptureStderr();
    boot_scene_check_recorded("run.rec", "state:3");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    EXPECT_EXIT(
        {
            Use("state:3");
            boot_scene_check_recorded("run.rec", nullptr);
            std::_Exit(5);
        },
        testing::ExitedWithCode(2),
        "\\[boot-scene\\] ERROR: run.rec recorded with PORT_BOOT_SCENE=\\(none\\) but this run has state:3: set "
        "PORT_BOOT_SCENE to the recorded value \\(or PORT_BOOT_SCENE_CHECK=0 to ignore\\)\n");

    SetSwitch("PORT_BOOT_SCENE_CHECK", "0");
    Use("");
    testing::internal::CaptureStderr();
    boot_scene_check_recorded("run.rec", "minigame:2");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[boot-scene] WARNING: run.rec recorded with PORT_BOOT_SCENE=minigame:2 but this run has (none) "
              "(PORT_BOOT_SCENE_CHECK=0: going on, expect the replay to be out of sync)\n");

    // Set to 1 the check is fatal again, just as when unset.
    SetSwitch("PORT_BOOT_SCENE_CHECK", "1");
    EXPECT_EXIT(
        {
            Use("");
            boot_scene_check_recorded("run.rec", "minigame:2");
            std::_Exit(5);
        },
        testing::ExitedWithCode(2), "ERROR: run.rec recorded with PORT_BOOT_SCENE=minigame:2");
}

}  // namespace
