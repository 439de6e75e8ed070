#pragma once

// Windows only: a window program started as Windows starts one, and a console of the test's own
// for it to find. Windows hands a window program no console: one started from a command prompt
// has to attach to the prompt's console itself (Vev::Platform::AttachConsoleOutput). Wine, unlike
// Windows, hands a window program its parent's console, so the program is started detached from
// it, which is what a window program is on Windows.

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace Testing {

// How the started program's standard output and standard error are handed to it: one pipe, one
// disk file, or no handles at all (as a program started from the desktop or a prompt has them).
enum class StandardStreams { Pipe, File, None };

struct WindowProgramRun {
    bool started = false;
    DWORD exitCode = 0;
    std::string captured;  // what reached the pipe or the file
};

// Runs `commandLine` (the program's path quoted, then its arguments) in `folder` with the
// streams given and PORT_CONSOLE set to `portConsole` (null: unset) for it, and waits until it
// ends (at most 60 s, a hang's limit).
inline WindowProgramRun RunWindowProgram(const std::wstring& commandLine, StandardStreams streams,
                                         const char* portConsole, const std::filesystem::path& folder) {
    WindowProgramRun run;
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE handed = nullptr;
    const std::filesystem::path file = folder / "streams.txt";
    if (streams == StandardStreams::Pipe && !CreatePipe(&readEnd, &handed, &inherit, 0)) {
        return run;
    }
    if (streams == StandardStreams::File) {
        handed = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handed == INVALID_HANDLE_VALUE) {
            return run;
        }
    }
    SetEnvironmentVariableA("PORT_CONSOLE", portConsole);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = handed;
    startup.hStdError = handed;
    PROCESS_INFORMATION process{};
    std::wstring line = commandLine;
    run.started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, handed != nullptr, DETACHED_PROCESS,
                                 nullptr, folder.c_str(), &startup, &process) != 0;
    SetEnvironmentVariableA("PORT_CONSOLE", nullptr);
    if (handed != nullptr) {
        CloseHandle(handed);
    }
    if (run.started) {
        if (readEnd != nullptr) {
            char buffer[4096];
            DWORD got = 0;
            while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0) {
                run.captured.append(buffer, got);
            }
        }
        WaitForSingleObject(process.hProcess, 60000);
        GetExitCodeProcess(process.hProcess, &run.exitCode);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
    if (readEnd != nullptr) {
        CloseHandle(readEnd);
    }
    if (streams == StandardStreams::File) {
        if (std::FILE* written = _wfopen(file.c_str(), L"rb")) {
            char buffer[4096];
            size_t got;
            while ((got = std::fread(buffer, 1, sizeof buffer, written)) > 0) {
                run.captured.append(buffer, got);
            }
            std::fclose(written);
        }
    }
    return run;
}

// The test process on a console of its own (open) or on none, for the object's lifetime; after it
// the process has none again and its standard handles are those it had (the test runs' pipes).
// Reading the console's text needs Wine's display (its console is a window).
class TestConsole {
  public:
    explicit TestConsole(bool open) {
        for (int i = 0; i < 3; i++) {
            mHandles[i] = GetStdHandle(kWhich[i]);
        }
        FreeConsole();
        mOpen = open && AllocConsole();
    }
    ~TestConsole() {
        FreeConsole();
        for (int i = 0; i < 3; i++) {
            SetStdHandle(kWhich[i], mHandles[i]);
        }
    }
    TestConsole(const TestConsole&) = delete;
    TestConsole& operator=(const TestConsole&) = delete;

    bool Open() const { return mOpen; }

    // The console's rows up to the cursor's, each without its trailing blanks and with a '\n'.
    std::string Text() const {
        std::string text;
        HANDLE output = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
        CONSOLE_SCREEN_BUFFER_INFO info{};
        if (output == INVALID_HANDLE_VALUE) {
            return text;
        }
        if (GetConsoleScreenBufferInfo(output, &info)) {
            std::wstring row(static_cast<size_t>(info.dwSize.X), L' ');
            for (SHORT y = 0; y <= info.dwCursorPosition.Y; y++) {
                DWORD got = 0;
                ReadConsoleOutputCharacterW(output, row.data(), static_cast<DWORD>(row.size()), COORD{0, y}, &got);
                std::wstring line = row.substr(0, got);
                line.erase(line.find_last_not_of(L' ') + 1);
                for (wchar_t c : line) {
                    text += c < 0x80 ? static_cast<char>(c) : '?';
                }
                text += '\n';
            }
        }
        CloseHandle(output);
        return text;
    }

  private:
    static constexpr DWORD kWhich[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    HANDLE mHandles[3] = {};
    bool mOpen = false;
};

}  // namespace Testing
