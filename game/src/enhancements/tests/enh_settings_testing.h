// What the additions' game-side tests set up alike: an environment switch, read again from the next
// call on; and a fixture whose settings live in a console variable store of its own, in a
// temporary VEV_HOME.
//
//   class CupMode : public EnhTesting::SettingsTest {
//     public:
//       CupMode() : SettingsTest("glc-cup") {}
//   };
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "host/enhancements/EnhancementSettings.h"
#include "host/runtime/rt_env.h"
#include "testing/TempDir.h"
#include "vev/bridge/consolevariablebridge.h"
#include "vev/config/Config.h"
#include "vev/config/ConsoleVariable.h"

namespace EnhTesting {

// The variable set to the value, or removed for null; the runtime's cached switches forgotten.
inline void SetEnv(const char* name, const char* value) {
    if (value != nullptr) {
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
    rt_env_reset_for_tests();
}

// SetUp: VEV_HOME the temporary folder, a store over its norvane.cfg.json bridged as the console
// variables, the settings forgotten. TearDown: the bridge cleared, the settings forgotten. A
// fixture's own SetUp calls this one first, its own TearDown this one last.
class SettingsTest : public ::testing::Test {
  protected:
    explicit SettingsTest(const char* folder) : dir_(folder) {}
    void SetUp() override {
        setenv("VEV_HOME", dir_.Path().string().c_str(), 1);
        config_ = std::make_shared<Vev::Config>(dir_.File("norvane.cfg.json"));
        cvars_ = std::make_shared<Vev::ConsoleVariable>(config_);
        CVarBridgeSetInstance(cvars_);
        enh_settings_reset_for_tests();
    }
    void TearDown() override {
        CVarBridgeSetInstance(nullptr);
        enh_settings_reset_for_tests();
    }
    Testing::TempDir dir_;
    std::shared_ptr<Vev::Config> config_;
    std::shared_ptr<Vev::ConsoleVariable> cvars_;
};

}  // namespace EnhTesting
