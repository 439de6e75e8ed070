// The fatal handlers beside a POSIX signal handler installed by someone else, and a stack
// overflow reported on the signal stack (under Wine the overflowing thread ends without its fault
// reaching the process's filter, so the Windows build leaves these out).

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <thread>

#include "app/FatalHandlers.h"
#include "vev/core/Context.h"
#include "vev/core/WorkerPool.h"
#include "vev/debug/CrashHandler.h"
#include "vev/debug/CrashSignals.h"
#include "vev/platform/Platform.h"
#include "testing/DeathRegex.h"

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

__attribute__((noinline)) int Recurse(int depth) {
    if (depth < 0) {
        return 0;
    }
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    return Recurse(depth + 1) + frame[0];
}

TEST(FatalHandlersDeathTest, StackOverflowIsStillReportedOnTheSignalStack) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the crash signals belong to ThreadSanitizer";
#endif
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "after our report the fault reaches AddressSanitizer's handler, which ends the process its own way";
#endif
    EXPECT_EXIT(
        {
            Vev::Platform::SetEnvironment("SDL_VIDEO_DRIVER", "dummy");
            fatal_handlers_install();
            std::thread([] {
                crash_install_thread_stack();
                std::exit(Recurse(0));
            }).join();
            std::exit(9);
        },
        testing::ExitedWithCode(3), Testing::StderrMatches("\\*\\*\\* crash: exception 0xc0000005 at "));
}

// A stack overflow on a thread of the worker pool is reported on that thread's own signal stack,
// which the pool gives every worker.
TEST(FatalHandlersDeathTest, StackOverflowOnAPoolWorkerIsReported) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the crash signals belong to ThreadSanitizer";
#endif
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "after our report the fault reaches AddressSanitizer's handler, which ends the process its own way";
#endif
    EXPECT_EXIT(
        {
            Vev::Platform::SetEnvironment("SDL_VIDEO_DRIVER", "dummy");
            fatal_handlers_install();
            auto context = Vev::Context::CreateInstance("Norvane", "nrv");
            context->GetChildren().Add(std::make_shared<Vev::CrashHandler>());
            fatal_handlers_install();
            Vev::WorkerPool pool(1);
            pool.Submit([] { return Recurse(0); }).get();
            std::exit(9);
        },
        testing::ExitedWithCode(3),
        Testing::StderrMatches("\\*\\*\\* crash: exception 0xc0000005 at .*Crash: Norvane has crashed\\. Please upload the logs"));
}

}  // namespace
