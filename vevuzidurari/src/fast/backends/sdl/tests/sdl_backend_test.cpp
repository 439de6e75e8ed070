#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <algorithm>
#include <vector>

#include "fast/GfxWindowBackendSDL.h"
#include "testing/LogCapture.h"

namespace {

using Fast::FramePacer;
using Fast::GfxWindowBackendSDL;

TEST(SdlKeyTable, TranslatesScancodesToSetOneCodes) {
    struct Case {
        int32_t scancode;
        int32_t code;
    };
    const Case cases[] = {
        {82, 0x148},   // Up: extended
        {96, 0x48},    // keypad 8 keeps the plain code
        {68, 87},      // F11, the fullscreen shortcut
        {59, 60},      // F2, the mouse-capture shortcut
        {600, 0},      // beyond the table
        {-1, 0},
        {40, 0x1C},    // Return
        {88, 0x11C},   // keypad Enter
        {228, 0x11D},  // right Ctrl
        {230, 0x138},  // right Alt
        {84, 0x135},   // keypad divide
        {0, 127},      // the last code that names scancode 0
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Fast::SdlTranslateScancode(c.scancode), c.code) << "scancode " << c.scancode;
    }
}

TEST(SdlKeyTable, KeyNamesComeFromTheFirstScancodeWithThatCode) {
    GfxWindowBackendSDL backend(nullptr, nullptr, nullptr, nullptr);
    EXPECT_STREQ(backend.GetKeyName(0x148), SDL_GetScancodeName(SDL_SCANCODE_UP));
    EXPECT_STREQ(backend.GetKeyName(87), SDL_GetScancodeName(SDL_SCANCODE_F11));
    EXPECT_STREQ(backend.GetKeyName(0x7FFF), "");
}

// Callbacks record into these.
std::vector<int32_t> gDown, gUp, gKeysDown, gKeysUp;
bool RecordDown(int32_t b) {
    gDown.push_back(b);
    return true;
}
bool RecordUp(int32_t b) {
    gUp.push_back(b);
    return true;
}
bool RecordKeyDown(int32_t k) {
    gKeysDown.push_back(k);
    return true;
}
bool RecordKeyUp(int32_t k) {
    gKeysUp.push_back(k);
    return true;
}

class SdlEvents : public testing::Test {
  protected:
    void SetUp() override {
        gDown.clear();
        gUp.clear();
        gKeysDown.clear();
        gKeysUp.clear();
        backend.SetMouseCallbacks(&RecordDown, &RecordUp);
        backend.SetKeyboardCallbacks(&RecordKeyDown, &RecordKeyUp, nullptr);
        // Without a GUI every event logs an error; keep the log quiet.
        log = std::make_unique<Testing::LogCapture>("%v", spdlog::level::err);
    }
    static SDL_Event Button(SDL_EventType type, uint8_t button) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        return e;
    }
    GfxWindowBackendSDL backend{nullptr, nullptr, nullptr, nullptr};
    std::unique_ptr<Testing::LogCapture> log;
};

TEST_F(SdlEvents, MouseButtonsAndWheel) {
    backend.HandleSingleEvent(Button(SDL_EVENT_MOUSE_BUTTON_DOWN, 1));
    backend.HandleSingleEvent(Button(SDL_EVENT_MOUSE_BUTTON_DOWN, 6));  // beyond the five buttons
    backend.HandleSingleEvent(Button(SDL_EVENT_MOUSE_BUTTON_UP, 6));
    EXPECT_EQ(gDown, (std::vector<int32_t>{0}));
    EXPECT_EQ(gUp, (std::vector<int32_t>{5}));

    SDL_Event wheel{};
    wheel.type = SDL_EVENT_MOUSE_WHEEL;
    wheel.wheel.x = 1.0f;
    wheel.wheel.y = 2.0f;
    backend.HandleSingleEvent(wheel);
    wheel.wheel.x = -0.5f;
    wheel.wheel.y = 3.0f;
    backend.HandleSingleEvent(wheel);
    float x = 0, y = 0;
    backend.GetMouseWheel(&x, &y);
    EXPECT_EQ(x, -0.5f);  // the last event, not the sum
    EXPECT_EQ(y, 3.0f);
    backend.GetMouseWheel(&x, &y);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
    EXPECT_TRUE(log->Has("gfx_sdl: Gui is not a Fast3dGui; cannot dispatch window event"));
}

TEST_F(SdlEvents, KeysQuitAndTermination) {
    SDL_Event key{};
    key.type = SDL_EVENT_KEY_DOWN;
    key.key.scancode = SDL_SCANCODE_UP;
    backend.HandleSingleEvent(key);
    key.type = SDL_EVENT_KEY_UP;
    key.key.scancode = SDL_SCANCODE_F11;
    backend.HandleSingleEvent(key);
    EXPECT_EQ(gKeysDown, (std::vector<int32_t>{0x148}));
    EXPECT_EQ(gKeysUp, (std::vector<int32_t>{87}));

    SDL_Event close{};
    close.type = SDL_EVENT_WINDOW_CLOSE_REQUESTED;
    close.window.windowID = 12345;  // not this backend's window
    backend.HandleSingleEvent(close);
    EXPECT_TRUE(backend.IsRunning());

    SDL_Event terminating{};
    terminating.type = SDL_EVENT_TERMINATING;  // the session ends
    backend.HandleSingleEvent(terminating);
    EXPECT_FALSE(backend.IsRunning());
}

TEST(SdlBackend, ATargetRateBelowOneIsRefused) {
    GfxWindowBackendSDL backend(nullptr, nullptr, nullptr, nullptr);
    Testing::LogCapture log("%v", spdlog::level::warn);
    backend.SetTargetFps(0);
    backend.SetTargetFps(-5);
    EXPECT_EQ(backend.GetTargetFps(), 60);
    EXPECT_EQ(log.Count("Refusing a target frame rate"), 2u);
    backend.SetTargetFps(30);
    EXPECT_EQ(backend.GetTargetFps(), 30);
}

// A clock that moves only when the pacer sleeps or spins.
struct FakeClock {
    uint64_t now = 0;
    uint64_t spinStep = 100;  // ticks a clock read takes
    uint64_t oversleep = 0;   // how late a sleep wakes
    uint64_t spinStall = 0;   // how long the first read after a sleep's own read is held up
    uint64_t reads = 0;
    uint64_t readsSinceSleep = 0;
    std::vector<uint64_t> sleeps;  // the times slept until
    static uint64_t Read(void* self) {
        auto* c = static_cast<FakeClock*>(self);
        c->now += c->spinStep + (++c->readsSinceSleep == 2 ? c->spinStall : 0);
        c->reads++;
        return c->now;
    }
    static void Sleep(void* self, uint64_t until) {
        auto* c = static_cast<FakeClock*>(self);
        c->sleeps.push_back(until);
        c->now = std::max(c->now, until) + c->oversleep;
        c->readsSinceSleep = 0;
    }
};

constexpr uint64_t kPeriod60 = 166'666;

TEST(FramePacing, ScheduleOnAFakeClock) {
    FakeClock clock;
    FramePacer pacer;
    pacer.SetClock(&FakeClock::Read, &FakeClock::Sleep, &clock);
    // The first picture starts the schedule at the current time.
    clock.now = 10'000'000;
    pacer.Sync(60);
    EXPECT_TRUE(clock.sleeps.empty());
    const uint64_t start = pacer.PreviousTarget();
    EXPECT_GE(start, 10'000'000u);

    // An early picture sleeps until its target (no spin yet: nothing is known of the wake-ups),
    // and the schedule advances by exactly one period.
    clock.now = start + kPeriod60 - 20'000;
    pacer.Sync(60);
    ASSERT_EQ(clock.sleeps.size(), 1u);
    EXPECT_EQ(clock.sleeps[0], start + kPeriod60);
    EXPECT_EQ(pacer.PreviousTarget(), start + kPeriod60);

    // A picture that comes late, but less than a period, does not sleep and keeps the schedule.
    clock.now = pacer.PreviousTarget() + kPeriod60 + 40'000;
    pacer.Sync(60);
    EXPECT_EQ(clock.sleeps.size(), 1u);
    EXPECT_EQ(pacer.PreviousTarget(), start + 2 * kPeriod60);

    // A wake-up 3 ms late moves the next target by the period, not from the wake-up.
    clock.oversleep = 30'000;
    clock.now = pacer.PreviousTarget() + 100;
    pacer.Sync(60);
    EXPECT_EQ(pacer.PreviousTarget(), start + 3 * kPeriod60);
    EXPECT_GE(clock.now, start + 3 * kPeriod60 + 30'000);

    // 50 ms behind: no sleep, the schedule holds (the next pictures catch up); more than 100 ms
    // behind: it starts again from the picture's time.
    clock.oversleep = 0;
    const size_t sleeps = clock.sleeps.size();
    clock.now = pacer.PreviousTarget() + kPeriod60 + 500'000;
    pacer.Sync(60);
    EXPECT_EQ(pacer.PreviousTarget(), start + 4 * kPeriod60);
    EXPECT_EQ(clock.sleeps.size(), sleeps);
    clock.now = pacer.PreviousTarget() + kPeriod60 + 1'000'100;
    pacer.Sync(60);
    EXPECT_EQ(pacer.PreviousTarget(), clock.now);
}

// A pacer on the fake clock whose pictures are ready 100 us after the last target.
struct EarlyPictures {
    FakeClock clock;
    FramePacer pacer;
    EarlyPictures() { pacer.SetClock(&FakeClock::Read, &FakeClock::Sleep, &clock); }
    // The first picture, then 40 whose sleeps wake 30 us late.
    void Start() {
        clock.now = 10'000'000;
        pacer.Sync(60);
        clock.oversleep = 300;
        for (int i = 0; i < 40; i++) {
            Frame();
        }
    }
    // One picture; answers how late it was shown.
    uint64_t Frame() {
        clock.now = pacer.PreviousTarget() + 1'000;
        const uint64_t target = pacer.PreviousTarget() + kPeriod60;
        pacer.Sync(60);
        return clock.now - target;
    }
};

// Where the sleeps wake almost on time the pacer sleeps until a margin before the target and
// spins the rest (the wake-ups' 90th percentile and 10 us, at most 100 us); where they keep waking
// milliseconds late (a loaded machine) a spin would not help: it sleeps until the target, spins
// not at all, and the rate stays the target's.
TEST(FramePacing, ASpinOnlyWhereTheWakeUpsArePunctual) {
    EarlyPictures p;
    FakeClock& clock = p.clock;
    FramePacer& pacer = p.pacer;
    auto frame = [&] { return p.Frame(); };
    EXPECT_EQ(pacer.SpinMargin(), 0u);
    p.Start();
    EXPECT_EQ(pacer.SpinMargin(), 300u + 100u + 100u) << "the wake-up delay, a clock read and the slack";
    clock.reads = 0;
    EXPECT_LT(frame(), 200u);
    EXPECT_LE(clock.reads, 6u) << "a short spin";

    // Wake-ups 3 to 5 ms late: no spin after a few of them, and the targets still come one
    // period apart, so 600 pictures take 600 periods.
    const uint64_t first = pacer.PreviousTarget();
    for (int i = 0; i < 600; i++) {
        clock.oversleep = 30'000 + static_cast<uint64_t>(i % 3) * 10'000;
        clock.reads = 0;
        frame();
        if (i >= 8) {
            ASSERT_EQ(pacer.SpinMargin(), 0u) << i;
            ASSERT_LE(clock.reads, 2u) << i;
        }
    }
    EXPECT_EQ(pacer.PreviousTarget(), first + 600 * kPeriod60);

    // Punctual again: the spin comes back.
    clock.oversleep = 300;
    for (int i = 0; i < 40; i++) {
        frame();
    }
    EXPECT_EQ(pacer.SpinMargin(), 500u);
}

// Wake-ups that come on time, but a spin that the machine holds off the processor (a loaded
// machine lets the thread wake, then runs others while it spins): such a spin shows its picture
// later than a plain sleep to the target would, so after one the pacer only sleeps, for 300
// pictures.
TEST(FramePacing, ASpinHeldOffTheProcessorStopsTheSpins) {
    EarlyPictures p;
    FakeClock& clock = p.clock;
    FramePacer& pacer = p.pacer;
    auto frame = [&] { return p.Frame(); };
    p.Start();
    ASSERT_EQ(pacer.SpinMargin(), 500u);
    clock.spinStall = 30'000;  // 3 ms
    EXPECT_GE(frame(), 29'000u) << "a held-off spin";
    for (int i = 0; i < 299; i++) {
        ASSERT_EQ(pacer.SpinMargin(), 0u) << i;
        clock.reads = 0;
        ASSERT_LT(frame(), 1'000u) << "a sleep to the target, no spin: " << i;
        ASSERT_LE(clock.reads, 2u) << i;
    }
    EXPECT_EQ(pacer.SpinMargin(), 500u) << "the wake-ups were punctual all along";
}

}  // namespace

namespace {

// A stored placement is fitted to the display it starts on: no larger than that display, no
// smaller than the game's picture, wholly on it; other displays are left alone.
TEST(WindowPlacement, FitsTheStoredPlacementToTheDisplays) {
    const Fast::GfxMonitorRect two[] = {{0, 0, 1280, 1024}, {1280, 0, 1920, 1080}};
    const Fast::GfxMonitorRect tiny[] = {{0, 0, 200, 150}};
    const Fast::GfxMonitorRect none[] = {{0, 0, 0, 0}};
    struct Case {
        const char* name;
        Fast::GfxWindowPlacement wanted;
        const Fast::GfxMonitorRect* displays;
        size_t count;
        Fast::GfxWindowPlacement fitted;
    };
    const Case cases[] = {
        {"fits already", {100, 100, 640, 480}, two, 2, {100, 100, 640, 480}},
        {"far too large", {100, 100, 100000, 100000}, two, 2, {0, 0, 1280, 1024}},
        {"too small", {100, 100, 10, 0}, two, 2, {100, 100, 320, 240}},
        {"over the right edge", {1000, 900, 640, 480}, two, 2, {640, 544, 640, 480}},
        {"on the second display", {1500, 100, 1920, 1080}, two, 2, {1280, 0, 1920, 1080}},
        {"off every display", {-5000, 99999, 640, 480}, two, 2, {0, 544, 640, 480}},
        {"display under the minimum", {0, 0, 640, 480}, tiny, 1, {0, 0, 200, 150}},
        {"no usable display", {100000, 5, 10, 10}, none, 1, {100000, 5, 320, 240}},
        {"no displays", {7, 8, 100000, 100}, nullptr, 0, {7, 8, 100000, 240}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Fast::GfxWindowPlacement got = Fast::FitWindowPlacement(c.wanted, c.displays, c.count);
        EXPECT_EQ(got.x, c.fitted.x);
        EXPECT_EQ(got.y, c.fitted.y);
        EXPECT_EQ(got.width, c.fitted.width);
        EXPECT_EQ(got.height, c.fitted.height);
    }
}

}  // namespace
