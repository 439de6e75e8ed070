// The tuning menu's pages, cursor, edits and drawing, and the debug font's text.
#include "fragments/minigame_library/mg_tune.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "game_link.h"
#include "kernel/input.h"
#include "kernel/overlay_variables.h"
#include "pending/pending.h"

// Shows and edits registered variables while the program runs, with all state in this one object.
// MgLib_ResetState must come first, as it empties the grids. MgTune_AddItem then stores an item
// and writes its slot number into each grid cell its value covers. MgTune_Update moves the cursor,
// finds the item through the cell under it and changes the variable through its pointer.
// MgTune_Draw prints the current page with the MgDebug text routines, which append to a display
// list and can be used alone.
MgTuneMenu gMgTune;
OVERLAY_VARIABLE("fragment64", gMgTune);

namespace {

constexpr uint16_t kRight = 0x0100, kLeft = 0x0200, kDown = 0x0400;
constexpr uint16_t kA = 0x8000, kB = 0x4000;
constexpr int32_t kPadPort = 3;

// The font's set-up list (which loads its texture) is the library image's data row
// gMgDebugFontList; a list without its end, as while the row has no console address, is not
// called, and the glyphs use whatever texture is loaded.
constexpr uint32_t kFontListRows = sizeof gMgDebugFontList / sizeof gMgDebugFontList[0];

int32_t Saturate(double v) {
    // Only NaN differs from itself. It becomes 0, and the limits below keep the cast within range,
    // where it would otherwise be undefined.
    if (!(v == v)) {
        return 0;
    }
    if (v >= 2147483647.0) {
        return std::numeric_limits<int32_t>::max();
    }
    if (v <= -2147483648.0) {
        return std::numeric_limits<int32_t>::min();
    }
    return int32_t(v);
}

int64_t Saturate64(double v) {
    if (!(v == v)) {
        return 0;
    }
    // 9.2e18 lies just under the 64-bit limit, which leaves room for Edit to add a 32-bit value
    // without overflow.
    if (v >= 9.2e18) {
        return int64_t(9.2e18);
    }
    if (v <= -9.2e18) {
        return int64_t(-9.2e18);
    }
    return int64_t(v);
}

bool Signed(uint8_t type) {
    return type == kMgTuneS8 || type == kMgTuneS16 || type == kMgTuneS32 || type == kMgTuneS32b;
}

// An integer item's value (widened by its signedness).
int64_t ReadInt(uint8_t type, const void* p) {
    switch (type) {
    case kMgTuneS8: return *static_cast<const int8_t*>(p);
    case kMgTuneU8: return *static_cast<const uint8_t*>(p);
    case kMgTuneS16: return *static_cast<const int16_t*>(p);
    case kMgTuneU16: return *static_cast<const uint16_t*>(p);
    case kMgTuneS32:
    case kMgTuneS32b: return *static_cast<const int32_t*>(p);
    // The unsigned 32-bit types land here. Widening to 64 bits lets a step below 0 come out
    // negative and be clamped rather than wrap.
    default: return *static_cast<const uint32_t*>(p);
    }
}

// Narrows without a check, so the caller clamps first.
void WriteInt(uint8_t type, void* p, int64_t v) {
    switch (type) {
    case kMgTuneS8: *static_cast<int8_t*>(p) = int8_t(v); break;
    case kMgTuneU8: *static_cast<uint8_t*>(p) = uint8_t(v); break;
    case kMgTuneS16: *static_cast<int16_t*>(p) = int16_t(v); break;
    case kMgTuneU16: *static_cast<uint16_t*>(p) = uint16_t(v); break;
    case kMgTuneS32:
    case kMgTuneS32b: *static_cast<int32_t*>(p) = int32_t(v); break;
    default: *static_cast<uint32_t*>(p) = uint32_t(v); break;
    }
}

size_t ValueSize(uint8_t type) {
    switch (type) {
    case kMgTuneS8:
    case kMgTuneU8: return 1;
    case kMgTuneS16:
    case kMgTuneU16: return 2;
    case kMgTuneF64: return 8;
    // Covers the 32-bit integers and the float.
    default: return 4;
    }
}

bool LimitsEqual(const MgTuneItem& item) {
    // Equal limits mark an item as read-only. The comparison is by bytes, at the size of the
    // item's type.
    return std::memcmp(item.min, item.max, ValueSize(item.type)) == 0;
}

void Edit(MgTuneItem& item, double step) {
    // The null tests have to come before LimitsEqual, which reads through both limit pointers. The
    // range test relies on the type numbers running from kMgTuneS8 up to kMgTuneF64.
    if (item.type < kMgTuneS8 || item.type > kMgTuneF64 || item.value == nullptr || item.min == nullptr ||
        item.max == nullptr || LimitsEqual(item)) {
        return;
    }
    if (item.type == kMgTuneF32) {
        float v = *static_cast<float*>(item.value) + float(step);
        const float lo = *static_cast<const float*>(item.min), hi = *static_cast<const float*>(item.max);
        v = v < lo ? lo : v > hi ? hi : v;
        *static_cast<float*>(item.value) = v;
        return;
    }
    if (item.type == kMgTuneF64) {
        double v = *static_cast<double*>(item.value) + step;
        const double lo = *static_cast<const double*>(item.min), hi = *static_cast<const double*>(item.max);
        v = v < lo ? lo : v > hi ? hi : v;
        *static_cast<double*>(item.value) = v;
        return;
    }
    // Integers: the step truncated toward zero, the sum clamped into the limits before it is
    // stored (so a step past the type's range stops at the limit rather than wrapping).
    const int64_t v = ReadInt(item.type, item.value) + Saturate64(std::trunc(step));
    // A u8 of 250 with limits 0 and 255 and a step of 10 reaches 260 and is stored as 255. A step
    // of 0.1 truncates to 0 and adds nothing.
    const int64_t lo = ReadInt(item.type, item.min), hi = ReadInt(item.type, item.max);
    int64_t out = v;
    if (Signed(item.type) || item.type == kMgTuneU8 || item.type == kMgTuneU16 || item.type == kMgTuneU32 ||
        item.type == kMgTuneU32b) {
        out = v < lo ? lo : v > hi ? hi : v;
    }
    WriteInt(item.type, item.value, out);
}

// The place of the digit in column u for an item whose units digit is in column c.
double Place(int32_t u, int32_t c) {
    if (u == c) {
        return 1.0;
    }
    // With the units digit in column 37, column 35 gives 100.
    if (u < c) {
        return std::pow(10.0, c - u);
    }
    // This column holds the decimal point, so a press there adds 0.
    if (u == c + 1) {
        return 0.0;
    }
    // With units in column 37, column 39 gives 0.1 and column 40 gives 0.01.
    return std::pow(0.1, u - c - 1);
}

float StickStep(int16_t s) {
    // The square gives fine control near the centre and speed at the edge. A reading of 10 gives
    // 0.09, which counts as 0, while 40 gives 1.44 pixels a frame and 80 gives 5.76. The sign is
    // lost here and MgTune_Update puts it back.
    const float p = float(double(s) * 0.03);
    const float d = p * p;
    return d < 0.1f ? 0.0f : d;
}

void Texture(Gfx** list, int32_t x, int32_t y, int32_t glyph) {
    const uint32_t xl = uint32_t(x) << 2, yl = uint32_t(y) << 2;
    const uint32_t xh = uint32_t(x + 5) << 2, yh = uint32_t(y + 7) << 2;
    // One rectangle takes three commands in a row, so nothing may be appended between them.
    Gfx_Append(list, 0xE4000000u | (xh & 0xFFF) << 12 | (yh & 0xFFF), uint64_t((xl & 0xFFF) << 12 | (yl & 0xFFF)));
    // Glyphs sit in cells of 6 by 8 texels, 21 to a row. Glyph 36 is at s 90, t 8, stored in 10.5
    // fixed point.
    const uint32_t s = uint32_t(6 * (glyph % 21)) << 5, t = uint32_t(8 * (glyph / 21)) << 5;
    Gfx_Append(list, 0xE1000000u, uint64_t((s & 0xFFFF) << 16 | (t & 0xFFFF)));
    // The s step of 4.0 is the form used in copy mode, which moves four pixels a clock. The far
    // corner is inclusive in that mode, so x + 5 and y + 7 cover the full 6 by 8 cell.
    Gfx_Append(list, 0xF1000000u, uint64_t(0x1000u << 16 | 0x0400u));
}

void DrawRightAligned(Gfx** list, int32_t x, int32_t y, const char* text) {
    const int32_t n = int32_t(std::strlen(text));
    // Here x is the place of the last character. Three characters at x 100 start at 86.
    MgDebug_DrawText(list, x - 7 * (n - 1), y, text);
}

void FormatUnsigned(char* out, uint64_t n) {
    char digits[24];
    int32_t k = 0;
    // The digits come out lowest first. Testing at the end makes 0 print as one digit.
    do {
        digits[k++] = char('0' + n % 10);
        n /= 10;
    } while (n != 0);
    for (int32_t i = 0; i < k; i++) {
        out[i] = digits[k - 1 - i];
    }
    out[k] = 0;
}

}  // namespace

void MgLib_ResetState() {
    MgTuneMenu& m = gMgTune;
    // The cell fields must match the point: (160 - 28) / 7 is column 18, (120 - 25) / 10 is row 9,
    // and 18 + 38 * 9 is 360.
    m.cursor_x = 160;
    m.cursor_y = 120;
    m.cursor_cell = 360;
    m.cursor_col = 18;
    m.cursor_row = 9;
    // Each page is emptied before items are added below, since MgTune_AddItem looks for negative
    // cells and free slots.
    for (int32_t p = 0; p < kMgTunePages; p++) {
        for (int16_t& cell : m.pages[p].cells) {
            cell = -1;
        }
        for (MgTuneItem& item : m.pages[p].items) {
            item = {};
        }
    }
    for (int32_t p = 0; p < kMgTunePages; p++) {
        // Each page gets five readouts: the page, the cursor's column and row, and its x and y.
        // Passing the value as both of its own limits makes them equal, so Edit leaves it alone.
        MgTune_AddItem(p, 0, 0, nullptr, 37, 16, kMgTuneS32, 1, 0, &m.page, &m.page, &m.page);
        MgTune_AddItem(p, 0, 0, nullptr, 33, 17, kMgTuneS32, 2, 0, &m.cursor_col, &m.cursor_col, &m.cursor_col);
        MgTune_AddItem(p, 0, 0, nullptr, 37, 17, kMgTuneS32, 2, 0, &m.cursor_row, &m.cursor_row, &m.cursor_row);
        MgTune_AddItem(p, 0, 0, nullptr, 33, 18, kMgTuneF32, 3, 0, &m.shown_x, &m.shown_x, &m.shown_x);
        MgTune_AddItem(p, 0, 0, nullptr, 37, 18, kMgTuneF32, 3, 0, &m.shown_y, &m.shown_y, &m.shown_y);
    }
}

int32_t MgTune_AddItem(int32_t page, int32_t label_col, int32_t label_row, const char* label, int32_t value_col,
                       int32_t value_row, int32_t type, int32_t digits, int32_t decimals, void* value,
                       const void* min, const void* max) {
    // Failures are told apart by the result: -4 for a bad page, -1 for a cell off the grid, -2 for
    // a cell already taken, -3 for a full page. All the tests come before the first write, so a
    // failed call changes nothing.
    if (page < 0 || page >= kMgTunePages) {
        return -4;
    }
    MgTunePage& p = gMgTune.pages[page];
    const int32_t first = value_col - digits + 1;
    // With decimals the point needs a cell too. Units in column 20, 3 digits and 2 decimals cover
    // columns 18 to 23, with the point in 21.
    const int32_t last = value_col + decimals + (decimals > 0 ? 1 : 0);
    if (type != kMgTuneLabel) {
        for (int32_t c = last; c >= first; c--) {
            const int32_t cell = MgTune_CellIndex(c, value_row);
            // MgTune_CellIndex checks only the upper bounds, so negative columns and rows are
            // caught here before the index is used.
            if (c < 0 || value_row < 0 || cell < 0) {
                return -1;
            }
            if (p.cells[cell] >= 0) {
                return -2;
            }
        }
    }
    int32_t slot = -1;
    for (int32_t i = 0; i < kMgTuneItemsPerPage; i++) {
        if (p.items[i].type == kMgTuneFree) {
            slot = i;
            break;
        }
    }
    if (slot < 0) {
        return -3;
    }
    for (int32_t c = first; c <= last; c++) {
        // Labels skipped the tests above, so this loop checks the bounds again.
        const int32_t cell = c >= 0 && value_row >= 0 ? MgTune_CellIndex(c, value_row) : -1;
        if (cell >= 0) {
            p.cells[cell] = int16_t(slot);
        }
    }
    // The label, value and limits are kept as pointers and read later by the update and drawing.
    // They must stay valid until the page is reset.
    p.items[slot] = {uint8_t(label_col), uint8_t(label_row), label,   uint8_t(value_col), uint8_t(value_row),
                     uint8_t(type),      uint8_t(digits),    uint8_t(decimals), value,  min, max};
    return 0;
}

int32_t MgTune_CellIndex(int32_t column, int32_t row) {
    if (column >= kMgTuneColumns || row >= kMgTuneRows) {
        return -1;
    }
    return column + kMgTuneColumns * row;
}

int32_t MgTune_CellAtPoint(int32_t x, int32_t y) {
    // The grid is 38 columns of 7 pixels from x 28 and 19 rows of 10 pixels from y 25.
    // MgTune_Update repeats these numbers, so both must change together.
    if (x < 28 || x > 293 || y < 25 || y > 214) {
        return -1;
    }
    return (x - 28) / 7 + kMgTuneColumns * ((y - 25) / 10);
}

void MgTune_Update() {
    MgTuneMenu& m = gMgTune;
    const InputPad* pad = &Input_ReadPad(kPadPort);
    if ((pad->pressed & kRight) != 0) {
        // A hidden menu comes back on the page it was left on, whichever of the two directions is
        // pressed.
        m.page = m.page < 0 ? m.saved_page : (m.page + 1) % 3;
    } else if ((pad->pressed & kLeft) != 0) {
        // Adding 2 modulo 3 steps back one page without going negative, so 0 leads to 2.
        m.page = m.page < 0 ? m.saved_page : (m.page + 2) % 3;
    } else if ((pad->pressed & kDown) != 0 && m.page >= 0) {
        // A page of -1 means hidden. The page is saved first so that right or left can restore it.
        m.saved_page = m.page;
        m.page = -1;
        return;
    }
    if (m.page < 0 || m.page >= kMgTunePages) {
        return;
    }
    enh_pause_analog_to_digital(3);
    const float dx = StickStep(pad->raw_x), dy = StickStep(pad->raw_y);
    m.cursor_x += pad->raw_x >= 0 ? dx : -dx;
    // The cursor wraps a few pixels outside the grid, which leaves a narrow margin where no cell
    // is selected.
    if (m.cursor_x > 297) {
        m.cursor_x = 22;
    } else if (m.cursor_x < 22) {
        m.cursor_x = 297;
    }
    // Screen y grows downward, so a positive stick reading lowers it.
    m.cursor_y += pad->raw_y >= 0 ? -dy : dy;
    if (m.cursor_y < 20) {
        m.cursor_y = 215;
    } else if (m.cursor_y > 215) {
        m.cursor_y = 20;
    }
    const int32_t x = int32_t(m.cursor_x), y = int32_t(m.cursor_y);
    if (x < 28 || x > 293 || y < 25 || y > 214) {
        // In the margin the cell is -1. MgTune_Draw then leaves out the cell marks, and the return
        // keeps -1 from being used as an index.
        m.cursor_col = m.cursor_row = m.cursor_cell = -1;
        return;
    }
    m.cursor_col = (x - 28) / 7;
    m.cursor_row = (y - 25) / 10;
    m.cursor_cell = m.cursor_col + kMgTuneColumns * m.cursor_row;
    MgTunePage& p = m.pages[m.page];
    const int32_t slot = p.cells[m.cursor_cell];
    if (slot < 0) {
        return;
    }
    MgTuneItem& item = p.items[slot];
    if (item.type == kMgTuneLabel) {
        return;
    }
    double sign;
    // If both buttons are active, A wins and the value goes up.
    if ((pad->repeat & kA) != 0) {
        sign = 1;
    } else if ((pad->repeat & kB) != 0) {
        sign = -1;
    } else {
        return;
    }
    // The column under the cursor sets the size of the step: two columns left of the units digit,
    // A adds 100 and B takes 100 away.
    Edit(item, sign * Place(m.cursor_col, item.value_col));
}

void MgTune_Draw(Gfx** list) {
    MgTuneMenu& m = gMgTune;
    if (m.page < 0 || m.page >= kMgTunePages) {
        return;
    }
    MgDebug_BeginText(list);
    // Drawing runs from the last slot to the first, so where texts overlap the lower slot ends up
    // on top.
    for (int32_t i = kMgTuneItemsPerPage - 1; i >= 0; i--) {
        const MgTuneItem& item = m.pages[m.page].items[i];
        if (item.type == kMgTuneFree) {
            continue;
        }
        if (item.label != nullptr) {
            char label[kMgTuneLabelMax + 1];
            // Reads at most kMgTuneLabelMax characters, so a longer label is cut to fit the
            // buffer.
            const size_t n = strnlen(item.label, kMgTuneLabelMax);
            std::memcpy(label, item.label, n);
            label[n] = 0;
            MgDebug_DrawText(list, 7 * item.label_col + 29, 10 * item.label_row + 26, label);
        }
        // Text starts one pixel inside its cell, whose corner is at 28 + 7 * column and 25 + 10 *
        // row.
        const int32_t x = 7 * item.value_col + 29, y = 10 * item.value_row + 26;
        // An item may have a label and no value.
        if (item.value == nullptr) {
            continue;
        }
        if (item.type >= kMgTuneS8 && item.type <= kMgTuneU32b) {
            char text[24];
            if (item.type == kMgTuneU8 || item.type == kMgTuneU16) {
                FormatUnsigned(text, uint64_t(ReadInt(item.type, item.value)));
            } else {
                // The 32-bit unsigned types show as signed numbers.
                MgDebug_FormatInt(text, int32_t(ReadInt(item.type, item.value)));
            }
            DrawRightAligned(list, x, y, text);
        } else if (item.type == kMgTuneF32) {
            MgDebug_DrawFloat(list, x, y, *static_cast<const float*>(item.value), item.decimals);
        } else if (item.type == kMgTuneF64) {
            MgDebug_DrawFloat(list, x, y, *static_cast<const double*>(item.value), item.decimals);
        }
    }
    if (m.cursor_cell >= 0) {
        // The two characters, shifted 2 pixels down-left and up-right of the text position, frame
        // the selected cell.
        MgDebug_DrawText(list, 7 * m.cursor_col + 27, 10 * m.cursor_row + 28, "L");
        MgDebug_DrawText(list, 7 * m.cursor_col + 31, 10 * m.cursor_row + 24, "]");
    }
    // The readouts added by MgLib_ResetState point at these fields. They were drawn above, so they
    // show the position from the previous draw.
    m.shown_x = m.cursor_x;
    // The arrow is drawn 8 pixels below the point so that it sits under the spot it marks.
    m.shown_y = m.cursor_y + 8;
    MgDebug_DrawText(list, int32_t(m.shown_x), int32_t(m.shown_y), "^");
}

int32_t MgDebug_Glyph(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'Z') {
        return 10 + (c - 'A');
    }
    switch (c) {
    case '+': return 36;
    case '-': return 37;
    case ':': return 38;
    case ']': return 39;
    case '.': return 40;
    case '^': return 41;
    // Spaces, lower-case letters and other signs have no glyph.
    default: return -1;
    }
}

void MgDebug_BeginText(Gfx** list) {
    for (uint32_t i = 0; i < kFontListRows; i++) {
        // The set-up list has to come before the glyphs, since it loads their texture.
        if (Fast::GfxOpcode(&gMgDebugFontList[i]) == Fast::G_ENDDL) {
            Gfx_Append(list, 0xDE000000u, reinterpret_cast<uint64_t>(gMgDebugFontList));
            return;
        }
    }
}

void MgDebug_DrawText(Gfx** list, int32_t x, int32_t y, const char* text) {
    for (const char* c = text; *c != 0; c++, x += 7) {
        const int32_t glyph = MgDebug_Glyph(*c);
        // A character without a glyph draws nothing but still takes its 7 pixels, which is how
        // spaces work.
        if (glyph >= 0) {
            Texture(list, x, y, glyph);
        }
    }
}

void MgDebug_BeginDrawText(Gfx** list, int32_t x, int32_t y, const char* text) {
    MgDebug_BeginText(list);
    MgDebug_DrawText(list, x, y, text);
}

int32_t MgDebug_FormatInt(char* buffer, int32_t n) {
    // Widening first lets -2147483648 be negated without overflow. With its sign and terminator
    // the longest result takes 12 bytes.
    const int64_t v = n;
    char* p = buffer;
    if (v < 0) {
        *p++ = '-';
    }
    FormatUnsigned(p, uint64_t(v < 0 ? -v : v));
    return int32_t(std::strlen(buffer));
}

int32_t MgDebug_FormatIntWidth(char* buffer, int32_t n, int32_t width) {
    char text[16];
    const int32_t length = MgDebug_FormatInt(text, n);
    // The cap of 31 leaves space for the terminator in the 32-byte buffer of MgDebug_DrawIntWidth.
    width = width > 31 ? 31 : width;
    // A number longer than the width is not cut. For 42 in width 5 the text is three spaces and
    // 42, and the result is 5.
    const int32_t pad = width > length ? width - length : 0;
    std::memset(buffer, ' ', size_t(pad));
    std::memcpy(buffer + pad, text, size_t(length) + 1);
    return pad + length;
}

void MgDebug_DrawInt(Gfx** list, int32_t x, int32_t y, int32_t n) {
    char text[16];
    MgDebug_FormatInt(text, n);
    MgDebug_DrawText(list, x, y, text);
}

void MgDebug_BeginDrawInt(Gfx** list, int32_t x, int32_t y, int32_t n) {
    MgDebug_BeginText(list);
    MgDebug_DrawInt(list, x, y, n);
}

void MgDebug_DrawIntRight(Gfx** list, int32_t x, int32_t y, int32_t n) {
    char text[16];
    MgDebug_FormatInt(text, n);
    DrawRightAligned(list, x, y, text);
}

void MgDebug_DrawIntWidth(Gfx** list, int32_t x, int32_t y, int32_t n, int32_t width) {
    char text[32];
    MgDebug_FormatIntWidth(text, n, width);
    MgDebug_DrawText(list, x, y, text);
}

void MgDebug_BeginDrawIntWidth(Gfx** list, int32_t x, int32_t y, int32_t n, int32_t width) {
    MgDebug_BeginText(list);
    MgDebug_DrawIntWidth(list, x, y, n, width);
}

void MgDebug_DrawFloat(Gfx** list, int32_t x, int32_t y, double value, int32_t decimals) {
    const double m = std::fabs(value);
    int32_t whole;
    if (decimals >= 1) {
        // Ten to the power 9 is the largest that fits the 32-bit scale.
        decimals = decimals > 9 ? 9 : decimals;
        int32_t scale = 1;
        for (int32_t i = 0; i < decimals; i++) {
            scale *= 10;
        }
        // Further decimals are cut off, not rounded: 1.0625 with 2 decimals gives 106. The scaled
        // value stops at 2147483647, so with 9 decimals nothing above 2.147483647 can be shown.
        const int32_t t = Saturate(m * scale);
        char fraction[12];
        int32_t f = t % scale;
        // Filling from the right keeps leading zeros. For 106 the remainder is 6 and the text is
        // 06.
        for (int32_t i = decimals - 1; i >= 0; i--) {
            fraction[i] = char('0' + f % 10);
            f /= 10;
        }
        fraction[decimals] = 0;
        // The units digit is at x, so the point goes one cell to its right and the decimals start
        // two cells to its right.
        MgDebug_DrawText(list, x + 14, y, fraction);
        MgDebug_DrawText(list, x + 7, y, ".");
        whole = t / scale;
    } else {
        whole = Saturate(m);
    }
    char text[16];
    FormatUnsigned(text, uint64_t(whole));
    DrawRightAligned(list, x, y, text);
    // The sign comes from the original value because whole has lost it: -0.5 has a whole part of 0
    // but still gets its minus, one cell left of the first digit.
    if (value < 0) {
        MgDebug_DrawText(list, x - 7 * int32_t(std::strlen(text)), y, "-");
    }
}
