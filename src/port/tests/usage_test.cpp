/*
 * Runs the built program through a shell and holds its exit status and output against the usage
 * text the test itself is compiled with. RunAndCapture does the running for each test and reads
 * the command's standard output, so a test that wants standard error redirects it in the command.
 * The last test also writes a settings file before the run and parses it afterwards, because what
 * it checks is kept on disk.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "port/Usage.h"
#include "testing/TempDir.h"

#ifndef NORVANE_EXE
#error "NORVANE_EXE must name the program under test"
#endif

namespace {

// The status is pclose's raw wait status, not the exit code, so a caller expecting anything but 0
// takes it apart with WIFEXITED and WEXITSTATUS. When popen fails it is left untouched: callers
// start it at -1 so that this cannot pass for success.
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
        // rfind from position 0 can match only at the very start, so this pins the first line.
        EXPECT_EQ(out.rfind("norvane [path to Vintari Brevast 2 (USA) .z64]\n", 0), 0u);
    }
}

// An option the program does not know is never taken for a file name: it is named with the usage
// on standard error, and the exit code is 2.
TEST(Usage, AnUnknownOptionPrintsTheUsageAndEndsWithTwo) {
    for (const char* option : {"--fullscreen", "-x", "--HELP"}) {
        SCOPED_TRACE(option);
        int status = -1;
        // The order of the redirections matters: standard error takes over the pipe first, then
        // standard output is dropped. The other way round both would be dropped.
        const std::string out =
            RunAndCapture(std::string("'") + NORVANE_EXE + "' " + option + " 2>&1 >/dev/null", &status);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
        EXPECT_EQ(out, "unknown option '" + std::string(option) + "'\n" + Port::kUsageText + "\n");
    }
}

// The safe start opens the launcher with OpenGL chosen and Auto-play off, and both stay chosen for
// the starts after it (the settings file holds them): the usage says so.
TEST(Usage, TheSafeStartChoosesOpenGlAndTurnsAutoPlayOffForLaterStarts) {
    const std::string usage = Port::kUsageText;
    EXPECT_NE(usage.find("\n--safe-mode: the launcher with OpenGL chosen and Auto-play off, both kept for later "
                         "starts"),
              std::string::npos)
        << usage;
    Testing::TempDir home("safe-start");
    const std::string settings = home.File("norvane.cfg.json");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // program starts. Both choices begin opposite to what is expected below.
    std::ofstream(settings) << R"({"CVars": {"gLauncher": {"AutoPlay": 1, "Renderer": 4}},
                                   "Window": {"Backend": {"Id": 4, "Name": "Vulkan"}}})";
    int status = -1;
    // VEV_HOME=. means the temporary folder only because the cd comes first.
    const std::string out = RunAndCapture("cd '" + home.Path().string() + "' && VEV_HOME=. SDL_AUDIO_DRIVER=dummy " +
                                              "PORT_NO_MESSAGE_BOX=1 PORT_LAUNCHER_SHOT=launcher.ppm '" + NORVANE_EXE +
                                              "' --safe-mode 2>&1",
                                          &status);
    ASSERT_EQ(status, 0) << out;
    std::ifstream in(settings);
    // With exceptions off, a missing or broken file gives a discarded value, which must be ruled
    // out before kept is indexed.
    const nlohmann::json kept = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(kept.is_discarded()) << Testing::ReadText(settings);
    EXPECT_EQ(kept["CVars"]["gLauncher"]["AutoPlay"], 0) << kept.dump();
    EXPECT_EQ(kept["CVars"]["gLauncher"]["Renderer"], 2) << kept.dump();
    EXPECT_EQ(kept["Window"]["Backend"]["Name"], "OpenGL") << kept.dump();
}

}  // namespace
