/*
 * Reads cartridge ranges into memory and unpacks them by the tag at their start: plain bytes, an
 * SZP container or a picture. The loaders put the result in a heap block or an arena, and keep
 * their temporaries in the heap until the result is finished. Container headers are big-endian and
 * are swapped in place before their fields are used. The rest keeps a table of numeric handles for
 * host pointers, and the ROM offset table, which is loaded through the same file loader.
 */
#include "rom.h"

#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "dma.h"
#include "game_os.h"
#include "host/address/szp.h"

namespace {

constexpr int kPostTries = 8;

// Builds the value byte by byte, so neither the host's byte order nor the pointer's alignment
// matters.
uint32_t Be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
// Rewrites big-endian words in host order, in place. On a little-endian host a second pass would
// undo the first, so each header must be swapped exactly once.
void SwapWords(void* p, size_t count) {
    auto* w = static_cast<uint8_t*>(p);
    for (size_t i = 0; i < count; i++, w += 4) {
        uint32_t v = Be32(w);
        std::memcpy(w, &v, 4);
    }
}

int Other(int side) {
    return side == 0 ? 1 : 0;
}

enum class Kind { Plain, Szp, Picture };

// Compares the first eight bytes, so the probe must hold at least that many.
Kind KindOf(const uint8_t* probe) {
    if (std::memcmp(probe, "PRES", 4) == 0 && std::memcmp(probe + 4, "JPEG", 4) == 0) {
        return Kind::Picture;
    }
    if (std::memcmp(probe, "PERS", 4) == 0 && std::memcmp(probe + 4, "-SZP", 4) == 0) {
        return Kind::Szp;
    }
    return Kind::Plain;
}

// A heap block's size for bounds; 0 when the pointer is not a block's data.
size_t HeldBytes(const void* p) {
    return game_heap_block_size(p);
}

} // namespace

// Splits the range into pieces of at most kDmaChunk and waits for each one. An empty range
// succeeds without a read. After a failure the destination may already hold the earlier pieces.
bool Rom_Read(void* destination, uint32_t start, uint32_t end, uint32_t) {
    auto* p = static_cast<uint8_t*>(destination);
    for (uint32_t at = start; at < end;) {
        int32_t n = int32_t(end - at < kDmaChunk ? end - at : kDmaChunk);
        bool posted = false;
        for (int i = 0; i < kPostTries && !posted; i++) {
            // A zero answer from the post means success, hence the negation.
            posted = !Dma_PostReadAndWait(p, at, n);
            if (!posted) {
                // Other threads get to run between tries; a piece is given up after kPostTries of
                // them.
                ultra_yield_thread();
            }
        }
        if (!posted) {
            std::fprintf(stderr, "[dma] cartridge read at 0x%x: no request could be posted (scratch pool empty)\n", at);
            return false;
        }
        p += n;
        at += uint32_t(n);
    }
    return true;
}

// The buffer takes its length from size, not from the range, so size must be at least end - start.
// When the read fails a heap buffer is freed here, while arena space stays taken.
void* Rom_ReadInto(HeapArena* arena, uint32_t start, uint32_t end, uint32_t, uint32_t size, int side) {
    void* buffer = arena != nullptr ? Heap_ArenaAlloc(arena, int32_t(size), 16) : Heap_Alloc(size, side);
    if (buffer == nullptr) {
        return nullptr;
    }
    if (!Rom_Read(buffer, start, end, 0)) {
        if (arena == nullptr) {
            Heap_Free(buffer);
        }
        return nullptr;
    }
    return buffer;
}

namespace {

// The shared body of the two file loaders: the result comes from the arena when one is given.
void* LoadFile(HeapArena* arena, uint32_t start, uint32_t end, int side) {
    // An empty range is no file: probing it would read the next file's header as its own.
    if (end <= start) {
        return nullptr;
    }
    // Temporaries go to the side opposite the result: side 1 for a result on side 0. With an arena
    // they take side 1.
    int temp_side = arena != nullptr ? 1 : Other(side);
    auto* probe = static_cast<uint8_t*>(Heap_Alloc(24, temp_side));
    if (probe == nullptr) {
        return nullptr;
    }
    if (!Rom_Read(probe, start, start + 24, 0)) {
        Heap_Free(probe);
        return nullptr;
    }
    uint32_t length = end - start;
    // Rounds up to a multiple of 16: 33 becomes 48, 32 stays 32.
    uint32_t rounded = (length + 15) & ~15u;
    void* result = nullptr;
    // A file shorter than a container's header is plain bytes, whatever follows it.
    Kind kind = length >= 24 ? KindOf(probe) : Kind::Plain;
    auto alloc = [&](uint32_t size) -> void* {
        return arena != nullptr ? Heap_ArenaAlloc(arena, int32_t(size), 16) : Heap_Alloc(size, side);
    };
    if (kind == Kind::Plain) {
        result = alloc(rounded);
        // Only length bytes are read, so the up to 15 bytes of rounding after them are not filled
        // by this read.
        if (result != nullptr && !Rom_Read(result, start, end, 0)) {
            if (arena == nullptr) {
                Heap_Free(result);
            }
            result = nullptr;
        }
    } else {
        // Top-side temporaries are freed newest first: the file, then the probe.
        auto* file = static_cast<uint8_t*>(Heap_Alloc(rounded, temp_side));
        if (file != nullptr && Rom_Read(file, start, end, 0)) {
            if (kind == Kind::Picture) {
                if (arena != nullptr) {
                    // Jpeg_DecodeInto swaps the header itself, so it must get the file unswapped.
                    // The file starts its heap block, so the same pointer serves as both
                    // arguments.
                    result = Jpeg_DecodeInto(arena, file, file, 0);
                } else {
                    Jpeg_SwapHeader(file);
                    auto* pic = reinterpret_cast<PicFile*>(file);
                    uint32_t room = pic->pixel_size + 256;
                    result = Heap_Alloc(room, side);
                    if (result != nullptr) {
                        // Measured from the file's true length, so the rounding is not taken for
                        // stream data. An offset at or past the end gives 0, which is handled as a
                        // failed decode.
                        size_t stream_size = pic->stream_offset < length ? length - pic->stream_offset : 0;
                        uint32_t produced = stream_size > 0
                                                ? Jpeg_Decode(result, room, file + pic->stream_offset, stream_size)
                                                : 0;
                        if (produced == 0) {
                            Heap_Free(result);
                            result = nullptr;
                        } else if (side == 0) {
                            // The block was allocated with 256 bytes over the pixel size; on side
                            // 0 it is cut to what the decoder produced, on side 1 it keeps its
                            // full size.
                            Heap_Resize(result, produced);
                        }
                    }
                }
            } else if (arena != nullptr) {
                result = Szp_DecompressInto(arena, file, file, 0);
            } else {
                // The swap has to come first: total_size, read next, sizes the result.
                Szp_SwapHeader(file);
                result = Heap_Alloc(reinterpret_cast<SzpFile*>(file)->total_size, side);
                if (result != nullptr && !Szp_Decompress(file, result)) {
                    Heap_Free(result);
                    result = nullptr;
                }
            }
        }
        // The file sits on the other side, so freeing it never touches the result.
        if (file != nullptr) {
            Heap_Free(file);
        }
    }
    Heap_Free(probe);
    return result;
}

} // namespace

void* Rom_LoadFile(uint32_t start, uint32_t end, int side, uint32_t) {
    if (side != 0 && side != 1) {
        return nullptr;
    }
    return LoadFile(nullptr, start, end, side);
}

void* Rom_LoadFileInto(HeapArena* arena, uint32_t start, uint32_t end) {
    if (arena == nullptr) {
        return nullptr;
    }
    // The side passed here has no effect, as the arena decides where the result goes.
    return LoadFile(arena, start, end, 0);
}

// Compressed files.

void Szp_SwapHeader(void* file) {
    // Skips the eight tag bytes and swaps bytes 8-23. The patch table from byte 24 on stays
    // big-endian, which is why Szp_Decompress reads its offsets with Be32.
    SwapWords(static_cast<uint8_t*>(file) + 8, 4);
}

bool Yay0_Decompress(const void* stream, size_t stream_size, void* destination, size_t destination_size) {
    auto* s = static_cast<const uint8_t*>(stream);
    // The length word at bytes 4-7 is read only once the stream is known to have 16 bytes.
    if (stream_size < 16) {
        return false;
    }
    size_t length = Be32(s + 4);
    size_t produced = 0;
    SzpStatus status = szp_decode_stream(s, stream_size, static_cast<uint8_t*>(destination), destination_size,
                                         length, &produced);
    return status == SzpStatus::Ok;
}

// Expects the header already swapped and file to be the start of a heap block, whose size bounds
// the stream and the patch table. Returning false can leave the destination partly written; the
// caller still owns both buffers.
bool Szp_Decompress(void* file, void* destination) {
    auto* f = static_cast<SzpFile*>(file);
    auto* bytes = static_cast<uint8_t*>(file);
    auto* out = static_cast<uint8_t*>(destination);
    size_t held = HeldBytes(file);
    size_t room = HeldBytes(destination);
    // A destination that is no heap block, such as arena memory, has no size to look up, so the
    // header's total_size is trusted. A larger block is capped: 112 bytes held for a total_size of
    // 100 gives a room of 100.
    if (room == 0) {
        room = f->total_size;
    }
    if (room > f->total_size) {
        room = f->total_size;
    }
    if (held == 0 || f->stream_offset >= held) {
        std::fprintf(stderr, "[rom] compressed file: stream outside the file\n");
        return false;
    }
    size_t length = f->decompressed_size < room ? f->decompressed_size : room;
    size_t produced = 0;
    SzpStatus status = szp_decode_stream(bytes + f->stream_offset, held - f->stream_offset, out, room, length,
                                         &produced);
    if (status != SzpStatus::Ok) {
        std::fprintf(stderr, "[rom] compressed file: %s\n", szp_status_text(status));
        return false;
    }
    // The table starts at byte 24 with eight bytes per entry, so three patches need 48 bytes. The
    // 64-bit sum keeps a huge count from wrapping past the check.
    if (uint64_t(24) + uint64_t(f->patch_count) * 8 > held) {
        std::fprintf(stderr, "[rom] compressed file: patch table outside the file\n");
        return false;
    }
    for (uint32_t i = 0; i < f->patch_count; i++) {
        const uint8_t* patch = bytes + 24 + size_t(i) * 8;
        // An entry is four bytes of data, then the big-endian output offset they go to. The data
        // is copied unswapped, and an entry that would reach past the room is skipped.
        uint32_t at = Be32(patch + 4);
        if (uint64_t(at) + 4 <= room) {
            std::memcpy(out + at, patch, 4);
        }
    }
    if (length < room) {
        std::memset(out + length, 0, room - length);
    }
    return true;
}

// Swaps the header itself, so pass a freshly read file, and only once. The file must start a heap
// block, because Szp_Decompress looks up its size. The file stays the caller's to free.
void* Szp_DecompressInto(HeapArena* arena, void* file_block, void* file, int side) {
    Szp_SwapHeader(file);
    auto* f = static_cast<SzpFile*>(file);
    void* result = arena != nullptr ? Heap_ArenaAlloc(arena, int32_t(f->total_size), 16) : Heap_Alloc(f->total_size, side);
    (void)file_block;
    if (result != nullptr && !Szp_Decompress(file, result)) {
        if (arena == nullptr) {
            Heap_Free(result);
        }
        return nullptr;
    }
    return result;
}

void Jpeg_SwapHeader(void* file) {
    SwapWords(static_cast<uint8_t*>(file) + 8, 2);
}

// Swaps the header itself, so it must get an unswapped file. The stream is bounded by the size of
// file_block; if that is not a heap block the size is 0 and the decode fails.
void* Jpeg_DecodeInto(HeapArena* arena, void* file_block, void* file, int side) {
    Jpeg_SwapHeader(file);
    auto* pic = static_cast<PicFile*>(file);
    size_t held = HeldBytes(file_block);
    size_t stream_size = pic->stream_offset < held ? held - pic->stream_offset : 0;
    uint32_t room = pic->pixel_size + 256;
    auto* stream = static_cast<uint8_t*>(file) + pic->stream_offset;
    if (arena == nullptr) {
        void* result = Heap_Alloc(room, side);
        if (result == nullptr) {
            return nullptr;
        }
        uint32_t produced = stream_size > 0 ? Jpeg_Decode(result, room, stream, stream_size) : 0;
        if (produced == 0) {
            Heap_Free(result);
            return nullptr;
        }
        return result;
    }
    // Remembered before the allocation, so that a failed decode also gives back any alignment
    // padding.
    uint64_t mark = arena->used;
    auto* start = static_cast<uint8_t*>(Heap_ArenaAlloc(arena, int32_t(room), 16));
    if (start == nullptr) {
        return nullptr;
    }
    uint32_t produced = stream_size > 0 ? Jpeg_Decode(start, room, stream, stream_size) : 0;
    if (produced == 0) {
        Heap_RewindArena(arena, mark);
        return nullptr;
    }
    // Gives back the unused end of the room: with start at offset 32, a room of 1256 and 900 bytes
    // produced, the arena ends at 932 instead of 1288.
    Heap_RewindArena(arena, uint64_t(start - arena->base) + produced);
    return start;
}

// Handles.

namespace {

// Counts slot 0 too, so at most 65535 pointers can have handles at once, and each handle fits in
// 16 bits.
constexpr uint32_t kHandleCount = 65536;
// Slot 0 is filled from the start so that handle 0 can stand for null.
std::vector<void*> g_handles(1, nullptr);
std::vector<uint32_t> g_free_handles;
std::unordered_map<void*, uint32_t> g_handle_of;

} // namespace

// A pointer keeps one handle until it is released, however often it is asked for. Released numbers
// are reused, latest first: after 1, 2 and 3, releasing 2 gives the next new pointer 2. A full
// table answers 0, the same as a null pointer.
uint32_t handle_from_pointer(void* pointer) {
    if (pointer == nullptr) {
        return 0;
    }
    auto it = g_handle_of.find(pointer);
    if (it != g_handle_of.end()) {
        return it->second;
    }
    uint32_t h;
    if (!g_free_handles.empty()) {
        h = g_free_handles.back();
        g_free_handles.pop_back();
        g_handles[h] = pointer;
    } else if (g_handles.size() < kHandleCount) {
        h = uint32_t(g_handles.size());
        g_handles.push_back(pointer);
    } else {
        return 0;
    }
    g_handle_of.emplace(pointer, h);
    return h;
}

void* handle_to_pointer(uint32_t handle) {
    return handle != 0 && handle < g_handles.size() ? g_handles[handle] : nullptr;
}

// There is no use count: one release ends the handle for all its holders, and its number may later
// name another pointer.
void handle_release(uint32_t handle) {
    // A second release must stop here, or the number would enter the free list twice and be given
    // to two pointers.
    if (handle == 0 || handle >= g_handles.size() || g_handles[handle] == nullptr) {
        return;
    }
    g_handle_of.erase(g_handles[handle]);
    g_handles[handle] = nullptr;
    g_free_handles.push_back(handle);
}

void handle_reset_for_tests() {
    g_handles.assign(1, nullptr);
    g_free_handles.clear();
    g_handle_of.clear();
}

// The ROM table.

namespace {

uint32_t g_rom_table[19];
// The table as the cartridge has it, before the language hook: the US message archive stays
// reachable for what compares the untranslated texts.
uint32_t g_rom_table_cartridge[19];
void (*g_language_hook)(uint32_t*, int);

} // namespace

// Set the hook before RomTable_Load, the one place that calls it; a hook set later waits for the
// next load.
void RomTable_SetLanguageHook(void (*hook)(uint32_t* table, int count)) {
    g_language_hook = hook;
}

void RomTable_Load() {
    uint32_t tag = HeapTag("ROMT");
    Heap_PushRegion(tag);
    // The range is 80 bytes, of which the 19 words use 76. If the load fails, both tables keep
    // what they held before, zeros on a first load.
    auto* block = static_cast<uint8_t*>(Rom_LoadFile(0x437720, 0x437770, 0, 0));
    if (block != nullptr) {
        for (int i = 0; i < 19; i++) {
            g_rom_table[i] = Be32(block + i * 4);
            g_rom_table_cartridge[i] = g_rom_table[i];
        }
        if (g_language_hook != nullptr) {
            g_language_hook(g_rom_table, 19);
        }
    }
    // The offsets have been copied out by now, so nothing here needs the block after its region is
    // popped.
    Heap_PopRegion(tag);
}

uint32_t RomTable_GetOffset(uint32_t n) {
    // An index above 18 answers 0 rather than reading past the table.
    return n <= 18 ? g_rom_table[n] : 0;
}

uint32_t RomTable_GetCartridgeOffset(uint32_t n) {
    return n <= 18 ? g_rom_table_cartridge[n] : 0;
}
