/*
 * Tests the crash handler from its text buffer up to a real crash. The plain tests call single
 * steps in this process and compare the text exactly. The death tests crash a child process on
 * purpose, then the parent checks the signal, the stderr text and, where a report is expected, the
 * log file the child left behind.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include <spdlog/async.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>
#include <ucontext.h>
#include <unistd.h>

#include "vev/core/Context.h"
#include "vev/debug/CrashHandler.h"
#include "vev/debug/CrashSignals.h"

namespace {

using Vev::CrashHandler;

// The process id keeps test runs that share a temporary directory from using the same file.
std::string TempPath(const std::string& name) {
    return testing::TempDir() + "norvane_crash_" + std::to_string(::getpid()) + "_" + name;
}

// A file that cannot be opened reads as an empty string, so a missing report fails in the caller's
// checks.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Must not be inlined: the death test looks for this function by name in the first frame of the
// trace.
__attribute__((noinline)) void CrashThroughBadPointer() {
    // An address in the lowest page, which is not mapped, so the write raises SIGSEGV. Volatile
    // keeps the compiler from reasoning about the value or dropping the write.
    volatile uintptr_t bad = 24;
    *reinterpret_cast<volatile int*>(bad) = 1;
}

// Appends at the current length and then advances it. The braces reveal whether the report is ever
// run through a formatter.
void AddToReport(char* buffer, size_t* length) {
    const char* text = "callback says {braces}\n";
    std::memcpy(buffer + *length, text, std::strlen(text));
    *length += std::strlen(text);
}

TEST(CrashHandler, AppendingStopsAtTheLastCharacterAndStaysTerminated) {
    CrashHandler handler;
    // The buffer holds kBufferSize - 1 characters and a terminator, so this text leaves room for
    // exactly two more.
    const std::string almost(CrashHandler::kBufferSize - 3, 'a');
    handler.AppendText(almost.c_str());
    EXPECT_TRUE(handler.FitsInBuffer("bb"));
    EXPECT_FALSE(handler.FitsInBuffer("bbb"));
    handler.AppendLine("b");  // "b" and the line end fill the buffer exactly
    EXPECT_EQ(handler.GetTextLength(), CrashHandler::kBufferSize - 1);
    handler.AppendText("c");
    // An empty line still needs a line end, and in a full buffer even that is dropped.
    handler.AppendLine("");
    EXPECT_EQ(handler.GetTextLength(), CrashHandler::kBufferSize - 1);
    EXPECT_EQ(handler.GetText()[CrashHandler::kBufferSize - 1], '\0');
    // The last four bytes are the final a, the b, the line end and the terminator.
    EXPECT_EQ(std::string(handler.GetText() + CrashHandler::kBufferSize - 4), "ab\n");

    CrashHandler cut;
    cut.AppendText(almost.c_str());
    cut.AppendText("xyz");  // does not fit whole: copied as far as it goes
    EXPECT_EQ(cut.GetTextLength(), CrashHandler::kBufferSize - 1);
    // Two of the three characters fit, so z is lost and the terminator stays in the last byte.
    EXPECT_EQ(std::string(cut.GetText() + CrashHandler::kBufferSize - 4), "axy");
    EXPECT_EQ(std::strlen(cut.GetText()), CrashHandler::kBufferSize - 1);
}

TEST(CrashHandler, RegistersAreListedInTheFixedOrderAndWidth) {
    ucontext_t context{};
    const int order[] = {REG_RAX, REG_RCX, REG_RDX, REG_RBX, REG_RSP, REG_RBP, REG_RSI, REG_RDI, REG_R8,
                         REG_R9,  REG_R10, REG_R11, REG_R12, REG_R13, REG_R14, REG_R15, REG_RIP};
    for (size_t i = 0; i < sizeof(order) / sizeof(order[0]); ++i) {
        // Gives each register one repeated hex digit, so a swapped pair shows up in the text. The
        // factor runs from 1 to 15 and wraps: R14 gets F and R15 gets 1 again. A factor of 16
        // would overflow 64 bits.
        context.uc_mcontext.gregs[order[i]] = static_cast<greg_t>(0x1111111111111111ull * (i % 15 + 1));
    }
    // Replaces the loop's value with sixteen different digits, which also checks the digit order.
    context.uc_mcontext.gregs[REG_RIP] = static_cast<greg_t>(0xFEDCBA9876543210ull);
    context.uc_mcontext.gregs[REG_EFL] = 0x246;
    CrashHandler handler;
    handler.PrintRegisters(&context);
    EXPECT_EQ(std::string(handler.GetText()),
              "Registers:\n"
              "    RAX: 0x1111111111111111\n"
              "    RCX: 0x2222222222222222\n"
              "    RDX: 0x3333333333333333\n"
              "    RBX: 0x4444444444444444\n"
              "    RSP: 0x5555555555555555\n"
              "    RBP: 0x6666666666666666\n"
              "    RSI: 0x7777777777777777\n"
              "    RDI: 0x8888888888888888\n"
              "    R8:  0x9999999999999999\n"
              "    R9:  0xAAAAAAAAAAAAAAAA\n"
              "    R10: 0xBBBBBBBBBBBBBBBB\n"
              "    R11: 0xCCCCCCCCCCCCCCCC\n"
              "    R12: 0xDDDDDDDDDDDDDDDD\n"
              "    R13: 0xEEEEEEEEEEEEEEEE\n"
              "    R14: 0xFFFFFFFFFFFFFFFF\n"
              "    R15: 0x1111111111111111\n"
              "    RIP: 0xFEDCBA9876543210\n"
              "    EFLAGS: 0x00000246\n");
}

TEST(CrashHandler, CommonPartAddsTheCallbackAndLogsTheWholeTextVerbatim) {
    std::ostringstream log;
    auto logger = std::make_shared<spdlog::logger>("crash_test", std::make_shared<spdlog::sinks::ostream_sink_mt>(log));
    // The bar marks the end of one log message. A single bar in the result shows that the whole
    // report was logged as one record.
    logger->set_pattern("[%l] %v|");
    CrashHandler handler(AddToReport);
    auto previous = spdlog::default_logger();
    spdlog::set_default_logger(logger);
    handler.AppendLine("Exception: 0x{}");
    handler.PrintCommon();
    // The old logger is put back before the check, since the local one writes to a stream that
    // ends with this test.
    spdlog::set_default_logger(previous);
    EXPECT_EQ(log.str(), "[critical] Exception: 0x{}\ncallback says {braces}\n|\n");
}

// The expected values are written as numbers, not as the named constants, so a changed constant is
// noticed too.
TEST(CrashHandler, SignalsMapToFixedExceptionCodes) {
    struct Case {
        int signal;
        int code;
        uint32_t expected;
    };
    const Case cases[] = {
        {SIGSEGV, SEGV_MAPERR, 0xC0000005u}, {SIGSEGV, SEGV_ACCERR, 0xC0000005u}, {SIGILL, ILL_ILLOPC, 0xC000001Du},
        {SIGILL, ILL_PRVOPC, 0xC0000096u},   {SIGFPE, FPE_INTDIV, 0xC0000094u},   {SIGFPE, FPE_FLTINV, 0xC0000090u},
        {SIGBUS, BUS_ADRALN, 0x80000002u},   {SIGBUS, BUS_ADRERR, 0xC0000006u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Vev::CrashExceptionCode(c.signal, c.code), c.expected) << c.signal << "/" << c.code;
    }
}

// Opens the file truncated and registers the logger under a set name. spdlog rejects a second
// logger of the same name, so this can run once per process; the death test calls it in a new
// child each time.
void UseFileLogger(const std::string& path, bool asynchronous) {
    std::shared_ptr<spdlog::logger> logger;
    if (asynchronous) {
        // One worker thread writes the file from a queue of 8192 messages. In this mode the report
        // reaches the file only if the queue is written out before the process dies.
        spdlog::init_thread_pool(8192, 1);
        logger = spdlog::create_async<spdlog::sinks::basic_file_sink_mt>("Norvane", path, true);
    } else {
        logger = spdlog::basic_logger_mt("Norvane", path, true);
    }
    logger->set_pattern("[%l] %v");
    // The critical report passes this level, while info messages stay out of the file, so the
    // report can be expected at its very start.
    logger->set_level(spdlog::level::warn);
    spdlog::set_default_logger(logger);
}

// The crash happens in a child process, so its environment, loggers and context do not affect the
// parent. The exit with status 9 is reached only if the bad write did not crash, and it fails the
// signal check.
TEST(CrashHandlerDeathTest, CrashAfterTheHandlerJoinedTheContextIsReported) {
    for (bool asynchronous : {false, true}) {
        const std::string log = TempPath(asynchronous ? "async.log" : "sync.log");
        // Removes a leftover file, so that the report read below can only come from this child.
        std::remove(log.c_str());
        EXPECT_EXIT(
            {
                ::setenv("SDL_VIDEO_DRIVER", "dummy", 1);
                crash_install_thread_stack();
                UseFileLogger(log, asynchronous);
                auto context = Vev::Context::CreateInstance("Norvane", "nrv");
                auto handler = std::make_shared<CrashHandler>();
                handler->RegisterCallback(AddToReport);
                context->GetChildren().Add(handler);
                CrashThroughBadPointer();
                std::exit(9);
            },
            testing::KilledBySignal(SIGSEGV),
            "Crash: Norvane has crashed\\. Please upload the logs to the support channel in discord\\.\n");
        const std::string report = ReadFile(log);
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test.
        EXPECT_EQ(report.rfind("[critical] Exception: 0xc0000005\nRegisters:\n    RAX: 0x", 0), 0u) << report;
        const size_t traceback = report.find("\n    EFLAGS: 0x");
        ASSERT_NE(traceback, std::string::npos) << report;
        // The first frame is the function that faulted, found in the program's own symbol table.
        const size_t firstFrame = report.find("Traceback:\n    ", traceback);
        ASSERT_NE(firstFrame, std::string::npos) << report;
        // Takes the rest of the line after "Traceback:", the line end and four spaces, which are
        // 10 + 1 + 4 = 15 characters.
        const std::string frame = report.substr(firstFrame + 15, report.find('\n', firstFrame + 15) - firstFrame - 15);
        // The function has internal linkage, so the dynamic symbol table does not list it. A
        // stripped test binary would fail here.
        EXPECT_NE(frame.find("CrashThroughBadPointer()(0x"), std::string::npos) << frame;
        EXPECT_NE(frame.find(") in /"), std::string::npos) << frame;
        EXPECT_NE(report.find("\ncallback says {braces}\n"), std::string::npos) << report;
        // The first and last occurrence are the same only when the text appears once.
        EXPECT_EQ(report.find("callback says"), report.rfind("callback says")) << "one report only";
        std::remove(log.c_str());
    }
}

// Covers a handler that was never added to the context and one that was added, removed and
// released. The process must still die by SIGSEGV, and the pattern requires that nothing is
// written to stderr.
TEST(CrashHandlerDeathTest, NoReportBeforeTheHandlerIsAddedOrAfterItIsGone) {
    for (bool destroyed : {false, true}) {
        EXPECT_EXIT(
            {
                ::setenv("SDL_VIDEO_DRIVER", "dummy", 1);
                auto context = Vev::Context::CreateInstance("Norvane", "nrv");
                auto handler = std::make_shared<CrashHandler>();
                if (destroyed) {
                    context->GetChildren().Add(handler);
                    context->GetChildren().Remove(handler);
                    handler.reset();
                }
                CrashThroughBadPointer();
                std::exit(9);
            },
            testing::KilledBySignal(SIGSEGV), "^$");
    }
}

}  // namespace
