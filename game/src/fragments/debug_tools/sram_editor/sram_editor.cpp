// fragment78: the SRAM editor's buttons, pages, byte editor and entry.
#include "fragments/debug_tools/sram_editor/sram_editor.h"

#include <cstring>

#include "data/handheld_text.h"
#include "fragments/debug_tools/frame/tool_frame.h"
#include "gbcart/gbcart.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/text.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "host/dl/dl.h"

// Edits a cartridge's RAM through a copy in memory. SramEditor_Start reads the RAM into
// gSramEditor.ram, browsing and the byte editor work on that copy alone, and only the menu's Write
// sends it back. SramEditor_Loop draws the page each frame and hands the pad to the handler of the
// current mode: the menu opens browsing, browsing opens the byte editor, and each goes back one
// level. The handlers share the position fields, from which the cursor is derived, and the menu
// and browsing also share one key repeat.
const SramEditorButton kSramEditorButtons[3] = {
    {kSramEditorLeave, 380, 50, {0, 0, 0}, 0, 0, 2, 1, "Exit"},
    {kSramEditorEdit, 180, 50, {0, 0, 0}, 1, 1, 0, 2, "Edit"},
    {kSramEditorWrite, 280, 50, {0, 0, 0}, 2, 2, 1, 0, "Write"},
};

SramEditorState gSramEditor;

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000, kStart = 0x1000, kZ = 0x2000, kL = 0x0020, kR = 0x0010;
constexpr uint16_t kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;
constexpr uint16_t kCUp = 0x0008, kCDown = 0x0004, kCLeft = 0x0002, kCRight = 0x0001;
// The order settles which button counts when several are down, as the repeat reports a single bit.
constexpr uint16_t kPriority[14] = {kLeft, kRight, kUp, kDown, kA, kB, kStart, kL, kR, kZ, kCUp, kCDown, kCLeft, kCRight};
constexpr int32_t kSlot = 0;
constexpr uint32_t kCursorFill = 0xFFC7FFC1;
constexpr uint32_t kFillSetupList = 0x80094DE0;

void Emit(uint32_t w0, uint64_t w1) {
    Gfx_Append(&gGfxWritePos, w0, w1);
}

// A fill rectangle with its set-up: the resident fill list, a pipe sync, the colour, the corners
// (lower right inclusive).
void FillRect(uint32_t colour, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    Emit(0xDE000000, uint64_t(reinterpret_cast<uintptr_t>(dl_resolve_display_list(kFillSetupList))));
    Emit(0xE7000000, 0);
    Emit(0xF7000000, colour);
    // Corners are fixed point with two fraction bits, so a whole pixel is shifted left by 2, and x
    // sits 12 bits above y. The masks keep each value within 0-1023, so it cannot spill into the
    // neighbouring field or the command byte.
    Emit(0xF6000000 | uint32_t(x1 & 0x3FF) << 14 | uint32_t(y1 & 0x3FF) << 2,
         uint32_t(x0 & 0x3FF) << 14 | uint32_t(y0 & 0x3FF) << 2);
}

void UpdateCursor() {
    SramEditorState& s = gSramEditor;
    s.cursor = s.top + s.row * 8 + s.column;
}

uint32_t RamSize() {
    return SramEditor_RamSize(gSramEditor.kind);
}

void WriteRam() {
    // The image belongs to the cartridge read at the start, and its size follows from the kind
    // stored then, so the same cartridge is required before the write.
    GbCart_RequireSameCart(kSlot);
    GbCart_WriteRam(kSlot, gSramEditor.ram, 0, RamSize());
    GbCart_EndAccess(kSlot);
}

}  // namespace

uint32_t SramEditor_RamSize(int32_t kind) {
    return kind == 7 ? kGbCartRamSizeKind7 : kGbCartRamSize;
}

void SramEditor_Start() {
    SramEditorState& s = gSramEditor;
    s.mode = 0;
    s.button = 1;
    s.top = s.row = s.column = 0;
    UpdateCursor();
    GbCart_RequireSameCart(kSlot);
    s.kind = GbCart_GetKind(kSlot);
    // The kind must be stored first, since RamSize depends on it.
    GbCart_ReadRam(kSlot, s.ram, 0, RamSize());
    // A page is 16 rows of 8 bytes, so the last full page of a 32 KiB RAM starts at 32768 - 128 =
    // 32640.
    s.top_limit = int32_t(RamSize()) - 128;
    GbCart_EndAccess(kSlot);
}

// A new press answers at once and restarts the timing. Held from frame 0, a button answers on
// frames 0, 11, 15, 18, 20 and then on each frame: the quiet gaps are 10, 3, 2, 1 and 0 frames.
// The countdown runs on even if the button is released.
uint16_t SramEditor_ReadPadRepeat(uint16_t held, uint16_t pressed) {
    SramEditorState& s = gSramEditor;
    for (uint16_t bit : kPriority) {
        if ((pressed & bit) != 0) {
            s.countdown = 10;
            s.step = 3;
            return bit;
        }
    }
    if (s.countdown != 0) {
        s.countdown--;
        return 0;
    }
    // The step drops to -1 after the last gap. Copied into the countdown, a negative value would
    // pass the non-zero test above and silence the repeat, so it is held at 0.
    if (s.step < 0) {
        s.step = 0;
    }
    for (uint16_t bit : kPriority) {
        if ((held & bit) != 0) {
            s.countdown = s.step;
            s.step--;
            return bit;
        }
    }
    return 0;
}

int32_t SramEditor_HandleMenu(uint16_t bit) {
    SramEditorState& s = gSramEditor;
    const SramEditorButton& b = kSramEditorButtons[s.button];
    switch (bit) {
        // Neighbours are indexes into the table, which is not in screen order: right from Edit (1)
        // goes to Write (2), then Exit (0), then Edit again. Up and down point back at the same
        // button.
        case kRight: s.button = b.right; break;
        case kLeft: s.button = b.left; break;
        case kDown: s.button = b.down; break;
        case kUp: s.button = b.up; break;
        case kR: s.char_view = !s.char_view; break;
        // B only selects Exit; leaving still takes A.
        case kB: s.button = 0; break;
        case kA:
            if (b.kind == kSramEditorLeave) {
                return 0;
            }
            if (b.kind == kSramEditorWrite) {
                WriteRam();
            } else if (b.kind == kSramEditorEdit) {
                s.mode = 1;
            }
            break;
        default: break;
    }
    return 1;
}

void SramEditor_HandleBrowse(uint16_t bit) {
    SramEditorState& s = gSramEditor;
    // Both helpers stop at the ends instead of wrapping: from 32600, 128 down stops at a limit of
    // 32640. As the limit and all the steps are multiples of 8, top stays one too.
    auto down_by = [&](int32_t n) { s.top = s.top + n > s.top_limit ? s.top_limit : s.top + n; };
    auto up_by = [&](int32_t n) { s.top = s.top <= n ? 0 : s.top - n; };
    switch (bit) {
        case kCRight: down_by(2048); break;
        case kCLeft: up_by(2048); break;
        case kCDown: down_by(128); break;
        case kCUp: up_by(128); break;
        case kR: s.char_view = !s.char_view; break;
        // The column wraps within its row and does not carry into the next one.
        case kRight: s.column = s.column == 7 ? 0 : s.column + 1; break;
        case kLeft: s.column = s.column == 0 ? 7 : s.column - 1; break;
        case kDown:
            if (s.row == 15) {
                // At the bottom edge the cursor row stays and the page moves beneath it; on the
                // last page nothing changes.
                down_by(8);
            } else {
                s.row++;
            }
            break;
        case kUp:
            if (s.row == 0) {
                s.top = s.top < 9 ? 0 : s.top - 8;
            } else {
                s.row--;
            }
            break;
        case kB: s.mode = 0; break;
        case kA: {
            UpdateCursor();
            const uint8_t byte = s.ram[s.cursor];
            // These are the coordinates at which SramEditor_DrawPage puts the byte, so the editor
            // covers exactly that cell.
            s.cell_x = 180 + 34 * s.column;
            s.cell_y = 105 + 22 * s.row;
            s.digit_index = 0;
            s.highest_digit = 1;
            s.value = byte;
            // The low nibble comes first: 0xA7 gives digit 0 = 7 and digit 1 = 10.
            s.digits[0] = int8_t(byte & 15);
            s.digits[1] = int8_t(byte >> 4);
            s.mode = 2;
            break;
        }
        default: break;
    }
    // Run after any button, so the address shown and the byte edited match the position.
    UpdateCursor();
}

int32_t SramEditor_HandleByteEdit(uint16_t dpad, uint16_t pressed) {
    SramEditorState& s = gSramEditor;
    if ((dpad & kRight) != 0) {
        // Digit 0 is drawn rightmost, so right lowers the index and left raises it, stopping at
        // either end.
        s.digit_index = s.digit_index > 0 ? int16_t(s.digit_index - 1) : int16_t(0);
    } else if ((dpad & kLeft) != 0) {
        s.digit_index = s.digit_index < int16_t(s.highest_digit) ? int16_t(s.digit_index + 1) : int16_t(s.highest_digit);
    } else if ((dpad & kDown) != 0) {
        int8_t& d = s.digits[s.digit_index];
        // A digit wraps between 0 and 15 without carrying into the other.
        d = d == 0 ? int8_t(15) : int8_t(d - 1);
    } else if ((dpad & kUp) != 0) {
        int8_t& d = s.digits[s.digit_index];
        d = d == 15 ? int8_t(0) : int8_t(d + 1);
    }
    int32_t result = 0;
    if ((pressed & kA) != 0) {
        s.value = 0;
        for (int32_t i = s.highest_digit; i >= 0; i--) {
            // Built from the high digit down: 3 and 12 give 3 * 16 + 12 = 60. The d-pad was
            // applied above, so a change made in the same frame as A is included.
            s.value = s.value * 16 + s.digits[i];
        }
        result = 1;
    } else if ((pressed & kB) != 0) {
        result = 2;
    }
    if (result == 1) {
        // This changes the image only; the cartridge keeps its byte until Write.
        s.ram[s.cursor] = uint8_t(s.value < 0 ? 0 : s.value > 255 ? 255 : s.value);
        s.mode = 1;
    } else if (result == 2) {
        s.mode = 1;
    }
    return result;
}

void SramEditor_DrawPage() {
    const SramEditorState& s = gSramEditor;
    Screen_BeginDraw();
    Gfx_ClearScreen(&gGfxWritePos, 1);
    Text_Begin();
    Text_SetFont(16, 0);
    Text_SetColor(255, 255, 255, 255);
    Text_DrawAligned(320, 30, 1, "SRAM Editor");
    Text_SetFont(4, 0);
    for (int32_t i = 0; i < 3; i++) {
        const SramEditorButton& b = kSramEditorButtons[i];
        if (b.kind == 1 || b.kind > 3) {
            continue;
        }
        if (i == s.button) {
            Text_SetColor(255, 255, 0, 255);
        } else {
            Text_SetColor(255, 255, 255, 255);
        }
        Text_DrawFormat(b.x, b.y, "%s", b.label);
    }
    Text_SetColor(255, 255, 255, 255);
    Text_DrawFormat(70, 75, "0x%04X", s.cursor);
    for (int32_t c = 0; c < 8; c++) {
        Text_DrawFormat(180 + 34 * c, 75, "+%d", c);
    }
    for (int32_t r = 0; r < 16; r++) {
        const int32_t y = 105 + 22 * r, offset = s.top + 8 * r;
        Text_DrawFormat(70, y, "0x%04X", offset);
        for (int32_t c = 0; c < 8; c++) {
            // The mask keeps the index inside the 64 KiB image.
            const uint8_t byte = s.ram[(offset + c) & 0xFFFF];
            Text_DrawFormat(180 + 34 * c, y, "%02X", byte);
            Text_DrawChar(460 + 16 * c, y, s.char_view ? Charset_DecodeChar(byte) : byte);
        }
    }
    Text_End();
    if (s.mode == 1) {
        FillRect(kCursorFill, 180 + 34 * s.column, 123 + 22 * s.row, 208 + 34 * s.column, 125 + 22 * s.row);
    }
    // The character stays underlined during a byte edit, while the hexadecimal cell gets its
    // underline from SramEditor_DrawByteEdit.
    if (s.mode == 1 || s.mode == 2) {
        FillRect(kCursorFill, 460 + 16 * s.column, 123 + 22 * s.row, 474 + 16 * s.column, 125 + 22 * s.row);
    }
}

void SramEditor_DrawByteEdit() {
    const SramEditorState& s = gSramEditor;
    // The page has already drawn the stored byte here, so the cell is filled before the edited
    // digits go on top.
    Gfx_FillRect(&gGfxWritePos, s.cell_x, s.cell_y, 32, 22, 1);
    Text_Begin();
    Text_SetFont(4, 0);
    Text_SetColor(255, 255, 255, 255);
    for (int32_t i = s.highest_digit; i >= 0; i--) {
        const int32_t d = s.digits[i];
        Text_DrawChar(s.cell_x + 16 * (s.highest_digit - i), s.cell_y, uint32_t(d < 10 ? '0' + d : 'A' + d - 10));
    }
    Text_End();
    // Mirrors the digit placement above: index 1 underlines the left digit at cell_x, index 0 the
    // right one at cell_x + 16.
    const int32_t x = s.cell_x + 16 * (s.highest_digit - s.digit_index);
    FillRect(kCursorFill, x, s.cell_y + 18, x + 16, s.cell_y + 20);
}

void SramEditor_Loop() {
    SramEditorState& s = gSramEditor;
    for (;;) {
        Input_ReadPads();
        // Drawn before the input is handled, so the page shows a button's effect one frame later.
        // It also begins the frame, which the byte editor's overlay then draws into.
        SramEditor_DrawPage();
        bool leave = false;
        if (s.mode == 0) {
            leave = SramEditor_HandleMenu(SramEditor_ReadPadRepeat(ToolFrame_Held(), ToolFrame_Pressed())) == 0;
        } else if (s.mode == 1) {
            SramEditor_HandleBrowse(SramEditor_ReadPadRepeat(ToolFrame_Held(), ToolFrame_Pressed()));
        } else {
            SramEditor_HandleByteEdit(Input_GetRepeatedDpad(), ToolFrame_Pressed());
            SramEditor_DrawByteEdit();
        }
        Screen_PresentFrame();
        // Tested after presenting, so a frame that was begun is also finished.
        if (leave) {
            return;
        }
    }
}

uint32_t SramEditor_Run(uint64_t, uint64_t) {
    ToolFrame frame;
    frame.tag = HeapTag("SRED");
    frame.common = 0;  // no shared assets
    frame.font_bits = 28;
    ToolFrame_Begin(frame);
    // The state is global and is not cleared here, so this call must come before the loop to set
    // the mode, position, kind and limit. Fields it does not set, such as char_view, keep their
    // earlier value.
    SramEditor_Start();
    ToolFrame_Open(frame, 16);
    SramEditor_Loop();
    ToolFrame_End(frame);
    return 0;
}
