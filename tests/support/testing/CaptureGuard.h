#pragma once

// A test that captures standard output or standard error (testing::internal::CaptureStdout,
// CaptureStderr) and fails an ASSERT before it reads the capture back returns with the stream still
// captured. The next capture of any later test in the same process then stops the whole program
// (GoogleTest allows one capture per stream), and its last words go into the capture's file, so
// the run ends by a signal without a message and no later test reports. The guard ends such a
// capture when its test ends and prints what it held (the failure's own lines among them, when
// standard output was captured), so the program goes on with its next test. Every test program
// runs under it (TestMain.cpp); a program with a main of its own installs it after
// testing::InitGoogleTest.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace Testing {

class CaptureGuard : public ::testing::EmptyTestEventListener {
  public:
    // True when the descriptor is on a file of GoogleTest's capture. Where the system shows no
    // descriptor's file (no /proc/self/fd), never.
    static bool Captured(int descriptor) {
        std::error_code ec;
        const std::filesystem::path file =
            std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(descriptor), ec);
        return !ec && file.filename().string().rfind("gtest_captured_stream", 0) == 0;
    }

    void OnTestEnd(const ::testing::TestInfo& test) override {
        const bool out = Captured(1);
        const bool err = Captured(2);
        const std::string outText = out ? ::testing::internal::GetCapturedStdout() : std::string();
        const std::string errText = err ? ::testing::internal::GetCapturedStderr() : std::string();
        if (out) {
            std::fprintf(stdout, "[capture] %s.%s ended with standard output captured; it held:\n%s\n[capture] end\n",
                         test.test_suite_name(), test.name(), outText.c_str());
            std::fflush(stdout);
        }
        if (err) {
            std::fprintf(stderr, "[capture] %s.%s ended with standard error captured; it held:\n%s\n[capture] end\n",
                         test.test_suite_name(), test.name(), errText.c_str());
        }
    }
};

// Adds the guard to the program's listeners (GoogleTest owns it then).
inline void InstallCaptureGuard() {
    ::testing::UnitTest::GetInstance()->listeners().Append(new CaptureGuard);
}

}  // namespace Testing
