/*
 * Checks the pacing statistics from recorded event times to the printed report line. Times in
 * nanoseconds go in per event kind, and a snapshot returns the intervals in milliseconds with
 * counts of display periods, off-grid intervals and rhythm breaks. The recorder's state is shared
 * by the whole process, so each test resets it first; the formatter is tested on hand-filled
 * statistics.
 */
#include "fake_threads.h"
#include "host/runtime/pacing_stats.h"

using fake::SetSwitch;

namespace {

constexpr int64_t kMs = 1000000;

class PacingStatsTest : public testing::Test {
protected:
    void SetUp() override {
        SetSwitch("PORT_TRACE_PACING", "1");
        pacing_reset_for_tests();
    }
    void TearDown() override {
        SetSwitch("PORT_TRACE_PACING", nullptr);
        pacing_reset_for_tests();
    }
};

TEST_F(PacingStatsTest, IntervalsPeriodsAndBreaks) {
    int64_t t = 1000 * kMs;
    pacing_record_event(PACING_DRAWN, t); // the first event only sets the time
    EXPECT_TRUE(pacing_stats_snapshot(PACING_DRAWN, true).samples.empty());
    pacing_record_event(PACING_DRAWN, t += 33400000); // 2 periods, on the grid
    pacing_record_event(PACING_DRAWN, t += 25 * kMs);  // 1.5 periods: 2, 8.3 ms off the grid
    pacing_record_event(PACING_DRAWN, t += 16666667);  // 1 period: a rhythm break
    pacing_record_event(PACING_DRAWN, t += 1500 * kMs); // a pause: no sample
    pacing_record_event(PACING_DRAWN, t += 100 * kMs);  // 6 periods: no break after the pause
    // The time is passed without changing t, so the unknown-kind event below is still later than
    // the last accepted one.
    pacing_record_event(PACING_DRAWN, t - 5 * kMs);     // earlier than the last: ignored
    pacing_record_event(7, t + kMs);                     // unknown kind: ignored
    PacingStats s = pacing_stats_snapshot(PACING_DRAWN, true);
    // Seven valid-kind events give four samples: the first, the pause and the backward step add
    // none.
    ASSERT_EQ(s.samples.size(), 4u);
    EXPECT_NEAR(s.samples[0], 33.4f, 1e-4);
    EXPECT_EQ(s.offGrid, 1u);
    EXPECT_EQ(s.rhythmBreaks, 1u);
    // Index 0 counts one-period intervals and index 4 gathers five or more, so the 100 ms interval
    // lands there.
    EXPECT_EQ(s.periods[0], 1u);
    EXPECT_EQ(s.periods[1], 2u);
    EXPECT_EQ(s.periods[4], 1u);
}

TEST_F(PacingStatsTest, ReportLine) {
    PacingStats one;
    one.samples = {16.7f};
    one.periods[0] = 1;
    EXPECT_EQ(pacing_format_percentiles("10s", PACING_RETRACE, one),
              "[pacing] 10s    retrace n     1  p50  16.7  p95  16.7  p99  16.7  max   16.7 ms  off-grid   0.0%  "
              "rhythm breaks   0.0%  frames 1:100.0%\n");
    PacingStats many;
    for (int i = 1; i <= 100; i++) {
        many.samples.push_back(static_cast<float>(101 - i)); // unsorted on purpose
    }
    // Counts print as shares of the 100 samples, so 25 breaks read 25.0%.
    many.offGrid = 50;
    many.rhythmBreaks = 25;
    many.periods[1] = 60;
    many.periods[4] = 40;
    EXPECT_EQ(pacing_format_percentiles("total", PACING_DRAWN, many),
              "[pacing] total  drawn   n   100  p50  51.0  p95  95.0  p99  99.0  max  100.0 ms  off-grid  50.0%  "
              "rhythm breaks  25.0%  frames 2:60.0% >=5:40.0%\n");
    EXPECT_EQ(pacing_format_percentiles("10s", PACING_SHOWN, PacingStats{}), "");
}

TEST(PacingStatsOff, RecordsNothingWithoutTheSwitch) {
    SetSwitch("PORT_TRACE_PACING", nullptr);
    pacing_reset_for_tests();
    pacing_record_event(PACING_RETRACE, 1000 * kMs);
    // With the switch on, this 20 ms gap would be a sample.
    pacing_record_event(PACING_RETRACE, 1020 * kMs);
    EXPECT_TRUE(pacing_stats_snapshot(PACING_RETRACE, true).samples.empty());
}

} // namespace
