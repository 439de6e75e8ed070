// The board's texts on a test font: the image holds a character map and a font archive of its own
// (named through the language hook's font offsets: the synthetic image's ROM table lies where the
// game's own font would be), so every character of message file 18 but the space is a glyph
// rectangle of the font's cell. Absent message entries draw nothing for their line, the continues
// line shows the count the record holds when the text pass runs (never below 0), variants 8 and
// above put their options at the element's origin, and the title's icon goes only with a title and
// the second round.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "fragments/match_screen/match_screen.h"
#include "game_testing/test_pads.h"
#include "graphics/display_list.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/input.h"
#include "graphics/sprite.h"
#include "match_testing.h"
#include "testing/DlCapture.h"

using MatchTesting::MatchTest;

namespace {

constexpr int kMessageArchive = 2;
constexpr int kGlyphHeight = 20;  // the cell of font slot 3 (flag 8), which the board's texts use
constexpr uint16_t kGlyphs = 8;

// Lines of glyphs: y -> the glyphs' left edges, in drawing order.
using Lines = std::map<int, std::vector<int>>;

Lines GlyphLines(const Testing::DlCapture& c) {
    Lines lines;
    for (const Testing::DlCommand& d : c.Commands()) {
        if ((d.w0 >> 24) != 0xE4) continue;
        const uint32_t a = d.w0, b = uint32_t(d.w1);
        const int x = int(b >> 14 & 0x3FF), y = int(b >> 2 & 0x3FF), bottom = int(a >> 2 & 0x3FF);
        if (bottom - y == kGlyphHeight) lines[y].push_back(x);
    }
    return lines;
}

uint16_t g_pixels[4];
GfxImage g_screen{0, 2, 640, 480, g_pixels, nullptr};

template <typename Draw>
Lines Capture(Draw draw) {
    KernelTesting::TheFakes().ResetList();
    Gfx_SetColorImage(&gGfxWritePos, &g_screen);
    const Gfx* start = gGfxWritePos;
    draw();
    return GlyphLines(Testing::DlCapture(start, gGfxWritePos, Testing::DlCapture::Calls::kKeep));
}

// Whether the capture loads the texels of sprite 284's first image (the second-round icon).
template <typename Draw>
bool LoadsIcon(Draw draw) {
    KernelTesting::TheFakes().ResetList();
    Gfx_SetColorImage(&gGfxWritePos, &g_screen);
    const Gfx* start = gGfxWritePos;
    draw();
    const void* pixels = Sprite_GetPixels(Sprite_Get(284, 0));
    for (const Testing::DlCommand& d : Testing::DlCapture(start, gGfxWritePos, Testing::DlCapture::Calls::kKeep).Commands()) {
        if ((d.w0 >> 24) == 0xFD && d.w1 == uint64_t(reinterpret_cast<uintptr_t>(pixels))) return true;
    }
    return false;
}

// File 18 of the test: entry e is "T" and e in letters (no spaces, which have no glyph here) but
// for the formatted ones (9 and 10 a player's number, 12 the wins, 19 the continues), entry 11
// absent (its offset past the file), the titles of mode words 0 and 1 (85 and 83) present and
// that of mode word 2 (84) absent.
SynthCart::Bytes MessageFile18() {
    std::vector<std::string> texts(86);
    for (int e = 0; e < 86; e++) texts[size_t(e)].assign(1, 'T').append(size_t(1 + e % 5), char('A' + e % 26));
    texts[9] = "P#01";
    texts[10] = "P#01P#02";
    texts[12] = "#02W";
    texts[19] = "#02";
    texts[83] = "TITLE";
    texts[85] = "CUP";
    SynthCart::Bytes file = SynthCart::MessageFile(texts);
    for (int e : {11, 84}) SynthCart::PutBe32(file, 4 + 4 * size_t(e), 0x00FFFFF0u);
    return file;
}

class MatchTexts : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        cart.SetArchiveFile(kMessageArchive, 18, MessageFile18());
        Testing::UseTestFont(cart, kGlyphs);
        LoadCart(cart);
    }
    void TearDown() override {
        KernelTesting::TheFakes().rom_font_offset = nullptr;
        MatchTest::TearDown();
    }
};

MatchScreenContext g_context;
MatchRecord g_record;

// On the game thread: the fragment, its message file, the printer with the board's fonts and an
// empty board that is on, handed the context and its record.
MatchBoard* FreshBoard() {
    Testing::LoadFragment(kLinkRange_fragment20);
    Archive_OpenCommon(kAssetSprites | kAssetMessages);
    Msg_LoadFile(18);
    Sprite_LoadFile(284);
    Text_LoadCharMaps();
    Text_CreatePrinter(12, 0);
    MatchBoard* b = MatchScreen_Board();
    std::memset(b, 0, sizeof *b);
    b->flags = kBoardOn;
    std::memset(&g_context, 0, sizeof g_context);
    g_record = Testing::MakeMatchRecord({});
    g_context.record = &g_record;
    b->context = &g_context;
    return b;
}

BoardElement* Shown(MatchBoard* b, int i, int16_t kind, int16_t x, int16_t y, int16_t w, int16_t h) {
    BoardElement& e = b->elements[i];
    e.kind = kind;
    e.state = 2;
    e.home_x = x;
    e.home_y = y;
    e.width = w;
    e.height = h;
    return &e;
}

// The glyphs of a line left and right of x.
std::pair<int, int> Split(const std::vector<int>& line, int x) {
    const int left = int(std::count_if(line.begin(), line.end(), [x](int g) { return g < x; }));
    return {left, int(line.size()) - left};
}

TEST_F(MatchTexts, AnAbsentEntryDrawsNothingForItsLineAndTheOthersAreDrawn) {
    static Lines lines;
    ASSERT_TRUE(RunOnGame([] {
        MatchBoard* b = FreshBoard();
        BoardElement* e = Shown(b, 0, kBoardRecordBox, 100, 100, 300, 180);
        e->record.participants[0][0] = 0xFF;  // a computer: entry 11, absent
        e->record.participants[1][0] = 1;     // one player: entry 9 with the participant's number
        e->record.player_counts[1] = 1;
        e->record.wins[0] = 3;
        e->record.wins[1] = 12;
        lines = Capture([b] { MatchScreen_PassTexts(b); });
    }));
    ASSERT_EQ(lines.size(), 3u) << "the header and one line per side";
    auto line = lines.begin();
    EXPECT_EQ(line->second.size(), 5u) << "the header, entry 8 (TIIII)";
    ++line;
    EXPECT_EQ(Split(line->second, 250), std::pair(0, 2)) << "side 1: no name (entry 11 is absent), its wins 3W";
    ++line;
    EXPECT_EQ(Split(line->second, 250), std::pair(2, 3)) << "side 2: P2, then 12W";
}

TEST_F(MatchTexts, TheContinuesLineShowsTheCountAfterTheFramesStepAndNeverBelowZero) {
    static Lines before, after, negative;
    ASSERT_TRUE(RunOnGame([] {
        MatchBoard* b = FreshBoard();
        static MenuOptionRow options[2] = {{1, 1, 0, 1, 200}, {1, 0, 1, 2, 201}};
        BoardElement* menu = Shown(b, 0, kBoardMenuBox, 100, 100, 400, 160);
        menu->menu.type = 2;  // the continues line at (291, 120)
        menu->menu.option_count = 2;
        menu->menu.second_word = 1;
        menu->menu.enabled[0] = menu->menu.enabled[1] = 1;
        menu->menu.options = options;
        b->step = 14;
        b->frame = 9;
        g_record.continues = 10;
        before = Capture([b] { MatchScreen_PassTexts(b); });
        // A chooses the first option, which costs a continue; the text pass of the same frame
        // shows what is left.
        static InputPad pad{};
        InputPad* saved = KernelTesting::PutPad(0, &pad);
        pad.pressed = 0x8000;
        MatchScreen_UpdateMenus();
        KernelTesting::PutPad(0, saved);
        after = Capture([b] { MatchScreen_PassTexts(b); });
        g_record.continues = 0xFFFF;
        negative = Capture([b] { MatchScreen_PassTexts(b); });
    }));
    // The continues line is the one right of x 300, shadowed (two lines two pixels apart).
    auto count = [](const Lines& lines) {
        int n = 0;
        for (const auto& [y, glyphs] : lines) n += Split(glyphs, 300).second;
        return n / 2;
    };
    EXPECT_EQ(count(before), 2) << "10";
    EXPECT_EQ(count(after), 1) << "9";
    EXPECT_EQ(count(negative), 1) << "a count below 0 shows 0";
}

TEST_F(MatchTexts, VariantsFromEightPutTheirOptionsAtTheOrigin) {
    static Lines one, eight;
    ASSERT_TRUE(RunOnGame([] {
        MatchBoard* b = FreshBoard();
        static MenuOptionRow options[2] = {{1, 0, 0, 1, 200}, {1, 0, 1, 2, 201}};
        BoardElement* menu = Shown(b, 0, kBoardMenuBox, 100, 100, 400, 160);
        menu->menu.option_count = 2;
        menu->menu.enabled[0] = menu->menu.enabled[1] = 1;
        menu->menu.options = options;
        menu->menu.cursor = 1;
        menu->menu.type = 1;
        one = Capture([b] { MatchScreen_PassTexts(b); });
        menu->menu.type = 8;
        eight = Capture([b] { MatchScreen_PassTexts(b); });
    }));
    // Variant 1: the title (entry 16, TQQ) and the options from (100, 50); each text with its
    // shadow two pixels right and down.
    auto layout = [](const Lines& lines) {
        std::vector<std::pair<int, int>> at;  // (y, left) of each line, from the first line's
        for (const auto& [y, glyphs] : lines) {
            at.emplace_back(y - lines.begin()->first, *std::min_element(glyphs.begin(), glyphs.end()));
        }
        return at;
    };
    ASSERT_EQ(one.size(), 6u);
    EXPECT_EQ(one.begin()->second.size(), 3u);
    const auto a = layout(one);
    const int x = a[2].second - 100;  // where a text drawn at the element's x starts
    EXPECT_EQ(a, (std::vector<std::pair<int, int>>{
                     {0, a[0].second}, {2, a[0].second + 2}, {38, x + 100}, {40, x + 102}, {63, x + 100}, {65, x + 102}}));
    // Variant 8: no title, the options at the origin, 25 apart.
    ASSERT_EQ(eight.size(), 4u);
    EXPECT_EQ(layout(eight), (std::vector<std::pair<int, int>>{{0, x}, {2, x + 2}, {25, x}, {27, x + 2}}));
    EXPECT_EQ(eight.begin()->first, one.begin()->first + 38 - 50) << "the first option at the origin's y";
}

TEST_F(MatchTexts, TheTitleIconGoesOnlyWithATitleAndTheSecondRound) {
    struct Case {
        uint16_t mode;
        bool second_round, icon;
    };
    static const Case cases[] = {{0, true, true}, {1, true, true}, {0, false, false}, {2, true, false}};
    static bool icons[4];
    static size_t title_glyphs[4];
    ASSERT_TRUE(RunOnGame([] {
        MatchBoard* b = FreshBoard();
        Shown(b, 0, kBoardTitleBoxKind, 100, 100, 400, 80);
        for (int i = 0; i < 4; i++) {
            g_record.mode = cases[i].mode;
            g_record.second_round = cases[i].second_round ? 1 : 0;
            icons[i] = LoadsIcon([b] { MatchScreen_PassTexts(b); });
            const Lines lines = Capture([b] { MatchScreen_PassTexts(b); });
            title_glyphs[i] = lines.empty() ? 0 : lines.begin()->second.size();
        }
    }));
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(testing::Message() << "mode " << cases[i].mode << " second round " << cases[i].second_round);
        EXPECT_EQ(icons[i], cases[i].icon);
    }
    EXPECT_EQ(title_glyphs[0], 3u) << "CUP";
    EXPECT_EQ(title_glyphs[1], 5u) << "TITLE";
}

}  // namespace
