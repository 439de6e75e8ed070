// Settings loads under a POSIX address-space limit.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ConfigTestSupport.h"
#include "vev/config/Config.h"

namespace {

namespace fs = std::filesystem;
using ConfigTest::ReadFile;
using ConfigTest::WriteFile;

using ConfigTest::ConfigFile;

// A load that fails for a reason other than the text (here the memory runs out part-way through a
// file holding one huge text) protects the file exactly as a parse error does. The child process lives under a
// small address-space limit; sanitizers end such a process instead of failing the allocation.
TEST_F(ConfigFile, ALoadThatFailsInAnyWayKeepsTheFile) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "sanitizer allocators do not report running out of memory to the caller";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string text = "{\"CVars\":\"" + std::string(80u << 20, 'x') + "\"}";
    WriteFile(ConfigPath(), text);
    const std::string path = ConfigPath();
    EXPECT_EXIT(
        {
            long pages = 0;
            if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
                if (std::fscanf(statm, "%ld", &pages) != 1) {
                    pages = 0;
                }
                std::fclose(statm);
            }
            rlimit limit{};
            getrlimit(RLIMIT_AS, &limit);
            rlimit tight = limit;
            tight.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (64u << 20);
            if (pages == 0 || setrlimit(RLIMIT_AS, &tight) != 0) {
                std::_Exit(3);
            }
            bool loaded = false;
            {
                Vev::Config config(path);
                setrlimit(RLIMIT_AS, &limit);
                loaded = config.Contains("CVars");
                config.SetInt("Window.Width", 1);
                config.Save();
            }
            const bool kept = ReadFile(path) == text || ReadFile(path + ".broken") == text;
            fs::remove_all(mDir);
            std::_Exit(loaded ? 4 : kept ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
#endif
}

}  // namespace
