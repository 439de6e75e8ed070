/*
 * Tests what the language code does to lifted game data in resident memory: the name orders, the
 * announcer comment table and the character-table pointer. The name-order tests first lay down a
 * US identity order, then build a language's text or load an image, apply the orders and read the
 * arrays back. The comment tests call the merge directly on tables made by hand. Text that the
 * code writes to stderr is captured and compared, so the wording of those lines is part of what is
 * tested.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "lang_fixture.h"

namespace {

using LangTesting::Bytes;
using LangTesting::EnCsv;
using LangTesting::Resident;
using LangTesting::WriteAppFile;

constexpr uint32_t kBlock = 0x8009F87F;
// An order is a pair of byte arrays that are inverses of each other: first[position] is an entry
// and second[entry] its position. Both count from 1 to n, so index 0 is unused.
struct Row {
    uint32_t first, second, n;
};
constexpr Row kRows[4] = {
    {0x8009F87F, 0x8009F97F, 253}, {0x8009FA7F, 0x8009FB7B, 251}, {0x8009FC77, 0x8009FD73, 250},
    {0x8009FE6F, 0x8009FF6B, 250}};

// The identity order in every row, with a mark in the unused index 0 and the bytes between.
void FillUsOrders() {
    // The 2024 bytes cover all four pairs and the gaps between them. A 0x5A that has changed
    // afterwards shows a write outside the arrays.
    std::memset(Resident(kBlock), 0x5A, 2024);
    for (const Row& r : kRows) {
        for (uint32_t k = 1; k <= r.n; k++) {
            Resident(r.first)[k] = uint8_t(k);
            Resident(r.second)[k] = uint8_t(k);
        }
    }
}

// Reads a row's order back and checks on the way that the second array is still the inverse of the
// first.
std::vector<uint32_t> Order(const Row& r) {
    std::vector<uint32_t> out;
    for (uint32_t p = 1; p <= r.n; p++) {
        out.push_back(Resident(r.first)[p]);
        EXPECT_EQ(Resident(r.second)[Resident(r.first)[p]], p);
    }
    return out;
}

// Appends the run from..to, for the tail that stays in entry order. With an empty head it gives
// the identity order.
std::vector<uint32_t> Then(std::vector<uint32_t> head, uint32_t from, uint32_t to) {
    for (uint32_t k = from; k <= to; k++) {
        head.push_back(k);
    }
    return head;
}

std::string Stderr(void (*step)()) {
    testing::internal::CaptureStderr();
    step();
    return testing::internal::GetCapturedStderr();
}

class NameOrders : public LangTesting::LanguageImage {
  protected:
    void SetUp() override {
        // The base SetUp zeroes resident memory, so the US orders have to be laid down after it.
        LanguageImage::SetUp();
        FillUsOrders();
    }
    static std::string Build(const char* code) {
        // Swallows the messages of the build, so that a later capture holds only what applying the
        // orders prints. The result is the error text, empty on success.
        testing::internal::CaptureStderr();
        std::string error = lang_build_game_text(code);
        testing::internal::GetCapturedStderr();
        return error;
    }
};

TEST_F(NameOrders, EnglishKeepsTheUsOrders) {
    const Bytes us(Resident(kBlock), Resident(kBlock) + 2024);
    ASSERT_EQ(Build(""), "");
    EXPECT_EQ(Stderr(lang_apply_name_orders), "[language] name orders from the US ROM\n");
    EXPECT_EQ(Bytes(Resident(kBlock), Resident(kBlock) + 2024), us);
    EXPECT_EQ(lang_us_name_orders(), us);
}

// Ids count from 0 and entries from 1, so T000_004 "A" is entry 5. Apfel comes before Äpfel
// although its entry is later, so the umlaut decides only between equal folded names. Straße and
// Strasse tie and keep entry order. St-rat follows them because the hyphen is skipped: "strat"
// sorts after "stras".
TEST_F(NameOrders, GermanNamesSortWithFoldedLetters) {
    WriteAppFile("translation/en.csv",
                 EnCsv({{"T000_000", "", "", "", "Bar"},
                        {"T000_001", "", "", "", "\xC3\x84pfel"},
                        {"T000_002", "", "", "", "Apfel"},
                        {"T000_003", "", "", "", "Aq"},
                        {"T000_004", "", "", "", "A"},
                        {"T000_005", "", "", "", "Stra\xC3\x9F" "e"},
                        {"T000_006", "", "", "", "Strasse"},
                        {"T000_007", "", "", "", "St-rat"},
                        {"T000_251", "", "", "", "AAA"}}));  // entry 252 of row 0 sorts last anyway
    const Bytes us(Resident(kBlock), Resident(kBlock) + 2024);
    ASSERT_EQ(Build("de"), "");
    EXPECT_EQ(Stderr(lang_apply_name_orders), "[language] name orders from the AI translation's names\n");
    // Entries 9 on have no name (the synthetic file has 8): last, in entry order, with 252.
    EXPECT_EQ(Order(kRows[0]), Then({5, 3, 2, 4, 1, 6, 7, 8}, 9, 253));
    EXPECT_EQ(Order(kRows[3]), Then({}, 1, 250));  // no names: stays US
    EXPECT_EQ(Resident(kRows[0].first)[0], 0x5A);
    EXPECT_EQ(Resident(kRows[0].first + 254)[0], 0x5A);  // between the arrays
    // The arrays now hold the German order, so the US one can only come back from the copy that
    // was kept.
    ASSERT_EQ(Build(""), "");  // back to English: the US copy again
    Stderr(lang_apply_name_orders);
    EXPECT_EQ(Bytes(Resident(kBlock), Resident(kBlock) + 2024), us);
}

TEST_F(NameOrders, KanaSortByTheirBaseAndWeight) {
    // All five names begin with the same base kana. The one-kana names come first, with the voiced
    // one last among them, since weight matters only after the base sequence; then かあ, and カー
    // after it because the long mark is heavier.
    WriteAppFile("translation/en.csv", EnCsv({{"T006_000", "", "\xE3\x82\xAB\xE3\x83\xBC"},  // カー
                                              {"T006_001", "", "\xE3\x81\x8B\xE3\x81\x82"},  // かあ
                                              {"T006_002", "", "\xE3\x82\xAB"},              // カ
                                              {"T006_003", "", "\xE3\x81\x8B"},              // か
                                              {"T006_004", "", "\xE3\x81\x8C"}}));           // が
    ASSERT_EQ(Build("jp"), "");
    Stderr(lang_apply_name_orders);
    // Katakana and hiragana spelling tie and keep entry order; the long mark after a kana of the
    // a-row reads as あ, with the mark in the secondary sequence; the voiced kana is heavier.
    const auto order = Order(kRows[1]);
    // Entries 6 to 8 keep their US names, which sort before every kana.
    EXPECT_EQ(std::vector<uint32_t>(order.begin(), order.begin() + 8), (std::vector<uint32_t>{6, 7, 8, 3, 4, 5, 2, 1}));
    EXPECT_EQ(lang_kana_vowel(0x304B), 0x3042u);
    // The vowel of を is お, while ん has none and gives 0.
    EXPECT_EQ(lang_kana_vowel(0x3092), 0x304Au);
    EXPECT_EQ(lang_kana_vowel(0x3093), 0u);
}

TEST_F(NameOrders, ALanguageImagesOrdersAreTakenWhenTheyAreOrders) {
    const LanguageRomInfo* de = lang_rom_info_for("de");
    Bytes block(2024, 0);
    for (const Row& r : kRows) {
        for (uint32_t k = 1; k <= r.n; k++) {  // the reverse order
            // The reversed order is its own inverse (position 1 holds entry n, and entry n is at
            // position 1), so the same bytes serve both arrays.
            block[r.first - kBlock + k] = uint8_t(r.n + 1 - k);
            block[r.second - kBlock + k] = uint8_t(r.n + 1 - k);
        }
    }
    // One wrong byte in the inverse is enough to refuse the row. The other three rows are still
    // taken, as the fronts 253 and 250 show below.
    block[kRows[1].second - kBlock + 17] = 0;  // row 1 is not an order
    Make("de", {{de->name_orders, block}});
    ASSERT_EQ(lang_load_language_rom(path_), "");
    EXPECT_EQ(Stderr(lang_apply_name_orders),
              "[language] the de ROM's name order at 0x8009FA7F is not one: the US one stays\n"
              "[language] name orders from the language ROM\n");
    EXPECT_EQ(Order(kRows[0]).front(), 253u);
    EXPECT_EQ(Order(kRows[1]), Then({}, 1, 251));
    EXPECT_EQ(Order(kRows[2]).front(), 250u);
    EXPECT_EQ(Order(kRows[3]).front(), 250u);
}

TEST_F(NameOrders, NothingHappensBeforeTheDataIsLifted) {
    // Switched off only now, because SetUp needed the mapping to write the US orders.
    LangTesting::SetResidentMapped(false);
    // Without the data nothing is printed and no US copy is kept, so a call that comes too early
    // cannot store an empty one.
    EXPECT_EQ(Stderr(lang_apply_name_orders), "");
    EXPECT_TRUE(lang_us_name_orders().empty());
}

// A comment table: the lists given, each (count, values...), from byte 16.
Bytes CommentTable(const std::vector<std::vector<uint16_t>>& lists, uint16_t fill = 0) {
    Bytes t(kCommentTableSize, 0);
    uint32_t at = 16;
    for (const auto& list : lists) {
        lang_put_be16(t.data() + at, uint16_t(list.size()));
        for (size_t i = 0; i < list.size(); i++) {
            lang_put_be16(t.data() + at + 2 + 2 * i, list[i]);
        }
        // Each list is padded to a multiple of 4 bytes: two values take 2 + 4 = 6 bytes, rounded
        // up to 8, so the list after one at 16 starts at 24. The padding slot counts as no extra
        // capacity.
        const uint32_t size = (2 + 2 * uint32_t(list.size()) + 3) & ~3u;
        for (uint32_t pad = at + 2 + 2 * uint32_t(list.size()); pad < at + size; pad += 2) {
            lang_put_be16(t.data() + pad, fill);
        }
        at += size;
    }
    return t;
}

std::vector<uint16_t> ListAt(const Bytes& t, uint32_t at, uint32_t slots) {
    std::vector<uint16_t> out;
    for (uint32_t i = 0; i < slots; i++) {
        out.push_back(lang_be16(t.data() + at + 2 * i));
    }
    return out;
}

// Each US list is replaced by the other table's list that shares values with it, cut to the room
// the US list has. In the tie case, {5} at byte 24 shares one value with both {5, 1} at 16 and {2,
// 5} at 24; the nearer one wins and is cut to its first value, hence {1, 2}.
TEST(CommentMerge, ListsTakeTheirBestMatch) {
    struct Case {
        const char* name;
        std::vector<std::vector<uint16_t>> game, other;
        uint32_t at, slots;         // the game list to look at (byte offset, 16-bit slots)
        std::vector<uint16_t> after;
        const char* line;           // "": none
    };
    const Case cases[] = {
        {"shortened to the capacity", {{1, 2, 3}}, {{3, 1, 2, 9, 8}}, 16, 4, {3, 3, 1, 2},
         "[language] announcer comments: 0 US lists have no xx line, 1 lists shortened\n"},
        {"no value in common: emptied, the values stay", {{1, 2, 3}}, {{7, 8}}, 16, 4, {0, 1, 2, 3},
         "[language] announcer comments: 1 US lists have no xx line, 0 lists shortened\n"},
        {"equal scores: the nearer start wins", {{5, 6}, {5}}, {{5, 1}, {2, 5}}, 24, 2, {1, 2},
         "[language] announcer comments: 0 US lists have no xx line, 1 lists shortened\n"},
        {"an other table without lists empties every list", {{1}, {2}}, {}, 16, 2, {0, 1},
         "[language] announcer comments: 2 US lists have no xx line, 0 lists shortened\n"},
        {"a shorter match clears the slots past it", {{4, 4, 4, 4, 4}}, {{4, 9}}, 16, 6, {2, 4, 9, 0, 0, 0}, ""},
    };
    for (const Case& c : cases) {
        Bytes game = CommentTable(c.game);
        const Bytes other = CommentTable(c.other);
        testing::internal::CaptureStderr();
        lang_merge_announcer_comments(game.data(), other.data(), "xx");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line) << c.name;
        EXPECT_EQ(ListAt(game, c.at, c.slots), c.after) << c.name;
    }
}

TEST(CommentMerge, StaysInsideTheTable) {
    // Lists of 32 values from byte 16: the 21st would reach past byte 1416, so the lists end
    // before it, in both tables; the guard bytes after the table stay.
    Bytes game(kCommentTableSize + 64, 0xAB);
    std::fill(game.begin(), game.begin() + kCommentTableSize, 0);
    for (uint32_t at = 16; at + 2 <= kCommentTableSize; at += 68) {
        lang_put_be16(game.data() + at, 32);
        // The last list is cut off at the end of the table, so its count promises more values than
        // fit.
        for (uint32_t i = 0; i < 32 && at + 4 + 2 * i <= kCommentTableSize; i++) {
            lang_put_be16(game.data() + at + 2 + 2 * i, uint16_t(at + i));
        }
    }
    const Bytes before = game;
    // Exactly the table's size, without guard bytes. As both tables hold the same lists, each
    // finds itself and the merge must change nothing.
    const Bytes other(game.begin(), game.begin() + kCommentTableSize);
    testing::internal::CaptureStderr();
    lang_merge_announcer_comments(game.data(), other.data(), "xx");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(game, before);
}

class ResidentPatches : public NameOrders {};

TEST_F(ResidentPatches, TheUsVoiceLeavesTheUsTable) {
    const Bytes us = CommentTable({{1, 2, 3}, {4}});
    std::memcpy(Resident(kCommentTableAddress), us.data(), us.size());
    Stderr(lang_patch_resident_data);
    EXPECT_EQ(Bytes(Resident(kCommentTableAddress), Resident(kCommentTableAddress) + kCommentTableSize), us);
    EXPECT_EQ(lang_us_comment_table(), us);
    // With the table wiped, the second call must write the kept copy back and not take the zeros
    // for the US table.
    std::memset(Resident(kCommentTableAddress), 0, kCommentTableSize);  // a second boot step restores it
    Stderr(lang_patch_resident_data);
    EXPECT_EQ(Bytes(Resident(kCommentTableAddress), Resident(kCommentTableAddress) + kCommentTableSize), us);
    EXPECT_EQ(*reinterpret_cast<uint8_t**>(Resident(kCharTablePointerAddress)), nullptr);  // English: untouched
}

TEST_F(ResidentPatches, ALanguageImagePointsAtItsCharacterTable) {
    Make("fr", {});
    ASSERT_EQ(lang_load_language_rom(path_), "");
    Stderr(lang_patch_resident_data);
    // The slot receives a host pointer, not the console address: the place in the test's memory
    // that 0x80097480 translates to.
    EXPECT_EQ(*reinterpret_cast<uint8_t**>(Resident(kCharTablePointerAddress)), Resident(0x80097480));
}

}  // namespace
