#include <gtest/gtest.h>

#include "DxgiChoices.h"

namespace {

using namespace Fast::Dxgi;

const std::vector<Monitor> kTwo = {
    {1, 0, 0, 1920, 1080, true},
    {2, 1920, 0, 3200, 1024, false},
};

TEST(DxgiChoices, MonitorForRect) {
    // The centre decides.
    MonitorChoice c = FindMonitorForRect(kTwo, 1800, 100, 400, 300);
    EXPECT_TRUE(c.found);
    EXPECT_EQ(c.monitor.handle, 2u);  // centre at 2000
    c = FindMonitorForRect(kTwo, 100, 100, 640, 480);
    EXPECT_EQ(c.monitor.handle, 1u);
    // Centre on no monitor: the largest overlap.
    c = FindMonitorForRect(kTwo, 2900, 900, 400, 400);
    EXPECT_TRUE(c.found);
    EXPECT_EQ(c.monitor.handle, 2u);
    // On no monitor at all: the primary, not found (the window then goes to 100, 100).
    c = FindMonitorForRect(kTwo, -5000, -5000, 640, 480);
    EXPECT_FALSE(c.found);
    EXPECT_EQ(c.monitor.handle, 1u);
    c = FindMonitorForRect({}, 0, 0, 640, 480);
    EXPECT_FALSE(c.found);
    EXPECT_EQ(c.monitor.handle, 0u);
}

TEST(DxgiChoices, TimelineKeepsItsTimeWhenTheRateChanges) {
    const uint64_t frame = 1'000'000'000;
    const uint64_t timeline = 150 * frame + 123'456'789;  // ns × 60
    const uint64_t doubled = RescaleTimeline(timeline, 60, 120);
    EXPECT_EQ(doubled, 2 * timeline);
    EXPECT_EQ(doubled / 120, timeline / 60);  // the same time in nanoseconds
    EXPECT_EQ(RescaleTimeline(7, 60, 120), 14u);
    EXPECT_EQ(RescaleTimeline(7, 0, 120), 7u);
}

TEST(DxgiChoices, WheelNotches) {
    auto wparam = [](int16_t delta) { return static_cast<uint32_t>(static_cast<uint16_t>(delta)) << 16; };
    EXPECT_EQ(WheelSteps(wparam(240)), 2.0f);
    EXPECT_EQ(WheelSteps(wparam(60)), 0.0f);
    EXPECT_EQ(WheelSteps(wparam(-120)), -1.0f);
    EXPECT_EQ(WheelSteps(wparam(-200)), -1.0f);
}

TEST(DxgiChoices, DropDecision) {
    const Clock clock{10'000'000, 0};  // 100 ns ticks
    PacingState s;
    // Without two statistics entries every frame is drawn, and the timeline advances.
    EXPECT_TRUE(ShouldDrawFrame(s, clock, nullptr));
    EXPECT_EQ(s.timeline, 1'000'000'000u);

    // 60 Hz display: statistics one refresh apart.
    const int64_t refresh = 166'667;  // ticks
    FrameStatistics a{10, 100, 100 * refresh};
    FrameStatistics b{11, 101, 101 * refresh};
    s = {};
    s.timeline = 0;
    ShouldDrawFrame(s, clock, &a);
    // A frame whose target lies far behind the display (by over 4 frames) re-anchors and draws.
    s.timeline = 0;
    EXPECT_TRUE(ShouldDrawFrame(s, clock, &b));
    EXPECT_GT(s.timeline / 60, 101u * 16'666'700u);

    // A frame a little behind the display time is dropped.
    PacingState late;
    late.statistics[10] = a;
    late.statistics[11] = b;
    const uint64_t expectedNs = 101ull * refresh * 100;
    late.timeline = (expectedNs - 20'000'000) * 60 - 1'000'000'000;  // 20 ms behind after the advance
    EXPECT_FALSE(ShouldDrawFrame(late, clock, nullptr));

    // A frame on a whole refresh ahead is drawn.
    PacingState onTime;
    onTime.statistics[10] = a;
    onTime.statistics[11] = b;
    onTime.timeline = (expectedNs + 2 * refresh * 100) * 60 - 1'000'000'000;
    EXPECT_TRUE(ShouldDrawFrame(onTime, clock, nullptr));

    // Presents the statistics have confirmed are forgotten; over 40 pending resets the statistics.
    PacingState crowded;
    crowded.statistics[10] = a;
    crowded.statistics[11] = b;
    for (uint32_t i = 0; i < 50; i++) {
        crowded.pending[5 + i] = true;
    }
    EXPECT_TRUE(ShouldDrawFrame(crowded, clock, nullptr));
    EXPECT_EQ(crowded.pending.size(), 40u);
    EXPECT_TRUE(crowded.statistics.empty());
    EXPECT_EQ(crowded.pending.begin()->first, 15u);
}

TEST(DxgiChoices, StatisticsKeepThreeEntries) {
    const Clock clock{10'000'000, 0};
    PacingState s;
    for (uint32_t i = 1; i <= 5; i++) {
        FrameStatistics f{i, 100 + i, 1'000'000 + i * 166'667};
        ShouldDrawFrame(s, clock, &f);
        ShouldDrawFrame(s, clock, &f);  // the same count again is not added twice
    }
    EXPECT_EQ(s.statistics.size(), 3u);
    EXPECT_EQ(s.statistics.begin()->first, 3u);
    FrameStatistics empty{9, 0, 0};  // no sync data: ignored
    ShouldDrawFrame(s, clock, &empty);
    EXPECT_EQ(s.statistics.rbegin()->first, 5u);
}

}  // namespace
