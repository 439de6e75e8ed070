// The console output of a window program, under Wine: the probe (probe/console_probe.cpp) started
// as Windows starts a window program, from a console of the test's own or from none, with its
// standard streams on a pipe, on a file or on nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "testing/TempDir.h"
#include "testing/WindowProgramRun.h"
#include "vev/platform/Platform.h"

#ifndef NORVANE_CONSOLE_PROBE
#error "NORVANE_CONSOLE_PROBE must name the probe beside the test program"
#endif

namespace {

using Testing::StandardStreams;

// The processes on the probe's console when it ended.
enum class Console { None = 0, OwnOnly = 1, Shared = 2 };

// Each case starts the probe once and checks two things: how many processes shared its console,
// told by the exit code, and where its two lines arrived, in the captured stream, on the test's
// console or in neither.
TEST(ConsoleOutput, APipeOrAFileIsKeptAndAConsoleIsAttachedOrOpenedOnlyAsAsked) {
    if (std::getenv("NORVANE_WINE_DISPLAY") == nullptr && std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "needs a display for Wine's console (the Windows build's ConsoleOutputOnWine entry has one)";
    }
    Testing::TempDir folder{"console-output"};
    std::filesystem::path probe = std::filesystem::path(Vev::Platform::ExecutableDirectory()) / NORVANE_CONSOLE_PROBE;
    // The quotes keep a path with spaces together as one program name on the command line.
    const std::wstring command = L"\"" + probe.make_preferred().wstring() + L"\"";
    const std::string kLines[] = {"probe: standard output", "probe: standard error"};
    struct Case {
        const char* name;
        StandardStreams streams;
        bool fromConsole;
        const char* portConsole;
        Console console;
    };
    // Streams that lead somewhere win over PORT_CONSOLE=1. Without them, a starting console is
    // attached to even when nothing asks for it, and a new one is opened for exactly "1": neither
    // "11" nor an empty value does.
    const Case cases[] = {
        {"a pipe, from a console, PORT_CONSOLE=1", StandardStreams::Pipe, true, "1", Console::None},
        {"a file, from a console, PORT_CONSOLE=1", StandardStreams::File, true, "1", Console::None},
        {"from a console", StandardStreams::None, true, nullptr, Console::Shared},
        {"from a console, PORT_CONSOLE=1", StandardStreams::None, true, "1", Console::Shared},
        {"from none", StandardStreams::None, false, nullptr, Console::None},
        {"from none, PORT_CONSOLE=11", StandardStreams::None, false, "11", Console::None},
        {"from none, PORT_CONSOLE empty", StandardStreams::None, false, "", Console::None},
        {"from none, PORT_CONSOLE=1", StandardStreams::None, false, "1", Console::OwnOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Testing::TestConsole console(c.fromConsole);
        // Without the console the case asks for, the checks below would test another case, so the
        // run stops here.
        ASSERT_EQ(console.Open(), c.fromConsole);
        const Testing::WindowProgramRun run = Testing::RunWindowProgram(command, c.streams, c.portConsole, folder.Path());
        ASSERT_TRUE(run.started);
        ASSERT_FALSE(run.timedOut) << "it had not ended within a minute";
        // The exit code is a count of processes, and two or more mean the same: 3 becomes 2,
        // Shared.
        EXPECT_EQ(std::min<DWORD>(run.exitCode, 2), static_cast<DWORD>(c.console));
        const bool captured = c.streams != StandardStreams::None;
        // A console the probe opens for itself is not read here; the OwnOnly case rests on the
        // exit code.
        const std::string shown = c.fromConsole ? console.Text() : std::string();
        for (const std::string& line : kLines) {
            // Checked both ways: a line must also be absent where it does not belong.
            EXPECT_EQ(run.captured.find(line) != std::string::npos, captured) << line << "\n" << run.captured;
            EXPECT_EQ(shown.find(line + "\n") != std::string::npos, c.console == Console::Shared) << line << "\n" << shown;
        }
    }
}

}  // namespace
