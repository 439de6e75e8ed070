// Vev::CreateDefaultInstance. The logger it installs is process-wide, so every case runs
// in a child process (a death test that exits with 0 when all its checks held).
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <fstream>
#include <iostream>
#include <sstream>
#include <typeinfo>

#include "AudioTestSupport.h"
#include "testing/StubWindow.h"
#include "vev/app/DefaultContext.h"
#include "vev/audio/Audio.h"
#include "vev/config/Config.h"
#include "vev/config/ConsoleVariable.h"
#include "vev/controller/controldeck/ControlDeck.h"
#include "vev/core/Context.h"
#include "vev/core/Events.h"
#include "vev/core/ThreadPool.h"
#include "vev/debug/Console.h"
#include "vev/debug/CrashHandler.h"
#include "vev/log/Logger.h"
#include "vev/resource/ResourceManager.h"
#include "vev/resource/archive/ArchiveManager.h"
#include "vev/window/FileDrop.h"

namespace fs = std::filesystem;

namespace {

// The least that makes a concrete ControlDeck: empty or null constructor arguments and a pad write
// that does nothing. Being its own type, it can also be recognised by typeid in the order check.
class SmallDeck : public Vev::ControlDeck {
  public:
    SmallDeck() : Vev::ControlDeck({}, nullptr, {}, nullptr, nullptr) {}
    void WriteToPad(OSContPad*) override {}
};

// Collects failed checks in the child and exits with their count.
class ChildChecks {
  public:
    // A failed check is printed and counted but does not stop the body, so one run can report
    // several failures. Bodies must still guard against a null context themselves.
    void Expect(bool ok, const std::string& what) {
        if (!ok) {
            std::cerr << "check failed: " << what << std::endl;
            failures_++;
        }
    }
    // _exit skips atexit handlers and static destructors and does not flush stdio, hence the
    // flushes before it. The status is the failure count, so 0 is the passing value that
    // EXPECT_IN_CHILD asks for.
    [[noreturn]] void Exit() {
        std::cerr.flush();
        std::fflush(stderr);
        std::fflush(stdout);
        _exit(failures_);
    }

  private:
    int failures_ = 0;
};

// The body's locals, the context among them, are destroyed when it returns, which is before the
// process exits.
[[noreturn]] void RunChild(const std::function<void(ChildChecks&)>& body) {
    ChildChecks checks;
    body(checks);
    checks.Exit();
}

// Runs body in a child process; it passes when every check held and standard error matches.
#define EXPECT_IN_CHILD(body, stderrPattern) \
    EXPECT_EXIT(RunChild(body), ::testing::ExitedWithCode(0), stderrPattern)

// A file that cannot be opened reads as an empty string, so a check on a missing log fails instead
// of throwing.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class DefaultContext : public ::testing::Test {
  protected:
    void SetUp() override {
        // In this style the child starts the test program afresh and runs the test again up to the
        // death test. SetUp and whatever a test does before EXPECT_IN_CHILD therefore happen in
        // the child too, and files a body needs must be written there.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // The log and configuration paths below are all looked up under this folder, which keeps
        // each run away from a real application folder.
        setenv("VEV_HOME", home_.Path().c_str(), 1);
        setenv("SDL_VIDEO_DRIVER", "dummy", 1);  // message boxes are refused at once
        setenv("SDL_AUDIO_DRIVER", "dummy", 1);
        // A plain folder with one file in it serves as the readable archive.
        assets_ = home_.Path() / "assets";
        fs::create_directories(assets_);
        std::ofstream(assets_ / "hello.txt") << "hello";
    }

    // The literal 1 is the reserved thread count, which the worker count check relies on. The
    // first name also forms the log's file name, and "test.cfg.json" is the configuration path
    // that other cases write to or compare with.
    std::shared_ptr<Vev::Context> Create(std::vector<std::string> archives, std::shared_ptr<Vev::Component> window,
                                         std::shared_ptr<Vev::ControlDeck> deck) {
        return Vev::CreateDefaultInstance("Norvane Test", "nvtest", "test.cfg.json", archives, {}, 1,
                                                   Vev::AudioSettings{}, std::move(window), std::move(deck));
    }
    std::string Log() { return ReadFile(home_.Path() / "logs" / "Norvane Test.log"); }

    AudioTest::TempDir home_;
    fs::path assets_;
};

TEST_F(DefaultContext, BuildsTheChildrenInOrder) {
    auto body = [&](ChildChecks& checks) {
            auto window = std::make_shared<Testing::StubWindow>();
            auto deck = std::make_shared<SmallDeck>();
            auto context = Create({assets_.string()}, window, deck);
            checks.Expect(context != nullptr, "a context");
            if (context != nullptr) {
                std::vector<std::string> types;
                const auto all = context->GetChildren().GetAll();
                for (const auto& child : *all) {
                    // typeid on a reference to a polymorphic object gives its dynamic type, so the
                    // deck is listed as SmallDeck and not as ControlDeck.
                    const auto& c = *child;
                    types.push_back(typeid(c).name());
                }
                // This list mirrors the order of the Add calls in CreateDefaultInstance; a child
                // added, removed or moved there must change here as well.
                const std::vector<std::string> expected = {
                    typeid(Vev::Logger).name(),        typeid(Vev::Config).name(),
                    typeid(Vev::ConsoleVariable).name(), typeid(Vev::ThreadPool).name(),
                    typeid(Vev::ResourceManager).name(), typeid(SmallDeck).name(),
                    typeid(Vev::CrashHandler).name(),  typeid(Vev::Console).name(),
                    typeid(Testing::StubWindow).name(), typeid(Vev::Audio).name(),
                    typeid(Vev::Events).name(),        typeid(Vev::FileDrop).name()};
                checks.Expect(types == expected, "the children's order");
                auto& children = context->GetChildren();
                // The pointer argument only carries the type to look up. It is null at each call
                // and is never dereferenced.
                auto initialised = [&](auto* type, const char* name) {
                    using T = std::remove_pointer_t<decltype(type)>;
                    auto child = children.GetFirst<T>();
                    checks.Expect(child != nullptr && child->IsInitialized(), std::string(name) + " initialised");
                };
                initialised(static_cast<Vev::Logger*>(nullptr), "logger");
                initialised(static_cast<Vev::ResourceManager*>(nullptr), "resource manager");
                initialised(static_cast<Vev::Console*>(nullptr), "console");
                initialised(static_cast<Vev::FileDrop*>(nullptr), "file drop");
                initialised(static_cast<Vev::Audio*>(nullptr), "audio");
                checks.Expect(window->IsInitialized(), "window initialised");
                auto fileDrop = children.GetFirst<Vev::FileDrop>();
                checks.Expect(fileDrop != nullptr && fileDrop->GetWindow() == window, "file drop's window");
                auto audio = children.GetFirst<Vev::Audio>();
                // A player is expected whether or not the dummy device opens, because Audio falls
                // back to the silent one.
                checks.Expect(audio != nullptr && audio->GetAudioPlayer() != nullptr, "audio player");
                checks.Expect(!deck->IsInitialized(), "the deck is the caller's to initialise");
                auto config = children.GetFirst<Vev::Config>();
                checks.Expect(config != nullptr && config->GetPath() == Vev::Context::GetPathInAppDirectory("test.cfg.json"),
                              "configuration in the application folder");
                checks.Expect(config != nullptr && config->GetWindow() == window, "configuration's window");
                // The 2 is the one reserved thread plus the one CreateDefaultInstance always
                // leaves free: 8 processors give 6 workers, and 1 or 2 processors give 1.
                const int expectedThreads = std::max(1, Vev::ThreadPool::GetActiveProcessorCount() - 2);
                auto pool = children.GetFirst<Vev::ThreadPool>();
                checks.Expect(pool != nullptr && pool->GetThreadPool()->GetThreadCount() ==
                                                     static_cast<unsigned>(expectedThreads),
                              "worker count");
            }
        };
        EXPECT_IN_CHILD(body, "");
}

TEST_F(DefaultContext, MissingDeckOrWindowGivesNothing) {
    struct Case {
        bool window, deck;
        const char* message;
    };
    // Each case withholds exactly one component, so the message found in the log shows which check
    // ended the set-up.
    for (const Case c : {Case{true, false, "Failed to initialize control deck"},
                         Case{false, true, "Failed to initialize window"}}) {
        SCOPED_TRACE(c.message);
        auto body = [&](ChildChecks& checks) {
                    auto context = Create({assets_.string()}, c.window ? std::make_shared<Testing::StubWindow>() : nullptr,
                                      c.deck ? std::make_shared<SmallDeck>() : nullptr);
                checks.Expect(context == nullptr, "no context");
                // The log is read by the process that wrote it, so the error line must already be
                // in the file when Create returns.
                checks.Expect(Log().find(std::string("[error] ") + c.message) != std::string::npos, c.message);
                };
        EXPECT_IN_CHILD(body, "");
    }
}

// Archives that cannot be read, or none at all: the error box (refused by the dummy video driver,
// so only its standard-error copy shows), the log line and no context.
TEST_F(DefaultContext, ArchivesThatCannotBeOpenedGiveNothing) {
    std::ofstream(home_.Path() / "broken.n2r") << "not an archive";
    // One path exists but holds no archive, the other does not exist. Both must end in the branch
    // that catches an exception from ResourceManager's Init, as the expected log line shows.
    for (const fs::path& archive : {home_.Path() / "broken.n2r", home_.Path() / "missing"}) {
        SCOPED_TRACE(archive.string());
        auto body = [&](ChildChecks& checks) {
                    auto context = Create({archive.string()}, std::make_shared<Testing::StubWindow>(),
                                      std::make_shared<SmallDeck>());
                checks.Expect(context == nullptr, "no context");
                checks.Expect(Log().find("[error] Failed to initialize ResourceManager: ") != std::string::npos,
                              "the log line");
                };
        // The pattern is a regular expression, hence the escaped full stop. It follows the "title:
        // text" form that ShowErrorBox prints.
        EXPECT_IN_CHILD(body, "NVR file not found: Main NVR file not found\\. Please generate one");
    }
}

// Without archive paths the configured main and patches archives are read.
TEST_F(DefaultContext, ConfiguredArchivesWhenNoneAreGiven) {
    // The nested "Game" object is what the dotted keys "Game.Main Archive" and "Game.Patches
    // Archive" read. The temporary stream closes at the end of the statement, so the file is
    // complete before Create opens it. The patches folder is never created, so the case also shows
    // that its absence does not stop the set-up.
    std::ofstream(home_.Path() / "test.cfg.json")
        << R"({"Game": {"Main Archive": ")" << assets_.string() << R"(", "Patches Archive": ")"
        << (home_.Path() / "no-mods").string() << R"("}})";
    auto body = [&](ChildChecks& checks) {
            // The empty list is what makes CreateDefaultInstance turn to the configured paths.
            auto context = Create({}, std::make_shared<Testing::StubWindow>(), std::make_shared<SmallDeck>());
            checks.Expect(context != nullptr, "a context");
            if (context != nullptr) {
                auto resources = context->GetChildren().GetFirst<Vev::ResourceManager>();
                checks.Expect(resources->GetArchiveManager()->IsInitialized(), "the main archive is open");
            }
        };
        EXPECT_IN_CHILD(body, "");
}

TEST_F(DefaultContext, UnwritableLogGivesNothing) {
    // A regular file takes the name of the log folder, so the logger cannot open its file inside
    // it.
    std::ofstream(home_.Path() / "logs") << "a file where the log folder should be";
    auto body = [&](ChildChecks& checks) {
            // With no logger the message goes to std::cout, so the capture has to start before
            // Create runs.
            testing::internal::CaptureStdout();
            auto context = Create({assets_.string()}, std::make_shared<Testing::StubWindow>(),
                                  std::make_shared<SmallDeck>());
            const std::string out = testing::internal::GetCapturedStdout();
            checks.Expect(context == nullptr, "no context");
            // The leading newline requires the message to start a line of its own after earlier
            // output.
            checks.Expect(out.find("\nLog initialization failed: Failed opening file ") != std::string::npos,
                          "standard output: " + out);
        };
        EXPECT_IN_CHILD(body, "");
}

}  // namespace
