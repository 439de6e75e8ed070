// The environment as the runtime's own threads read it: after a test reset, the copy that reset
// took, so that they never read the environment while the test's thread changes it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "port/runtime/rt_env.h"

namespace {

RtCachedSwitch<int64_t> g_level([] { return rt_env_int("PORT_RT_ENV_TEST_LEVEL", -1); });

struct Seen {
    int64_t level = 0, cached = 0;
    bool added = false;
    std::string path;
    bool raw_null = false;
};

Seen Read() {
    return {rt_env_int("PORT_RT_ENV_TEST_LEVEL", -1), g_level.Get(), rt_env_present("PORT_RT_ENV_TEST_ADDED"),
            rt_env_path("PORT_RT_ENV_TEST_LEVEL"), rt_env_raw("PORT_RT_ENV_TEST_ADDED") == nullptr};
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
    setenv("PORT_RT_ENV_TEST_LEVEL", "1", 1);
    unsetenv("PORT_RT_ENV_TEST_ADDED");
    rt_env_reset_for_tests();
    // Changed after the reset: another thread and this one read it as it is now, a runtime thread
    // as the reset found it, its cached switch too.
    setenv("PORT_RT_ENV_TEST_LEVEL", "2", 1);
    setenv("PORT_RT_ENV_TEST_ADDED", "x", 1);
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
    }
    EXPECT_EQ(cases[0].seen.cached, 1) << "computed on the runtime thread first";
    rt_env_reset_for_tests();
    const Seen after = ReadOn(true);
    EXPECT_EQ(after.level, 2);
    EXPECT_EQ(after.cached, 2);
    EXPECT_TRUE(after.added);
    unsetenv("PORT_RT_ENV_TEST_LEVEL");
    unsetenv("PORT_RT_ENV_TEST_ADDED");
    rt_env_reset_for_tests();
    EXPECT_EQ(ReadOn(true).level, -1);
}

}  // namespace
