#pragma once

// The subtitles' line breaker: greedy, one line at a time, with the line-break rules of Japanese
// and Chinese text.
//
//   TextLine lines[6];
//   const int32_t n = text_wrap(text, 360, Advance, &font, lines, 6);  // lines[k]: byte offsets
//
// A line starts after its leading spaces (a text with only spaces left has no more lines). It may
// end before a space (the next line starts after it), or between two other characters of which
// one is a CJK character (code point 0x2E80 or above, Hangul syllables 0xAC00-0xD7A3 excepted)
// unless the second is one of the characters that never start a line (closing marks, small kana,
// the long-vowel mark). A newline, or a backslash followed by "n", ends a line at once. A line
// that would grow wider than the limit ends at its last break opportunity, or before the
// character that did not fit; its first character always stays, so every line holds at least one
// character and wrapping always moves on. Spaces at the end of a line are dropped.

#include <cstdint>

// A line: [start, end) of the input (code-point or byte positions).
struct TextLine {
    int32_t start;
    int32_t end;
};

// The advance of a code point in the caller's units.
using TextMeasure = int32_t (*)(uint32_t code_point, void* user);

// Wraps `count` code points to `width`; writes at most `max_lines` lines and answers how many.
int32_t text_wrap_codepoints(const uint32_t* text, int32_t count, int32_t width, TextMeasure measure, void* user,
                             TextLine* lines, int32_t max_lines);
// The same on NUL-terminated UTF-8 (at most its first 512 code points); lines in byte offsets.
int32_t text_wrap(const char* text, int32_t width, TextMeasure measure, void* user, TextLine* lines,
                  int32_t max_lines);
