// The timing meter: the ring of frame records its marks fill, and the bars drawn from the last
// finished records (records written by the tests with chosen time stamps).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/display_list.h"
#include "graphics/meter.h"
#include "graphics/utilities.h"
#include "kernel/heap.h"
#include "resident_data.h"
#include "testing/DlCapture.h"

namespace {

constexpr uint64_t kMs = 46875;  // console counts in a millisecond

struct Bar {
    int32_t x0, x1, y;
    uint16_t color;
    bool operator==(const Bar&) const = default;
};

class MeterTest : public ::testing::Test {
protected:
    void SetUp() override {
        list_.assign(4096, Gfx{});
        gGfxWritePos = list_.data();
        std::memset(Meter_GetRing(), 0, 3 * sizeof(MeterFrame));
        Meter_Init();
        *Meter_GetPeak(1) = MeterPeak{};
        *Meter_GetPeak(2) = MeterPeak{};
        Meter_ResetMax();
    }
    void TearDown() override {
        gGfxWritePos = nullptr;
    }
    // The bars written since the last call, as (x0, x1, y, colour).
    std::vector<Bar> Bars() {
        std::vector<Bar> out;
        uint16_t color = 0;
        const Testing::DlCapture written(list_.data(), gGfxWritePos);
        for (const auto& c : written.Commands()) {
            if ((c.w0 >> 24) == 0xF7) {
                color = uint16_t(c.w1);
            } else if ((c.w0 >> 24) == 0xF6) {
                out.push_back({int32_t(c.w1 >> 14 & 0x3FF), int32_t(c.w0 >> 14 & 0x3FF), int32_t(c.w1 >> 2 & 0x3FF), color});
            }
        }
        gGfxWritePos = list_.data();
        return out;
    }
    // The last finished records (index 1 is being filled after Meter_Init).
    MeterFrame& Finished() {
        return Meter_GetRing()[0];
    }
    std::vector<Gfx> list_;
};

TEST_F(MeterTest, TimeToPosition) {
    struct Case {
        int64_t counts;
        int32_t x;
    };
    for (Case c : {Case{0, 30}, Case{-5, 30}, Case{int64_t(kMs), 33}, Case{int64_t(25 * kMs), 105},
                   Case{int64_t(65 * kMs), 225}, Case{int64_t(100 * kMs), 330}}) {
        EXPECT_EQ(Meter_TimeToX(c.counts), c.x) << c.counts;
    }
    // Spans are capped at 225 and skipped when empty.
    Meter_DrawSpan(0, 0, 100 * kMs, 212, 0xF94B);
    Meter_DrawSpan(0, 10 * kMs, 10 * kMs, 212, 0xF94B);
    EXPECT_EQ(Bars(), (std::vector<Bar>{{30, 225, 212, 0xF94B}}));
}

TEST_F(MeterTest, MarksFillTheRingAndAdvanceIt) {
    EXPECT_EQ(Meter_GetCpuIndex(), 1);
    EXPECT_EQ(Meter_GetGfxIndex(), 1);
    MeterFrame* ring = Meter_GetRing();
    Meter_MarkCpu(1);
    Meter_MarkCpu(2);
    EXPECT_LT(ring[1].cpu_marks[1], ring[1].cpu_marks[2]);
    for (int i = 0; i < 10; i++) {
        Meter_AddCpuTick();
    }
    EXPECT_EQ(ring[1].cpu_tick_count, 8);
    Meter_MarkCpu(3);
    EXPECT_EQ(Meter_GetCpuIndex(), 2);
    ring[0].cpu_tick_count = 5;
    Meter_MarkCpu(3);
    EXPECT_EQ(Meter_GetCpuIndex(), 0);
    EXPECT_EQ(ring[0].cpu_tick_count, 0);
    // The graphics side advances at mark 0.
    ring[2].gfx_tick_count = 3;
    Meter_MarkGfx(0);
    EXPECT_EQ(Meter_GetGfxIndex(), 2);
    EXPECT_EQ(ring[2].gfx_tick_count, 0);
    Meter_AddGfxTick();
    EXPECT_EQ(ring[2].gfx_tick_count, 1);
    EXPECT_EQ(Meter_Stopwatch(1), 0u);
    EXPECT_EQ(Meter_Stopwatch(3), 0u);
}

TEST_F(MeterTest, DetailDrawsEveryPairAndEvensTheCount) {
    MeterFrame& f = Finished();
    const uint64_t base = 1000 * kMs;
    f.cpu_marks[0] = base;
    f.cpu_marks[1] = base + 2 * kMs;
    f.cpu_marks[2] = base + 10 * kMs;
    f.cpu_tick_count = 7;
    for (int i = 0; i < 7; i++) {
        f.cpu_ticks[i] = base + uint64_t(i + 1) * kMs;
    }
    Meter_DrawDetail();
    const std::vector<Bar> bars = Bars();
    EXPECT_EQ(f.cpu_tick_count, 6);
    // Mark 0 falls at 79; marks 1 and 2 at 6 and 30 pixels further on.
    ASSERT_GE(bars.size(), 5u);
    EXPECT_EQ(bars[0], (Bar{79, 85, 212, 0xFFCB}));
    EXPECT_EQ(bars[1], (Bar{85, 109, 212, 0xFBCB}));
    EXPECT_EQ(bars[2], (Bar{82, 85, 212, 0xF94B}));
    EXPECT_EQ(bars[3], (Bar{88, 91, 212, 0xF94B}));
    EXPECT_EQ(bars[4], (Bar{94, 97, 212, 0xF94B}));
    // The scale closes the detail: four bars on row 220.
    ASSERT_EQ(bars.size(), 9u);
    EXPECT_EQ(bars[5], (Bar{30, 79, 220, 0x2ABF}));
    EXPECT_EQ(bars[8], (Bar{177, 226, 220, 0xF94B}));
}

TEST_F(MeterTest, SummarySplitsCpuTimeAroundTheTicks) {
    MeterFrame& f = Finished();
    f.cpu_marks[0] = 100 * kMs;
    f.cpu_marks[1] = 110 * kMs;
    f.cpu_marks[2] = 130 * kMs;
    f.cpu_tick_count = 2;
    f.cpu_ticks[0] = 102 * kMs;  // a 4 ms pair before mark 1
    f.cpu_ticks[1] = 106 * kMs;
    f.gfx_marks[0] = 200 * kMs;
    f.gfx_marks[1] = 205 * kMs;
    f.gfx_marks[2] = 210 * kMs;
    Meter_DrawSummary();
    const std::vector<Bar> bars = Bars();
    ASSERT_GE(bars.size(), 6u);
    // ticks 4 ms, pre 10 - 4 = 6 ms, main 20 ms.
    EXPECT_EQ(bars[0], (Bar{30, 42, 212, 0xF94B}));
    EXPECT_EQ(bars[1], (Bar{42, 60, 212, 0xFFCB}));
    EXPECT_EQ(bars[2], (Bar{60, 120, 212, 0xFBCB}));
    EXPECT_EQ(bars[3], (Bar{116, 120, 212, 0xA67F}));  // the peak marker
    EXPECT_EQ(bars[4], (Bar{30, 60, 216, 0xFBCB}));
    EXPECT_EQ(bars[5], (Bar{30, 45, 216, 0xFFCB}));
}

TEST_F(MeterTest, PeakHoldsSixteenFramesUnlessPassed) {
    MeterPeak peak{};
    Meter_DrawPeak(0, 50 * kMs, 212, &peak);
    EXPECT_EQ(peak.x, 180);
    for (int i = 0; i < 15; i++) {
        Meter_DrawPeak(0, 10 * kMs, 212, &peak);
        EXPECT_EQ(peak.x, 180) << i;
    }
    Meter_DrawPeak(0, 10 * kMs, 212, &peak);
    EXPECT_EQ(peak.x, 60);
    Meter_DrawPeak(0, 20 * kMs, 212, &peak);
    EXPECT_EQ(peak.x, 90);  // a larger value moves it at once
    // Near the left end the marker is shorter than four pixels, or not drawn.
    Bars();
    MeterPeak low{};
    Meter_DrawPeak(0, 0, 212, &low);
    EXPECT_TRUE(Bars().empty());
}

TEST_F(MeterTest, DrawSetsFillModeAndTheBackingBox) {
    Meter_Draw(0);
    Testing::DlCapture got(list_.data(), gGfxWritePos);
    EXPECT_TRUE(got.StartsWithAt(0, {{0xE7000000, 0}, {0xE3000A01, 0x00300000}, {0xE200001C, 0}, {0xE7000000, 0},
                             {0xF7000000, 0x00010001}, {0xF6000000 | 226 << 14 | 220 << 2, 30 << 14 | 211 << 2}}));
}

TEST(MeterFormatTest, CartridgeFormatsNeedExactlyTheirArguments) {
    struct Case {
        const char* format;
        const char* kinds;
        bool ok;
    };
    for (Case c : {Case{"%.2f ms", "f", true}, Case{"%5.1f%%", "f", true}, Case{"%d", "f", false},
                   Case{"%f %f", "f", false}, Case{"no value", "f", false}, Case{"%s", "d", false},
                   Case{"%u (%uK)", "dd", true}, Case{"%n", "d", false}, Case{"%123d", "d", true},
                   Case{"%99999d", "d", false}, Case{"%", "d", false}, Case{"%s %s", "ss", true},
                   Case{"%s %s %s", "ss", false}, Case{"%d %s", "ss", false}}) {
        EXPECT_EQ(Str_FormatTakes(c.format, c.kinds), c.ok) << c.format;
    }
}

// The read-out's formats come from the cartridge only when they take exactly one double; the
// others are the built-in "%.2f" (all values are 0 here).
TEST_F(MeterTest, ReadOutFormatsFromTheCartridgeOnlyWithTheirConversions) {
    KernelTesting::FakeCart cart(0x100000);
    KernelTesting::ResidentWriter w{cart, 0x800A6100};
    w.PutText(0x800A6010, "%.1f");     // "0.0"
    w.PutText(0x800A6014, "%d");       // built in: "0.00"
    w.PutText(0x800A6018, "[%5.3f]");  // "[0.000]"
    cart.Load();
    KernelTesting::InstallGameTables();
    Boot_InitMemory();
    Meter_DrawText();
    Gfx* at = list_.data();
    DebugText_Draw(&at, 0);
    const Testing::DlCapture drawn(list_.data(), at, Testing::DlCapture::Calls::kKeep);
    EXPECT_EQ(drawn.Count(0xE4), 3 + 4 + 7);
}

TEST_F(MeterTest, HeapMeterMeasuresFromTheHeapStart) {
    Boot_InitMemory();  // the game heap over its buffer, far more free than the 4 MiB split
    auto used_end = [this] {
        Meter_DrawHeap();
        const std::vector<Bar> bars = Bars();
        EXPECT_EQ(bars.size(), 4u);
        EXPECT_EQ(bars[0], (Bar{30, 30, 15, 0xFBCB}));  // nothing below the heap's start
        EXPECT_EQ(bars[1].x0, 30);
        EXPECT_EQ(bars[1].color, 0xFFCB);
        EXPECT_EQ(bars[2].color, 0x2ABF);
        EXPECT_EQ(bars[2].x0, bars[1].x1);
        return bars[1].x1;
    };
    const int32_t before = used_end();
    ASSERT_NE(Heap_Alloc(0x40000, 0), nullptr);  // 256 KiB more at the bottom: 8 pixels
    EXPECT_EQ(used_end(), before + 8);
    Gfx* at = list_.data();
    DebugText_Draw(&at, 0);  // the read-out texts go back to the scratch pool
}

}  // namespace
