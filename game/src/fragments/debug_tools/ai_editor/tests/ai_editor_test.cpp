// The AI record editor on small field tables: the d-pad's neighbours (a lone field stays with its
// sound, the nearest and the wrap-around, nothing past the table's end), the clamped changes and
// the flags, fields that point elsewhere shown and not changed, the key repeat, B and the pages;
// on the booted kernel the record read when its number changes and the write to the cartridge.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fragments/debug_tools/ai_editor/ai_editor.h"
#include "game_link.h"
#include "kernel_testing.h"
#include "libultra/os_cont.h"
#include "testing/CartWrites.h"
#include "testing/ScreenHarness.h"

namespace {

using KernelTesting::Recorder;
using KernelTesting::RecordedEffects;

uint8_t g_outside[4];

// A field of the table: its type, page, column, row and range, the value where it lives.
AiEditorField F(uint8_t type, uint8_t page, uint8_t column, uint8_t row, uint8_t* value, int32_t lo = 0,
                int32_t hi = 255) {
    AiEditorField f{};
    f.type = type;
    f.page = page;
    f.column = column;
    f.row = row;
    f.minimum = lo;
    f.maximum = hi;
    f.value = value;
    return f;
}

void SetTable(const std::vector<AiEditorField>& fields, bool end = true) {
    std::memset(gAiEditorFields, 0, sizeof(AiEditorField) * kAiEditorMaxFields);
    for (size_t i = 0; i < fields.size(); i++) {
        gAiEditorFields[i] = fields[i];
    }
    if (end && fields.size() < size_t(kAiEditorMaxFields)) {
        gAiEditorFields[fields.size()].type = kAiFieldEnd;
    }
    std::memset(&gAiEditor, 0, sizeof gAiEditor);
    gAiEditor.count = AiEditor_CountFields();
    gAiEditor.max_column = 3;
    gAiEditor.max_row = 10;
    gAiEditor.running = 1;
    Recorder::Get().Clear();
}

uint8_t* Rec(int i) {
    return gAiEditorRecord + i;
}

// Page 0: row 1 holds fields at columns 1, 2 (twice) and 3, row 2 a lone field, column 1 rows 1, 2
// and 5; a field past the largest column; page 1 one field. Then the end and a field after it.
TEST(AiEditorMoves, NeighboursWrapAndALoneFieldStays) {
    SetTable({F(kAiFieldByte, 0, 1, 1, Rec(0)), F(kAiFieldByte, 0, 2, 1, Rec(1)), F(kAiFieldByte, 0, 2, 1, Rec(2)),
              F(kAiFieldByte, 0, 3, 1, Rec(3)), F(kAiFieldByte, 0, 4, 1, Rec(4)), F(kAiFieldByte, 0, 2, 2, Rec(5)),
              F(kAiFieldByte, 0, 1, 5, Rec(6)), F(kAiFieldByte, 1, 1, 1, Rec(7))});
    gAiEditorFields[9] = F(kAiFieldByte, 0, 2, 3, Rec(8));  // past the end entry
    struct Case {
        int32_t from;
        int32_t (*move)();
        int32_t to;
    };
    const Case cases[] = {
        {0, AiEditor_MoveRight, 2},  // two at column 2: the last entry is the nearest
        {3, AiEditor_MoveRight, 0},  // column 4 lies past the largest: wrap to the leftmost
        {0, AiEditor_MoveLeft, 4},   // wrap to the rightmost (not bounded)
        {3, AiEditor_MoveLeft, 2},
        {5, AiEditor_MoveRight, 5},  // alone in its row
        {5, AiEditor_MoveLeft, 5},
        {5, AiEditor_MoveDown, 1},   // the field after the end entry (row 3) does not count: wrap
        {0, AiEditor_MoveDown, 6},
        {6, AiEditor_MoveDown, 0},   // wrap to the topmost
        {0, AiEditor_MoveUp, 6},     // wrap to the bottom-most
        {7, AiEditor_MoveRight, 7},  // page 1's lone field
    };
    for (const Case& c : cases) {
        gAiEditor.field = c.from;
        gAiEditor.page = gAiEditorFields[c.from].page;
        EXPECT_EQ(c.move(), c.to) << c.from;
    }
    // A move plays the cursor sound even when the field stays.
    gAiEditor.field = 5;
    AiEditor_HandleInput(R_JPAD, R_JPAD);
    EXPECT_EQ(gAiEditor.field, 5);
    EXPECT_EQ(RecordedEffects(), std::vector<SoundEvent>{kSoundEventCursor});
}

// Without its end entry the table counts 81 fields.
TEST(AiEditorMoves, TheTableStopsAt81Fields) {
    std::vector<AiEditorField> fields(kAiEditorMaxFields, F(kAiFieldShown, 0, 1, 1, Rec(0)));
    SetTable(fields, false);
    EXPECT_EQ(gAiEditor.count, 81);
    SetTable({F(kAiFieldShown, 0, 1, 1, Rec(0))});
    EXPECT_EQ(gAiEditor.count, 1);
}

// Byte fields clamp to their range (C-right's step a tenth of it); a shown field only plays the
// sound; flags flip their mask's bits in the big-endian word; a value outside the record, the
// record number and the tool's words is shown as 0 and never changed.
TEST(AiEditorValues, ChangesClampFlagsFlipAndForeignValuesStay) {
    std::memset(gAiEditorRecord, 0, sizeof gAiEditorRecord);
    g_outside[0] = 9;
    SetTable({F(kAiFieldByte, 0, 1, 1, Rec(0), 10, 60), F(kAiFieldShown, 0, 1, 2, Rec(1)),
              F(kAiFieldFlagA, 0, 1, 3, Rec(4), 0, 0x00010001), F(kAiFieldByte, 0, 1, 4, g_outside),
              F(kAiFieldFlagB, 0, 1, 5, gAiEditorRecord + 66, 0, 1), F(kAiFieldByte, 0, 1, 6, nullptr)});
    *Rec(0) = 60;
    struct Step {
        int32_t op;
        uint8_t after;
    };
    for (const Step& s : {Step{kAiStepUp, 60}, Step{kAiStepDownLarge, 55}, Step{kAiStepUpLarge, 60},
                          Step{kAiStepDown, 59}}) {
        AiEditor_ChangeValue(s.op);
        EXPECT_EQ(*Rec(0), s.after) << s.op;
    }
    *Rec(0) = 12;
    AiEditor_ChangeValue(kAiStepDownLarge);
    EXPECT_EQ(*Rec(0), 10);
    AiEditor_ChangeValue(kAiStepDown);
    EXPECT_EQ(*Rec(0), 10);

    gAiEditor.field = 1;
    *Rec(1) = 7;
    AiEditor_ChangeValue(kAiStepUp);
    EXPECT_EQ(*Rec(1), 7);

    gAiEditor.field = 2;
    AiEditor_ChangeValue(kAiStepDown);
    EXPECT_EQ(Rec(4)[1], 0x01);
    EXPECT_EQ(Rec(4)[3], 0x01);
    EXPECT_EQ(AiEditor_GetValue(gAiEditorFields[2]), 0x00010001u);
    AiEditor_ChangeValue(kAiStepUp);
    EXPECT_EQ(AiEditor_GetValue(gAiEditorFields[2]), 0u);

    for (int32_t field : {3, 4, 5}) {
        gAiEditor.field = field;
        AiEditor_ChangeValue(kAiStepUp);
        EXPECT_FALSE(AiEditor_IsEditable(gAiEditorFields[field])) << field;
        EXPECT_EQ(AiEditor_GetValue(gAiEditorFields[field]), 0u) << field;
    }
    EXPECT_EQ(g_outside[0], 9);
    EXPECT_EQ(RecordedEffects().size(), 12u) << "every change plays the cursor sound";
}

// Held C-up changes the value at once, 11 frames later and then every second frame.
TEST(AiEditorValues, TheRepeatWaits11FramesThenEverySecond) {
    std::memset(gAiEditorRecord, 0, sizeof gAiEditorRecord);
    SetTable({F(kAiFieldByte, 0, 1, 1, Rec(0))});
    std::vector<int> changed;
    for (int frame = 0; frame < 18; frame++) {
        const uint8_t before = *Rec(0);
        AiEditor_HandleInput(U_CBUTTONS, frame == 0 ? U_CBUTTONS : 0);
        if (*Rec(0) != before) {
            changed.push_back(frame);
        }
    }
    EXPECT_EQ(changed, (std::vector<int>{0, 11, 13, 15, 17}));
}

// B goes to page 0 and field 2 (with a sound); L and R wrap the pages and take the page's first
// field, or keep the field on a page without one; A on the leave field ends the loop.
TEST(AiEditorValues, BPagesAndLeave) {
    SetTable({F(kAiFieldLeave, 0, 1, 1, nullptr), F(kAiFieldByte, 0, 2, 1, Rec(0)), F(kAiFieldByte, 0, 3, 1, Rec(1)),
              F(kAiFieldByte, 2, 1, 1, Rec(2))});
    gAiEditor.page = 2;
    gAiEditor.field = 3;
    AiEditor_HandleInput(0, B_BUTTON);
    EXPECT_EQ(gAiEditor.page, 0);
    EXPECT_EQ(gAiEditor.field, 2);
    AiEditor_HandleInput(0, L_TRIG);
    EXPECT_EQ(gAiEditor.page, 2);
    EXPECT_EQ(gAiEditor.field, 3);
    AiEditor_HandleInput(0, R_TRIG);
    AiEditor_HandleInput(0, R_TRIG);
    EXPECT_EQ(gAiEditor.page, 1);
    EXPECT_EQ(gAiEditor.field, 0) << "page 1 has no field: the page's first of page 0 stays";
    EXPECT_EQ(RecordedEffects(),
              (std::vector<SoundEvent>{kSoundEventBack, kSoundEventCursor, kSoundEventCursor, kSoundEventCursor}));
    gAiEditor.field = 0;
    AiEditor_HandleInput(0, A_BUTTON | B_BUTTON);
    EXPECT_EQ(gAiEditor.running, 0);
}

class AiEditorRecords : public Testing::ScreenTest {};

// Record 1 at the start; the number from 3 to 4 reads record 4 (0x158346C), dropping the edits;
// number 0 reads nothing and A on the write field then writes nothing; record 4 written with A.
TEST_F(AiEditorRecords, TheNumberReadsItsRecordAndAWritesIt) {
    SynthCart::Cart cart = Testing::ScreenCart({"debug-tools"});
    for (uint8_t n : {1, 4}) {
        cart.Place(kAiEditorTable + kAiEditorRecordSize * n, std::vector<uint8_t>(kAiEditorRecordSize, uint8_t(0x10 * n)),
                   "ai record " + std::to_string(n));
    }
    LoadCart(cart);
    struct Seen {
        uint8_t start, after_four, after_zero;
        std::vector<Testing::CartWrite> zero_writes, writes;
    };
    static Seen seen;
    ASSERT_TRUE(RunOnGame([] {
        Testing::CartWriteRecorder recorder;
        SetTable({F(kAiFieldNumber, 0, 1, 1, gAiEditorRecordNumber, 0, 200), F(kAiFieldWrite, 0, 1, 2, Rec(0))});
        gAiEditorFields[2].type = kAiFieldEnd;
        AiEditor_Init();
        seen.start = *Rec(0);
        gAiEditorRecordNumber[0] = 3;
        *Rec(5) = 0x99;
        AiEditor_ChangeValue(kAiStepUp);
        seen.after_four = *Rec(5);
        gAiEditorRecordNumber[0] = 1;
        AiEditor_ChangeValue(kAiStepDown);
        seen.after_zero = *Rec(5);
        gAiEditor.field = 1;
        AiEditor_HandleInput(0, A_BUTTON);
        seen.zero_writes = recorder.All();
        gAiEditorRecordNumber[0] = 4;
        *Rec(0) = 0x77;
        AiEditor_HandleInput(0, A_BUTTON);
        seen.writes = recorder.All();
    }));
    EXPECT_EQ(seen.start, 0x10);
    EXPECT_EQ(seen.after_four, 0x40);
    EXPECT_EQ(seen.after_zero, 0x40) << "record 0 is never read";
    EXPECT_TRUE(seen.zero_writes.empty());
    ASSERT_EQ(seen.writes.size(), 1u);
    EXPECT_EQ(seen.writes[0].offset, 0x158346Cu);
    ASSERT_EQ(seen.writes[0].bytes.size(), kAiEditorRecordSize);
    EXPECT_EQ(seen.writes[0].bytes[0], 0x77);
}

}  // namespace
