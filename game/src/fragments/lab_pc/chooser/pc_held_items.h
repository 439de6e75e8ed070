// The PC's held-item and mail windows: the menu that takes the current creature's held item away
// and says where it goes (the destinations offered by the item and the cartridge's generation,
// full ones disabled; for a letter the question whether its text may be dropped; the message of
// where the item went), the three-destination menu and the mail screen's store menu built on it,
// the window of a creature's letter and the window of its held item. Game main thread only.
//
// A first-generation letter may go to the console's mailbox or box; a second-generation letter to
// both mailboxes and the three item lists; another item to the three item lists; a first-generation
// item only to the console's box, taken there at once. After a mailbox choice the mailboxes are
// filled; the message's close tells of a creature that left the search. The store menu adds one of
// the item to the chosen list, then runs the mail screen's mark of the item leaving the letter. The
// held-item window's exchange is ended by the list's PcItemSwap_Start (base/pc_share_calls.cpp).
// When a creature receives another item, the question where its held item goes carries the mail
// screen on once A has taken the held item to the chosen list.
#pragma once

#include <cstdint>

#include "data/handheld.h"
#include "fragments/lab_library/lab_library.h"
#include "fragments/lab_pc/model/pc_records.h"

// The destinations offered (codes of Pc_TakeHeldItem): a letter on a first-generation cartridge,
// a letter and another item on a second-generation one (rows without address: the overlay's data).
extern uint8_t gPcHeldMailCodesGen1[2];
extern uint8_t gPcHeldMailCodesGen2[5];
extern uint8_t gPcHeldItemCodesGen2[3];

struct PcHeldItemMenu {
    uint8_t panel, kindPanel;  // kindPanel kLabNoPanel while the second question is not up
    LabTitledList list, kindList;
    const char* choices[5];
    const char* kindChoices[2];
    char question[256], kindQuestion[256], storage[128];
    uint8_t codes[5];
    uint8_t count;
    uint8_t disabled[5];
    int16_t cursor, kindCursor;
    uint8_t item;
    bool mail;
    uint32_t done;
    uint32_t code;
    uint8_t textDropped;
};
extern PcHeldItemMenu* gPcHeldItemMenu;

// Opens the menu for the current creature's held item, or (one destination) takes it there at
// once, or (no room anywhere) shows 37/110; false when nothing could open (no room in the scratch
// heap or the panels).
bool Pc_OpenHeldItemMenu(uint8_t item);
void Pc_ApplyHeldItemChoice(uint32_t code);
void Pc_OpenHeldItemKindMenu();
// The message of message file 37 after the item went (its close runs the search check).
void Pc_ShowHeldItemMessage(int32_t entry);

// The three-destination menu (the bag, the cartridge's storage, the console's box; full ones
// disabled) of an item: its content and question; false, with 35/16 shown, when none has room.
struct PcGiveItemMenu {
    LabTitledList list;
    const char* choices[3];
    uint8_t disabled[3];
    int16_t cursor;
    char question[256];
};
bool Pc_BuildGiveItemMenu(PcGiveItemMenu* menu, uint8_t item);

// The mail screen's menu that stores a letter's item in an item list; false when nothing opened.
struct PcStoreItemMenu {
    uint8_t panel;
    PcGiveItemMenu menu;
    uint8_t item;
    uint8_t cancelled;
};
extern PcStoreItemMenu* gPcStoreItemMenu;
extern uint32_t gPcStoreOpen;
bool Pc_OpenStoreItemMenu(uint8_t item);

// The current creature's letter in its window (title, author and number, the text); A or B
// closes it.
struct PcMailWindow {
    uint8_t panel;
    const MailRecord* mail;
    char title[64];
};
extern PcMailWindow* gPcMailWindow;
bool Pc_ShowMail(uint8_t item);

// The window that tells which item a creature holds, shown while the box list waits for the
// second creature of a held-item exchange; Pc_EndHeldItemWindow closes it: with the exchange's
// record the exchange mark starts (the list's status browsing), without one the list's status
// says cancelled.
struct PcHeldItemWindow {
    uint8_t panel;
    char text[512];
    uint8_t withRecord;
};
extern PcHeldItemWindow* gPcHeldItemWindow;
bool Pc_ShowHeldItem(const PcListEntry* creature);
void Pc_EndHeldItemWindow(void* record);

// The question where a creature's held item goes when it receives another one (the new item named
// in 35/23): a text window in slot 4 and the three-destination menu in slot 5 beside it; A takes
// the held item to the chosen list and the mail screen carries out its pending action; B cancels.
// False when nothing opened (no destination has room, no room for the record or the slots in use).
struct PcSwapHeldMenu {
    PcGiveItemMenu menu;
    LabMenu text;
    const char* textEntry;
    char textBuffer[256];
    uint8_t cancelled;
    uint8_t closed;
};
extern PcSwapHeldMenu* gPcSwapHeldMenu;
bool Pc_OpenSwapHeldItem(uint8_t newItem);
