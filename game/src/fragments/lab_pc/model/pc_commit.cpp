/*
 * Finds what really differs between the working model and the stores, then saves it in a commit
 * that can be resumed. The detectors take the model's changed marks as hints, compare the marked
 * parts with the stored data, put a mark back only where they differ, and collect the result in
 * gPcChangeBits. Apply uses those bits to move one side's parts into its store in memory, and
 * Pc_CommitChanges writes the stores out. Detection therefore has to run before the commit.
 * gPcRetry, g_console_applied and g_pending_banks remember how far a failed commit came, so the
 * next call goes on from there.
 */
#include "fragments/lab_pc/model/pc_commit.h"

#include <cstring>
#include <initializer_list>

#include "data/creature_list.h"
#include "data/save.h"
#include "data/save_entries.h"
#include "data/save_records.h"
#include "fragments/cart_save/cart_retry.h"
#include "fragments/lab_box_lists/item_lists.h"
#include "fragments/lab_library/lab_library.h"
#include "fragments/lab_pc/model/pc_model.h"
#include "gbcart/gbcart.h"
#include "pending/pending.h"

uint8_t gPcChangeBits = 0;
uint32_t gPcRetry = 0;

namespace {

// The banks the game's part still has to write once it is in the banks' memory.
uint8_t g_pending_banks = 0;
// True from the moment the game's part is in the banks' memory until the last pending bank is
// written, so a repeated commit does not apply it twice.
bool g_console_applied = false;

constexpr int32_t kConsoleBoxes = 14;

bool CartSource(int32_t source) {
    return source != kPcGroupStoredBoxes;
}

// The stored count of a group's or list's source.
int32_t StoredCount(int32_t kind, int32_t slot, int32_t group) {
    // Kinds 0x20 to 0x25 are counted on the cartridge and the kinds below in the save's blocks,
    // where the slot plays no part. An unlisted kind counts as 0.
    if (kind >= 0x20 && kind <= 0x25) {
        return GbCart_GetListLength(kind, slot, group);
    }
    if (kind == 16 || kind == 17 || kind == 18 || kind == 22 || kind == 23) {
        return Save_GetBlockCount(kind, group);
    }
    return 0;
}

// A box's modified mark only says that it was touched. The mark is cleared, the count is compared
// first and then each record, and the mark returns only for a real difference. A box of 5 whose
// creature left and came back has the same count and records, so it stays unmarked and sets no
// change bit.
void Pc_DetectCreatureChanges() {
    for (int32_t s = 0; gPcSources != nullptr && s < 3; s++) {
        PcSourceGroup& source = gPcSources[s];
        for (int32_t b = 0; b < source.box_count; b++) {
            PcSourceBox* group = source.boxes[b];
            const int32_t stored = StoredCount(source.list, source.slot, b);
            if (group->modified == 0) {
                continue;
            }
            group->modified = 0;
            bool changed = group->count != stored;
            if (!changed) {
                if (CreatureList* list = CreatureList_Open(source.list, source.slot, b, kCreatureListRead)) {
                    for (int32_t i = 0; i < group->count && !changed; i++) {
                        CreatureRecord now{};
                        CreatureRecord mine;
                        // Each read takes the next record of the open list, so the reads keep step
                        // with i. The model's entry is first turned into its stored form, because
                        // that is what the list holds.
                        CreatureList_Read(&now, 1, list);
                        BoxList_StoredRecord(group->entries[i], &mine);
                        changed = std::memcmp(&now, &mine, sizeof now) != 0;
                    }
                    CreatureList_CloseInvalidate(list);
                }
            }
            if (changed) {
                group->modified = 1;
                gPcChangeBits |= CartSource(s) ? kPcChangeCartCreatures : kPcChangeConsoleBoxes;
            }
        }
    }
}

bool SameEntries(const uint8_t (*a)[2], const uint8_t (*b)[2], int32_t n) {
    // With no entries the pointers are not looked at, so a list without storage may pass null.
    return n == 0 || std::memcmp(a, b, size_t(n) * 2) == 0;
}

void Pc_DetectItemChanges() {
    if (gItemLists == nullptr) {
        return;
    }
    for (int32_t list = 0; list < 4; list++) {
        if (gItemLists->changed[list] == 0) {
            continue;
        }
        gItemLists->changed[list] = 0;
        bool changed;
        if (list == 0) {
            uint8_t record[kItemListBagRecordSize] = {};
            if (CreatureList* bag = CreatureList_Open(0x23, Pc_Slot(), 0, kCreatureListRead)) {
                CreatureList_Read(record, 1, bag);
                CreatureList_CloseInvalidate(bag);
            }
            static ItemListTable stored;
            // The table is static and still holds the previous call's bag, so it is cleared before
            // unpacking. If the bag cannot be opened, the zeroed record is unpacked instead.
            std::memset(&stored, 0, sizeof stored);
            ItemList_UnpackBag(record, &stored);
            changed = stored.bag_total != gItemLists->bag_total ||
                      !SameEntries(stored.bag, gItemLists->bag, gItemLists->bag_total);
        } else {
            int32_t count = 0;
            const uint8_t(*stored)[2] = ItemList_StoredEntries(list, &count);
            // The counts are compared first, so SameEntries runs only when both sides have the
            // same number of entries. The bag has its own array, hence list 1 is found at
            // lists[0].
            changed = count != ItemList_GetCount(list) || !SameEntries(stored, gItemLists->lists[list - 1], count);
        }
        if (changed) {
            gItemLists->changed[list] = 1;
            gPcChangeBits |= list <= 1 ? kPcChangeCartItems : kPcChangeConsoleItems;
        }
    }
}

void Pc_DetectMailChanges() {
    const bool first_gen = LabUi_IsFirstGenCart();
    for (int32_t list = 0; list < 4; list++) {
        PcMailList& m = gPcMailLists[list];
        if (m.changed == 0) {
            continue;
        }
        m.changed = 0;
        const bool cart = list <= kPcCartMailbox;
        if ((first_gen && cart) || m.records == nullptr) {
            continue;
        }
        auto* now = static_cast<MailRecord*>(Heap_AllocScratch(uint32_t(m.capacity) * sizeof(MailRecord)));
        if (now == nullptr) {
            continue;
        }
        // The comparison below covers the full capacity, not just the records read. With a
        // capacity of 10 and 3 stored records, records 3 to 9 must be zero here to match empty
        // places in the model.
        std::memset(now, 0, size_t(m.capacity) * sizeof(MailRecord));
        CreatureList* handle = CreatureList_Open(kPcMailKinds[list], cart ? Pc_Slot() : 0, 0, kCreatureListRead);
        if (handle != nullptr) {
            const int32_t count = CreatureList_Read(now, m.capacity, handle);
            Pc_ClearFreeSlotMail(list, now, count);
            CreatureList_CloseInvalidate(handle);
            if (count != m.count || std::memcmp(now, m.records, size_t(m.capacity) * sizeof(MailRecord)) != 0) {
                m.changed = 1;
                gPcChangeBits |= cart ? kPcChangeCartMail : kPcChangeConsoleMail;
            }
        }
        Heap_FreeScratch(now);
    }
}

void Pc_DetectBoxNameChanges() {
    if (gPcCartBoxNames == nullptr || gPcConsoleBoxNames == nullptr) {
        return;
    }
    // Names carry no changed marks, so every box is compared until one differs. One bit stands for
    // all the names of a side, so the search can stop there.
    for (int32_t box = 0; box < gPcCartBoxCount; box++) {
        char now[9];
        GbCart_GetBoxName(Pc_Slot(), box, now);
        if (std::strcmp(now, gPcCartBoxNames[box]) != 0) {
            gPcChangeBits |= kPcChangeCartBoxNames;
            break;
        }
    }
    for (int32_t box = 0; box < kConsoleBoxes; box++) {
        char now[18] = {};
        func_80053524(box, now);
        if (std::strcmp(now, gPcConsoleBoxNames[box]) != 0) {
            gPcChangeBits |= kPcChangeConsoleBoxNames;
            break;
        }
    }
}

// One side's part into its store in memory: the cartridge's save image, or the game's banks.
void Apply(uint8_t bits, bool cartridge) {
    // The two sides split the bits as 0x55 and 0xAA. Bits 0x03 with cartridge set leave 0x01, so
    // only the cartridge's creature sources are written back and the stored boxes wait for the
    // second call.
    const uint8_t side = cartridge ? kPcChangeCartBits : uint8_t(~kPcChangeCartBits);
    const uint8_t mine = bits & side;
    if ((mine & (kPcChangeCartCreatures | kPcChangeConsoleBoxes)) != 0) {
        BoxList_WriteBackSources(cartridge ? 0x3u : 0x4u);
    }
    if ((mine & (kPcChangeCartItems | kPcChangeConsoleItems)) != 0) {
        ItemList_WriteBackLists(cartridge ? 0x3u : 0xCu);
    }
    if ((mine & (kPcChangeCartMail | kPcChangeConsoleMail)) != 0) {
        Pc_WriteMailLists(cartridge);
    }
    if ((mine & (kPcChangeCartBoxNames | kPcChangeConsoleBoxNames)) != 0) {
        Pc_WriteBoxNames(cartridge);
    }
}

}  // namespace

// A box and its name share a block, so a box found in the bank brings both bits. The 14 boxes may
// lie in several banks; each of those banks then reports the box bit, and a change to any one box
// makes the commit write all of them.
uint8_t Pc_BankMask(int32_t bank) {
    uint8_t mask = 0;
    SaveElement e;
    for (int32_t box = 0; box < kConsoleBoxes; box++) {
        if (Save_FindElement(17, 0, box, &e) && e.bank == bank) {
            mask |= kPcChangeConsoleBoxes | kPcChangeConsoleBoxNames;
        }
    }
    for (int32_t list = 0; list < 2; list++) {
        if (Save_FindElement(18, 0, list, &e) && e.bank == bank) {
            mask |= kPcChangeConsoleItems;
        }
    }
    for (int32_t type : {22, 23}) {
        if (Save_FindElement(type, 0, 0, &e) && e.bank == bank) {
            mask |= kPcChangeConsoleMail;
        }
    }
    return mask;
}

void Pc_ResetCommit() {
    gPcChangeBits = 0;
    gPcRetry = 0;
    g_pending_banks = 0;
    g_console_applied = false;
}

// A detector left out of the mask leaves its bits clear, so a commit that follows does not apply
// that part. Mask 3 checks creatures and items only.
int32_t Pc_DetectChanges(int32_t mask) {
    gPcChangeBits = 0;
    if ((mask & kPcDetectCreatures) != 0) {
        Pc_DetectCreatureChanges();
    }
    if ((mask & kPcDetectItems) != 0) {
        Pc_DetectItemChanges();
    }
    if ((mask & kPcDetectMail) != 0) {
        Pc_DetectMailChanges();
    }
    if ((mask & kPcDetectBoxNames) != 0) {
        Pc_DetectBoxNameChanges();
    }
    return gPcChangeBits != 0 ? 1 : 0;
}

void Pc_WriteMailLists(bool cartridge) {
    for (int32_t list = 0; list < 4; list++) {
        PcMailList& m = gPcMailLists[list];
        const bool cart = list <= kPcCartMailbox;
        if (cart != cartridge || m.changed == 0) {
            continue;
        }
        m.changed = 0;
        if (CreatureList* handle = CreatureList_Open(kPcMailKinds[list], cart ? Pc_Slot() : 0, 0, kCreatureListWrite)) {
            CreatureList_Write(m.records, m.count, handle);
            CreatureList_CloseInvalidate(handle);
        }
    }
}

void Pc_WriteBoxNames(bool cartridge) {
    // The bit does not say which name changed, so all names of the side are written.
    if (cartridge && (gPcChangeBits & kPcChangeCartBoxNames) != 0 && gPcCartBoxNames != nullptr) {
        for (int32_t box = 0; box < gPcCartBoxCount; box++) {
            GbCart_SetBoxName(Pc_Slot(), box, gPcCartBoxNames[box]);
        }
    }
    if (!cartridge && (gPcChangeBits & kPcChangeConsoleBoxNames) != 0 && gPcConsoleBoxNames != nullptr) {
        for (int32_t box = 0; box < kConsoleBoxes; box++) {
            Box_SetName(box, gPcConsoleBoxNames[box]);
        }
    }
}

int32_t Pc_CommitChanges() {
    if (gPcChangeBits == 0 && g_pending_banks == 0) {
        return 1;
    }
    const int32_t slot = Pc_Slot();
    if ((gPcChangeBits & kPcChangeCartBits) != 0) {
        // After a failed write the cartridge's part is already in the save image, so a retry only
        // repeats the write.
        if (gPcRetry == 0) {
            Apply(gPcChangeBits, true);
        }
        const CartRetryAttempt attempt = gPcRetry != 0 ? kCartRetryLater : kCartRetryFirst;
        if (CartRetry_WriteAll(slot, attempt, kCartRetryReloadOnceWritten) == 0) {
            // The game's part waits for the cartridge's: nothing of it is in the banks yet.
            gPcRetry = 1;
            return 0;
        }
        gPcRetry = 0;
        // With the cartridge's bits gone, a later call made for a failed bank does not write the
        // cartridge again.
        gPcChangeBits &= uint8_t(~kPcChangeCartBits);
    }
    if (!g_console_applied && gPcChangeBits != 0) {
        Apply(gPcChangeBits, false);
        g_console_applied = true;
        for (int32_t bank = 1; bank <= 3; bank++) {
            // Only banks that hold a changed part become pending; bank 2, for example, is kept as
            // bit 0x04.
            if ((Pc_BankMask(bank) & gPcChangeBits) != 0) {
                g_pending_banks |= uint8_t(1u << bank);
            }
        }
    }
    for (int32_t bank = 1; bank <= 3; bank++) {
        if ((g_pending_banks & (1u << bank)) == 0) {
            continue;
        }
        Save_SealBank(bank);
        // The result is compared as a byte, so -1 and 255 both mean failure. A failed bank keeps
        // its bit and the loop still tries the others.
        if (uint8_t(Save_WriteBank(bank)) != 255) {
            g_pending_banks &= uint8_t(~(1u << bank));
        }
    }
    if (g_pending_banks != 0) {
        return 0;
    }
    gPcChangeBits = 0;
    g_console_applied = false;
    return 1;
}
