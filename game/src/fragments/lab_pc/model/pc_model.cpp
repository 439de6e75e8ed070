/*
 * Builds the PC's working copy in a heap pool and answers questions about it. The creature lists
 * have to load before the mail lists, because the creature load leaves the mail-slot snapshot and
 * the party mail table, and the mail load uses both to empty records that no creature holds. The
 * box names depend on neither. The queries read the shared globals at the time of the call, so
 * their answers follow later changes to the model. Forgetting the lists only clears pointers and
 * counts; it frees no memory.
 */
#include "fragments/lab_pc/model/pc_model.h"

#include <cstring>

#include "data/creature_list.h"
#include "data/save_entries.h"
#include "data/save_records.h"
#include "data/species.h"
#include "fragments/lab_box_lists/item_lists.h"
#include "fragments/lab_library/lab_library.h"
#include "fragments/lab_pc/model/pc_records.h"
#include "fragments/lab_pc/model/pc_search.h"
#include "gbcart/gbcart.h"
#include "pending/pending.h"

const int32_t kPcSourceKinds[3] = {kGbCartPartyList, kGbCartBoxList, 17};
const int32_t kPcMailKinds[4] = {0x25, 0x24, 23, 22};

PcSourceGroup* gPcSources = nullptr;
PcSourceBox* gPcGroups = nullptr;
PcMailList gPcMailLists[4];
MailRecord* gPcSpareMail = nullptr;
uint8_t gPcMailSlotSnapshot[kPcMailSlots];
uint8_t gPcPartyMail[6];
uint8_t gPcMailUsedNotice = 0;
uint8_t gPcUnlocked = 0;
char (*gPcCartBoxNames)[9] = nullptr;
char (*gPcConsoleBoxNames)[18] = nullptr;
int32_t gPcCartBoxCount = 0;

namespace {

constexpr int32_t kConsoleBoxes = 14;
constexpr int32_t kUnlockOwned = 150;

// Relies on the order of the list constants: 0 and 1 lie on the cartridge, 2 and 3 in the game's
// save.
bool CartList(int32_t list) {
    return list <= kPcCartMailbox;
}

}  // namespace

int32_t Pc_Slot() {
    return gLabShared.port;
}

uint8_t Pc_DecideUnlock() {
    // The owned species are counted only when the cartridge is not first-generation. A count of
    // 149 gives 0, 150 gives 1.
    return LabUi_IsFirstGenCart() || GbCart_CountOwnedSpecies(Pc_Slot()) >= kUnlockOwned ? 1 : 0;
}

void Pc_LoadCreatureLists(HeapPool* pool) {
    PcListEntry* entries = nullptr;
    const int32_t read = BoxList_Build(pool, &gPcSources, &gPcGroups, &entries, 3, Pc_Slot(), kPcSourceKinds);
    gPcAllEntries = entries;
    // Without an entries array the count is forced to 0, so a loop over the count never follows
    // the null pointer.
    gPcAllEntryCount = uint16_t(entries != nullptr ? read : 0);
    // The groups' pointers lie one after another, source by source.
    gPcSourceBoxes = gPcSources != nullptr ? gPcSources[0].boxes : nullptr;
    gPcSourceBoxCount = 0;
    for (int32_t s = 0; gPcSources != nullptr && s < 3; s++) {
        // One run of pointers covers all three sources: with 1, 12 and 14 groups the count is 27,
        // starting at the first source's boxes.
        gPcSourceBoxCount = uint16_t(gPcSourceBoxCount + gPcSources[s].box_count);
    }
    // This copy stays as loaded while mail moves change the live table, so the mail load can still
    // tell which slots were held at the start.
    std::memcpy(gPcMailSlotSnapshot, gBoxListMailSlots, sizeof gPcMailSlotSnapshot);
    std::memset(gPcPartyMail, 0, sizeof gPcPartyMail);
    if (PcSourceBox* party = Pc_GetList(kPcGroupParty, 0)) {
        for (int32_t i = 0; i < party->count && i < 6; i++) {
            gPcPartyMail[i] = Item_IsMail(party->entries[i]->record.held_item) ? 1 : 0;
        }
    }
}

// Lists 1 and 3 pass through untouched, as their letters belong to no creature. In lists 0 and 2
// an index past the holder table counts as free, so record 6 of the party list is zeroed whatever
// it held. Records keep their places and the count is not lowered.
void Pc_ClearFreeSlotMail(int32_t list, MailRecord* records, int32_t count) {
    for (int32_t i = 0; i < count; i++) {
        const bool free = list == kPcPartyMail ? (i >= 6 || gPcPartyMail[i] == 0)
                          : list == kPcSlotMail ? (i >= kPcMailSlots || gPcMailSlotSnapshot[i] == 0)
                                                : false;
        if (free) {
            std::memset(&records[i], 0, sizeof records[i]);
        }
    }
}

void Pc_LoadMailLists(HeapPool* pool) {
    gPcMailUsedNotice = 0;
    gPcSpareMail = static_cast<MailRecord*>(Heap_PoolAlloc(pool, sizeof(MailRecord)));
    if (gPcSpareMail != nullptr) {
        std::memset(gPcSpareMail, 0, sizeof *gPcSpareMail);
    }
    const bool first_gen = LabUi_IsFirstGenCart();
    for (int32_t list = 0; list < 4; list++) {
        PcMailList& m = gPcMailLists[list];
        const int32_t kind = kPcMailKinds[list];
        m.capacity = uint8_t(CartList(list) ? GbCart_GetListCapacity(kind) : Save_GetBlockCapacity(kind));
        m.changed = 0;
        m.count = 0;
        m.records = static_cast<MailRecord*>(Heap_PoolAlloc(pool, uint32_t(m.capacity) * sizeof(MailRecord)));
        if (m.records == nullptr) {
            // Capacity 0 makes the index checks of the mail moves fail and makes a mailbox count
            // as full (0 >= 0), so nobody writes to the null array.
            m.capacity = 0;
            continue;
        }
        std::memset(m.records, 0, size_t(m.capacity) * sizeof(MailRecord));
        // The list keeps its capacity and zeroed records but has count 0, and the cartridge is not
        // opened for mail.
        if (first_gen && CartList(list)) {
            continue;
        }
        CreatureList* handle = CreatureList_Open(kind, CartList(list) ? Pc_Slot() : 0, 0, kCreatureListRead);
        if (handle == nullptr) {
            continue;
        }
        m.count = uint8_t(CreatureList_Read(m.records, m.capacity, handle));
        Pc_ClearFreeSlotMail(list, m.records, m.count);
        CreatureList_CloseInvalidate(handle);
    }
}

void Pc_LoadBoxNames(HeapPool* pool) {
    gPcCartBoxCount = GbCart_GetListGroupCount(Pc_Slot(), kGbCartBoxList);
    // The 9 bytes on top keep the request above zero when the cartridge reports no boxes.
    gPcCartBoxNames = static_cast<char(*)[9]>(Heap_PoolAlloc(pool, uint32_t(gPcCartBoxCount) * 9 + 9));
    gPcConsoleBoxNames = static_cast<char(*)[18]>(Heap_PoolAlloc(pool, kConsoleBoxes * 18));
    // The names are usable as a pair or not at all: if one allocation fails, both pointers are
    // cleared and the box count becomes 0.
    if (gPcCartBoxNames == nullptr || gPcConsoleBoxNames == nullptr) {
        gPcCartBoxNames = nullptr;
        gPcConsoleBoxNames = nullptr;
        gPcCartBoxCount = 0;
        return;
    }
    for (int32_t box = 0; box < gPcCartBoxCount; box++) {
        GbCart_GetBoxName(Pc_Slot(), box, gPcCartBoxNames[box]);
        gPcCartBoxNames[box][8] = 0;
    }
    for (int32_t box = 0; box < kConsoleBoxes; box++) {
        char text[18] = {};
        func_80053524(box, text);
        // The buffer starts zeroed and 17 bytes are copied, so a short name is padded with zeros;
        // the last byte is set to end a name that fills the row.
        std::memcpy(gPcConsoleBoxNames[box], text, 17);
        gPcConsoleBoxNames[box][17] = 0;
    }
}

void Pc_ForgetLists() {
    gPcAllEntries = nullptr;
    gPcAllEntryCount = 0;
    gPcSourceBoxes = nullptr;
    gPcSourceBoxCount = 0;
    gPcSources = nullptr;
    gPcGroups = nullptr;
    gPcList = nullptr;
    gPcListCount = 0;
    gPcCurrentEntry = nullptr;
    gPcRuleChoices = nullptr;
    for (PcMailList& m : gPcMailLists) {
        // An empty list has capacity 0 as well as a null array, so later inserts are refused.
        m = PcMailList{};
    }
    gPcSpareMail = nullptr;
    gPcCartBoxNames = nullptr;
    gPcConsoleBoxNames = nullptr;
    gPcCartBoxCount = 0;
    gItemLists = nullptr;
    BoxList_Forget();
}

PcSourceBox* Pc_GetList(int32_t source, int32_t group) {
    // The upper group bound comes from the source's own box count, so a group number valid in one
    // source may give null in another.
    if (gPcSources == nullptr || source < 0 || source > 2 || group < 0 || group >= gPcSources[source].box_count) {
        return nullptr;
    }
    return gPcSources[source].boxes[group];
}

// An empty or unloaded party also gives true. Eggs are passed over even when they have HP, so a
// party of one egg and one fainted creature gives true.
bool Pc_ListHasNoHealthyCreature() {
    const PcSourceBox* party = Pc_GetList(kPcGroupParty, 0);
    for (int32_t i = 0; party != nullptr && i < party->count; i++) {
        const CreatureRecord& r = party->entries[i]->record;
        if ((r.flags & kCreatureFlagEgg) == 0 && r.hp > 0) {
            return false;
        }
    }
    return true;
}

bool Pc_IsOwnCreature(const CreatureRecord* record) {
    if (gPcUnlocked != 0) {
        return true;
    }
    // Both the trainer number and the name must match; the compare is bounded by the name field,
    // which may have no terminator.
    return record->trainer_id == gLabShared.trainerId &&
           std::strncmp(record->trainer_name, gLabShared.trainerName, sizeof record->trainer_name) == 0;
}

bool Pc_IsListFull(int32_t kind, int32_t item) {
    switch (kind) {
        case 0: return gPcMailLists[kPcCartMailbox].count >= gPcMailLists[kPcCartMailbox].capacity;
        case 1: return gPcMailLists[kPcConsoleMailbox].count >= gPcMailLists[kPcConsoleMailbox].capacity;
        case 2:
        case 3:
        // Kinds 2, 3 and 4 become item lists 0, 1 and 2. The item matters only here; the mailbox
        // kinds ignore it.
        case 4: return ItemList_RoomFor(item, 1, kind - 2) == 0;
        default: return false;
    }
}

int32_t Pc_CountFreeMailSlots() {
    int32_t n = 0;
    for (uint8_t used : gBoxListMailSlots) {
        n += used == 0 ? 1 : 0;
    }
    return n;
}

int32_t Pc_FirstFreeMailSlot() {
    for (int32_t i = 0; i < kPcMailSlots; i++) {
        if (gBoxListMailSlots[i] == 0) {
            return i;
        }
    }
    // The slot count itself means no free slot. Callers that add 1 for the stored number then get
    // 31, which fails their range check.
    return kPcMailSlots;
}
