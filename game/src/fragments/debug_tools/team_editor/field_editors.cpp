// The registered-team editor's digit, list and keyboard editors.
#include "fragments/debug_tools/team_editor/field_editors.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "graphics/display_list.h"
#include "graphics/text.h"
#include "graphics/window.h"
#include "host/dl/dl.h"
#include "sound/game_sound.h"

namespace {

// Runs three small editors, for digits, a scrolling list and a kana keyboard, over state the
// caller keeps in a RegFieldEditor or NameKeyboard. An open call fills that state, one input call
// a frame changes it and gives back the answer, and the draw calls here just read it. The digit
// base and the keyboard kind come in with the input, and the base must be the one the digits were
// split by. Text is walked from its start through NameText_CharLength, so the keyboard's cursor, a
// byte offset, moves and deletes by whole characters.
constexpr uint16_t kA = 0x8000, kB = 0x4000, kStart = 0x1000;
constexpr uint16_t kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;
constexpr uint16_t kL = 0x0020, kR = 0x0010;
constexpr uint16_t kCUp = 0x0008, kCDown = 0x0004, kCLeft = 0x0002, kCRight = 0x0001;
constexpr uint16_t kDpad = kUp | kDown | kLeft | kRight;
// The two voicing codes are commands that change the character before the cursor; they are not put
// into the text. kEndKey confirms the name, and NameKeyboard_HandleInput catches it before
// NameKeyboard_Enter is called.
constexpr uint16_t kEndKey = 0x005E, kVoicingKey = 0x212B, kHalfVoicingKey = 0x212C;
constexpr uint32_t kFillSetupList = 0x80094E38;

bool OneBit(uint16_t word) {
    // word & (word - 1) clears the lowest set bit, so 0x0300 leaves 0x0200 and fails. Zero needs
    // its own test because it would pass the second one.
    return word != 0 && (word & (word - 1)) == 0;
}

// The 40 kana the voicing key voices: ka-to and ha-ho of both scripts.
constexpr uint8_t kVoiceable[20] = {0xAB, 0xAD, 0xAF, 0xB1, 0xB3, 0xB5, 0xB7, 0xB9, 0xBB, 0xBD,
                                    0xBF, 0xC1, 0xC4, 0xC6, 0xC8, 0xCF, 0xD2, 0xD5, 0xD8, 0xDB};

bool Voiceable(uint16_t code) {
    // kVoiceable holds low bytes alone, so the high byte is checked first: 0xA4 is the hiragana
    // row and 0xA5 the katakana row, with the same low bytes in both.
    if ((code >> 8) != 0xA4 && (code >> 8) != 0xA5) {
        return false;
    }
    return std::find(std::begin(kVoiceable), std::end(kVoiceable), uint8_t(code)) != std::end(kVoiceable);
}

bool HalfVoiceable(uint16_t code) {
    // From 0xCF on, the table holds just the five ha-ho kana, which have a half-voiced form;
    // 0xA4AB is voiceable but fails here.
    return Voiceable(code) && uint8_t(code) >= 0xCF;
}

// The A key's voiced and half-voiced forms of the code under the cursor.
uint16_t Voiced(uint16_t code) {
    const bool v = (code >= 0xA4AB && code <= 0xA4C8) || (code >= 0xA4CF && code <= 0xA4DB) ||
                   (code >= 0xA5AB && code <= 0xA5C8) || (code >= 0xA5CF && code <= 0xA5DB);
    // The voiced form is the next code, as 0xA4AB becomes 0xA4AC. A code outside the ranges comes
    // back unchanged, so the key is then entered as it stands.
    return v ? uint16_t(code + 1) : code;
}
uint16_t HalfVoiced(uint16_t code) {
    // Clearing bit 0x0100 folds katakana onto the hiragana row, so one range serves both scripts.
    // The result is built from the unfolded code and keeps its script: 0xA5CF gives 0xA5D1.
    const uint16_t plain = code & ~0x0100;
    return plain >= 0xA4CF && plain <= 0xA4DB ? uint16_t(code + 2) : code;
}

int32_t Length(const NameKeyboard* k) {
    return int32_t(std::strlen(k->text));
}

// The byte offset where the character before n begins (0 at the start).
int32_t PreviousStart(const char* text, int32_t n) {
    // Characters differ in length, so their starts are found by walking from the front: in a text
    // of two kana, n = 4 visits 0 and 2 and answers 2.
    int32_t i = 0, previous = 0;
    while (i < n && text[i] != 0) {
        previous = i;
        i += NameText_CharLength(text, i);
    }
    return previous;
}

// A cursor inside a two-byte character moves to its start.
int32_t OnBoundary(const char* text, int32_t n) {
    int32_t i = 0;
    while (text[i] != 0) {
        const int32_t next = i + NameText_CharLength(text, i);
        // In a text of two kana, n = 3 lies inside the second, whose end 4 is past n, so its start
        // 2 is the answer. An n at or past the end gives the end.
        if (next > n) {
            return i;
        }
        i = next;
    }
    return i;
}

void Cut(NameKeyboard* k) {
    // The limit counts characters as well as bytes: a max_length of 11 keeps 5 characters, whether
    // they take one byte or two.
    const int32_t keep = (int32_t(k->max_length) - 1 + 1) / 2;
    int32_t i = 0, n = 0;
    while (k->text[i] != 0 && n < keep && i + NameText_CharLength(k->text, i) <= int32_t(k->max_length)) {
        i += NameText_CharLength(k->text, i);
        n++;
    }
    k->text[i] = 0;
    // The cut may have removed the character the cursor stood behind, so the cursor is pulled back
    // to the new end.
    k->cursor = int16_t(std::min<int32_t>(k->cursor, i));
}

void DeleteBefore(NameKeyboard* k) {
    if (k->cursor <= 0) {
        return;
    }
    const int32_t from = PreviousStart(k->text, k->cursor);
    // The + 1 takes the terminator along, so the text stays ended and a delete at the end of the
    // text moves just that zero.
    std::memmove(k->text + from, k->text + k->cursor, size_t(Length(k) - k->cursor + 1));
    k->cursor = int16_t(from);
}

void MoveLeft(NameKeyboard* k) {
    k->cursor = int16_t(k->cursor > 0 ? PreviousStart(k->text, k->cursor) : 0);
}

void MoveRight(NameKeyboard* k) {
    // On the terminator the cursor stays, which keeps it from running past the text.
    if (k->text[k->cursor] != 0) {
        k->cursor = int16_t(k->cursor + NameText_CharLength(k->text, k->cursor));
    }
}

void Window(const RegFieldEditor* e, int32_t left, int32_t extra_width) {
    static const uint8_t kTop[3] = {0, 0, 60}, kBottom[3] = {0, 0, 160};
    // The box starts left pixels before the editor's x, and extra_width covers both sides. The
    // keyboard uses 70 and 30 because its keys start 60 pixels left of x: with width 300 that
    // leaves 10 pixels on either side.
    Window_DrawGradient(e->x - left, e->y - 10, e->width + extra_width, e->height + 20, kTop, kBottom);
}

void DrawDigits(const RegFieldEditor* e, const char* glyphs) {
    Window(e, 10, 20);
    Text_Begin();
    Text_SetFont(0x04, 0);
    Text_SetColor(255, 255, 255, 255);
    const RegFieldDigits& d = e->digits;
    for (int32_t k = d.highest; k >= 0; k--) {
        // Digits are stored least significant first but drawn from the highest, one per 20 pixels.
        // The mask keeps the glyph index within 0-15.
        const char s[2] = {glyphs[d.digits[k] & 15], 0};
        Text_DrawAligned(e->x + 20 * (d.highest - k), e->y, 0, s);
    }
    Text_End();
    // Index 0 is the rightmost digit: with three digits (highest 2) its bar starts at x + 40.
    const int32_t x = e->x + 20 * (d.highest - d.index);
    FieldEditor_Bar(x, e->y + 18, x + 20, e->y + 20);
}

}  // namespace

// A key is found at row * 15 + column, so row 8, column 14 is index 134, the end key. Codes below
// 256 are entered as one byte and the others as two, high byte first.
const uint16_t kRegTeamKeys[9 * 15] = {
    0xA4A2, 0xA4A4, 0xA4A6, 0xA4A8, 0xA4AA, 0xA4AB, 0xA4AD, 0xA4AF, 0xA4B1, 0xA4B3, 0xA4B5, 0xA4B7, 0xA4B9, 0xA4BB, 0xA4BD,
    0xA4BF, 0xA4C1, 0xA4C4, 0xA4C6, 0xA4C8, 0xA4CA, 0xA4CB, 0xA4CC, 0xA4CD, 0xA4CE, 0xA4CF, 0xA4D2, 0xA4D5, 0xA4D8, 0xA4DB,
    0xA4DE, 0xA4DF, 0xA4E0, 0xA4E1, 0xA4E2, 0xA4E4, 0xA1A1, 0xA4E6, 0xA1A1, 0xA4E8, 0xA4E9, 0xA4EA, 0xA4EB, 0xA4EC, 0xA4ED,
    0xA4EF, 0xA4F2, 0xA4F3, 0x212B, 0x212C, 0xA4A1, 0xA4A3, 0xA4A5, 0xA4A7, 0xA4A9, 0xA4E3, 0xA4E5, 0xA4E7, 0xA4C3, 0xA1A3,
    0xA5A2, 0xA5A4, 0xA5A6, 0xA5A8, 0xA5AA, 0xA5AB, 0xA5AD, 0xA5AF, 0xA5B1, 0xA5B3, 0xA5B5, 0xA5B7, 0xA5B9, 0xA5BB, 0xA5BD,
    0xA5BF, 0xA5C1, 0xA5C4, 0xA5C6, 0xA5C8, 0xA5CA, 0xA5CB, 0xA5CC, 0xA5CD, 0xA5CE, 0xA5CF, 0xA5D2, 0xA5D5, 0xA4D8, 0xA5DB,
    0xA5DE, 0xA5DF, 0xA5E0, 0xA5E1, 0xA5E2, 0xA5E4, 0xA1A1, 0xA5E6, 0xA1A1, 0xA5E8, 0xA5E9, 0xA4EA, 0xA5EB, 0xA5EC, 0xA5ED,
    0xA5EF, 0xA5F2, 0xA5F3, 0x0024, 0x0040, 0xA5A1, 0xA5A3, 0xA5A5, 0xA5A7, 0xA5A9, 0xA5E3, 0xA5E5, 0xA5E7, 0xA5C3, 0xA1BC,
    0xA3B1, 0xA3B2, 0xA3B3, 0xA3B4, 0xA3B5, 0xA3B6, 0xA3B7, 0xA3B8, 0xA3B9, 0xA3B0, 0xA1A9, 0xA1AA, 0xA1DF, 0xA1A5, 0x005E,
};

int32_t NameText_CharLength(const char* text, int32_t i) {
    const auto a = uint8_t(text[i]);
    // The end is answered before the next byte is read, so the read at i + 1 reaches the
    // terminator at most. Bytes 0xA4 0xAB make one character of two bytes, while 0x41 counts alone
    // whatever follows.
    if (a == 0) {
        return 0;
    }
    const auto b = uint8_t(text[i + 1]);
    const bool kana = a >= 0xA1 && a <= 0xFE && b >= 0xA1 && b <= 0xFE;
    const bool port = a >= 0x81 && a <= 0x8F && b >= 0x80;
    return kana || port ? 2 : 1;
}

int32_t NameText_CountBefore(const char* text, int32_t n) {
    int32_t i = 0, count = 0;
    // An n inside a two-byte character counts that character too, since its start lies before n.
    while (i < n && text[i] != 0) {
        i += NameText_CharLength(text, i);
        count++;
    }
    return count;
}

void FieldEditor_Bar(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    // The setup list has to come before the rectangle in the display list, since it prepares the
    // fill that draws it.
    Gfx_Append(&gGfxWritePos, 0xDE000000,
               uint64_t(reinterpret_cast<uintptr_t>(dl_resolve_display_list(kFillSetupList))));
    // Both corners belong to the bar, hence the + 1: x0 = 20 and x1 = 40 give a width of 21.
    Gfx_FillRect(&gGfxWritePos, x0, y0, x1 - x0 + 1, y1 - y0 + 1, 0xFFC7);
}

void DigitEditor_Open(RegFieldEditor* e, int32_t x, int32_t y, int32_t digits, int32_t base, int32_t value) {
    // The digits array has 8 places, so the count is limited before it sets highest and the loop.
    digits = std::clamp(digits, 1, 8);
    e->x = uint16_t(x);
    e->y = uint16_t(y);
    e->width = uint16_t(digits * 20);
    e->height = 20;
    e->kind = base == 16 ? 1 : 0;
    RegFieldDigits& d = e->digits;
    d = {};
    d.highest = uint16_t(digits - 1);
    d.value = value;
    auto v = uint32_t(value);
    for (int32_t k = 0; k < digits; k++) {
        // The remainders come out lowest digit first: 1234 in three decimal digits gives 4, 3, 2
        // and is shown as 234.
        d.digits[k] = int8_t(v % uint32_t(base));
        v /= uint32_t(base);
    }
}

int32_t DigitEditor_HandleInput(RegFieldEditor* e, int32_t base, uint16_t repeated) {
    if (repeated != 0) {
        Sound_PlayEventEffect(kSoundEventCursor);
    }
    RegFieldDigits& d = e->digits;
    // The whole word must be a single bit, so a direction pressed together with A moves nothing,
    // but the A below still confirms.
    if (OneBit(repeated)) {
        int8_t& digit = d.digits[d.index];
        if (repeated & kRight) {
            // Right goes to a lower index because the highest digit is drawn on the left. The
            // index stops at both ends, while a digit wraps within its base without carrying.
            d.index = int16_t(std::max(d.index - 1, 0));
        } else if (repeated & kLeft) {
            d.index = int16_t(std::min<int32_t>(d.index + 1, d.highest));
        } else if (repeated & kDown) {
            digit = int8_t(digit == 0 ? base - 1 : digit - 1);
        } else if (repeated & kUp) {
            digit = int8_t(digit >= base - 1 ? 0 : digit + 1);
        }
    }
    if (repeated & kA) {
        uint32_t value = 0;
        for (int32_t k = d.highest; k >= 0; k--) {
            // Builds the number from the highest digit down: 2, 3, 4 goes 2, 23, 234. The sum is
            // unsigned, so eight hexadecimal digits fit its 32 bits.
            value = value * uint32_t(base) + uint32_t(d.digits[k]);
        }
        d.value = int32_t(value);
        return 1;
    }
    return (repeated & kB) ? 2 : 0;
}

void DigitEditor_DrawDecimal(const RegFieldEditor* e) {
    DrawDigits(e, "0123456789");
}

void DigitEditor_DrawHex(const RegFieldEditor* e) {
    DrawDigits(e, "0123456789ABCDEF");
}

void ListEditor_Open(RegFieldEditor* e, int32_t x, int32_t y, int32_t cells, int32_t rows, int32_t last, int32_t cursor) {
    e->x = uint16_t(x);
    e->y = uint16_t(y);
    e->width = uint16_t(cells * 20);
    e->kind = 3;
    RegFieldList& l = e->list;
    l.rows = uint16_t(rows);
    l.last = uint16_t(last);
    l.cursor = uint16_t(std::clamp(cursor, 0, last));
    const int32_t top = std::max(l.cursor - rows / 2, 0);
    // The last page limits the top: 10 rows, last 251 and cursor 250 want top 245 but get 242, so
    // the rows show 242 to 251. A list shorter than its rows gets top 0.
    l.top = uint16_t(std::max(std::min(top, last - rows + 1), 0));
    e->height = uint16_t(rows * 20);
}

int32_t ListEditor_HandleInput(RegFieldEditor* e, uint16_t repeated) {
    if (repeated != 0) {
        Sound_PlayEventEffect(kSoundEventCursor);
    }
    RegFieldList& l = e->list;
    const int32_t rows = l.rows, last = l.last;
    const int32_t top_limit = std::max(last - rows + 1, 0);
    if (OneBit(repeated)) {
        if (repeated & kRight) {
            // A page step moves cursor and top together, each with its own limit, which keeps the
            // cursor in view: rows 10, last 251, cursor 245 and top 240 become cursor 251 and top
            // 242.
            l.cursor = uint16_t(std::min(l.cursor + rows, last));
            l.top = uint16_t(std::min(l.top + rows, top_limit));
        } else if (repeated & kLeft) {
            l.cursor = uint16_t(std::max(l.cursor - rows, 0));
            l.top = uint16_t(std::max(l.top - rows, 0));
        } else if (repeated & kDown) {
            l.cursor = uint16_t(std::min(l.cursor + 1, last));
            // Single steps scroll when the cursor leaves the window, by just enough to show it on
            // the bottom or top row.
            if (l.cursor >= l.top + rows) {
                l.top = uint16_t(l.cursor - rows + 1);
            }
        } else if (repeated & kUp) {
            l.cursor = uint16_t(std::max(l.cursor - 1, 0));
            if (l.cursor < l.top) {
                l.top = l.cursor;
            }
        }
    }
    if (repeated & kA) {
        return 1;
    }
    return (repeated & kB) ? 2 : 0;
}

void NameKeyboard_Open(NameKeyboard* k, const char* text, int32_t max_length, bool line_break) {
    *k = {};
    // One byte of the buffer stays free for the terminator, so the length is at most 32.
    k->max_length = uint16_t(std::clamp<int32_t>(max_length, 1, int32_t(sizeof k->text) - 1));
    std::strncpy(k->text, text != nullptr ? text : "", k->max_length);
    // strncpy writes no terminator when the source fills max_length bytes.
    k->text[k->max_length] = 0;
    // A buffer cut inside a two-byte character loses the half.
    const int32_t end = OnBoundary(k->text, Length(k));
    if (end < Length(k) && NameText_CharLength(k->text, end) > Length(k) - end) {
        k->text[end] = 0;
    }
    k->line_break = line_break;
}

void NameKeyboard_Enter(NameKeyboard* k, const NameKeyboardKind& kind, uint16_t code) {
    if (code == kVoicingKey || code == kHalfVoicingKey) {
        if (code == kHalfVoicingKey && !kind.maker) {
            return;
        }
        const int32_t at = PreviousStart(k->text, k->cursor);
        // A voicing key needs a two-byte character before the cursor. At the start of the text the
        // difference is 0, so nothing happens there either.
        if (k->cursor - at != 2) {
            return;
        }
        // The casts stop a signed char from spreading its sign bit into the high byte of the code.
        const uint16_t before = uint16_t(uint8_t(k->text[at]) << 8 | uint8_t(k->text[at + 1]));
        if (code == kVoicingKey && Voiceable(before)) {
            k->text[at + 1] = char(uint8_t(k->text[at + 1]) + 1);
        } else if (code == kHalfVoicingKey && HalfVoiceable(before)) {
            k->text[at + 1] = char(uint8_t(k->text[at + 1]) + 2);
        }
        return;
    }
    const int32_t size = code < 256 ? 1 : 2;
    // This checks the cursor alone: a full text still takes a character in its middle, and Cut
    // then drops one from the end.
    if (k->cursor > int32_t(k->max_length) - size) {
        return;
    }
    // The two extra bytes take the tail's shift, so moving it by one or two places stays inside
    // work.
    char work[sizeof k->text + 2] = {};
    std::memcpy(work, k->text, sizeof k->text);
    std::memmove(work + k->cursor + size, work + k->cursor, sizeof k->text - size_t(k->cursor));
    if (size == 1) {
        work[k->cursor] = char(code);
    } else {
        work[k->cursor] = char(code >> 8);
        work[k->cursor + 1] = char(code);
    }
    work[sizeof k->text - 1] = 0;
    std::memcpy(k->text, work, sizeof k->text);
    k->cursor = int16_t(k->cursor + size);
    // The cursor is advanced first so that Cut can pull it back. With a max_length of 11 and five
    // kana, a sixth put in at the front pushes the last one out.
    Cut(k);
}

int32_t NameKeyboard_HandleInput(NameKeyboard* k, const NameKeyboardKind& kind, uint16_t repeated, uint16_t held) {
    const int16_t rows = kind.rows;
    const uint16_t dpad = repeated & kDpad;
    if (!kind.maker && repeated != 0) {
        Sound_PlayEventEffect(kSoundEventCursor);
    }
    uint16_t step = 0;
    if (kind.maker) {
        // The first of up, down, left and right.
        for (uint16_t b : {kUp, kDown, kLeft, kRight}) {
            if ((dpad & b) != 0) {
                step = b;
                break;
            }
        }
    } else if (OneBit(dpad)) {
        // With two directions held the team editor's keyboard stays where it is; buttons other
        // than the d-pad do not count here. The move comes before the A test, so a direction and A
        // in one word enter the key moved to.
        step = dpad;
    }
    if (step != 0) {
        if (kind.maker) {
            Sound_PlayEventEffect(kSoundEventCursor);
        }
        if (step == kRight) {
            k->column = int16_t(k->column >= 14 ? 0 : k->column + 1);
        } else if (step == kLeft) {
            k->column = int16_t(k->column <= 0 ? 14 : k->column - 1);
        } else if (step == kDown) {
            k->row = int16_t(k->row >= rows - 1 ? 0 : k->row + 1);
        } else {
            k->row = int16_t(k->row <= 0 ? rows - 1 : k->row - 1);
        }
    }
    if (repeated & kA) {
        Sound_PlayEventEffect(kSoundEventConfirm);
        uint16_t code = kind.keys[k->row * 15 + k->column];
        // L and R swap roles between the two kinds. The voice button is tested first and wins when
        // both are held.
        const uint16_t voice = kind.maker ? kR : kL, half = kind.maker ? kL : kR;
        if (held & voice) {
            code = Voiced(code);
        } else if (held & half) {
            code = HalfVoiced(code);
        }
        if (code == kEndKey) {
            return 1;
        }
        NameKeyboard_Enter(k, kind, code);
    } else if (repeated & kB) {
        if (!kind.maker || k->cursor == 0) {
            return 2;
        }
        DeleteBefore(k);
    } else if (repeated & kStart) {
        // Start just puts the selection on the end key of kRegTeamKeys; A must still be pressed to
        // confirm.
        k->row = 8;
        k->column = 14;
    } else if (repeated & kCUp) {
        k->text[0] = 0;
        k->cursor = 0;
    } else if (repeated & kCDown) {
        if (!kind.maker) {
            MoveLeft(k);
        } else if (k->line_break && std::strchr(k->text, '\n') == nullptr) {
            NameKeyboard_Enter(k, kind, '\n');
        }
    } else if (repeated & kCLeft) {
        if (kind.maker) {
            MoveLeft(k);
        } else {
            DeleteBefore(k);
        }
    } else if (repeated & kCRight) {
        MoveRight(k);
    }
    return 0;
}

void NameKeyboard_Draw(const RegFieldEditor* e, const NameKeyboardKind& kind) {
    const NameKeyboard& k = e->keyboard;
    Window(e, 70, 30);
    Text_Begin();
    Text_SetColor(255, 255, 255, 255);
    Text_SetFont(0x08, 0);
    Text_DrawAligned(e->x, e->y, 0, k.text);
    Text_SetFont(0x04, 0);
    for (int32_t r = 0; r < kind.rows; r++) {
        for (int32_t c = 0; c < 15; c++) {
            const uint16_t code = kind.keys[r * 15 + c];
            char s[3] = {};
            if (code < 256) {
                s[0] = char(code);
            } else {
                s[0] = char(code >> 8);
                s[1] = char(code);
            }
            if (code == kVoicingKey || code == kHalfVoicingKey) {
                // The voicing keys are JIS codes: their marks in the text's form.
                s[0] = char(0xA1);
                // Adding 0x8080 to the JIS code gives the text's form: 0x212B becomes 0xA1AB.
                s[1] = char(code == kVoicingKey ? 0xAB : 0xAC);
            }
            // A gap of 5 pixels follows each group of five columns: column 7 is drawn at x - 60 +
            // 140 + 5, which is x + 85.
            Text_DrawAligned(e->x - 60 + 20 * c + 5 * (c / 5), e->y + 30 + 20 * r, 0, s);
        }
    }
    Text_End();
    // The bar is placed by characters, 18 pixels each, not by bytes: cursor 4 after two kana gives
    // x + 36.
    const int32_t n = NameText_CountBefore(k.text, k.cursor);
    FieldEditor_Bar(e->x + 18 * n, e->y + 20, e->x + 18 * n + 20, e->y + 22);
    const int32_t kx = e->x - 60 + 20 * k.column + 5 * (k.column / 5);
    FieldEditor_Bar(kx, e->y + 46 + 20 * k.row, kx + 16, e->y + 48 + 20 * k.row);
}
