// The four alphabetical name orders of the resident data: the US ones, a language image's own, or
// computed here for the translated names.
#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <set>

#include "host/lang/lang.h"
#include "host/lang/lang_internal.h"

namespace {

// Rebuilds four pairs of rank tables in the game's resident memory so that name lists sort
// alphabetically in the language in use. The first apply saves the US block. Each apply then
// starts from a copy of it, overlays the language image's tables or ones sorted here from
// translated names, and writes the result back. For sorting, names become lists of code points,
// then collation keys, then ranks. Every pair left alone keeps the US order, so the saved copy
// must be taken before the first write.
constexpr uint32_t kBlockAddress = 0x8009F87F;
constexpr uint32_t kBlockSize = 2024;

// Two byte arrays that are inverses of each other: first[rank] is an entry number and
// second[entry] its rank. Both count from 1, so each takes entries + 1 bytes, and entries must
// stay below 256.
struct NameOrderRow {
    uint32_t first;
    uint32_t second;
    uint32_t entries;
    int file;  // -1: no names
};
// The first row needs 254 bytes per array but its second array starts 256 bytes on; the other rows
// are packed, as with 251 entries and a distance of 0xFC = 252.
constexpr NameOrderRow kRows[4] = {
    {0x8009F87F, 0x8009F97F, 253, 0},
    {0x8009FA7F, 0x8009FB7B, 251, 6},
    {0x8009FC77, 0x8009FD73, 250, 8},
    {0x8009FE6F, 0x8009FF6B, 250, -1},
};

struct OrderState {
    std::vector<uint8_t> us;  // the block as lifted from the US image
};

OrderState& state() {
    static OrderState s;
    return s;
}

// Base letters for 0xC0-0xDF and 0xE0-0xFF, 32 each. The zero at index 23 stands for 0xD7 and
// 0xF7, which are signs and not letters.
constexpr const char kFoldUpper[] = "AAAAAAACEEEEIIIIDNOOOOO\0OUUUUYTS";
constexpr const char kFoldLower[] = "AAAAAAACEEEEIIIIDNOOOOO\0OUUUUYTY";

// Only valid for 0xC0 to 0xFF, since nothing checks the index. 0xE9 reads index 9 and gives 'E'.
char fold_letter(uint32_t c) {
    return c < 0xE0 ? kFoldUpper[c - 0xC0] : kFoldLower[c - 0xE0];
}

bool contains(std::initializer_list<uint32_t> set, uint32_t c) {
    return std::find(set.begin(), set.end(), c) != set.end();
}

bool is_small_kana(uint32_t c) {
    return contains({0x3041, 0x3043, 0x3045, 0x3047, 0x3049, 0x3063, 0x3083, 0x3085, 0x3087, 0x308E, 0x3095, 0x3096},
                    c);
}

bool is_voiced_kana(uint32_t c) {
    return contains({0x304C, 0x304E, 0x3050, 0x3052, 0x3054, 0x3056, 0x3058, 0x305A, 0x305C, 0x305E,
                     0x3060, 0x3062, 0x3065, 0x3067, 0x3069, 0x3070, 0x3073, 0x3076, 0x3079, 0x307C},
                    c);
}

bool is_semi_voiced_kana(uint32_t c) {
    return contains({0x3071, 0x3074, 0x3077, 0x307A, 0x307D}, c);
}

using Key = std::vector<uint32_t>;

// The key is the base letters, a zero, then the accent and voicing details. Comparing whole keys
// therefore looks at details only when all base letters agree, and the zero puts a name before
// longer ones that begin with it.
Key collation_key(const std::vector<uint32_t>& name, bool japanese) {
    Key primary;
    Key secondary;
    for (uint32_t c : name) {
        // Hyphens and dashes leave no trace in the key, so names differing only in them tie and
        // stay in entry order.
        if ((c >= 0x2010 && c <= 0x2015) || c == '-') {
            continue;
        }
        if (c >= 'a' && c <= 'z') {
            c -= 0x20;
        }
        // Ligatures count as two letters in both halves, so 0xC6 ties with a spelled-out "AE".
        // This must come before the accent folding, whose table would give a single letter.
        if (c == 0xC6 || c == 0xE6 || c == 0x152 || c == 0x153 || c == 0xDF) {
            const uint32_t a = c == 0xDF ? 'S' : c == 0xC6 || c == 0xE6 ? 'A' : 'O';
            const uint32_t b = c == 0xDF ? 'S' : 'E';
            primary.insert(primary.end(), {a, b});
            secondary.insert(secondary.end(), {a, b});
            continue;
        }
        if (c >= 0xC0 && c <= 0xFF && fold_letter(c) != '\0') {
            primary.push_back(uint32_t(fold_letter(c)));
            // Lower case moves to upper case here, so 0xE9 and 0xC9 give the same detail, 0xC9.
            // That is above the 0x45 of a plain E, which puts the accented name second.
            secondary.push_back(c < 0xE0 ? c : c - 0x20);
            continue;
        }
        // Katakana shift onto hiragana, so both scripts sort as one. For example 0x30D1 becomes
        // 0x3071, which is semi-voiced and ends as base 0x306F with weight 3.
        uint32_t k = c >= 0x30A1 && c <= 0x30F6 ? c - 0x60 : c;
        if (k >= 0x3041 && k <= 0x3096) {
            uint32_t weight = 0;
            if (is_small_kana(k)) {
                // A small kana sits just before its full-size form, except 0x3095 and 0x3096,
                // whose full forms lie elsewhere in the block.
                k = k == 0x3095 ? 0x304B : k == 0x3096 ? 0x3051 : k + 1;
                weight = 1;
            } else if (is_voiced_kana(k)) {
                k -= 1;
                weight = 2;
            } else if (is_semi_voiced_kana(k)) {
                k -= 2;
                weight = 3;
            } else if (k == 0x3094) {
                k = 0x3046;
                weight = 2;
            }
            primary.push_back(k);
            secondary.push_back(weight);
            continue;
        }
        // The long-vowel mark sorts as the vowel it prolongs: after 0x304B it adds 0x3042. The
        // lookup works because the previous kana is already reduced to its plain form. With no
        // vowel to repeat, the mark is kept as an ordinary character.
        if (c == 0x30FC && !primary.empty() && lang_kana_vowel(primary.back()) != 0) {
            primary.push_back(lang_kana_vowel(primary.back()));
            secondary.push_back(0x30FC);
            continue;
        }
        // Exchanging the two signs in the first half sorts 0x2642 before 0x2640 in Japanese, the
        // reverse of their code points.
        if (japanese && (c == 0x2640 || c == 0x2642)) {
            primary.push_back(c == 0x2640 ? 0x2642 : 0x2640);
            secondary.push_back(c);
            continue;
        }
        primary.push_back(c);
        secondary.push_back(c);
    }
    primary.push_back(0);
    primary.insert(primary.end(), secondary.begin(), secondary.end());
    return primary;
}

// US entry `entry` of message file `file` from the cartridge's text archive, decoded from the
// game's character set; empty when it cannot be found.
std::vector<uint32_t> us_name(int file, uint32_t entry) {
    std::vector<uint32_t> out;
    size_t available = 0;
    const uint8_t* archive = lang_us_text_archive(&available);
    if (archive == nullptr) {
        return out;
    }
    const uint64_t offset = lang_be32(archive + 16 + 16 * file);
    const uint64_t length = lang_be32(archive + 20 + 16 * file);
    // The sum is taken in 64 bits, so a large offset cannot wrap past the check. The minimum of 4
    // covers the entry count read next.
    if (length < 4 || offset + length > available) {
        return out;
    }
    const uint8_t* bytes = archive + offset;
    if (entry >= lang_be32(bytes) || 8 + 4 * uint64_t(entry) > length) {
        return out;
    }
    // The text ends at its NUL or at the end of the file, and an offset beyond the file gives an
    // empty name. The game's two gender bytes become the Unicode signs that translated text uses.
    for (uint64_t at = lang_be32(bytes + 4 + 4 * entry); at < length && bytes[at] != 0; at++) {
        out.push_back(bytes[at] == 0xA9 ? 0x2642 : bytes[at] == 0xBE ? 0x2640 : bytes[at]);
    }
    return out;
}


// A backslash, x and two hex digits stand for one value: \xE9 gives 14 * 16 + 9 = 0xE9. An
// incomplete escape is read as ordinary characters.
std::vector<uint32_t> decode_translation(const std::string& text) {
    std::vector<uint32_t> out;
    size_t at = 0;
    while (at < text.size()) {
        if (text[at] == '\\' && at + 3 < text.size() && text[at + 1] == 'x' && lang_hex_digit(text[at + 2]) >= 0 &&
            lang_hex_digit(text[at + 3]) >= 0) {
            out.push_back(uint32_t(lang_hex_digit(text[at + 2]) * 16 + lang_hex_digit(text[at + 3])));
            at += 4;
            continue;
        }
        out.push_back(lang_utf8_next(text, &at));
    }
    return out;
}

// Ranks one row by name and writes both arrays into the block. The row must have a message file,
// so the one with file -1 must not be passed.
void sort_row(std::vector<uint8_t>& block, const NameOrderRow& row, int translation, bool japanese) {
    struct Record {
        uint32_t entry;
        bool last;
        Key key;
    };
    std::vector<Record> records;
    for (uint32_t k = 1; k <= row.entries; k++) {
        std::vector<uint32_t> name;
        // Entries are numbered from 1 in the tables but from 0 in the message file. A missing or
        // empty translation falls back to the US name, which is sorted among the translated ones.
        const std::string* translated = lang_translated_entry(translation, uint32_t(row.file), k - 1);
        if (translated != nullptr && !translated->empty()) {
            name = decode_translation(*translated);
        } else {
            name = us_name(row.file, k - 1);
        }
        // Nameless entries go to the end, as does entry 252 of file 0 whatever its name.
        const bool last = name.empty() || (row.file == 0 && k == 252);
        records.push_back({k, last, collation_key(name, japanese)});
    }
    std::stable_sort(records.begin(), records.end(), [](const Record& a, const Record& b) {
        // Records that sort last stay in entry order among themselves, named or not.
        if (a.last || b.last) {
            return !a.last && b.last;
        }
        return a.key < b.key;
    });
    // If entry 25 comes third, first[3] = 25 and second[25] = 3. Index 0 of both arrays keeps its
    // US byte.
    for (uint32_t r = 1; r <= row.entries; r++) {
        block[row.first - kBlockAddress + r] = uint8_t(records[r - 1].entry);
        block[row.second - kBlockAddress + records[r - 1].entry] = uint8_t(r);
    }
}

// The pair of arrays at the image's offsets is a true order of its N entries.
bool is_order(const uint8_t* first, const uint8_t* second, uint32_t n) {
    // The range test must come first, because it keeps the lookup in first within bounds. If every
    // k comes back through its rank, no rank is used twice, so both arrays are permutations.
    for (uint32_t k = 1; k <= n; k++) {
        if (second[k] < 1 || second[k] > n || first[second[k]] != k) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Knows only full-size, unvoiced hiragana; other codes, such as 0x304C or any katakana, give 0. A
// vowel maps to itself, so repeated long marks keep working.
uint32_t lang_kana_vowel(uint32_t c) {
    static const std::map<uint32_t, uint32_t> vowels = [] {
        std::map<uint32_t, uint32_t> m;
        const std::vector<std::vector<uint32_t>> rows = {
            {0x3042, 0x304B, 0x3055, 0x305F, 0x306A, 0x306F, 0x307E, 0x3084, 0x3089, 0x308F},
            {0x3044, 0x304D, 0x3057, 0x3061, 0x306B, 0x3072, 0x307F, 0x308A},
            {0x3046, 0x304F, 0x3059, 0x3064, 0x306C, 0x3075, 0x3080, 0x3086, 0x308B},
            {0x3048, 0x3051, 0x305B, 0x3066, 0x306D, 0x3078, 0x3081, 0x308C},
            {0x304A, 0x3053, 0x305D, 0x3068, 0x306E, 0x307B, 0x3082, 0x3088, 0x308D, 0x3092},
        };
        for (const auto& row : rows) {
            for (uint32_t k : row) {
                m[k] = row.front();
            }
        }
        return m;
    }();
    auto it = vowels.find(c);
    return it != vowels.end() ? it->second : 0;
}

void lang_apply_name_orders() {
    OrderState& s = state();
    // Later calls skip this, as the memory may by then hold another language's order. If the block
    // has no host address yet, nothing is saved and the next call tries again.
    if (s.us.empty()) {
        if (lang_pointer(kBlockAddress) == nullptr) {
            return;
        }
        s.us.resize(kBlockSize);
        for (uint32_t i = 0; i < kBlockSize; i++) {
            const auto* p = static_cast<const uint8_t*>(lang_pointer(kBlockAddress + i));
            s.us[i] = p != nullptr ? *p : 0;
        }
    }
    std::vector<uint8_t> block = s.us;
    const char* source = "the US ROM";
    const LanguageRomInfo* rom = lang_rom_info();
    const std::string& chosen = lang_chosen_text_code();
    if (rom != nullptr) {
        const auto& image = lang_rom_image();
        if (image.size() >= uint64_t(rom->name_orders) + kBlockSize) {
            source = "the language ROM";
            for (int r = 0; r < 4; r++) {
                const NameOrderRow& row = kRows[r];
                uint64_t first = rom->name_orders + (row.first - kBlockAddress);
                uint64_t second = rom->name_orders + (row.second - kBlockAddress);
                // An image may place the third pair differently. In the jp row the second array is
                // at 0xA2157, where the usual spacing would give 0xA2153.
                if (r == 2 && rom->third_pair_first != 0) {
                    first = rom->third_pair_first;
                    second = rom->third_pair_second;
                }
                const uint64_t n = row.entries + 1;
                // Bounds are checked before the contents are read. A pair that fails is skipped
                // alone, and the others are still taken from the image.
                if (first + n > image.size() || second + n > image.size() ||
                    !is_order(image.data() + first, image.data() + second, row.entries)) {
                    std::fprintf(stderr, "[language] the %s ROM's name order at 0x%X is not one: the US one stays\n",
                                 rom->code, row.first);
                    continue;
                }
                std::memcpy(block.data() + (row.first - kBlockAddress), image.data() + first, n);
                std::memcpy(block.data() + (row.second - kBlockAddress), image.data() + second, n);
            }
        }
    } else if (!chosen.empty() && lang_translation_index(chosen) >= 0 && lang_translations_loaded()) {
        source = "the AI translation's names";
        // The fourth row has no names to sort by and keeps the US order.
        for (int r = 0; r < 3; r++) {
            sort_row(block, kRows[r], lang_translation_index(chosen), chosen == "jp");
        }
    }
    // All four rows are written, changed or not, which is what brings the US order back after a
    // switch to English.
    for (const NameOrderRow& row : kRows) {
        for (uint32_t array : {row.first, row.second}) {
            for (uint32_t i = 0; i <= row.entries; i++) {
                if (auto* p = static_cast<uint8_t*>(lang_pointer(array + i))) {
                    *p = block[array - kBlockAddress + i];
                }
            }
        }
    }
    std::fprintf(stderr, "[language] name orders from %s\n", source);
}

const std::vector<uint8_t>& lang_us_name_orders() {
    return state().us;
}

// The next apply saves whatever the memory holds then, so the US block must be back in place
// first.
void lang_name_orders_reset() {
    state() = OrderState();
}
