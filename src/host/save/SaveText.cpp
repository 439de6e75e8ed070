/*
 * Translates name bytes to UTF-8 text and back for the handheld character set and for Latin-1.
 * Both directions share one set of tables, built on first use from a single code-to-character
 * function, so they cannot drift apart. Encoding splits the text into characters and "<...>"
 * tokens, looks up a byte for each, adds the terminator and pads to the field size. Text that does
 * not fit or has no code throws an Error; decoding writes bytes without a character as hex escapes
 * instead.
 */
#include "host/save/SaveText.h"

#include <cctype>
#include <cstdio>
#include <map>

namespace brevast_save {

namespace {

constexpr uint8_t kPlayerCode = 0x5D;
constexpr uint8_t kEndCode = 0x50;

// An empty decode entry means the code has no character and must be written as an escape. The two
// maps go from text to byte, one for each character set.
struct CharTables {
    std::string decode[256];
    std::map<std::string, uint8_t> encode;
    std::map<std::string, uint8_t> latin1_special;
    // The code each code's decoded token encodes to.
    uint8_t encoded_again[256];
};

// Latin-1 code of each handheld character; 0x20 means none (0x7F is the space). 0xA9, 0xBC, 0xBD
// and 0xBE stand for the male sign, <PK>, <MN> and the female sign.
uint8_t CharOf(uint32_t code) {
    static const char kUpperPunct[] = "():;[]";
    static const uint8_t kAccents[] = {0xE0, 0xE8, 0xE9, 0xF9, 0xDF, 0xE7};
    static const uint8_t kUmlauts[] = {0xC4, 0xD6, 0xDC, 0xE4, 0xF6, 0xFC, 0xEB, 0xEF, 0xE2, 0xF4, 0xFB, 0xEA, 0xEE};
    static const uint8_t kSigns[] = {0xA5, 0xD7, '.', '/', ','};
    if (code == 0x7F) {
        return ' ';
    }
    // The letter and digit ranges are plain offsets: 0x82 is 'A' + 2 = 'C', and 0xFB further down
    // is '0' + 5 = '5'.
    if (code >= 0x80 && code <= 0x99) {
        return uint8_t('A' + code - 0x80);
    }
    if (code >= 0x9A && code <= 0x9F) {
        return uint8_t(kUpperPunct[code - 0x9A]);
    }
    if (code >= 0xA0 && code <= 0xB9) {
        return uint8_t('a' + code - 0xA0);
    }
    if (code >= 0xBA && code <= 0xBF) {
        return kAccents[code - 0xBA];
    }
    if (code >= 0xC0 && code <= 0xCC) {
        return kUmlauts[code - 0xC0];
    }
    if (code >= 0xF0 && code <= 0xF4) {
        return kSigns[code - 0xF0];
    }
    // There is no upper bound here, so callers must keep code below 256; 0xFF gives '9'.
    if (code >= 0xF6) {
        return uint8_t('0' + code - 0xF6);
    }
    switch (code) {
        case 0xE0: return '\'';
        case 0xE1: return 0xBC;
        case 0xE2: return 0xBD;
        case 0xE3: return '-';
        case 0xE4: return '+';
        case 0xE6: return '?';
        case 0xE7: return '!';
        case 0xEF: return 0xA9;
        case 0xF5: return 0xBE;
        default: return 0x20;
    }
}

std::string SpecialText(uint8_t latin1) {
    switch (latin1) {
        case 0xA9: return "\u2642";
        case 0xBC: return "<PK>";
        case 0xBD: return "<MN>";
        case 0xBE: return "\u2640";
        default: return {};
    }
}

const CharTables& Tables() {
    static const CharTables tables = [] {
        CharTables t;
        for (uint32_t code = 0; code < 256; code++) {
            const uint8_t c = CharOf(code);
            // The space has the same value as the mark for "none", so 0x7F is let through by its
            // code.
            if (code != 0x7F && c == 0x20) {
                continue;
            }
            const std::string special = SpecialText(c);
            t.decode[code] = special.empty() ? EncodeUtf8(c) : special;
            // Codes run upwards and emplace keeps an existing entry, so if two codes ever share a
            // character, the lower one is used for encoding.
            t.encode.emplace(t.decode[code], uint8_t(code));
        }
        for (uint8_t c : {0xA9, 0xBC, 0xBD, 0xBE}) {
            t.latin1_special.emplace(SpecialText(c), c);
        }
        // Runs as a second pass because it needs the finished encode map. The lookup cannot fail,
        // since each non-empty decode text was entered above.
        for (uint32_t code = 0; code < 256; code++) {
            t.encoded_again[code] = code == kPlayerCode || t.decode[code].empty() ? uint8_t(code)
                                                                                  : t.encode.at(t.decode[code]);
        }
        return t;
    }();
    return tables;
}

// A lone '<' is an ordinary character, hence the minimum of two. SplitText yields longer tokens
// starting with '<' only when it found the closing '>'.
bool IsEscapeToken(const std::string& token) {
    return token.size() >= 2 && token[0] == '<';
}

Bytes Finish(Bytes bytes, const std::string& text, size_t field_size, uint8_t padding) {
    // Must come before the resize, which would otherwise cut the text and its terminator without
    // notice. The terminator is already counted, so an 11-byte field takes at most 10 codes.
    if (bytes.size() > field_size) {
        throw Error("text " + Repr(text) + " needs " + std::to_string(bytes.size()) + " bytes, field has " +
                    std::to_string(field_size));
    }
    bytes.resize(field_size, padding);
    return bytes;
}

}  // namespace

std::string TextOf(const Json& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_object()) {
        const auto it = value.find("text");
        if (it != value.end() && it->is_string()) {
            return it->get<std::string>();
        }
    }
    return {};
}

std::string DecodeGbText(const uint8_t* bytes, size_t count) {
    const CharTables& t = Tables();
    std::string text;
    for (size_t i = 0; i < count; i++) {
        const uint8_t code = bytes[i];
        // Tested before the table, where 0x5D has no character and would come out as "<5D>". As an
        // example, 80 81 00 50 reads as "AB<00>"; without a 0x50 the loop runs to count.
        if (code == kPlayerCode) {
            text += "<PLAYER>";
        } else if (code == kEndCode) {
            break;
        } else if (t.decode[code].empty()) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "<%02X>", unsigned(code));
            text += escape;
        } else {
            text += t.decode[code];
        }
    }
    return text;
}

std::vector<std::string> SplitText(const std::string& text) {
    const std::vector<uint32_t> points = DecodeUtf8(text);
    std::vector<std::string> tokens;
    for (size_t i = 0; i < points.size(); i++) {
        // Without a closing '>' the '<' stands alone: "A<PK>B" splits into "A", "<PK>", "B", but
        // "<A" into "<" and "A".
        if (points[i] == '<') {
            size_t close = i + 1;
            while (close < points.size() && points[close] != '>') {
                close++;
            }
            if (close < points.size()) {
                std::string token;
                for (size_t k = i; k <= close; k++) {
                    token += EncodeUtf8(points[k]);
                }
                tokens.push_back(token);
                i = close;
                continue;
            }
        }
        tokens.push_back(EncodeUtf8(points[i]));
    }
    return tokens;
}

// Maps typographic quotes, dashes and short gender marks to a character the handheld table knows.
// An empty result means there is no replacement.
std::string SubstituteChar(const std::string& token) {
    if (token == "`" || token == "\u00B4" || token == "\u2018" || token == "\u2019") {
        return "'";
    }
    if (token == "<M>") {
        return "\u2642";
    }
    if (token == "<F>") {
        return "\u2640";
    }
    if (token == "\u2013" || token == "\u2014" || token == "\u2212") {
        return "-";
    }
    if (token == "\u2715") {
        return "\u00D7";
    }
    return {};
}

uint8_t ParseByteEscape(const std::string& token) {
    std::string inner = token.substr(token.empty() ? 0 : 1);
    // The guard keeps pop_back off an empty string when the token is a single character. "<3C>"
    // leaves "3C", which is 60.
    if (token.size() > 1) {
        inner.pop_back();
    }
    const int64_t value = ParseInt(inner, 16);
    if (value < 0 || value > 255) {
        throw Error("byte must be in range(0, 256)");
    }
    return uint8_t(value);
}

// Tries the player token, the table, a substitute, then a hex escape or the upper-case form, and
// throws if none fits. "Ab" in five bytes with zero padding gives 80 A1 50 00 00.
// GbTextEncodedAgain predicts this result without the text, so a change to the rules here must be
// matched there.
Bytes EncodeGbText(const std::string& text, size_t field_size, uint8_t padding) {
    const CharTables& t = Tables();
    Bytes bytes;
    for (const std::string& token : SplitText(text)) {
        std::string key = token;
        // Folding case lets "<pk>" find "<PK>". Plain characters keep theirs, because upper and
        // lower case have separate codes.
        if (IsEscapeToken(token)) {
            for (char& c : key) {
                if (c >= 'a' && c <= 'z') {
                    c = char(c - 32);
                }
            }
        }
        if (key == "<PLAYER>") {
            bytes.push_back(kPlayerCode);
            continue;
        }
        if (auto it = t.encode.find(key); it != t.encode.end()) {
            bytes.push_back(it->second);
            continue;
        }
        const std::string substitute = SubstituteChar(key);
        if (auto it = t.encode.find(substitute); !substitute.empty() && it != t.encode.end()) {
            bytes.push_back(it->second);
            continue;
        }
        // Reports the token as it was typed, not the folded key.
        const auto fail = [&] { return Error("character " + Repr(token) + " has no Game Boy encoding"); };
        if (IsEscapeToken(token)) {
            const std::string inner = token.substr(1, token.size() - 2);
            // Exactly two hex digits count as a byte, so an unknown name in brackets fails with
            // the character error.
            if (inner.size() == 2 && isxdigit(uint8_t(inner[0])) && isxdigit(uint8_t(inner[1]))) {
                bytes.push_back(ParseByteEscape(token));
                continue;
            }
            throw fail();
        }
        if (auto it = t.encode.find(UpperCase(token)); it != t.encode.end()) {
            bytes.push_back(it->second);
            continue;
        }
        throw fail();
    }
    bytes.push_back(kEndCode);
    return Finish(std::move(bytes), text, field_size, padding);
}

bool GbTextEncodedAgain(const uint8_t* bytes, size_t count, size_t field_size, uint8_t padding, Bytes* out) {
    const CharTables& t = Tables();
    size_t n = 0;
    while (n < count && bytes[n] != kEndCode) {
        n++;
    }
    // Without a 0x50, n equals count. Five codes in a five-byte field would need six bytes, so the
    // answer is false and out stays untouched.
    if (n + 1 > field_size) {
        return false;
    }
    out->assign(field_size, padding);
    for (size_t i = 0; i < n; i++) {
        (*out)[i] = t.encoded_again[bytes[i]];
    }
    (*out)[n] = kEndCode;
    return true;
}

// Runs the real encoder and drops its result, so false can also mean a character without a code,
// not just a name that is too long. The message is left alone on success.
bool GbTextFits(const std::string& text, size_t field_size, std::string* message) {
    try {
        EncodeGbText(text, field_size, 0);
        return true;
    } catch (const std::exception& e) {
        if (message != nullptr) {
            *message = e.what();
        }
        return false;
    }
}

std::string DecodeLatin1Text(const uint8_t* bytes, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; i++) {
        const uint8_t c = bytes[i];
        const std::string special = SpecialText(c);
        if (!special.empty()) {
            text += special;
        } else if (c == '<') {
            text += "<3C>";
        } else if (c == 0) {
            break;
        } else {
            text += EncodeUtf8(c);
        }
    }
    return text;
}

Bytes EncodeLatin1Text(const std::string& text, size_t field_size) {
    const CharTables& t = Tables();
    Bytes bytes;
    for (const std::string& token : SplitText(text)) {
        // Must come first: the gender signs lie above 255 and would be refused below, and "<PK>"
        // would be parsed as a hex byte.
        if (auto it = t.latin1_special.find(token); it != t.latin1_special.end()) {
            bytes.push_back(it->second);
        } else if (!IsEscapeToken(token)) {
            const uint32_t point = DecodeUtf8(token).at(0);
            if (point >= 256) {
                throw Error("'latin-1' codec can't encode character " + Repr(token));
            }
            bytes.push_back(uint8_t(point));
        } else {
            bytes.push_back(ParseByteEscape(token));
        }
    }
    bytes.push_back(0);
    return Finish(std::move(bytes), text, field_size, 0);
}

std::string Repr(const std::string& text) {
    return "'" + text + "'";
}

}  // namespace brevast_save
