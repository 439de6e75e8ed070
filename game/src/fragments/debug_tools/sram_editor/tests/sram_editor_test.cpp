// The SRAM editor over the cartridge fakes: the RAM's pages and their limits, the cursor at the
// page's edges, the accelerating repeat (A held on Write writes again), the two-digit byte editor,
// and a port without a usable cartridge that shows the image unchanged and writes nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fragments/debug_tools/sram_editor/sram_editor.h"
#include "kernel_testing.h"
#include "libultra/os_cont.h"
#include "pending_fakes.h"

namespace {

using KernelTesting::Recorder;
using KernelTesting::TheFakes;

class SramEditor : public ::testing::Test {
  protected:
    void SetUp() override {
        TheFakes() = KernelTesting::Fakes{};
        Recorder::Get().Clear();
        std::memset(&gSramEditor, 0, sizeof gSramEditor);
    }
    // A usable cartridge of the kind in slot 0, its RAM counting up.
    static void Insert(int32_t kind, uint32_t size) {
        auto& cart = TheFakes().cart;
        cart.kind[0] = kind;
        cart.load_error[0] = 0;
        cart.ram[0].resize(size);
        for (uint32_t i = 0; i < size; i++) {
            cart.ram[0][i] = uint8_t(i * 7);
        }
    }
    static int32_t Writes() {
        int32_t n = 0;
        for (const std::string& e : Recorder::Get().Entries()) {
            n += e.rfind("GbCart_WriteRam", 0) == 0 ? 1 : 0;
        }
        return n;
    }
};

// A 32 KiB RAM's last page starts at 0x7F80 (C-right from 0x7800 stops there), a kind-7 cartridge's
// 64 KiB at 0xFF80; C-left and C-up stop at 0.
TEST_F(SramEditor, PagesStopAtTheRamsLastPage) {
    struct Case {
        int32_t kind;
        uint32_t size, read;
        int32_t limit;
    };
    for (const Case& c : {Case{5, 0x8000, 0x8000, 0x7F80}, Case{1, 0x8000, 0x8000, 0x7F80},
                          Case{7, 0x10000, 0x10000, 0xFF80}}) {
        SCOPED_TRACE(c.kind);
        SetUp();
        Insert(c.kind, c.size);
        SramEditor_Start();
        EXPECT_EQ(Recorder::Get().Count("GbCart_ReadRam 0 0x0 0x" + (c.read == 0x8000 ? std::string("8000") : "10000")),
                  1);
        EXPECT_EQ(Recorder::Get().Count("GbCart_EndAccess 0"), 1);
        EXPECT_EQ(gSramEditor.ram[0x7FFF], uint8_t(0x7FFF * 7));
        EXPECT_EQ(gSramEditor.top_limit, c.limit);
        gSramEditor.mode = 1;
        gSramEditor.top = c.limit - 0x780;
        SramEditor_HandleBrowse(R_CBUTTONS);
        EXPECT_EQ(gSramEditor.top, c.limit);
        SramEditor_HandleBrowse(D_CBUTTONS);
        EXPECT_EQ(gSramEditor.top, c.limit);
        gSramEditor.top = 2048;
        SramEditor_HandleBrowse(L_CBUTTONS);
        EXPECT_EQ(gSramEditor.top, 0);
        gSramEditor.top = 100;
        SramEditor_HandleBrowse(U_CBUTTONS);
        EXPECT_EQ(gSramEditor.top, 0);
    }
}

// Row 15 of the last page keeps row and top on d-down; row 0 with top 8 goes to top 0; the columns
// wrap; the cursor's offset follows.
TEST_F(SramEditor, TheCursorAtThePagesEdges) {
    Insert(5, 0x8000);
    SramEditor_Start();
    gSramEditor.mode = 1;
    gSramEditor.top = 0x7F80;
    gSramEditor.row = 15;
    gSramEditor.column = 7;
    SramEditor_HandleBrowse(D_JPAD);
    EXPECT_EQ(gSramEditor.row, 15);
    EXPECT_EQ(gSramEditor.top, 0x7F80);
    EXPECT_EQ(gSramEditor.cursor, 0x7FFF);
    SramEditor_HandleBrowse(R_JPAD);
    EXPECT_EQ(gSramEditor.column, 0);
    SramEditor_HandleBrowse(L_JPAD);
    EXPECT_EQ(gSramEditor.column, 7);
    gSramEditor.top = 8;
    gSramEditor.row = 0;
    SramEditor_HandleBrowse(U_JPAD);
    EXPECT_EQ(gSramEditor.top, 0);
    EXPECT_EQ(gSramEditor.row, 0);
    gSramEditor.row = 3;
    SramEditor_HandleBrowse(U_JPAD);
    EXPECT_EQ(gSramEditor.row, 2);
    EXPECT_EQ(gSramEditor.cursor, 23);
    SramEditor_HandleBrowse(B_BUTTON);
    EXPECT_EQ(gSramEditor.mode, 0);
}

// Held, a button repeats after 10 frames, then after 3, 2, 1 frames, then every frame: A held on
// Write writes the whole RAM each time, the same-cartridge check and the end of the access around it.
TEST_F(SramEditor, AHeldOnWriteWritesAgainFasterAndFaster) {
    Insert(7, 0x10000);
    SramEditor_Start();
    SramEditor_HandleMenu(SramEditor_ReadPadRepeat(0, R_JPAD));
    ASSERT_EQ(gSramEditor.button, 2);
    Recorder::Get().Clear();
    std::string frames;
    for (int frame = 0; frame < 22; frame++) {
        const uint16_t bit = SramEditor_ReadPadRepeat(A_BUTTON, frame == 0 ? A_BUTTON : 0);
        EXPECT_EQ(SramEditor_HandleMenu(bit), 1);
        frames += bit == A_BUTTON ? 'A' : '.';
    }
    EXPECT_EQ(frames, "A..........A...A..A.AA");
    EXPECT_EQ(Writes(), 6);
    EXPECT_EQ(Recorder::Get().Count("GbCart_WriteRam 0 0x0 0x10000"), 6);
    EXPECT_EQ(Recorder::Get().Count("GbCart_RequireSameCart 0"), 6);
    EXPECT_EQ(Recorder::Get().Count("GbCart_EndAccess 0"), 6);
    // Left and right ring round Edit, Write, Exit; up and down keep it; B goes to Exit, A there leaves.
    SramEditor_HandleMenu(R_JPAD);
    EXPECT_EQ(gSramEditor.button, 0);
    SramEditor_HandleMenu(R_JPAD);
    EXPECT_EQ(gSramEditor.button, 1);
    SramEditor_HandleMenu(U_JPAD);
    EXPECT_EQ(gSramEditor.button, 1);
    SramEditor_HandleMenu(B_BUTTON);
    EXPECT_EQ(gSramEditor.button, 0);
    EXPECT_EQ(SramEditor_HandleMenu(A_BUTTON), 0);
}

// The byte editor works on two hex digits only: wrapping digits, the index within 0-1, A stores the
// value at the cursor, B leaves it; Write then carries the change.
TEST_F(SramEditor, TwoDigitsOnly) {
    Insert(5, 0x8000);
    SramEditor_Start();
    SramEditor_HandleMenu(A_BUTTON);  // Edit
    ASSERT_EQ(gSramEditor.mode, 1);
    gSramEditor.ram[0x0A] = 0xF0;
    SramEditor_HandleBrowse(R_JPAD);
    SramEditor_HandleBrowse(R_JPAD);
    SramEditor_HandleBrowse(D_JPAD);  // row 1, column 2: offset 10
    SramEditor_HandleBrowse(A_BUTTON);
    ASSERT_EQ(gSramEditor.mode, 2);
    EXPECT_EQ(gSramEditor.cell_x, 180 + 68);
    EXPECT_EQ(gSramEditor.cell_y, 127);
    SramEditor_HandleByteEdit(U_JPAD, 0);  // low digit 0 -> 1
    SramEditor_HandleByteEdit(L_JPAD, 0);
    SramEditor_HandleByteEdit(L_JPAD, 0);  // stays on the high digit
    EXPECT_EQ(gSramEditor.digit_index, 1);
    SramEditor_HandleByteEdit(U_JPAD, 0);  // F -> 0
    SramEditor_HandleByteEdit(D_JPAD, 0);  // 0 -> F
    SramEditor_HandleByteEdit(D_JPAD, 0);  // F -> E
    EXPECT_EQ(SramEditor_HandleByteEdit(0, A_BUTTON), 1);
    EXPECT_EQ(gSramEditor.ram[0x0A], 0xE1);
    EXPECT_EQ(gSramEditor.mode, 1);
    SramEditor_HandleBrowse(A_BUTTON);
    SramEditor_HandleByteEdit(U_JPAD, 0);
    EXPECT_EQ(SramEditor_HandleByteEdit(0, B_BUTTON), 2);
    EXPECT_EQ(gSramEditor.ram[0x0A], 0xE1);
    SramEditor_HandleBrowse(B_BUTTON);
    SramEditor_HandleMenu(R_JPAD);
    SramEditor_HandleMenu(A_BUTTON);
    EXPECT_EQ(TheFakes().cart.ram[0][0x0A], 0xE1);
    EXPECT_EQ(TheFakes().cart.ram[0][0x0B], uint8_t(0x0B * 7));
}

// Without a usable cartridge the image stays as it was and Write puts nothing anywhere.
TEST_F(SramEditor, NoUsableCartridgeWritesNothing) {
    TheFakes().cart.ram[0].assign(0x8000, 0x11);
    gSramEditor.ram[5] = 0x42;
    SramEditor_Start();
    EXPECT_EQ(gSramEditor.ram[5], 0x42);
    EXPECT_EQ(gSramEditor.top_limit, 0x7F80);
    gSramEditor.button = 2;
    SramEditor_HandleMenu(A_BUTTON);
    EXPECT_EQ(TheFakes().cart.ram[0][5], 0x11);
}

}  // namespace
