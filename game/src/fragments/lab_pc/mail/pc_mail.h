// The PC's mail screen: the cartridge's mailbox on the left, the game's on the right, and seven
// commands (move a letter to the other mailbox, reorder a mailbox, exchange two letters, write a
// letter, take a creature's letter, give a letter to a creature, put a letter away as an item).
// The selected letter is shown under the lists with its picture, text and author. The PC's
// dispatcher calls PcMail_Update once a frame while the mail screen is its sub-screen and
// PcMail_Draw from its frame draw; moves are shown with the exchange effects 15-19. Game main
// thread only.
//
// A moved or taken letter goes to an empty place that opens in its mailbox; B takes it back. A
// refusal changes nothing. Giving and putting away hand over to the bag dialog (base/pc_share.h)
// and finish here; a letter given to a boxed creature takes the first free stored place. B goes
// through the PC's leave dialogs: the saving dialog when something changed, else the plain
// question. The mail kinds' items, pictures and colours are the overlay's data, which the image
// gives only with the overlay's range: until then the table is empty and every letter shows picture
// 6, and the row bands' colours stand for the overlay's.
#pragma once

#include <cstdint>

#include "data/handheld.h"
#include "fragments/lab_library/lab_library.h"
#include "fragments/lab_pc/base/pc_share.h"
#include "fragments/lab_pc/model/pc_model.h"

struct HeapPool;

enum PcMailCommand : int16_t {
    kPcMailMove = 0,
    kPcMailReorder = 1,
    kPcMailExchange = 2,
    kPcMailWrite = 3,
    kPcMailTake = 4,
    kPcMailGive = 5,
    kPcMailPutAway = 6,
};
constexpr int32_t kPcMailCommands = 7;
constexpr int32_t kPcMailRows = 6;

// Screen states (gPcMailState).
enum PcMailState : uint32_t {
    kPcMailBrowsing = 0,
    kPcMailPlaceMoved = 1,
    kPcMailPlaceReordered = 2,
    kPcMailChooseExchange = 3,
    kPcMailPlaceHeld = 4,
};

struct PcMailScreen {
    uint8_t side;      // 0 the cartridge's mailbox, 1 the game's
    uint32_t menuMode;  // 1 the command menu has the cursor, 0 a mailbox
    int16_t command;    // 0-6
    LabScrollList lists[2];
    uint8_t busy;      // frames input waits after a sub-dialog opened
    uint32_t gap[2];   // the side shows an empty place for an incoming letter
    int16_t picked;    // the letter picked for a reorder
    PcItemPocket pockets[3];
    SpriteImage* pictures[10][2];  // sprite file 195, top and bottom band of each mail kind
    SpriteImage* gameIcon;         // sprite file 56
};

extern PcMailScreen* gPcMailScreen;
extern uint32_t gPcMailState;
extern uint32_t gPcMailGivePending;
// The overlay's mail kinds: the ten mail item ids, their pictures' entries in sprite file 195
// (top and bottom band) and their two colours. Zero until the overlay's data is read.
extern uint8_t gPcMailKindItems[10];
extern uint8_t gPcMailKindPictures[2][10];
extern uint8_t gPcMailKindColors[10][2][3];

// False, with nothing open and the region popped, when the pool or its record finds no room.
bool PcMail_Open();
void PcMail_Update();
void PcMail_Draw();
void PcMail_OnClosed();
// The side's mailbox (mail list 1 or 3), its count; the letter at its top (kind 0), at its
// selected position (1) or at the picked position (3), null past the letters.
PcMailList* PcMail_List(int32_t side);
MailRecord* PcMail_GetMail(int32_t kind, int32_t side);
void* PcMail_GetPocket(int32_t pocket);
void PcMail_SetGap(int32_t side, bool on);
// Kinds 15-19; sound plays effect 93 first.
bool PcMail_StartEffect(uint32_t kind, bool sound);
void PcMail_EffectDone();
void PcMail_BeginPlaceHeld();
void PcMail_AfterCreaturePick();
void PcMail_PlayConfirmSound();
// The mark of the selected letter's item leaving it (kind 18), while the mail screen runs.
void PcMail_ShowItemLeaving();
// Whether the list position of a side is the marked row of the current state.
bool PcMail_IsMarkedRow(int32_t side, int32_t position);
// Copies at most n characters (a byte with bit 7 set starts a two-byte character while the
// language is 0) into out, which takes 2n + 1 bytes, and ends it with 0.
void PcMail_CopyChars(char* out, const char* text, int32_t n);
// One letter's row in the text colour set (between Text_Begin and Text_End).
void PcMail_DrawRow(int32_t x, int32_t y, const MailRecord* mail);
void PcMail_DrawRowBands(int32_t side, int32_t rows);
void PcMail_DrawRows(int32_t side, int32_t rows);
void PcMail_DrawCounts();
void PcMail_DrawHelp();
bool PcMail_CanShowMail();
void PcMail_DrawDetails();
// The letter's mail kind (0-9); a letter whose item is not mail becomes item 186, kind 6, and
// its mailbox is marked changed so that it is written back so.
int32_t PcMail_KindOf(MailRecord* mail);
void PcMail_DrawPicture();
// The cursor on the command row in menu mode, else on the mailbox's row.
void PcTwoList_DrawCursor();
