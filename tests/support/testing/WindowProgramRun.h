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
    bool timedOut = false;  // it had not ended within the limit and was ended by force
    DWORD exitCode = 0;
    std::string captured;  // what reached the pipe or the file
};

// What the pipe holds now, appended to `captured`; never waits for more.
inline void ReadWhatThePipeHolds(HANDLE readEnd, std::string& captured) {
    char buffer[4096];
    DWORD available = 0;
    while (PeekNamedPipe(readEnd, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
        DWORD got = 0;
        if (!ReadFile(readEnd, buffer, available < sizeof buffer ? available : sizeof buffer, &got, nullptr) ||
            got == 0) {
            return;
        }
        captured.append(buffer, got);
    }
}

// Runs `commandLine` (the program's path quoted, then its arguments) in `folder` with the
// streams given and PORT_CONSOLE set to `portConsole` (null: unset) for it, and waits until it
// ends, at most `limitMs` (a hang's limit): a program still running then is ended by force and
// the run says so. What the program started itself ends with the run. The pipe is read while the program runs and up to what it holds once the
// program has ended, never until every holder of its other end has gone: a process the program
// left behind cannot keep the test waiting.
inline WindowProgramRun RunWindowProgram(const std::wstring& commandLine, StandardStreams streams,
                                         const char* portConsole, const std::filesystem::path& folder,
                                         DWORD limitMs = 60000) {
    WindowProgramRun run;
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE handed = nullptr;
    const std::filesystem::path file = folder / "streams.txt";
    if (streams == StandardStreams::Pipe) {
        if (!CreatePipe(&readEnd, &handed, &inherit, 0)) {
            return run;
        }
        SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);  // only the writing end goes to the program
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
    // The program and whatever it starts are in a job that ends them all when the run is over.
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    run.started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, handed != nullptr,
                                 DETACHED_PROCESS | CREATE_SUSPENDED, nullptr, folder.c_str(), &startup, &process) != 0;
    SetEnvironmentVariableA("PORT_CONSOLE", nullptr);
    if (handed != nullptr) {
        CloseHandle(handed);
    }
    if (run.started) {
        AssignProcessToJobObject(job, process.hProcess);
        ResumeThread(process.hThread);
        // The pipe is emptied while the program runs, so that it never waits on a full pipe.
        const ULONGLONG deadline = GetTickCount64() + limitMs;
        for (;;) {
            if (readEnd != nullptr) {
                ReadWhatThePipeHolds(readEnd, run.captured);
            }
            const DWORD waited = WaitForSingleObject(process.hProcess, readEnd != nullptr ? 10 : limitMs);
            if (waited == WAIT_OBJECT_0) {
                break;
            }
            if (waited != WAIT_TIMEOUT || GetTickCount64() >= deadline) {
                run.timedOut = true;
                TerminateJobObject(job, 1);
                WaitForSingleObject(process.hProcess, INFINITE);
                break;
            }
        }
        if (readEnd != nullptr) {
            ReadWhatThePipeHolds(readEnd, run.captured);
        }
        GetExitCodeProcess(process.hProcess, &run.exitCode);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
    CloseHandle(job);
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
