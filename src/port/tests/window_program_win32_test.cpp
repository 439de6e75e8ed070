// The Windows program is a window program (a double click opens no console beside the game) that
// writes where it was started from: under Wine, its first lines (the usage of --help on standard
// output, an unknown option's on standard error) reach a pipe it was given, and the console of the
// test that started it without one. What opens a console and what does not is the platform
// tests' (console_win32_test.cpp).
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "port/Usage.h"
#include "testing/TempDir.h"
#include "testing/WindowProgramRun.h"
#include "vev/platform/Platform.h"

#ifndef NORVANE_FAKE_GAME_FROM_TESTS
#error "NORVANE_FAKE_GAME_FROM_TESTS must name the program under test, relative to the test program"
#endif
#ifndef NORVANE_EXE_FROM_TESTS
#error "NORVANE_EXE_FROM_TESTS must name the program, relative to the test program"
#endif

namespace {

std::filesystem::path FromTests(const char* relative) {
    return (std::filesystem::path(Vev::Platform::ExecutableDirectory()) / relative).make_preferred();
}

// The subsystem its PE header names (0 when the file is none).
int Subsystem(const std::filesystem::path& program) {
    std::vector<unsigned char> bytes(4096);
    std::FILE* file = _wfopen(program.c_str(), L"rb");
    if (file == nullptr) {
        return 0;
    }
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    IMAGE_DOS_HEADER dos{};
    if (bytes.size() < sizeof dos) {
        return 0;
    }
    std::memcpy(&dos, bytes.data(), sizeof dos);
    IMAGE_NT_HEADERS64 nt{};
    if (dos.e_magic != IMAGE_DOS_SIGNATURE || dos.e_lfanew < 0 ||
        bytes.size() < static_cast<size_t>(dos.e_lfanew) + sizeof nt) {
        return 0;
    }
    std::memcpy(&nt, bytes.data() + dos.e_lfanew, sizeof nt);
    return nt.Signature == IMAGE_NT_SIGNATURE ? nt.OptionalHeader.Subsystem : 0;
}

TEST(WindowProgram, IsAWindowProgramThatWritesToThePipeOrTheConsoleItWasStartedFrom) {
    for (const char* program : {NORVANE_EXE_FROM_TESTS, NORVANE_FAKE_GAME_FROM_TESTS}) {
        EXPECT_EQ(Subsystem(FromTests(program)), IMAGE_SUBSYSTEM_WINDOWS_GUI) << program;
    }
    if (std::getenv("NORVANE_WINE_DISPLAY") == nullptr && std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "needs a display for Wine's console (the Windows build's WindowProgramOnWine entry has one)";
    }
    Testing::TempDir folder{"window-program"};
    const std::string usage = std::string(Port::kUsageText).substr(0, std::string(Port::kUsageText).find('\n'));
    const std::wstring program = L"\"" + FromTests(NORVANE_EXE_FROM_TESTS).wstring() + L"\"";
    struct Case {
        const char* argument;
        std::string line;  // its first line
        DWORD exitCode;
    };
    const Case cases[] = {{"--help", usage, 0}, {"--no-such-option", "unknown option '--no-such-option'", 2}};
    for (const Case& c : cases) {
        for (const bool fromConsole : {false, true}) {
            SCOPED_TRACE(std::string(c.argument) + (fromConsole ? " from a console" : " onto a pipe"));
            Testing::TestConsole console(fromConsole);
            ASSERT_EQ(console.Open(), fromConsole);
            const std::wstring command = program + L" " + std::wstring(c.argument, c.argument + std::strlen(c.argument));
            const Testing::WindowProgramRun run = Testing::RunWindowProgram(
                command, fromConsole ? Testing::StandardStreams::None : Testing::StandardStreams::Pipe, nullptr,
                folder.Path());
            ASSERT_TRUE(run.started);
            ASSERT_FALSE(run.timedOut) << "it had not ended within a minute";
            EXPECT_EQ(run.exitCode, c.exitCode);
            const std::string shown = fromConsole ? console.Text() : run.captured;
            EXPECT_NE(shown.find(c.line), std::string::npos) << c.line << " in\n" << shown;
        }
    }
}

}  // namespace
