// The menu library's lookups and bookkeeping: type, side and gauge tables, the gender sign, the
// slot checks, the cell bars' colour rule, digits and cursor, the scroll fractions and the bobbing
// pointer, the rectangle lists across frames, the background redraw, flag sets, the float
// remainder and the easing curves with the pointers of the library's data.
#include <cstring>
#include <string>

#include "fragments/menu_library/tests/menu_testing.h"
#include "data/species.h"
#include "graphics/texture.h"
#include "kernel/heap.h"
#include "pending_fakes.h"
#include "testing/SaveTesting.h"

using MenuTesting::TexRect;
using MenuTesting::Word;

namespace {

// The tests drive the library through the fixture's command buffer: Start rewinds gGfxWritePos, a
// library call writes its commands there, and Words, WordsOf or TexRects decode what lies between
// the buffer's start and the write position. Plain lookups are compared directly. Tests that
// change the shared cartridge or message fakes must put them back themselves, because the
// fixture's TearDown resets just the screen, the frame rate and the write position.
class MenuLibrary : public MenuTesting::MenuTest {};

TEST_F(MenuLibrary, TypeSideAndGaugeTables) {
    struct Case {
        int type, label, row;
    };
    // Types 10, 18, 28 and -1 must give the same pair as type 0 (label 12, row 7), so an unusual
    // or negative type still yields a row to draw with.
    for (const Case& c : {Case{0, 12, 7}, Case{1, 5, 10}, Case{7, 0, 0}, Case{10, 12, 7}, Case{18, 12, 7},
                          Case{27, 4, 8}, Case{28, 12, 7}, Case{-1, 12, 7}}) {
        EXPECT_EQ(MenuLib_GetTypeLabelIndex(c.type), c.label) << c.type;
        EXPECT_EQ(MenuLib_GetTypeColorRow(c.type), c.row) << c.type;
    }
    // The lookups return pointers into flat tables, so addresses are compared: a type row is 4
    // entries long (row 7 starts at 28), a side's colour 3 (side 2 starts at 6).
    EXPECT_EQ(MenuLib_GetTypeColor(0), &gMenuTypeColours[4 * 7]);
    EXPECT_EQ(MenuLib_GetSideColor(2), &gMenuSideColours[6]);
    EXPECT_EQ(MenuLib_GetSideColor(4), &gMenuSideColours[12]);  // the default colour
    EXPECT_EQ(MenuLib_GetSideColor(-1), &gMenuSideColours[12]);

    struct Gauge {
        float f;
        int index;
    };
    // The expected indices are eighths held to 0..7: 0.5 gives 4 and 0.125 gives 1, while 1.0
    // would give 8 and is held at 7, and -0.5 is held at 0.
    for (const Gauge& g : {Gauge{1.0f, 7}, Gauge{0.125f, 1}, Gauge{1.5f, 7}, Gauge{-0.5f, 0}, Gauge{0.5f, 4}}) {
        EXPECT_EQ(MenuLib_GetRingGaugeIndex(g.f), g.index) << g.f;
    }
}

TEST_F(MenuLibrary, SlotIconsAndErrorCodesInOrder) {
    auto& cart = KernelTesting::TheFakes().cart;
    // The fakes outlive this test, so the whole cartridge state is copied here and put back at the
    // end. The checks in between are EXPECTs, which carry on after a failure; an ASSERT would
    // return before the restore.
    const KernelTesting::FakeCartridges saved = cart;
    // The stand-ins' state (no Transfer Pak, load error 1) is never a usable cartridge.
    EXPECT_EQ(MenuLib_GetSlotCartIconIndex(0), -1);
    for (int mask : {0, 0x04, 0xFF}) {
        EXPECT_EQ(MenuLib_CheckSlotCartError(0, mask), 2) << mask;
    }
    // With pak state 0 the icon follows the cartridge kind, one lower: kind 1 gives icon 0 and
    // kind 7 gives 6. Kind 0 gives icon 7 instead of -1, which is kept for a slot whose pak state
    // rules a cartridge out.
    cart.pak_state[1] = 0;
    for (int kind : {1, 7}) {
        cart.kind[1] = kind;
        EXPECT_EQ(MenuLib_GetSlotCartIconIndex(1), kind - 1);
    }
    cart.kind[1] = 0;
    EXPECT_EQ(MenuLib_GetSlotCartIconIndex(1), 7);
    cart.pak_state[1] = 2;
    EXPECT_EQ(MenuLib_GetSlotCartIconIndex(1), -1);

    struct Case {
        int load_error, kind;
        bool first_gen, clock_fails;
        uint32_t flags;
        int mask, code;
    };
    // The rows pin the order of the checks as well as the codes. Load error 4 gives 2 even when
    // the kind, generation and clock would fail under mask 0xFF. Load error 2 gives 3 with an
    // empty mask, but 5 or 4 once mask bit 0x02 or 0x01 refuses the cartridge, so those tests come
    // first. Load errors 3 and 5 are reported as 6 under mask 0x04, and error 3 passes with mask
    // 0.
    const Case cases[] = {
        {2, 7, false, false, 0, 0, 3},      {3, 7, false, false, 0, 0x04, 6},  {3, 7, false, false, 0, 0, 0},
        {5, 7, false, false, 0, 0x04, 6},   {4, 7, false, false, 0, 0, 2},     {4, 5, true, true, 0, 0xFF, 2},
        {0, 5, false, false, 0, 0x02, 5},   {2, 5, false, false, 0, 0x02, 5},  {0, 1, true, false, 0, 0x01, 4},
        {2, 1, true, false, 0, 0x01, 4},    {0, 7, false, true, 0, 0x80, 1},   {0, 7, false, false, 0, 0x08, 7},
        {0, 7, false, false, 1 << 12, 0x08, 0}, {0, 7, false, false, 1 << 13, 0x10, 8},
        {0, 7, false, false, 0, 0x20, 9},   {0, 7, false, false, 1 << 9, 0x40, 10},
        {0, 7, false, false, 1 << 8 | 1 << 9 | 1 << 12, 0x7F, 0},
    };
    for (const Case& c : cases) {
        cart.load_error[2] = c.load_error;
        cart.kind[2] = c.kind;
        cart.first_gen[2] = c.first_gen;
        cart.clock_fails[2] = c.clock_fails;
        cart.flags[2] = c.flags;
        EXPECT_EQ(MenuLib_CheckSlotCartError(2, c.mask), c.code) << c.load_error << " mask " << c.mask;
    }
    cart = saved;
}

TEST_F(MenuLibrary, BadgesOnlyOnCartridgeIconsAndForSides0To3) {
    struct Case {
        int icon, badge;
        bool drawn;
    };
    // The badge's render mode is written only when a badge goes on the icon.
    for (const Case& c : {Case{3, 0, true}, Case{7, 3, true}, Case{8, 0, false}, Case{9, 2, false},
                          Case{3, 4, false}, Case{3, -1, false}}) {
        Start();
        MenuLib_DrawIconFaded(10, 10, c.icon, c.badge, 1.0f);
        bool badge = false;
        for (const Word& w : Words()) {
            // The match is accumulated over the whole sequence, so words written after the render
            // mode cannot clear it.
            badge = badge || w == Word{0xE200001C, 0x00504240};
        }
        EXPECT_EQ(badge, c.drawn) << c.icon << " " << c.badge;
    }
    Start();
    // Icon -1, the answer of MenuLib_GetSlotCartIconIndex for a slot without a usable cartridge,
    // must write no command at all.
    MenuLib_DrawIconFaded(10, 10, -1, 0, 1.0f);
    EXPECT_TRUE(Words().empty());
}

TEST_F(MenuLibrary, GenderSignKeepsTheTwoSpeciesWhoseNameCarriesIt) {
    KernelTesting::TheFakes().message_override = [](int32_t file, int32_t entry) -> const char* {
        return file == 13 && entry == 29 ? "M" : file == 13 && entry == 30 ? "F" : "?";
    };
    for (int species : {29, 32}) {
        CreatureRecord c{};
        c.species = uint8_t(species);
        // While the nickname equals the species name the sign is left out for these two species;
        // the second half of the loop shows that another nickname brings it back.
        std::strcpy(c.nickname, Species_GetName(species));
        EXPECT_STREQ(MenuLib_GetGenderSign(&c), "") << species;
        std::strcpy(c.nickname, "NICK");
        // The expected sign comes from the species' own gender rule with the record's zeroed DVs,
        // so this test does not fix the gender ratios: 1 means "M", 2 means "F", anything else no
        // sign.
        const int gender = Species_GetGenderFromDv(species, c.dv);
        EXPECT_STREQ(MenuLib_GetGenderSign(&c), gender == 1 ? "M" : gender == 2 ? "F" : "") << species;
    }
    KernelTesting::TheFakes().message_override = nullptr;
}

TEST_F(MenuLibrary, MoveWindowNumbersAndWidth) {
    struct Case {
        int power, accuracy;
        const char* power_text;
        const char* accuracy_text;
    };
    // Powers 0 and 1 show dashes instead of a number. Accuracy is stored out of 255 and shown as a
    // whole percentage padded to three places: 230 * 100 / 255 is 90.2, shown as " 90", and 128
    // gives 50.
    for (const Case& c : {Case{1, 255, "---", "100"}, Case{0, 230, "---", " 90"}, Case{40, 0, " 40", "  0"},
                          Case{250, 128, "250", " 50"}}) {
        char power[16], accuracy[16];
        // One size is passed for both buffers, so they must be equally long.
        MenuLib_FormatMoveNumbers(c.power, c.accuracy, power, accuracy, sizeof power);
        EXPECT_STREQ(power, c.power_text) << c.power;
        EXPECT_STREQ(accuracy, c.accuracy_text) << c.accuracy;
    }
    EXPECT_FALSE(MenuLib_MoveWindowShowsText(271));
    EXPECT_TRUE(MenuLib_MoveWindowShowsText(272));
    // Too narrow for text, a move given: the frame and the fill only, no scissor.
    Start();
    MenuLib_DrawMoveInfoWindow(10, 10, 271, 120, 5);
    EXPECT_EQ(TexRects().size(), 9u);
    EXPECT_TRUE(WordsOf(0xED).empty());
    Start();
    // At a height of 15 even the frame is left out, although the width would allow text.
    MenuLib_DrawMoveInfoWindow(10, 10, 302, 15, 5);
    EXPECT_TRUE(Words().empty());
}

TEST_F(MenuLibrary, PopupBoxGrowsAboutTheTextBlock) {
    KernelTesting::SmallHeap heap;
    Gfx_AllocDisplayLists(0x4000, 0);
    struct Case {
        float scale;
        int x, y, w, h;
    };
    // No font loaded: the text measures 0, so the box is the padding wide (2 x 10) and two lines
    // of 20 plus the padding high (52).
    for (const Case& c : {Case{1.0f, 310, 100, 20, 52}, Case{0.5f, 315, 113, 10, 26}}) {
        // Words() reads the fixture's own buffer, so the walk starts from the write position saved
        // before the call and sees just this popup's commands.
        Gfx* start = gGfxWritePos;
        MenuLib_DrawPopupText(320, 100, 4, 0, 20, 10, 6, c.scale, "AB\nCD");
        const GfxVertex* v = nullptr;
        for (const Gfx* g = start; g < gGfxWritePos; g++) {
            // This is the command that loads four vertices from index 0; its second word is their
            // address. The last such load is kept, and vertices 0 and 3 are opposite corners of
            // the box.
            if (uint32_t(g->w0) == 0x01004008) {
                v = reinterpret_cast<const GfxVertex*>(uintptr_t(g->w1));
            }
        }
        ASSERT_NE(v, nullptr) << c.scale;
        EXPECT_EQ(v[0].x, c.x) << c.scale;
        EXPECT_EQ(v[0].y, c.y) << c.scale;
        EXPECT_EQ(v[3].x - v[0].x, c.w) << c.scale;
        EXPECT_EQ(v[3].y - v[0].y, c.h) << c.scale;
    }
    Gfx_FreeDisplayLists();
}

TEST_F(MenuLibrary, SideLabelTakesThePlayerLetterAsItsVariable) {
    Testing::SaveHarness messages;  // the message variables
    KernelTesting::TheFakes().message_override = [](int32_t file, int32_t entry) -> const char* {
        if (file != 15) {
            return nullptr;
        }
        switch (entry) {
            case 25: return "YOU";
            case 12: return "SIDE2";
            case 91: return " P#20";
            case 90: return "1";
            case 89: return "4";
            default: return "?";
        }
    };
    struct Case {
        int letter, side, current;
        const char* text;
    };
    // Side 0 is the current side and takes the "YOU" text, while side 2 takes its own name.
    // Letters 1 and 4 fill variable 20 of " P#20"; 0 and 5 lie outside that range and leave the
    // variable empty, so the label ends in a bare "P".
    for (const Case& c : {Case{1, 0, 0, "YOU P1"}, Case{4, 2, 0, "SIDE2 P4"}, Case{5, 0, 0, "YOU P"},
                          Case{0, 2, 0, "SIDE2 P"}}) {
        char text[64];
        MenuLib_FormatSideLabel(text, sizeof text, c.letter, c.side, c.current);
        EXPECT_STREQ(text, c.text) << c.letter;
    }
    KernelTesting::TheFakes().message_override = nullptr;
}

TEST_F(MenuLibrary, CellRuleDigitsAndCursor) {
    struct Case {
        int n;
        uint16_t flags;
        int row;
    };
    // Which flag bit counts depends on the cell. Cell 0 goes by bit 0 and lights in row 3; cell 4,
    // within the 5 passed as third argument, goes by bit 4 and lights in row 0; cell 7, past it,
    // lights in row 2 on bit 10. Unlit, these cells use row 1.
    for (const Case& c : {Case{0, 0x0001, 3}, Case{0, 0x0000, 1}, Case{4, 0x0010, 0}, Case{4, 0x0000, 1},
                          Case{7, 0x0400, 2}, Case{7, 0x0000, 1}}) {
        EXPECT_EQ(MenuLib_GetCellRow(c.n, c.flags, 5), c.row) << c.n << " " << c.flags;
        EXPECT_EQ(MenuLib_GetCellColor(c.n, c.flags, 5), &gMenuCellColours[4 * c.row]);
    }
    // The word table is indexed by the same row as the colours, so cell 7 with bit 10 set reads
    // entry 2.
    gMenuCellWords[2] = 0x12345678;
    EXPECT_EQ(MenuLib_GetCellWord(7, 0x0400, 5), 0x12345678u);

    ScreenRect r;
    // A fractional position blends the neighbouring cells' edges. Position 0 spans 0 to 60 and
    // position 1 spans 60 to 88, so 0.5 gives 30 to 74. The cursor reaches 7 further left and 10
    // further right: 100 + 30 - 7 = 123 and 74 - 30 + 17 = 61.
    MenuLib_GetCellCursorRect(&r, 100, 50, 0.5f, 0);
    EXPECT_EQ(r.x, 123);
    EXPECT_EQ(r.y, 42);
    EXPECT_EQ(r.width, 61);
    EXPECT_EQ(r.height, 43);
    MenuLib_GetCellCursorRect(&r, 100, 50, 12.0f, 0);  // counts as 10
    EXPECT_EQ(r.x, 100 + 312 - 7);
    EXPECT_EQ(r.width, 100 + 372 + 10 - r.x);
    // With the last argument 1 the cells are 28 wide from the bar's left edge, without the 60
    // pixel cell in front: position 2 spans 56 to 84 before the margins.
    MenuLib_GetCellCursorRect(&r, 0, 50, 2.0f, 1);
    EXPECT_EQ(r.x, 56 - 7);
    EXPECT_EQ(r.width, 84 + 10 - 49);

    MenuLib_EmitDigitRect(10, 20, 3);
    const std::vector<TexRect> d = TexRects();
    ASSERT_EQ(d.size(), 1u);
    // Corners are in quarter pixels, so 32 by 56 is a digit of 8 by 14 pixels. The texture
    // coordinate has five fraction bits: digit 3 starts at texel 3 * 8 = 24.
    EXPECT_EQ(d[0].xh - d[0].xl, 32);
    EXPECT_EQ(d[0].yh - d[0].yl, 56);
    EXPECT_EQ(d[0].s, 24 * 32);

    // Lit digits invert; only a change of state writes colours.
    Start();
    MenuLib_SetCellHighlight(1, 1);
    MenuLib_SetCellHighlight(1, 0);
    MenuLib_SetCellHighlight(0, 0);
    const std::vector<Word> env = WordsOf(0xFB);
    // The repeated lit call adds nothing, so three calls leave two environment colours: opaque
    // black for lit, then opaque white for unlit.
    ASSERT_EQ(env.size(), 2u);
    EXPECT_EQ(env[0].w1, 0x000000FFu);
    EXPECT_EQ(env[1].w1, 0xFFFFFFFFu);
}

TEST_F(MenuLibrary, CellBarsDrawEveryDigitWithItsLitState) {
    Start();
    MenuLib_DrawCellBar9(20, 30, 0x0006, 5);
    // Digits 1-9 at x + 70 + 28 i; cells 1 and 2 lit: the colours invert before 3.
    std::vector<TexRect> d = TexRects();
    ASSERT_EQ(d.size(), 9u);
    for (int i = 0; i < 9; i++) {
        EXPECT_EQ(d[size_t(i)].xl, (20 + 70 + 28 * i) * 4);
        EXPECT_EQ(d[size_t(i)].s, (i + 1) * 8 * 32);
    }
    EXPECT_EQ(WordsOf(0xFB).back().w1, 0xFFFFFFFFu);  // unlit from digit 3 on

    Start();
    MenuLib_DrawCellBar16(0, 30, 0, 16);
    d = TexRects();
    // Nine single digits are followed by five two-digit numbers of two rectangles each. Number 10
    // sits in the cell starting at 28 * 10, with its digits 5 and 14 pixels in.
    ASSERT_EQ(d.size(), 9u + 2 * 5);
    EXPECT_EQ(d[9].xl, (28 * 10 + 5) * 4);  // "1" of 10
    EXPECT_EQ(d[9].s, 8 * 32);
    EXPECT_EQ(d[10].xl, (28 * 10 + 14) * 4);
    EXPECT_EQ(d[10].s, 0);
}

TEST_F(MenuLibrary, ScrollFractionsAndTheBobbingPointer) {
    // Both outputs start at -1 so that a 0 below proves the call wrote them.
    int above = -1, below = -1;
    // The fraction is the position over count - 1, so a single entry would divide by zero; it must
    // give 0 with neither arrow. Position 1 of 5 gives 1 / 4.
    EXPECT_FLOAT_EQ(MenuLib_GetScrollFraction(0, 1, &above, &below), 0.0f);
    EXPECT_EQ(above, 0);
    EXPECT_EQ(below, 0);
    EXPECT_FLOAT_EQ(MenuLib_GetScrollFraction(3, 4, &above, &below), 1.0f);
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 0);
    EXPECT_FLOAT_EQ(MenuLib_GetScrollFraction(1, 5, &above, &below), 0.25f);
    EXPECT_EQ(below, 1);

    // One period is 24 sixtieths at either rate: 20 frames at 50 Hz, 24 at 60 Hz.
    for (int rate : {50, 60}) {
        Video_SetFrameRateForTests(rate);
        float phase = 0.0f;
        float peak = 0.0f;
        // The fixture sets one retrace per frame, which is 1.2 sixtieths at 50 Hz and 1 at 60 Hz,
        // so 20 * 1.2 and 24 * 1 both make one period of 24 and bring the caller's phase back to
        // 0.
        const int frames = rate == 50 ? 20 : 24;
        for (int i = 0; i < frames; i++) {
            peak = std::max(peak, MenuLib_DrawBobbingPointer(0, 0, &phase));
        }
        EXPECT_NEAR(phase, 0.0f, 1e-3f) << rate;
        EXPECT_NEAR(peak, 6.0f, 1e-3f) << rate;
    }
}

TEST_F(MenuLibrary, RectangleMarksAcrossFrames) {
    std::vector<uint8_t> memory(4096);
    HeapArena* arena = Heap_InitArena(memory.data(), uint32_t(memory.size()));
    MenuRectList* lists = MenuLib_CreateRectLists(arena, 1, 1);
    ASSERT_NE(lists, nullptr);
    EXPECT_EQ(lists->capacity, 5);

    // A frame is a swap, then the adds, then the diff, in that order: the diff compares the list
    // just filled with the one from the frame before. The text passes its own changed flag because
    // its rectangle stays the same when its contents differ.
    auto frame = [&](int16_t panel_x, bool text_changed) {
        MenuLib_SwapRectLists(lists);
        MenuLib_AddRect(lists, 0x54455854, text_changed, 10, 10, 100, 20);  // "TEXT"
        MenuLib_AddRect(lists, 0x1000, 0, panel_x, 200, 50, 50);
        MenuLib_AddRect(lists, 0x1001, 0, 400, 200, 50, 50);
        MenuLib_AddRect(lists, 0x1002, 0, 400, 400, 0, 50);
        MenuLib_DiffRectLists(lists);
    };
    frame(100, false);  // the first frame: every element new
    EXPECT_EQ(MenuLib_IsRectMarked(lists, 0x1001), 1);
    EXPECT_EQ(MenuLib_IsRectMarked(lists, 0x1002), 0);  // empty
    EXPECT_EQ(MenuLib_IsRectMarked(lists, 0x9999), 1);  // not listed
    frame(100, false);  // still: marked once more for the other frame buffer
    EXPECT_EQ(MenuLib_IsRectMarked(lists, 0x1001), 1);
    frame(100, false);  // still for two frames: nothing to draw
    EXPECT_EQ(MenuLib_IsRectMarked(lists, 0x1001), 0);
    EXPECT_EQ(MenuLib_IsRectMarked(lists, 0x1000), 0);
    EXPECT_EQ(MenuLib_IsRectMarked(lists, 0x54455854), 0);

    // The panel now spans x 380 to 430 and overlaps 0x1001 at 400 to 450 in the same rows, so
    // 0x1001 is marked although it did not move.
    frame(380, true);  // the panel moves onto the other one; the text changes
    EXPECT_EQ(MenuLib_IsRectMarked(lists, 0x1000), 1);
    EXPECT_EQ(MenuLib_IsRectMarked(lists, 0x1001), 1);
    EXPECT_EQ(MenuLib_IsRectMarked(lists, 0x54455854), 1);
    frame(380, false);
    EXPECT_EQ(MenuLib_IsRectMarked(lists, 0x54455854), 1);  // carried over
    frame(380, false);
    EXPECT_EQ(MenuLib_IsRectMarked(lists, 0x54455854), 0);
    // A mark can also be set by hand after the diff, without a new frame.
    MenuLib_MarkRect(lists, 0x54455854, 1);
    EXPECT_EQ(MenuLib_IsRectMarked(lists, 0x54455854), 1);

    // A full list drops later keys with one line a frame and writes nothing past its entries.
    ::testing::internal::CaptureStderr();
    MenuLib_SwapRectLists(lists);
    if (lists->current != 0) {
        MenuLib_SwapRectLists(lists);  // fill the first list: the second follows it in memory
    }
    std::vector<MenuRect> other(lists->lists[1], lists->lists[1] + lists->capacity);
    // Eight keys go into five entries: 1 to 5 are kept and 6 to 8 dropped. A dropped key counts as
    // not listed and therefore reads as marked, so its element is drawn rather than left stale.
    for (uint32_t k = 1; k <= 8; k++) {
        MenuLib_AddRect(lists, k, 0, 0, 0, 10, 10);
    }
    EXPECT_EQ(lists->counts[lists->current], 5);
    EXPECT_EQ(MenuLib_IsRectMarked(lists, 7), 1);  // not listed
    // The second list lies directly behind the first, so an entry written past the end would
    // change these bytes.
    EXPECT_EQ(std::memcmp(other.data(), lists->lists[1], other.size() * sizeof(MenuRect)), 0);
    const std::string text = ::testing::internal::GetCapturedStderr();
    // Equal first and last positions mean the message does not occur twice, but they are also
    // equal when it is missing, which is why the npos check follows.
    EXPECT_EQ(text.find("[menu] rectangle list full"), text.rfind("[menu] rectangle list full"));
    EXPECT_NE(text.find("[menu] rectangle list full"), std::string::npos);
}

TEST_F(MenuLibrary, BackgroundRectangleIsClampedToTheScreen) {
    std::vector<uint16_t> picture(640 * 480);
    // The rectangle spans x -20 to 80 and y 470 to 510, which leaves 0 to 80 and 470 to 480. It
    // may be drawn in several strips, so the first one gives the top left corner and the last one
    // the bottom right.
    MenuLib_DrawBackgroundRect(picture.data(), -20, 470, 100, 40);
    const std::vector<TexRect> r = TexRects();
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r.front().xl, 0);
    EXPECT_EQ(r.front().yl, 470 * 4);
    EXPECT_EQ(r.back().xh, 80 * 4);
    EXPECT_EQ(r.back().yh, 480 * 4);
    Start();
    // One rectangle starts at the right edge and the other ends at row 0 (-50 + 50), so nothing
    // remains of either after clamping.
    MenuLib_DrawBackgroundRect(picture.data(), 640, 0, 10, 10);
    MenuLib_DrawBackgroundRect(picture.data(), 0, -50, 10, 50);
    EXPECT_TRUE(Words().empty());
    // A full-width rectangle in strips of whole rows, no row drawn twice.
    Start();
    MenuLib_DrawBackgroundRect(picture.data(), 0, 0, 640, 480);
    int rows = 0;
    for (const TexRect& t : TexRects()) {
        EXPECT_EQ(t.yl, rows * 4);
        rows = t.yh / 4;
    }
    EXPECT_EQ(rows, 480);
}

TEST_F(MenuLibrary, FlagsAndRemainder) {
    // The block has eight words; the ninth is a guard that must keep its value through both calls.
    uint32_t block[9] = {1, 2, 3, 4, 5, 6, 7, 8, 0xABCD};
    MenuLib_SetAllFlags(block, 1);
    for (int i = 0; i < 8; i++) EXPECT_EQ(block[i], 0xFFFFFFFFu);
    MenuLib_SetAllFlags(block, 0);
    for (int i = 0; i < 8; i++) EXPECT_EQ(block[i], 0u);
    EXPECT_EQ(block[8], 0xABCDu);
    EXPECT_FLOAT_EQ(MenuLib_FloatRemainder(25.5f, 24.0f), 1.5f);
    // The remainder takes the sign of the dividend, and a zero divisor gives 0 where fmod would
    // give NaN.
    EXPECT_FLOAT_EQ(MenuLib_FloatRemainder(-25.5f, 24.0f), -1.5f);
    EXPECT_FLOAT_EQ(MenuLib_FloatRemainder(5.0f, 0.0f), 0.0f);
}

TEST_F(MenuLibrary, CurvesAndTheLibrarysPointers) {
    using Curve = float (*)(float);
    struct Row {
        Curve curve;
        float half;
    };
    // The curves all run from 0 to 1 and are held at those ends outside the range, so the value at
    // one half is what tells most of them apart.
    const Row rows[] = {
        {MenuLib_CurveLinear, 0.5f},     {MenuLib_CurveSine, 0.70710677f},   {MenuLib_CurveCosine, 0.29289323f},
        {MenuLib_CurveSmooth, 0.5f},     {MenuLib_CurveSquare, 0.25f},       {MenuLib_CurveSquareRoot, 0.70710677f},
        {MenuLib_CurveCube, 0.125f},     {MenuLib_CurveCentredCube, 0.5f},
    };
    for (const Row& r : rows) {
        EXPECT_FLOAT_EQ(r.curve(0.0f), 0.0f);
        EXPECT_NEAR(r.curve(0.5f), r.half, 1e-6f);
        EXPECT_FLOAT_EQ(r.curve(1.0f), 1.0f);
        EXPECT_FLOAT_EQ(r.curve(-0.5f), 0.0f);
        EXPECT_FLOAT_EQ(r.curve(1.5f), 1.0f);
    }
    // The centred cube shares 0.5 at one half with the linear and smooth curves, so a second point
    // is needed: 0.5 + 4 * (0.25 - 0.5)^3 = 0.4375.
    EXPECT_NEAR(MenuLib_CurveCentredCube(0.25f), 0.4375f, 1e-6f);

    // The tests' map places the curves at 0x81600100, 0x81600200 ...
    gMenuEaseTable[0] = 0x81600500;
    gMenuEaseX = 0x81600200;
    // The addresses follow the order of the rows above, 0x100 apart. Entry 0 becomes 0x81600300,
    // the cosine that Menu_EaseB returns, and entry 4 becomes 0x81600700, the cube that
    // MenuLib_Ease4 returns.
    for (int i = 0; i < 5; i++) gMenuEaseCurves[i] = 0x81600100u + 0x100u * uint32_t(i + 2);
    EXPECT_FLOAT_EQ(MenuLib_EaseCurve(0.5f), 0.25f);
    EXPECT_NEAR(Menu_EaseA(0.5f), 0.70710677f, 1e-6f);
    EXPECT_NEAR(Menu_EaseB(0.5f), 0.29289323f, 1e-6f);
    EXPECT_FLOAT_EQ(MenuLib_Ease4(0.5f), 0.125f);

    // An address without a host routine is never called: linear, with one line for it.
    ::testing::internal::CaptureStderr();
    // This address lies 4 bytes past the linear curve's and matches no routine. The fallback still
    // holds its result to 1, and two calls through the same address log a single line.
    gMenuEaseX = 0x81600104;
    EXPECT_FLOAT_EQ(Menu_EaseA(0.25f), 0.25f);
    EXPECT_FLOAT_EQ(Menu_EaseA(2.0f), 1.0f);
    const std::string text = ::testing::internal::GetCapturedStderr();
    const std::string line = "[menu] no easing routine at 0x81600104";
    EXPECT_NE(text.find(line), std::string::npos);
    EXPECT_EQ(text.find(line), text.rfind(line));
}

}  // namespace
