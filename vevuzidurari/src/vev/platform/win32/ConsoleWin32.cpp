// Windows' side of the console output. The program is a window program, which Windows starts
// without a console: one started from a command prompt writes to the prompt's console, and one
// started from the desktop opens a console only when asked to.
//
// Its tests (tests/console_win32_test.cpp, the CTest entry ConsoleOutputOnWine under Wine's display,
// whose console is a window) start a window program of their own (tests/probe/console_probe.cpp) as
// Windows starts one, from a console of the test's own or from none, on a pipe, a file or no
// handles, and read where its lines went and how many processes its console had
// (testing/WindowProgramRun.h).

#include <windows.h>
#include <io.h>

#include <cstdio>
#include <cstring>

#include "vev/platform/Platform.h"

namespace Vev::Platform {

namespace {

// Reopens a standard stream on the console's output and makes it the process's standard handle.
void ReopenOnConsole(std::FILE* stream, int descriptor, DWORD standardHandle) {
    std::FILE* reopened = std::freopen("CONOUT$", "w", stream);
#if !defined(_UCRT)
    if (reopened == nullptr && _fileno(stream) < 0) {
        // A program started without standard handles has streams without a descriptor, which
        // msvcrt's freopen (Wine's) will not reopen: the stream gets its usual number first.
        stream->_file = descriptor;
        reopened = std::freopen("CONOUT$", "w", stream);
    }
#else
    (void)descriptor;
#endif
    if (reopened != nullptr) {
        SetStdHandle(standardHandle, reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(reopened))));
    }
}

}  // namespace

ConsoleOutput AttachConsoleOutput() {
    const DWORD type = GetFileType(GetStdHandle(STD_ERROR_HANDLE));
    if (type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE) {
        return ConsoleOutput::Unchanged;
    }
    ConsoleOutput result;
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        result = ConsoleOutput::Attached;
    } else if (const char* allocate = EnvironmentRaw("PORT_CONSOLE");
               allocate != nullptr && std::strcmp(allocate, "1") == 0 && AllocConsole()) {
        result = ConsoleOutput::Allocated;
    } else {
        return ConsoleOutput::None;
    }
    ReopenOnConsole(stdout, 1, STD_OUTPUT_HANDLE);
    ReopenOnConsole(stderr, 2, STD_ERROR_HANDLE);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    return result;
}

}  // namespace Vev::Platform
