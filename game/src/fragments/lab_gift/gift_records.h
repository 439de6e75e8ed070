// The gift room's records: the gift tables of the image, the game save's visit history (block
// type 28, 50 entries) and visit log (type 29, 100 entries), the received flags of save bank 3,
// the visit pattern, the announcing node and the final write, cartridge first.
//
//     Gift_SetVisitor(slot, day, hasPlayerRecord);
//     Gift_LoadRecords();
//     ... Gift_IsNewTrainer(), Gift_ClassifyVisits(day), Gift_ChooseResultNode(node) ...
//     if (Gift_Finish(day, logVisit, 0, 1) == 0) { wait for the cartridge; Gift_Finish(day, 0, 0, 0); }
//
// The records the script's choices rest on: the image's gift tables (items and decorations with
// their classes 1-4, the decorations' name entries in message file 60 and their cartridge event
// flags; typed rows of the map), the game save's visit history (block type 28, 50 entries, the
// fewest visits replaced when full) and visit log (type 29, 100 entries, the oldest dropped), the
// received flags of bank 3, the visit pattern 0-6, the announcing node and `Gift_Finish`. Saved
// lists are read as stored: counts are the leading used entries, names compared within 12 bytes.
#pragma once

#include <cstdint>

constexpr int32_t kGiftItemCount = 34;
constexpr int32_t kGiftDecorationCount = 36;
constexpr int32_t kGiftHistoryCapacity = 50;
constexpr int32_t kGiftLogCapacity = 100;
constexpr uint16_t kGiftFirstDecoration = 256;

struct GiftHistoryEntry {
    uint16_t day, visits, trainerId, unused;
    char name[12];
};
static_assert(sizeof(GiftHistoryEntry) == 20);
struct GiftLogEntry {
    uint16_t day, trainerId;
    char name[12];
};
static_assert(sizeof(GiftLogEntry) == 16);

// The gift data area and the visit's globals.
struct GiftRecords {
    uint8_t historyCount;
    GiftHistoryEntry history[kGiftHistoryCapacity];
    uint8_t logCount;
    GiftLogEntry log[kGiftLogCapacity];
    uint8_t itemReceived[kGiftItemCount];
    uint8_t decorationReceived[kGiftDecorationCount];

    int32_t slot;
    uint16_t trainerId;
    char trainerName[15];
    uint16_t firstGift, secondGift;  // 173 until drawn
    uint8_t newlyReceived;
    uint8_t hasPlayerRecord;
    // A gift drawn whose records wait for the cartridge's write (the log too when asked).
    uint8_t recordsPending;
    uint8_t logPending;
};
extern GiftRecords gGiftRecords;

// The visiting cartridge's slot, its trainer and the day of the visit; the gifts back to 173.
void Gift_SetVisitor(int32_t slot, int32_t day, int32_t hasPlayerRecord);
void Gift_LoadRecords();
// The index in the item table, 34 when the item is not there.
int32_t Gift_FindItem(uint16_t item);
const char* Gift_GetDecorationName(int32_t k);
const char* Gift_GetGiftName(uint16_t gift);
// The second drawn gift's class (0 when no table has it) and whether it is a common one.
int32_t Gift_GetClass();
bool Gift_IsCommon();
int32_t Gift_FirstCommonItem();
int32_t Gift_FirstCommonDecoration();
// Message string 70 becomes a gift picked at random (not received yet, or received and not the
// second gift): 0 when there is none.
int32_t Gift_PickNameForMessage(int32_t received);
int32_t Gift_CountOwnedDecorations();
int32_t Gift_CountReceivedDecorations();
int32_t Gift_IsNewTrainer();
int32_t Gift_VisitedOnDay(int32_t day);
int32_t Gift_NotLoggedOnDay(int32_t day);
// 0-6: the trainer's visit pattern in the log up to `today`.
int32_t Gift_ClassifyVisits(int32_t today);
void Gift_RecordVisit(int32_t day);
void Gift_AppendLog(int32_t day);
void Gift_MarkReceived(uint16_t gift);
// The node that announces the drawn gifts; `node` when the class names none.
int32_t Gift_ChooseResultNode(int32_t node);
// The final write. Decline: the log alone, bank 3 written, 1. Give: the gifts drawn, then the
// cartridge written; only once it verified are the log, the visit and the received gift stored
// and bank 3 written. A retry (give 0) writes the cartridge, then what the give left pending. 0
// when the cartridge was not written (bank 3 then holds nothing of the visit).
int32_t Gift_Finish(int32_t day, int32_t logVisit, int32_t decline, int32_t give);
