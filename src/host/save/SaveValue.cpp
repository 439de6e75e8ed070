/*
 * Converts between the loosely typed values of a save document and the bytes, integers and texts
 * the model works with. RawText and ParseRaw are the two ends of the raw field format and lean on
 * ToHex and FromHex when the bytes differ; ToInt hands string values to ParseInt, which strips
 * blanks first. One digit table serves both byte and integer parsing. Text that does not parse and
 * values without an integer form throw Error, while a bad lead byte or a cut-off sequence in UTF-8
 * becomes U+FFFD and decoding throws nothing.
 */
#include "host/save/SaveValue.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace brevast_save {

namespace {

// The value of every character as a hexadecimal digit, -1 for one that is none.
constexpr std::array<int8_t, 256> kHexValues = [] {
    std::array<int8_t, 256> values{};
    values.fill(-1);
    for (int c = '0'; c <= '9'; c++) {
        values[c] = static_cast<int8_t>(c - '0');
    }
    for (int c = 'a'; c <= 'f'; c++) {
        values[c] = static_cast<int8_t>(c - 'a' + 10);
        // The upper-case letter sits at the same distance from 'A', so one loop fills both cases.
        values[c - 'a' + 'A'] = static_cast<int8_t>(c - 'a' + 10);
    }
    return values;
}();

int HexDigit(char c) {
    // Where char is signed, a byte from 0x80 up is negative; without the cast it would index
    // before the table.
    return kHexValues[static_cast<uint8_t>(c)];
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

std::string ToHex(const uint8_t* bytes, size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(size * 2, '0');
    for (size_t i = 0; i < size; i++) {
        text[2 * i] = kDigits[bytes[i] >> 4];
        text[2 * i + 1] = kDigits[bytes[i] & 15];
    }
    return text;
}

Bytes FromHex(const std::string& text) {
    Bytes bytes;
    bytes.reserve(text.size() / 2);
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            i++;
            continue;
        }
        // Blanks are skipped just before a pair, so "a b" fails at position 0 while "0a 0b" gives
        // two bytes.
        const int high = HexDigit(text[i]);
        // A last digit without a partner gets -1 and is refused like a bad digit: "abc" yields ab,
        // then fails at position 2.
        const int low = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
        if (high < 0 || low < 0) {
            throw Error("non-hexadecimal number found in fromhex() arg at position " + std::to_string(i));
        }
        bytes.push_back(uint8_t(high << 4 | low));
        i += 2;
    }
    return bytes;
}

std::string RawText(const uint8_t* bytes, size_t size) {
    // Must come first: with no bytes, size - 1 below would wrap around to a huge length.
    if (size == 0) {
        return {};
    }
    // Every byte equal to the one before it: all equal to the first.
    if (std::memcmp(bytes, bytes + 1, size - 1) != 0) {
        return ToHex(bytes, size);
    }
    // The longest text is 5 + 2 + 1 characters and a 20-digit count, so it fits with its
    // terminator. A single byte takes this form too, as "fill:ab*1".
    char text[48];
    std::snprintf(text, sizeof text, "fill:%02x*%zu", unsigned(bytes[0]), size);
    return text;
}

Bytes ParseRaw(const std::string& text, int64_t expected_size) {
    Bytes bytes;
    if (text.rfind("fill:", 0) == 0) {
        const size_t star = text.find('*');
        if (star == std::string::npos) {
            throw Error("bad fill value " + text);
        }
        // The byte is hexadecimal digits (its low byte counts), the count decimal digits with an
        // optional sign: read here, so that a typed value fails with this model's sentence.
        const std::string byte = text.substr(5, star - 5);
        const std::string digits = text.substr(star + 1);
        const size_t first = !digits.empty() && (digits[0] == '-' || digits[0] == '+') ? 1 : 0;
        // The limit of 10 digits is counted without the sign and includes leading zeros; it is
        // what keeps the sum below from overflowing.
        bool ok = !byte.empty() && digits.size() > first && digits.size() - first <= 10;
        int value = 0;
        for (size_t i = 0; ok && i < byte.size(); i++) {
            ok = HexDigit(byte[i]) >= 0;
            // Masking at each step keeps the low byte however many digits are typed: "1ab" goes
            // 01, 1a, ab.
            value = (value << 4 | (ok ? HexDigit(byte[i]) : 0)) & 0xFF;
        }
        for (size_t i = first; ok && i < digits.size(); i++) {
            ok = digits[i] >= '0' && digits[i] <= '9';
        }
        if (!ok) {
            throw Error("bad fill value " + text);
        }
        int64_t magnitude = 0;  // at most 10 digits: no overflow
        for (size_t i = first; i < digits.size(); i++) {
            magnitude = magnitude * 10 + (digits[i] - '0');
        }
        // A negative count stands for no bytes, so "fill:00*-5" has size 0 in the checks below.
        const int64_t count = digits[0] == '-' ? 0 : magnitude;
        // The count is checked before the bytes exist: a typed "fill:00*2000000000" allocates nothing.
        if (expected_size >= 0 && count != expected_size) {
            throw Error("raw field must be " + std::to_string(expected_size) + " bytes, got " +
                        std::to_string(count));
        }
        if (expected_size < 0 && count > kRawFillCap) {
            throw Error("raw field must be at most " + std::to_string(kRawFillCap) + " bytes, got " +
                        std::to_string(count));
        }
        bytes.assign(size_t(count), uint8_t(value));
    } else {
        bytes = FromHex(text);
    }
    // This catches hex text of the wrong length; a fill has already been compared with the
    // expected size above.
    if (expected_size >= 0 && int64_t(bytes.size()) != expected_size) {
        throw Error("raw field must be " + std::to_string(expected_size) + " bytes, got " +
                    std::to_string(bytes.size()));
    }
    return bytes;
}

int64_t ToInt(const Json& value) {
    switch (value.type()) {
        // The JSON parser stores non-negative integers as unsigned and negative ones as signed, so
        // both cases occur in a parsed document.
        case Json::value_t::number_integer: return value.get<int64_t>();
        case Json::value_t::number_unsigned: return int64_t(value.get<uint64_t>());
        case Json::value_t::number_float: {
            // Truncated, once it is known to fit: a float outside the 64-bit range (or not a
            // number at all) has no integer.
            const double number = value.get<double>();
            // Written as a negated range test because NaN fails both comparisons and so ends up
            // here. The upper bound is 2^63 itself, the first double too large for the result.
            if (!(number > -9223372036854775808.0 && number < 9223372036854775808.0)) {
                char text[32];
                std::snprintf(text, sizeof text, "%g", number);
                throw Error(std::string("the number ") + text + " is out of range");
            }
            return int64_t(number);
        }
        case Json::value_t::boolean: return value.get<bool>() ? 1 : 0;
        // Base 10 takes no prefix and no fraction, so the texts "0x10" and "2.5" are refused
        // although the number 2.5 gives 2.
        case Json::value_t::string: return ParseInt(value.get<std::string>(), 10);
        default: break;
    }
    throw Error(std::string("int() argument must be a string or a number, not ") + value.type_name());
}

int64_t ParseInt(const std::string& text, int base) {
    // Quotes the text as it was passed in, before blanks, sign and prefix are removed from the
    // working copy.
    const auto invalid = [&] { return Error("invalid literal for int(): '" + text + "'"); };
    std::string rest = Strip(text);
    bool negative = false;
    // The sign goes before the prefix is looked for, so "-0x1F" in base 16 becomes "1F", 31, and
    // then -31.
    if (!rest.empty() && (rest[0] == '-' || rest[0] == '+')) {
        negative = rest[0] == '-';
        rest.erase(0, 1);
    }
    if (base == 16) {
        // At least one character must follow the prefix; a bare "0x" keeps its x, which then fails
        // as a digit.
        if (rest.size() >= 3 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
            rest.erase(0, 2);
        }
    } else if (base == 0) {
        base = 10;
        if (rest.size() >= 3 && rest[0] == '0') {
            // Setting bit 0x20 turns an ASCII capital into its small letter, so "0X", "0O" and
            // "0B" work as well.
            const char c = char(rest[1] | 0x20);
            // Without a known prefix the base stays 10, leading zeros included: "010" is 10. In
            // base 16 "0b1" is three digits, 177, but in base 0 it is binary 1.
            const int prefixed = c == 'x' ? 16 : c == 'o' ? 8 : c == 'b' ? 2 : 0;
            if (prefixed != 0) {
                base = prefixed;
                rest.erase(0, 2);
            }
        }
    }
    if (rest.empty()) {
        throw invalid();
    }
    uint64_t value = 0;
    for (char c : rest) {
        if (c == '_') {
            continue;
        }
        const int digit = HexDigit(c);
        // The digit table knows values up to 15, so the base has to be checked too: it refuses "8"
        // in octal and "a" in decimal.
        if (digit < 0 || digit >= base) {
            throw invalid();
        }
        value = value * uint64_t(base) + uint64_t(digit);
    }
    // Negating while unsigned lets "-9223372036854775808" through, whose magnitude has no positive
    // int64_t.
    return negative ? int64_t(0 - value) : int64_t(value);
}

std::string Strip(const std::string& text) {
    size_t first = 0;
    size_t last = text.size();
    while (first < last && IsBlank(text[first])) {
        first++;
    }
    // Stops at first, so a text of blanks alone gives an empty one instead of a negative length.
    while (last > first && IsBlank(text[last - 1])) {
        last--;
    }
    return text.substr(first, last - first);
}

// The lead byte tells how many bytes follow, and each adds six bits: C3 A9 gives 3, then 3 << 6 |
// 0x29 = 0xE9.
std::vector<uint32_t> DecodeUtf8(const std::string& text) {
    std::vector<uint32_t> points;
    size_t i = 0;
    while (i < text.size()) {
        const uint8_t lead = uint8_t(text[i]);
        size_t extra = 0;
        uint32_t point = 0;
        if (lead < 0x80) {
            point = lead;
        } else if (lead >= 0xC0 && lead <= 0xDF) {
            extra = 1;
            point = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            point = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF7) {
            extra = 3;
            point = lead & 0x07;
        } else {
            // A stray continuation byte or a lead from 0xF8 up costs one byte, and decoding
            // resumes at the next.
            points.push_back(0xFFFD);
            i++;
            continue;
        }
        // The sequence runs past the end of the text: one replacement stands for all that is left.
        if (i + extra >= text.size() && extra > 0) {
            points.push_back(0xFFFD);
            break;
        }
        for (size_t k = 1; k <= extra; k++) {
            point = point << 6 | (uint8_t(text[i + k]) & 0x3F);
        }
        points.push_back(point);
        i += extra + 1;
    }
    return points;
}

// The inverse of the decoder's bit split, in the shortest form for the value: 0xE9 becomes C3 A9.
std::string EncodeUtf8(uint32_t p) {
    std::string out;
    if (p < 0x80) {
        out += char(p);
    } else if (p < 0x800) {
        out += char(0xC0 | p >> 6);
        out += char(0x80 | (p & 0x3F));
    } else if (p < 0x10000) {
        out += char(0xE0 | p >> 12);
        out += char(0x80 | (p >> 6 & 0x3F));
        out += char(0x80 | (p & 0x3F));
    } else {
        out += char(0xF0 | (p >> 18 & 0x07));
        out += char(0x80 | (p >> 12 & 0x3F));
        out += char(0x80 | (p >> 6 & 0x3F));
        out += char(0x80 | (p & 0x3F));
    }
    return out;
}

// Covers ASCII and Latin-1 letters; other code points are encoded again as they are. The result
// can be longer than the text, as sharp s (0xDF) becomes two letters.
std::string UpperCase(const std::string& text) {
    std::string out;
    for (uint32_t p : DecodeUtf8(text)) {
        if (p == 0xDF) {
            out += "SS";
            continue;
        }
        // Capitals lie 32 below their small letters in both ranges. 0xF7 is the division sign, not
        // a letter.
        if ((p >= 'a' && p <= 'z') || (p >= 0xE0 && p <= 0xFE && p != 0xF7)) {
            p -= 32;
        } else if (p == 0xFF) {
            // The capitals of 0xFF and 0xB5 lie outside Latin-1, so a fixed distance cannot reach
            // them.
            p = 0x178;
        } else if (p == 0xB5) {
            p = 0x39C;
        }
        out += EncodeUtf8(p);
    }
    return out;
}

bool Truthy(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null: return false;
        case Json::value_t::object:
        case Json::value_t::array: return !value.empty();
        // Tests the length, not the content: "0" and "false" count as true. The reference avoids
        // copying the string.
        case Json::value_t::string: return !value.get_ref<const std::string&>().empty();
        case Json::value_t::boolean: return value.get<bool>();
        case Json::value_t::number_integer: return value.get<int64_t>() != 0;
        case Json::value_t::number_unsigned: return value.get<uint64_t>() != 0;
        case Json::value_t::number_float: return value.get<double>() != 0.0;
        default: return true;
    }
}

std::string JoinPath(const Json& path) {
    std::string text;
    bool first = true;
    for (const Json& element : path) {
        if (!first) {
            text += '/';
        }
        first = false;
        // Elements that are not strings go through ToInt, so a null or a nested list in the path
        // throws Error.
        text += element.is_string() ? element.get<std::string>() : std::to_string(int32_t(ToInt(element)));
    }
    return text;
}

Json ValueOr(const Json& object, const std::string& key, const Json& fallback) {
    if (!object.is_object()) {
        return fallback;
    }
    const auto it = object.find(key);
    // A member that is present but null is returned as null; the fallback does not replace it.
    return it == object.end() ? fallback : *it;
}

size_t ListSize(const Json& list) {
    if (list.is_array() || list.is_object()) {
        return list.size();
    }
    return list.is_null() ? 0 : 1;
}

// Splits its cases as ListSize does, so the number of entries equals that size. The entries are
// copies and stay valid when the list changes.
std::vector<Json> ListEntries(const Json& list) {
    std::vector<Json> entries;
    if (list.is_array() || list.is_object()) {
        for (const Json& e : list) {
            entries.push_back(e);
        }
    } else if (!list.is_null()) {
        entries.push_back(list);
    }
    return entries;
}

}  // namespace brevast_save
