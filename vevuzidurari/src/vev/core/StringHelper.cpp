/*
 * String helpers for formatting, splitting, joining, replacing, checking and hex conversion. They
 * share no state, and most return new values; ReplaceStringInPlace edits its argument and
 * SplitStringView returns views into the caller's text. Several std::string overloads are thin
 * wrappers over the string_view or in-place version, so a change there reaches both.
 */
#include "vev/utils/StringHelper.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace Vev {

std::string VSprintf(const char* format, va_list args) {
    // Longer output is cut to 32767 characters plus the terminating NUL; vsnprintf reports that
    // with a large positive count, not an error.
    char buffer[32768];
    const int written = std::vsnprintf(buffer, sizeof(buffer), format, args);
    if (written < 0) {
        return std::string();
    }
    // Up to the first NUL: a formatted NUL character ends the text.
    return std::string(buffer);
}

std::string Sprintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string result = VSprintf(format, args);
    va_end(args);
    return result;
}

// The pieces point into text, which must outlive them. Empty pieces are kept, so n delimiters give
// n + 1 pieces: "a,,b" split at "," gives "a", "" and "b", and an empty text gives one empty
// piece.
std::vector<std::string_view> SplitStringView(std::string_view text, std::string_view delimiter) {
    std::vector<std::string_view> pieces;
    // An empty delimiter would match at start without advancing it, and the loop would not end.
    if (delimiter.empty()) {
        pieces.push_back(text);
        return pieces;
    }
    size_t start = 0;
    for (size_t found = text.find(delimiter, start); found != std::string_view::npos;
         found = text.find(delimiter, start)) {
        pieces.push_back(text.substr(start, found - start));
        start = found + delimiter.size();
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

std::vector<std::string> SplitString(const std::string& text, const std::string& delimiter) {
    const auto views = SplitStringView(text, delimiter);
    return std::vector<std::string>(views.begin(), views.end());
}

std::string JoinStrings(const std::vector<std::string>& list, const char* separator) {
    std::string result;
    for (const auto& element : list) {
        // The test is on the text so far, not the position, so empty elements at the front add no
        // separator: "", "a", "b" joined with "," gives "a,b".
        if (!result.empty()) {
            result += separator;
        }
        result += element;
    }
    return result;
}

bool StartsWith(const std::string& text, const char* prefix) {
    const size_t length = std::strlen(prefix);
    return text.size() >= length && text.compare(0, length, prefix) == 0;
}

bool EndsWith(const std::string& text, const std::string& suffix) {
    if (suffix.size() > text.size()) {
        return false;
    }
    // An empty suffix matches too, since rfind then returns text.size().
    return text.rfind(suffix) == text.size() - suffix.size();
}

bool ContainsString(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::string StripString(std::string text, const std::string& part) {
    if (part.empty()) {
        return text;
    }
    // Removing the first occurrence and searching again from the start until none is left comes to
    // removing, in one left-to-right pass, every occurrence as soon as the kept text ends with it:
    // the kept text never holds one, so the first occurrence of what remains always ends at the
    // next character that completes one. A matcher state is kept per kept character so that a
    // removal goes back to the state before it; the whole pass is linear.
    const size_t m = part.size();
    // fail[i] is the length of the longest proper prefix of part that also ends at i; for "aab"
    // the table is 0, 1, 0.
    std::vector<size_t> fail(m, 0);
    for (size_t i = 1, k = 0; i < m; i++) {
        while (k > 0 && part[i] != part[k]) {
            k = fail[k - 1];
        }
        if (part[i] == part[k]) {
            k++;
        }
        fail[i] = k;
    }
    std::string kept;
    kept.reserve(text.size());
    std::vector<size_t> state;  // matched length of part after each kept character
    state.reserve(text.size());
    for (char c : text) {
        size_t k = state.empty() ? 0 : state.back();
        while (k > 0 && (k == m || part[k] != c)) {
            k = fail[k - 1];
        }
        if (part[k] == c) {
            k++;
        }
        kept.push_back(c);
        state.push_back(k);
        if (k == m) {
            // Dropping the last m states brings back the match as it stood before the removed
            // part. With part "ab", "aabbc" loses its inner "ab", the kept "a" has state 1 again,
            // the next "b" completes a second match, and "c" is left.
            kept.resize(kept.size() - m);
            state.resize(state.size() - m);
        }
    }
    return kept;
}

void ReplaceStringInPlace(std::string& text, const std::string& oldPart, const std::string& newPart) {
    if (oldPart.empty()) {
        return;
    }
    for (size_t found = text.find(oldPart); found != std::string::npos;
         found = text.find(oldPart, found + newPart.size())) {
        text.replace(found, oldPart.size(), newPart);
    }
}

std::string ReplaceString(std::string text, const std::string& oldPart, const std::string& newPart) {
    ReplaceStringInPlace(text, oldPart, newPart);
    return text;
}

bool IEquals(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); i++) {
        // The casts matter: std::tolower is undefined for a negative char value other than EOF.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// An empty text passes, so callers that need a number must check for that themselves.
bool HasOnlyDigits(const std::string& text) {
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// Needs the 0x or 0X prefix and at least one digit after it.
bool IsValidHex(std::string_view text) {
    if (text.size() < 3 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) {
        return false;
    }
    for (size_t i = 2; i < text.size(); i++) {
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) {
            return false;
        }
    }
    return true;
}

bool IsValidHex(const std::string& text) {
    // Going through c_str() judges the text up to its first NUL, which is also where StrToULL
    // stops reading.
    return IsValidHex(std::string_view(text.c_str()));
}

// Accepts one decimal digit or a prefixed hex number: "8" and "0x10" pass, while "16" and an empty
// text fail.
bool IsValidOffset(std::string_view text) {
    if (text.size() == 1) {
        return text[0] >= '0' && text[0] <= '9';
    }
    if (text.size() == 2) {
        return false;
    }
    return IsValidHex(text);
}

bool IsValidOffset(const std::string& text) {
    return IsValidOffset(std::string_view(text.c_str()));
}

// Follows strtoull: parsing stops at the first character that does not fit, no digits give 0, and
// an overflow gives the largest value.
uint64_t StrToULL(const std::string& text, int base) {
    return std::strtoull(text.c_str(), nullptr, base);
}

std::string BoolToString(bool value) {
    return value ? "true" : "false";
}

std::vector<uint8_t> HexToBytes(const std::string& text) {
    std::vector<uint8_t> bytes;
    bytes.reserve((text.size() + 1) / 2);
    // An odd length leaves a single digit for the last byte: "abc" gives 0xAB and 0x0C. A pair
    // that does not start with a number gives 0.
    for (size_t i = 0; i < text.size(); i += 2) {
        const std::string piece = text.substr(i, 2);
        bytes.push_back(static_cast<uint8_t>(std::strtol(piece.c_str(), nullptr, 16) & 0xFF));
    }
    return bytes;
}

std::string BytesToHex(const std::vector<uint8_t>& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string result;
    result.reserve(bytes.size() * 2);
    for (const uint8_t byte : bytes) {
        result += kDigits[byte >> 4];
        result += kDigits[byte & 0x0F];
    }
    return result;
}

// Changes ASCII letters only, whatever the locale, unlike IEquals, which uses std::tolower.
std::string LowerCaseCopy(const std::string& text) {
    std::string result = text;
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return result;
}

// Separators inside double quotes do not split, and empty pieces are dropped. With ',' and
// keepQuotes false, a,"b,c",,d gives a, then b,c, then d.
std::vector<std::string> SplitOutsideQuotes(const std::string& text, char separator, bool keepQuotes) {
    std::vector<std::string> pieces;
    std::string piece;
    auto finish = [&]() {
        // Quotes are stripped before the empty test, so a bare "" is dropped here but kept when
        // keepQuotes is set.
        if (!keepQuotes && piece.size() >= 2 && piece.front() == '"' && piece.back() == '"') {
            piece = piece.substr(1, piece.size() - 2);
        }
        if (!piece.empty()) {
            pieces.push_back(piece);
        }
        piece.clear();
    };
    bool inQuotes = false;
    for (char c : text) {
        if (c == '"') {
            inQuotes = !inQuotes;
        }
        if (c == separator && !inQuotes) {
            finish();
        } else {
            piece += c;
        }
    }
    finish();
    return pieces;
}

}  // namespace Vev
