/*
 * Tests the CSV reader, the conversion from the game's characters to UTF-8 and the lookup of
 * translated texts. The first two groups run tables of inputs and expected outputs, while the
 * lookup groups use the shared language fixture, with the shipped table or one the test installs.
 * The last test looks texts up from several threads in a child process, because a first load can
 * only be seen where nothing has been looked up yet.
 */
#include <gtest/gtest.h>

#include <thread>

#include "lang_fixture.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

TEST(PortCsv, ReadsCellsRowsAndQuotes) {
    struct Case {
        const char* name;
        std::string bytes;
        Rows rows;
    };
    // A line end closes a row and does not open another, but a blank line between two rows is a
    // row with one empty cell. Quotes may open and close inside a cell, where commas and line
    // breaks are then plain text.
    const Case cases[] = {
        {"empty input", "", {}},
        {"final LF makes no row", "a,b\n", {{"a", "b"}}},
        {"no final LF keeps the row", "a,b\nc", {{"a", "b"}, {"c"}}},
        {"CR LF", "a\r\nb\r\n", {{"a"}, {"b"}}},
        {"lone CR", "a\rb\r", {{"a"}, {"b"}}},
        {"blank line in the middle", "a\n\nb\n", {{"a"}, {""}, {"b"}}},
        {"doubled quote", "\"a\"\"b\"", {{"a\"b"}}},
        {"comma and line break inside quotes", "\"x,y\nz\",w\n", {{"x,y\nz", "w"}}},
        {"quote in an unquoted cell opens a section", "ab\"c,d\"e,f\n", {{"abc,de", "f"}}},
        {"empty cells", ",,\n", {{"", "", ""}}},
        {"raw bytes pass", "\xE6\x97\xA5,\xFF\n", {{"\xE6\x97\xA5", "\xFF"}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(port_csv_parse(c.bytes), c.rows) << c.name;
    }
}

TEST(PortTextFromGame, ConvertsTheGameCharacterSet) {
    struct Case {
        std::string text;
        int size;
        std::string out;
    };
    // The size counts the closing NUL. The symbol from 0xA9 takes three bytes in UTF-8, so a size
    // of 3 has no room for it and 4 is exactly enough.
    const Case cases[] = {
        {"Ab", 32, "Ab"},
        {"a\nb", 32, "a b"},
        {"\xA9\xBE", 32, "\xE2\x99\x82\xE2\x99\x80"},
        {"\x01\x7F\x9F", 32, "???"},
        {"\xE9\xA0", 32, "\xC3\xA9\xC2\xA0"},
        {"abc", 1, ""},
        {"\xA9", 3, ""},
        {"\xA9", 4, "\xE2\x99\x82"},
        {"\xA9x", 3, "x"},  // a character that does not fit is left out, a later one still fits
    };
    for (const Case& c : cases) {
        char buffer[32];
        // The Z bytes expose a missing terminator, as the string compared below would run on into
        // them.
        std::memset(buffer, 'Z', sizeof buffer);
        const int n = port_text_from_game(c.text.c_str(), buffer, c.size);
        EXPECT_EQ(std::string(buffer), c.out) << c.text;
        EXPECT_EQ(n, int(c.out.size()));
    }
    // With a size of 0 there is no room even for a NUL, so the buffer must keep its text; a null
    // text with room gives an empty string.
    char buffer[4] = "xyz";
    EXPECT_EQ(port_text_from_game("a", buffer, 0), 0);
    EXPECT_STREQ(buffer, "xyz");
    EXPECT_EQ(port_text_from_game(nullptr, buffer, 4), 0);
    EXPECT_STREQ(buffer, "");
}

// A name in a fixed field: it ends at its first NUL, or with the field when it fills it, and keeps
// the game's own characters (the symbols and Latin-1 letters).
TEST(PortTextFromGame, NamesInFieldsKeepTheGameCharacters) {
    struct Case {
        std::string field;
        std::string out;
    };
    // Each field is 11 bytes, the length passed below. The explicit lengths keep the NULs inside
    // the literals, and the literal after \xE9 is split because the hex escape would take the
    // following e as a digit.
    const Case cases[] = {
        {std::string("VARN\xA9\0\0\0\0\0\0", 11), "VARN\xE2\x99\x82"},
        {std::string("VARN\xBE\0ZZZZZ", 11), "VARN\xE2\x99\x80"},  // nothing after the NUL
        {"ABCDEFGHIJK", "ABCDEFGHIJK"},                                 // a full field
        {std::string("Ren\xE9" "e\0\0\0\0\0\0", 11), "Ren\xC3\xA9" "e"},
    };
    for (const Case& c : cases) {
        std::string field = c.field + "TRAILING";  // bytes past the field are never read
        char out[32];
        game_text_to_utf8(field.data(), 11, out, int32_t(sizeof out));
        EXPECT_EQ(std::string(out), c.out) << c.field;
    }
    char small[4];
    game_text_to_utf8("\xA9\xA9", 2, small, 4);
    EXPECT_EQ(std::string(small), "\xE2\x99\x82") << "cut between characters, never inside one";
}

class PortText : public LangTesting::LangTest {};

TEST_F(PortText, ShippedTableLooksUpWithItsFallbacks) {
    EXPECT_STREQ(port_text("LANGUAGE_NATIVE_JP", "ko"), "日本語");
    EXPECT_STREQ(port_text("LANGUAGE_NATIVE_PT", "de"), "Português");
    const char* unknown = "NO_SUCH_ID";
    // Compares pointers, not text: an unknown id comes back as the very pointer passed in.
    EXPECT_EQ(port_text(unknown, "en"), unknown);
    for (const char* code : {"xx", "note", "id", "es"}) {
        EXPECT_STREQ(port_text("OPTIONS_TEXT_LANGUAGE", code), "Language") << code;
    }
    EXPECT_STREQ(port_text("OPTIONS_TEXT_LANGUAGE", nullptr), "Language");
    EXPECT_STREQ(port_text_en(nullptr), "");
    for (const char* code : {"en", "es", "jp", "pt", "de", "ko", "fr", "it"}) {
        EXPECT_STREQ(port_text("PORT_QUEUE_NEXT", code), "") << code;
    }
    // For the same row port_text gives an empty string and port_text_find gives null, as it does
    // for an unknown id.
    EXPECT_EQ(port_text_find("PORT_QUEUE_NEXT", "en"), nullptr);
    EXPECT_EQ(port_text_find("NO_SUCH_ID", "en"), nullptr);
    EXPECT_STREQ(port_text_find("PORT_HUE_DEGREES", "fr"), "°");
    EXPECT_NE(std::string(port_text_en("PORT_MURN_GREETING")).find("final\ntest"), std::string::npos);
}

TEST_F(PortText, ShippedTableHasItsSeventyRows) {
    std::string bytes;
    std::ifstream in(NORVANE_SOURCE_DIR "/assets/builtin/translation/port.csv", std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    const auto rows = port_csv_parse(bytes);
    // The header row and seventy texts. The check is an ASSERT because rows[0] is read next.
    ASSERT_EQ(rows.size(), 71u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"id", "en", "es", "jp", "pt", "de", "ko", "fr", "it", "note"}));
    for (const auto& row : rows) {
        // An unquoted comma in a translation would show here as an extra cell.
        EXPECT_EQ(row.size(), 10u) << row[0];
    }
}

// A table of the test's own, put back to the shipped one at the end.
class PortTextTable : public LangTesting::LangTest {
  protected:
    void TearDown() override {
        std::ifstream in(NORVANE_SOURCE_DIR "/assets/builtin/translation/port.csv", std::ios::binary);
        port_text_set_for_tests(std::string(std::istreambuf_iterator<char>(in), {}));
        LangTest::TearDown();
    }
};

TEST_F(PortTextTable, LaterRowsAndColumnsWinAndShortRowsFallBack) {
    // The last "en" column has index 3 and is the fallback. B has cells 0 to 2 and C has 0 and 1,
    // so neither reaches it and both fall through to their ids.
    port_text_set_for_tests(
        "id,en,es,en,note\n"
        "A,first,uno,second,n\n"
        "B,,dos\n"
        "A,first,uno,third,n\n"
        "C,only\n"
        "SUBTITLE_X,s,subtitulo,s,n\n");
    EXPECT_STREQ(port_text("A", "xx"), "third");  // the repeated id and the repeated "en" column
    EXPECT_STREQ(port_text("A", "es"), "uno");
    EXPECT_STREQ(port_text("B", "fr"), "B");      // no English cell at the fallback column: the id
    EXPECT_STREQ(port_text("C", "es"), "C");
    // The texts of A and B run together: the repeated A counts once, and the SUBTITLE_ row is left
    // out.
    EXPECT_EQ(port_text_language_texts("es"), "unodos");
    EXPECT_EQ(port_text_language_texts("zz"), "");
}

TEST(PortTextLoad, EightThreadsFirstLookupsLoadOnce) {
    // This style runs the test program anew for the child, so no table loaded by an earlier test
    // is inherited.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("VEV_HOME", "/nonexistent-norvane-folder", 1);  // the built-in table
            std::vector<std::thread> threads;
            std::atomic<int> ids{0};
            for (int i = 0; i < 8; i++) {
                // Adds 1 for each thread that got the right text. The exit code is the loads times
                // 10 plus this sum divided by 8: one load and eight right texts give 11, seven
                // right texts give 10, and two loads give at least 20.
                threads.emplace_back([&ids] { ids += std::string(port_text("LANGUAGE_NATIVE_JP", "ko")) == "日本語"; });
            }
            for (auto& t : threads) {
                t.join();
            }
            std::exit(port_text_load_count() * 10 + ids.load() / 8);
        },
        ::testing::ExitedWithCode(11), "");
}

}  // namespace
