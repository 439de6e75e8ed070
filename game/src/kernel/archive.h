// Archives with a cached index: a header and entry table read from the cartridge (whole, or the
// index only), whose entries load through the file loaders of rom.h. An entry that is a fragment
// image is installed as data into the archive's fragment slot. Loaded entries are remembered by
// handle (rom.h), so a second request answers the same block until it is freed. Every loader
// answers null on heap exhaustion or a fault in the file, freeing what it made.
#pragma once

#include <cstdint>

#include "heap.h"

struct RomArchiveEntry {
    uint32_t offset;
    uint32_t size;
    uint32_t handle;
    uint32_t kept;
};
struct RomArchive {
    uint16_t flags;
    uint16_t fragment_slot;
    uint32_t base;
    uint32_t kept;
    uint32_t count;
    RomArchiveEntry entries[1];
};
constexpr uint16_t kArchiveInMemory = 1;
constexpr uint16_t kArchiveIndexOnly = 2;
constexpr uint16_t kArchiveNeverCache = 4;

RomArchive* Archive_Open(uint32_t start, uint32_t end, int mode, int never_cache);
// A header and its count of entries as read from the cartridge, brought to host order in place.
void Archive_SwapIndex(RomArchive* archive);
void Archive_Close(RomArchive* archive);
void* Archive_ReadRange(HeapArena* arena, RomArchive* archive, uint32_t n);
void* Archive_LoadEntry(HeapArena* arena, RomArchive* archive, uint32_t n);
void* Archive_GetEntry(RomArchive* archive, uint32_t n);
void* Archive_GetEntryInArena(HeapArena* arena, RomArchive* archive, uint32_t n);
void* Archive_PeekEntry(RomArchive* archive, uint32_t n);
