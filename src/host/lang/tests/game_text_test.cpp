/*
 * Checks the text archive that lang_build_game_text makes from the US strings and the translation
 * table. Most tests write translation/en.csv into the program's folder, build for a language code
 * and read entries back from the finished archive, which is global and is replaced by the next
 * successful build. They cover the fixed layout shared by the languages, the conversion of
 * characters, the two-byte codes given to characters past Latin-1, and tables that are damaged or
 * missing. The last tests call the UTF-8 helpers and the message file builder directly, with input
 * that is cut short.
 */
#include <gtest/gtest.h>

#include "lang_fixture.h"
#include "synth_cart/Areas.h"
#include "testing/HostileFiles.h"

namespace {

using LangTesting::EnCsv;
using LangTesting::WriteAppFile;

// Entry e of message file f of the rebuilt archive, and file f's offset and size.
std::string BuiltEntry(uint32_t f, uint32_t e) {
    // The archive has a 16-byte header and 16-byte entries that begin with a file's offset and
    // size. A file starts with a count word, then entry offsets measured from the file's own
    // start. Nothing is checked here, so f and e must exist.
    const auto& a = lang_text_archive();
    const uint8_t* file = a.data() + lang_be32(a.data() + 16 + 16 * f);
    return reinterpret_cast<const char*>(file + lang_be32(file + 4 + 4 * e));
}
std::pair<uint32_t, uint32_t> Slot(uint32_t f) {
    const auto& a = lang_text_archive();
    return {lang_be32(a.data() + 16 + 16 * f), lang_be32(a.data() + 20 + 16 * f)};
}

// Drops the log and returns the error, empty on success. Tests that look at the log call
// lang_build_game_text themselves.
std::string Build(const char* code) {
    testing::internal::CaptureStderr();
    const std::string error = lang_build_game_text(code);
    testing::internal::GetCapturedStderr();
    return error;
}

class GameText : public LangTesting::LangTest {};

// The slots are the same size in every language tried, so a change of language moves no file in
// the archive, and a longer Spanish name does not shift what follows it.
TEST_F(GameText, EnglishHoldsTheUsStringsInTheSameSlotsAsEveryLanguage) {
    WriteAppFile("translation/en.csv", EnCsv({{"T001_000", "uno", "", "", "eins"}, {"T000_003", "Nombre largo largo"}}));
    testing::internal::CaptureStderr();
    ASSERT_EQ(lang_build_game_text(""), "");
    const std::string line = testing::internal::GetCapturedStderr();
    EXPECT_EQ(lang_chosen_text_code(), "");
    for (uint32_t f : {0u, 1u, 65u, 200u, 330u}) {
        for (uint32_t e : {0u, 7u}) {
            EXPECT_EQ(BuiltEntry(f, e), SynthCart::MessageText(f, e));
        }
        EXPECT_EQ(Slot(f).second % 16, 0u);
    }
    const auto& english = lang_text_archive();
    char expected[80];
    std::snprintf(expected, sizeof expected, "[language] text: English, text archive 0x%zX bytes\n", english.size());
    EXPECT_EQ(line, expected);
    // The word at byte 8 of the header is the size of the whole archive.
    EXPECT_EQ(lang_be32(english.data() + 8), english.size());
    std::vector<std::pair<uint32_t, uint32_t>> slots;
    for (uint32_t f = 0; f < 331; f++) {
        slots.push_back(Slot(f));
        if (f > 0) {
            EXPECT_EQ(slots[f].first, slots[f - 1].first + slots[f - 1].second);  // no gaps
        }
    }
    // A copy by value, because english refers to the archive that the following builds replace.
    const std::vector<uint8_t> copy = english;
    for (const char* code : {"es", "de", "ko"}) {
        ASSERT_EQ(Build(code), "") << code;
        EXPECT_EQ(lang_text_archive().size(), copy.size()) << code;
        for (uint32_t f = 0; f < 331; f++) {
            EXPECT_EQ(Slot(f), slots[f]) << code << " file " << f;
        }
    }
    EXPECT_EQ(BuiltEntry(1, 0), "FILE 1 ENTRY 0");  // no Korean cell
    // German has a cell for entry 0 and none for entry 1, which therefore keeps its US string.
    ASSERT_EQ(Build("de"), "");
    EXPECT_EQ(BuiltEntry(1, 0), "eins");
    EXPECT_EQ(BuiltEntry(1, 1), "FILE 1 ENTRY 1");
    ASSERT_EQ(Build("es"), "");
    EXPECT_EQ(BuiltEntry(0, 3), "Nombre largo largo");
    EXPECT_EQ(lang_chosen_text_code(), "es");
    ASSERT_EQ(Build(""), "");
    // Going back to English gives the same bytes as the first build, with nothing left over from
    // the languages between.
    EXPECT_EQ(lang_text_archive(), copy);
}

TEST_F(GameText, EncodesCharactersByLanguage) {
    struct Case {
        const char* cell;
        int column;  // 1 es, 2 jp, 3 pt, 4 de, 5 ko, 6 fr
        const char* code;
        std::string game;
    };
    // A letter the language's glyphs lack loses its accent or is spelled out. A \x escape needs
    // two hex digits: \x41 gives A, while \x4 stays as typed. The male and female signs have
    // one-byte codes in every language tried here.
    const Case cases[] = {
        {"\xC3\x83o", 1, "es", "Ao"},           // A with tilde, without the system's glyphs
        {"\xC3\x83o", 3, "pt", "\xC3o"},        // kept with them
        {"\xC3\xB5\xC3\x95\xC3\xA3", 1, "es", "oOa"},
        {"\xC5\x92uvre \xE2\x80\x94 x", 6, "fr", "OEuvre - x"},
        {"\xC5\x93", 6, "fr", "oe"},
        {"a\\x41b", 1, "es", "aAb"},
        {"a\\x4", 1, "es", "a\\x4"},
        {"line\nbreak", 1, "es", "line\nbreak"},
        {"\xE2\x99\x82\xE2\x99\x80", 2, "jp", "\xA9\xBE"},
        {"\xE2\x99\x82\xE2\x99\x80", 4, "de", "\xA9\xBE"},
        {"\xC3\xA9t\xC3\xA9", 6, "fr", "\xE9t\xE9"},
    };
    std::vector<std::vector<std::string>> rows;
    for (size_t i = 0; i < std::size(cases); i++) {
        std::vector<std::string> row(8);
        // Eleven cases share eight entry numbers: case 8 uses T002_000 again, as case 0 did. That
        // is why each case gets a table of its own below.
        row[0] = "T002_00" + std::to_string(i % 8);
        row[size_t(cases[i].column)] = cases[i].cell;
        rows.push_back(row);
    }
    for (size_t i = 0; i < std::size(cases); i++) {
        std::vector<std::vector<std::string>> one = {rows[i]};
        WriteAppFile("translation/en.csv", EnCsv(one));
        lang_reset_for_tests();
        ASSERT_EQ(Build(cases[i].code), "");
        EXPECT_EQ(BuiltEntry(2, uint32_t(i % 8)), cases[i].game) << cases[i].cell;
    }
}

TEST_F(GameText, CharactersPastLatin1TakeTwoByteCodes) {
    // The em dash and the ligature take codes in Japanese; the signs never do.
    WriteAppFile("translation/en.csv", EnCsv({{"T003_000", "", "\xE3\x81\x82\xE2\x80\x94\xC5\x92\xE2\x99\x82"}}));
    ASSERT_EQ(Build("jp"), "");
    const std::string built = BuiltEntry(3, 0);
    // Three characters of two bytes each, then the male sign as the single byte 0xA9.
    ASSERT_EQ(built.size(), 7u);
    for (size_t i = 0; i < 6; i += 2) {
        const uint32_t cp = lang_wide_char_code_point(uint8_t(built[i]), uint8_t(built[i + 1]));
        EXPECT_TRUE(cp == 0x3042 || cp == 0x2014 || cp == 0x152) << std::hex << cp;
    }
    EXPECT_EQ(uint8_t(built[6]), 0xA9);
    // The wide table holds just what has no one-byte code, so neither Latin-1 nor the two signs
    // may use up a place in it.
    for (uint32_t cp : lang_wide_chars()) {
        EXPECT_GT(cp, 0xFFu);
        EXPECT_NE(cp, 0x2640u);
        EXPECT_NE(cp, 0x2642u);
    }
    // The options row's names have codes whatever the language.
    EXPECT_GE(lang_wide_char_index(0x65E5), 0);  // 日
    EXPECT_GE(lang_wide_char_index(0xD55C), 0);  // 한
}

TEST_F(GameText, PastTheTableTheRestDrawsAsQuestionMarksWithOneLine) {
    std::string many;
    // 2000 different Hangul syllables, more than the table's 1920 places.
    for (uint32_t cp = 0xAC00; cp < 0xAC00 + 2000; cp++) {
        many += lang_utf8_encode(cp);
    }
    WriteAppFile("translation/en.csv", EnCsv({{"T004_000", "", "", "", "", many}}));
    testing::internal::CaptureStderr();
    ASSERT_EQ(lang_build_game_text("ko"), "");
    const std::string log = testing::internal::GetCapturedStderr();
    const std::string line = "[language] ko: more than 1920 characters past Latin-1, the rest draw as ?\n";
    // Equal first and last positions mean the line appears no more than once; the next check makes
    // sure that it is there.
    EXPECT_EQ(log.find(line), log.rfind(line));
    EXPECT_NE(log.find(line), std::string::npos);
    EXPECT_EQ(lang_wide_chars().size(), 1920u);
    const std::string built = BuiltEntry(4, 0);
    EXPECT_EQ(built.back(), '?');
    // Lead bytes 0x81 to 0x8F with second bytes 0x80 to 0xFF give 15 * 128 = 1920 codes. 8F FF is
    // 14 * 128 + 127 = 1919, the last; a lead of 0x90 or a second byte of 0x7F gives 0.
    EXPECT_EQ(lang_wide_char_code_point(0x8F, 0xFF), lang_wide_chars()[1919]);
    EXPECT_EQ(lang_wide_char_code_point(0x81, 0x80), lang_wide_chars()[0]);
    EXPECT_EQ(lang_wide_char_code_point(0x90, 0x80), 0u);
    EXPECT_EQ(lang_wide_char_code_point(0x81, 0x7F), 0u);
}

TEST_F(GameText, RowsThatCannotApplyAreSkippedOrUnused) {
    WriteAppFile("translation/en.csv",
                 EnCsv({{"T14B_000", "x"}, {"X001_000", "x"}, {"T005_009", "beyond"}, {"T005_001", "dos"},
                        {"T005_001", "dos otra vez"}}));
    ASSERT_EQ(Build("es"), "");
    EXPECT_EQ(BuiltEntry(5, 1), "dos otra vez");
    // The count is the highest translated entry plus one, here 9 + 1, gaps included. A file
    // without rows has 0.
    EXPECT_EQ(lang_translated_entry_count(0, 5), 10u);
    EXPECT_EQ(*lang_translated_entry(0, 5, 9), "beyond");
    EXPECT_EQ(lang_translated_entry_count(0, 0), 0u);
}

TEST_F(GameText, ErrorsLeaveTheStateAsItWas) {
    ASSERT_EQ(Build("es"), "");
    // Copies by value, so that the comparisons after each failed build are with the state before
    // it.
    const auto archive = lang_text_archive();
    const auto wide = lang_wide_chars();
    struct Case {
        const char* code;
        const char* error;
    };
    // Codes are matched exactly: upper case is refused, and so is a longer word that begins with a
    // known code.
    const Case cases[] = {{"EN", "no AI translation for EN"},
                          {"esp", "no AI translation for esp"},
                          {"xx", "no AI translation for xx"}};
    for (const Case& c : cases) {
        EXPECT_EQ(lang_build_game_text(c.code), c.error);
        EXPECT_EQ(lang_text_archive(), archive);
        EXPECT_EQ(lang_wide_chars(), wide);
        EXPECT_EQ(lang_chosen_text_code(), "es");
    }
}

TEST_F(GameText, TranslationTableProblemsAreReported) {
    struct Case {
        const char* bytes;  // null: no file
        std::string error;
    };
    // All the language columns are required, whichever is asked for: a build for es fails when
    // just the it column is missing.
    const Case cases[] = {
        {nullptr, ""},  // the built-in table: its header only
        {"", "translation/en.csv is empty"},
        {"id,es,jp,pt,de,ko,fr\n", "translation/en.csv has no it column"},
        {"es,id,jp,pt,de,ko,fr,it\n", "translation/en.csv has no es column"},  // the first column never counts
    };
    for (const Case& c : cases) {
        // A failed build keeps the earlier archive, so without this reset the archive of the first
        // case would make the emptiness check below fail.
        lang_reset_for_tests();
        if (c.bytes != nullptr) {
            WriteAppFile("translation/en.csv", c.bytes);
        } else {
            LangTesting::RemoveAppFile("translation/en.csv");
        }
        testing::internal::CaptureStderr();
        EXPECT_EQ(lang_build_game_text("es"), c.error);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(lang_text_archive().empty(), !c.error.empty());
    }
}

// A translation table in the program's folder that is no regular file, or past the bound (a cell
// of 64 MiB), is named with the reason and the built-in table is used; nothing waits on a FIFO or
// reads a device to its end.
TEST_F(GameText, AHostileTranslationTableIsNamedAndTheBuiltInOneUsed) {
    const std::filesystem::path table = LangTesting::AppFolder().Path() / "translation" / "en.csv";
    // Ends inside the Spanish cell, with no line end and the later cells missing.
    const std::string cut = "id,md5,address,es,jp,pt,de,ko,fr,it,note\nT001_000,,,un";
    for (Testing::Hostile kind : Testing::kHostileFiles) {
        SCOPED_TRACE(Testing::HostileName(kind));
        lang_reset_for_tests();
        ASSERT_TRUE(Testing::MakeHostile(kind, table, 64u << 20, cut));
        testing::internal::CaptureStderr();
        EXPECT_EQ(lang_build_game_text("es"), "");
        const std::string log = testing::internal::GetCapturedStderr();
        const char* reason = Testing::HostileReason(kind);
        // No reason means that this kind can still be read, so its own row must show up and no
        // file message may.
        if (reason == nullptr) {
            EXPECT_EQ(log.find("[files]"), std::string::npos) << log;
            EXPECT_EQ(BuiltEntry(1, 0), "un");  // the cut row still reads
            continue;
        }
        EXPECT_NE(log.find("[files] cannot read " + table.string() + " (" + reason), std::string::npos) << log;
        EXPECT_EQ(BuiltEntry(1, 0), "FILE 1 ENTRY 0");  // the built-in table has no rows
    }
    std::error_code ec;
    // Whatever kind was made last is removed, so that the next test finds no table there; an error
    // in doing so is ignored.
    std::filesystem::remove_all(table, ec);
}

TEST(Utf8, EncodesAndDecodesByTheSharedRule) {
    // The values sit at the edges of the encoded lengths: 0x7FF is the last of two bytes, 0x800
    // the first of three and 0x1F600 needs four.
    for (uint32_t cp : {0x41u, 0xE9u, 0x7FFu, 0x800u, 0x65E5u, 0xFFFFu, 0x1F600u}) {
        const std::string bytes = lang_utf8_encode(cp);
        size_t at = 0;
        EXPECT_EQ(lang_utf8_next(bytes, &at), cp);
        EXPECT_EQ(at, bytes.size());
    }
    EXPECT_EQ(lang_utf8_encode(0x7F).size(), 1u);
    EXPECT_EQ(lang_utf8_encode(0x10000).size(), 4u);
    size_t at = 0;
    EXPECT_EQ(lang_utf8_next("\x80", &at), 0x80u);  // a stray continuation byte reads as Latin-1
    at = 0;
    // The whole character is E6 97 A5. Without the third byte its low six bits are missing, which
    // leaves 0x197.
    EXPECT_EQ(lang_utf8_next("\xE6\x97", &at), 0x65E5u >> 6);  // cut: the bits that are there
}

}  // namespace

namespace {

// A US archive of the test's own: file 0 a normal file, file 1 too short for its entry table (a
// compressed file, say), file 2 with an entry that runs past the readable bytes, file 3 past them.
TEST(MessageFile, StaysInsideTheImage) {
    std::vector<uint8_t> archive(16 + 16 * 331, 0);
    // The offset is the archive's size before the bytes are added, so it must be written first.
    // The declared size is separate, so that a file can claim more than it has.
    const auto add = [&](uint32_t file, const std::vector<uint8_t>& bytes, uint32_t declared) {
        lang_put_be32(archive.data() + 16 + 16 * file, uint32_t(archive.size()));
        lang_put_be32(archive.data() + 20 + 16 * file, declared);
        archive.insert(archive.end(), bytes.begin(), bytes.end());
    };
    // A count of 1, an entry offset of 8 and "hi" with its NUL: 4 + 4 + 3 = 11 bytes.
    add(0, {0, 0, 0, 1, 0, 0, 0, 8, 'h', 'i', 0}, 11);
    // Read as a count, the first four letters would ask for far more entries than seven bytes can
    // hold. The file comes back as it is.
    add(1, {'P', 'E', 'R', 'S', 1, 2, 3}, 7);
    // Must be the last file added: its text then runs into the end of the archive. The builder
    // stops there and adds the missing NUL, so 11 bytes become 12.
    add(2, {0, 0, 0, 1, 0, 0, 0, 8, 'c', 'u', 't'}, 0x1000);
    // An offset far past the archive's end; such a file comes back empty, and so does number 331,
    // one past the last.
    lang_put_be32(archive.data() + 16 + 16 * 3, 0x7FFFFFF0);
    lang_put_be32(archive.data() + 20 + 16 * 3, 16);
    const size_t n = archive.size();
    EXPECT_EQ(lang_build_message_file(archive.data(), n, 0, -1, false), std::string("\0\0\0\1\0\0\0\x08hi\0", 11));
    EXPECT_EQ(lang_build_message_file(archive.data(), n, 1, -1, false), "PERS\x01\x02\x03");
    EXPECT_EQ(lang_build_message_file(archive.data(), n, 2, -1, false), std::string("\0\0\0\1\0\0\0\x08" "cut\0", 12));
    EXPECT_EQ(lang_build_message_file(archive.data(), n, 3, -1, false), "");
    EXPECT_EQ(lang_build_message_file(archive.data(), n, 331, -1, false), "");
}

}  // namespace
