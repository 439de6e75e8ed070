// The backup editor's rows, buttons, page and entry.
#include "fragments/debug_tools/backup_editor/backup_editor.h"

#include <cstring>

#include "data/save.h"
#include "data/save_records.h"
#include "fragments/debug_tools/frame/tool_frame.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"

// Runs a menu of fourteen rows that edits save settings in memory and stores them only on leaving.
// BackupEditor_Run opens the save banks and fills gBackupEditor with copies, then draws and steps
// once per frame until the state reaches 4. Drawing reads the same copies that the A button
// changes, so an edit shows on the next frame's page. B passes the copies back through the
// setters, and the banks are written after the loop.
BackupEditorState gBackupEditor;

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000, kUp = 0x0800, kDown = 0x0400, kCRight = 0x0001;
constexpr int32_t kMessages = 66, kTitle = 75, kHint = 92;
// The rows' labels in message file 66, and the two rounds' captions.
constexpr uint16_t kRowLabels[kBackupEditorRows] = {76, 77, 91, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90};
constexpr uint16_t kRoundCaptions[2] = {78, 79};
constexpr int32_t kButtonSprites = 51, kButtonImage = 5;
// The two masks are equal but apply to different words: the first to the unlock word, the second
// to the word at kSaveOptionsRoundWord in the options.
constexpr uint16_t kUnlockMiniGames = 0x0004, kOptionMobileLink = 0x0004;

TextInlineImage g_inline[16];

const char* Message(uint16_t entry) {
    const char* text = Msg_Get(kMessages, entry);
    return text != nullptr ? text : "";
}

// What row 3-12 acts on in a round record: a byte or a 16-bit word, and the value A sets.
struct RoundField {
    uint32_t offset;
    bool word;
    uint16_t set;
};
// Indexed by row - 3, so the order must follow the rows: row 9 takes entry 6, the word at offset 0
// with set value 0xFFFF.
constexpr RoundField kRoundFields[10] = {{11, false, 1},   {10, false, 1},      {6, false, 15},    {7, false, 15},
                                         {8, false, 15},   {9, false, 15},      {0, true, 0xFFFF}, {2, true, 0x00FF},
                                         {4, true, 0xFFFF}, {12, false, 0xFF}};

// Any non-zero round picks record 1, which keeps the index inside the two-element array.
uint8_t* RoundRecord() {
    return gBackupEditor.rounds[gBackupEditor.round != 0 ? 1 : 0];
}

}  // namespace

void BackupEditor_Init() {
    BackupEditorState& s = gBackupEditor;
    s.cursor = 0;
    s.round = 0;
    Settings_GetProgress(s.progress);
    Settings_GetOptions(s.options);
    Settings_GetUnlocks(s.unlocks);
    Settings_GetPlayerRecord(s.rounds[0], 0);
    Settings_GetPlayerRecord(s.rounds[1], 1);
}

uint32_t BackupEditor_RowValue(int32_t row) {
    BackupEditorState& s = gBackupEditor;
    switch (row) {
        case 0:
        case 1: return s.progress[row];
        case 2: return (Save_Read16(s.unlocks) & kUnlockMiniGames) != 0 ? 1 : 0;
        case 13: return (Save_Read16(s.options + kSaveOptionsRoundWord) & kOptionMobileLink) != 0 ? 1 : 0;
        default: break;
    }
    // Rows 0-2 and 13 have returned by now; this check keeps row - 3 within the ten table entries.
    if (row < 3 || row > 12) {
        return 0;
    }
    const RoundField& f = kRoundFields[row - 3];
    const uint8_t* r = RoundRecord();
    return f.word ? Save_Read16(r + f.offset) : r[f.offset];
}

void BackupEditor_EditRow(int32_t row) {
    BackupEditorState& s = gBackupEditor;
    switch (row) {
        case 0:
        case 1: {
            // The sum is compared before it is narrowed to a byte: 1 gives 2, while 2 gives 3 and
            // a stray 200 gives 201, both stored as 0.
            const uint32_t next = uint32_t(s.progress[row]) + 1;
            s.progress[row] = uint8_t(next >= 3 ? 0 : next);
            return;
        }
        // The exclusive-or flips this one bit and keeps the word's other bits.
        case 2: Save_Write16(s.unlocks, uint16_t(Save_Read16(s.unlocks) ^ kUnlockMiniGames)); return;
        case 13: {
            uint8_t* word = s.options + kSaveOptionsRoundWord;
            Save_Write16(word, uint16_t(Save_Read16(word) ^ kOptionMobileLink));
            return;
        }
        default: break;
    }
    if (row < 3 || row > 12) {
        return;
    }
    const RoundField& f = kRoundFields[row - 3];
    uint8_t* r = RoundRecord();
    if (f.word) {
        // The old value is not remembered: 0x1234 becomes 0, and the next A stores the table's
        // value.
        Save_Write16(r + f.offset, Save_Read16(r + f.offset) == 0 ? f.set : 0);
    } else {
        r[f.offset] = r[f.offset] == 0 ? uint8_t(f.set) : 0;
    }
}

// The cursor moves before A is looked at, so Down and A in one frame edit the row just reached. Up
// and Down together cancel out, except on row 0, where Up has no effect and the cursor ends on row
// 1.
int32_t BackupEditor_HandleInput(uint16_t repeated, uint16_t pressed) {
    BackupEditorState& s = gBackupEditor;
    if ((repeated & kUp) != 0) {
        s.cursor = s.cursor > 0 ? s.cursor - 1 : 0;
    }
    if ((repeated & kDown) != 0) {
        s.cursor = s.cursor < kBackupEditorRows - 1 ? s.cursor + 1 : kBackupEditorRows - 1;
    }
    if ((pressed & kCRight) != 0) {
        s.round = s.round == 0 ? 1 : 0;
    }
    if ((pressed & kA) != 0) {
        BackupEditor_EditRow(s.cursor);
        return 0;
    }
    if ((pressed & kB) == 0) {
        return 0;
    }
    // Each setter leaves the block clean when nothing differs; the seal then does nothing.
    Settings_SetProgress(s.progress);
    Settings_SetOptions(s.options);
    Settings_SetUnlocks(s.unlocks);
    Settings_SetPlayerRecord(s.rounds[0], 0);
    Settings_SetPlayerRecord(s.rounds[1], 1);
    // The seal follows all five setters so that the checksum covers everything they stored.
    Save_UpdateBlockChecksum(20, 0);
    return 1;
}

// The fade-out starts once, on the change to state 3, which then only polls. Buttons are read in
// state 2 alone, so nothing can be edited during a fade. An unexpected state answers 4 and ends
// the loop.
int32_t BackupEditor_Step(int32_t state) {
    switch (state) {
        case 0: return Screen_GetFadeState() == 0 ? 2 : 0;
        case 2:
            if (BackupEditor_HandleInput(ToolFrame_Repeated(), ToolFrame_Pressed()) != 0) {
                Screen_FadeOut(5);
                return 3;
            }
            return 2;
        case 3: return Screen_GetFadeState() == 1 ? 4 : 3;
        default: return 4;
    }
}

void BackupEditor_Draw() {
    const BackupEditorState& s = gBackupEditor;
    Text_Begin();
    Text_UseDualTexture();
    Text_SetFont(8, 0);
    Text_SetColor(0, 0, 255, 255);
    Text_SetColor2(255, 255, 255, 255);
    Text_DrawAligned(320, 40, 1, Message(kTitle));
    Text_DrawAligned(60, 60, 0, Message(kHint));
    Text_UseSingleTexture();
    Text_SetFont(4, 0);
    Text_SetColor(255, 255, 255, 255);
    Text_DrawAligned(320, 100, 0, Message(kRoundCaptions[s.round != 0 ? 1 : 0]));
    for (int32_t row = 0; row < kBackupEditorRows; row++) {
        // Each row sets its own colour, otherwise the cursor's yellow would carry on to the rows
        // below it.
        if (row == s.cursor) {
            Text_SetColor(255, 255, 0, 255);
        } else {
            Text_SetColor(255, 255, 255, 255);
        }
        const int32_t y = 120 + 20 * row;
        Text_DrawAligned(320, y, 2, Message(kRowLabels[row]));
        Text_DrawAlignedFormat(320, y, 0, "%u", BackupEditor_RowValue(row));
    }
    Text_End();
}

uint32_t BackupEditor_Run(uint64_t, uint64_t) {
    ToolFrame frame;
    frame.tag = HeapTag("BKED");
    frame.common = 3;
    frame.font_bits = 13;
    ToolFrame_Begin(frame);
    Msg_LoadFile(kMessages);
    Sprite_LoadFile(kButtonSprites);
    // The banks must be open before BackupEditor_Init copies the records out of them.
    Save_OpenAllBanks();
    Text_ClearInlineImages(g_inline, 16);
    Text_SetInlineImageTable(g_inline, 16);
    Text_SetInlineImage(0, Sprite_Get(kButtonSprites, kButtonImage), nullptr, 0);
    BackupEditor_Init();
    ToolFrame_Open(frame, 5);
    int32_t state = 0;
    while (state != 4) {
        Input_ReadPads();
        Screen_BeginDraw();
        Gfx_ClearScreen(&gGfxWritePos, 1);
        BackupEditor_Draw();
        Screen_PresentFrame();
        state = BackupEditor_Step(state);
    }
    ToolFrame_Close(frame);
    // The loop ends normally only after B has stored the copies, so this write comes after the
    // setters and the seal.
    Save_WriteAllBanks();
    ToolFrame_End(frame);
    return 0;
}
