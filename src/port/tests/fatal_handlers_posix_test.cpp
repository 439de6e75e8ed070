// The fatal handlers beside a POSIX signal handler installed by someone else.

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdint>
#include <cstdlib>

#include "port/FatalHandlers.h"
#include "vev/debug/CrashSignals.h"
#include "vev/platform/Platform.h"

namespace {

__attribute__((noinline)) void WriteThroughBadPointer() {
    volatile uintptr_t bad = 16;
    *reinterpret_cast<volatile int*>(bad) = 1;
}

TEST(FatalHandlersDeathTest, SecondInstallKeepsTheHandlerThatWasThereBefore) {
    // A handler installed between the two installs (as the framework's crash handler is) runs
    // after the short report; installing twice in a row must not make the filter chain to itself.
    EXPECT_EXIT(
        {
            Vev::Platform::SetEnvironment("SDL_VIDEO_DRIVER", "dummy");
            fatal_handlers_install();
            struct sigaction action {};
            action.sa_flags = SA_SIGINFO;
            action.sa_sigaction = [](int, siginfo_t*, void*) { Vev::CrashWriteStderr("earlier handler ran\n"); };
            ::sigaction(SIGSEGV, &action, nullptr);
            fatal_handlers_install();
            fatal_handlers_install();
            WriteThroughBadPointer();
            std::exit(9);
        },
        testing::ExitedWithCode(3), "\\*\\*\\* crash: .*\n(  0x[0-9a-f]+\n)+earlier handler ran\n$");
}

// SIGTERM while the crash report waits (its box open for the player, here a handler that waits
// after the report) ends the process at once with the crash's code, in the main loop too.
TEST(FatalHandlersDeathTest, SigtermDuringACrashReportEndsWithThree) {
#if defined(__SANITIZE_THREAD__)
    // ThreadSanitizer holds a signal raised inside a handler until that handler returns, so the
    // SIGTERM reaches the report only once the box is answered.
    GTEST_SKIP() << "signals raised in a handler are held back under ThreadSanitizer";
#endif
    EXPECT_EXIT(
        {
            Vev::Platform::SetEnvironment("SDL_VIDEO_DRIVER", "dummy");
            struct sigaction action {};
            action.sa_flags = SA_SIGINFO;
            action.sa_sigaction = [](int, siginfo_t*, void*) {
                ::raise(SIGTERM);
                ::sleep(2);
                Vev::CrashWriteStderr("the box was answered\n");
            };
            ::sigaction(SIGSEGV, &action, nullptr);
            fatal_handlers_install();
            fatal_stop_orderly(true);
            WriteThroughBadPointer();
            std::exit(9);
        },
        testing::ExitedWithCode(3), "\\*\\*\\* crash: .*\n(  0x[0-9a-f]+\n)+$");
}

}  // namespace
