/*
 * Keeps the save banks in memory as two copies, primary and backup, and moves them to and from
 * flash. Opening a bank reads both copies and checks its elements, mending one copy from the other
 * or falling back to defaults. Changes go into the primary copy with a dirty flag in the element's
 * first byte; sealing refreshes the checksum of flagged elements and marks the bank, and writing
 * stores marked banks. The order is therefore open, change, seal, write. Lookups by type and index
 * depend on the current team box, which walks over a bank change for their duration.
 */
#include "data/save.h"

#include <cstdio>
#include <cstring>

#include "data/handheld_text.h"
#include "game_link.h"
#include "kernel/dma.h"
#include "kernel/heap.h"
#include "host/runtime/flash.h"

namespace {

// The two pointers of a record lead into one heap block and are set together. The heap's free
// callback clears the record.
SaveBank g_banks[kSaveBankCount];
char g_default_box_names[kSaveBoxes][kSaveDefaultBoxNameSize];
bool g_size_reported[kSaveBankCount];

int32_t KernelTransfer(void* buffer, int32_t first_page, int32_t count, int32_t write) {
    return Flash_TransferPages(buffer, first_page, count, write);
}
int32_t KernelErase(int32_t sector) {
    return Flash_EraseSector(sector);
}
constexpr SaveFlashServices kKernelFlash = {KernelTransfer, KernelErase, flash_defer_begin, flash_defer_end};
SaveFlashServices g_flash = kKernelFlash;

constexpr int32_t kAttempts = 4;
// The backup copy of bank n lies n banks after this page and in sector n + 4; the primary copy
// lies in sector n.
constexpr int32_t kBackupFirstPage = int32_t(kSaveBackupOffset / kSavePageSize);
constexpr int32_t kPagesPerBank = int32_t(kSaveBankSize / kSavePageSize);

bool ValidBank(int32_t bank) {
    return bank >= 0 && bank < int32_t(kSaveBankCount);
}

// The bank's size from the resident table; only one sector fits the layout.
bool SizeFits(int32_t bank) {
    // Reads, writes and erases step by one fixed bank size, so a table entry of another size is
    // refused before any buffer exists. The message appears once per bank.
    const uint32_t size = gSaveBankSizes[bank];
    if (size == kSaveBankSize) {
        return true;
    }
    if (!g_size_reported[bank]) {
        g_size_reported[bank] = true;
        std::fprintf(stderr, "[save] bank %d size %u\n", bank, size);
    }
    return false;
}

// The current team box as the element table reads it (0-5; anything else counts as 0).
int32_t CurrentBox() {
    return gCurrentTeamBox >= 0 && gCurrentTeamBox < int32_t(kSaveTeamBoxes) ? gCurrentTeamBox : 0;
}

// The element of (type, index), type 16 in the current team box.
bool Locate(int32_t type, int32_t index, SaveElement* e) {
    return Save_FindElement(type, CurrentBox(), index, e);
}

// Both copies use the same offset. The result is null while the bank has no buffer, which callers
// test before touching the element.
uint8_t* Address(const SaveElement& e, int32_t copy) {
    const SaveBank& b = g_banks[e.bank];
    uint8_t* buffer = copy != 0 ? b.backup : b.primary;
    return buffer != nullptr ? buffer + e.offset : nullptr;
}

bool AllocateBank(int32_t bank) {
    if (!SizeFits(bank)) {
        return false;
    }
    // One block holds the primary copy and directly behind it the backup;
    // Save_RestoreRangeFromBackup relies on this when it takes the backup's start as the primary's
    // end. The user word carries the bank number to the free callback.
    const uint32_t size = gSaveBankSizes[bank];
    auto* block = static_cast<uint8_t*>(Heap_AllocWithCallback(2 * size, 0, kSaveBankWord + uint64_t(bank),
                                                               Save_OnBankBufferFreed));
    if (block == nullptr) {
        return false;
    }
    std::memset(block, 0, 2 * size);
    g_banks[bank].primary = block;
    g_banks[bank].backup = block + size;
    return true;
}

void ReadBank(int32_t bank) {
    const int32_t pages = int32_t(gSaveBankSizes[bank] / kSavePageSize);
    g_flash.transfer_pages(g_banks[bank].primary, kPagesPerBank * bank, pages, 0);
    g_flash.transfer_pages(g_banks[bank].backup, kBackupFirstPage + kPagesPerBank * bank, pages, 0);
}

// Calls visit(type, index) for every element of the bank in the check order, with the current
// team box set to each team slot's box in turn and restored afterwards.
template <typename Visit>
void ForEachElement(int32_t bank, Visit visit) {
    const int32_t saved_box = gCurrentTeamBox;
    uint32_t first = 0, count = 0;
    Save_BankElements(uint32_t(bank), &first, &count);
    for (uint32_t n = first; n < first + count; n++) {
        const SaveElement& e = Save_ElementInCheckOrder(n);
        if (e.type == 16) {
            // The visitors look the element up again by type and index, and that lookup takes the
            // box from this global. Without the switch, team slots of different boxes would
            // resolve to the same box.
            gCurrentTeamBox = e.box;
        }
        visit(e.type, e.index);
    }
    gCurrentTeamBox = saved_box;
}

// Checks (reset 0) or resets every element of the bank.
void CheckOrResetBank(int32_t bank, int32_t reset) {
    ForEachElement(bank, reset != 0 ? Save_ResetBlock : Save_CheckBlock);
}

// Up to four tries of one flash step.
template <typename Step>
bool Try(Step step) {
    // A step reports success with 0; the first success ends the tries.
    for (int32_t i = 0; i < kAttempts; i++) {
        if (step() == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

const char* Save_GetDefaultBoxName(int32_t box) {
    return Save_DefaultBoxNameBuffer(box);
}

char* Save_DefaultBoxNameBuffer(int32_t box) {
    return box >= 0 && box < int32_t(kSaveBoxes) ? g_default_box_names[box] : nullptr;
}

SaveBank* Save_GetBank(int32_t bank) {
    return ValidBank(bank) ? &g_banks[bank] : nullptr;
}

// The table is copied, so the caller's need not outlive the call. Null puts the kernel's services
// back.
void Save_SetFlashServicesForTests(const SaveFlashServices* services) {
    g_flash = services != nullptr ? *services : kKernelFlash;
}

// Clears the bank records and report marks only; replaced flash services and the default box names
// stay.
void save_reset_for_tests() {
    for (uint32_t b = 0; b < kSaveBankCount; b++) {
        g_banks[b] = SaveBank{};
        g_size_reported[b] = false;
    }
}

int32_t Save_OpenBank(int32_t bank) {
    if (!ValidBank(bank)) {
        return 0;
    }
    SaveBank& b = g_banks[bank];
    if ((b.flags & kSaveBankOpen) != 0) {
        return 1;
    }
    // A bank that has buffers but is not open came from Save_LoadBankRaw and is refused until its
    // block is freed.
    if (b.primary != nullptr || !AllocateBank(bank)) {
        return 0;
    }
    ReadBank(bank);
    // Repairs made here mark the bank dirty, and the next line adds the open flag without dropping
    // that mark, so the next write stores them.
    CheckOrResetBank(bank, 0);
    b.flags |= kSaveBankOpen;
    return 1;
}

int32_t Save_OpenAllBanks() {
    int32_t result = 0;
    for (int32_t bank = 0; bank < int32_t(kSaveBankCount); bank++) {
        // A failure does not stop the loop. The answer is the last bank's.
        result = Save_OpenBank(bank);
    }
    return result;
}

// Loads both copies without checking them and leaves the open flag clear, so Save_WriteBank passes
// the bank over and Save_GetBankBuffer gives null for it.
int32_t Save_LoadBankRaw(int32_t bank) {
    if (!ValidBank(bank) || g_banks[bank].primary != nullptr || !AllocateBank(bank)) {
        return 0;
    }
    ReadBank(bank);
    return 1;
}

// Gives 1 when written, -1 when a step failed four times, and 0 when the bank is not both open and
// dirty. The deferral begun here is ended on each of these paths.
int32_t Save_WriteBank(int32_t bank) {
    g_flash.defer_begin();
    int32_t result = 0;
    SaveBank* b = Save_GetBank(bank);
    if (b != nullptr && (b->flags & (kSaveBankOpen | kSaveBankDirty)) == (kSaveBankOpen | kSaveBankDirty)) {
        const uint32_t size = gSaveBankSizes[bank];
        const int32_t pages = int32_t(size / kSavePageSize);
        std::memcpy(b->backup, b->primary, size);
        // The primary sector is finished before the backup sector is erased, and a failed step
        // stops the chain. If the primary write breaks off, the backup sector still holds the
        // previous save, from which Save_CheckBlock can mend the elements on the next opening.
        const bool done =
            Try([&] { return g_flash.erase_sector(bank); }) &&
            Try([&] { return g_flash.transfer_pages(b->primary, kPagesPerBank * bank, pages, 1); }) &&
            Try([&] { return g_flash.erase_sector(bank + 4); }) &&
            Try([&] { return g_flash.transfer_pages(b->backup, kBackupFirstPage + kPagesPerBank * bank, pages, 1); });
        if (done) {
            // Cleared only after the four steps succeed, so a failed bank stays dirty and a later
            // call tries again.
            b->flags &= uint8_t(~kSaveBankDirty);
            result = 1;
        } else {
            result = -1;
        }
    }
    g_flash.defer_end();
    return result;
}

int32_t Save_WriteAllBanks() {
    int32_t mask = 0;
    for (int32_t bank = 0; bank < int32_t(kSaveBankCount); bank++) {
        // A bit marks a bank that needed writing, and -1 counts too. Banks 0 and 2 give 5.
        if (Save_WriteBank(bank) != 0) {
            mask |= 1 << bank;
        }
    }
    return mask;
}

// Belongs before Save_WriteBank: it brings the checksums of changed elements up to date and sets
// the bank flag without which nothing is written.
void Save_SealBank(int32_t bank) {
    if (!ValidBank(bank) || (g_banks[bank].flags & kSaveBankOpen) == 0) {
        return;
    }
    ForEachElement(bank, Save_UpdateBlockChecksum);
}

void Save_SealAllBanks() {
    for (int32_t bank = 0; bank < int32_t(kSaveBankCount); bank++) {
        Save_SealBank(bank);
    }
}

// Works on open banks in memory only; flash keeps its contents until the banks are written.
void Save_ResetAllBanks() {
    for (int32_t bank = 0; bank < int32_t(kSaveBankCount); bank++) {
        if ((g_banks[bank].flags & kSaveBankOpen) != 0) {
            CheckOrResetBank(bank, 1);
        }
    }
    gCurrentTeamBox = 0;
}

uint8_t* Save_GetBankBuffer(int32_t bank, int32_t copy) {
    if (!ValidBank(bank) || (g_banks[bank].flags & kSaveBankOpen) == 0) {
        return nullptr;
    }
    return copy != 0 ? g_banks[bank].backup : g_banks[bank].primary;
}

uint32_t Save_GetBankSize(int32_t bank) {
    return ValidBank(bank) ? gSaveBankSizes[bank] : 0;
}

// The user word gives the bank: kSaveBankWord + 2 clears record 2. With pointers and flags gone
// the bank counts as closed and can be opened anew.
void Save_OnBankBufferFreed(void*, uint64_t user) {
    if (user >= kSaveBankWord && user < kSaveBankWord + kSaveBankCount) {
        g_banks[user - kSaveBankWord] = SaveBank{};
    }
}

void Save_CheckBlock(int32_t type, int32_t index) {
    SaveElement e{};
    if (!Locate(type, index, &e)) {
        return;
    }
    uint8_t* primary = Address(e, 0);
    uint8_t* backup = Address(e, 1);
    if (primary == nullptr) {
        return;
    }
    // Bit 1 stands for a valid primary, bit 2 for a valid backup. State 1 mends the backup, state
    // 2 the primary, and state 0 resets the element. In state 3 nothing is done, even if the
    // copies differ.
    const int32_t state = (Save_IsBlockValid(primary, e.size) ? 1 : 0) + (Save_IsBlockValid(backup, e.size) ? 2 : 0);
    switch (state) {
        case 1:
            std::memcpy(backup, primary, e.size);
            Save_MarkBankDirty(e.bank);
            break;
        case 2:
            std::memcpy(primary, backup, e.size);
            Save_MarkBankDirty(e.bank);
            break;
        case 0: Save_ResetBlock(type, index); break;
        default: break;
    }
}

void Save_UpdateBlockChecksum(int32_t type, int32_t index) {
    SaveElement e{};
    if (Locate(type, index, &e)) {
        if (uint8_t* p = Address(e, 0)) {
            Save_SealElement(p, e.size, e.bank);
        }
    }
}

void Save_SealBlockInvalid(int32_t type, int32_t index) {
    SaveElement e{};
    if (Locate(type, index, &e)) {
        if (uint8_t* p = Address(e, 0)) {
            Save_SealElementPending(p, e.size, e.bank);
        }
    }
}

// Writes the defaults into the primary copy but no checksum; Save_ResetBlock adds that. Type 17
// also gets its default name, encoded for the handheld; other types pass null.
void Save_InitBlockDefaults(int32_t type, int32_t index) {
    SaveElement e{};
    if (!Locate(type, index, &e)) {
        return;
    }
    uint8_t* p = Address(e, 0);
    if (p == nullptr) {
        return;
    }
    uint8_t name[kSaveBoxNameSize];
    const uint8_t* box_name = nullptr;
    if (type == 17) {
        std::memset(name, 0, sizeof name);
        Text_EncodeHandheldField(name, Save_GetDefaultBoxName(e.index), kSaveBoxNameSize);
        box_name = name;
    }
    Save_WriteDefaultBytes(p, type, box_name);
    Save_MarkBankDirty(e.bank);
}

void Save_ResetBlock(int32_t type, int32_t index) {
    Save_InitBlockDefaults(type, index);
    Save_UpdateBlockChecksum(type, index);
}

// Takes the element back to what the backup held at the last read, repair or bank write. The
// bank's dirty mark stays as it was.
void Save_RestoreBlockFromBackup(int32_t type, int32_t index) {
    SaveElement e{};
    if (Locate(type, index, &e)) {
        if (uint8_t* p = Address(e, 0)) {
            std::memcpy(p, Address(e, 1), e.size);
        }
    }
}

void Save_CheckOrResetBank0(int32_t reset) {
    CheckOrResetBank(0, reset);
}
void Save_CheckOrResetBank1(int32_t reset) {
    CheckOrResetBank(1, reset);
}
void Save_CheckOrResetBank2(int32_t reset) {
    CheckOrResetBank(2, reset);
}
void Save_CheckBank3(int32_t reset) {
    CheckOrResetBank(3, reset);
}

bool Save_TestBlockFlags(int32_t type, int32_t index, uint8_t mask) {
    SaveElement e{};
    const uint8_t* p = Locate(type, index, &e) ? Address(e, 0) : nullptr;
    return p != nullptr && (p[0] & mask) != 0;
}

// Only adds bits, and 1 means that the element exists. The bank is not marked here; with
// kSaveFlagDirty among the bits, the next sealing does that.
int32_t Save_SetBlockFlags(int32_t type, int32_t index, uint8_t bits) {
    SaveElement e{};
    if (!Locate(type, index, &e)) {
        return 0;
    }
    if (uint8_t* p = Address(e, 0)) {
        p[0] |= bits;
    }
    return 1;
}

int32_t Save_IsBlockUsed(int32_t type, int32_t index) {
    return Save_TestBlockFlags(type, index, kSaveFlagUsed) ? 1 : 0;
}

int32_t Save_GetBlockBank(int32_t type, int32_t index) {
    if (Save_GetBlockLayout(type) == nullptr) {
        return -1;
    }
    switch (type) {
        // Four indices go to a bank: 3 is in bank 0, 4 in bank 1. For type 17 below, index 0 is in
        // bank 1 and later ones are in bank 2.
        case 16: return index / 4;
        case 17: return index <= 0 ? 1 : 2;
        case 22:
        case 23: return 1;
        default: return 3;
    }
}

uint32_t Save_GetBlockSize(int32_t type) {
    const SaveBlockLayout* l = Save_GetBlockLayout(type);
    return l != nullptr ? l->size : 0;
}

// Takes the box from the caller, where Save_GetBlockAddress uses the current team box for type 16.
uint8_t* Save_GetTeamSlotAddress(int32_t copy, int32_t box, int32_t slot) {
    SaveElement e{};
    return Save_FindElement(16, box, slot, &e) ? Address(e, copy) : nullptr;
}

uint8_t* Save_GetBoxAddress(int32_t copy, int32_t box) {
    SaveElement e{};
    return Save_FindElement(17, 0, box, &e) ? Address(e, copy) : nullptr;
}

uint8_t* Save_GetBlockAddress(int32_t copy, int32_t type, int32_t index) {
    SaveElement e{};
    return Locate(type, index, &e) ? Address(e, copy) : nullptr;
}

// An element without the dirty flag is left alone and does not mark its bank, so sealing an
// unchanged bank causes no flash write. The flag is cleared first so that the element is sealed in
// its final form.
void Save_SealElement(uint8_t* element, uint32_t size, int32_t bank) {
    if ((element[0] & kSaveFlagDirty) == 0) {
        return;
    }
    element[0] &= uint8_t(~kSaveFlagDirty);
    Save_SealBytes(element, size, 1);
    Save_MarkBankDirty(bank);
}

// Unlike Save_SealElement this does not clear the dirty flag, and it passes 0 to Save_SealBytes.
void Save_SealElementPending(uint8_t* element, uint32_t size, int32_t bank) {
    if ((element[0] & kSaveFlagDirty) == 0) {
        return;
    }
    Save_SealBytes(element, size, 0);
    Save_MarkBankDirty(bank);
}

void Save_ClearElement(uint8_t* element, uint32_t size, int32_t bank) {
    std::memset(element, 0, size);
    // Set after the clearing, which would wipe it; the flag lets the next sealing give the empty
    // element its checksum.
    element[0] = kSaveFlagDirty;
    Save_MarkBankDirty(bank);
}

void Save_CopyIntoBank(const void* source, void* destination, uint32_t length, int32_t bank) {
    // The ranges may overlap. Only the bank is marked; the element's own flag and checksum are the
    // caller's concern.
    std::memmove(destination, source, length);
    Save_MarkBankDirty(bank);
}

void Save_RestoreRangeFromBackup(uint8_t* address, uint32_t length, int32_t bank) {
    SaveBank* b = Save_GetBank(bank);
    // The range must lie within the primary copy, whose end is the backup's start. An address
    // 0x100 into the primary is refilled from 0x100 into the backup.
    if (b == nullptr || b->primary == nullptr || address < b->primary || address + length > b->backup) {
        return;
    }
    std::memcpy(address, b->backup + (address - b->primary), length);
}

// Other bank numbers are ignored. The mark alone causes no write: Save_WriteBank also wants the
// bank open.
void Save_MarkBankDirty(int32_t bank) {
    if (ValidBank(bank)) {
        g_banks[bank].flags |= kSaveBankDirty;
    }
}
