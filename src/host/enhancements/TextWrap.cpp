/*
 * Splits text into line ranges in two layers. text_wrap decodes UTF-8 into a fixed array of code
 * points and notes the byte offset of each; text_wrap_codepoints picks the breaks on those
 * indices, and text_wrap then turns its ranges back into byte offsets. Nothing is allocated or
 * kept between calls.
 */
#include "host/enhancements/TextWrap.h"

#include <algorithm>
#include <iterator>

#include "host/lang/glyphs.h"

namespace {

constexpr int32_t kMaxCodePoints = 512;

// The characters a line never starts with.
constexpr uint32_t kNoLineStart[] = {
    0x0021, 0x003F, 0x002E, 0x002C, 0x3001, 0x3002, 0xFF01, 0xFF1F, 0xFF0C, 0xFF0E, 0x2026,
    0x300D, 0x300F, 0xFF09, 0x30FC, 0x3041, 0x3043, 0x3045, 0x3047, 0x3049, 0x3063, 0x3083,
    0x3085, 0x3087, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30C3, 0x30E3, 0x30E5, 0x30E7,
};

bool IsSpace(uint32_t c) {
    return c == ' ';
}

bool IsCjk(uint32_t c) {
    return c >= 0x2E80 && !(c >= 0xAC00 && c <= 0xD7A3);
}

bool NeverStartsALine(uint32_t c) {
    return std::find(std::begin(kNoLineStart), std::end(kNoLineStart), c) != std::end(kNoLineStart);
}

// The length of a line break at i (a newline, or a backslash and "n"), else 0.
int32_t BreakAt(const uint32_t* text, int32_t count, int32_t i) {
    if (text[i] == '\n') {
        return 1;
    }
    return text[i] == '\\' && i + 1 < count && text[i + 1] == 'n' ? 2 : 0;
}

}  // namespace

int32_t text_wrap_codepoints(const uint32_t* text, int32_t count, int32_t width, TextMeasure measure, void* user,
                             TextLine* lines, int32_t max_lines) {
    int32_t n = 0;
    int32_t i = 0;
    while (n < max_lines) {
        while (i < count && IsSpace(text[i])) {
            i++;
        }
        if (i >= count) {
            break;
        }
        const int32_t start = i;
        int32_t end = -1;   // where the line ends
        int32_t next = -1;  // where the next one starts
        int32_t opportunity = -1;
        int32_t used = 0;
        for (; i < count; i++) {
            if (const int32_t length = BreakAt(text, count, i)) {
                end = i;
                next = i + length;
                break;
            }
            const uint32_t c = text[i];
            if (IsSpace(c)) {
                // Later opportunities overwrite earlier ones, so the line takes as much text as
                // fits.
                opportunity = i;
            } else if (i > start && !IsSpace(text[i - 1]) && (IsCjk(text[i - 1]) || IsCjk(c)) &&
                       !NeverStartsALine(c)) {
                opportunity = i;
            }
            used += measure(c, user);
            // Spaces count towards the width too. With a width of 5 and advances of 1, the space
            // in "hello world" makes 6, but it is itself the opportunity: the line is [0, 5) and
            // the next one skips the space and starts at 6.
            if (i > start && used > width) {
                // A word with no opportunity is cut where it overflows: "abcdefg" at width 3 gives
                // "abc", "def", "g". The test i > start keeps at least one character, so i moves
                // on even when a single character is too wide.
                end = opportunity > start ? opportunity : i;
                next = end;
                break;
            }
        }
        if (end < 0) {
            end = next = count;
        }
        int32_t last = end;
        while (last > start && IsSpace(text[last - 1])) {
            last--;
        }
        lines[n++] = TextLine{start, last};
        i = next;
    }
    return n;
}

int32_t text_wrap(const char* text, int32_t width, TextMeasure measure, void* user, TextLine* lines,
                  int32_t max_lines) {
    uint32_t points[kMaxCodePoints];
    // One slot more than the points, because a line's end can be count itself.
    int32_t offsets[kMaxCodePoints + 1];
    int32_t count = 0;
    const char* cursor = text;
    while (count < kMaxCodePoints) {
        offsets[count] = int32_t(cursor - text);
        const int32_t c = port_utf8_decode_next(&cursor);
        if (c == 0) {
            break;
        }
        points[count++] = uint32_t(c);
    }
    offsets[count] = int32_t(cursor - text);
    const int32_t n = text_wrap_codepoints(points, count, width, measure, user, lines, max_lines);
    for (int32_t k = 0; k < n; k++) {
        lines[k] = TextLine{offsets[lines[k].start], offsets[lines[k].end]};
    }
    return n;
}
