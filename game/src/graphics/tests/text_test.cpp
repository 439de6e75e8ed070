// The text printer and its markup tags on the booted kernel: a character map and a font archive
// of the tests' own (placed where the language hook says), glyph numbers, fonts, measuring, the
// glyph loads and rectangles, colours and the tags.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel/assets.h"
#include "graphics/display_list.h"
#include "graphics/text.h"
#include "graphics/ui.h"
#include "kernel/heap.h"
#include "kernel_testing.h"
#include "pending_fakes.h"
#include "synth_cart/Formats.h"
#include "testing/DlCapture.h"

using namespace KernelTesting;
using Testing::DlCapture;

namespace {

constexpr uint32_t kCharMap = 0x500000;
constexpr uint32_t kCharMapTwoByte = 0x500400;
constexpr uint32_t kFonts = 0x501000;
constexpr uint32_t kFontsEnd = 0x540000;
constexpr uint16_t kGlyphs = 8;

uint32_t At(int32_t x, int32_t y) {
    return uint32_t(x & 0x3FF) << 14 | uint32_t(y & 0x3FF) << 2;
}

// Glyph n of every font advances 8 + n; 'A', 'B', 'C', '?', 'e' are glyphs 1-5 and the extended
// entries 0x49 and 0x59 glyphs 7 and 6.
SynthCart::CharMap Map(uint8_t single_byte) {
    SynthCart::CharMap m;
    m.single_byte = single_byte;
    m.glyph_count = kGlyphs;
    m.ascii.assign(96, 0);
    m.ascii['A' - 0x20] = 1;
    m.ascii['B' - 0x20] = 2;
    m.ascii['C' - 0x20] = 3;
    m.ascii['?' - 0x20] = 4;
    m.ascii[0x45] = 5;
    m.ascii['Z' - 0x20] = 200;  // past the fonts' 8 glyphs
    m.extended.assign(96, 0);
    m.extended[0x59] = 6;
    m.extended[0x49] = 7;
    m.kana.assign(83, 0);
    m.kana[0] = 2;
    m.kana[1] = 3;
    return m;
}

uint32_t g_char_map = kCharMap;

class TextTest : public KernelTest {
protected:
    void SetUp() override {
        KernelTest::SetUp();
        FakeCart cart(0x600000);
        cart.Put(kCharMap, SynthCart::CharMapFile(Map(1)));
        cart.Put(kCharMapTwoByte, SynthCart::CharMapFile(Map(0)));
        std::vector<SynthCart::Bytes> fonts;
        const uint16_t sizes[6][2] = {{16, 10}, {16, 12}, {16, 16}, {24, 20}, {24, 24}, {16, 16}};
        for (int slot = 0; slot < 6; slot++) {
            SynthCart::Bytes widths;
            for (int g = 0; g < kGlyphs; g++) {
                widths.push_back(uint8_t(8 + g));
            }
            fonts.push_back(SynthCart::FontEntry(widths, sizes[slot][0], sizes[slot][1], uint8_t(slot * 16)));
        }
        cart.Put(kFonts, SynthCart::Archive(fonts));
        cart.Load();
        g_char_map = kCharMap;
        TheFakes().rom_font_offset = [](int index, uint32_t) {
            return index == 0 ? g_char_map : index == 1 ? kFonts : kFontsEnd;
        };
        list.assign(16384, Gfx{});
    }
    void TearDown() override {
        TheFakes().rom_font_offset = nullptr;
        TheFakes().font_glyph = nullptr;
        TheFakes().wide_char = nullptr;
        Game_SetLanguage(0);
        Gfx_ResetColorImage();
        gGfxWritePos = nullptr;
        KernelTest::TearDown();
    }
    // Sets up a printer with the given fonts over a 320 x 240 colour image, runs the body and
    // frees the printer.
    static void WithPrinter(int32_t fonts, void (*body)()) {
        g_body = body;
        g_fonts = fonts;
        ASSERT_TRUE(BootAndRun([] {
            Text_LoadCharMaps();
            static GfxImage screen;
            static uint8_t pixels[64];
            Gfx_InitImage(&screen, 0, 2, 320, 240, pixels);
            gGfxWritePos = list.data();
            Gfx_SetColorImage(&gGfxWritePos, &screen);
            Heap_PushRegion(HeapTag("TEST"));
            ASSERT_NE(Text_CreatePrinter(g_fonts, 0), nullptr);
            Text_Begin();
            Rewind();
            g_body();
            Heap_PopRegion(HeapTag("TEST"));
        }));
    }
    static void Rewind() {
        gGfxWritePos = list.data();
    }
    static DlCapture Written() {
        DlCapture got(list.data(), gGfxWritePos, DlCapture::Calls::kKeep);
        Rewind();
        return got;
    }
    inline static std::vector<Gfx> list;
    inline static void (*g_body)();
    inline static int32_t g_fonts;
};

// The second words of the colour commands (FB first colour, FA second) in a capture.
std::vector<uint64_t> Colors(const DlCapture& got) {
    std::vector<uint64_t> out;
    for (const auto& c : got.Commands()) {
        if ((c.w0 >> 24) == 0xFB || (c.w0 >> 24) == 0xFA) {
            out.push_back(uint64_t(c.w0 >> 24) << 32 | c.w1);
        }
    }
    return out;
}
uint64_t Env(uint32_t rgba) {
    return uint64_t(0xFB) << 32 | rgba;
}
uint64_t Prim(uint32_t rgba) {
    return uint64_t(0xFA) << 32 | rgba;
}
size_t Count(const DlCapture& got, uint8_t op) {
    size_t n = 0;
    for (const auto& c : got.Commands()) {
        n += (c.w0 >> 24) == op ? 1 : 0;
    }
    return n;
}

struct GlyphCase {
    uint32_t code;
    int32_t glyph;
};
std::vector<int32_t> g_glyphs;

TEST_F(TextTest, GlyphNumbersInBothModes) {
    static const GlyphCase narrow[] = {{'A', 1}, {0x65, 5}, {0xE9, 6}, {0x85, 0}, {0x1F, 0}, {0xFF, 0}};
    static const GlyphCase wide[] = {{0xA4A2, 3 + 175}, {0x2521, 2 + 69}, {0x2330, 16}, {0x2339, 25},
                                     {0x2341, 26},      {0x2361, 149},    {0x2574, 255}, {0xA9, 7},
                                     {0xE9, 5},         {0xC1, 1},        {0x3000, 0},   {0x2475, 0}};
    g_glyphs.clear();
    ASSERT_TRUE(BootAndRun([] {
        Text_LoadCharMaps();
        for (const GlyphCase& c : narrow) {
            g_glyphs.push_back(Text_GetGlyphIndex(c.code));
        }
        g_char_map = kCharMapTwoByte;
        TextCharMapHeader* h = Text_LoadCharMaps();
        g_glyphs.push_back(h->single_byte);
        for (const GlyphCase& c : wide) {
            g_glyphs.push_back(Text_GetGlyphIndex(c.code));
        }
        g_char_map = kCharMap;
    }));
    size_t i = 0;
    for (const GlyphCase& c : narrow) {
        EXPECT_EQ(g_glyphs[i++], c.glyph) << std::hex << c.code;
    }
    EXPECT_EQ(g_glyphs[i++], 0);  // the second map is two-byte
    for (const GlyphCase& c : wide) {
        EXPECT_EQ(g_glyphs[i++], c.glyph) << std::hex << c.code;
    }
}

// A table whose offset runs past the end of the file is not taken: its glyphs are 0.
TEST_F(TextTest, TablesOutsideTheFileAreNotCopied) {
    FakeCart cart(0x600000);
    SynthCart::Bytes map = SynthCart::CharMapFile(Map(1));
    SynthCart::PutBe32(map, 4, uint32_t(map.size()) - 10);  // the ASCII table would run 86 bytes past the end
    cart.Put(kCharMap, map);
    cart.Load();
    g_glyphs.clear();
    ASSERT_TRUE(BootAndRun([] {
        Text_LoadCharMaps();
        g_glyphs.push_back(Text_GetGlyphIndex('A'));
        g_glyphs.push_back(Text_GetGlyphIndex(0xE9));
    }));
    EXPECT_EQ(g_glyphs, (std::vector<int32_t>{0, 6}));
}

struct PrinterSeen {
    int32_t default_font = -1, heights[3] = {}, after_free = -1, loaded_after_free = -1, full = -1;
    bool printer_after_full = true;
};
PrinterSeen g_printer_seen;

TEST_F(TextTest, PrinterFontsAndTheirLife) {
    g_printer_seen = {};
    ASSERT_TRUE(BootAndRun([] {
        Text_LoadCharMaps();
        PrinterSeen& s = g_printer_seen;
        TextPrinter* p = Text_CreatePrinter(4 | 16, 0);
        s.default_font = p->default_font;
        s.heights[0] = Text_GetFontHeight(4);
        s.heights[1] = Text_GetFontHeight(16);
        s.heights[2] = Text_GetFontHeight(8);
        Text_FreePrinter();
        s.after_free = Text_GetPrinter() == nullptr ? 1 : 0;
        s.loaded_after_free = Text_GetFontHeight(4);
        // A full heap: no printer, none current.
        void* rest = Heap_Alloc(uint32_t(Heap_GetFreeSize() - 64), 0);
        s.full = Text_CreatePrinter(4, 0) == nullptr ? 1 : 0;
        s.printer_after_full = Text_GetPrinter() != nullptr;
        Heap_Free(rest);
    }));
    EXPECT_EQ(g_printer_seen.default_font, 4);  // the lowest newly loaded bit
    EXPECT_EQ(g_printer_seen.heights[0], 16);
    EXPECT_EQ(g_printer_seen.heights[1], 24);
    EXPECT_EQ(g_printer_seen.heights[2], 0);
    EXPECT_EQ(g_printer_seen.after_free, 1);
    EXPECT_EQ(g_printer_seen.loaded_after_free, 0);
    EXPECT_EQ(g_printer_seen.full, 1);
    EXPECT_FALSE(g_printer_seen.printer_after_full);
}

struct MeasureCase {
    const char* text;
    int32_t spacing;
    int32_t width;
};
const MeasureCase kMeasures[] = {
    {"", 0, 0},
    {"A", 0, 9 - 2},             // advance less k (a single-bit font of slots 1-5)
    {"A", 3, 9 - 2},             // no trailing spacing
    {"AB", 1, 9 - 2 + 1 + 10 - 2},
    {"A\nBC", 0, 10 - 2 + 11 - 2},  // the wider line
    {"A<XYZ,1>B", 0, 9 - 2 + 10 - 2},  // an unknown tag is skipped
    {"Z", 0, 8 - 2},                   // a glyph outside the font is glyph 0
    {"A<DIST,3>BC", 0, 9 - 2 + 10 - 2 + 3 + 11 - 2},
    {"A<FONT,LOAD,12", 0, 9 - 2},   // a tag without its end stops the text
};
std::vector<int32_t> g_widths;

TEST_F(TextTest, MeasuringGivesTheWidestLine) {
    g_widths.clear();
    WithPrinter(4, [] {
        Text_SetFont(4, 0);
        for (const MeasureCase& c : kMeasures) {
            Game_SetLanguage(0);
            g_widths.push_back(Text_MeasureString(0, c.spacing, c.text));
        }
        g_widths.push_back(Text_MeasureFormat(4, 0, "%c%c", 'A', 'B'));
        // A formatted text keeps 511 characters.
        g_widths.push_back(Text_MeasureFormat(4, 0, "%s", std::string(600, 'A').c_str()));
        g_widths.push_back(Text_CountLines("a\nb\nc"));
        g_widths.push_back(int32_t(Written().size()));  // measuring draws nothing
    });
    // The map is single-byte: letter spacing is not used when measuring, except a DIST tag's.
    for (size_t i = 0; i < std::size(kMeasures); i++) {
        const MeasureCase& c = kMeasures[i];
        const int32_t want = c.text == std::string("AB") ? 9 - 2 + 10 - 2 : c.width;
        EXPECT_EQ(g_widths[i], want) << c.text;
    }
    EXPECT_EQ(g_widths[std::size(kMeasures)], 15);
    EXPECT_EQ(g_widths[std::size(kMeasures) + 1], 511 * (9 - 2));
    EXPECT_EQ(g_widths[std::size(kMeasures) + 2], 3);
    EXPECT_EQ(g_widths[std::size(kMeasures) + 3], 0);
}

std::vector<DlCapture> g_lists;

TEST_F(TextTest, GlyphsLoadOnceAndDrawRectangles) {
    g_lists.clear();
    WithPrinter(4, [] {
        Text_SetFont(4, 0);
        Text_Layout(Text_GetPrinter(), 11, 20, "AA", 1);
        g_lists.push_back(Written());
        Text_SetDirectDraw();
        Text_Layout(Text_GetPrinter(), 11, 20, "B", 1);
        g_lists.push_back(Written());
        // Out of the drawable range: nothing, but the cursor moves.
        g_widths.assign(1, Text_Layout(Text_GetPrinter(), 11, 481, "B", 1));
        g_lists.push_back(Written());
    });
    const uint32_t load[] = {0xF5700000, 0xE6000000, 0xF3000000, 0xE7000000, 0xF5680400, 0xF2000000};
    const DlCapture& aa = g_lists[0];
    ASSERT_EQ(aa.size(), 7u + 3 + 3);  // one load, two rectangles
    EXPECT_EQ(aa[0].w0, 0xFD700000u);
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(aa[1 + i].w0, load[i]) << i;
    }
    EXPECT_EQ(aa[3].w1, 0x0707F400u);
    EXPECT_EQ(aa[6].w1, At(15, 15));
    // The first glyph starts at x - 1; a clipped rectangle of width - 1 starting one texel in.
    EXPECT_TRUE(aa.StartsWithAt(7, {{0xE4000000 | At(25, 36), At(10, 20)}, {0xE1000000, 32 << 16}, {0xF1000000, 0x04000400}}));
    EXPECT_EQ(aa[10].w1, uint64_t(At(10 + 9 - 2, 20)));
    const DlCapture& direct = g_lists[1];
    ASSERT_EQ(direct.size(), 10u);
    EXPECT_TRUE(direct.StartsWithAt(7, {{0xE4000000 | At(26, 36), At(10, 20)}, {0xE1000000, 1 << 21}, {0xF1000000, 0x04000400}}));
    EXPECT_EQ(g_lists[2].size(), 0u);
    EXPECT_EQ(g_widths[0], 10 - 2);
}

TEST_F(TextTest, ColoursAreEmittedOnlyWhenTheyChange) {
    g_lists.clear();
    WithPrinter(4, [] {
        Text_SetColor(255, 255, 255, 255);  // already current
        Text_SetColor(10, 20, 30, 255);
        Text_SetColor(10, 20, 30, 255);
        g_lists.push_back(Written());
        text_set_alpha(128);
        Text_SetColor(10, 20, 30, 255);
        g_lists.push_back(Written());
        text_set_alpha(255);
        Text_SetColor(255, 255, 255, 255);
        Rewind();
        Text_Layout(Text_GetPrinter(), 0, 0, "<COL1,PUSH,255,0,0,255>A<COL1,POP><COL1,PUSH,255,255,255,255><COL1,POP>", 1);
        g_lists.push_back(Written());
    });
    EXPECT_EQ(Colors(g_lists[0]), (std::vector<uint64_t>{Env(0x0A141EFF)}));
    EXPECT_EQ(Count(g_lists[0], 0xE7), 1u);
    EXPECT_EQ(Colors(g_lists[1]), (std::vector<uint64_t>{Env(0x0A141E80), Prim(0xFFFFFF80)}));
    // The pushed white adds no entry, so its pop uncovers the colour below white: none is left,
    // and nothing is emitted.
    EXPECT_EQ(Colors(g_lists[2]), (std::vector<uint64_t>{Env(0xFF0000FF), Env(0xFFFFFFFF)}));
}

struct TagSeen {
    int32_t switches_to_dual = 0, switches_to_single = 0;
    uint8_t font_after_16 = 0, font_after_14 = 0, depth_after_pushes = 0, depth_after_pops = 0;
    int32_t line_step = 0, dist_english = 0, dist_other = 0;
};
TagSeen g_tags;

TEST_F(TextTest, FontColourAndSpacingTags) {
    g_tags = {};
    WithPrinter(4 | 16, [] {
        TextPrinter* p = Text_GetPrinter();
        Text_Layout(p, 0, 0, "<COL2,LOAD,0,0,255,255>", 1);
        DlCapture dual = Written();
        Text_Layout(p, 0, 0, "<COL2,LOAD,0,0,254,255><COL2,LOAD,255,255,255,255>", 1);
        DlCapture single = Written();
        g_tags.switches_to_dual = int32_t(Count(dual, 0xDE));
        g_tags.switches_to_single = int32_t(Count(single, 0xDE));
        Text_Layout(p, 0, 0, "<FONT,LOAD,24>", 1);
        g_tags.font_after_16 = p->fonts[p->font_depth];
        Text_Layout(p, 0, 0, "<FONT,LOAD,14><FONT,LOAD,12>", 1);
        g_tags.font_after_14 = p->fonts[p->font_depth];
        Text_Layout(p, 0, 0, "<FONT,PUSH,16><FONT,PUSH,16><FONT,PUSH,16><FONT,PUSH,24>", 0);
        g_tags.depth_after_pushes = p->font_depth;
        Text_Layout(p, 0, 0, "<FONT,POP><FONT,POP><FONT,POP><FONT,POP>", 0);
        g_tags.depth_after_pops = p->font_depth;
        Text_Layout(p, 0, 0, "<LINE,-4>", 1);
        g_tags.line_step = p->line_spacing;
        Text_Layout(p, 0, 0, "<DIST,3>", 1);
        g_tags.dist_english = p->letter_spacing;
        Game_SetLanguage(1);
        Text_Layout(p, 0, 0, "<DIST,3>", 1);
        g_tags.dist_other = p->letter_spacing;
        Game_SetLanguage(0);
        Rewind();
    });
    EXPECT_EQ(g_tags.switches_to_dual, 1);
    EXPECT_EQ(g_tags.switches_to_single, 1);  // the second load is different again; the white one matches
    EXPECT_EQ(g_tags.font_after_16, 16);
    EXPECT_EQ(g_tags.font_after_14, 16);  // size 14 is no font, size 12's slot is empty
    EXPECT_EQ(g_tags.depth_after_pushes, 3);
    EXPECT_EQ(g_tags.depth_after_pops, 0);
    EXPECT_EQ(g_tags.line_step, -4);
    EXPECT_EQ(g_tags.dist_english, 3);
    EXPECT_EQ(g_tags.dist_other, 0);
}

struct InlineSeen {
    int32_t width = 0, callbacks = 0;
    int16_t mark_x = 0, mark_y = 0;
    bool queue_empty_after = false;
};
InlineSeen g_inline;

TEST_F(TextTest, InlineImagesAdvanceAndAreDrawnAtTheEnd) {
    g_inline = {};
    WithPrinter(4, [] {
        static SpriteImage image{16, 16, 0, 2, 0};
        static TextInlineImage table[2];
        Text_ClearInlineImages(table, 2);
        EXPECT_EQ(Text_SetInlineImageTable(table, 0), 0);
        ASSERT_EQ(Text_SetInlineImageTable(table, 2), 1);
        ASSERT_EQ(Text_SetInlineImage(0, &image, [](TextInlineImage*, TextInlineMark* m) {
                      g_inline.callbacks++;
                      g_inline.mark_x = m->x;
                      g_inline.mark_y = m->y;
                      m->flags &= uint16_t(~2);  // the callback draws it itself
                  }, 7), 1);
        EXPECT_EQ(Text_SetInlineImage(2, &image, nullptr, 0), 0);
        Text_SetFont(4, 0);
        g_inline.width = Text_Layout(Text_GetPrinter(), 1, 40, "<TEX,0><TEX,1>", 1);
        Text_End();
        g_inline.queue_empty_after = table[0].head == nullptr;
        Text_SetInlineImageTable(table, 2);
    });
    EXPECT_EQ(g_inline.width, 16);  // entry 1 has no image
    EXPECT_EQ(g_inline.callbacks, 1);
    EXPECT_EQ(g_inline.mark_x, 0);
    EXPECT_EQ(g_inline.mark_y, 40 + 16 - 8 - 8);  // the line's centre less half the image
    EXPECT_TRUE(g_inline.queue_empty_after);
}

TEST_F(TextTest, AlignedDrawingShiftsByTheMeasuredWidth) {
    g_lists.clear();
    WithPrinter(4, [] {
        Text_SetFont(4, 0);
        Text_DrawAligned(100, 0, 2, "A");
        g_lists.push_back(Written());
        Text_DrawAlignedFormat(100, 0, 3, "%s\n%s\n", "A", "BC");
        g_lists.push_back(Written());
    });
    // Ends at x: starts 7 to the left (its first glyph one further).
    EXPECT_EQ(g_lists[0][7].w1, uint64_t(At(100 - 7 - 1, 0)));
    // Line by line, each centred, the second line 40 lower; a final newline adds nothing.
    std::vector<uint64_t> rects;
    for (const auto& c : g_lists[1].Commands()) {
        if ((c.w0 >> 24) == 0xE4) {
            rects.push_back(c.w1);
        }
    }
    EXPECT_EQ(rects, (std::vector<uint64_t>{At(100 - 3 - 1, 0), At(100 - 8 - 1, 40), At(100 - 8 - 1 + 8, 40)}));
}

struct GlyphRequest {
    uint32_t code_point;
    int32_t size;
};
std::vector<GlyphRequest> g_requests;

TEST_F(TextTest, SystemGlyphsForLatinAndTheSystemsTexts) {
    g_requests.clear();
    static uint8_t texels[8 * 16];
    TheFakes().font_glyph = [](uint32_t cp, int32_t size, int32_t* row, int32_t* width, int32_t* advance) -> const uint8_t* {
        g_requests.push_back({cp, size});
        if (cp == 0x3042) {
            return nullptr;  // no glyph: '?' is asked for
        }
        *row = 8;
        *width = 6;
        *advance = 7;
        return texels;
    };
    TheFakes().wide_char = [](uint32_t lead, uint32_t trail) { return lead == 0x81 && trail == 0x80 ? 0x3042u : 0u; };
    TheFakes().Script("lang_needs_port_glyphs", {1, 1});
    WithPrinter(4, [] {
        Text_SetFont(4, 0);
        g_widths.assign(1, Text_Layout(Text_GetPrinter(), 0, 0, "\xA9\xBE\x81\x80\x82\x81", 1));
        g_lists.assign(1, Written());
    });
    ASSERT_EQ(g_requests.size(), 5u);
    EXPECT_EQ(g_requests[0].code_point, 0x2642u);
    EXPECT_EQ(g_requests[0].size, 16);
    EXPECT_EQ(g_requests[1].code_point, 0x2640u);
    EXPECT_EQ(g_requests[2].code_point, 0x3042u);
    EXPECT_EQ(g_requests[3].code_point, uint32_t('?'));
    EXPECT_EQ(g_requests[4].code_point, uint32_t('?'));  // an unknown pair draws '?'
    EXPECT_EQ(g_widths[0], 4 * 7);
    // One texture load (the same texels every time), four rectangles of the drawn width.
    EXPECT_EQ(Count(g_lists[0], 0xFD), 1u);
    EXPECT_EQ(Count(g_lists[0], 0xE4), 4u);
}

// A UI text node draws its message as text: a doubled percent sign shows as one, nothing else
// is formatted; alignment 1 ends the text at the node's x.
TEST_F(TextTest, UiTextNodesDrawTheirMessageAligned) {
    TheFakes().message_override = [](int32_t file, int32_t entry) -> const char* {
        return file == 3 && entry == 4 ? "AB%%C %s" : nullptr;
    };
    g_widths.clear();
    WithPrinter(4, [] {
        static const uint8_t white[4] = {255, 255, 255, 255};
        static UiTextNode node;
        Ui_InitTextNode(nullptr, &node, HeapTag("TEXT"), 0, 0, 0, 0, 3, white, white, 1, 0, 3, 4);
        g_widths.push_back(Text_MeasureString(4, 0, "AB%C %s"));
        Ui_DrawText(&node.head, 200, 30);
        g_lists.assign(1, Written());
    });
    TheFakes().message_override = nullptr;
    std::vector<uint64_t> rects;
    for (const auto& c : g_lists[0].Commands()) {
        if ((c.w0 >> 24) == 0xE4) {
            rects.push_back(c.w1);
        }
    }
    EXPECT_EQ(rects.size(), 7u);  // A, B, %, C, space, %, s
    ASSERT_FALSE(rects.empty());
    EXPECT_EQ(rects[0], uint64_t(At(200 - g_widths[0] - 1, 30)));
}

TEST_F(TextTest, ScanningCollectsFacesAndEvents) {
    struct Face {
        const char* text;
        int32_t first, second;
    };
    for (Face c : {Face{"a<FACE,3,7>b", 3, 7}, Face{"<FACE,3>", 3, 0}, Face{"plain", 0, 0}}) {
        int32_t first = -5, second = -5;
        Text_ScanTags(&first, &second, c.text);
        EXPECT_EQ(first, c.first) << c.text;
        EXPECT_EQ(second, c.second) << c.text;
    }
    struct Event {
        const char* text;
        uint8_t kind, value, index;
    };
    for (Event c : {Event{"<WAZA,33,2>", 8, 2, 33}, Event{"<KOKA,4>", 12, 0, 4}, Event{"x<DOKU,1>y", 6, 1, 2},
                    Event{"<KOHRI>", 6, 0, 5}, Event{"<SUNA,-12>", 6, uint8_t(-12), 16}, Event{"<none>", 0, 0, 0}}) {
        uint8_t kind = 99, value = 99, index = 99;
        Text_ScanEventTags(&kind, &value, &index, c.text);
        EXPECT_EQ(kind, c.kind) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(index, c.index) << c.text;
    }
    // Numbers: each character counts by its place, unchecked; the first may be a sign.
    EXPECT_EQ(Text_ParseNumber("120"), 120);
    EXPECT_EQ(Text_ParseNumber("-45"), -45);
    EXPECT_EQ(Text_ParseNumber("1A"), 1 * 10 + ('A' - '0'));
    char field[kTextFieldMax + 1];
    const char* rest = Text_NextField(field, "  ABCDEFGHIJKLMNOPQRSTU,next");
    EXPECT_STREQ(field, "ABCDEFGHIJKLMNO");  // cut to the buffer
    EXPECT_STREQ(rest, "next");
}

}  // namespace
