// The backup editor (fragment71, heap region "BKED"; entry BackupEditor_Run at 0x8F300020): the
// settings block's progress flags switched on and off (the handheld emulator speeds, the two
// rounds' cups, rival and gym leaders, the mini-game and mobile-link unlocks). It edits copies of
// the settings block's progress, options, unlock and both round records and puts them back into the
// save on leaving; all banks are then written (a clean one is not). Game main thread only.
//
// Fourteen rows (up and down stop at the ends, C-right switches the round of rows 3-12); A edits
// the row (the speeds step 0-2, the flags set their value from 0 and clear anything else, the two
// unlock bits toggle); B (unless A came with it) stores the copies, seals the block and leaves. The
// row formats and round captions are the host's ("%u", 66/78 and 66/79).
#pragma once

#include <cstdint>

#include "data/save_format/save_format.h"

struct TextInlineImage;

constexpr int32_t kBackupEditorRows = 14;

struct BackupEditorState {
    int32_t cursor;  // 0-13
    int32_t round;   // 0 or 1: the round record rows 3-12 show
    uint8_t progress[kSaveProgressSize];
    uint8_t options[kSaveOptionsSize];
    uint8_t unlocks[kSaveUnlocksSize];
    uint8_t rounds[2][kSaveRoundRecordSize];
};

extern BackupEditorState gBackupEditor;

// The entry (its arguments are not read): runs the whole tool, answers 0.
uint32_t BackupEditor_Run(uint64_t unused_a, uint64_t unused_b);
// Cursor and round 0, the records copied out of the settings block (bank 3 open).
void BackupEditor_Init();
// Row r's value as the page shows it: bytes and words unsigned, the two bit rows 0 or 1.
uint32_t BackupEditor_RowValue(int32_t row);
// A on the row: the row's edit.
void BackupEditor_EditRow(int32_t row);
// One frame's buttons (pressed-or-repeated, newly pressed): 1 when B left (the records stored and
// the settings block sealed), else 0.
int32_t BackupEditor_HandleInput(uint16_t repeated, uint16_t pressed);
// The page's states: 0 fading in, 2 the page, 3 fading out, 4 done.
int32_t BackupEditor_Step(int32_t state);
void BackupEditor_Draw();
