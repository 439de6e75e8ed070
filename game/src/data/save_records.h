// The records inside the save's elements and their accessors: the six team boxes of ten slots,
// the creature boxes' names, the settings block (options, progress, castle progress, unlocks), the
// progress block of the academy, the saved party of an interrupted session and the gift flags;
// and the start-up step that prepares the default box names and applies the saved sound options.
//
// Accessors change the primary buffer of an open bank and set the element's dirty bit; callers
// seal (Save_UpdateBlockChecksum) and write (Save_WriteBank). Setters that compare first leave an
// unchanged block clean. On a closed bank every accessor answers 0 or null and changes nothing.
// Game main thread only.
#pragma once

#include <cstdint>

#include "data/creature.h"

// Team boxes (block type 16 of the current team box).
int32_t Box_SelectCurrent(int32_t box);
int32_t Box_ReadSlot(void* destination, int32_t slot);
int32_t Box_WriteSlot(const void* source, int32_t slot);
int32_t Box_FindFreeSlot();
int32_t Box_CompactSlots();

// Creature box names.
// The box's name decoded into text (17 bytes) when the box is used, else null; the text is
// emptied first in every case.
char* func_80053524(int32_t box, char* text);
void Box_SetName(int32_t box, const char* text);
int32_t func_800532C4(int32_t type);

// Settings block (type 20).
void Settings_GetOptions(void* record);
void Settings_SetOptions(const void* record);
void Settings_GetProgress(void* record);
void Settings_SetProgress(const void* record);
void Settings_GetUnlocks(void* record);
void Settings_SetUnlocks(const void* record);
void Settings_GetPlayerRecord(void* record, int32_t round);
void Settings_SetPlayerRecord(const void* record, int32_t round);
int32_t Settings_GetPairByte(int32_t i);
void Settings_SetPairByte(int32_t i, int32_t value);
int32_t Settings_TestFlag(int32_t n);
void Settings_SetFlag(int32_t n);
uint32_t Settings_RoomBit(int32_t room);
int32_t Settings_IsRoundComplete(int32_t round);
int32_t Settings_IsRecordComplete(const void* record);
int32_t Settings_GetProgressLevel();
int32_t Settings_HasPlayerRecord(int32_t round);
int32_t Settings_GetRecordedRounds();

// Progress block (type 19).
int32_t Progress_GetFlags();
int32_t Progress_SetFlags(int32_t value);
int32_t Academy_GetFlagByte(int32_t i);
void Academy_SetFlagByte(int32_t i, int32_t value);
int32_t Academy_GetListByte(int32_t i);
int32_t Academy_SetListByte(int32_t i, int32_t value);
int32_t Academy_GetCounter(int32_t i);
int32_t Academy_SetCounter(int32_t i, int32_t value);
int32_t Academy_GetTripleByte(int32_t i);
int32_t Academy_SetTripleByte(int32_t i, int32_t value);
int32_t Progress_GetLastByte();
int32_t Progress_SetLastByte(int32_t value);

// Saved party (type 21): at most six members are stored and unpacked.
void Save_StoreSuspendedParty(const void* header, const CreatureRecord* records, int32_t count);
int32_t Save_LoadSuspendedParty(void* header, CreatureRecord* records);
bool Save_IsSlotWordSet(const uint16_t* word);
uint16_t Creature_FromStoredWithStats(CreatureRecord* record, const CreatureStored* stored);
void Creature_ToStored(const CreatureRecord* record, CreatureStored* stored);

// Gift flags (type 30).
int32_t Gift_GetItemFlag(int32_t i);
int32_t Gift_GetExtraFlag(int32_t i);
void Gift_SetItemFlag(int32_t i, int32_t value);
void Gift_SetExtraFlag(int32_t i, int32_t value);

// Start-up, once while the game boots: Main_InitOnce runs it after Main_Init. Inside its BKUP
// region it opens a message context when none is open, since the box names' number variable needs
// one.
void Save_InitAndApplyOptions();
