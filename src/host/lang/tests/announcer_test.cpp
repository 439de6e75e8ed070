/*
 * Checks how regional announcer voices are found, loaded, handed to the sound code and dropped,
 * and what a voice changes in the comment lists and subtitles. The fixture writes small made-up
 * images into a temporary folder and collects a ROM row with the right digest for each. A test
 * adds its images with Voice, passes the rows on with InjectRows, then runs announcer_setup; a
 * load fills a slot that the next poll or table capture applies. The voice state is global, so the
 * order of steps within a test matters. One more test reads the cheat list by row number.
 */
#include <gtest/gtest.h>

#include <functional>
#include <list>

#include "lang_fixture.h"
#include "host/runtime/rt_env.h"
#include "vev/bridge/consolevariablebridge.h"
#include "vev/config/Config.h"
#include "vev/config/ConsoleVariable.h"

namespace {

using LangTesting::Be32s;
using LangTesting::Bytes;
using LangTesting::WriteImage;

// Cleared before and after each test, so that neither the shell's settings nor an earlier test's
// pick the voice.
constexpr const char* kEnv[] = {"PORT_LANGUAGE_ROM", "PORT_ANNOUNCER_ROMS", "PORT_ANNOUNCER", "PORT_SUBTITLE_TEST"};

// The image header that identifies a region: the US image's game code and the region letter.
Bytes Header(char region) {
    Bytes h(64, 0);
    const Bytes magic = Be32s({0x80371240});
    std::copy(magic.begin(), magic.end(), h.begin());
    h[0x3B] = 'N';
    h[0x3C] = 'Z';
    h[0x3D] = 'Z';
    h[0x3E] = uint8_t(region);
    return h;
}

// An audio table (16-byte header, 16-byte entries) with entries 5, 6 and 8.
Bytes AudioTable(const uint32_t offsets[3], const uint32_t sizes[3]) {
    // Room for entries 0 to 8: 16 + 16 * 9 = 160 bytes. Entry 5 has its offset at byte 96 and its
    // size at byte 100; entries not named stay zero.
    Bytes t(16 + 16 * 9, 0);
    const int fonts[3] = {5, 6, 8};
    for (int i = 0; i < 3; i++) {
        lang_put_be32(t.data() + 16 + 16 * fonts[i], offsets[i]);
        lang_put_be32(t.data() + 20 + 16 * fonts[i], sizes[i]);
    }
    return t;
}

class Announcer : public LangTesting::LangTest {
  protected:
    void SetUp() override {
        LangTest::SetUp();
        for (const char* name : kEnv) {
            unsetenv(name);
        }
        rt_env_reset_for_tests();
        // With the file gone, the new config starts without stored settings, so CVarGetString
        // shows what the test itself has set.
        std::filesystem::remove(dir_.File("norvane.cfg.json"));
        config_ = std::make_shared<Vev::Config>(dir_.File("norvane.cfg.json"));
        cvars_ = std::make_shared<Vev::ConsoleVariable>(config_);
        CVarBridgeSetInstance(cvars_);
        us_ = dir_.File("us.z64");
    }
    void TearDown() override {
        CVarBridgeSetInstance(nullptr);
        for (const char* name : kEnv) {
            unsetenv(name);
        }
        rt_env_reset_for_tests();
        LangTest::TearDown();
    }
    // A regional image in the folder, with voice fonts and samples of the given sizes (their
    // bytes a pattern of the code), a comment table, and a row that knows its digest.
    std::string Voice(const std::string& name, char region, const std::string& code, const uint32_t font_sizes[3],
                      uint32_t first_font_offset = 0) {
        // The code must have a row, as the result is used unchecked. The row gives the places
        // where the pieces of the image go.
        const LanguageRomInfo* row = lang_rom_info_for(code);
        // Fonts start 0x1000 apart, so sizes up to 0x1000 do not overlap. A test may move the
        // first font to make the table invalid.
        const uint32_t font_offsets[3] = {first_font_offset, 0x1000, 0x2000};
        const uint32_t sample_offsets[3] = {0, 0x4000, 0x8000};
        const uint32_t sample_sizes[3] = {0x100, 0x200, 0x300};
        std::map<uint32_t, Bytes> pieces = {{0, Header(region)},
                                            {row->font_table, AudioTable(font_offsets, font_sizes)},
                                            {row->sample_table, AudioTable(sample_offsets, sample_sizes)}};
        // Just the second font gets a pattern, the first letter of the code; the load test reads
        // it back to see whose voice is in the slot.
        pieces[row->font_base + 0x1000] = Bytes(font_sizes[1], uint8_t(code[0]));
        Bytes comments(kCommentTableSize, 0);
        // One comment list with one value, the code's first letter: "es" gives count 1 and value
        // 0x65.
        lang_put_be16(comments.data() + 16, 1);
        lang_put_be16(comments.data() + 18, uint16_t(code[0]));
        pieces[row->comment_list] = comments;
        const std::string path = dir_.File(name);
        WriteImage(path, pieces);
        // The digest covers the finished file, so it is taken after the write.
        digests_.push_back(sha1_file(path));
        LanguageRomInfo r = *row;
        // The row keeps a bare pointer to the digest's characters. A list does not move its
        // elements, so the pointers of earlier rows stay valid as more are added.
        r.sha1 = digests_.back().c_str();
        rows_.push_back(r);
        return path;
    }
    // Called after the last Voice of a test: a later push_back could move rows_ away from the
    // pointer given here.
    void InjectRows() { lang_set_rom_rows_for_tests(rows_.data(), rows_.size()); }
    // Gives the step's own result or, when that is empty, what it wrote to stderr. As
    // announcer_load returns an empty string on success, one comparison covers both its error and
    // its log line.
    static std::string Quiet(const std::function<std::string()>& step) {
        testing::internal::CaptureStderr();
        std::string out = step();
        const std::string log = testing::internal::GetCapturedStderr();
        return out.empty() ? log : out;
    }
    Testing::TempDir dir_{"norvane-voices"};
    std::string us_;
    std::list<std::string> digests_;
    std::vector<LanguageRomInfo> rows_;
    std::shared_ptr<Vev::Config> config_;
    std::shared_ptr<Vev::ConsoleVariable> cvars_;
    // The font sizes the tests also put into the US tables; a font of another size keeps the US
    // voice.
    const uint32_t us_sizes_[3] = {0x800, 0x900, 0xA00};
};

// Five images lie beside the US one and two are found. a-es.z64 wins over b-es.z64 for the same
// code, the region E copy has no language, and a file of nothing but a header is passed over.
// Spanish comes before German whatever the file names.
TEST_F(Announcer, FindsTheVoicesBesideTheUsImageInLanguageOrder) {
    Voice("de.z64", 'D', "de", us_sizes_);
    Voice("b-es.z64", 'S', "es", us_sizes_);
    Voice("a-es.z64", 'S', "es", us_sizes_);
    Voice("us-copy.z64", 'E', "es", us_sizes_);  // no language
    const Bytes header_only = Header('F');
    std::ofstream(dir_.File("short.z64")) << std::string(header_only.begin(), header_only.end());
    const auto found = announcer_find_roms(us_);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], (std::pair<std::string, std::string>{"es", dir_.File("a-es.z64")}));
    EXPECT_EQ(found[1].first, "de");
    EXPECT_TRUE(announcer_find_roms("").empty());

    // The set-up keeps the first image a listing gives per code, unless a variable names one.
    setenv("PORT_ANNOUNCER_ROMS", (std::string(";") + dir_.File("b-es.z64") + ";;").c_str(), 1);
    // The variable's list is split at semicolons and its empty items are ignored. b-es.z64 has the
    // code of an image already found, so it adds no choice: English, Spanish and German make
    // three.
    Quiet([&] {
        announcer_setup(us_);
        return std::string();
    });
    ASSERT_EQ(announcer_choice_count(), 3u);
    EXPECT_EQ(announcer_code(), "en");
    EXPECT_EQ(announcer_choice_index(), 0u);
    EXPECT_STREQ(announcer_choice_label(0), "ENGLISH");
    // Labels are in the game's one-byte characters, here 0xD1 for the N with tilde; a number out
    // of range gives an empty string.
    EXPECT_STREQ(announcer_choice_label(1), "ESPA\xD1OL");
    EXPECT_STREQ(announcer_choice_label(2), "DEUTSCH");
    EXPECT_STREQ(announcer_choice_label(3), "");
    EXPECT_STREQ(announcer_choice_label(-1), "");
}

// Follows two voices from load to hand-over. Nothing is handed over until the sound code's tables
// have been captured, and each finished load is reported by one poll.
TEST_F(Announcer, ALoadFillsASlotThatTheNextPollHandsOver) {
    const std::string es = Voice("es.z64", 'S', "es", us_sizes_);
    const uint32_t other_size[3] = {0x800, 0x900, 0xB00};  // font 8 of another size
    Voice("de.z64", 'D', "de", other_size);
    InjectRows();
    Quiet([&] {
        announcer_setup(us_);
        return std::string();
    });
    uint32_t fa[3], fs[3], sa[3], ss[3];
    EXPECT_EQ(announcer_poll_change(fa, fs, sa, ss), 0);  // the sound code has not shown its tables
    const uint32_t us_font_offsets[3] = {0x10, 0x20, 0x30};
    const uint32_t us_sample_offsets[3] = {0x40, 0x50, 0x60};
    const uint32_t us_sample_sizes[3] = {0x100, 0x200, 0x300};
    Bytes fonts = AudioTable(us_font_offsets, us_sizes_);
    Bytes samples = AudioTable(us_sample_offsets, us_sample_sizes);
    announcer_capture_tables(fonts.data(), samples.data());
    EXPECT_EQ(fonts, AudioTable(us_font_offsets, us_sizes_));  // the US voice: unchanged

    EXPECT_EQ(Quiet([] { return announcer_load("es"); }), "[language] announcer: es\n");
    EXPECT_EQ(announcer_desired_slot(), 0);
    EXPECT_EQ(announcer_slot_data(0).size() % 16, 0u);
    {
        // A poll that finds the lock taken returns 0 at once instead of waiting, and the change
        // stays pending for the next poll.
        std::lock_guard<std::mutex> held(announcer_lock_for_tests());
        EXPECT_EQ(announcer_poll_change(fa, fs, sa, ss), 0);
    }
    ASSERT_EQ(announcer_poll_change(fa, fs, sa, ss), 1);
    EXPECT_EQ(announcer_poll_change(fa, fs, sa, ss), 0);  // taken once
    EXPECT_EQ(fa[0], 0x08000000u);
    EXPECT_EQ(fs[1], 0x900u);
    uint8_t byte = 0;
    // fa[1] is an address in the cartridge window; the byte there is the letter Voice wrote into
    // the second Spanish font.
    EXPECT_EQ(lang_cart_window_read(fa[1], &byte, 1), 1);
    EXPECT_EQ(byte, 'e');

    // Spanish is active in slot 0, so German goes into slot 1; its font 8 keeps the US voice.
    EXPECT_EQ(Quiet([] { return announcer_load("de"); }), "[language] announcer: de\n");
    EXPECT_EQ(announcer_desired_slot(), 1);
    ASSERT_EQ(announcer_poll_change(fa, fs, sa, ss), 1);
    EXPECT_EQ(fa[0], 0x0A000000u);
    // German's font 8 has 0xB00 bytes against the US 0xA00, so the poll gives the US place: table
    // offset 0x30 plus the base 0x4AD450, which is 0x4AD480. Its samples stay US too.
    EXPECT_EQ(fa[2], 0x30u + 0x4AD450);
    EXPECT_EQ(sa[2], 0x60u + 0x50F7E0);
    EXPECT_EQ(ss[2], 0x300u);

    // A capture applies the desired slot to the tables, font by font.
    Bytes fonts2 = AudioTable(us_font_offsets, us_sizes_);
    Bytes samples2 = AudioTable(us_sample_offsets, us_sample_sizes);
    announcer_capture_tables(fonts2.data(), samples2.data());
    // The tables hold offsets from the base while the poll gives full addresses, so the base is
    // taken off: 0x0A000000 - 0x4AD450 = 0x09B52BB0. Font 8 keeps its 0x30.
    EXPECT_EQ(lang_be32(fonts2.data() + 16 + 16 * 5), 0x0A000000u - 0x4AD450);
    EXPECT_EQ(lang_be32(fonts2.data() + 16 + 16 * 8), 0x30u);
}

TEST_F(Announcer, ImagesThatFailAreDroppedWithTheirReason) {
    const std::string es = Voice("es.z64", 'S', "es", us_sizes_);
    // 0xFFFFFF00 + 0x800 is 0x100000700, which 32 bits would cut to a harmless-looking 0x700.
    const std::string fr = Voice("fr.z64", 'F', "fr", us_sizes_, 0xFFFFFF00);  // wraps in 32 bits
    Voice("it.z64", 'I', "it", us_sizes_);
    // rows_[0] is Spanish because its Voice call came first. The change has to come before
    // InjectRows.
    rows_[0].sha1 = "0000000000000000000000000000000000000000";  // Spanish: another digest
    InjectRows();
    Quiet([&] {
        announcer_setup(us_);
        return std::string();
    });
    // Set-up lists the images without checking their digests or tables. Those checks come with the
    // load, and each failure takes its voice off the list, which leaves English and Italian.
    ASSERT_EQ(announcer_choice_count(), 4u);
    EXPECT_EQ(announcer_load("es"), es + " is not a ROM the port knows");
    EXPECT_EQ(announcer_load("fr"), fr + " has an audio table the port does not expect");
    EXPECT_EQ(announcer_load("jp"), "not provided");
    EXPECT_EQ(announcer_choice_count(), 2u);
    EXPECT_EQ(announcer_code(), "en");
    EXPECT_EQ(announcer_desired_slot(), -1);
    testing::internal::CaptureStderr();
    announcer_select_choice(0);  // the current voice: nothing
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Choosing the voice already in use stores nothing either, so the fallback value comes back.
    EXPECT_STREQ(CVarGetString("gPort.Announcer", "unset"), "unset");
}

TEST_F(Announcer, TheChoiceAtStartUpFollowsTheSettingTheSwitchAndTheLanguageImage) {
    const std::string fr = Voice("fr.z64", 'F', "fr", us_sizes_);
    Voice("it.z64", 'I', "it", us_sizes_);
    InjectRows();
    // With no setting and no switch, the voice follows the language image loaded here.
    ASSERT_EQ(Quiet([&] { return lang_load_language_rom(fr); }), "[language] fr ROM " + fr + ": text from it\n");
    EXPECT_EQ(Quiet([&] {
                  announcer_setup(us_);
                  return std::string();
              }),
              "[language] announcer: fr\n");
    EXPECT_EQ(announcer_choice_index(), 1u);
    lang_reset_for_tests();
    InjectRows();
    CVarSetString("gPort.Announcer", "it");
    setenv("PORT_ANNOUNCER", "es", 1);
    // The switch outranks the stored "it". Its voice has no image, and the result is English, not
    // the stored choice.
    EXPECT_EQ(Quiet([&] {
                  announcer_setup(us_);
                  return std::string();
              }),
              "[language] announcer es: not provided; English instead\n");
    EXPECT_EQ(announcer_code(), "en");
    unsetenv("PORT_ANNOUNCER");
    EXPECT_EQ(Quiet([&] {
                  announcer_setup(us_);
                  return std::string();
              }),
              "[language] announcer: it\n");
    EXPECT_EQ(Quiet([] {
                  announcer_select_choice(0);
                  return std::string();
              }),
              "[language] announcer: en\n");
    EXPECT_EQ(announcer_desired_slot(), -1);
    // English is stored as a choice of its own, not by clearing the setting.
    EXPECT_STREQ(CVarGetString("gPort.Announcer", ""), "en");
}

TEST_F(Announcer, ARegionalVoiceMergesItsCommentListsAndEnglishRestoresThem) {
    Voice("es.z64", 'S', "es", us_sizes_);
    InjectRows();
    Bytes us(kCommentTableSize, 0);
    // The US list holds 'e' and 7, the Spanish one just 'e'. They share one value, so the merge
    // leaves count 1 and 'e'.
    lang_put_be16(us.data() + 16, 2);
    lang_put_be16(us.data() + 18, 'e');
    lang_put_be16(us.data() + 20, 7);
    std::memcpy(LangTesting::Resident(kCommentTableAddress), us.data(), us.size());
    Quiet([&] {
        // Saves the US table. Without that copy a load would have nothing to merge into, and
        // English nothing to restore.
        lang_patch_resident_data();
        announcer_setup(us_);
        return announcer_load("es");
    });
    const uint8_t* table = LangTesting::Resident(kCommentTableAddress);
    EXPECT_EQ(lang_be16(table + 16), 1u);
    EXPECT_EQ(lang_be16(table + 18), uint16_t('e'));
    Quiet([] { return announcer_load("en"); });
    EXPECT_EQ(Bytes(table, table + kCommentTableSize), us);
}

// The lookup prefers a row for the voice in use and takes the text language's cell from it, or
// English when that is empty. Without such a row the plain announcer row serves.
TEST_F(Announcer, SubtitlesFollowTheVoiceAndTheTextLanguage) {
    port_text_set_for_tests(
        "id,en,es,note\n"
        "SUBTITLE_ANNOUNCER_3000,Go!,\xC2\xA1" "Adelante!,\n"
        "SUBTITLE_ANNOUNCER_ES_3000,Forward!,,\n"
        "SUBTITLE_ANNOUNCER_2001,,,\n"
        "OPTIONS_TEXT_SUBTITLES,Subtitles,Subt\xC3\xADtulos,\n");
    EXPECT_EQ(subtitle_text(0x3000), nullptr);  // off by default
    setenv("PORT_SUBTITLE_TEST", "1", 1);
    rt_env_reset_for_tests();
    EXPECT_EQ(subtitles_enabled(), 1);
    EXPECT_STREQ(subtitle_text(0x3000), "Go!");
    // 0x2001 has a row with empty cells and 0x2002 has no row; both give null.
    EXPECT_EQ(subtitle_text(0x2001), nullptr);
    EXPECT_EQ(subtitle_text(0x2002), nullptr);
    testing::internal::CaptureStderr();
    ASSERT_EQ(lang_build_game_text("es"), "");
    testing::internal::GetCapturedStderr();
    EXPECT_STREQ(subtitle_text(0x3000), "\xC2\xA1" "Adelante!");
    // The label is upper-cased and converted from UTF-8 to the game's characters: the accented i,
    // C3 AD, becomes CD.
    EXPECT_STREQ(subtitles_options_label(), "SUBT\xCDTULOS");

    Voice("es.z64", 'S', "es", us_sizes_);
    Voice("fr.z64", 'F', "fr", us_sizes_);
    InjectRows();
    Quiet([&] {
        announcer_setup(us_);
        return announcer_load("es");
    });
    EXPECT_STREQ(subtitle_text(0x3000), "Forward!");  // the Spanish voice's words, no Spanish cell
    Quiet([] { return announcer_load("fr"); });
    EXPECT_STREQ(subtitle_text(0x3000), "\xC2\xA1" "Adelante!");  // no French row: the US line

    subtitles_set_enabled(0);
    EXPECT_EQ(subtitles_enabled(), 0);  // the setting wins over the switch
    EXPECT_EQ(subtitle_text(0x3000), nullptr);
    subtitles_set_enabled(5);
    // Any value but 0 is stored as 1.
    EXPECT_EQ(CVarGetInteger("gPort.Subtitles", -1), 1);

    // Puts the real table back, since lang_reset_for_tests leaves the port text alone and later
    // tests would see these few rows.
    std::ifstream in(NORVANE_SOURCE_DIR "/assets/builtin/translation/port.csv", std::ios::binary);
    port_text_set_for_tests(std::string(std::istreambuf_iterator<char>(in), {}));
}

// Rows run from 0 to 7; a number on either side gives null.
TEST(CheatList, RowsByNumber) {
    EXPECT_STREQ(cheat_list_row(0)->key, "InfiniteHp");
    EXPECT_STREQ(cheat_list_row(0)->label, "Infinite HP");
    EXPECT_STREQ(cheat_list_row(7)->key, "FoeMinStats");
    EXPECT_STREQ(cheat_list_row(1)->explanation, "Your moves use no PP");
    EXPECT_EQ(cheat_list_row(-1), nullptr);
    EXPECT_EQ(cheat_list_row(8), nullptr);
}

}  // namespace
