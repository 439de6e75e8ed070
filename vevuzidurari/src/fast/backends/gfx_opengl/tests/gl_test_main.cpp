// The OpenGL tests' entry: "--gl-child=<scenario>" runs one scenario of a child process (a test
// that needs an environment switch read once starts the program again that way); anything else
// runs the tests.

#include <gtest/gtest.h>

#include <cstring>

#include <spdlog/spdlog.h>

#include "GlTestSupport.h"
#include "testing/CaptureGuard.h"

int main(int argc, char** argv) {
    // Only what goes wrong reaches the output; a child's standard output carries its findings alone.
    spdlog::set_level(spdlog::level::warn);
    for (int i = 1; i < argc; i++) {
        if (std::strncmp(argv[i], "--gl-child=", 11) == 0) {
            spdlog::set_level(spdlog::level::off);
            return GlTest::RunChildScenario(argv[i] + 11);
        }
    }
    testing::InitGoogleTest(&argc, argv);
    Testing::InstallCaptureGuard();
    return RUN_ALL_TESTS();
}
