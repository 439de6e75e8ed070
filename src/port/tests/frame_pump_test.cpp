#include <SDL3/SDL.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "fast/Fast3dWindow.h"
#include "port/Engine.h"
#include "port/EngineState.h"
#include "port/EngineInternal.h"
#include "port/FramePump.h"
#include "vev/platform/Platform.h"
#include "port/runtime/clock.h"
#include "port/runtime/rt_env.h"
#include "port/save/AtomicSave.h"
#include "testing/HeadlessGui.h"
#include "vev/window/gui/GameOverlay.h"
#include "testing/StubWindow.h"
#include "testing/TempDir.h"
#include "vev/controller/MouseStateManager.h"
#include "vev/core/Context.h"
#include "vev/core/ThreadPool.h"

namespace {

struct Cmd {
    uintptr_t w0;
    uintptr_t w1;
};

constexpr int64_t kMs = 1000000;
constexpr int64_t kPeriod = 16666667;

TEST(PumpGating, EventsAreHandledOncePerConsoleFrame) {
    const int64_t due = 1000 * kMs;
    struct Case {
        const char* name;
        int64_t now;
        int64_t last;
        int64_t due;
        int64_t period;
        bool handled;
    };
    const Case cases[] = {
        {"forced after 33 ms", 500 * kMs, 467 * kMs, 0, kPeriod, true},
        {"no retrace known, 32 ms", 500 * kMs, 468 * kMs, 0, kPeriod, false},
        {"just before the retrace", due - kMs, due - 20 * kMs, due, kPeriod, true},
        {"1 ms after that pump", due, due - kMs, due, kPeriod, false},
        {"1.5 ms before, last pump 2 ms before", due - 1500000, due - 2 * kMs - 1, due, kPeriod, true},
        {"1.6 ms before: too early", due - 1600000, due - 10 * kMs, due, kPeriod, false},
        {"second half, missed the end", due - kPeriod + kPeriod / 2, due - kPeriod - 1, due, kPeriod, true},
        {"first half", due - kPeriod + kPeriod / 2 - 1, due - kPeriod - 1, due, kPeriod, false},
        {"second half, already pumped in it", due - 5 * kMs, due - kPeriod + 1, due, kPeriod, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine_pump_due(c.now, c.last, c.due, c.period), c.handled) << c.name;
    }
}

// The main loop sleeps until the pump's next due time: the pump is never due before it, and is at it.
TEST(PumpGating, TheNextDueTimeIsTheFirstTimeThePumpIsDue) {
    const int64_t due = 1000 * kMs;
    const struct {
        const char* name;
        int64_t last;
        int64_t due;
    } cases[] = {
        {"no retrace known", 480 * kMs, 0},
        {"pumped long before the retrace", due - 20 * kMs, due},
        {"pumped just before the retrace", due - kMs, due},
        {"pumped 2 ms before", due - 2 * kMs - 1, due},
        {"pumped before the period began", due - kPeriod - 1, due},
        {"pumped early in the period", due - kPeriod + 1, due},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int64_t next = engine_pump_next_due(c.last, c.due, kPeriod);
        ASSERT_GT(next, c.last);
        for (int64_t t = c.last; t < next; t += 100000) {
            ASSERT_FALSE(engine_pump_due(t, c.last, c.due, kPeriod)) << (t - c.last) / 1e6 << " ms after the pump";
        }
        EXPECT_TRUE(engine_pump_due(next, c.last, c.due, kPeriod));
    }
}

class ListCheck : public ::testing::Test {
  protected:
    void SetUp() override { engine_frame_reset_for_tests(); }
    void TearDown() override { engine_frame_reset_for_tests(); }

    static Cmd Op(unsigned op, uintptr_t w1 = 0, unsigned low = 0) {
        return Cmd{static_cast<uintptr_t>(op) << 24 | low, w1};
    }
    static Cmd End() { return Op(0xDF); }
    static Cmd Call(const std::vector<Cmd>& list, bool branch = false) {
        return Op(0xDE, reinterpret_cast<uintptr_t>(list.data()), branch ? 0x10000u : 0u);
    }
    std::string Check(const std::vector<Cmd>& list) {
        testing::internal::CaptureStderr();
        engine_check_display_list(list.data(), 0);
        return testing::internal::GetCapturedStderr();
    }
};

TEST_F(ListCheck, NestedListsAreWalkedDownToDepth24) {
    for (int badDepth : {24, 25}) {
        std::vector<std::vector<Cmd>> lists(26);
        for (int d = 25; d >= 0; d--) {
            if (d == badDepth) {
                lists[d] = {Op(0x42), End()};
            } else if (d < 25) {
                lists[d] = {Call(lists[d + 1]), End()};
            } else {
                lists[d] = {End()};
            }
        }
        const std::string out = Check(lists[0]);
        if (badDepth == 24) {
            EXPECT_NE(out.find("[dlcheck] invalid opcode 42"), std::string::npos) << out;
            EXPECT_NE(out.find("depth 24"), std::string::npos) << out;
        } else {
            EXPECT_EQ(out, "");
        }
    }
}

TEST_F(ListCheck, AListWithoutTheEndIsLookedAtFor200000Commands) {
    for (size_t bad : {size_t{199999}, size_t{200000}}) {
        std::vector<Cmd> list(200001, Op(0x00));
        list[bad] = Op(0x20);
        const std::string out = Check(list);
        EXPECT_EQ(out.find("invalid opcode 20") != std::string::npos, bad == 199999) << bad;
    }
}

TEST_F(ListCheck, FaultsAreReportedAndShareOneBudgetOf20) {
    const long page = sysconf(_SC_PAGESIZE);
    void* guard = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(guard, MAP_FAILED);
    ASSERT_EQ(mprotect(static_cast<char*>(guard) + page, page, PROT_NONE), 0);
    // A list that runs into the guard page without its end: the walk stops at the first command it
    // cannot read instead of faulting.
    auto* runaway = static_cast<Cmd*>(guard);
    for (size_t i = 0; i < page / sizeof(Cmd); i++) {
        runaway[i] = Op(0xE7);
    }
    const void* noAccess = static_cast<char*>(guard) + page;

    const std::vector<Cmd> console = {Op(0xDE, 0x06001000), Op(0x01, 0x80200000), End()};
    EXPECT_EQ(Check(console), "");  // console addresses are not checked
    std::vector<Cmd> inner = {Op(0x10)};
    // A branch ends the list: the bad command behind it is not looked at, the one inside is.
    const std::string branched = Check({Call(inner, true), Op(0x10)});
    EXPECT_NE(branched.find("depth 1"), std::string::npos) << branched;
    EXPECT_EQ(branched.find("depth 0"), std::string::npos) << branched;

    struct Case {
        std::vector<Cmd> list;
        const char* message;
    };
    const Case cases[] = {
        {{Op(0x09), End()}, "[dlcheck] invalid opcode 09"},
        {{Op(0xDE, 0), End()}, "[dlcheck] G_DL to NULL"},
        {{Op(0xFD, reinterpret_cast<uintptr_t>(noAccess)), End()}, "in cmd fd"},
        {{Op(0xDE, reinterpret_cast<uintptr_t>(runaway)), End()}, "[dlcheck] unreadable command"},
    };
    for (const Case& c : cases) {
        const std::string out = Check(c.list);
        EXPECT_NE(out.find(c.message), std::string::npos) << c.message << ": " << out;
    }
    testing::internal::CaptureStderr();
    const std::vector<Cmd> bad = {Op(0x30), End()};
    for (int i = 0; i < 30; i++) {
        engine_check_display_list(bad.data(), 0);
    }
    const std::string out = testing::internal::GetCapturedStderr();
    size_t lines = 0;
    for (size_t at = out.find("[dlcheck]"); at != std::string::npos; at = out.find("[dlcheck]", at + 1)) {
        lines++;
    }
    EXPECT_EQ(lines, 20u - 5u);  // five reported above
    munmap(guard, 2 * page);
}

TEST(EngineSetUp, AnArchiveWithoutTheShaderListEndsTheStart) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Testing::TempDir home{"engine-init"};
    // An empty zip: only the end-of-central-directory record.
    static const unsigned char kEmptyZip[22] = {'P', 'K', 5, 6};
    EXPECT_EXIT(
        {
            setenv("VEV_HOME", home.Path().c_str(), 1);
            setenv("PORT_NO_MESSAGE_BOX", "1", 1);
            _exit(engine_init_with_archive("test (built in)", kEmptyZip, sizeof kEmptyZip) ? 0 : 1);
        },
        testing::ExitedWithCode(1),
        "The game's resources could not be loaded \\(the resource archive has no shader list\\)\\.");
}

// The engine started for real in a child of its own (the window on the test's display), then the
// body, whose answer is the child's exit code.
template <typename Body>
void StartedEngine(const char* name, Body body) {
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "needs a display (scripts/test runs the tests under Xvfb)";
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Testing::TempDir home{name};
    EXPECT_EXIT(
        {
            setenv("VEV_HOME", home.Path().c_str(), 1);
            setenv("PORT_NO_MESSAGE_BOX", "1", 1);
            _exit(Init() ? body() : 1);
        },
        testing::ExitedWithCode(0), "");
}

// Once started, the window keeps the pointer shown however many frames it stands still: each frame
// opened runs the mouse-state manager's idle timer, which hides it after its frames otherwise.
TEST(EngineSetUp, ThePointerStaysShownPastTheIdleTime) {
    StartedEngine("engine-cursor", [] {
        const auto mouse = engine_get_window()->GetMouseStateManager();
        mouse->UpdateCursorVisibility();  // the first look may find the pointer moved
        const int32_t frames = mouse->GetCursorHideFrames();
        for (int32_t i = 0; i <= frames; i++) {
            mouse->UpdateCursorVisibility();
        }
        return frames > 0 && SDL_CursorVisible() ? 0 : 2;
    });
}

// The resource pool leaves four of the processors the platform layer counts to the rest, also on a
// machine of more than one Windows processor group's 64.
TEST(EngineSetUp, ThePoolHasFourWorkersFewerThanTheMachinesProcessors) {
    Vev::Platform::SetProcessorCountOverride(200);
    StartedEngine("engine-pool", [] {
        const auto pool = engine_get_context()->GetChildren().GetFirst<Vev::ThreadPool>();
        return pool != nullptr && pool->GetThreadPool()->GetThreadCount() == 196 ? 0 : 2;
    });
    Vev::Platform::SetProcessorCountOverride(0);
}

TEST(Readability, ProbeTellsReadableFromNoAccessMemory) {
    const long page = sysconf(_SC_PAGESIZE);
    void* p = mmap(nullptr, page, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(p, MAP_FAILED);
    int local = 5;
    EXPECT_TRUE(Vev::Platform::MemoryReadable(&local, sizeof local));
    EXPECT_FALSE(Vev::Platform::MemoryReadable(p, 1));
    EXPECT_FALSE(Vev::Platform::MemoryReadable(nullptr, 1));
    munmap(p, page);
}

}  // namespace

namespace {

class SizeWindow : public Testing::StubWindowOf<Fast::Fast3dWindow> {
  public:
    std::vector<std::pair<uint32_t, uint32_t>> sizes;
    int draws = 0;
    std::weak_ptr<Fast::Interpreter> GetInterpreterWeak() override { return {}; }
    void GetPixelDepthPrepare(float, float) override {}
    uint16_t GetPixelDepth(float, float) override { return 0; }
    int32_t GetTargetFps() override { return 60; }
    void SetSize(uint32_t w, uint32_t h) override { sizes.emplace_back(w, h); }
    bool RunGraphicsCommands(const void*, const Fast::MatrixReplacements&) override {
        draws++;
        return true;
    }
};

// Game frames handed to the draw at the given retraces, with one switch set.
class DrawSwitches : public ::testing::Test {
  protected:
    void SetUp() override {
        window = std::make_shared<SizeWindow>();
        engine_set_window(window);
        engine_frame_reset_for_tests();
    }
    void TearDown() override {
        for (const char* name : {"PORT_DEBUG_RESIZE", "PORT_QUIT_AT"}) {
            unsetenv(name);
        }
        rt_env_reset_for_tests();
        clock_set_retrace_for_tests(0);
        engine_set_window(nullptr);
        engine_frame_reset_for_tests();
    }
    std::string DrawAt(std::initializer_list<uint64_t> retraces) {
        const uint64_t end[2] = {0xDF000000ull, 0};
        testing::internal::CaptureStderr();
        for (uint64_t r : retraces) {
            clock_set_retrace_for_tests(r);
            EXPECT_TRUE(engine_draw_and_present(end, nullptr, false, false));
        }
        return testing::internal::GetCapturedStderr();
    }
    std::shared_ptr<SizeWindow> window;
};

TEST_F(DrawSwitches, ResizeEntriesApplyInTurnAndAMalformedOneBlocksTheRest) {
    using Sizes = std::vector<std::pair<uint32_t, uint32_t>>;
    struct Case {
        const char* value;
        Sizes applied;
    };
    const Case cases[] = {
        {"10:800x600,20:1024x768", {{800, 600}, {1024, 768}}},
        {"20:1024x768,10:800x600", {{1024, 768}, {800, 600}}},  // the second waits for the first
        {"10:800x0,12:640x480", {}},                             // a size of 0 is malformed
        {"10:-5x480,12:640x480", {}},
        {"10:800,12:640x480", {}},
        {"30:800x600", {}},  // not reached
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        window->sizes.clear();
        engine_frame_reset_for_tests();
        setenv("PORT_DEBUG_RESIZE", c.value, 1);
        rt_env_reset_for_tests();
        const std::string out = DrawAt({5, 10, 15, 25, 26});
        EXPECT_EQ(window->sizes, c.applied);
        EXPECT_EQ(out.find("[resize] window -> ") != std::string::npos, !c.applied.empty()) << out;
    }
}

TEST_F(DrawSwitches, QuitIsPushedOnceAtTheFirstFrameAtOrPastItsRetrace) {
    setenv("PORT_QUIT_AT", "0", 1);
    rt_env_reset_for_tests();
    EXPECT_EQ(DrawAt({3, 4}), "[quit] window close at frame 3\n");
    EXPECT_EQ(window->draws, 2);
    EXPECT_EQ(engine_presented_frames(), 2u);
}

}  // namespace

namespace {

// The pad switches over runs of the pump's pad step, with SDL's event queue started.
class PadSwitches : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_EVENTS)) << SDL_GetError();
        engine_frame_reset_for_tests();
    }
    void TearDown() override {
        for (const char* name : {"PORT_KEYTEST", "PORT_TRACE_PADS"}) {
            unsetenv(name);
        }
        rt_env_reset_for_tests();
        engine_frame_reset_for_tests();
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }
    static void Switch(const char* name, bool on) {
        if (on) {
            setenv(name, "1", 1);
        } else {
            unsetenv(name);
        }
        rt_env_reset_for_tests();
        engine_frame_reset_for_tests();
    }
};

TEST_F(PadSwitches, KeyTestPressesTheKeysInTurnAtThe60thAndReleasesAtThe70thOfEvery120Runs) {
    using Key = std::tuple<int, bool, int>;  // run, down, scancode
    const std::vector<Key> expected = {
        {60, true, SDL_SCANCODE_UP},      {70, false, SDL_SCANCODE_UP},    {180, true, SDL_SCANCODE_LEFT},
        {190, false, SDL_SCANCODE_LEFT},  {300, true, SDL_SCANCODE_RIGHT}, {310, false, SDL_SCANCODE_RIGHT},
        {420, true, SDL_SCANCODE_DOWN},   {430, false, SDL_SCANCODE_DOWN}, {540, true, SDL_SCANCODE_X},
        {550, false, SDL_SCANCODE_X},     {660, true, SDL_SCANCODE_UP},    {670, false, SDL_SCANCODE_UP},
    };
    for (const bool on : {false, true}) {
        Switch("PORT_KEYTEST", on);
        const OSContPad pads[4] = {};
        std::vector<Key> keys;
        for (int run = 1; run <= 700; run++) {
            engine_pump_pad_switches(pads);
            SDL_Event event;
            while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_EVENT_KEY_DOWN, SDL_EVENT_KEY_UP) == 1) {
                keys.emplace_back(run, event.key.down, event.key.scancode);
            }
        }
        EXPECT_EQ(keys, on ? expected : std::vector<Key>{}) << on;
    }
}

TEST_F(PadSwitches, PadTraceNamesEachChangeOfPadOnesButtons) {
    // Pad 1's mask and pad 2's, run after run; only pad 1's changes are named.
    const uint16_t masks[][2] = {{0, 0}, {0x0800, 0}, {0x0800, 0x8000}, {0, 0x8000}, {0x9000, 0}, {0x1000, 0}, {0x1000, 0}};
    for (const bool on : {false, true}) {
        Switch("PORT_TRACE_PADS", on);
        testing::internal::CaptureStderr();
        for (const auto& mask : masks) {
            OSContPad pads[4] = {};
            pads[0].button = mask[0];
            pads[1].button = mask[1];
            engine_pump_pad_switches(pads);
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  on ? "[pad] button 0x0800\n[pad] button 0x0000\n[pad] button 0x9000\n[pad] button 0x1000\n" : "");
    }
}

}  // namespace

namespace {

TEST(StartSelf, TheProgramStartsAgainWithTheArgument) {
    // This test program started again with an argument that only lists its tests.
    unsigned long error = 99;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(Vev::Platform::StartSelf("--gtest_list_tests", &error));
    int status = 0;
    EXPECT_GT(wait(&status), 0);
    const std::string listed = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_NE(listed.find("StartSelf."), std::string::npos) << listed;
}

}  // namespace

namespace {

// The notices need only the GUI: the window starts with no backend (a real one would stay open
// behind the window and its GUI, which hold each other, for the rest of the process, and SDL
// drops a pad's presses while a window of the process is not in front: port_tests.whole, seed
// 19245).
class NoticeWindow : public Testing::StubWindowOf<Fast::Fast3dWindow> {
  public:
    using StubWindowOf::StubWindowOf;
    void CreateWindowBackendPair(int32_t) override {}
    std::weak_ptr<Fast::Interpreter> GetInterpreterWeak() override { return {}; }
    void GetPixelDepthPrepare(float, float) override {}
    uint16_t GetPixelDepth(float, float) override { return 0; }
    int32_t GetTargetFps() override { return 60; }
    void SetSize(uint32_t, uint32_t) override {}
};

// What the program tells the player about their files (a long save's whole kept aside, settings
// taken from their backup) waits for the window, then goes over the picture once each. A held
// notice (a failed cartridge write that a screen waits on) waits too, then is one entry however
// often its teller keeps it up or gives it a new text, and goes once it is dropped; nothing is kept
// up or dropped under a key that holds none.
TEST(FileNotices, EachWaitsForTheWindowThenIsShownOnceAHeldOneUntilItIsDropped) {
    TakeFileNotices();
    TakeFileNoticeHolds();
    KeepFileNotice("card");
    DropFileNotice("card");
    EXPECT_TRUE(TakeFileNoticeHolds().empty());
    RecordFileNotice("norvane.cfg.json is missing; restored the settings from norvane.cfg.json.bak.");
    HoldFileNotice("card", "The save was not written.");
    engine_set_window(nullptr);
    engine_show_file_notices();
    RecordFileNotice("norvane.flash held 135185 bytes, more than a save's 131072: the whole file is kept as norvane.flash.original");

    Testing::GuiContext env;
    auto gui = std::make_shared<Testing::HeadlessGui>();
    auto window = std::make_shared<NoticeWindow>(std::shared_ptr<Vev::Gui>(gui), env.config, env.cvars);
    env.context->GetChildren().Add(window);
    window->Init();
    gui->Init();
    engine_set_window(window);
    const size_t before = gui->GetGameOverlay()->GetNotificationCount();
    engine_show_file_notices();
    EXPECT_EQ(gui->GetGameOverlay()->GetNotificationCount(), before + 3);
    engine_show_file_notices();
    EXPECT_EQ(gui->GetGameOverlay()->GetNotificationCount(), before + 3) << "each once";
    EXPECT_TRUE(TakeFileNotices().empty());
    KeepFileNotice("card");
    engine_show_file_notices();
    HoldFileNotice("card", "The save was not written, again.");
    KeepFileNotice("card");
    engine_show_file_notices();
    EXPECT_EQ(gui->GetGameOverlay()->GetNotificationCount(), before + 3) << "the held one in its place";
    DropFileNotice("card");
    engine_show_file_notices();
    EXPECT_EQ(gui->GetGameOverlay()->GetNotificationCount(), before + 2);
    KeepFileNotice("card");
    EXPECT_TRUE(TakeFileNoticeHolds().empty());
    engine_set_window(nullptr);
    gui->ShutdownImGui();
}

}  // namespace
