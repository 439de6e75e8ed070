/*
 * Reads archives from the cartridge, converts their big-endian index to host order in place and
 * hands out their entries by number. Opening yields one heap block that holds the index, plus the
 * entries themselves in mode 0. Archive_LoadEntry adds an entry's offset to the archive's base,
 * reads the bytes, installs a fragment image as data and records a handle in the entry. Later
 * requests and Archive_PeekEntry start from that handle. An index must be converted exactly once
 * before its count or entries are used.
 */
#include "archive.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "fragment.h"
#include "rom.h"

namespace {

uint32_t Be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
uint16_t Be16(const uint8_t* p) {
    return uint16_t((p[0] << 8) | p[1]);
}
void SwapWords(void* p, size_t count) {
    auto* w = static_cast<uint8_t*>(p);
    for (size_t i = 0; i < count; i++, w += 4) {
        uint32_t v = Be32(w);
        std::memcpy(w, &v, 4);
    }
}

// The first four bytes are two 16-bit fields, so they are converted as halves: 00 02 00 07 gives
// flags 2 and slot 7. The three words after them come before the entries because the number of
// entries to convert is read from count.
void SwapArchive(RomArchive* a, bool header_only) {
    auto* b = reinterpret_cast<uint8_t*>(a);
    uint16_t flags = Be16(b);
    uint16_t slot = Be16(b + 2);
    a->flags = flags;
    a->fragment_slot = slot;
    SwapWords(b + 4, 3);
    if (!header_only) {
        SwapWords(a->entries, size_t(a->count) * 4);
    }
}

} // namespace

void Archive_SwapIndex(RomArchive* archive) {
    SwapArchive(archive, false);
}

RomArchive* Archive_Open(uint32_t start, uint32_t end, int mode, int never_cache) {
    RomArchive* a = nullptr;
    if (mode == 0) {
        a = static_cast<RomArchive*>(Rom_LoadFile(start, end, 0, 0));
        if (a == nullptr) {
            return nullptr;
        }
        SwapArchive(a, true);
        // Checked in 64 bits before an entry is touched: in 32 bits a count of 0x10000000 would
        // wrap to a size of 16 and pass. With 3 entries the index needs 64 bytes.
        if (uint64_t(16) + uint64_t(a->count) * 16 > game_heap_block_size(a)) {
            std::fprintf(stderr, "[rom] archive at 0x%x: index longer than the file\n", start);
            Heap_Free(a);
            return nullptr;
        }
        SwapWords(a->entries, size_t(a->count) * 4);
        a->flags |= kArchiveInMemory;
    } else if (mode == 1 || mode == 2) {
        int side = mode == 1 ? 0 : 1;
        auto* head = static_cast<RomArchive*>(Rom_LoadFile(start, start + 32, side, 0));
        if (head == nullptr) {
            return nullptr;
        }
        SwapArchive(head, true);
        uint32_t count = head->count;
        Heap_Free(head);
        if (count > 0x0FFFFFFF) {
            return nullptr;
        }
        a = static_cast<RomArchive*>(Rom_LoadFile(start, start + 16 + 16 * count, side, 0));
        if (a == nullptr) {
            return nullptr;
        }
        Archive_SwapIndex(a);
        if (mode == 1) {
            a->flags |= kArchiveIndexOnly;
        }
        if (never_cache == 1) {
            a->flags |= kArchiveNeverCache;
        }
    } else {
        return nullptr;
    }
    // Replaces whatever the file held in this field; entry offsets are added to this address.
    a->base = start;
    return a;
}

void Archive_Close(RomArchive* archive) {
    Heap_Free(archive);
}

void* Archive_ReadRange(HeapArena* arena, RomArchive* archive, uint32_t n) {
    if (archive == nullptr || n >= archive->count) {
        return nullptr;
    }
    const RomArchiveEntry& e = archive->entries[n];
    uint32_t start = archive->base + e.offset;
    return Rom_ReadInto(arena, start, start + e.size, 0, e.size, 0);
}

void* Archive_LoadEntry(HeapArena* arena, RomArchive* archive, uint32_t n) {
    if (archive == nullptr || n >= archive->count) {
        return nullptr;
    }
    RomArchiveEntry& e = archive->entries[n];
    if (archive->flags & kArchiveInMemory) {
        return reinterpret_cast<uint8_t*>(archive) + e.offset;
    }
    // A handle that no longer resolves to a block falls through to a new read. A hit is returned
    // whichever arena was asked for.
    if (!(archive->flags & kArchiveNeverCache) && e.handle != 0) {
        if (void* cached = handle_to_pointer(e.handle)) {
            return cached;
        }
    }
    uint32_t start = archive->base + e.offset;
    void* data = arena != nullptr ? Rom_LoadFileInto(arena, start, start + e.size) : Rom_LoadFile(start, start + e.size, 0, 0);
    if (data == nullptr) {
        return nullptr;
    }
    auto* bytes = static_cast<uint8_t*>(data);
    // The size test comes first so that a short entry is not compared past its end.
    if (e.size >= 32 && std::memcmp(bytes + 8, "FRAGMENT", 8) == 0) {
        const uint32_t held = arena != nullptr ? e.size : Heap_GetBlockSize(data);
        const std::string fault = Frag_HeaderFault(bytes, held);
        if (!fault.empty()) {
            std::fprintf(stderr, "[rom] archive entry %u at 0x%x: %s; not loaded\n", n, start, fault.c_str());
            if (arena == nullptr) {
                Heap_Free(data);
            }
            return nullptr;
        }
        Frag_SetDataOnly(true);
        if (arena != nullptr) {
            Frag_InstallInArena(arena, archive->fragment_slot, bytes);
        } else {
            Frag_Install(archive->fragment_slot, bytes);
        }
        Frag_SetDataOnly(false);
    }
    // Recorded for never-cache archives too: loads there skip it, but Archive_PeekEntry still
    // looks up the latest block.
    e.handle = handle_from_pointer(data);
    return data;
}

void* Archive_GetEntry(RomArchive* archive, uint32_t n) {
    return Archive_LoadEntry(nullptr, archive, n);
}

void* Archive_GetEntryInArena(HeapArena* arena, RomArchive* archive, uint32_t n) {
    return Archive_LoadEntry(arena, archive, n);
}

void* Archive_PeekEntry(RomArchive* archive, uint32_t n) {
    if (archive == nullptr || n >= archive->count) {
        return nullptr;
    }
    if (archive->flags & kArchiveInMemory) {
        return reinterpret_cast<uint8_t*>(archive) + archive->entries[n].offset;
    }
    return handle_to_pointer(archive->entries[n].handle);
}
