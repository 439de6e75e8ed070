/*
 * Checks three helpers behind the language prompt: reducing a locale name to a language code,
 * choosing which prompt to show and its text id, and filling ROM and language names into a
 * template. The tests are tables of inputs and results, and need no fixture or shared state.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/enhancements/LanguageCodes.h"

// Two letters count only when the name ends there or a separator follows, so "deu" and "engl" give
// nothing. Case is folded, "ja" becomes "jp", and a language outside the known set, such as "nl",
// gives an empty code.
TEST(LanguageCodes, LocaleNamesGiveTheirCode) {
    const struct {
        const char* name;
        const char* code;
    } cases[] = {
        {"ja_JP.UTF-8", "jp"}, {"pt-BR", "pt"}, {"EN", "en"}, {"deu", ""}, {"fr_FR", "fr"}, {"ko@x", "ko"},
        {"", ""},             {"_US", ""},     {"e", ""},   {"nl_NL", ""}, {"engl", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(locale_code(c.name), c.code) << c.name;
    }
    EXPECT_EQ(locale_code(nullptr), "");
    EXPECT_FALSE(language_known(nullptr));
}

// Kind 0 means no prompt, as when the language is already current. Support matters for "jp", which
// turns to kind 3 without it, but not for "pt" and "ko", which are both kind 2.
TEST(LanguageCodes, PromptKindsAndTheirTexts) {
    const struct {
        const char* code;
        const char* current;
        bool supported;
        int kind;
    } cases[] = {
        {"de", "en", true, 1}, {"jp", "en", false, 3}, {"ko", "en", true, 2}, {"pt", "en", false, 2},
        {"de", "de", true, 0}, {"nl", "en", true, 0},  {"fr", nullptr, true, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(language_prompt_kind(c.code, c.current, c.supported), c.kind) << c.code;
    }
    EXPECT_STREQ(language_prompt_id(1), "LANGUAGE_PROMPT_OFFICIAL");
    EXPECT_STREQ(language_prompt_id(2), "LANGUAGE_PROMPT_UNOFFICIAL");
    EXPECT_STREQ(language_prompt_id(3), "LANGUAGE_PROMPT_OFFICIAL_UNSUPPORTED");
    EXPECT_EQ(language_prompt_id(0), nullptr);
    EXPECT_EQ(language_prompt_id(4), nullptr);
}

// A null name leaves its placeholder in the text, while an empty one is filled in and leaves two
// spaces.
TEST(LanguageCodes, TemplatesFillNamesAndCountTheWholeText) {
    const struct {
        const char* rom;
        const char* locale;
        const char* text;
        const char* expected;
    } cases[] = {
        {"Ultra", nullptr, "{a_rom} ROM", "an Ultra ROM"},
        {"German", nullptr, "{a_rom} ROM", "a German ROM"},
        {"", nullptr, "{a_rom} ROM", "a  ROM"},
        {nullptr, "French", "{a_rom} ROM in {locale}", "{a_rom} ROM in French"},
        {"Italian", nullptr, "{rom}/{locale}/{other", "Italian/{locale}/{other"},
    };
    for (const auto& c : cases) {
        char out[64];
        const size_t n = rom_name_format(c.text, c.rom, c.locale, out, sizeof(out));
        EXPECT_STREQ(out, c.expected) << c.text;
        EXPECT_EQ(n, std::strlen(c.expected));
    }
    char small[5] = {'x', 'x', 'x', 'x', 'x'};
    // The result is the length of the full text, as with snprintf: "an Ultra ROM!" has 13
    // characters, while the five-byte buffer gets four of them and the terminator.
    EXPECT_EQ(rom_name_format("{a_rom} ROM!", "Ultra", nullptr, small, sizeof(small)), 13u);
    EXPECT_STREQ(small, "an U");
    EXPECT_EQ(rom_name_format("{rom}", "Ultra", nullptr, nullptr, 10), 5u) << "no buffer only measures";
}
