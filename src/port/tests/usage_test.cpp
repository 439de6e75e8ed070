#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#include "port/Usage.h"

#ifndef NORVANE_EXE
#error "NORVANE_EXE must name the program under test"
#endif

namespace {

std::string RunAndCapture(const std::string& command, int* status) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return out;
    }
    std::array<char, 256> buffer{};
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        out.append(buffer.data(), n);
    }
    *status = pclose(pipe);
    return out;
}

TEST(Usage, HelpPrintsTheUsageTextAndEndsWithZero) {
    for (const char* help : {"--help", "-h"}) {
        SCOPED_TRACE(help);
        int status = -1;
        const std::string out = RunAndCapture(std::string("'") + NORVANE_EXE + "' " + help, &status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(out, std::string(Port::kUsageText) + "\n");
        EXPECT_EQ(out.rfind("norvane [path to Vintari Brevast 2 (USA) .z64]\n", 0), 0u);
    }
}

// An option the program does not know is never taken for a file name: it is named with the usage
// on standard error, and the exit code is 2.
TEST(Usage, AnUnknownOptionPrintsTheUsageAndEndsWithTwo) {
    for (const char* option : {"--fullscreen", "-x", "--HELP"}) {
        SCOPED_TRACE(option);
        int status = -1;
        const std::string out =
            RunAndCapture(std::string("'") + NORVANE_EXE + "' " + option + " 2>&1 >/dev/null", &status);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
        EXPECT_EQ(out, "unknown option '" + std::string(option) + "'\n" + Port::kUsageText + "\n");
    }
}

}  // namespace
