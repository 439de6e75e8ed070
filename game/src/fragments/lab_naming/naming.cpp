// fragment36: the naming keyboard.
#include "fragments/lab_naming/naming.h"

#include <cstring>
#include <initializer_list>

#include "fragments/lab_library/lab_commands.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "graphics/utilities.h"
#include "graphics/window.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/video.h"
#include "sound/game_sound.h"

using namespace LabCommands;

// Runs an on-screen keyboard whose state lives in one scratch-heap record, reached through gNaming
// from Naming_Open until Naming_Close. Naming_Update turns a frame's pad input into at most one
// kind of action: typing, deleting, finishing, or moving the caret in the text or the cursor on
// the keys. Naming_Draw then paints everything from the record and also advances the caret pulse
// and the error blink. The text is held as 16-bit codes in which zero means an empty place, and it
// reaches the caller's buffer as bytes only in Naming_StoreText, just before the finish callback.
NamingRecord* gNaming;

namespace {

constexpr uint32_t kRegion = HeapTag("NAME");
constexpr int32_t kFile = 36;
constexpr uint16_t kA = 0x8000, kB = 0x4000, kStart = 0x1000;
constexpr uint16_t kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;
constexpr uint16_t kCUp = 0x0008, kCDown = 0x0004, kCLeft = 0x0002, kCRight = 0x0001;
constexpr uint32_t kKeyFont = 4, kEntryFont = 8;

NamingRecord* R() {
    return gNaming;
}

bool TwoLines(const NamingRecord* r) {
    return r->mode == 0 || r->mode == 1;
}

const char* Text(int32_t entry) {
    const char* t = Msg_Get(kFile, entry);
    return t != nullptr ? t : "";
}

// Converts a duration in sixtieths of a second to frames at the current rate, rounded to the
// nearest. At 30 frames a second, 13 becomes (13 * 30 * 2 + 60) / 120 = 7.
int32_t Scaled(int32_t frames60) {
    const int32_t rate = Video_GetFrameRate();
    return (frames60 * rate * 2 + 60) / 120;
}

// The code as text: one byte below 256, else its high byte then its low byte.
void CodeText(uint16_t code, char* out) {
    if (code >= 256) {
        out[0] = char(code >> 8);
        out[1] = char(code & 0xFF);
        out[2] = 0;
    } else {
        out[0] = char(code);
        out[1] = 0;
    }
}

// Font and spacing are used only to measure here; the drawing uses whatever Text_SetFont chose
// last, so the caller must have set the same pair. A glyph 10 pixels wide starts 3 pixels into its
// 16-pixel cell.
void DrawCentred(int32_t x, int32_t y, uint16_t code, uint32_t font, int32_t spacing) {
    char text[3];
    CodeText(code, text);
    const int32_t w = Text_MeasureString(int32_t(font), spacing, text);
    Text_DrawAligned(x + (16 - w) / 2, y, 0, text);
}

// A texture rectangle with the texture's axes swapped (one-cycle, whole pixels).
void FlippedRect(int32_t x, int32_t y, int32_t w, int32_t h) {
    // The rectangle command takes screen positions in quarter pixels, 12 bits each, hence the
    // shift by two and the mask.
    auto coord = [](int32_t v) { return uint32_t(v << 2) & 0xFFF; };
    Emit(0xE5000000 | coord(x + w) << 12 | coord(y + h), coord(x) << 12 | coord(y));
    Emit(0xE1000000, 0);
    // The texture steps have ten fraction bits, so 1024 advances one texel per pixel.
    Emit(0xF1000000, uint32_t(1024) << 16 | 1024);
}

bool OnBottomRow(const NamingRecord* r) {
    return r->row == r->gridRows;
}

// The text must be stored before the callback, which may read the buffer. The callback may also
// call Naming_Close and free the record, so neither this method nor its callers touch r
// afterwards.
void Finish() {
    NamingRecord* r = R();
    Sound_PlayEventEffect(r->text[0] == 0 ? r->soundDelete : r->soundFinish);
    Naming_StoreText();
    if (r->finish != nullptr) {
        r->finish(r);
    }
}

void Play(uint16_t sound) {
    Sound_PlayEventEffect(sound);
}

// The caret keys: answers whether one of them applied (moved or refused).
bool MoveCaret(NamingRecord* r, uint16_t repeated) {
    // Here -1 means refused: the caret stays put without a sound, yet the method still returns
    // true so that Naming_Update does not move the key cursor as well.
    int32_t to = -1;
    if ((repeated & kCLeft) != 0) {
        to = r->caret != 0 ? r->caret - 1 : -1;
    } else if ((repeated & kCRight) != 0) {
        // The caret may stand one place past the last character position, and may also pass the
        // end of the typed text; Naming_InsertChar fills such a gap.
        to = r->caret != r->maxLength ? r->caret + 1 : -1;
    } else if (TwoLines(r) && (repeated & kCUp) != 0) {
        to = r->caret >= 16 && r->caret != r->maxLength ? r->caret - 16 : -1;
    } else if (TwoLines(r) && (repeated & kCDown) != 0) {
        // Moving down keeps the place within the line: from 15 it goes to 31, while from 16 the
        // target 32 is out of range and is refused.
        to = r->caret + 16 < r->maxLength ? r->caret + 16 : -1;
    } else {
        return false;
    }
    if (to >= 0) {
        r->caret = int16_t(to);
        Play(kSoundEventLabCaret);
    }
    return true;
}

void MoveCursor(NamingRecord* r, uint16_t repeated) {
    const int16_t column = r->column, row = r->row;
    const int32_t rows = r->gridRows;
    if ((repeated & kLeft) != 0) {
        // The bottom row has only two targets, so left and right jump between columns 4 and 5, the
        // inner edges of OK and delete, and do not wrap.
        if (OnBottomRow(r)) {
            if (r->column > 4) {
                r->column = 4;
            }
        } else {
            r->column = int16_t(r->column == 0 ? kNamingColumns - 1 : r->column - 1);
        }
    } else if ((repeated & kRight) != 0) {
        if (OnBottomRow(r)) {
            if (r->column < 5) {
                r->column = 5;
            }
        } else {
            r->column = int16_t(r->column == kNamingColumns - 1 ? 0 : r->column + 1);
        }
    }
    // Taken after the sideways move, so a diagonal press is judged by the new column.
    const bool lastColumns = r->column >= 13;
    if ((repeated & kUp) != 0) {
        if (r->row == 0) {
            r->row = int16_t(lastColumns ? rows - 1 : rows);
        } else {
            r->row--;
        }
    } else if ((repeated & kDown) != 0) {
        // With 7 grid rows, down from row 6 goes to row 7, the bottom row, in columns 0 to 12, but
        // wraps to row 0 in columns 13 and 14.
        if (r->row >= rows || (lastColumns && r->row == rows - 1)) {
            r->row = 0;
        } else {
            r->row++;
        }
    }
    if (r->column != column || r->row != row) {
        Play(r->soundMove);
    }
}

}  // namespace

NamingRecord* Naming_Open(int32_t mode, char* output, size_t outputSize, NamingFinish finish) {
    Heap_PushRegion(kRegion);
    auto* r = static_cast<NamingRecord*>(Heap_AllocScratch(sizeof(NamingRecord)));
    if (r == nullptr) {
        Heap_PopRegion(kRegion);
        return nullptr;
    }
    // Zeroing gives an empty text, the cursor on the top left key, and a null grid until the
    // language selects one.
    std::memset(r, 0, sizeof *r);
    gNaming = r;
    Msg_LoadFile(kFile);
    for (uint16_t file : {27, 29, 47}) {
        Sprite_LoadFile(file);
    }
    r->mode = mode;
    r->output = output;
    r->outputSize = outputSize;
    r->finish = finish;
    r->windowX = int16_t(mode == 0 ? 167 : 129);
    r->windowY = int16_t(mode == 0 ? 107 : mode == 3 ? 96 : 90);
    r->soundMove = kSoundEventLabCursor;
    r->soundType = kSoundEventLabLetter;
    r->soundDelete = kSoundEventLabErase;
    r->soundError = kSoundEventLabRefused;
    r->soundFinish = kSoundEventLabNameDone;
    if (mode == 2) {
        r->entryX = 240;
        r->entryY = int16_t(r->windowY + 60);
        r->maxLength = 8;
    } else if (mode == 3) {
        r->entryX = 230;
        r->entryY = int16_t(r->windowY + 60);
        r->maxLength = 9;
        r->soundMove = kSoundEventCursor;
        r->soundType = kSoundEventConfirm;
        r->soundDelete = kSoundEventBack;
        r->soundError = kSoundEventRefused;
        r->soundFinish = kSoundEventFinish;
    } else {
        r->entryX = int16_t(r->windowX + 31);
        r->entryY = int16_t(r->windowY + 47);
        r->maxLength = kNamingMaxText;
    }
    switch (Game_GetLanguage()) {
        case 1:
            r->gridRows = 7;
            r->gridY = 127;
            r->grid = gNamingGrid1;
            break;
        case 2:
        case 3:
            r->gridRows = 8;
            r->gridY = 119;
            r->grid = gNamingGrid2;
            break;
        case 4:
        case 5:
            r->gridRows = 9;
            r->gridY = 105;
            r->grid = gNamingGrid4;
            break;
        // Without a grid gridRows stays 0, so row 0 already counts as the bottom row, and typing
        // and key drawing are skipped.
        default:
            break;
    }
    if (mode == 2 && r->grid != nullptr) {
        // The language grids are shared and constant, so blanking works on a copy inside the
        // record. ownGrid has room for the largest grid, 9 rows of 15 keys.
        const int32_t keys = r->gridRows * kNamingColumns;
        for (int32_t i = 0; i < keys; i++) {
            uint16_t code = r->grid[i];
            for (uint16_t forbidden : gNamingForbidden) {
                if (code == forbidden) {
                    code = kNamingSpace;
                }
            }
            r->ownGrid[i] = code;
        }
        r->grid = r->ownGrid;
    }
    // Relative to the window, like gridY: 7 rows from 127 give 7 * 22 + 127 + 11 = 292.
    r->bottomY = int16_t(r->gridRows * 22 + r->gridY + 11);
    // Measuring needs the message file loaded above. The label is drawn flush right at 358, so
    // both positions shift left as its translation gets longer.
    const int32_t hintWidth = Text_MeasureString(int32_t(kKeyFont), 1, Text(5));
    r->hintX = int16_t(322 - hintWidth);
    r->caretMarkX = int16_t(340 - hintWidth);
    r->caret = 0;
    Input_ResetRepeatTiming();
    Naming_InitPulse(&r->caretPulse);
    r->errorBlink = 0;
    return r;
}

// Call this once for each Naming_Open that returned a record. The region is popped whether or not
// gNaming is set, and a failed open has already popped its own.
void Naming_Close() {
    if (gNaming != nullptr) {
        Heap_FreeScratch(gNaming);
        gNaming = nullptr;
    }
    Screen_WaitGfxReady();
    Heap_PopRegion(kRegion);
}

int16_t Naming_GetWindowX() {
    return R() != nullptr ? R()->windowX : 0;
}

int16_t Naming_GetWindowY() {
    return R() != nullptr ? R()->windowY : 0;
}

// Needs an open keyboard, as does Naming_GetKeyY, since neither checks for null. Columns 13 and 14
// stand 12 pixels apart from the rest, so column 13 lies at 23 + 286 + 12 = 321 from the window's
// edge.
int16_t Naming_GetKeyX(int32_t column) {
    return int16_t(R()->windowX + 23 + 22 * column + (column >= 13 ? 12 : 0));
}

// Each group of five rows is followed by 4 extra pixels: row 4 lies 88 below gridY, row 5 lies
// 114.
int16_t Naming_GetKeyY(int32_t row) {
    return int16_t(R()->windowY + R()->gridY + 22 * row + 4 * (row / 5));
}

void Naming_InitPulse(LabPulse* pulse) {
    LabUi_InitPulse(pulse, 0, 255, 0, uint8_t(Scaled(13)), uint8_t(Scaled(10)), uint8_t(Scaled(5)),
                    uint8_t(Scaled(7)));
}

int16_t Naming_StepPulse(LabPulse* pulse) {
    return LabUi_StepPulse(pulse);
}

void Naming_InsertChar(uint16_t code) {
    NamingRecord* r = R();
    const int32_t max = r->maxLength;
    // A used last place means that shifting would push a character out, so the insert is refused
    // even when the caret is in the middle.
    if (r->text[max - 1] != 0 || r->caret == max) {
        Play(r->soundError);
        r->errorBlink = 2;
        return;
    }
    Play(r->soundType);
    // Zero ends the text when it is stored, so empty places before the caret must become spaces or
    // the new character would be lost. With the caret at 2 in an empty text, places 0 and 1 are
    // filled.
    for (int32_t i = 0; i < r->caret; i++) {
        if (r->text[i] == 0) {
            r->text[i] = kNamingSpace;
        }
    }
    // Runs from the end backwards so that each code is copied before it is overwritten.
    for (int32_t i = max - 1; i > r->caret; i--) {
        r->text[i] = r->text[i - 1];
    }
    r->text[r->caret] = code;
    r->caret++;
    if (r->caret == max) {
        Naming_ResetCursor();
    }
}

// Works as a backspace: it removes the character before the caret and closes the gap. A caret
// beyond the end of the text has an empty place before it, so the key is refused and the caret
// stays.
void Naming_DeleteChar() {
    NamingRecord* r = R();
    if (r->caret == 0 || r->text[r->caret - 1] == 0) {
        Play(r->soundError);
        return;
    }
    Play(r->soundDelete);
    for (int32_t i = r->caret - 1; i < r->maxLength - 1; i++) {
        r->text[i] = r->text[i + 1];
    }
    r->text[r->maxLength - 1] = 0;
    r->caret--;
}

// At most the caller's field: a character that would not fit whole (with the terminator) ends the
// text before it.
void Naming_StoreText() {
    NamingRecord* r = R();
    if (r->output == nullptr || r->outputSize == 0) {
        return;
    }
    size_t o = 0;
    // One byte is kept for the terminator. The size check above matters here, because zero minus
    // one would wrap to a huge unsigned value.
    const size_t room = r->outputSize - 1;
    for (int32_t i = 0; i < r->maxLength && r->text[i] != 0; i++) {
        const uint16_t code = r->text[i];
        // The line feed is counted together with the character after it, so a stored text never
        // ends in a lone line feed. A 10-byte field has room for 9, which takes four two-byte
        // codes and stops at the fifth.
        const size_t need = (code >= 256 ? 2 : 1) + (TwoLines(r) && i == 16 ? 1 : 0);
        if (o + need > room) {
            break;
        }
        if (TwoLines(r) && i == 16) {
            r->output[o++] = 10;
        }
        if (code >= 256) {
            r->output[o++] = char(code >> 8);
        }
        r->output[o++] = char(code & 0xFF);
    }
    r->output[o] = 0;
}

// Puts the cursor on OK, so that A pressed next finishes.
void Naming_ResetCursor() {
    R()->column = 0;
    R()->row = R()->gridRows;
}

void Naming_Update() {
    NamingRecord* r = R();
    if (r == nullptr) {
        return;
    }
    const uint16_t pressed = Input_Pressed(0);
    const uint16_t repeated = Input_Repeated(0);
    // The order sets the priority when several buttons arrive together. A, Start and B act only on
    // a new press, while the movement keys also act on repeats.
    if ((pressed & kA) != 0) {
        if (!OnBottomRow(r)) {
            if (r->grid != nullptr) {
                Naming_InsertChar(r->grid[r->row * kNamingColumns + r->column]);
            }
        } else if (r->column <= 4) {
            Finish();
        } else {
            Naming_DeleteChar();
        }
    } else if ((pressed & kStart) != 0) {
        Play(r->soundType);
        Naming_ResetCursor();
    } else if ((pressed & kB) != 0) {
        // A moved caret over an empty text still goes to Naming_DeleteChar, which refuses it; B
        // leaves modes 2 and 3 only with the caret at 0.
        if (r->text[0] != 0 || r->caret != 0) {
            Naming_DeleteChar();
        } else if (r->mode == 2 || r->mode == 3) {
            Finish();
        } else {
            Play(r->soundError);
        }
    } else if (!MoveCaret(r, repeated)) {
        MoveCursor(r, repeated);
    }
}

void Naming_Draw() {
    NamingRecord* r = R();
    if (r == nullptr) {
        return;
    }
    const int32_t wx = r->windowX, wy = r->windowY;
    Gfx_FillRect(&gGfxWritePos, wx + 11, wy + 33, 360, 1, 0x0001);
    Gfx_FillRect(&gGfxWritePos, wx + 11, wy + 34, 360, 1, 0xFFFF);
    Text_Begin();
    Text_SetFont(int32_t(kKeyFont), 1);
    Text_SetColor(255, 255, 255, 255);
    Text_DrawAligned(wx + 11, wy + 11, 0, Text(r->mode == 2 ? 1 : r->mode == 3 ? 2 : 0));
    const int32_t by = wy + r->bottomY;
    Text_DrawAligned(wx + 75, by, 1, Text(3));
    Text_DrawAligned(wx + 185, by, 1, Text(4));
    Text_SetColor(255, 255, 0, 255);
    Text_DrawAligned(wx + 358, by, 2, Text(5));
    Text_SetColor(255, 255, 255, 255);
    for (int32_t row = 0; r->grid != nullptr && row < r->gridRows; row++) {
        for (int32_t column = 0; column < kNamingColumns; column++) {
            DrawCentred(Naming_GetKeyX(column), Naming_GetKeyY(row), r->grid[row * kNamingColumns + column], kKeyFont, 1);
        }
    }
    // Matches the font and spacing given to DrawCentred below, as the earlier call did for the
    // keys.
    Text_SetFont(int32_t(kEntryFont), 2);
    for (int32_t i = 0; i < r->maxLength; i++) {
        const int32_t line = TwoLines(r) ? i / 16 : 0;
        const int32_t place = TwoLines(r) ? i % 16 : i;
        DrawCentred(r->entryX + 20 * place, r->entryY + 26 * line, r->text[i] != 0 ? r->text[i] : kNamingEmptyMark,
                    kEntryFont, 2);
    }
    Text_End();
    // Advances the pulse once per drawn frame, and the value becomes the alpha of the yellow
    // marks.
    const int16_t pulse = Naming_StepPulse(&r->caretPulse);
    CallList(kSpriteSetupList);
    if (SpriteImage* hint = Sprite_Get(47, 0)) {
        Sprite_Draw(wx + r->hintX, by, hint, 0, 0);
    }
    SpriteImage* mark = Sprite_Get(29, 0);
    if (mark != nullptr) {
        Sync();
        Emit(0xFA000000, Rgba(255, 255, 0, pulse));
        Sprite_Draw(wx + r->caretMarkX, by + 11, mark, 0, 0);
        if (r->caret != r->maxLength) {
            const int32_t x = TwoLines(r) ? r->entryX + 20 * (r->caret % 16) + 1 : r->entryX + 20 * r->caret + 1;
            const int32_t y = TwoLines(r) ? r->entryY + 26 * (r->caret / 16) + 18 : r->entryY + 18;
            Sprite_Draw(x, y, mark, 0, 0);
        }
        // A mark at the right end shows that the text can take no more at the caret. After a
        // refused insert it appears at full opacity for two draws, wherever the caret is.
        if (r->caret == r->maxLength || r->errorBlink != 0) {
            if (r->errorBlink != 0) {
                Sync();
                Emit(0xFA000000, Rgba(255, 255, 0, 255));
                r->errorBlink--;
            }
            // In two-line modes it sits after the 16 places of 20 pixels, beside the second line:
            // 26 + 3 = 29 below the first.
            const int32_t x = TwoLines(r) ? r->entryX + 320 : r->entryX + 20 * r->maxLength;
            const int32_t y = TwoLines(r) ? r->entryY + 29 : r->entryY + 3;
            Sprite_LoadTexture(mark);
            // Turned by a quarter: the texture's axes swapped.
            FlippedRect(x, y, mark->height, mark->width);
        }
    }
    CallList(kSpriteEndList);
    if (!OnBottomRow(r)) {
        // The frame leaves 8 pixels on every side of the 16-pixel key cell, hence 32.
        Window_DrawCursorCorners(Naming_GetKeyX(r->column) - 8, Naming_GetKeyY(r->row) - 8, 32, 32);
    } else {
        const bool ok = r->column <= 4;
        // The labels are centred at 75 and 185, so the frame starts half the label's width plus 8
        // to the left, which gives the 67 and 177.
        const int32_t w = Text_MeasureString(int32_t(kKeyFont), 1, Text(ok ? 3 : 4));
        Window_DrawCursorCorners(wx + (ok ? 67 : 177) - w / 2, by - 8, w + 16, 32);
    }
}
