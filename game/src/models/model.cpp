/*
 * Loads model files from one archive slot, finds geo layouts in them and builds node graphs, with
 * a preload table on top. A geo lookup works on a file that is already loaded: it runs the file's
 * entry to get the header, then reads one big-endian word from the table the header names. The
 * build functions go through that lookup, so the file has to be loaded first, as Preload_LoadFile
 * does. Addresses read from a file are checked against its image before they are followed, and a
 * failed lookup yields 0, which the builders turn into null.
 */
#include "model.h"

#include <cstring>

#include "kernel/archive.h"
#include "kernel/assets.h"
#include "models/geo.h"
#include "models/model_loader.h"
#include "pending/pending.h"
#include "host/address/address.h"
#include "host/address/fragments.h"
#include "kernel/rom.h"

namespace {

uint32_t Be32(const uint8_t* b) {
    return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
}

RomArchive* Models() {
    return archive_common_slot(kSlotModels);
}

// The loaded file n, or null.
uint8_t* LoadedFile(int32_t n) {
    return static_cast<uint8_t*>(Archive_PeekLoaded(Models(), n));
}

// A pointer to `bytes` bytes at a console address, only when they lie inside the file's image
// (its memory size from the swapped fragment header).
const uint8_t* InsideImage(const uint8_t* file, uint32_t address, uint64_t bytes) {
    uint32_t size;
    std::memcpy(&size, file + 28, 4);
    auto* p = reinterpret_cast<const uint8_t*>(Seg_ToPointer(address));
    // The sum is taken in 64 bits so that it cannot wrap. With a size of 0x1000, 12 bytes at
    // offset 0xFF4 end exactly at 0x1000 and pass; at offset 0xFF8 they do not.
    if (p == nullptr || p < file || uint64_t(p - file) + bytes > size) {
        return nullptr;
    }
    return p;
}

// The geo-table word i of loaded file n; 0 when the file is not loaded or any step leaves the
// image.
uint32_t GeoWord(int32_t n, int32_t i, uint8_t** file_out) {
    uint8_t* file = LoadedFile(n);
    if (file == nullptr || i < 0) {
        return 0;
    }
    uint32_t header_address = vblob_run_entry(file, 0, 0);
    const uint8_t* header = InsideImage(file, header_address, 12);
    if (header == nullptr) {
        return 0;
    }
    // The header check above asked for 12 bytes so that the word at 8 is covered. Table entries
    // are 4 bytes, so i = 3 reads 12 bytes past the table's start; the image's end is what limits
    // i from above.
    const uint8_t* word = InsideImage(file, Be32(header + 8) + 4u * uint32_t(i), 4);
    if (word == nullptr) {
        return 0;
    }
    if (file_out != nullptr) {
        *file_out = file;
    }
    return Be32(word);
}

// The callback's argument is the address of entry n's handle, which tells it which entry the block
// belonged to.
void SetFreedCallback(RomArchive* a, int32_t n, void* block) {
    Heap_SetBlockCallback(block, reinterpret_cast<uint64_t>(&a->entries[n].handle), Archive_OnEntryFreed);
}

}  // namespace

void* ModelArchive_LoadFile(int32_t n) {
    RomArchive* a = Models();
    if (a == nullptr || n < 0 || uint32_t(n) >= a->count) {
        return nullptr;
    }
    void* block = Archive_GetEntry(a, uint32_t(n));
    if (block != nullptr) {
        SetFreedCallback(a, n, block);
    }
    return block;
}

// No freed callback is set here, unlike in ModelArchive_LoadFile: the memory comes from the
// caller's arena.
void* ModelArchive_LoadFileInArena(HeapArena* arena, int32_t n) {
    RomArchive* a = Models();
    if (a == nullptr || arena == nullptr || n < 0 || uint32_t(n) >= a->count) {
        return nullptr;
    }
    return Archive_GetEntryInArena(arena, a, uint32_t(n));
}

uint32_t ModelArchive_GetGeoAddress(int32_t n, int32_t i) {
    return GeoWord(n, i, nullptr);
}

uint32_t ModelArchive_GetFirstGeoAddress(int32_t n) {
    return GeoWord(n, 0, nullptr);
}

void* ModelArchive_BuildGeo(HeapArena* arena, int32_t n, int32_t i) {
    uint8_t* file = nullptr;
    uint32_t address = GeoWord(n, i, &file);
    if (address == 0) {
        return nullptr;
    }
    GraphNode* root = Geo_BuildGraph(arena, address);
    if (root == nullptr) {
        return nullptr;
    }
    // GeoWord sets file whenever it answers a nonzero address, so file is not null from here on.
    model_desc_register(arena, file);
    node_set_model_image(root, file);
    return root;
}

void* ModelArchive_BuildFirstGeo(HeapArena* arena, int32_t n) {
    return ModelArchive_BuildGeo(arena, n, 0);
}

void* ModelArchive_BuildGeoTinted(HeapArena* arena, int32_t n, int32_t i, int32_t shift) {
    void* root = ModelArchive_BuildGeo(arena, n, i);
    if (root != nullptr && shift != 0) {
        Model_ApplyHueShift(static_cast<GraphNode*>(root), shift);
    }
    return root;
}

void* ModelArchive_BuildFirstGeoTinted(HeapArena* arena, int32_t n, int32_t shift) {
    return ModelArchive_BuildGeoTinted(arena, n, 0, shift);
}

// A null table is allocated from the arena, otherwise the caller's storage is used. Both come back
// zeroed, so a row that was not preloaded reads as a null model and address 0.
PreloadTable* Preload_InitTable(HeapArena* arena, PreloadTable* table) {
    if (table == nullptr) {
        table = static_cast<PreloadTable*>(Heap_ArenaAlloc(arena, sizeof(PreloadTable), 4));
        if (table == nullptr) {
            return nullptr;
        }
    }
    std::memset(table, 0, sizeof *table);
    return table;
}

void Preload_LoadFile(PreloadTable* table, int32_t n) {
    if (n < 0 || n >= kPreloadRows) {
        return;
    }
    PreloadRow& row = table->rows[n];
    int32_t before = Heap_GetFreeSize();
    // The result is not tested: for a file that is not loaded, the lookup below gives 0 and the
    // build gives null.
    ModelArchive_LoadFile(n);
    row.geo_address = ModelArchive_GetFirstGeoAddress(n);
    // The graph's size is unknown before it is built, so the arena starts with all the free heap.
    // The trim has to come before the free size is read again, or the row would be charged for the
    // whole arena. With 900000 bytes free before and 860000 after, file and graph together count
    // as 40000.
    HeapArena* arena = Heap_CreateArena(uint32_t(Heap_GetFreeSize()), 0);
    row.model = arena != nullptr ? ModelArchive_BuildFirstGeo(arena, n) : nullptr;
    if (arena != nullptr) {
        Heap_TrimArena(arena);
    }
    uint32_t used = uint32_t(before - Heap_GetFreeSize());
    row.heap_used = used;
    table->total += used;
}

void Preload_LoadFiles(PreloadTable* table, const uint16_t* list, size_t count) {
    const size_t n = count < size_t(kPreloadRows) ? count : size_t(kPreloadRows);
    // A value from kPreloadRows to 0x7FFF does not end the list; Preload_LoadFile skips it.
    for (size_t i = 0; i < n && (list[i] & 0x8000) == 0; i++) {
        Preload_LoadFile(table, list[i]);
    }
}

uint32_t Preload_GetGeoAddress(const PreloadTable* table, uint32_t n) {
    return n < uint32_t(kPreloadRows) ? table->rows[n].geo_address : 0;
}

void* Preload_GetModel(const PreloadTable* table, uint32_t n) {
    return n < uint32_t(kPreloadRows) ? table->rows[n].model : nullptr;
}
