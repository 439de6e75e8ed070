// The game's message text archive rebuilt in the chosen language, with fixed slots per message
// file, and the table of two-byte codes for characters past Latin-1.
#include <array>
#include <cstdio>
#include <map>
#include <set>

#include "host/lang/file_or_archive.h"
#include "host/lang/lang.h"
#include "host/lang/lang_internal.h"
#include "host/runtime/cart_rom.h"

namespace {

// Rebuilds the game's message archive in a chosen language from the US archive in the cartridge
// image and a CSV of translations. The build loads the table once, measures every message file in
// every language to fix its slot size, assigns two-byte codes to the characters needed, and then
// writes the encoded files into their slots. One shared state object holds the table, slots, codes
// and finished archive, and the accessors at the end read from it. Codes must be registered before
// the final encoding, because a character without one becomes a question mark.
constexpr uint32_t kArchiveOffset = 0x1D70000;
constexpr uint32_t kFiles = 331;
constexpr uint32_t kHeaderSize = 16 + 16 * kFiles;  // 5312
// 15 lead bytes, 0x81 to 0x8F, times 128 trail bytes, 0x80 to 0xFF.
constexpr size_t kWideMax = 1920;
constexpr int kTranslations = 7;
// The order matters: a position here is the translation index used throughout, and the message
// file builder takes index 4 and up (pt, jp, ko) as the languages with port glyphs.
constexpr const char* kTranslationCodes[kTranslations] = {"es", "fr", "de", "it", "pt", "jp", "ko"};

struct GameText {
    bool loaded = false;
    // [translation][file][entry]: the raw UTF-8 cells.
    std::array<std::vector<std::vector<std::string>>, kTranslations> translations;
    // Computed together with loading the table and kept across language changes, so a file's slot
    // has the same size in every language.
    std::array<uint32_t, kFiles> slots{};
    std::vector<uint8_t> archive;
    // Empty when the archive is in English or has not been built.
    std::string chosen;
    std::vector<uint32_t> wide;
    // The inverse of wide: wide[wide_index[cp]] is cp. Both must be cleared and extended together.
    std::map<uint32_t, int> wide_index;
};

GameText& state() {
    static GameText s;
    return s;
}


// "T" + 1-3 hex digits + "_" + 1-3 decimal digits; the rest of the cell is ignored.
bool parse_id(const std::string& id, uint32_t* file, uint32_t* entry) {
    // For example, T1A_12 gives file 26 and entry 12. The outputs are written only on success.
    if (id.empty() || id[0] != 'T') {
        return false;
    }
    size_t i = 1;
    uint32_t f = 0;
    while (i < id.size() && i <= 3 && lang_hex_digit(id[i]) >= 0) {
        f = f * 16 + uint32_t(lang_hex_digit(id[i]));
        i++;
    }
    if (i == 1 || i >= id.size() || id[i] != '_') {
        return false;
    }
    const size_t digits = ++i;
    uint32_t e = 0;
    while (i < id.size() && i - digits < 3 && id[i] >= '0' && id[i] <= '9') {
        e = e * 10 + uint32_t(id[i] - '0');
        i++;
    }
    // The last file accepted is T14A, which is 330.
    if (i == digits || f >= kFiles) {
        return false;
    }
    *file = f;
    *entry = e;
    return true;
}

}  // namespace

const uint8_t* lang_us_text_archive(size_t* available) {
    const uint8_t* rom = cart_rom_data();
    const size_t size = cart_rom_size();
    // The size is tested first, so that the file count at offset 12 is read inside the image. The
    // available length is set only on success and runs to the end of the image.
    if (rom == nullptr || size < kArchiveOffset + kHeaderSize || lang_be32(rom + kArchiveOffset + 12) != kFiles) {
        return nullptr;
    }
    *available = size - kArchiveOffset;
    return rom + kArchiveOffset;
}

namespace {

// Returns an empty string on success and otherwise the reason. The state is changed only at the
// end, so a refused table leaves it as it was.
std::string load_translations(GameText& s) {
    std::string bytes;
    std::string where;
    if (!port_read_file_or_archive("translation/en.csv", kTranslationTableLimit, &bytes, &where)) {
        return where + " not found";
    }
    const auto rows = port_csv_parse(bytes);
    if (rows.empty()) {
        return "translation/en.csv is empty";
    }
    // Column 0 holds the ids and the search starts at 1, so 0 can stand for a column not found. If
    // a heading occurs twice, the last one counts.
    std::array<size_t, kTranslations> column{};
    for (int t = 0; t < kTranslations; t++) {
        for (size_t c = 1; c < rows[0].size(); c++) {
            if (rows[0][c] == kTranslationCodes[t]) {
                column[t] = c;
            }
        }
        if (column[t] == 0) {
            return std::string("translation/en.csv has no ") + kTranslationCodes[t] + " column";
        }
    }
    std::array<std::vector<std::vector<std::string>>, kTranslations> loaded;
    for (auto& files : loaded) {
        files.resize(kFiles);
    }
    for (size_t r = 1; r < rows.size(); r++) {
        uint32_t file = 0;
        uint32_t entry = 0;
        if (rows[r].empty() || !parse_id(rows[r][0], &file, &entry)) {
            continue;
        }
        for (int t = 0; t < kTranslations; t++) {
            // An empty cell is skipped, so it never erases text from an earlier row with the same
            // id; a later filled cell replaces it.
            if (column[t] < rows[r].size() && !rows[r][column[t]].empty()) {
                auto& entries = loaded[t][file];
                // An id has at most three decimal digits, so a file's list grows to 1000 entries
                // at most.
                if (entries.size() <= entry) {
                    entries.resize(entry + 1);
                }
                entries[entry] = rows[r][column[t]];
            }
        }
    }
    s.translations = std::move(loaded);
    s.loaded = true;
    return {};
}

void compute_slots(GameText& s, const uint8_t* archive, size_t available) {
    for (uint32_t i = 0; i < kFiles; i++) {
        size_t largest = 0;
        // Index -1 measures the US text. The table must already be marked as loaded, or the
        // builder would measure US text for every index.
        for (int t = -1; t < kTranslations; t++) {
            largest = std::max(largest, lang_build_message_file(archive, available, i, t, true).size());
        }
        // Rounds up to a multiple of 16: 37 bytes take a slot of 48.
        s.slots[i] = uint32_t((largest + 15) & ~size_t(15));
    }
}

// Only grows, with zeros; bytes already past the length are never cut.
void pad_to(std::vector<uint8_t>& bytes, size_t length) {
    if (bytes.size() < length) {
        bytes.resize(length, 0);
    }
}

}  // namespace

// Expects *at to be inside the text and always moves it on by at least one byte, so loops over it
// end. Continuation bytes are not checked, a stray one comes back as its own value, and a cut-off
// sequence gives the bits read so far. The bytes E2 99 82 give 0x2642.
uint32_t lang_utf8_next(const std::string& text, size_t* at) {
    const auto lead = static_cast<uint8_t>(text[*at]);
    (*at)++;
    int more = 0;
    uint32_t cp = lead;
    if (lead >= 0xF0) {
        more = 3;
        cp = lead & 0x07;
    } else if (lead >= 0xE0) {
        more = 2;
        cp = lead & 0x0F;
    } else if (lead >= 0xC0) {
        more = 1;
        cp = lead & 0x1F;
    }
    for (; more > 0 && *at < text.size(); more--) {
        cp = cp << 6 | (static_cast<uint8_t>(text[*at]) & 0x3F);
        (*at)++;
    }
    return cp;
}

std::string lang_utf8_encode(uint32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp <= 0xFFFF) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | ((cp >> 18) & 0x07));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
    return out;
}

// Changes ASCII letters only and does not depend on the locale.
std::string lang_upper(std::string code) {
    for (char& c : code) {
        if (c >= 'a' && c <= 'z') {
            c = char(c - 'a' + 'A');
        }
    }
    return code;
}

bool lang_code_uses_port_glyphs(const std::string& code) {
    return code == "pt" || code == "jp" || code == "ko";
}

int lang_translation_index(const std::string& code) {
    for (int t = 0; t < kTranslations; t++) {
        if (code == kTranslationCodes[t]) {
            return t;
        }
    }
    return -1;
}

// Turns UTF-8 into the game's bytes. With sizing set, each character that would need a wide code
// counts as two bytes, whether registered or not, so the result is never shorter than the real
// encoding.
std::string lang_encode_game_text(const std::string& text, bool port_glyphs, bool sizing) {
    const GameText& s = state();
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        // A written escape of backslash, x and two hex digits becomes that one raw byte, which
        // lets a cell hold control codes.
        if (text[at] == '\\' && at + 3 < text.size() && text[at + 1] == 'x' && lang_hex_digit(text[at + 2]) >= 0 &&
            lang_hex_digit(text[at + 3]) >= 0) {
            out += char(lang_hex_digit(text[at + 2]) * 16 + lang_hex_digit(text[at + 3]));
            at += 4;
            continue;
        }
        const uint32_t cp = lang_utf8_next(text, &at);
        if (cp == 0x2642) {
            out += char(0xA9);
        } else if (cp == 0x2640) {
            out += char(0xBE);
        } else if (cp <= 0xFF) {
            // Without port glyphs, A and O with a tilde fall back to the plain letters, in either
            // case.
            if (!port_glyphs && (cp == 0xC3 || cp == 0xD5 || cp == 0xE3 || cp == 0xF5)) {
                out += cp == 0xC3 ? 'A' : cp == 0xD5 ? 'O' : cp == 0xE3 ? 'a' : 'o';
            } else {
                out += char(cp);
            }
        } else if (!port_glyphs && cp == 0x152) {
            out += "OE";
        } else if (!port_glyphs && cp == 0x153) {
            out += "oe";
        } else if (!port_glyphs && cp >= 0x2010 && cp <= 0x2015) {
            out += '-';
        } else if (sizing) {
            out += "\x81\x80";
        } else if (auto it = s.wide_index.find(cp); it != s.wide_index.end()) {
            // Index 130 becomes 0x82 0x82, and the last index, 1919, becomes 0x8F 0xFF.
            // lang_wide_char_code_point reverses this.
            out += char(0x81 + it->second / 128);
            out += char(0x80 + it->second % 128);
        } else {
            out += '?';
        }
    }
    return out;
}

void lang_register_wide_chars(const std::string& text) {
    GameText& s = state();
    size_t at = 0;
    while (at < text.size()) {
        // Skips ASCII and stray continuation bytes, which can never start a character that needs a
        // code.
        if (static_cast<uint8_t>(text[at]) < 0xC0) {
            at++;
            continue;
        }
        const uint32_t cp = lang_utf8_next(text, &at);
        // Characters that encode to a single byte need no entry, and known ones keep their first
        // index. Once the table is full, new ones are dropped and later drawn as a question mark.
        if (cp < 0x100 || cp == 0x2640 || cp == 0x2642 || s.wide_index.count(cp) != 0 || s.wide.size() >= kWideMax) {
            continue;
        }
        s.wide_index[cp] = int(s.wide.size());
        s.wide.push_back(cp);
    }
}

// Returns the file with a fresh offset table and zero-ended entries, using US text where no
// translation applies. An unusable file number or offset gives an empty string. Real encoding,
// with sizing false, depends on the wide codes registered at that moment.
std::string lang_build_message_file(const uint8_t* archive, size_t available, uint32_t file, int translation,
                                    bool sizing) {
    std::string out;
    if (file >= kFiles || available < kHeaderSize) {
        return out;
    }
    const uint32_t offset = lang_be32(archive + 16 + 16 * file);
    uint32_t size = lang_be32(archive + 20 + 16 * file);
    if (offset >= available) {
        return out;
    }
    // Cuts a size that runs past the image down to the bytes that are there.
    size = uint32_t(std::min<uint64_t>(size, available - offset));
    const uint8_t* bytes = archive + offset;
    const uint32_t n = size >= 4 ? lang_be32(bytes) : 0;
    // A file too short for its own entry table (a compressed file, say) is kept as it is.
    if (size <= 3 || uint64_t(n) * 4 + 4 > size) {
        return std::string(reinterpret_cast<const char*>(bytes), size);
    }
    const GameText& s = state();
    const std::vector<std::string>* entries =
        translation >= 0 && translation < kTranslations && s.loaded ? &s.translations[translation][file] : nullptr;
    const bool port_glyphs = translation >= 4;
    out.assign(4 + 4 * size_t(n), '\0');
    lang_put_be32(reinterpret_cast<uint8_t*>(out.data()), n);
    for (uint32_t e = 0; e < n; e++) {
        // Written before the entry is appended, so the current length is the entry's offset; with
        // three entries the first starts at 16. The data pointer is fetched again each time
        // because appending can move the buffer.
        lang_put_be32(reinterpret_cast<uint8_t*>(out.data()) + 4 + 4 * e, uint32_t(out.size()));
        const uint32_t at = lang_be32(bytes + 4 + 4 * e);
        std::string us;
        if (at < size) {
            // An entry without a zero byte runs to the end of the file.
            const void* end = std::memchr(bytes + at, 0, size - at);
            const size_t length = end != nullptr ? size_t(static_cast<const uint8_t*>(end) - (bytes + at)) : size - at;
            us.assign(reinterpret_cast<const char*>(bytes + at), length);
        }
        // An entry that is empty in the US file stays empty, even if the table has text for it.
        if (entries != nullptr && e < entries->size() && !(*entries)[e].empty() && !us.empty()) {
            out += lang_encode_game_text((*entries)[e], port_glyphs, sizing);
        } else {
            out += us;
        }
        out += '\0';
    }
    return out;
}

// Returns an empty string on success and otherwise the reason. Null, empty and "en" all build the
// English archive.
std::string lang_build_game_text(const char* code_text) {
    GameText& s = state();
    const std::string code = code_text != nullptr ? code_text : "";
    size_t available = 0;
    const uint8_t* archive = lang_us_text_archive(&available);
    if (archive == nullptr) {
        return "the US text archive was not found";
    }
    const int translation = lang_translation_index(code);
    if (translation < 0 && !code.empty() && code != "en") {
        return "no AI translation for " + code;
    }
    // English needs the table too, since the slot sizes depend on every translation.
    if (!s.loaded) {
        if (std::string error = load_translations(s); !error.empty()) {
            return error;
        }
        compute_slots(s, archive, available);
    }

    // No failure returns below this point, so a refused language leaves the previous archive and
    // its codes intact. The codes are then handed out anew for this build.
    s.wide.clear();
    s.wide_index.clear();
    // The language names and the language option's label go first, so they get the lowest codes
    // and cannot be crowded out by the translation's characters.
    for (const char* c : {"en", "es", "fr", "de", "it", "pt", "jp", "ko"}) {
        lang_register_wide_chars(port_text(("LANGUAGE_NATIVE_" + lang_upper(c)).c_str(), "en"));
        lang_register_wide_chars(port_text("OPTIONS_TEXT_LANGUAGE", c));
    }
    if (translation >= 0) {
        // The set removes duplicates and sorts, so codes follow code point order and not the order
        // of the table.
        std::set<uint32_t> points;
        const auto gather = [&points](const std::string& text) {
            size_t at = 0;
            while (at < text.size()) {
                points.insert(lang_utf8_next(text, &at));
            }
        };
        gather(port_text_language_texts(code.c_str()));
        for (const auto& entries : s.translations[translation]) {
            for (const std::string& entry : entries) {
                gather(entry);
            }
        }
        std::string past_latin1;
        for (uint32_t cp : points) {
            if (cp > 0xFF) {
                past_latin1 += lang_utf8_encode(cp);
            }
        }
        lang_register_wide_chars(past_latin1);
        if (s.wide.size() >= kWideMax) {
            std::fprintf(stderr, "[language] %s: more than %d characters past Latin-1, the rest draw as ?\n",
                         code.c_str(), int(kWideMax));
        }
    }

    // Starts from the US header, so the fields not rewritten below carry over.
    std::vector<uint8_t> built(archive, archive + kHeaderSize);
    for (uint32_t i = 0; i < kFiles; i++) {
        // The header and all slots are multiples of 16 bytes, so a file starts at the same offset
        // in every language.
        pad_to(built, (built.size() + 15) & ~size_t(15));
        const uint32_t start = uint32_t(built.size());
        const std::string file = lang_build_message_file(archive, available, i, translation, false);
        built.insert(built.end(), file.begin(), file.end());
        pad_to(built, size_t(start) + s.slots[i]);
        lang_put_be32(built.data() + 16 + 16 * i, start);
        // Records the slot size, padding included, not the length of the file's text.
        lang_put_be32(built.data() + 20 + 16 * i, s.slots[i]);
    }
    lang_put_be32(built.data() + 8, uint32_t(built.size()));
    s.archive = std::move(built);
    s.chosen = translation >= 0 ? code : std::string();
    std::fprintf(stderr, "[language] text: %s, text archive 0x%zX bytes\n",
                 translation >= 0 ? (code + " AI translation").c_str() : "English", s.archive.size());
    return {};
}

// Empty until a build has succeeded. The next successful build or a reset replaces the contents,
// so pointers into them must not be kept.
const std::vector<uint8_t>& lang_text_archive() {
    return state().archive;
}

const std::string& lang_chosen_text_code() {
    return state().chosen;
}

const std::vector<uint32_t>& lang_wide_chars() {
    return state().wide;
}

int lang_wide_char_index(uint32_t cp) {
    const auto& index = state().wide_index;
    auto it = index.find(cp);
    return it != index.end() ? it->second : -1;
}

bool lang_translations_loaded() {
    return state().loaded;
}

// Gives the raw UTF-8 cell, not the game's bytes. Null means out of range or not loaded, while an
// empty string is an entry with no translation below a later one that has it. The pointer holds
// until a reset.
const std::string* lang_translated_entry(int translation, uint32_t file, uint32_t entry) {
    const GameText& s = state();
    if (!s.loaded || translation < 0 || translation >= kTranslations || file >= kFiles ||
        entry >= s.translations[translation][file].size()) {
        return nullptr;
    }
    return &s.translations[translation][file][entry];
}

// One more than the highest entry with a filled cell in this language, so the count can include
// empty entries.
uint32_t lang_translated_entry_count(int translation, uint32_t file) {
    const GameText& s = state();
    if (!s.loaded || translation < 0 || translation >= kTranslations || file >= kFiles) {
        return 0;
    }
    return uint32_t(s.translations[translation][file].size());
}

void lang_game_text_reset() {
    // Also drops the loaded mark, so the next build reads the CSV again and computes new slots.
    state() = GameText();
}
