// Threads and time on Windows: the performance counter, a high-resolution waitable timer for the
// absolute sleep, thread priority with a 1 ms system timer period, and thread descriptions.

#include <windows.h>
#include <mmsystem.h>

#include <atomic>
#include <string>

#include "vev/platform/Platform.h"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace Vev::Platform {

namespace {

int64_t CounterFrequency() {
    static const int64_t frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<int64_t>(f.QuadPart);
    }();
    return frequency;
}

// One timer per thread: a high-resolution one where the system has it (Windows 10 1803 on), else
// an ordinary one, whose resolution the 1 ms timer period of BoostCurrentThreadPriority sets.
struct ThreadTimer {
    HANDLE handle = nullptr;
    ThreadTimer() {
        handle = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
        if (handle == nullptr) {
            handle = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
        }
    }
    ~ThreadTimer() {
        if (handle != nullptr) {
            CloseHandle(handle);
        }
    }
};

}  // namespace

int64_t MonotonicNanoseconds() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    const int64_t frequency = CounterFrequency();
    const int64_t ticks = static_cast<int64_t>(now.QuadPart);
    // Split so that the product cannot overflow for any uptime.
    return (ticks / frequency) * 1000000000LL + (ticks % frequency) * 1000000000LL / frequency;
}

void SleepUntilNanoseconds(int64_t deadline) {
    thread_local ThreadTimer timer;
    for (;;) {
        const int64_t left = deadline - MonotonicNanoseconds();
        if (left <= 0) {
            return;
        }
        if (timer.handle == nullptr) {
            Sleep(static_cast<DWORD>((left + 999999) / 1000000));
            continue;
        }
        // Relative due times are negative, in units of 100 ns.
        LARGE_INTEGER due;
        due.QuadPart = -((left + 99) / 100);
        if (!SetWaitableTimer(timer.handle, &due, 0, nullptr, nullptr, FALSE)) {
            Sleep(static_cast<DWORD>((left + 999999) / 1000000));
            continue;
        }
        WaitForSingleObject(timer.handle, INFINITE);
    }
}

void SetPreciseWakeUps() {
    // The waitable timer of SleepUntilNanoseconds is a high-resolution one where Windows has them.
}

bool BoostCurrentThreadPriority() {
    static std::atomic<bool> once{false};
    if (!once.exchange(true)) {
        timeBeginPeriod(1);
    }
    return SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST) != 0;
}

void SetCurrentThreadName(const char* name) {
    if (name == nullptr) {
        return;
    }
    // SetThreadDescription exists from Windows 10 1607 on: looked up, not linked.
    using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
    static const auto set = reinterpret_cast<SetDescription>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetThreadDescription")));
    if (set == nullptr) {
        return;
    }
    const int length = MultiByteToWideChar(CP_UTF8, 0, name, -1, nullptr, 0);
    if (length <= 0) {
        return;
    }
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, name, -1, wide.data(), length);
    set(GetCurrentThread(), wide.c_str());
}

uintptr_t CurrentThreadStackTop() {
    ULONG_PTR low = 0;
    ULONG_PTR high = 0;
    GetCurrentThreadStackLimits(&low, &high);
    return static_cast<uintptr_t>(high);
}

}  // namespace Vev::Platform
