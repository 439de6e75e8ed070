// fragment76: the AI record editor's fields, buttons, drawing and entry.
#include "fragments/debug_tools/ai_editor/ai_editor.h"

#include <cstdio>
#include <cstring>

#include "fragments/debug_tools/frame/tool_frame.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/text.h"
#include "graphics/window.h"
#include "kernel/assets.h"
#include "kernel/dma.h"
#include "kernel/format_check.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/rom.h"
#include "host/address/image_bytes.h"
#include "sound/game_sound.h"

// Runs a full-screen editor that holds one table record in memory at a time. The entry sets up
// heap, display, text and state, then loops until a leave field clears the running flag, and tears
// everything down again. Each frame turns the pads into one cursor move or value change, handles
// A, B, L and R, then redraws the current page. Every step shares this state and the field table,
// whose entries point at the bytes they edit. Those pointers are checked before use, and edits
// stay in the buffer until a write field sends them out.
AiEditorState gAiEditor;

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000, kL = 0x0020, kR = 0x0010;
constexpr uint16_t kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;
constexpr uint16_t kCUp = 0x0008, kCDown = 0x0004, kCLeft = 0x0002, kCRight = 0x0001;
// Also the priority when several are down: Left with C-up gives Left, and C-up is not seen that
// frame.
constexpr uint16_t kOrder[8] = {kLeft, kRight, kUp, kDown, kCUp, kCDown, kCLeft, kCRight};
// The layout values and window colours lie in the tool's data at addresses not known: these
// stand in for them.
constexpr int32_t kCellWidth = 160, kRowHeight = 20, kMaxColumn = 3, kMaxRow = 22;
constexpr uint8_t kWindowTop[4] = {0, 0, 96, 255}, kWindowBottom[4] = {0, 0, 24, 255};

AiEditorField& Field(int32_t i) {
    return gAiEditorFields[i];
}

// Null fails, and so does a value that only partly fits: with width 4 in a 68-byte buffer, offset
// 64 is the last accepted.
bool Inside(const uint8_t* p, const uint8_t* base, uint32_t size, uint32_t width) {
    return p != nullptr && p >= base && p + width <= base + size;
}

// Types 5 to 7 must stay consecutive, since the drawing code also uses the distance from the first
// as an index.
bool IsFlag(uint8_t type) {
    return type >= kAiFieldFlagA && type <= kAiFieldFlagC;
}

// Built byte by byte, so the result depends neither on the host's byte order nor on the pointer's
// alignment.
uint32_t ReadBe32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void WriteBe32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

// A text of the tool's data: at most the buffer, cut at its end.
const char* DataText(const uint8_t* text, char* out, size_t size) {
    size_t n = 0;
    while (text != nullptr && n + 1 < size && text[n] != 0) {
        out[n] = char(text[n]);
        n++;
    }
    out[n] = 0;
    return out;
}

// The label at its console address, read from the image's own bytes.
const char* LabelText(uint32_t address, char* out, size_t size) {
    out[0] = 0;
    // A read that gives null is tried again at half the length: 63, 31, 15, 7, 3, 1 for a 64-byte
    // buffer. The first that succeeds is used, so a label can come out cut to that length. Address
    // 0 leaves the text empty.
    for (uint32_t n = uint32_t(size) - 1; address != 0 && n > 0; n /= 2) {
        if (const uint8_t* bytes = lift_get_image_bytes(address, n)) {
            size_t i = 0;
            while (i < n && bytes[i] != 0) {
                out[i] = char(bytes[i]);
                i++;
            }
            out[i] = 0;
            break;
        }
    }
    return out;
}

// Takes 64 bits so that a sum or difference is still exact when it is compared, and narrows only
// afterwards.
int32_t Clamp(int64_t v, int32_t lo, int32_t hi) {
    return int32_t(v < lo ? lo : v > hi ? hi : v);
}

}  // namespace

int32_t AiEditor_CountFields() {
    int32_t n = 0;
    // The bound is tested first, so the entry at index 81 is never read when no end entry turns
    // up.
    while (n < kAiEditorMaxFields && gAiEditorFields[n].type != kAiFieldEnd) {
        n++;
    }
    return n;
}

// Replaces the whole buffer, including edits not yet written. Record 1 starts at 0x15833A0, one
// record size past the table base; number 0 leaves the buffer as it was.
void AiEditor_ReadRecord(uint32_t n) {
    if (n == 0) {
        return;
    }
    const uint32_t start = kAiEditorTable + kAiEditorRecordSize * n;
    Rom_Read(gAiEditorRecord, start, start + kAiEditorRecordSize, 0);
}

void AiEditor_WriteRecord(uint32_t n) {
    if (n == 0) {
        return;
    }
    const uint32_t start = kAiEditorTable + kAiEditorRecordSize * n;
    Dma_WriteCart(gAiEditorRecord, start, start + kAiEditorRecordSize);
}

void AiEditor_Init() {
    AiEditorState& s = gAiEditor;
    s.page = 0;
    s.field = 0;
    s.countdown = 0;
    s.running = 1;
    s.cell_width = kCellWidth;
    s.row_height = kRowHeight;
    s.max_column = kMaxColumn;
    s.max_row = kMaxRow;
    s.count = AiEditor_CountFields();
    // Number and buffer must agree from the start, as a write field stores the buffer under
    // whatever number stands here.
    gAiEditorRecordNumber[0] = 1;
    AiEditor_ReadRecord(1);
}

// A new press answers at once and sets 11. The next ten frames count 11 down to 2 and answer 0;
// the eleventh sees 1 and repeats. Each repeat sets 2, which costs one silent frame, hence every
// second frame. Call it once per frame, since each call without a new press counts down.
uint16_t AiEditor_ReadButton(uint16_t held, uint16_t pressed) {
    AiEditorState& s = gAiEditor;
    for (uint16_t b : kOrder) {
        if ((pressed & b) != 0) {
            s.countdown = 11;
            return b;
        }
    }
    const int16_t was = s.countdown;
    s.countdown = int16_t(was - 1);
    if (was >= 2) {
        return 0;
    }
    // Holds the count at 1 while nothing is down; otherwise it would keep falling and in the end
    // leave the 16-bit range.
    s.countdown = 1;
    for (uint16_t b : kOrder) {
        if ((held & b) != 0) {
            s.countdown = 2;
            return b;
        }
    }
    return 0;
}

// This is the guard before every dereference of a field's value. Flags need four whole bytes, a
// number field must point exactly at the record number, and other types need one byte in the
// record or that number.
bool AiEditor_IsEditable(const AiEditorField& f) {
    const uint8_t* p = f.value;
    if (IsFlag(f.type)) {
        return Inside(p, gAiEditorRecord, sizeof gAiEditorRecord, 4) ||
               Inside(p, gAiEditorWords, sizeof gAiEditorWords, 4);
    }
    if (f.type == kAiFieldNumber) {
        return p == gAiEditorRecordNumber;
    }
    return Inside(p, gAiEditorRecord, sizeof gAiEditorRecord, 1) || p == gAiEditorRecordNumber;
}

uint32_t AiEditor_GetValue(const AiEditorField& f) {
    if (!AiEditor_IsEditable(f)) {
        return 0;
    }
    return IsFlag(f.type) ? ReadBe32(f.value) : *f.value;
}

void AiEditor_ChangeValue(int32_t operation) {
    AiEditorState& s = gAiEditor;
    // Sounds before the checks, so a C button is heard even when the field refuses the change.
    Sound_PlayEventEffect(kSoundEventCursor);
    if (s.field < 0 || s.field >= s.count) {
        return;
    }
    const AiEditorField& f = Field(s.field);
    if (!AiEditor_IsEditable(f)) {
        return;
    }
    if (IsFlag(f.type)) {
        // XOR with the mask leaves the other bits alone: with mask 4, word 5 becomes 1, and the
        // next press brings back 5.
        WriteBe32(f.value, ReadBe32(f.value) ^ uint32_t(f.maximum));
        return;
    }
    if (f.type < kAiFieldShown || f.type > kAiFieldByte) {
        return;
    }
    // Whole-number division: a range of 0 to 255 gives 25, so 250 goes to 275 and is clamped to
    // 255. A range under 10 gives 0, and the large step then moves nothing.
    const int64_t step = int64_t(uint32_t(f.maximum - f.minimum) / 10);
    int64_t value = *f.value;
    switch (operation) {
        case kAiStepUp: value += 1; break;
        case kAiStepDown: value -= 1; break;
        case kAiStepUpLarge: value += step; break;
        case kAiStepDownLarge: value -= step; break;
        default: break;
    }
    // A shown field matches neither branch, so its byte stays as it is.
    if (f.type == kAiFieldWrite || f.type == kAiFieldByte) {
        *f.value = uint8_t(Clamp(value, f.minimum, f.maximum));
    } else if (f.type == kAiFieldNumber) {
        *f.value = uint8_t(Clamp(value, f.minimum, f.maximum));
        // Reads by the number just stored, even if clamping left it unchanged, so unwritten edits
        // are lost either way.
        AiEditor_ReadRecord(*f.value);
    }
}

namespace {

// The nearest field of the page in one direction: `along` reads the moving coordinate, `across`
// the fixed one; `limit` bounds the nearest search (the wrap-around is not bounded).
template <typename Along, typename Across>
int32_t Neighbour(bool forward, int32_t limit, Along along, Across across) {
    const AiEditorState& s = gAiEditor;
    if (s.field < 0 || s.field >= s.count) {
        return s.field;
    }
    const AiEditorField& cur = Field(s.field);
    const int32_t here = along(cur);
    // Index 0 is a valid field, so -1 marks nothing found.
    int32_t best = -1, wrap = -1;
    for (int32_t i = 0; i < s.count; i++) {
        const AiEditorField& f = Field(i);
        if (i == s.field || f.page != cur.page || across(f) != across(cur)) {
            continue;
        }
        const int32_t v = along(f);
        if (forward) {
            // With equal positions the later table entry wins here, while the wrap search keeps
            // the earlier one.
            if (v > here && v <= limit && (best < 0 || v <= along(Field(best)))) {
                best = i;
            } else if (v < here && (wrap < 0 || v < along(Field(wrap)))) {
                wrap = i;
            }
        } else {
            if (v < here && (best < 0 || v >= along(Field(best)))) {
                best = i;
            } else if (v > here && (wrap < 0 || v > along(Field(wrap)))) {
                wrap = i;
            }
        }
    }
    return best >= 0 ? best : wrap >= 0 ? wrap : s.field;
}

int32_t ColumnOf(const AiEditorField& f) {
    return f.column;
}
int32_t RowOf(const AiEditorField& f) {
    return f.row;
}

}  // namespace

int32_t AiEditor_MoveRight() {
    return Neighbour(true, gAiEditor.max_column, ColumnOf, RowOf);
}
int32_t AiEditor_MoveLeft() {
    // The limit is not used when moving backward, so 0 is only a placeholder.
    return Neighbour(false, 0, ColumnOf, RowOf);
}
int32_t AiEditor_MoveDown() {
    return Neighbour(true, gAiEditor.max_row, RowOf, ColumnOf);
}
int32_t AiEditor_MoveUp() {
    return Neighbour(false, 0, RowOf, ColumnOf);
}

int32_t AiEditor_FirstFieldOfPage(int32_t page) {
    for (int32_t i = 0; i < gAiEditor.count; i++) {
        if (Field(i).page == page) {
            return i;
        }
    }
    return -1;
}

void AiEditor_HandleInput(uint16_t held, uint16_t pressed) {
    AiEditorState& s = gAiEditor;
    // Runs before the A test, so a direction and A in the same frame act on the field just moved
    // to.
    const uint16_t button = AiEditor_ReadButton(held, pressed);
    switch (button) {
        case kCUp: AiEditor_ChangeValue(kAiStepUp); break;
        case kCDown: AiEditor_ChangeValue(kAiStepDown); break;
        case kCRight: AiEditor_ChangeValue(kAiStepUpLarge); break;
        case kCLeft: AiEditor_ChangeValue(kAiStepDownLarge); break;
        case kRight: s.field = AiEditor_MoveRight(); Sound_PlayEventEffect(kSoundEventCursor); break;
        case kLeft: s.field = AiEditor_MoveLeft(); Sound_PlayEventEffect(kSoundEventCursor); break;
        case kDown: s.field = AiEditor_MoveDown(); Sound_PlayEventEffect(kSoundEventCursor); break;
        case kUp: s.field = AiEditor_MoveUp(); Sound_PlayEventEffect(kSoundEventCursor); break;
        default: break;
    }
    const bool on_field = s.field >= 0 && s.field < s.count;
    if ((pressed & kA) != 0) {
        if (on_field && Field(s.field).type == kAiFieldWrite) {
            Sound_PlayEventEffect(kSoundEventConfirm);
            AiEditor_WriteRecord(gAiEditorRecordNumber[0]);
        } else if (on_field && Field(s.field).type == kAiFieldLeave) {
            // The loop tests this only at its top, so the current frame is still drawn and
            // presented.
            s.running = 0;
        }
    } else if ((pressed & kB) != 0) {
        Sound_PlayEventEffect(kSoundEventBack);
        s.page = 0;
        if (s.count > 2) {
            // Field 2 has to lie on page 0 in the table, because the d-pad follows the selected
            // field's page.
            s.field = 2;
        }
    } else if ((pressed & (kL | kR)) != 0) {
        Sound_PlayEventEffect(kSoundEventCursor);
        // L wins when both are pressed. Pages run in a ring: L from 0 goes to 2, R from 2 goes to
        // 0.
        if ((pressed & kL) != 0) {
            s.page = s.page == 0 ? 2 : s.page - 1;
        } else {
            s.page = s.page == 2 ? 0 : s.page + 1;
        }
        const int32_t first = AiEditor_FirstFieldOfPage(s.page);
        // On a page without fields the old selection stays, and nothing is highlighted there.
        if (first >= 0) {
            s.field = first;
        }
    }
}

void AiEditor_DrawField(const AiEditorField& f) {
    const AiEditorState& s = gAiEditor;
    char label[64];
    const int32_t y = f.row * s.row_height;
    // The label sits one cell left of its value: column 1 has its label at x 0 and its value at
    // 160.
    Text_DrawAligned((f.column - 1) * s.cell_width, y, 2, LabelText(f.label, label, sizeof label));
    const int32_t x = f.column * s.cell_width;
    if (f.type >= kAiFieldShown && f.type <= kAiFieldByte) {
        char format[sizeof gAiEditorByteFormat + 1];
        DataText(gAiEditorByteFormat, format, sizeof format);
        // The format comes from data, so it is used only if it suits the single integer passed to
        // it.
        if (!Format_Takes(format, "d", 16)) {
            std::strcpy(format, "%d");
        }
        Text_DrawFormat(x, y, format, int32_t(AiEditor_GetValue(f)));
    } else if (IsFlag(f.type)) {
        // Any bit of the mask counts as set.
        const bool set = (AiEditor_GetValue(f) & uint32_t(f.maximum)) != 0;
        // Two texts per flag type (set, clear); type 7 keeps them the other way round.
        const int32_t which = (f.type == kAiFieldFlagC) == set ? 1 : 0;
        char text[17];
        // Each flag type has 32 bytes, two texts of 16: type 6 when clear starts at 32 + 16 = 48.
        DataText(gAiEditorFlagTexts + 32 * (f.type - kAiFieldFlagA) + 16 * which, text, sizeof text);
        if (text[0] == 0) {
            std::strcpy(text, set ? "1" : "0");
        }
        // A text that takes an integer receives the field's row, not its value; one that takes
        // nothing is drawn as it is, and any other is left out.
        if (Format_Takes(text, "d", 16)) {
            Text_DrawFormat(x, y, text, int32_t(f.row));
        } else if (Format_Takes(text, "", 16)) {
            Text_DrawAligned(x, y, 0, text);
        }
    }
}

void AiEditor_Draw() {
    const AiEditorState& s = gAiEditor;
    Window_DrawGradient(0, 0, 640, 480, kWindowTop, kWindowBottom);
    Text_Begin();
    Text_SetFont(0x10, 0);
    char title[sizeof gAiEditorTitle + 1];
    Text_DrawAligned(320, 40, 1, DataText(gAiEditorTitle, title, sizeof title));
    Text_SetFont(0x04, 0);
    for (int32_t i = 0; i < s.count; i++) {
        const AiEditorField& f = Field(i);
        if (i == s.field) {
            Text_SetColor(255, 255, 200, 255);
        } else {
            Text_SetColor(128, 128, 100, 255);
        }
        if (f.page == s.page) {
            AiEditor_DrawField(f);
        }
    }
    Text_End();
}

void AiEditor_Loop() {
    while (gAiEditor.running != 0) {
        // Pads are read before held and pressed are asked for, so the input step works on this
        // frame's state.
        Input_ReadPads();
        Screen_BeginDraw();
        AiEditor_HandleInput(ToolFrame_Held(), ToolFrame_Pressed());
        AiEditor_Draw();
        Screen_PresentFrame();
    }
}

uint32_t fragment76(uint64_t, uint64_t) {
    // Clears the running flag too, so the loop would end at once without the init call below.
    std::memset(&gAiEditor, 0, sizeof gAiEditor);
    Heap_PushRegion(HeapTag("AIED"));
    Gfx_AllocDisplayLists(0x10000, 0);
    ScreenContext* screen = Screen_Create(1, 1, 2, 0, 2, 1);
    Text_CreatePrinter(0x1C, 0);
    Archive_OpenCommon(3);
    AiEditor_Init();
    Screen_Open(screen);
    Screen_PresentBlankFrames(2);
    Screen_FadeIn(16);
    AiEditor_Loop();
    // Teardown runs in the reverse order of setup, and the heap region is popped last, under the
    // tag it was pushed with.
    Screen_Close();
    Text_FreePrinter();
    Gfx_FreeDisplayLists();
    Heap_PopRegion(HeapTag("AIED"));
    return 0;
}
