// Cartridge files through the loader's scratch buffer.
#include <cstdio>
#include <cstring>

#include "kernel/archive.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel/rom.h"
#include "models/model_loader.h"

namespace {

// Whether `bytes` fit at a destination: inside its heap block when it lies in one.
bool Fits(const void* destination, uint64_t bytes) {
    void* block = Heap_FindBlock(destination, nullptr);
    if (block == nullptr) {
        return true;
    }
    const auto* end = static_cast<const uint8_t*>(block) + Heap_GetBlockSize(block);
    return static_cast<const uint8_t*>(destination) + bytes <= end;
}

void* Take(HeapArena* arena, void* destination, uint64_t bytes) {
    if (destination != nullptr) {
        return Fits(destination, bytes) ? destination : nullptr;
    }
    return arena != nullptr && bytes <= 0x7FFFFFFF ? Heap_ArenaAlloc(arena, int32_t(bytes), 16) : nullptr;
}

// A picture file in the scratch buffer (its header already in host order), decoded; in an arena
// only the bytes the decoder produced stay taken.
void* Asset_DecodeJpegInto(HeapArena* arena, void* destination, const uint8_t* file, uint32_t size) {
    const auto* pic = reinterpret_cast<const PicFile*>(file);
    if (pic->stream_offset >= size) {
        return nullptr;
    }
    const uint64_t mark = arena != nullptr ? arena->used : 0;
    void* out = Take(arena, destination, uint64_t(pic->pixel_size) + 256);
    if (out == nullptr) {
        return nullptr;
    }
    const uint32_t produced =
        Jpeg_Decode(out, pic->pixel_size + 256, file + pic->stream_offset, size - pic->stream_offset);
    if (destination != nullptr) {
        return destination;
    }
    Heap_RewindArena(arena, mark + produced);
    return produced != 0 ? out : nullptr;
}

// A compressed file in the scratch buffer (its header already in host order), expanded.
void* Asset_DecompressSzpInto(HeapArena* arena, void* destination, uint8_t* file) {
    const auto* szp = reinterpret_cast<const SzpFile*>(file);
    void* out = Take(arena, destination, szp->decompressed_size);
    if (out == nullptr || !Szp_Decompress(file, out)) {
        return nullptr;
    }
    return out;
}

// Bytes of a plain file in the scratch buffer, copied.
void* Asset_CopyInto(HeapArena* arena, void* destination, const uint8_t* file, uint32_t offset, uint32_t bytes) {
    void* out = Take(arena, destination, bytes);
    if (out != nullptr) {
        std::memcpy(out, file + offset, bytes);
    }
    return out;
}

// A loaded fragment image set up in its slot, its data only (the code is the program's).
void Asset_InstallFragment(HeapArena* arena, uint32_t slot, uint8_t* image) {
    Frag_SetDataOnly(true);
    Frag_InstallInArena(arena, slot, image);
    Frag_SetDataOnly(false);
}

void* Asset_LoadArchiveRange(HeapArena* arena, void* destination, const RomArchive* archive,
                             const RomArchiveEntry& entry, uint8_t* scratch, uint32_t scratch_size) {
    const uint32_t start = archive->base + entry.offset;
    return Asset_LoadRomFile(arena, destination, start, start + entry.size, scratch, scratch_size);
}

}  // namespace

void* Asset_LoadRomFile(HeapArena* arena, void* destination, uint32_t start, uint32_t end, uint8_t* scratch,
                        uint32_t scratch_size) {
    if (end < start || scratch == nullptr) {
        return nullptr;
    }
    const uint32_t size = (end - start + 15) & ~15u;
    if (scratch_size < size || !Rom_Read(scratch, start, end, 0)) {
        return nullptr;
    }
    if (std::memcmp(scratch, "PRES", 4) == 0 && std::memcmp(scratch + 4, "JPEG", 4) == 0) {
        Jpeg_SwapHeader(scratch);
        return Asset_DecodeJpegInto(arena, destination, scratch, size);
    }
    if (std::memcmp(scratch, "PERS-SZP", 8) == 0) {
        Szp_SwapHeader(scratch);
        return Asset_DecompressSzpInto(arena, destination, scratch);
    }
    return Asset_CopyInto(arena, destination, scratch, 0, size);
}

void* Asset_LoadArchiveEntry(HeapArena* arena, void* destination, RomArchive* archive, uint32_t n, uint8_t* scratch,
                             uint32_t scratch_size) {
    if (archive == nullptr || n >= archive->count) {
        return nullptr;
    }
    RomArchiveEntry& entry = archive->entries[n];
    if (archive->flags & kArchiveInMemory) {
        return reinterpret_cast<uint8_t*>(archive) + entry.offset;
    }
    if ((archive->flags & kArchiveNeverCache) == 0 && entry.handle != 0) {
        return handle_to_pointer(entry.handle);
    }
    auto* data =
        static_cast<uint8_t*>(Asset_LoadArchiveRange(arena, destination, archive, entry, scratch, scratch_size));
    if (destination != nullptr || data == nullptr) {
        return data;
    }
    const uint32_t held = (entry.size + 15) & ~15u;
    if (held >= 16 && std::memcmp(data + 8, "FRAGMENT", 8) == 0) {
        const std::string fault = Frag_HeaderFault(data, held);
        if (!fault.empty()) {
            std::fprintf(stderr, "[rom] archive entry %u at 0x%x: %s; not loaded\n", n, archive->base + entry.offset,
                         fault.c_str());
            return nullptr;
        }
        Asset_InstallFragment(arena, archive->fragment_slot, data);
    }
    // A never-cached archive gets a new copy each time: its previous handle goes back.
    if (entry.handle != 0) {
        handle_release(entry.handle);
    }
    entry.handle = handle_from_pointer(data);
    return data;
}
