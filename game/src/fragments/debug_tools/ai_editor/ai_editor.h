// The AI record editor (fragment76, heap region "AIED"; entry fragment76): one 68-byte record at a
// time of the cartridge's table of AI records (record n at 0x158335C + 68 n, n from 1, read with
// Rom_Read; A on a write field writes it with Dma_WriteCart, which the cartridge service drops), on
// a grid of labelled fields over three pages that the fragment's field table at 0x8F701358 lays out
// (81 entries at most, up to its end entry; nothing past it is a neighbour). The d-pad finds the
// nearest field of the page's row or column (wrapping round, a lone field staying, each move with
// the cursor sound), the C buttons change values (+-1, +- a tenth of the range, clamped; flags flip
// their mask in the big-endian word) with the tool's own key repeat (11 frames, then every second),
// B goes to page 0 and field 2, L and R change the page; one field chooses the record (and reads
// it), one writes it back, one leaves. Game main thread only.
//
// The record buffer, the number, the flag words, the layout, the texts and the colours lie at
// addresses not known: they are storage of the tool's own (cell 160 x 20, columns to 3, rows to 22,
// a blue gradient, "%d", flags "1"/"0"), and a field whose value points anywhere else is shown as 0
// and never changed.
#pragma once

#include <cstdint>

struct AiEditorField;

constexpr uint32_t kAiEditorTable = 0x158335C;
constexpr uint32_t kAiEditorRecordSize = 68;
constexpr int32_t kAiEditorMaxFields = 81;

enum AiEditorFieldType : uint8_t {
    kAiFieldLeave = 0,
    kAiFieldShown = 1,
    kAiFieldWrite = 2,
    kAiFieldNumber = 3,
    kAiFieldByte = 4,
    kAiFieldFlagA = 5,
    kAiFieldFlagB = 6,
    kAiFieldFlagC = 7,
    kAiFieldEnd = 8,
};

struct AiEditorState {
    int32_t page;   // 0-2
    int32_t field;  // index into the field table
    int32_t count;  // fields before the end entry (at most 81)
    int16_t countdown;
    uint8_t running;
    // The layout: cell width, row height, the largest column and row the d-pad moves to.
    int32_t cell_width, row_height, max_column, max_row;
};

extern AiEditorState gAiEditor;

// The entry (its arguments are not read): runs the whole tool, answers 0.
uint32_t fragment76(uint64_t unused_a, uint64_t unused_b);
// Page 0, field 0, record 1 read, the table's fields counted.
void AiEditor_Init();
// The fields before the end entry, at most 81.
int32_t AiEditor_CountFields();
// Record n (not 0) read into the buffer, or the buffer written to the cartridge there.
void AiEditor_ReadRecord(uint32_t n);
void AiEditor_WriteRecord(uint32_t n);
// The editor's key repeat: one button a frame (11 frames, then every second one).
uint16_t AiEditor_ReadButton(uint16_t held, uint16_t pressed);
// The field's value: a byte, the record number or a flag word (big-endian); 0 for a field whose
// value lies outside the record, the record number and the tool's words.
uint32_t AiEditor_GetValue(const AiEditorField& field);
// Whether the field's value lies where the editor may change it.
bool AiEditor_IsEditable(const AiEditorField& field);
// C-up +1, C-down -1, C-right + step, C-left - step (step a tenth of the range); flags flip.
void AiEditor_ChangeValue(int32_t operation);
constexpr int32_t kAiStepUp = 1, kAiStepDown = 2, kAiStepUpLarge = 3, kAiStepDownLarge = 4;
// The d-pad's neighbours on the current page (the field stays when there is none).
int32_t AiEditor_MoveRight();
int32_t AiEditor_MoveLeft();
int32_t AiEditor_MoveDown();
int32_t AiEditor_MoveUp();
// The table's first field on the page, or -1.
int32_t AiEditor_FirstFieldOfPage(int32_t page);
void AiEditor_HandleInput(uint16_t held, uint16_t pressed);
void AiEditor_DrawField(const AiEditorField& field);
void AiEditor_Draw();
void AiEditor_Loop();
