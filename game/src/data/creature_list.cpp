/*
 * Puts entry-by-entry reading and writing over save blocks and cartridge lists behind one handle.
 * The high half of the source byte picks the side, and every later call branches on it again.
 * Opening fills in the entry size, capacity, count and start position. Reads and writes move that
 * position forward, and a successful write sets the changed flag. Closing uses the flag to decide
 * whether a save block needs sealing, then frees the handle, so the handle must not be used after
 * it.
 */
#include "data/creature_list.h"

#include "data/save.h"
#include "data/save_entries.h"
#include "kernel/heap.h"
#include "pending/pending.h"

namespace {

bool IsSave(const CreatureList* list) {
    return (list->source & 0xF0) == 0x10;
}

bool IsCart(const CreatureList* list) {
    return (list->source & 0xF0) == 0x20;
}

// Asks the source itself for its length instead of working it out from the handle's position.
int32_t SourceCount(const CreatureList* list) {
    return IsCart(list) ? GbCart_GetListLength(list->source, list->slot, list->index)
                        : Save_GetBlockCount(list->source, list->index);
}

// Accepts null, so the result of a failed open can be passed straight in. The return value tells
// whether a save block was sealed, which makes it false for a cartridge list even when entries
// were written.
bool Close(CreatureList* list, bool valid) {
    if (list == nullptr) {
        return false;
    }
    // Worked out before the handle is freed, because both the source and the flag live in it.
    const bool seal = IsSave(list) && (list->flags & kCreatureListChanged) != 0;
    if (seal) {
        if (valid) {
            Save_UpdateBlockChecksum(list->source, list->index);
        } else {
            Save_SealBlockInvalid(list->source, list->index);
        }
    }
    Heap_FreeScratch(list);
    return seal;
}

}  // namespace

void CreatureList_InitCartSource(CreatureList* list) {
    const int32_t s = list->source;
    // Emptying comes before the length is read below, so the count is taken from the list after
    // truncation.
    if (list->mode == kCreatureListWrite) {
        GbCart_TruncateList(s, list->slot, list->index, 0);
    }
    if (list->mode != kCreatureListRead) {
        list->flags |= kCreatureListChanged;
    }
    list->entry_size = int16_t(GbCart_GetListElementSize(s));
    list->capacity = int16_t(GbCart_GetListCapacity(s));
    list->count = uint8_t(GbCart_GetListLength(s, list->slot, list->index));
    // Appending to a list of 12 entries starts at position 12; the other modes start at 0.
    list->position = list->mode == kCreatureListAppend ? list->count : 0;
}

void CreatureList_InitSaveSource(CreatureList* list) {
    const int32_t s = list->source;
    // Only write mode marks the block changed here. An append that never writes successfully
    // therefore closes without sealing.
    if (list->mode == kCreatureListWrite) {
        list->flags |= kCreatureListChanged;
        Save_SetBlockCount(s, list->index, 0);
    }
    list->entry_size = int16_t(Save_GetBlockElementSize(s));
    list->capacity = int16_t(Save_GetBlockCapacity(s));
    list->count = uint8_t(Save_GetBlockCount(s, list->index));
    list->position = list->mode == kCreatureListAppend ? list->count : 0;
}

CreatureList* CreatureList_Open(int32_t source, int32_t slot, int32_t index, int32_t mode) {
    // The unsigned cast turns a negative slot into a large number, so one comparison refuses both
    // ends. Save sources go through this check too.
    if (uint32_t(slot) > 3) {
        return nullptr;
    }
    auto* list = static_cast<CreatureList*>(Heap_AllocScratch(sizeof(CreatureList)));
    if (list == nullptr) {
        return nullptr;
    }
    *list = {};
    list->mode = uint8_t(mode);
    list->source = uint8_t(source);
    list->slot = uint8_t(slot);
    list->index = uint8_t(index);
    // A source of neither kind still yields a handle, but its count and capacity stay 0 and both
    // transfer functions return 0 for it.
    if (IsCart(list)) {
        CreatureList_InitCartSource(list);
    } else if (IsSave(list)) {
        CreatureList_InitSaveSource(list);
    }
    return list;
}

CreatureList* CreatureList_OpenWithHeader(int32_t source, int32_t slot, int32_t index, const char* name,
                                          uint16_t value) {
    CreatureList* list = CreatureList_Open(source, slot, index, kCreatureListWrite);
    if (list != nullptr && (source & 0xF0) != 0) {
        Save_SetBlockHeader(source, index, 0, name, value);
    }
    return list;
}

int32_t CreatureList_Read(void* records, int32_t n, CreatureList* list) {
    if (n <= 0 || !(IsSave(list) || IsCart(list))) {
        return 0;
    }
    auto* out = static_cast<uint8_t*>(records);
    int32_t read = 0;
    // The position is checked against the capacity too: a source's count is not trusted further.
    while (read < n && list->position < list->count && list->position < list->capacity) {
        const int32_t ok = IsCart(list) ? GbCart_ReadListEntry(list->source, list->slot, list->index, list->position, out)
                                        : Save_ReadBlockEntry(list->source, list->index, list->position, out);
        // The position stays on the entry that failed, and the return value counts just the
        // entries before it.
        if (ok == 0) {
            break;
        }
        list->position++;
        read++;
        out += list->entry_size;
    }
    return read;
}

int32_t CreatureList_Write(const void* records, int32_t n, CreatureList* list) {
    if (n <= 0 || !(IsSave(list) || IsCart(list))) {
        return 0;
    }
    const auto* in = static_cast<const uint8_t*>(records);
    int32_t written = 0;
    // The bound is the capacity, not the count, so writing can overwrite entries and also extend
    // the list.
    while (written < n && list->position < list->capacity) {
        const int32_t ok = IsCart(list) ? GbCart_WriteListEntry(list->source, list->slot, list->index, list->position, in)
                                        : Save_WriteBlockEntry(list->source, list->index, list->position, in);
        // Refreshed even after a failed write, so the handle's count follows what the source
        // reports.
        list->count = uint8_t(SourceCount(list));
        if (ok == 0) {
            break;
        }
        list->position++;
        list->flags |= kCreatureListChanged;
        written++;
        in += list->entry_size;
    }
    return written;
}

int32_t CreatureList_Seek(CreatureList* list, int32_t position) {
    // A position equal to the count is allowed, as the place to append. With 12 entries, 12 is
    // accepted and 13 is refused with the position unchanged.
    if (position < 0 || position > list->count) {
        return 0;
    }
    list->position = int16_t(position);
    return 1;
}

bool CreatureList_Close(CreatureList* list) {
    return Close(list, true);
}

bool CreatureList_CloseInvalidate(CreatureList* list) {
    return Close(list, false);
}
