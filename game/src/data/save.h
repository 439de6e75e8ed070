// The game's save layer over the flash: four banks of one 16 KiB sector, each kept twice (primary
// area, backup area), divided into the elements of block types 16-30 (save_format.h).
//
// Opening a bank allocates one heap block for both copies (user word BNK0 + bank), reads them and
// checks every element: a damaged copy is repaired from the good one, an element with no good copy
// gets its defaults and a valid seal. Accessors change the primary buffer and set the element's
// dirty bit; a seal writes the footer and makes the bank dirty; Save_WriteBank erases and programs
// the primary then the backup sector, inside one deferral of the host's flash file, so the file is
// stored once per bank. Freeing the heap block (directly or by popping its region) closes the bank
// and drops what was not written.
//
// Game main thread only; no locks. Failures answer 0, -1 or null as listed; a bank whose resident
// size is not one sector never opens (one "[save] bank %d size %u" line).
#pragma once

#include <cstdint>

#include "data/save_format/save_format.h"

constexpr uint8_t kSaveBankOpen = 0x01;
constexpr uint8_t kSaveBankDirty = 0x02;
constexpr uint64_t kSaveBankWord = 0x424E4B30;  // "BNK0"; bank n's block carries BNK0 + n

struct SaveBank {
    uint8_t flags;
    uint8_t* primary;
    uint8_t* backup;  // directly behind the primary buffer in the same heap block
};
SaveBank* Save_GetBank(int32_t bank);

// The flash calls the layer makes; the kernel's page transfers and sector erase and the runtime's
// deferral unless a test puts its own in (null: back to those).
struct SaveFlashServices {
    int32_t (*transfer_pages)(void* buffer, int32_t first_page, int32_t count, int32_t write);
    int32_t (*erase_sector)(int32_t sector);
    void (*defer_begin)();
    void (*defer_end)();
};
void Save_SetFlashServicesForTests(const SaveFlashServices* services);
// Closes every bank (without freeing) and forgets the size reports, for tests.
void save_reset_for_tests();

// Default box names: one 32-byte text buffer per creature box (filled at start-up); box i's reset
// name is buffer i. Null for other numbers.
constexpr uint32_t kSaveDefaultBoxNameSize = 32;
const char* Save_GetDefaultBoxName(int32_t box);
char* Save_DefaultBoxNameBuffer(int32_t box);

// Banks.
int32_t Save_OpenBank(int32_t bank);
int32_t Save_OpenAllBanks();
int32_t Save_WriteBank(int32_t bank);
int32_t Save_WriteAllBanks();
void Save_SealBank(int32_t bank);
void Save_SealAllBanks();
void Save_ResetAllBanks();
uint8_t* Save_GetBankBuffer(int32_t bank, int32_t copy);
uint32_t Save_GetBankSize(int32_t bank);
int32_t Save_LoadBankRaw(int32_t bank);
void Save_OnBankBufferFreed(void* block, uint64_t user);

// Blocks: type 16-30 and an index (type 16: slot of the current team box; 17: box; 18: list).
void Save_CheckBlock(int32_t type, int32_t index);
void Save_UpdateBlockChecksum(int32_t type, int32_t index);
void Save_SealBlockInvalid(int32_t type, int32_t index);
void Save_InitBlockDefaults(int32_t type, int32_t index);
void Save_ResetBlock(int32_t type, int32_t index);
void Save_RestoreBlockFromBackup(int32_t type, int32_t index);
void Save_CheckOrResetBank0(int32_t reset);
void Save_CheckOrResetBank1(int32_t reset);
void Save_CheckOrResetBank2(int32_t reset);
void Save_CheckBank3(int32_t reset);
bool Save_TestBlockFlags(int32_t type, int32_t index, uint8_t mask);
int32_t Save_SetBlockFlags(int32_t type, int32_t index, uint8_t bits);
int32_t Save_IsBlockUsed(int32_t type, int32_t index);
int32_t Save_GetBlockBank(int32_t type, int32_t index);
uint32_t Save_GetBlockSize(int32_t type);

// Element addresses in the primary (copy 0) or backup buffer; null when the bank is closed or the
// element does not exist.
uint8_t* Save_GetTeamSlotAddress(int32_t copy, int32_t box, int32_t slot);
uint8_t* Save_GetBoxAddress(int32_t copy, int32_t box);
// Any element: type 16 in the current team box.
uint8_t* Save_GetBlockAddress(int32_t copy, int32_t type, int32_t index);

// Byte-level operations on an element of a bank.
void Save_SealElement(uint8_t* element, uint32_t size, int32_t bank);
void Save_SealElementPending(uint8_t* element, uint32_t size, int32_t bank);
void Save_ClearElement(uint8_t* element, uint32_t size, int32_t bank);
void Save_CopyIntoBank(const void* source, void* destination, uint32_t length, int32_t bank);
void Save_RestoreRangeFromBackup(uint8_t* address, uint32_t length, int32_t bank);
// Marks the bank dirty (bank 0-3, else nothing).
void Save_MarkBankDirty(int32_t bank);
