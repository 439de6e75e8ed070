/*
 * Installs a fresh context, window and message-box hook into the launcher's globals before a test
 * and takes them out again after it. SetUp clears the switches before anything else, so the shell
 * that runs the tests cannot change a result. Changes to the environment here are followed by
 * rt_env_reset_for_tests. A derived fixture calls this SetUp first and this TearDown last.
 */
#pragma once

// The launcher's tests run over a context of their own (configuration, console variables and the
// built-in archive in a temporary VEV_HOME) and a stub Fast3D window (LauncherStubWindow.h):
// OpenGL (2) and Vulkan (4) offered, OpenGL running.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "fast/Fast3dWindow.h"
#include "app/EngineSettings.h"
#include "app/EngineState.h"
#include "app/launcher/Readiness.h"
#include "app/launcher/RomVerdict.h"
#include "host/runtime/rt_env.h"
#include "testing/HeadlessGui.h"
#include "app/launcher/tests/LauncherStubWindow.h"
#include "vev/bridge/consolevariablebridge.h"

namespace Testing {

class LauncherTest : public ::testing::Test {
  protected:
    // Only these names are cleared around a test; one that sets another through Env must unset it
    // itself.
    static constexpr const char* kSwitches[] = {"PORT_ASPECT", "PORT_SAFE_MODE", "PORT_ANY_ROM", "PORT_FLASH_FILE",
                                                "PORT_LAUNCHER_HANDHELD", "PORT_NO_MESSAGE_BOX"};
    void SetUp() override {
        for (const char* name : kSwitches) {
            unsetenv(name);
        }
        rt_env_reset_for_tests();
        launcher_rom_verdict_reset_for_tests();
        CVarBridgeSetInstance(gui.cvars);
        engine_set_context(gui.context);
        window = std::make_shared<LauncherStubWindow>();
        window->SetBackends(2, {2, 4});
        engine_set_window(window);
        engine_set_forced_4x3(0);
        // The hook holds this fixture's address, so TearDown has to remove it before the members
        // go. It reads boxAnswer when a box is asked for, so a test can change the answer midway.
        launcher_set_box_hook([this](LauncherBox kind, const std::string& title, const std::string& text) {
            boxes.push_back({kind, title, text});
            return boxAnswer;
        });
    }
    void TearDown() override {
        launcher_set_box_hook({});
        engine_set_window(nullptr);
        engine_set_context(nullptr);
        CVarBridgeSetInstance(nullptr);
        for (const char* name : kSwitches) {
            unsetenv(name);
        }
        rt_env_reset_for_tests();
    }
    void Env(const char* name, const char* value) {
        setenv(name, value, 1);
        rt_env_reset_for_tests();
    }
    std::string Folder() const { return gui.Dir().Path().string(); }

    struct Box {
        LauncherBox kind;
        std::string title;
        std::string text;
    };
    GuiContext gui;
    std::shared_ptr<LauncherStubWindow> window;
    std::vector<Box> boxes;
    int boxAnswer = -1;
};

}  // namespace Testing
