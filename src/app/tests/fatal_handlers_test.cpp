#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>

#include "fast/Direct3DErrors.h"
#include "fast/VulkanErrors.h"
#include "app/FatalHandlers.h"
#include "app/ModalWait.h"
#include "host/save/AtomicSave.h"
#include "vev/config/Config.h"
#include "vev/config/ConsoleVariable.h"
#include "vev/core/Context.h"
#include "vev/window/Window.h"
#include "vev/debug/CrashHandler.h"
#include "vev/log/Logger.h"
#include "vev/platform/Platform.h"
#include "testing/DeathRegex.h"
#include "testing/StubWindow.h"

namespace {

// Named after the test, not the process: on Windows the death test's child is a new process that
// runs the test body again and must reach the same files.
std::string TempPath(const std::string& name) {
    return testing::TempDir() + "norvane_fatal_" + testing::UnitTest::GetInstance()->current_test_info()->name() +
           "_" + name;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The child's log: the product's logger writing straight to a file, as the crash path sees it.
void UseFileLogger(const std::string& path) {
    auto logger = spdlog::basic_logger_mt("Norvane", path, true);
    logger->set_pattern("[%l] %v");
    spdlog::set_default_logger(logger);
}

// Keeps the death-test children away from any real display: SDL refuses message boxes at once.
void NoDisplay() {
    Vev::Platform::SetEnvironment("SDL_VIDEO_DRIVER", "dummy");
}

// Under ThreadSanitizer the crash signals reach the sanitizer first, and it stops the report at
// its first allocation inside the signal handler: the crash tests run in the plain build only.
#if defined(__SANITIZE_THREAD__)
constexpr bool kThreadSanitizer = true;
#else
constexpr bool kThreadSanitizer = false;
#endif
// Under AddressSanitizer a real fault (a bad store, a stack overflow) goes on from our report to
// the handler ours replaced, the sanitizer's, which reports it again and exits with its own code:
// those crash tests run without it.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

__attribute__((noinline)) void WriteThroughBadPointer() {
    volatile uintptr_t bad = 16;
    *reinterpret_cast<volatile int*>(bad) = 1;
}

uint64_t FrameSeven() {
    return 7;
}

void RecordingEnd() {
    Vev::CrashWriteStderr("# end 7\n");
}

struct NotAnException {};

TEST(FatalHandlersDeathTest, SigintAndSigtermEndWithZero) {
    for (int signal : {SIGINT, SIGTERM}) {
        EXPECT_EXIT(
            {
                fatal_handlers_install();
                fatal_set_recording_end(RecordingEnd);
                std::raise(signal);
                std::fprintf(stderr, "still running\n");
                std::exit(9);
            },
            testing::ExitedWithCode(0), Testing::StderrMatches("^$"))
            << "signal " << signal;
    }
}

// In the main loop the first signal only asks for the orderly end; a second one ends at once.
TEST(FatalHandlersDeathTest, InTheMainLoopTheFirstSignalAsksForTheOrderlyEnd) {
    for (int signal : {SIGINT, SIGTERM}) {
        EXPECT_EXIT(
            {
                fatal_handlers_install();
                fatal_stop_orderly(true);
                std::raise(signal);
                std::fprintf(stderr, fatal_stop_requested() ? "requested\n" : "not requested\n");
                std::raise(signal);
                std::fprintf(stderr, "still running\n");
                std::exit(9);
            },
            testing::ExitedWithCode(0), Testing::StderrMatches("^requested\n$"))
            << "signal " << signal;
    }
}

// A message box holds the main loop, so a signal while one is open ends the process at once.
TEST(FatalHandlersDeathTest, WhileAMessageBoxWaitsTheFirstSignalEndsAtOnce) {
    for (int signal : {SIGINT, SIGTERM}) {
        EXPECT_EXIT(
            {
                fatal_handlers_install();
                fatal_stop_orderly(true);
                modal_wait_begin();
                std::raise(signal);
                std::fprintf(stderr, "still running\n");
                std::exit(9);
            },
            testing::ExitedWithCode(0), Testing::StderrMatches("^$"))
            << "signal " << signal;
    }
}

// A signal in the middle of a save write of several steps lets the write end them all before the
// process ends, the first one outside the main loop as the second one in it.
TEST(FatalHandlersDeathTest, ASignalInsideASaveWriteLetsTheWriteEndFirst) {
    for (const bool loop : {false, true}) {
        for (int signal : {SIGINT, SIGTERM}) {
            EXPECT_EXIT(
                {
                    fatal_handlers_install();
                    if (loop) {
                        fatal_stop_orderly(true);
                        std::raise(signal);
                    }
                    {
                        const SaveWriteHold pair;
                        std::raise(signal);
                        std::fprintf(stderr, "record, save, companion\n");
                    }
                    std::fprintf(stderr, "still running\n");
                    std::exit(9);
                },
                testing::ExitedWithCode(0),
                Testing::StderrMatches("^[[]save[]] the program ends once the save write under way is done\n"
                                       "record, save, companion\n$"))
                << "signal " << signal << (loop ? " in the main loop" : "");
        }
    }
}

TEST(FatalHandlersDeathTest, UncaughtExceptionOnAThreadIsLoggedAndEndsWithThree) {
    struct Case {
        bool standard;
        const char* text;
    };
    for (const Case& c : {Case{true, "boom {}"}, Case{false, "unknown exception"}}) {
        const std::string log = TempPath(std::string("terminate_") + (c.standard ? "std" : "other") + ".log");
        std::remove(log.c_str());
        const bool standard = c.standard;
        EXPECT_EXIT(
            {
                UseFileLogger(log);
                fatal_handlers_install();
                std::thread([standard] {
                    if (standard) {
                        throw std::runtime_error("boom {}");
                    }
                    throw NotAnException{};
                }).join();
                std::exit(9);
            },
            testing::ExitedWithCode(3),
            Testing::StderrMatches(std::string("\n\\*\\*\\* terminate: ") + (c.standard ? "boom [{][}]" : c.text)));
        // The text is an argument of the message, so braces in it stay as they are.
        EXPECT_NE(ReadFile(log).find(std::string("[critical] Uncaught exception: ") + c.text), std::string::npos)
            << ReadFile(log);
        std::remove(log.c_str());
    }
}

// A fatal Vulkan failure that nothing caught ends through the Vulkan exit: the message, the advice,
// exit code 1 (not the crash path).
TEST(FatalHandlersDeathTest, AnUncaughtVulkanFatalErrorEndsThroughTheVulkanExit) {
    EXPECT_EXIT(
        {
            NoDisplay();
            Vev::Platform::SetEnvironment("PORT_HIDDEN_WINDOW", "1");
            fatal_handlers_install();
            std::thread([] {
                throw Fast::VulkanFatalError(
                    "vkQueueSubmit failed: the graphics driver stopped responding (VK_ERROR_DEVICE_LOST).");
            }).join();
            std::exit(9);
        },
        testing::ExitedWithCode(1),
        Testing::StderrMatches("The Vulkan renderer stopped working.\n\nvkQueueSubmit failed: the graphics driver "
                               "stopped responding \\(VK_ERROR_DEVICE_LOST\\)\\.\n\nPlease select OpenGL"));
}

TEST(FatalHandlersDeathTest, CrashPrintsTheShortReportEndsTheRecordingAndExitsThree) {
    if (kThreadSanitizer) {
        GTEST_SKIP() << "the crash signals belong to ThreadSanitizer";
    }
    if (kAddressSanitizer) {
        GTEST_SKIP() << "after our report the fault reaches AddressSanitizer's handler, which ends the process its own way";
    }
    EXPECT_EXIT(
        {
            NoDisplay();
            fatal_handlers_install();
            fatal_set_frame_source(FrameSeven);
            fatal_set_recording_end(RecordingEnd);
            WriteThroughBadPointer();
            std::exit(9);
        },
        testing::ExitedWithCode(3),
        Testing::StderrMatches("\n\\*\\*\\* crash: exception 0xc0000005 at 0x[0-9a-f]+, image base 0x[0-9a-f]+, game frame 7\n"
                               "# end 7\n(  0x[0-9a-f]+\n)+$"));
}

TEST(FatalHandlersDeathTest, CrashOnASecondThreadUsesItsOwnSignalStack) {
    if (kThreadSanitizer) {
        GTEST_SKIP() << "the crash signals belong to ThreadSanitizer";
    }
    if (kAddressSanitizer) {
        GTEST_SKIP() << "after our report the fault reaches AddressSanitizer's handler, which ends the process its own way";
    }
    EXPECT_EXIT(
        {
            NoDisplay();
            fatal_handlers_install();
            std::thread([] {
                crash_install_thread_stack();
                crash_install_thread_stack();
                WriteThroughBadPointer();
            }).join();
            std::exit(9);
        },
        testing::ExitedWithCode(3),
        Testing::StderrMatches("\\*\\*\\* crash: exception 0xc0000005 at 0x[0-9a-f]+, image base .*, game frame 0\n"));
}

// The lines the asynchronous log still held when the program crashed reach the file before the
// report does: all 3,000 warnings, then the report's own entry.
TEST(FatalHandlersDeathTest, CrashDrainsTheLogQueueBeforeTheReport) {
    if (kThreadSanitizer) {
        GTEST_SKIP() << "the crash signals belong to ThreadSanitizer";
    }
    const std::string log = TempPath("drain/logs/norvane.log");
    std::remove(log.c_str());
    EXPECT_EXIT(
        {
            NoDisplay();
            fatal_handlers_install();
            auto context = Vev::Context::CreateInstance("Norvane", "nrv");
            auto logger = std::make_shared<Vev::Logger>("Norvane", log);
            context->GetChildren().Add(logger);
            logger->Init();
            context->GetChildren().Add(std::make_shared<Vev::CrashHandler>());
            fatal_handlers_install();
            for (int i = 0; i < 3000; i++) {
                spdlog::warn("queued warning {}", i);
            }
            WriteThroughBadPointer();
            std::exit(9);
        },
        testing::ExitedWithCode(3), Testing::StderrMatches("\\*\\*\\* crash: exception 0xc0000005"));
    const std::string text = ReadFile(log);
    size_t at = 0;
    for (int i = 0; i < 3000; i++) {
        at = text.find("[warning] queued warning " + std::to_string(i) + "\n", at);
        ASSERT_NE(at, std::string::npos) << "warning " << i << " is missing";
    }
    EXPECT_NE(text.find("[critical] Exception: 0xc0000005\nRegisters:\n", at), std::string::npos)
        << "the report follows the queued lines";
    std::error_code ec;
    std::filesystem::remove_all(TempPath("drain"), ec);
}

TEST(FatalHandlersDeathTest, CrashAfterTheFrameworkIsBuiltRunsItsReportAndExitsThree) {
    if (kThreadSanitizer) {
        GTEST_SKIP() << "the crash signals belong to ThreadSanitizer";
    }
    const std::string log = TempPath("framework_crash.log");
    std::remove(log.c_str());
    EXPECT_EXIT(
        {
            NoDisplay();
            UseFileLogger(log);
            spdlog::set_level(spdlog::level::warn);
            fatal_handlers_install();
            auto context = Vev::Context::CreateInstance("Norvane", "nrv");
            context->GetChildren().Add(std::make_shared<Vev::CrashHandler>());
            fatal_handlers_install();
            WriteThroughBadPointer();
            std::exit(9);
        },
        testing::ExitedWithCode(3),
        Testing::StderrMatches(
            "\n\\*\\*\\* crash: exception 0xc0000005 at 0x[0-9a-f]+, .*\n(  0x[0-9a-f]+\n)+"
            "Exception: 0xc0000005\nRegisters:\n.*\nTraceback:\n    [^\n]*WriteThroughBadPointer(\\(\\))?\\(0x[0-9A-F]{16}\\) in (/|[A-Za-z]:)"
            ".*Crash: Norvane has crashed\\. Please upload the logs to the support channel in discord\\.\n$"));
    const std::string text = ReadFile(log);
    EXPECT_EQ(text.rfind("[critical] Exception: 0xc0000005\nRegisters:\n", 0), 0u) << text;
    EXPECT_NE(text.find("WriteThroughBadPointer()"), std::string::npos) << text;
    std::remove(log.c_str());
}

// The engine set-up's components as far as the Vulkan fallback uses them.
std::shared_ptr<Vev::Context> gContext;
std::shared_ptr<Vev::Window> gWindow;

std::shared_ptr<Vev::Window> TheWindow() {
    return gWindow;
}

void BuildEngine(const std::string& configPath, bool withConfig) {
    gContext = Vev::Context::CreateInstance("Norvane", "nrv");
    if (withConfig) {
        auto config = std::make_shared<Vev::Config>(configPath);
        gContext->GetChildren().Add(config);
        gContext->GetChildren().Add(std::make_shared<Vev::ConsoleVariable>(config));
    }
    gWindow = std::make_shared<Testing::StubWindow>();
    gContext->GetChildren().Add(gWindow);
    fatal_set_window_source(TheWindow);
}

TEST(FatalHandlersDeathTest, VulkanFailureTellsTheAdviceAndEndsWithOne) {
    enum class Engine { None, NoConfig, Config, Unwritable };
    struct Case {
        Engine engine;
        bool hidden;
        const char* expected;
    };
    const Case cases[] = {
        {Engine::None, true, "The Vulkan renderer stopped working.\n\nlost device\n\nPlease select OpenGL or DirectX 11 in "
                             "norvane.cfg.json before restarting.\n"},
        {Engine::NoConfig, false, "lost device\n\nPlease select OpenGL or DirectX 11"},
        {Engine::Config, true, "lost device\n\nOpenGL has been selected for the next launch. Please restart the game.\n"},
        {Engine::Unwritable, true,
         "Could not save the renderer fallback: could not write .*\nThe Vulkan renderer stopped working.\n\nlost device\n\n"
         "Please select OpenGL"},
    };
    for (const Case& c : cases) {
        const Case current = c;
        const std::string config = TempPath("vulkan.cfg.json");
        std::remove(config.c_str());
        EXPECT_EXIT(
            {
                NoDisplay();
                if (current.hidden) {
                    Vev::Platform::SetEnvironment("PORT_HIDDEN_WINDOW", "1");
                } else {
                    Vev::Platform::SetEnvironment("PORT_HIDDEN_WINDOW", nullptr);
                }
                if (current.engine != Engine::None) {
                    BuildEngine(current.engine == Engine::Unwritable ? "/nonexistent/folder/x.cfg.json" : config,
                                current.engine != Engine::NoConfig);
                }
                ExitAfterVulkanFailure("lost device");
            },
            testing::ExitedWithCode(1), Testing::StderrMatches(current.expected));
        const std::string written = ReadFile(config);
        if (current.engine == Engine::Config) {
            EXPECT_NE(written.find("\"Id\": 2"), std::string::npos) << written;
            EXPECT_NE(written.find("\"Name\": \"OpenGL\""), std::string::npos) << written;
            EXPECT_NE(written.find("\"gLauncher\""), std::string::npos) << written;
            EXPECT_NE(written.find("\"Renderer\": 2"), std::string::npos) << written;
        } else {
            EXPECT_EQ(written, "") << "nothing is written";
        }
        std::remove(config.c_str());
    }
}

// A Direct3D 11 failure that nothing caught (under Wine its shader compiler refuses the programs)
// ends like a Vulkan one: OpenGL is stored for the next start, the player is told, exit code 1.
TEST(FatalHandlersDeathTest, Direct3DFailureStoresOpenGlAndEndsWithOne) {
    const std::string config = TempPath("direct3d.cfg.json");
    std::remove(config.c_str());
    EXPECT_EXIT(
        {
            NoDisplay();
            Vev::Platform::SetEnvironment("PORT_HIDDEN_WINDOW", "1");
            BuildEngine(config, true);
            fatal_handlers_install();
            std::thread([] {
                throw Fast::Direct3DFatalError(static_cast<int32_t>(0x80004005u), "Compiling a pixel shader failed:\nE5000");
            }).join();
            std::exit(9);
        },
        testing::ExitedWithCode(1),
        Testing::StderrMatches("The Direct3D 11 renderer stopped working.\n\nCompiling a pixel shader failed:\nE5000 "
                               "HRESULT failure: 0x80004005\n\nOpenGL has been selected for the next launch. Please "
                               "restart the game.\n"));
    const std::string written = ReadFile(config);
    EXPECT_NE(written.find("\"Id\": 2"), std::string::npos) << written;
    EXPECT_NE(written.find("\"Name\": \"OpenGL\""), std::string::npos) << written;
    std::remove(config.c_str());
}

}  // namespace
