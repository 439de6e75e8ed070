// The cartridge creature editor (fragment77, heap region "VXED"; entry fragment77 at 0x8F800020):
// the party or box n of the Game Boy cartridge on port 0 read into the editor through the cartridge
// lists (0x20, 0x21), one creature at a time shown as a form of 23 fields (kVxFieldsHost: the
// cartridge's field table, like its keyboard, is at an address not known), edited in a list (up and
// down one entry, left and right ten), a decimal or hexadecimal number (cursor on the last digit)
// or the byte keyboard of 7 x 15 keys (0xA5 confirms), and the list written back on SAVE. A
// confirmed value is clamped to the field and stored so the record stays consistent (experience for
// the level, the stats, HP, PP, the species name). SAVE sets the trainer id in the main block
// (GbCart_SetTrainerId) and writes the party with the main block, or a box with the boxes. Without
// a usable card on port 0 it returns at once. The title, list labels, weekday and kind names are
// host texts; the item and move list orders are not tables of this build (position n is item or
// move n). Game main thread only.
#pragma once

#include <cstdint>

#include "data/creature.h"
#include "game_link.h"

constexpr int32_t kVxFieldCount = 23;
constexpr int32_t kVxBoxes = 14;
constexpr int32_t kVxPartySize = 6;
constexpr int32_t kVxBoxSize = 20;
constexpr uint8_t kVxConfirmKey = 0xA5;

// Field kinds.
enum VxKind : int16_t {
    kVxExit = 0,
    kVxLoad = 1,
    kVxSave = 2,
    kVxSpecies = 3,
    kVxItem = 4,
    kVxMove1 = 5,
    kVxMove4 = 8,
    kVxTrainerId = 9,
    kVxDv = 16,
    kVxFriendship = 21,
    kVxLevel = 22,
    kVxHp = 24,
    kVxMaxHp = 25,
    kVxSpecialDefence = 30,
    kVxNickname = 31,
    kVxTrainerName = 32,
    kVxCartTrainerId = 33,
};

// The edit state one mode uses for its input, drawing and storing.
struct VxEdit {
    int32_t x, y, width, height;
    int32_t cursor;   // list entry, digit (0 the last) or keyboard column
    int32_t second;   // list top, last digit index or keyboard row
    int32_t rows, entries;
    int8_t digits[8];
    uint32_t number;
    char text[12];
    int32_t text_cursor, capacity;
};

struct VxList {
    uint8_t count;
    CreatureRecord records[kVxBoxSize];
    char name[20];
};

struct VxEditorState {
    int32_t slot;
    int32_t field, list, index, count;
    int32_t mode;  // 0 fields, 1 decimal, 2 hexadecimal, 3 text, 4 list
    VxList lists[kVxBoxes + 1];  // 0 the party (6), 1-14 the boxes (20)
    uint16_t cart_trainer_id;
    uint8_t day, hours, minutes, seconds, frames;
    VxEdit edit;
    const VxField* fields;
};

extern VxEditorState gVxEditor;
extern const VxField kVxFieldsHost[kVxFieldCount];

uint32_t fragment77(uint64_t unused_a, uint64_t unused_b);
void VxEditor_Setup(int32_t slot);
void VxEditor_Run();
void VxEditor_DrawScreen();
void VxEditor_DrawField(int32_t field, bool selected);
// Mode 0's buttons (newly pressed, the d-pad with its repeat): 0 ends the editor.
int32_t VxEditor_FieldInput(uint16_t pressed, uint16_t dpad);
// A on the current field: 0 on EXIT, 1 otherwise.
int32_t VxEditor_StartEdit();
void VxEditor_SelectBox(int32_t list);
void VxEditor_SaveBox(int32_t list);
void VxEditor_TickClock();
// Whether the screen shows the cartridge's clock (not for a first-generation cartridge).
bool VxEditor_ShowsClock();
// The current creature (a record of the current list's buffer).
CreatureRecord* VxEditor_Current();
// One frame of the open mode's input and its end; the modes' own steps for tests.
void VxEditor_ModeFrame(uint16_t pressed, uint16_t dpad);
int32_t VxEditor_ListInput(uint16_t pressed, uint16_t dpad);
int32_t VxEditor_NumberInput(uint16_t pressed, uint16_t dpad, uint32_t base);
int32_t VxEditor_TextInput(uint16_t pressed, uint16_t dpad);
void VxEditor_ApplyEdit();
// The keyboard's layout (7 rows of 15 bytes; 0xA5 confirms).
extern const uint8_t kVxKeyboard[7 * 15];
