/*
 * Gives each test a home folder of its own and puts the process-wide state back to a known start.
 * SetUp clears the switches before it opens the configuration and resets the caches, so neither
 * the caller's environment nor the test before shows through. A test changes a switch through Env
 * and reaches its console variables through the bridge, which OpenConfig fills.
 */
#pragma once

// Console variables over norvane.cfg.json in a temporary VEV_HOME, installed for the exported
// functions, with the additions' switches unset and their caches reset around each test.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "host/enhancements/EnhInput.h"
#include "host/enhancements/EnhancementSettings.h"
#include "host/enhancements/Mailboxes.h"
#include "host/runtime/rt_env.h"
#include "testing/TempDir.h"
#include "vev/bridge/consolevariablebridge.h"
#include "vev/config/Config.h"
#include "vev/config/ConsoleVariable.h"

class EnhFixture : public ::testing::Test {
protected:
    // ClearSwitches unsets these names only, so a switch that a test sets and that is not listed
    // here would outlive the test.
    static constexpr const char* kSwitches[] = {
        "PORT_SUMMARY_BARS",   "PORT_ORDER_QUEUE",   "PORT_CONTINUE_GLITCH_FIX", "PORT_HARDER_RIVAL",
        "PORT_GREVLET_OMBRANE_FIX", "PORT_MOBILE_BREVAST", "PORT_SEEDED_CUP",     "PORT_ANALOG_TO_DIGITAL",
        "PORT_TRAINER_MEMORY", "PORT_HDQ_SHINY",     "PORT_GLC_CONTINUES",       "PORT_GLC_CUP_PROGRESS",
        "PORT_STATEXP",        "PORT_CHEATS",        "PORT_FLASH_FILE",          "PORT_REALTIME"};

    void SetUp() override {
        setenv("VEV_HOME", dir.Path().string().c_str(), 1);
        ClearSwitches();
        OpenConfig();
        enh_settings_reset_for_tests();
        enh_input_reset_for_tests();
        enh_mailboxes_reset_for_tests();
        enh_clock_set_for_tests(-1);
    }
    void TearDown() override {
        CVarBridgeSetInstance(nullptr);
        ClearSwitches();
        enh_settings_reset_for_tests();
        enh_clock_set_for_tests(-1);
    }
    void ClearSwitches() {
        for (const char* name : kSwitches) {
            unsetenv(name);
        }
        // Must come after the unsetting, or a value read earlier could still be answered.
        rt_env_reset_for_tests();
    }
    void Env(const char* name, const char* value) {
        setenv(name, value, 1);
        rt_env_reset_for_tests();
    }
    // A fresh configuration and console variables read from the file, as a new run has them.
    void OpenConfig() {
        // A test may call this again to act as a restart: the old variables are dropped, and only
        // what reached the file comes back.
        CVarBridgeSetInstance(nullptr);
        config = std::make_shared<Vev::Config>(ConfigPath());
        cvars = std::make_shared<Vev::ConsoleVariable>(config);
        cvars->Load();
        CVarBridgeSetInstance(cvars);
    }
    std::string ConfigPath() const { return dir.File("norvane.cfg.json"); }

    // Declared first and so destroyed last, after config and cvars have let go of their objects.
    Testing::TempDir dir{"enh"};
    std::shared_ptr<Vev::Config> config;
    std::shared_ptr<Vev::ConsoleVariable> cvars;
};
