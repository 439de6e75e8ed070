#include "kernel_testing.h"

#include <cstring>

#include "kernel/fault.h"
#include "kernel/input.h"
#include "pending_fakes.h"
#include "resident_data.h"

using namespace KernelTesting;

namespace {

const char kGlyphChars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ.-+:";
constexpr int kGlyphs = sizeof kGlyphChars - 1;

// A 6-bit row pattern unique to each glyph.
uint32_t Pattern(int g, int r) {
    return ((uint32_t(g + 1) * 2654435761u * uint32_t(r + 3)) >> 11) & 0x3F;
}

const uint16_t kSequence[10] = {0x0800, 0x0400, 0x0200, 0x0100, 0x0020, 0x0010, 0x0008, 0x0004, 0x4000, 0x8000};

class FaultTest : public KernelTest {
protected:
    void SetUp() override {
        KernelTest::SetUp();
        ResidentWriter w{cart};
        w.ArctanTable();
        for (int c = 0; c < 128; c++) {
            const char* at = std::strchr(kGlyphChars, c);
            w.Put8(0x80004A00 + c, c != 0 && at != nullptr ? uint8_t(at - kGlyphChars) : 255);
        }
        for (int group = 0; group * 5 < kGlyphs; group++) {
            for (int r = 0; r < 7; r++) {
                uint32_t word = 0;
                for (int k = 0; k < 5 && group * 5 + k < kGlyphs; k++) {
                    word |= Pattern(group * 5 + k, r) << (26 - 6 * k);
                }
                w.Put32(0x80004B00 + 4 * (group * 7 + r), word);
            }
        }
        for (int i = 0; i < 18; i++) {
            w.PutText(0x80004C00 + 4 * i, "CAUSE" + std::to_string(i));
        }
        for (int i = 0; i < 6; i++) {
            w.PutText(0x80004C80 + 4 * i, "FPU" + std::to_string(i));
        }
        for (int i = 0; i < 10; i++) {
            w.Put16(0x80004CA0 + 2 * i, kSequence[i]);
        }
        const char* formats[19] = {"T%d %s", "PC%08X SR%08X VA%08X", "%08X %08X %08X", "%08X %08X %08X",
                                   "%08X %08X %08X", "%08X %08X %08X", "%08X %08X %08X", "%08X %08X %08X",
                                   "%08X %08X %08X", "%08X %08X %08X", "%08X %08X %08X", "%08X %08X",
                                   "FPCSR %08X", "%s", "F%d %.2f", "F%d ---", "PCF%08X", "RAF%08X", "W%08X"};
        for (int i = 0; i < 19; i++) {
            w.PutText(0x80004D00 + 4 * i, formats[i]);
        }
        cart.Load();
        InstallGameTables();
    }
    FakeCart cart;
};

// Reads back n characters drawn at (x, y) of a 320-wide picture (doubled on a 640-wide buffer);
// a cell that holds no glyph reads as a space.
std::string ReadText(const std::vector<uint16_t>& fb, int width, int x, int y, int n) {
    int scale = width == 640 ? 2 : 1;
    std::string out;
    for (int i = 0; i < n; i++) {
        char found = ' ';
        for (int g = 0; g < kGlyphs && found == ' '; g++) {
            bool match = true;
            for (int r = 0; r < 7 && match; r++) {
                for (int k = 0; k < 6 && match; k++) {
                    bool ink = (Pattern(g, r) >> (5 - k)) & 1;
                    uint16_t p = fb[size_t(scale * (y + r)) * width + size_t(scale * (x + 6 * i + k))];
                    match = p == (ink ? kFaultInk : kFaultBackground);
                }
            }
            if (match) {
                found = kGlyphChars[g];
            }
        }
        out += found;
    }
    return out;
}

OSThread Faulted() {
    OSThread t{};
    t.id = 7;
    t.priority = 10;
    t.flags = 2;
    __OSThreadContext& c = t.context;
    c.at = 0x11111111;
    c.v0 = 0xFFFFFFFF22222222ull;  // only the low 32 bits print
    c.v1 = 0x33333333;
    c.s8 = 0xAAAA0001;
    c.ra = 0x80001000;
    c.cause = 23 << 2;
    c.pc = 0x80001234;
    c.sr = 0x2000FF03;
    c.badvaddr = 0xDEADBEE0;
    c.fpcsr = (1u << 16) | (1u << 12) | 0x00000C01;
    auto set = [](__OSfp& f, uint32_t bits) { std::memcpy(&f.f.f_even, &bits, 4); };
    set(c.fp0, 0x3FC00000);   // 1.5
    set(c.fp2, 0x80000000);   // -0
    set(c.fp4, 0x00000001);   // the smallest denormal
    set(c.fp6, 0x7F800000);   // infinity
    set(c.fp8, 0x7FC00000);   // NaN
    set(c.fp10, 0x00000000);  // +0
    set(c.fp30, 0xC0200000);  // -2.5
    return t;
}

TEST_F(FaultTest, CauseNames) {
    static std::vector<std::string> names;
    ASSERT_TRUE(BootAndRun([] {
        for (uint32_t e : {0u, 15u, 16u, 22u, 23u, 24u, 30u, 31u}) {
            names.push_back(Fault_CauseName(e << 2 | 0x80000003u));
        }
    }));
    EXPECT_EQ(names, (std::vector<std::string>{"CAUSE0", "CAUSE15", "Reserved", "Reserved", "CAUSE16", "Reserved",
                                               "Reserved", "CAUSE17"}));
}

// The dump of a 320-wide buffer, read back: names, registers (low halves), the FPU cause of the
// highest set bit, the float formats, no fragment line for a pc outside every fragment, the word
// at the pc.
TEST_F(FaultTest, Dump320) {
    static std::vector<uint16_t> fb(320 * 240, 0x7BDE);
    static OSThread t = Faulted();
    ASSERT_TRUE(BootAndRun([] {
        Fault_SetFrameBuffer(fb.data(), 320);
        Fault_DrawScreen(&t);
    }));
    EXPECT_EQ(ReadText(fb, 320, 30, 25, 9), "T7 CAUSE1");
    EXPECT_EQ(ReadText(fb, 320, 30, 25, 10), "T7 CAUSE16");
    EXPECT_EQ(ReadText(fb, 320, 30, 35, 32), "PC80001234 SR2000FF03 VADEADBEE0");
    EXPECT_EQ(ReadText(fb, 320, 30, 50, 26), "11111111 22222222 33333333");
    EXPECT_EQ(ReadText(fb, 320, 30, 140, 17), "AAAA0001 80001000");
    EXPECT_EQ(ReadText(fb, 320, 30, 155, 14), "FPCSR 00011C01");
    EXPECT_EQ(ReadText(fb, 320, 132, 155, 4), "FPU1");
    EXPECT_EQ(ReadText(fb, 320, 30, 170, 7), "F0 1.50");
    EXPECT_EQ(ReadText(fb, 320, 120, 170, 6), "F2 ---");
    EXPECT_EQ(ReadText(fb, 320, 210, 170, 6), "F4 ---");
    EXPECT_EQ(ReadText(fb, 320, 30, 180, 6), "F6 ---");
    EXPECT_EQ(ReadText(fb, 320, 120, 180, 6), "F8 ---");
    EXPECT_EQ(ReadText(fb, 320, 210, 180, 8), "F10 0.00");
    EXPECT_EQ(ReadText(fb, 320, 30, 220, 9), "F30 -2.50");
    EXPECT_EQ(ReadText(fb, 320, 120, 220, 3), "   ");
    EXPECT_EQ(ReadText(fb, 320, 210, 140, 9), "W00000000");
    // Darkened: the first box; outside it the picture is untouched.
    EXPECT_EQ(fb[20 * 320 + 25], ((0x7BDE >> 2) & 0x39CE) | 1);
    EXPECT_EQ(fb[19 * 320 + 25], 0x7BDE);
    EXPECT_EQ(fb[20 * 320 + 24], 0x7BDE);
}

// On a 640-wide buffer everything doubles: the first box covers columns 50-589 and rows 40-89,
// a character cell is 12 x 14 pixels. An FPU word without cause bits prints the word alone.
TEST_F(FaultTest, Dump640) {
    static std::vector<uint16_t> fb(640 * 480, 0x7BDE);
    static OSThread t = Faulted();
    t.context.fpcsr = 0x00000C01;
    ASSERT_TRUE(BootAndRun([] {
        Fault_SetFrameBuffer(fb.data(), 640);
        Fault_DrawScreen(&t);
    }));
    const uint16_t dark = ((0x7BDE >> 2) & 0x39CE) | 1;
    EXPECT_EQ(fb[40 * 640 + 50], dark);
    EXPECT_EQ(fb[40 * 640 + 589], dark);
    EXPECT_EQ(fb[40 * 640 + 590], 0x7BDE);
    EXPECT_EQ(fb[40 * 640 + 49], 0x7BDE);
    EXPECT_EQ(fb[39 * 640 + 50], 0x7BDE);
    EXPECT_EQ(fb[89 * 640 + 300] & 1, 1);
    EXPECT_EQ(ReadText(fb, 640, 30, 25, 10), "T7 CAUSE16");
    EXPECT_EQ(ReadText(fb, 640, 30, 155, 14), "FPCSR 00000C01");
    // A glyph fills 12 x 14 pixels: the first character's cell at (60, 50).
    uint32_t top = Pattern(29, 0);  // 'T'
    for (int k = 0; k < 6; k++) {
        uint16_t expected = (top >> (5 - k)) & 1 ? kFaultInk : kFaultBackground;
        EXPECT_EQ(fb[50 * 640 + 60 + 2 * k], expected);
        EXPECT_EQ(fb[51 * 640 + 61 + 2 * k], expected);
    }
    EXPECT_EQ(ReadText(fb, 640, 132, 155, 4), "    ");
}

// A line is kept to 255 characters; a wider buffer than 640 draws boxes only.
TEST_F(FaultTest, LineBuffer) {
    char line[300];
    std::memset(line, 'Q', sizeof line);
    char text[300];
    std::memset(text, 'A', sizeof text);
    char* end = Fault_CopyText(line, text, 300);
    EXPECT_EQ(end, line + 255);
    EXPECT_EQ(line[255], 0);
    EXPECT_EQ(line[256], 'Q');
    static std::vector<uint16_t> fb(400 * 300, 0x7BDE);
    ASSERT_TRUE(BootAndRun([] {
        Fault_SetFrameBuffer(fb.data(), 400);
        Fault_Printf(10, 10, "%s", std::string(300, 'A').c_str());
    }));
    EXPECT_EQ(fb[10 * 400 + 10], ((0x7BDE >> 2) & 0x39CE) | 1);  // boxes at single scale, no glyphs
}

// The unlock wait: a press equal to step i advances; a wrong press, even one equal to step 0,
// sets the progress back to 0; reads without a new press change nothing.
TEST_F(FaultTest, UnlockSequence) {
    // First steps 0 and 1, then step 0's button again (wrong at step 2), then steps 1-9: were the
    // wrong press tried as step 0, this would unlock. Then the whole sequence, which does.
    std::vector<uint16_t> presses = {kSequence[0], kSequence[1], kSequence[0]};
    for (int i = 1; i < 10; i++) {
        presses.push_back(kSequence[i]);
    }
    for (uint16_t s : kSequence) {
        presses.push_back(s);
    }
    for (uint16_t b : presses) {
        std::array<OSContPad, 4> pads{};
        pads[0] = Pad(b);
        TheFakes().pads.push_back(pads);
        TheFakes().pads.push_back({});
    }
    static int reads;
    ASSERT_TRUE(BootAndRun([] {
        Input_Init();
        Fault_WaitButtonSequence();
        reads = TheFakes().pad_reads;
    }));
    EXPECT_EQ(reads, 2 * int(presses.size()) - 1);
}

}  // namespace
