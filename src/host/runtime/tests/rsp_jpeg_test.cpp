// The picture-decoding task: pixels worked out by hand for flat blocks, the block layout, chroma
// sampling, the inverse transform's orientation, the checks and the trace.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "host/runtime/rsp_tasks.h"

namespace {

// A macroblock buffer of up to four luma blocks and two chroma blocks, with tables of ones.
struct Macroblock {
    // Input and output share this array: the task writes its 16-bit pixels over the coefficients,
    // 512 bytes with four luma blocks and 256 with two. After a run the front no longer holds
    // coefficients, so set the blocks again before decoding anew.
    int16_t coefficients[6 * 64] = {};
    uint16_t ones[64];
    explicit Macroblock(uint64_t mode = 2) {
        // A table of ones makes quantisation a multiplication by 1, so the tests can reason from
        // the stored coefficients directly.
        std::fill(std::begin(ones), std::end(ones), uint16_t{1});
        mode_ = mode;
    }
    // Also fixes where chroma starts: Cb and Cr begin at elements 128 and 192 in mode 0, and at
    // 256 and 320 otherwise.
    int Luma() const { return mode_ == 0 ? 2 : 4; }
    // Flat blocks: a DC coefficient of 8 x value gives that value everywhere.
    void SetLumaDc(int block, float value) { coefficients[64 * block] = static_cast<int16_t>(value * 8); }
    // Neutral chroma is 128, stored as 1024; a block left at zero is not neutral and tints the
    // picture.
    void SetChromaDc(float cb, float cr) {
        coefficients[64 * Luma()] = static_cast<int16_t>(cb * 8);
        coefficients[64 * (Luma() + 1)] = static_cast<int16_t>(cr * 8);
    }
    // The record points into this object, so it must not outlive the Macroblock.
    JpegTaskRecord Record() { return {coefficients, 1, mode_, ones, ones, ones}; }
    void Run() {
        JpegTaskRecord r = Record();
        jpeg_task_run(&r);
    }
    // Joins the bytes high byte first, so the result does not depend on the host's byte order.
    // Rows are 16 pixels wide: (15, 15) reads bytes 510 and 511. In mode 0 only rows 0 to 7 hold
    // pixels.
    uint16_t Pixel(int x, int y) const {
        const auto* b = reinterpret_cast<const uint8_t*>(coefficients);
        return static_cast<uint16_t>((b[2 * (16 * y + x)] << 8) | b[2 * (16 * y + x) + 1]);
    }
    uint64_t mode_;
};

class JpegTask : public ::testing::Test {
  protected:
    // The trace switch is remembered once read, so clearing the variable alone is not enough; the
    // runtime's state is reset too, and again after the test, to keep one test's setting out of
    // the next.
    void SetUp() override {
        unsetenv("PORT_TRACE_JPEG");
        jpeg_reset_for_tests();
    }
    void TearDown() override {
        unsetenv("PORT_TRACE_JPEG");
        jpeg_reset_for_tests();
    }
};

TEST_F(JpegTask, ZeroCoefficientsGiveGreenishBlack) {
    Macroblock mb;
    mb.Run();
    // Y = Cb = Cr = 0: R and B below 0, G = 128 x (0.344136 + 0.714136) = 135.46 -> 16.
    for (int y = 0; y < 16; y++) {
        for (int x = 0; x < 16; x++) {
            // Green 16 shifted up by 6 is 0x0400, and the alpha bit adds 1.
            ASSERT_EQ(mb.Pixel(x, y), 0x0401) << x << "," << y;
        }
    }
}

TEST_F(JpegTask, FlatBlocksLandInTheirQuadrants) {
    // Neutral chroma (128): grey levels 128, 64, 248 and 0 give 16, 8, 31 and 0 in every channel.
    Macroblock mb;
    mb.SetLumaDc(0, 128);
    mb.SetLumaDc(1, 64);
    mb.SetLumaDc(2, 248);
    mb.SetLumaDc(3, 0);
    mb.SetChromaDc(128, 128);
    mb.Run();
    for (int y = 0; y < 16; y++) {
        for (int x = 0; x < 16; x++) {
            // Level 128 becomes 16 in five bits: 0x8000 + 0x0400 + 0x0020 + 1 = 0x8421. Level 64
            // becomes 8, giving 0x4211 in the same way.
            const uint16_t expected = y < 8 ? (x < 8 ? 0x8421 : 0x4211) : (x < 8 ? 0xFFFF : 0x0001);
            ASSERT_EQ(mb.Pixel(x, y), expected) << x << "," << y;
        }
    }
}

TEST_F(JpegTask, ChannelsArePackedRedFirstWithAlpha) {
    // Y 64, Cb neutral, Cr 228: R = 100 x 1.402 + 64 = 204.2 -> 25, G = 64 - 71.4 < 0 -> 0,
    // B = 64 -> 8.
    Macroblock mb;
    for (int b = 0; b < 4; b++) {
        mb.SetLumaDc(b, 64);
    }
    mb.SetChromaDc(128, 228);
    mb.Run();
    EXPECT_EQ(mb.Pixel(0, 0), (25 << 11) | (0 << 6) | (8 << 1) | 1);
    // The opposite corner comes from luma block 3, so the chroma must reach the whole macroblock.
    EXPECT_EQ(mb.Pixel(15, 15), mb.Pixel(0, 0));
}

// Chroma is sampled every second column, and every second row only with four luma blocks.
TEST_F(JpegTask, ChromaSamplingFollowsTheMode) {
    for (uint64_t mode : {0u, 2u}) {
        SCOPED_TRACE(mode);
        Macroblock mb(mode);
        for (int b = 0; b < mb.Luma(); b++) {
            mb.SetLumaDc(b, 128);
        }
        mb.SetChromaDc(128, 128);
        // Luma and Cb stay flat, so any difference between pixels below comes from Cr alone.
        const int cr = 64 * (mb.Luma() + 1);
        mb.coefficients[cr + 1] = 200;  // horizontal frequency 1
        mb.coefficients[cr + 2] = 200;  // vertical frequency 1
        mb.Run();
        const int rows = mode == 0 ? 8 : 16;
        // Eight chroma rows cover eight pixel rows one to one in mode 0, but sixteen otherwise,
        // where each serves two.
        const int rowStep = mode == 0 ? 1 : 2;
        for (int y = 0; y < rows; y++) {
            for (int x = 0; x < 16; x += 2) {
                ASSERT_EQ(mb.Pixel(x, y), mb.Pixel(x + 1, y)) << x << "," << y;
            }
        }
        for (int y = 0; y + rowStep < rows; y += rowStep) {
            if (rowStep == 2) {
                ASSERT_EQ(mb.Pixel(0, y), mb.Pixel(0, y + 1)) << y;
            }
        }
        // Column 14 uses the last chroma column. Each added coefficient contributes about 34.7 at
        // the top left, so Cr is about 197 and red about 225; at column 14 the horizontal part
        // turns negative and cancels the vertical one, leaving red near 128.
        EXPECT_NE(mb.Pixel(0, 0), mb.Pixel(14, 0)) << "red falls across the columns";
        EXPECT_NE(mb.Pixel(0, 0), mb.Pixel(0, rows - 1)) << "and down the rows";
    }
}

TEST_F(JpegTask, ModeZeroWritesTwoBlocksModeOneFour) {
    Macroblock two(0);
    two.SetLumaDc(0, 128);
    two.SetLumaDc(1, 128);
    two.SetChromaDc(128, 128);
    int16_t before[6 * 64];
    // The copy has to be taken before the run, which overwrites the buffer in place.
    std::memcpy(before, two.coefficients, sizeof before);
    two.Run();
    EXPECT_EQ(two.Pixel(15, 7), 0x8421);
    EXPECT_EQ(std::memcmp(reinterpret_cast<uint8_t*>(two.coefficients) + 256, reinterpret_cast<uint8_t*>(before) + 256,
                          sizeof before - 256),
              0)
        << "the chroma blocks behind the 256 pixel bytes are kept";

    Macroblock four(1);
    four.SetLumaDc(3, 248);
    four.SetChromaDc(128, 128);
    four.Run();
    // Only block 3 is bright, so a white last pixel shows that mode 1 decodes all four luma
    // blocks.
    EXPECT_EQ(four.Pixel(15, 15), 0xFFFF);
}

TEST_F(JpegTask, NullPointersOrNoMacroblockChangeNothing) {
    Macroblock mb;
    mb.SetLumaDc(0, 128);
    int16_t before[6 * 64];
    std::memcpy(before, mb.coefficients, sizeof before);
    for (int which = 0; which < 5; which++) {
        // A fresh record each time keeps exactly one field invalid per pass, so no check can hide
        // behind another.
        JpegTaskRecord r = mb.Record();
        switch (which) {
            case 0:
                r.mb_count = 0;
                break;
            case 1:
                r.qtable_v = nullptr;
                break;
            case 2:
                r.qtable_u = nullptr;
                break;
            case 3:
                r.qtable_y = nullptr;
                break;
            default:
                // The record no longer leads to the buffer here, so this pass chiefly shows that
                // the call returns.
                r.address = nullptr;
                break;
        }
        jpeg_task_run(&r);
        ASSERT_EQ(std::memcmp(mb.coefficients, before, sizeof before), 0) << which;
    }
}

TEST_F(JpegTask, TraceShowsTheFirstFiveTasks) {
    setenv("PORT_TRACE_JPEG", "", 1);
    Macroblock mb;
    testing::internal::CaptureStderr();
    for (int i = 0; i < 8; i++) {
        JpegTaskRecord r = mb.Record();
        r.mb_count = i == 0 ? 0 : 1;  // traced before the checks
        jpeg_task_run(&r);
    }
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 5);
    char first[160];
    // The expected line is formatted with %p as well, because the text of a pointer depends on the
    // C library.
    std::snprintf(first, sizeof first, "[jpeg] addr=%p mb=0 mode=2 q=%p %p %p\n", static_cast<void*>(mb.coefficients),
                  static_cast<void*>(mb.ones), static_cast<void*>(mb.ones), static_cast<void*>(mb.ones));
    EXPECT_EQ(out.substr(0, std::strlen(first)), first);

    unsetenv("PORT_TRACE_JPEG");
    testing::internal::CaptureStderr();
    JpegTaskRecord r = mb.Record();
    jpeg_task_run(&r);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the switch is read once";
}

// The i-th stored coefficient sits at its natural position: zigzag 1 is horizontal frequency 1,
// zigzag 2 vertical frequency 1, and quantisation multiplies before the transform.
TEST_F(JpegTask, InverseTransformOrientation) {
    const double pi = std::acos(-1.0);
    // One-dimensional basis of the 8-point inverse cosine transform. For u = 0 it is 1 / (2 x sqrt
    // 2), so a DC term is scaled by 1/8 over both axes: 30 gives 3.75 everywhere.
    auto basis = [&](int x, int u) { return (u == 0 ? 1.0 / std::sqrt(2.0) : 1.0) / 2.0 * std::cos((2 * x + 1) * u * pi / 16); };
    struct Case {
        int zigzag, u, v;
    };
    for (const Case c : {Case{0, 0, 0}, Case{1, 1, 0}, Case{2, 0, 1}, Case{63, 7, 7}}) {
        SCOPED_TRACE(c.zigzag);
        int16_t coefficients[64] = {};
        uint16_t table[64];
        std::fill(std::begin(table), std::end(table), uint16_t{1});
        coefficients[c.zigzag] = 10;
        // Only this entry differs from 1, so the factor 30 appears only if table and coefficients
        // are indexed in the same zigzag order.
        table[c.zigzag] = 3;
        float out[64];
        jpeg_idct_block(coefficients, table, out);
        for (int y = 0; y < 8; y++) {
            for (int x = 0; x < 8; x++) {
                // Output is row by row. Swapped axes would fail for zigzag 1: out[7] is about -5.2
                // but out[56] about +5.2.
                ASSERT_NEAR(out[8 * y + x], 30.0 * basis(x, c.u) * basis(y, c.v), 1e-4) << x << "," << y;
            }
        }
    }
}

// Two tasks at once on a fresh process (an inline task and the drain): both see a complete
// basis table.
TEST_F(JpegTask, FirstTasksOnTwoThreadsAgree) {
    Macroblock a;
    Macroblock b;
    for (Macroblock* mb : {&a, &b}) {
        for (int k = 0; k < 4; k++) {
            mb->SetLumaDc(k, 128);
        }
        mb->SetChromaDc(128, 128);
    }
    // Each thread has its own macroblock, so the runs share nothing but the decoder's own state.
    std::thread other([&] { a.Run(); });
    b.Run();
    // The join must come before a's pixels are read, or the comparison would race with the
    // decoding.
    other.join();
    EXPECT_EQ(a.Pixel(3, 3), 0x8421);
    // 512 bytes are the 16 x 16 pixels of two bytes; the chroma blocks behind them are not
    // compared.
    EXPECT_EQ(std::memcmp(a.coefficients, b.coefficients, 512), 0);
}

}  // namespace
