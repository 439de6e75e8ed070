// The PC's working model: the creatures of the cartridge's party, the cartridge's boxes and the
// game's boxes in groups (built by the box lists, fragments/lab_box_lists/), the four item lists
// (ibid.), the four mail lists with the console's mail-slot tables, and the box names. Every PC
// sub-screen builds what it needs in its own heap region and changes only this copy; nothing is
// stored until the commit (pc_commit.h). Game main thread only.
//
// The three sources (the cartridge's party, the cartridge's boxes, the game's boxes) are built
// through BoxList_Build. The cartridge's two mail lists (0 and 1) are neither read nor written on a
// first-generation cartridge.
#pragma once

#include <cstdint>

#include "data/handheld.h"
#include "fragments/lab_box_lists/box_lists.h"
#include "kernel/heap.h"

// The sources' list kinds: the cartridge's party and boxes, the game's creature boxes.
extern const int32_t kPcSourceKinds[3];
// The mail lists: 0 the letters the cartridge's party holds (by party place), 1 the cartridge's
// mailbox, 2 the letters the game's boxed creatures hold (by mail slot - 1), 3 the game's mailbox.
extern const int32_t kPcMailKinds[4];
constexpr int32_t kPcPartyMail = 0;
constexpr int32_t kPcCartMailbox = 1;
constexpr int32_t kPcSlotMail = 2;
constexpr int32_t kPcConsoleMailbox = 3;

struct PcMailList {
    uint8_t count;
    uint8_t capacity;
    MailRecord* records;  // capacity records
    uint32_t changed;
};

extern PcSourceGroup* gPcSources;
extern PcSourceBox* gPcGroups;
extern PcMailList gPcMailLists[4];
// Stands for the letter of a creature in a cartridge box, which keeps no mail.
extern MailRecord* gPcSpareMail;
// The console mail-slot table as loaded (the live one is gBoxListMailSlots).
extern uint8_t gPcMailSlotSnapshot[kPcMailSlots];
// 1 where the party creature at that place holds a mail item.
extern uint8_t gPcPartyMail[6];
// Set when a console mail slot was just taken.
extern uint8_t gPcMailUsedNotice;
// Every creature counts as the player's own while set (a first-generation cartridge, or 150 owned).
extern uint8_t gPcUnlocked;
// The box names: one 9-byte name per cartridge box, one 18-byte name per game box (14).
extern char (*gPcCartBoxNames)[9];
extern char (*gPcConsoleBoxNames)[18];
extern int32_t gPcCartBoxCount;

// The lab's cartridge slot the PC works on.
int32_t Pc_Slot();
// 1 when the cartridge is first-generation or has at least 150 owned species.
uint8_t Pc_DecideUnlock();

// The creature side: the three sources read; the mail-slot snapshot and the party mail table.
// A pool without room leaves the model empty (no entries).
void Pc_LoadCreatureLists(HeapPool* pool);
void Pc_LoadMailLists(HeapPool* pool);
void Pc_LoadBoxNames(HeapPool* pool);
// Forgets what the loads above built: every pointer into the lists (the entries and their boxes,
// the filtered list and its current entry, the rule choices, the mail lists, the box names and
// the item lists, the box lists' sources to write back) is cleared and every count is 0. Whoever frees the pool the lists lie in calls
// it first, so that nothing reads or writes through them afterwards.
void Pc_ForgetLists();

PcSourceBox* Pc_GetList(int32_t source, int32_t group);
bool Pc_ListHasNoHealthyCreature();
bool Pc_IsOwnCreature(const CreatureRecord* record);
// 0 the cartridge mailbox full, 1 the game's; 2-4 item lists 0-2 cannot take one more of the item.
bool Pc_IsListFull(int32_t kind, int32_t item);
int32_t Pc_CountFreeMailSlots();
// 0-29, or 30 when every slot is taken.
int32_t Pc_FirstFreeMailSlot();
// Zeroes list 0's records at party places without mail, list 2's at slots not in the snapshot.
void Pc_ClearFreeSlotMail(int32_t list, MailRecord* records, int32_t count);
