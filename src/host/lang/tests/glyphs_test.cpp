// The glyphs past the game font: Unifont's bitmaps and TrueType glyphs (Debian's DejaVuSans, from
// fonts-dejavu-core, stands in for a TrueType font) as IA8 texels, and the provider's choice and
// cache. With NORVANE_SHOT_DIR set, the glyphs are written there as lang-glyphs.png.

#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <fstream>
#include <thread>

#include "lang_fixture.h"
#include "host/lang/glyphs.h"
#include "vev/bridge/consolevariablebridge.h"
#include "vev/config/Config.h"
#include "vev/config/ConsoleVariable.h"

namespace {

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A file that cannot be opened gives an empty string, not an error; the TtfFont fixture turns that
// into a failed SetUp.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// "A" (8 wide, a bar down its left edge), a wide glyph, a space, and one in the private area.
const std::string kHex =
    "0041:80808080808080808080808080808080\n"
    "4E00:" + std::string(12, '0') + "7FFE" + std::string(48, '0') + "\n"
    "0020:00000000000000000000000000000000\n"
    "E000:FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF\n";

// Owns the parsed font and frees it on every way out of a test, also after a failed ASSERT. Do not
// copy it: both copies would free the same font.
struct HexFont {
    explicit HexFont(const std::string& text) : font(port_font_hex_parse(text.data(), text.size())) {}
    ~HexFont() { port_font_hex_free(font); }
    PortHexFont* font;
};

// Releases the glyph when the scope ends, which includes renders that were refused, so a renderer
// that returns 0 has to leave pixels in a state the release can take.
struct Glyph {
    ~Glyph() { port_font_glyph_release(&g); }
    // A texel is one byte, alpha in the low four bits and intensity in the high four: 0xF8 is
    // intensity 15 with alpha 8. Rows are pitch bytes apart, not width.
    int Alpha(int x, int y) const { return g.pixels[y * g.pitch + x] & 0x0F; }
    int Intensity(int x, int y) const { return g.pixels[y * g.pitch + x] >> 4; }
    PortGlyph g;
};

// Only 0043 and 4e00 survive, which also shows that a carriage return, trailing blanks and
// lower-case digits are accepted. The others have no data, too few digits, a bad or empty code, no
// colon, or a stray letter as the last digit.
TEST(HexFont, KeepsOnlyWellFormedLines) {
    const std::string text =
        "# a comment\n"
        "0041:\n"
        "0042:" + std::string(30, '0') + "\n"
        "0043:" + std::string(32, 'f') + "\r\n"
        "00zz:" + std::string(32, '0') + "\n"
        ":" + std::string(32, '0') + "\n"
        "4e00:" + std::string(64, 'A') + "  \n"
        "0044" + std::string(32, '0') + "\n"
        "0045:" + std::string(31, '0') + "g";
    HexFont f(text);
    ASSERT_EQ(port_font_hex_count(f.font), 2);
    EXPECT_TRUE(port_font_hex_has_glyph(f.font, 0x43));
    EXPECT_TRUE(port_font_hex_has_glyph(f.font, 0x4E00));
    EXPECT_EQ(f.font->entries[0].rows[0], 0xFF);
    // 64 digits over 16 rows are four digits a row, so 16 pixels; the 32 digits of 0043 are two a
    // row, so 8 pixels and 0xFF in each row.
    EXPECT_EQ(f.font->entries[1].width, 16);
    EXPECT_EQ(f.font->entries[1].rows[15], 0xAAAA);
    EXPECT_FALSE(port_font_hex_has_glyph(f.font, 0x41));
    HexFont empty("");
    EXPECT_EQ(port_font_hex_count(empty.font), 0);
    EXPECT_FALSE(port_font_hex_has_glyph(empty.font, 0x41));
    // A null font answers "no glyph", so callers may ask without checking that a font was loaded.
    EXPECT_FALSE(port_font_hex_has_glyph(nullptr, 0x41));
}

// The glyph sits in a grid 18 cells high and is scaled by size / 18. For "A" at 64 the width is 10
// * 64 / 18 = 35.6, rounded up to 36, and the advance 9 * 64 / 18 = 32. At 9 the advance 4.5 is
// cut to 4, and at 1 it is held at 1. The pitch is the width rounded up to a multiple of 8, so 36
// gives 40.
TEST(HexFont, MetricsFollowTheSize) {
    HexFont f(kHex);
    struct Case {
        uint32_t cp;
        int size, style;
        int width, advance, pitch;
    };
    const Case cases[] = {
        {0x41, 18, 0, 10, 9, 16},  // w + 2 and w + 1
        {0x4E00, 18, 1, 18, 17, 24},
        {0x41, 9, 0, 5, 4, 8},
        {0x41, 9, 3, 7, 4, 8},     // style 3: two columns wider, the same advance
        {0x41, 36, 2, 20, 18, 24},
        {0x41, 1, 0, 1, 1, 8},
        {0x41, 64, 1, 36, 32, 40},
    };
    for (const Case& c : cases) {
        Glyph g;
        ASSERT_EQ(port_font_hex_render(f.font, c.cp, c.size, c.style, &g.g), 1) << c.size;
        EXPECT_EQ(g.g.width, c.width) << c.size << " style " << c.style;
        EXPECT_EQ(g.g.advance, c.advance) << c.size << " style " << c.style;
        EXPECT_EQ(g.g.pitch, c.pitch) << c.size << " style " << c.style;
        EXPECT_EQ(g.g.height, c.size);
    }
    // Sizes 1 and 64 pass in the table above; these are the first ones refused on either side.
    for (int size : {0, 65}) {
        Glyph g;
        EXPECT_EQ(port_font_hex_render(f.font, 0x41, size, 0, &g.g), 0);
        EXPECT_EQ(g.g.pixels, nullptr);
    }
    Glyph missing;
    EXPECT_EQ(port_font_hex_render(f.font, 0x42, 18, 0, &missing.g), 0);
}

TEST(HexFont, BodyAndOutlineTexels) {
    HexFont f(kHex);
    Glyph body, outlined, spaced;
    ASSERT_EQ(port_font_hex_render(f.font, 0x41, 18, 0, &body.g), 1);
    // At size 18 each grid cell is one pixel: the bar is column 1, rows 1 to 16.
    EXPECT_EQ(body.Alpha(1, 5), 15);
    EXPECT_EQ(body.Intensity(1, 5), 15);
    EXPECT_EQ(body.Alpha(0, 5), 0);
    ASSERT_EQ(port_font_hex_render(f.font, 0x41, 18, 1, &outlined.g), 1);
    // The bar is column 1, so its outline fills columns 0 and 2, and column 3 is already out of
    // reach.
    EXPECT_EQ(outlined.Alpha(0, 5), 15);
    EXPECT_EQ(outlined.Intensity(0, 5), 0);  // all outline
    EXPECT_EQ(outlined.Alpha(2, 5), 15);
    EXPECT_EQ(outlined.Alpha(3, 5), 0);
    // The outline grows only from lit pixels, so a space stays fully transparent even with style
    // 1. The loop covers the padding up to the pitch as well.
    ASSERT_EQ(port_font_hex_render(f.font, 0x20, 18, 1, &spaced.g), 1);
    for (int i = 0; i < spaced.g.pitch * spaced.g.height; i++) {
        ASSERT_EQ(spaced.g.pixels[i] & 0x0F, 0);
    }
}

// One lit pixel in the middle of a 3 by 3 glyph is enough to see the whole rule: the glyph gains a
// column on each side, everything moves one to the right, and the eight neighbours turn black and
// opaque. The advance stays, so outlined text keeps its spacing, and the pitch stays because 5
// columns still fit in 8.
TEST(Outline, AddsADarkRimAndMovesTheGlyphRight) {
    PortGlyph g;
    g.width = 3;
    g.height = 3;
    g.pitch = 8;
    g.advance = 3;
    // 24 bytes are pitch 8 times height 3. The block comes from the heap because the glyph is
    // later handed to port_font_glyph_release.
    g.pixels = static_cast<uint8_t*>(std::calloc(24, 1));
    g.pixels[1 * 8 + 1] = 0xF8;  // intensity 15, alpha 8
    ASSERT_EQ(port_font_add_outline(&g), 1);
    EXPECT_EQ(g.width, 5);
    EXPECT_EQ(g.pitch, 8);
    EXPECT_EQ(g.advance, 3);
    // The half-transparent white pixel is laid over the black rim: intensity 15 * 8 / 15 = 8 and
    // alpha 15, so the texel is 0x8F.
    EXPECT_EQ(g.pixels[1 * 8 + 2], uint8_t((15 * 8 / 15) << 4 | 15));  // the old pixel, one right
    // This neighbour and the next one touch the pixel only at a corner, so diagonals count for the
    // rim.
    EXPECT_EQ(g.pixels[0 * 8 + 1], 0x0F);
    EXPECT_EQ(g.pixels[2 * 8 + 3], 0x0F);
    EXPECT_EQ(g.pixels[1 * 8 + 0], 0x00);  // two away from the pixel
    port_font_glyph_release(&g);
    EXPECT_EQ(g.pixels, nullptr);
    EXPECT_EQ(g.width, 0);
}

class TtfFont : public ::testing::Test {
  protected:
    void SetUp() override {
        bytes_ = ReadFile(kDejaVu);
        ASSERT_FALSE(bytes_.empty()) << kDejaVu;
        font_ = port_font_ttf_load(reinterpret_cast<const uint8_t*>(bytes_.data()), bytes_.size());
        ASSERT_NE(font_, nullptr);
    }
    void TearDown() override { port_font_ttf_free(font_); }
    // The file's bytes live as long as font_, so the tests hold whether the loader copies them or
    // keeps pointing into them.
    std::string bytes_;
    // Starts as null because gtest runs TearDown even after a failed ASSERT in SetUp.
    PortTtfFont* font_ = nullptr;
};

TEST_F(TtfFont, MarginsOutlineAndSizes) {
    EXPECT_TRUE(port_font_ttf_has_glyph(font_, 'A'));
    EXPECT_FALSE(port_font_ttf_has_glyph(font_, 0xE000));
    struct Case {
        int size, style, margin;
    };
    // The margins here equal size / 16 with a minimum of 1: 8 gives 1, 32 gives 2, 64 gives 4.
    // Style 0 has its margin too, although it draws no outline.
    for (const Case& c : {Case{16, 1, 1}, Case{32, 1, 2}, Case{8, 0, 1}, Case{64, 1, 4}}) {
        Glyph g;
        ASSERT_EQ(port_font_ttf_render(font_, 'A', c.size, c.style, &g.g), 1);
        EXPECT_EQ(g.g.width, g.g.advance + 2 * c.margin) << c.size;
        EXPECT_EQ(g.g.height, c.size);
        EXPECT_EQ(g.g.pitch % 8, 0);
        EXPECT_GE(g.g.pitch, g.g.width);
    }
    Glyph plain, outlined, three;
    ASSERT_EQ(port_font_ttf_render(font_, 'A', 32, 0, &plain.g), 1);
    ASSERT_EQ(port_font_ttf_render(font_, 'A', 32, 1, &outlined.g), 1);
    // One index walks both glyphs, so this counts on styles 0 and 1 having the same pitch and
    // height at one size. A dark texel is 0x0F: opaque with intensity 0, which is what the outline
    // adds.
    int plain_cover = 0, outlined_cover = 0, dark = 0;
    for (int i = 0; i < plain.g.pitch * plain.g.height; i++) {
        plain_cover += plain.g.pixels[i] & 0x0F;
        outlined_cover += outlined.g.pixels[i] & 0x0F;
        dark += (outlined.g.pixels[i] & 0x0F) == 15 && (outlined.g.pixels[i] >> 4) == 0;
    }
    EXPECT_GT(outlined_cover, plain_cover);
    EXPECT_GT(dark, 0);
    ASSERT_EQ(port_font_ttf_render(font_, 'A', 12, 3, &three.g), 1);
    Glyph zero;
    ASSERT_EQ(port_font_ttf_render(font_, 'A', 12, 0, &zero.g), 1);
    // The same rule as for the bitmap font: style 3 is two columns wider but does not push the
    // next glyph further away.
    EXPECT_EQ(three.g.width, zero.g.width + 2);
    EXPECT_EQ(three.g.advance, zero.g.advance);
    for (int size : {0, 65}) {
        Glyph g;
        EXPECT_EQ(port_font_ttf_render(font_, 'A', size, 1, &g.g), 0);
    }
    Glyph none;
    EXPECT_EQ(port_font_ttf_render(font_, 0xE000, 16, 1, &none.g), 0);
    Glyph space;
    // A space is a successful render with empty texels, unlike a missing glyph, which returns 0.
    // The caller still needs its advance to move on.
    ASSERT_EQ(port_font_ttf_render(font_, ' ', 16, 1, &space.g), 1);
    EXPECT_GE(space.g.advance, 1);
    for (int i = 0; i < space.g.pitch * space.g.height; i++) {
        ASSERT_EQ(space.g.pixels[i], 0);
    }
}

TEST(TtfLoad, RefusesWhatIsNoFont) {
    // Starts like a TrueType header but is one byte short of the 12 that the header takes, so the
    // length has to be checked before the fields are read.
    const uint8_t eleven[11] = {0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0};
    EXPECT_EQ(port_font_ttf_load(eleven, sizeof eleven), nullptr);
    EXPECT_EQ(port_font_ttf_load(nullptr, 100), nullptr);
    const std::string junk(4096, 'x');
    EXPECT_EQ(port_font_ttf_load(reinterpret_cast<const uint8_t*>(junk.data()), junk.size()), nullptr);
    EXPECT_FALSE(port_font_ttf_has_glyph(nullptr, 'A'));
}

// A broken sequence gives one U+FFFD and uses up only the bytes that belonged to it. In C3 41 the
// second byte is no continuation, so it is decoded again as "A"; in E2 82 the text ends early and
// both bytes become a single U+FFFD.
TEST(Utf8Cursor, DecodesAndStopsOnBrokenSequences) {
    struct Case {
        const char* text;
        std::vector<int32_t> points;
    };
    const Case cases[] = {
        {"A\xC3\xA9", {0x41, 0xE9}},
        {"\xC3\x41", {0xFFFD, 0x41}},
        {"\xE2\x82\xAC", {0x20AC}},
        {"\x80x", {0xFFFD, 'x'}},
        {"\xE2\x82", {0xFFFD}},
        {"\xF0\x9F\x98\x80", {0x1F600}},
        {"\xED\xA0\x80", {0xD800}},  // assembled as it is
    };
    for (const Case& c : cases) {
        const char* cursor = c.text;
        std::vector<int32_t> got;
        while (int32_t cp = port_utf8_decode_next(&cursor)) {
            got.push_back(cp);
        }
        EXPECT_EQ(got, c.points) << c.text;
        EXPECT_EQ(*cursor, '\0');
        // At the end the cursor stays on the terminator, so asking again gives 0 again and does
        // not run past the string.
        EXPECT_EQ(port_utf8_decode_next(&cursor), 0);
    }
}

// From size 16 up the style is 1 whatever the second argument says. Below that the argument
// decides: 0 and 3 pass through, and 7 comes back as 2.
TEST(FontStyle, FollowsTheSize) {
    EXPECT_EQ(port_font_style_for_size(16, 3), 1);
    EXPECT_EQ(port_font_style_for_size(15, 3), 3);
    EXPECT_EQ(port_font_style_for_size(8, 0), 0);
    EXPECT_EQ(port_font_style_for_size(8, 7), 2);
}

// The provider over fonts of the test's own in the application folder.
class Provider : public LangTesting::LangTest {
  protected:
    void SetUp() override {
        LangTest::SetUp();
        // The variable is cleared and the provider reset before the fonts are written, so no
        // choice, font or cached glyph of an earlier test reaches this one.
        unsetenv("PORT_TEXT_FONT");
        port_font_reset_for_tests();
        LangTesting::WriteAppFile("fonts/unifont_subset.hex", kHex);
        LangTesting::WriteAppFile("fonts/pop_subset.ttf", ReadFile(kDejaVu));
        // Without the file the settings start from their defaults, which the tests below take to
        // mean Unifont.
        std::filesystem::remove(LangTesting::AppFolder().File("norvane.cfg.json"));
        config_ = std::make_shared<Vev::Config>(LangTesting::AppFolder().File("norvane.cfg.json"));
        cvars_ = std::make_shared<Vev::ConsoleVariable>(config_);
        CVarBridgeSetInstance(cvars_);
    }
    void TearDown() override {
        // The bridge lets go of the settings before the fixture's members are destroyed.
        CVarBridgeSetInstance(nullptr);
        unsetenv("PORT_TEXT_FONT");
        port_font_reset_for_tests();
        LangTesting::RemoveAppFile("fonts/unifont_subset.hex");
        LangTesting::RemoveAppFile("fonts/pop_subset.ttf");
        LangTest::TearDown();
    }
    // The advance a glyph comes with: Unifont's "A" at 18 is 9 wide.
    static int Advance(uint32_t cp, int size) {
        int32_t pitch = -1, width = -1, advance = -1;
        // -1 stands for "no glyph"; it cannot be mistaken for an advance, which is at least 1.
        return port_font_glyph(cp, size, &pitch, &width, &advance) != nullptr ? advance : -1;
    }
    std::shared_ptr<Vev::Config> config_;
    std::shared_ptr<Vev::ConsoleVariable> cvars_;
};

TEST_F(Provider, SizesOutsideTheRangeGiveNothingAndTouchNothing) {
    int32_t pitch = 7, width = 7, advance = 7;
    for (int size : {0, 65, -3}) {
        EXPECT_EQ(port_font_glyph('A', size, &pitch, &width, &advance), nullptr);
    }
    // Three sevens: none of the refused calls wrote to its outputs.
    EXPECT_EQ(pitch + width + advance, 21);
    EXPECT_NE(port_font_glyph('A', 1, &pitch, &width, &advance), nullptr);
    EXPECT_NE(port_font_glyph('A', 64, &pitch, &width, &advance), nullptr);
    EXPECT_EQ(port_font_glyph('Z', 18, &pitch, &width, &advance), nullptr);  // in neither font
}

TEST_F(Provider, TheSettingChoosesPopDuringTheRunAndUnifontFillsItsGaps) {
    EXPECT_EQ(Advance('A', 18), 9);  // Unifont by default
    CVarSetInteger("gPort.TextFont", 1);
    const int pop = Advance('A', 18);
    // Pop's advance depends on the font file, so the test only asks that it differs from Unifont's
    // 9.
    EXPECT_NE(pop, 9);
    EXPECT_GT(pop, 0);
    EXPECT_EQ(Advance(0xE000, 18), 9);  // Pop lacks it: Unifont's
    int32_t p1, w1, a1, p2, w2, a2;
    const uint8_t* first = port_font_glyph('A', 24, &p1, &w1, &a1);
    // The same pointer, not just equal texels: the second call made no new glyph.
    EXPECT_EQ(port_font_glyph('A', 24, &p2, &w2, &a2), first);  // cached
    const uint8_t* space = port_font_glyph(' ', 24, &p1, &w1, &a1);
    ASSERT_NE(space, nullptr);
    EXPECT_GE(a1, 1);
    CVarSetInteger("gPort.TextFont", 0);
    // No reset in between, so the setting is followed while running. "A" at 18 has been made from
    // both fonts by now, so the cache has to keep them apart.
    EXPECT_EQ(Advance('A', 18), 9);
}

TEST_F(Provider, TheEnvironmentFixesTheFontForTheRun) {
    setenv("PORT_TEXT_FONT", "Pop", 1);  // not exactly "pop": Unifont
    CVarSetInteger("gPort.TextFont", 1);
    EXPECT_EQ(Advance('A', 18), 9);
    // The variable counts for the whole run, so a new value needs a reset before it is seen.
    port_font_reset_for_tests();
    setenv("PORT_TEXT_FONT", "pop", 1);
    CVarSetInteger("gPort.TextFont", 0);
    EXPECT_NE(Advance('A', 18), 9);
}

// The file exists but is no font. Two sizes are asked for, so two glyphs have to be made, yet the
// log must hold exactly one line. Unifont steps in both times: 9 at size 18 and 9 * 20 / 18 = 10
// at size 20.
TEST_F(Provider, MissingFontsAreReportedOnce) {
    LangTesting::WriteAppFile("fonts/pop_subset.ttf", "not a font at all");
    CVarSetInteger("gPort.TextFont", 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Advance('A', 18), 9);
    EXPECT_EQ(Advance('A', 20), 10);
    const std::string log = testing::internal::GetCapturedStderr();
    const std::string line = "[font] " + LangTesting::AppFolder().File("fonts/pop_subset.ttf") +
                             " not loaded: translated text uses Unifont\n";
    EXPECT_EQ(log, line);
}

TEST_F(Provider, ThreadsAskTogether) {
    CVarSetInteger("gPort.TextFont", 1);
    std::vector<std::thread> threads;
    std::atomic<int> made{0};
    for (int t = 0; t < 8; t++) {
        threads.emplace_back([t, &made] {
            for (int size = 8; size < 40; size++) {
                int32_t pitch, width, advance;
                // At one size, threads of equal parity race for the same glyph while the others
                // take the other font's path, so both the TrueType glyph and the Unifont fallback
                // are made under contention.
                const uint32_t cp = (t + size) % 2 != 0 ? 0xE000 : 'A';
                made += port_font_glyph(cp, size, &pitch, &width, &advance) != nullptr;
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    // 8 threads times the 32 sizes from 8 to 39: no call may come back empty.
    EXPECT_EQ(made.load(), 8 * 32);
}

// The shipped fonts draw a line of Japanese, Korean and Portuguese at 24 pixels; the picture goes
// to NORVANE_SHOT_DIR when it is set.
TEST_F(Provider, ShippedFontsDrawALineInBothFonts) {
    // With the fixture's own fonts gone from the application folder, the provider has to find the
    // shipped ones.
    LangTesting::RemoveAppFile("fonts/unifont_subset.hex");
    LangTesting::RemoveAppFile("fonts/pop_subset.ttf");
    const char* line = "日本語 한국어 Ação";
    constexpr int kWidth = 400, kRow = 32;
    // Two rows of 32 pixels, one for each font, on a dark grey of 40.
    std::vector<uint8_t> rgb(size_t(kWidth) * kRow * 2 * 3, 40);
    for (int font = 0; font < 2; font++) {
        CVarSetInteger("gPort.TextFont", font);
        int x = 4;
        const char* cursor = line;
        int drawn = 0;
        while (int32_t cp = port_utf8_decode_next(&cursor)) {
            int32_t pitch = 0, width = 0, advance = 0;
            const uint8_t* texels = port_font_glyph(uint32_t(cp), 24, &pitch, &width, &advance);
            ASSERT_NE(texels, nullptr) << std::hex << cp;
            drawn++;
            for (int gy = 0; gy < 24; gy++) {
                for (int gx = 0; gx < width && x + gx < kWidth; gx++) {
                    const int a = texels[gy * pitch + gx] & 0x0F;
                    const int i = texels[gy * pitch + gx] >> 4;
                    // Each glyph starts 4 pixels below the top of its row and is 24 high, so it
                    // ends at 27 of 32 and cannot run into the next row. The right edge is cut by
                    // the loop condition.
                    uint8_t* p = &rgb[(size_t(font * kRow + 4 + gy) * kWidth + size_t(x + gx)) * 3];
                    for (int c = 0; c < 3; c++) {
                        // Alpha counts in fifteenths, and 17 stretches intensity 15 to 255. White
                        // at alpha 8 over the grey gives (40 * 7 + 255 * 8) / 15 = 154.
                        p[c] = uint8_t((p[c] * (15 - a) + (i * 17) * a) / 15);
                    }
                }
            }
            x += advance;
        }
        // Three Japanese, three Korean and four Portuguese characters plus two spaces.
        EXPECT_EQ(drawn, 12);
    }
    if (const char* dir = std::getenv("NORVANE_SHOT_DIR")) {
        const std::string path = std::string(dir) + "/lang-glyphs.png";
        EXPECT_NE(stbi_write_png(path.c_str(), kWidth, kRow * 2, 3, rgb.data(), kWidth * 3), 0) << path;
    }
}

}  // namespace
