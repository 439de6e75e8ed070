// The environment as the runtime's own threads read it: after a test reset, the copy that reset
// took, so that they never read the environment while the test's thread changes it. Run under Wine
// by the Windows build too, where the copy's paths are UTF-8 as the live reads give them.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "port/runtime/rt_env.h"
#include "port/runtime/setting_registry.h"
#include "vev/bridge/consolevariablebridge.h"
#include "vev/config/ConsoleVariable.h"
#include "vev/platform/Platform.h"

namespace {

RtCachedSwitch<int64_t> g_level([] { return rt_env_int("PORT_RT_ENV_TEST_LEVEL", -1); });

// A folder's name that is not ASCII, numbered.
std::string Folder(int64_t n) {
    return "Spielst\xC3\xA4nde \xE5\xAD\x98\xE6\xA1\xA3 " + std::to_string(n);
}

void Set(const char* name, const char* value) {
    Vev::Platform::SetEnvironment(name, value);
}

struct Seen {
    int64_t level = 0, cached = 0;
    bool added = false;
    std::string path, folder;
    bool raw_null = false;
};

Seen Read() {
    return {rt_env_int("PORT_RT_ENV_TEST_LEVEL", -1), g_level.Get(), rt_env_present("PORT_RT_ENV_TEST_ADDED"),
            rt_env_path("PORT_RT_ENV_TEST_LEVEL"), rt_env_path("PORT_RT_ENV_TEST_FOLDER"),
            rt_env_raw("PORT_RT_ENV_TEST_ADDED") == nullptr};
}

Seen ReadOn(bool runtime_thread) {
    Seen seen;
    std::thread([&] {
        if (runtime_thread) rt_env_mark_runtime_thread();
        seen = Read();
    }).join();
    return seen;
}

TEST(RtEnv, TheRuntimesThreadsReadTheEnvironmentAsTheLastResetFoundIt) {
    Set("PORT_RT_ENV_TEST_LEVEL", "1");
    Set("PORT_RT_ENV_TEST_FOLDER", Folder(1).c_str());
    Set("PORT_RT_ENV_TEST_ADDED", nullptr);
    rt_env_reset_for_tests();
    // Changed after the reset: another thread and this one read it as it is now, a runtime thread
    // as the reset found it, its cached switch too.
    Set("PORT_RT_ENV_TEST_LEVEL", "2");
    Set("PORT_RT_ENV_TEST_FOLDER", Folder(2).c_str());
    Set("PORT_RT_ENV_TEST_ADDED", "x");
    const struct {
        const char* name;
        Seen seen;
        int64_t level;
        bool added;
    } cases[] = {
        {"runtime thread", ReadOn(true), 1, false},
        {"other thread", ReadOn(false), 2, true},
        {"this thread", Read(), 2, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.seen.level, c.level) << c.name;
        EXPECT_EQ(c.seen.added, c.added) << c.name;
        EXPECT_EQ(c.seen.raw_null, !c.added) << c.name;
        EXPECT_EQ(c.seen.path, std::to_string(c.level)) << c.name;
        EXPECT_EQ(c.seen.folder, Folder(c.level)) << c.name;
    }
    EXPECT_EQ(cases[0].seen.cached, 1) << "computed on the runtime thread first";
    rt_env_reset_for_tests();
    const Seen after = ReadOn(true);
    EXPECT_EQ(after.level, 2);
    EXPECT_EQ(after.cached, 2);
    EXPECT_TRUE(after.added);
    EXPECT_EQ(after.folder, Folder(2));
    for (const char* name : {"PORT_RT_ENV_TEST_LEVEL", "PORT_RT_ENV_TEST_FOLDER", "PORT_RT_ENV_TEST_ADDED"}) {
        Set(name, nullptr);
    }
    rt_env_reset_for_tests();
    EXPECT_EQ(ReadOn(true).level, -1);
}

// The launcher's "COM at 1 HP": the environment switch alone, or both settings, never one of them.
TEST(RtEnv, WeakComputerFromTheEnvironmentOrBothSettings) {
    CVarBridgeSetInstance(std::make_shared<Vev::ConsoleVariable>(nullptr));
    const struct {
        const char* name;
        const char* environment;
        int32_t debug, weak;
        bool on;
    } cases[] = {
        {"environment", "1", 0, 0, true},
        {"environment with 0", "0", 0, 0, true},
        {"both settings", nullptr, 1, 1, true},
        {"Debug only", nullptr, 1, 0, false},
        {"the checkbox only", nullptr, 0, 1, false},
        {"neither", nullptr, 0, 0, false},
    };
    for (const auto& c : cases) {
        Set("PORT_DEBUG_WEAK_COM", c.environment);
        rt_env_reset_for_tests();
        CVarSetInteger(Setting::kDebug.key, c.debug);
        CVarSetInteger(Setting::kDebugWeakCom.key, c.weak);
        EXPECT_EQ(rt_debug_weak_com(), c.on) << c.name;
    }
    // The settings count as the launcher leaves them; the environment as it was first read.
    CVarSetInteger(Setting::kDebugWeakCom.key, 1);
    CVarSetInteger(Setting::kDebug.key, 1);
    Set("PORT_DEBUG_WEAK_COM", "1");
    EXPECT_TRUE(rt_debug_weak_com());
    CVarSetInteger(Setting::kDebug.key, 0);
    EXPECT_FALSE(rt_debug_weak_com()) << "the environment is read once, until a reset";
    Set("PORT_DEBUG_WEAK_COM", nullptr);
    rt_env_reset_for_tests();
    CVarBridgeSetInstance(nullptr);
}

}  // namespace
