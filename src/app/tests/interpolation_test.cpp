#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "fast/Interpreter.h"
#include "app/FrameRecording.h"
#include "app/Interpolation.h"
#include "app/Screenshots.h"
#include "host/runtime/rt_env.h"
#include "testing/TempDir.h"

namespace {

constexpr int64_t kPeriod = 16666667;
constexpr int64_t kMs = 1000000;

// The interpreter's side of a series: its answers and what it was asked.
class FakeInterpreter : public Fast::Interpreter {
  public:
    bool repaints = true;
    bool coveringMoves = false;
    bool incremental = false;
    bool rectanglesMove = false;
    bool movedDrawn = true;  // what the blended matrices placed shows in the picture
    int analyses = 0;
    int begins = 0;
    int restores = 0;
    int ends = 0;
    bool lastRestoreFlag = false;
    bool NeedsFullRepaint(const void*) override { return repaints; }
    void AnalyzeRectangles(const void*) override { analyses++; }
    bool CoveringRectangleMoves() override { return coveringMoves; }
    bool DrawsIncrementally() override { return incremental; }
    bool MovesBetweenPictures() override { return rectanglesMove; }
    bool MovedVerticesDrawn() override { return movedDrawn; }
    void BeginInterpolationSeries(bool restore) override {
        begins++;
        lastRestoreFlag = restore;
    }
    void RestoreSeriesSnapshot() override { restores++; }
    void EndInterpolationSeries() override { ends++; }
};

// One picture as the fake window saw it.
struct Picture {
    const void* list;
    const char* kind;  // "frame" (a game frame), "between", "extra", "plain"
    float translation;  // of the frame's matrix as drawn (NAN without replacements)
    float fraction;
};

struct World {
    int64_t now = 1000 * kMs;
    uint64_t retrace = 0;
    bool pending = false;
    int64_t lag = 0;
    double speed = 1.0;
    int rate = 60;  // gPort.InterpolationRate
    int presentRate = 0;  // what the window was told to present at
    int64_t drawCost = 0;  // added to the clock by every game-frame picture
    std::shared_ptr<FakeInterpreter> interpreter = std::make_shared<FakeInterpreter>();
    std::vector<Picture> pictures;
    int finishes = 0;
};
World* g_world = nullptr;
int64_t g_every = 1;

float translation_of(const Fast::MatrixReplacements* map) {
    if (map == nullptr) {
        return NAN;
    }
    // Each frame records one matrix: the map holds only that one.
    return map->size() == 1 ? map->begin()->second[12] : NAN;
}

InterpServices fake_services() {
    InterpServices s;
    s.now_ns = [] { return g_world->now; };
    s.retrace = [] { return g_world->retrace; };
    s.task_pending = [] { return g_world->pending; };
    s.pace_lag_ns = [] { return g_world->lag; };
    s.speed = [] { return g_world->speed; };
    s.interpolate_setting = [] { return 1; };
    s.rate_setting = [] { return g_world->rate; };
    s.interpreter = []() -> std::shared_ptr<Fast::Interpreter> { return g_world->interpreter; };
    s.draw_and_present = [](const void* list, const Fast::MatrixReplacements* map, bool between, bool) {
        g_world->pictures.push_back({list, between ? "between" : "frame", translation_of(map),
                                     g_world->interpreter->frame_loop.interpolation_fraction});
        if (!between) {
            g_world->now += g_world->drawCost;
        }
        return true;
    };
    s.draw_frame = [](const void* list) {
        g_world->pictures.push_back({list, "plain", NAN, g_world->interpreter->frame_loop.interpolation_fraction});
    };
    s.draw_extra = [](const void* list, const Fast::MatrixReplacements& map) {
        g_world->pictures.push_back(
            {list, "extra", translation_of(&map), g_world->interpreter->frame_loop.interpolation_fraction});
        return true;
    };
    s.finish_extra = [] { g_world->finishes++; };
    s.set_picture_rate = [](int rate) { g_world->presentRate = rate; };
    s.screenshot = engine_screenshot_scale;
    return s;
}

const char* kSwitches[] = {"PORT_INTERPOLATE",   "PORT_INTERP_IMMEDIATE", "PORT_INTERP_BUDGET",
                           "PORT_INTERP_OLD_BUDGET", "PORT_INTERP_LAG_MS", "PORT_INTERP_LOG",
                           "PORT_INTERP_SHOW_FORCED", "PORT_DEBUG_INTERP_HOLD", "PORT_INTERP_SHOTS",
                           "PORT_SCREENSHOT_DIR", "PORT_INTERP_MATCH",    "PORT_SHOT_SCALE",
                           "PORT_INTERP_RATE"};

class Interpolation : public ::testing::Test {
  protected:
    void SetUp() override {
        Clear();
        g_world = &world_;
    }
    void TearDown() override {
        Clear();
        // The engine's own services again: the tests after these drive the real hooks.
        interp_set_services(interp_engine_services());
        g_world = nullptr;
    }
    static void Clear() {
        for (const char* name : kSwitches) {
            unsetenv(name);
        }
        rt_env_reset_for_tests();
        interp_reset_for_tests();
        interp_recording_reset_for_tests();
        engine_screenshots_reset_for_tests();
        interp_set_services(fake_services());
        interp_set_recording(true);  // as the task before the first one left it
    }

    // The game builds a frame (one matrix at x) into the next of its two lists and hands it over as
    // a task at retrace r.
    void Task(uint64_t r, float x, bool exact = false) {
        const void* list = &lists_[next_++ & 1];
        memory_[next_ & 1] = Fixed(x);
        interp_begin_list(list);
        interp_record_matrix(memory_[next_ & 1].data(), 0x1234);
        world_.retrace = r;
        interp_present_task(const_cast<void*>(list), exact);
    }
    static std::array<uint32_t, 16> Fixed(float x) {
        std::array<uint32_t, 16> f{};
        f[0] = 0x00010000;  // element 0 = 1
        f[2] = 0x00000001;  // element 5 = 1
        f[5] = 0x00010000;  // element 10 = 1
        const auto v = static_cast<uint32_t>(static_cast<int32_t>(std::lround(x * 65536.0f)));
        f[6] = (v >> 16) << 16;        // element 12, whole
        f[14] = (v & 0xFFFF) << 16;    // element 12, fraction
        f[7] = 0x00000001;             // element 15 = 1
        return f;
    }
    // Ticks the main loop every millisecond for the given time.
    void Run(int64_t ns) {
        for (int64_t end = world_.now + ns; world_.now < end; world_.now += kMs) {
            interp_tick();
        }
    }
    // The list of the last task, and the other one.
    const void* LastList() const { return &lists_[(next_ - 1) & 1]; }
    const void* OtherList() const { return &lists_[next_ & 1]; }
    std::vector<std::string> Kinds() const {
        std::vector<std::string> kinds;
        for (const Picture& p : world_.pictures) {
            kinds.emplace_back(p.kind);
        }
        return kinds;
    }

    World world_;
    int lists_[2] = {};
    std::array<uint32_t, 16> memory_[2] = {};
    unsigned next_ = 0;
};

TEST_F(Interpolation, OneFramePerRetraceStartsNoSeries) {
    for (uint64_t r = 1; r <= 6; r++) {
        Task(r, static_cast<float>(r) * 10);
        Run(kPeriod);
    }
    EXPECT_EQ(interp_counts().series, 0u);
    EXPECT_EQ(Kinds(), std::vector<std::string>(6, "plain"));
    EXPECT_FLOAT_EQ(world_.pictures.back().fraction, 1.0f);
}

TEST_F(Interpolation, TwoRetracesGiveTheHalfwayPictureThenTheFrameOnePeriodLater) {
    Task(10, 0);
    world_.pictures.clear();
    Task(12, 100);
    ASSERT_EQ(world_.pictures.size(), 1u);
    EXPECT_STREQ(world_.pictures[0].kind, "frame");
    EXPECT_FLOAT_EQ(world_.pictures[0].translation, 50.0f);
    EXPECT_FLOAT_EQ(world_.pictures[0].fraction, 0.5f);
    EXPECT_EQ(world_.interpreter->begins, 1);
    EXPECT_FALSE(world_.interpreter->lastRestoreFlag);
    Run(kPeriod - kMs);
    EXPECT_EQ(world_.pictures.size(), 1u) << "nothing before the period";
    Run(2 * kMs);
    ASSERT_EQ(world_.pictures.size(), 2u);
    EXPECT_STREQ(world_.pictures[1].kind, "between");
    EXPECT_FLOAT_EQ(world_.pictures[1].translation, 100.0f);
    EXPECT_FLOAT_EQ(world_.pictures[1].fraction, 1.0f);
    EXPECT_EQ(world_.interpreter->restores, 1);
    EXPECT_EQ(world_.interpreter->ends, 1);
    EXPECT_FALSE(interp_counts().active);
}

// At 120 and 144 pictures a second a frame gets a picture per refresh of that rate over the
// retraces it took, evenly spaced between the previous frame and itself, the last the frame
// itself; at 120 a game drawing every retrace gets one picture between its frames.
TEST_F(Interpolation, PicturesComeAtThePictureRate) {
    struct Case {
        int rate;
        uint64_t retraces;
        std::vector<float> translations;
        int64_t period;
    };
    const Case cases[] = {
        {120, 2, {25, 50, 75, 100}, 8333333},
        {120, 1, {50, 100}, 8333333},
        {144, 2, {20, 40, 60, 80, 100}, 6944444},
        {60, 3, {100.0f / 3, 200.0f / 3, 100}, 16666667},
        {30, 2, {50, 100}, 16666667},  // below 60: 60
    };
    for (const Case& c : cases) {
        Clear();
        world_ = World{};
        world_.rate = c.rate;
        Task(10, 0);
        world_.pictures.clear();
        Task(10 + c.retraces, 100);
        const int64_t start = world_.now;
        std::vector<int64_t> times = {start};
        for (size_t i = 1; i < c.translations.size(); i++) {
            while (world_.pictures.size() == i && world_.now < start + 10 * c.period) {
                world_.now += 100000;  // the main loop every 0.1 ms
                interp_tick();
            }
            times.push_back(world_.now);
        }
        ASSERT_EQ(world_.pictures.size(), c.translations.size()) << c.rate << " " << c.retraces;
        for (size_t i = 0; i < c.translations.size(); i++) {
            EXPECT_NEAR(world_.pictures[i].translation, c.translations[i], 0.01) << c.rate << " picture " << i;
            EXPECT_NEAR(static_cast<double>(times[i] - start), static_cast<double>(i * c.period), 100000.0)
                << c.rate << " picture " << i;
        }
        EXPECT_FALSE(interp_counts().active);
        Run(3 * kPeriod);
        EXPECT_EQ(world_.pictures.size(), c.translations.size()) << "nothing after the frame itself";
    }
    // The window presents at the rate while interpolation is on, at 60 while it is off.
    EXPECT_EQ(world_.presentRate, 60);
    world_.rate = 144;
    Task(20, 0);
    EXPECT_EQ(world_.presentRate, 144);
    world_.speed = 2.0;
    Task(21, 0);
    EXPECT_EQ(world_.presentRate, 60);
}

TEST_F(Interpolation, TheInterpretersAnswersDecideTheSeries) {
    struct Case {
        const char* name;
        bool repaints, coveringMoves, incremental;
        bool series, restore;
    };
    const Case cases[] = {
        {"repaints, nothing covering moves", true, false, false, true, false},
        {"repaints, a covering rectangle moves, incremental", true, true, true, true, true},
        {"repaints, a covering rectangle moves, not incremental", true, true, false, false, false},
        {"no repaint, incremental", false, false, true, true, true},
        {"no repaint, not incremental", false, false, false, false, false},
    };
    for (const Case& c : cases) {
        Clear();
        world_ = World{};
        world_.interpreter->repaints = c.repaints;
        world_.interpreter->coveringMoves = c.coveringMoves;
        world_.interpreter->incremental = c.incremental;
        Task(10, 0);
        Task(12, 100);
        EXPECT_EQ(interp_counts().series, c.series ? 1u : 0u) << c.name;
        if (c.series) {
            EXPECT_EQ(world_.interpreter->lastRestoreFlag, c.restore) << c.name;
            EXPECT_EQ(world_.interpreter->analyses, 1) << c.name;
        }
    }
}

// A frame whose pictures between could not differ from it (no matrix blended, no rectangle
// moving) is drawn once; the display list is not run again until the next task. So is one whose
// blended matrices place nothing that shows (its first picture is the frame itself).
TEST_F(Interpolation, NothingMovingIsDrawnOncePerTask) {
    struct Case {
        const char* name;
        float second;  // the second frame's translation (the first is at 0)
        bool rectanglesMove, incremental;
        std::vector<std::string> kinds;
        bool movedDrawn = true;
    };
    const Case cases[] = {
        {"still", 0, false, false, {"plain", "plain"}},
        {"still, incremental", 0, false, true, {"plain", "plain"}},
        {"a matrix moves", 90, false, false, {"plain", "frame", "between", "between"}},
        {"a rectangle moves", 0, true, false, {"plain", "frame", "between", "between"}},
        {"a matrix moves what does not show", 90, false, false, {"plain", "frame"}, false},
        {"a matrix moves what does not show, incremental", 90, false, true, {"plain", "frame"}, false},
        {"a matrix moves what does not show, a rectangle moves", 90, true, false,
         {"plain", "frame", "between", "between"}, false},
    };
    for (const Case& c : cases) {
        Clear();
        world_ = World{};
        world_.interpreter->rectanglesMove = c.rectanglesMove;
        world_.interpreter->movedDrawn = c.movedDrawn;
        world_.interpreter->repaints = !c.incremental;
        world_.interpreter->incremental = c.incremental;
        Task(10, 0);
        Task(13, c.second);
        Run(3 * kPeriod);
        EXPECT_EQ(Kinds(), c.kinds) << c.name;
        EXPECT_FLOAT_EQ(world_.interpreter->frame_loop.interpolation_fraction, 1.0f) << c.name;
        EXPECT_EQ(world_.interpreter->analyses, 1) << c.name;
    }
}

TEST_F(Interpolation, FiveRetracesOrAnotherSpeedGiveNoSeries) {
    Task(10, 0);
    Task(15, 100);
    Task(16, 110);  // the previous frame is the one of retrace 15
    EXPECT_EQ(interp_counts().series, 0u);

    Clear();
    world_ = World{};
    world_.speed = 2.0;
    Task(10, 0);
    Task(12, 100);
    EXPECT_FALSE(interp_recording());
    EXPECT_EQ(interp_counts().series, 0u);
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"frame", "frame"}));
    EXPECT_TRUE(std::isnan(world_.pictures[1].translation));
}

// Where the drain draws every nth task only, a drawn frame follows the one drawn before by n game
// frames: the retrace limit is n times as long.
TEST_F(Interpolation, EveryNthTaskDrawnStretchesTheRetraceLimitNTimes) {
    struct Case {
        int64_t every;
        uint64_t retraces;
        uint64_t series;
    };
    for (const Case c : {Case{2, 6, 1}, Case{2, 9, 1}, Case{2, 10, 0}, Case{3, 14, 1}, Case{3, 15, 0}}) {
        Clear();
        world_ = World{};
        g_every = c.every;
        InterpServices services = fake_services();
        services.render_every = [] { return g_every; };
        interp_set_services(services);
        Task(10, 0);
        Task(10 + c.retraces, 100);
        EXPECT_EQ(interp_counts().series, c.series) << c.every << " " << c.retraces;
    }
}

TEST_F(Interpolation, ReusedGameMemoryStopsTheSeries) {
    Task(10, 0);
    Task(13, 90);
    ASSERT_TRUE(interp_counts().active);
    interp_frame_published();
    Run(3 * kPeriod);
    EXPECT_EQ(world_.pictures.size(), 2u);
    EXPECT_FALSE(interp_counts().active);
    EXPECT_EQ(world_.interpreter->ends, 1);
}

// The game keeps two display-list buffers. A series draws its list again and again while the
// game builds the next frame into the other buffer; once the game begins a frame in the series'
// own buffer, or the drain skips the next task (after which the game may do so), no picture of
// the old list may follow.
TEST_F(Interpolation, ASeriesEndsWhenItsBufferIsReusedOrTheNextTaskIsSkipped) {
    struct Case {
        const char* name;
        bool incremental;  // a series that restores: its final picture is drawn when it is dropped
        int event;         // 0 the game begins a frame in the series' buffer, 1 in the other, 2 a skip
        std::vector<std::string> kinds;
    };
    const Case cases[] = {
        {"the series' buffer reused", false, 0, {"plain", "frame"}},
        {"the other buffer begun", false, 1, {"plain", "frame", "between", "between"}},
        {"the next task skipped", false, 2, {"plain", "frame"}},
        {"the next task skipped, restoring", true, 2, {"plain", "frame", "between"}},
    };
    for (const Case& c : cases) {
        Clear();
        world_ = World{};
        world_.interpreter->repaints = !c.incremental;
        world_.interpreter->incremental = c.incremental;
        Task(10, 0);
        Task(13, 90);  // pictures at 30, 60, 90
        ASSERT_TRUE(interp_counts().active) << c.name;
        if (c.event == 0) {
            interp_begin_list(LastList());
        } else if (c.event == 1) {
            interp_begin_list(OtherList());
        } else {
            interp_task_skipped();
        }
        Run(3 * kPeriod);
        EXPECT_EQ(Kinds(), c.kinds) << c.name;
        if (c.kinds.size() == 3) {
            EXPECT_FLOAT_EQ(world_.pictures.back().translation, 90.0f) << c.name << ": the frame itself";
        }
        EXPECT_FALSE(interp_counts().active) << c.name;
        EXPECT_EQ(world_.interpreter->ends, 1) << c.name;
    }
}

// A game thread that is about to reuse memory waits until the picture being drawn is done: before
// memory the list may reference is reused, and before it writes into the series' own buffer.
std::atomic<int> g_drawing{0};
std::atomic<bool> g_publishing{false};

TEST_F(Interpolation, ReusingMemoryWaitsOutThePictureBeingDrawn) {
    for (const bool swap : {false, true}) {
        Clear();
        world_ = World{};
        Task(10, 0);
        Task(12, 100);
        const void* reused = LastList();
        g_drawing.store(0);
        g_publishing.store(false);
        InterpServices services = fake_services();
        services.draw_and_present = [](const void*, const Fast::MatrixReplacements*, bool, bool) {
            g_drawing.store(1);
            for (int i = 0; i < 1000 && !g_publishing.load(); i++) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            g_drawing.store(0);
            return true;
        };
        interp_set_services(services);
        std::atomic<int> seenDrawing{-1};
        std::thread game([&] {
            for (int i = 0; i < 5000 && g_drawing.load() == 0; i++) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            g_publishing.store(true);
            if (swap) {
                interp_begin_list(reused);
            } else {
                interp_frame_published();
            }
            seenDrawing.store(g_drawing.load());
        });
        Run(kPeriod + kMs);
        game.join();
        EXPECT_EQ(seenDrawing.load(), 0) << (swap ? "swap" : "published");
        EXPECT_FALSE(interp_counts().active);
    }
}

TEST_F(Interpolation, ANewTaskEndsTheSeriesAndCountsItsDuePictures) {
    setenv("PORT_INTERP_LOG", "1", 1);
    rt_env_reset_for_tests();
    world_.interpreter->repaints = false;
    world_.interpreter->incremental = true;  // a series that restores: its last picture is forced
    testing::internal::CaptureStderr();
    Task(10, 0);
    Task(13, 90);  // pictures at 30, 60, 90
    world_.now += kPeriod + kMs;  // picture 2 is due but the main loop did not come round
    Task(14, 100);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[interp] drop at frame 13 picture 2/3: newer frame (17.7 ms after the first)\n"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("[interp] late at frame 13: an in-between picture dropped late\n"), std::string::npos) << err;
    // The forced final picture goes into the open frame, which the task entry then closes.
    ASSERT_EQ(Kinds(), (std::vector<std::string>{"plain", "frame", "extra", "plain"}));
    EXPECT_FLOAT_EQ(world_.pictures[2].translation, 90.0f);
    EXPECT_EQ(world_.finishes, 1);
    EXPECT_EQ(interp_counts().forced, 1u);

    // interp_reset presents the forced picture instead.
    Task(16, 120);
    interp_reset();
    EXPECT_EQ(world_.pictures.back().kind, std::string("between"));
    EXPECT_EQ(world_.finishes, 1);
}

TEST_F(Interpolation, LateSeriesTurnInBetweenPicturesOffForGrowingPenalties) {
    world_.drawCost = 40 * kMs;  // every first picture takes two refreshes
    uint64_t r = 0;
    float x = 0;
    auto task = [&] {
        r += 2;
        x += 10;
        const uint64_t before = interp_counts().series;
        Task(r, x);
        return interp_counts().series != before;
    };
    // Tasks in a row without a series after each overrun: the one that saw it and the penalty.
    std::vector<uint64_t> runs;
    uint64_t quiet = 0;
    EXPECT_FALSE(task());  // the first frame has no previous one
    for (int guard = 0; guard < 20000 && runs.size() < 7; guard++) {
        if (task()) {
            if (quiet > 0) {
                runs.push_back(quiet);
            }
            quiet = 0;
        } else {
            quiet++;
        }
    }
    EXPECT_EQ(runs, (std::vector<uint64_t>{61, 121, 241, 481, 961, 1801, 1801}));
    EXPECT_EQ(interp_counts().overruns, 7u);

    // A lag over 33.3 ms keeps the budget mode on for at least 30 more frames.
    Clear();
    world_ = World{};
    world_.drawCost = 40 * kMs;
    r = 0;
    while (interp_counts().overruns == 0) {
        task();
    }
    while (interp_counts().budgetFrames > 5) {
        task();
    }
    world_.lag = 40 * kMs;
    for (int i = 0; i < 3; i++) {
        EXPECT_FALSE(task());
    }
    world_.lag = 0;
    int more = 0;
    while (!task()) {
        more++;
    }
    EXPECT_EQ(more, 30);
}

// Frames whose blended matrices place nothing that shows are drawn once and, like frames in which
// nothing moves, are no late series to the budget however long their picture takes: after an
// overrun the budget mode runs out and in-between pictures come back, where late series of such
// frames turned them off for 60, then 120, then 240 frames.
TEST_F(Interpolation, FramesWhosePicturesWouldRepeatLeaveTheBudgetAlone) {
    world_.drawCost = 40 * kMs;  // every first picture takes two refreshes
    uint64_t r = 0;
    float x = 0;
    auto task = [&] {
        r += 2;
        x += 10;
        Task(r, x);
    };
    while (interp_counts().overruns == 0) {
        task();  // frames whose motion shows, each late
    }
    world_.interpreter->movedDrawn = false;
    const uint64_t series = interp_counts().series;
    for (int i = 0; i < 2000; i++) {
        world_.pictures.clear();
        task();
        Run(2 * kPeriod);
        ASSERT_EQ(world_.pictures.size(), 1u) << "task " << i << ": one picture, the frame";
    }
    EXPECT_EQ(interp_counts().overruns, 1u);
    EXPECT_EQ(interp_counts().budgetFrames, 0u) << "the budget mode ran out";
    EXPECT_GT(interp_counts().series, series) << "series planned again once it had";
    EXPECT_FALSE(interp_counts().active);
}

TEST_F(Interpolation, PicturesOfListedRetracesAreWrittenAsScreenshots) {
    Testing::TempDir dir("interp");
    setenv("PORT_INTERP_SHOTS", "100-102", 1);
    setenv("PORT_SCREENSHOT_DIR", dir.Path().c_str(), 1);
    rt_env_reset_for_tests();
    PictureSource source;
    source.size = [](uint32_t* w, uint32_t* h) {
        *w = 4;
        *h = 3;
        return true;
    };
    source.read = [](uint32_t, uint32_t, uint16_t* pixels) {
        std::fill(pixels, pixels + 12, uint16_t{0xF801});
        return true;
    };
    engine_set_picture_source(source);
    for (uint64_t r = 96; r <= 104; r += 2) {
        Task(r, static_cast<float>(r));
        Run(kPeriod + kMs);
    }
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) {
        names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"interp_00100_1of2.ppm", "interp_00100_2of2.ppm",
                                               "interp_00102_1of2.ppm", "interp_00102_2of2.ppm"}));
    EXPECT_EQ(std::filesystem::file_size(dir.Path() / "interp_00100_1of2.ppm"), 11u + 36u);
}

}  // namespace
