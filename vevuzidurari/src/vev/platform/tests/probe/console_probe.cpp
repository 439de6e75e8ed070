// A window program that opens its console output as the program's entry does, then writes one
// line to standard output and one to standard error, and ends with the number of processes on its
// console (0: it has none; 1: a console of its own; more: one it shares). console_win32_test.cpp
// starts it.
#include <windows.h>

#include <cstdio>

#include "vev/platform/Platform.h"

int main() {
    Vev::Platform::AttachConsoleOutput();
    std::fputs("probe: standard output\n", stdout);
    std::fflush(stdout);
    std::fputs("probe: standard error\n", stderr);
    DWORD processes[8];
    return static_cast<int>(GetConsoleProcessList(processes, 8));
}
