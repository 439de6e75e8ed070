/*
 * Checks how the text language is offered, switched, saved and shown in the game's character
 * tables. Each fixture test gets its own configuration file, console variables and refresh hook,
 * so a switch can be followed from lang_select_text_choice through the rebuilt text and the
 * character table pointer to the saved gPort.TextLanguage. Calling lang_build_game_text directly
 * builds a text without that saving and refreshing, which is how the tests prepare a starting
 * state. A loaded language image replaces the list of choices with its own language.
 */
#include <gtest/gtest.h>

#include "lang_fixture.h"
#include "host/runtime/game_hooks.h"
#include "vev/bridge/consolevariablebridge.h"
#include "vev/config/Config.h"
#include "vev/config/ConsoleVariable.h"

namespace {

using LangTesting::Be32s;
using LangTesting::EnCsv;
using LangTesting::Resident;
using LangTesting::WriteAppFile;

// Kept at namespace scope because the hook is a lambda without captures and cannot reach a fixture
// member; SetUp sets it back to zero for each test.
int g_refreshes = 0;

// Console variables over a configuration of the test's own, the three region tables filled, and
// the game's refresh hook counted.
class TextLanguage : public LangTesting::LanguageImage {
  protected:
    void SetUp() override {
        LanguageImage::SetUp();
        // The file is removed before Config is built on the same path, so that a language saved by
        // an earlier test is not read back.
        std::filesystem::remove(LangTesting::AppFolder().File("norvane.cfg.json"));
        config_ = std::make_shared<Vev::Config>(LangTesting::AppFolder().File("norvane.cfg.json"));
        cvars_ = std::make_shared<Vev::ConsoleVariable>(config_);
        CVarBridgeSetInstance(cvars_);
        // The three tables differ in content: index 1 holds 1, 254 and 7 in turn.
        for (uint32_t i = 0; i < 256; i++) {
            Resident(0x80097380)[i] = uint8_t(i);
            Resident(0x80097480)[i] = uint8_t(255 - i);
            Resident(0x80097580)[i] = uint8_t(i * 7);
        }
        GameHooks hooks;
        hooks.refresh_message_tables = [] { g_refreshes++; };
        game_hooks_set(hooks);
        g_refreshes = 0;
    }
    void TearDown() override {
        // The hooks and the console variable bridge are cleared before the base fixture is torn
        // down, so neither outlives the test that set it.
        game_hooks_set(GameHooks());
        CVarBridgeSetInstance(nullptr);
        LanguageImage::TearDown();
    }
    // The resident memory holds a host pointer at this address, so the result can be compared
    // directly with Resident(...) addresses.
    const uint8_t* CharTable() { return *reinterpret_cast<uint8_t**>(Resident(kCharTablePointerAddress)); }
    // Returns the build's error, empty on success, and discards its log. GoogleTest allows one
    // stderr capture at a time, so this must not be called while a test has its own capture open.
    static std::string Quiet(const std::string& code) {
        testing::internal::CaptureStderr();
        std::string error = lang_build_game_text(code.c_str());
        testing::internal::GetCapturedStderr();
        return error;
    }
    std::shared_ptr<Vev::Config> config_;
    std::shared_ptr<Vev::ConsoleVariable> cvars_;
};

TEST_F(TextLanguage, EnglishOffersEightChoicesWithCapitalisedNames) {
    EXPECT_EQ(lang_text_code(), "en");
    EXPECT_EQ(lang_text_choice_count(), 8u);
    EXPECT_EQ(lang_text_choice_index(), 0u);
    EXPECT_STREQ(lang_options_language_label(), "LANGUAGE");
    // Labels are Latin-1, one byte per letter. The literals are split after an escape such as \xC7
    // because a following A would be read as another hex digit.
    const char* expected[] = {"ENGLISH", "ESPA\xD1OL", "FRAN\xC7" "AIS", "DEUTSCH", "ITALIANO", "PORTUGU\xCAS"};
    for (int i = 0; i < 6; i++) {
        EXPECT_STREQ(lang_text_choice_label(i), expected[i]) << i;
    }
    // Positions below zero or from the count of 8 upwards give an empty string, not a null
    // pointer.
    for (int position : {-1, 8, 100}) {
        EXPECT_STREQ(lang_text_choice_label(position), "");
    }
    // Korean's name is past Latin-1: two-byte codes once a text is built, whatever its language.
    ASSERT_EQ(Quiet(""), "");
    const std::string korean = lang_text_choice_label(7);
    // Six bytes are three two-byte codes; the first pair maps back to U+D55C.
    ASSERT_EQ(korean.size(), 6u);
    EXPECT_EQ(lang_wide_char_code_point(uint8_t(korean[0]), uint8_t(korean[1])), 0xD55Cu);
    EXPECT_STREQ(lang_port_text_for_game("PORT_MURN_CLASS"), "HEADMASTER");
    EXPECT_STREQ(lang_port_text_for_game(nullptr), "");
    EXPECT_EQ(lang_needs_port_glyphs(), 0);
}

TEST(GameCaps, CapitalisesLatin1AndLeavesTheRest) {
    struct Case {
        const char* text;
        const char* game;
    };
    // Input is UTF-8 and output Latin-1: C3 B1 is U+00F1, whose capital is 0x20 lower, 0xD1. The
    // last-but-one case holds two exceptions: the capital of U+00FF lies outside Latin-1, and
    // U+00F7 is a sign, not a letter, so both keep their value.
    const Case cases[] = {
        {"Fran\xC3\xA7" "ais", "FRAN\xC7" "AIS"},
        {"Espa\xC3\xB1ol", "ESPA\xD1OL"},
        {"Portugu\xC3\xAAs", "PORTUGU\xCAS"},
        {"\xC3\xBF\xC3\xB7", "\xFF\xF7"},
        {"a1-z", "A1-Z"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lang_to_game_caps(c.text), c.game) << c.text;
    }
}

TEST_F(TextLanguage, SwitchingRebuildsMovesTheTableAndSaves) {
    WriteAppFile("translation/en.csv", EnCsv({{"T001_000", "uno"}}));
    ASSERT_EQ(Quiet(""), "");
    lang_apply_char_map();
    EXPECT_EQ(CharTable(), Resident(0x80097380));
    lang_select_text_choice(0);  // the current language: nothing happens
    EXPECT_EQ(g_refreshes, 0);
    // Reading back the default "unset" shows that the variable was never written, which differs
    // from the empty string stored for English below.
    EXPECT_STREQ(CVarGetString("gPort.TextLanguage", "unset"), "unset");

    testing::internal::CaptureStderr();
    lang_select_text_choice(1);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("[language] text: es AI translation"), std::string::npos);
    EXPECT_EQ(lang_text_code(), "es");
    EXPECT_EQ(lang_text_choice_index(), 1u);
    // Spanish uses the third region table, English the first; the switch moves the pointer without
    // a separate lang_apply_char_map call.
    EXPECT_EQ(CharTable(), Resident(0x80097580));
    EXPECT_EQ(g_refreshes, 1);
    EXPECT_STREQ(CVarGetString("gPort.TextLanguage", "unset"), "es");
    EXPECT_NE(config_->GetDocument().dump().find("\"es\""), std::string::npos);

    testing::internal::CaptureStderr();
    lang_select_text_choice(2);  // French
    lang_select_text_choice(0);  // back to English: the setting is empty
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(CharTable(), Resident(0x80097380));
    EXPECT_STREQ(CVarGetString("gPort.TextLanguage", "unset"), "");
}

TEST_F(TextLanguage, AFailedBuildChangesNothing) {
    ASSERT_EQ(Quiet("es"), "");
    WriteAppFile("translation/en.csv", "id\n");
    lang_reset_for_tests();  // the translations are read again, and now lack their columns
    // The missing column is reported as es whichever text is asked for: the default build here and
    // the French one below give the same message.
    ASSERT_EQ(Quiet(""), "translation/en.csv has no es column");
    testing::internal::CaptureStderr();
    // The failed switch logs one line, and neither the refresh hook nor the saved setting is
    // touched.
    lang_select_text_choice(2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[language] fr: translation/en.csv has no es column\n");
    EXPECT_EQ(g_refreshes, 0);
    EXPECT_STREQ(CVarGetString("gPort.TextLanguage", "unset"), "unset");
}

TEST_F(TextLanguage, SystemGlyphLanguagesGetTheirOwnCharacterTable) {
    uint8_t* latin = Resident(0x80097580);
    std::memset(latin, 0, 256);
    // Entries of 0x80 outside 78-95 receive unused values. Index 1 would get 129, which is taken,
    // so it gets 130; index 2 skips 131 and gets 132.
    latin[1] = latin[2] = 0x80;
    latin[80] = 0x80;  // inside 78-95: stays
    latin[200] = 129;  // values in use are skipped
    latin[201] = 131;
    ASSERT_EQ(Quiet("jp"), "");
    lang_apply_char_map();
    const uint8_t* built = lang_built_char_table();
    EXPECT_EQ(CharTable(), built);
    EXPECT_EQ(built[1], 130);
    EXPECT_EQ(built[2], 132);
    EXPECT_EQ(built[80], 0x80);
    EXPECT_EQ(built[200], 129);
    EXPECT_EQ(lang_needs_port_glyphs(), 1);
}

TEST_F(TextLanguage, ALanguageImageOffersOnlyItsLanguage) {
    Make("es", {});
    ASSERT_EQ(lang_load_language_rom(path_), "");
    EXPECT_EQ(lang_text_choices(), std::vector<std::string>{"es"});
    EXPECT_EQ(lang_text_choice_index(), 0u);
    // Neither the image's own choice nor a position past the list builds an archive.
    lang_select_text_choice(0);
    lang_select_text_choice(1);
    EXPECT_TRUE(lang_text_archive().empty());
    EXPECT_STREQ(lang_text_choice_label(1), "");
}

TEST_F(TextLanguage, TheJapaneseImagesLabelsAreInItsOwnCode) {
    Make("jp", {});
    ASSERT_EQ(lang_load_language_rom(path_), "");
    EXPECT_STREQ(lang_options_language_label(), "\xA4\xB2\xA4\xF3\xA4\xB4");
    EXPECT_STREQ(lang_text_choice_label(0), "\xA4\xCB\xA4\xDB\xA4\xF3\xA4\xB4");
    EXPECT_STREQ(subtitles_options_label(), "SUBTITLES");
    EXPECT_STREQ(lang_port_text_for_game("PORT_MURN_CLASS"), "HEADMASTER");  // English, in its font
}

}  // namespace
