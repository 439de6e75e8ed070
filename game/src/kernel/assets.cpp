/*
 * Keeps one shared context of opened archives and message variables, loads archive files on demand
 * and turns message numbers into text. Archive_OpenCommon fills the context, the slot lookups read
 * it, and a block loaded through it carries a callback that zeroes its entry's handle when it is
 * freed. Text requests pass through Lookup, which asks the override hook first, then finds the
 * file and follows its offset table; Msg_ExpandVars fills in the variables. Message files 0 and 65
 * live in globals of their own, so Msg_LoadFixedFiles has to run before Archive_OpenCommon for the
 * context to list them.
 */
#include "assets.h"

#include <cstdio>
#include <cstring>

#include "format_check.h"
#include "fragment.h"
#include "game_link.h"
#include "heap.h"
#include "pending/pending.h"
#include "host/lang/lang.h"
#include "rom.h"
#include "sprite_font.h"
#include "kernel/kernel_hooks.h"

namespace {

CommonAssets* g_common;
void* g_resident65;
void* g_resident0;

uint32_t Be32(const void* p) {
    const auto* b = static_cast<const uint8_t*>(p);
    return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
}

void Archive_OnCommonFreed(void* data, uint64_t) {
    if (data == g_common) {
        g_common = nullptr;
    }
}

RomArchive* OpenArchive(uint32_t n, int never_cache) {
    return Archive_Open(RomTable_GetOffset(n), 0, 1, never_cache);
}

bool InRange(const RomArchive* archive, int32_t n) {
    return archive != nullptr && n >= 0 && uint32_t(n) < archive->count;
}

// The loaded pointer, else a fresh load with the entry's free callback; null when that fails.
void* GetOrLoad(RomArchive* archive, int32_t n) {
    if (!InRange(archive, n)) {
        return nullptr;
    }
    if (void* loaded = Archive_PeekLoaded(archive, n)) {
        return loaded;
    }
    void* block = Archive_GetEntry(archive, uint32_t(n));
    if (block != nullptr) {
        // The user value is the address of the entry's handle inside the index block. The callback
        // writes through it, so the index must still be in place when the block is freed.
        Heap_SetBlockCallback(block, reinterpret_cast<uint64_t>(&archive->entries[n].handle), Archive_OnEntryFreed);
    }
    return block;
}

const char* NumberFormat() {
    const char* f = static_cast<const char*>(gMsgNumberFormat.text);
    return f != nullptr && Format_Takes(f, "d", 2) ? f : "%d";
}

void* MessageFile(int32_t f) {
    if (f < 0) {
        return nullptr;
    }
    // The two resident files are answered from the globals, so their texts are available even
    // while no common context is open.
    if (f == 0) {
        return g_resident0;
    }
    if (f == 65) {
        return g_resident65;
    }
    RomArchive* a = archive_common_slot(kSlotMessages);
    if (!InRange(a, f)) {
        return nullptr;
    }
    return Archive_PeekLoaded(a, f);
}

// Bytes from a file's start to the end of the heap block that holds it: 0 for a file in the
// heap's range that no live block holds (a damaged load's leftover), none outside the heap.
constexpr uint64_t kOutsideHeap = ~uint64_t(0);
uint64_t FileExtent(const uint8_t* file) {
    const HeapState* heap = Heap_GetState();
    if (file < heap->data_start || file >= reinterpret_cast<const uint8_t*>(heap->top_sentinel)) {
        return kOutsideHeap;
    }
    auto* block = static_cast<const uint8_t*>(Heap_FindBlock(file, nullptr));
    return block != nullptr ? uint64_t(block + Heap_GetBlockSize(block) - file) : 0;
}

// A file is a big-endian count, then one 32-bit offset per entry, each measured from the file's
// start. The override is asked before anything else, so it can supply a text for a file that is
// not loaded.
const char* Lookup(int32_t f, int32_t e) {
    if (const char* text = KernelHooks_MessageOverride(f, e)) {
        return text;
    }
    auto* file = static_cast<const uint8_t*>(MessageFile(f));
    if (file == nullptr || e < 0 || uint32_t(e) >= Be32(file)) {
        return nullptr;
    }
    // A file in a heap block (every file the loaders read) answers only texts that lie whole
    // inside its block: a damaged file's count or offsets never lead past it.
    if (const uint64_t size = FileExtent(file); size != kOutsideHeap) {
        // Entry 2 has its offset in bytes 12 to 15, so the block must hold at least 16. The sum is
        // 64-bit so that a large entry number cannot wrap it.
        if (4 + 4 * uint64_t(e) + 4 > size) {
            return nullptr;
        }
        const uint32_t at = Be32(file + 4 + 4 * e);
        // The first test keeps size - at positive for memchr, which then demands a terminator
        // inside the block.
        if (at >= size || std::memchr(file + at, 0, size - at) == nullptr) {
            return nullptr;
        }
    }
    return reinterpret_cast<const char*>(file + Be32(file + 4 + 4 * e));
}

// The language code's copy of file n over the block at destination, only when the new text fits.
void RefreshFile(int32_t n, void* destination) {
    if (destination == nullptr) {
        return;
    }
    uint32_t size = lang_message_file_size(n);
    if (size == 0 || size > Heap_GetBlockSize(destination)) {
        return;
    }
    // The block keeps its address, so handles to it stay good, but a text pointer taken earlier
    // may now land in the middle of another text.
    lang_copy_text_table(uint32_t(n), destination);
}

}  // namespace

CommonAssets* Archive_OpenCommon(uint16_t flags) {
    // An open context is returned as it stands: flags passed now open no further archives.
    if (g_common != nullptr) {
        return g_common;
    }
    auto* c = static_cast<CommonAssets*>(Heap_Alloc(sizeof(CommonAssets), 0));
    if (c == nullptr) {
        return nullptr;
    }
    Heap_SetBlockCallback(c, 0, Archive_OnCommonFreed);
    std::memset(c, 0, sizeof *c);
    c->flags = flags;
    if (flags & kAssetSprites) {
        c->archives[kSlotSprites] = OpenArchive(1, 0);
    }
    if (flags & kAssetMessages) {
        RomArchive* m = OpenArchive(2, 0);
        c->archives[kSlotMessages] = m;
        if (m != nullptr) {
            // Entering the resident blocks in the fresh index makes lookups by entry find them
            // instead of reading second copies. Each write is guarded by the count, as a short
            // index has no such entry.
            if (m->count > 65) {
                m->entries[65].handle = handle_from_pointer(g_resident65);
            }
            if (m->count > 0) {
                m->entries[0].handle = handle_from_pointer(g_resident0);
            }
        }
    }
    std::memset(c->vars, 0, sizeof c->vars);
    if (flags & kAssetArchive8) {
        c->archives[kSlotArchive8] = OpenArchive(8, 0);
    }
    if (flags & kAssetPictures) {
        c->archives[kSlotPictures] = OpenArchive(4, 0);
        c->archives[kSlotAltPictures] = OpenArchive(17, 0);
        c->archives[kSlotFormPictures] = OpenArchive(18, 0);
    }
    if (flags & kAssetArchive3) {
        c->archives[kSlotArchive3] = OpenArchive(3, 0);
    }
    if (flags & kAssetArchive13) {
        c->archives[kSlotArchive13] = OpenArchive(13, 0);
    }
    if (flags & kAssetModels) {
        c->archives[kSlotModels] = OpenArchive(12, 1);
        Frag_LoadImage(kLinkRange_fragment26);
    }
    if (flags & kAssetArchive15) {
        c->archives[kSlotArchive15] = OpenArchive(15, 0);
    }
    // Set only once the slots are filled; until then archive_common_slot answers null.
    g_common = c;
    SpriteText_ResetFont();
    return c;
}

void Archive_ForgetCommon() {
    g_common = nullptr;
}

void Assets_ForgetHeapBlocks() {
    g_common = nullptr;
    g_resident0 = nullptr;
    g_resident65 = nullptr;
}

CommonAssets* Archive_GetCommon() {
    return g_common;
}

RomArchive* archive_common_slot(int slot) {
    if (g_common == nullptr || slot < 0 || slot > 9) {
        return nullptr;
    }
    return g_common->archives[slot];
}

void Archive_OnEntryFreed(void*, uint64_t user) {
    auto* handle = reinterpret_cast<uint32_t*>(user);
    if (handle != nullptr) {
        *handle = 0;
    }
}

void* Archive_PeekLoaded(RomArchive* archive, int32_t n) {
    if (!InRange(archive, n) || archive->entries[n].handle == 0) {
        return nullptr;
    }
    return handle_to_pointer(archive->entries[n].handle);
}

void* Archive_LoadCached(RomArchive* archive, int32_t n, int32_t reuse) {
    // With reuse 0 only this first look is skipped. Archive_GetEntry still returns a live cached
    // block unless the archive is marked never-cache, so 0 does not guarantee a new read.
    if (reuse != 0) {
        if (void* loaded = Archive_PeekLoaded(archive, n)) {
            return loaded;
        }
    }
    if (!InRange(archive, n)) {
        return nullptr;
    }
    void* block = Archive_GetEntry(archive, uint32_t(n));
    if (block != nullptr) {
        Heap_SetBlockCallback(block, reinterpret_cast<uint64_t>(&archive->entries[n].handle), Archive_OnEntryFreed);
    }
    return block;
}

int32_t Archive_FreeLoaded(RomArchive* archive, int32_t n) {
    void* loaded = Archive_PeekLoaded(archive, n);
    if (loaded == nullptr) {
        return 0;
    }
    // The entry's handle is not cleared here; the callback attached when the block was loaded does
    // that.
    Heap_Free(loaded);
    return 1;
}

// Null when the context is closed or was opened without this archive's flag, because the slot is
// then null and InRange refuses it.
void* Archive_GetRomt8File(int32_t n) {
    return GetOrLoad(archive_common_slot(kSlotArchive8), n);
}
void* Archive_GetRomt13File(int32_t n) {
    return GetOrLoad(archive_common_slot(kSlotArchive13), n);
}
void* Archive_GetRomt3File(int32_t n) {
    return GetOrLoad(archive_common_slot(kSlotArchive3), n);
}
int32_t Archive_FreeRomt8File(int32_t n) {
    return Archive_FreeLoaded(archive_common_slot(kSlotArchive8), n);
}
int32_t Archive_FreeRomt13File(int32_t n) {
    return Archive_FreeLoaded(archive_common_slot(kSlotArchive13), n);
}
int32_t Archive_FreeRomt3File(int32_t n) {
    return Archive_FreeLoaded(archive_common_slot(kSlotArchive3), n);
}
void* Archive_PeekRomt13File(int32_t n) {
    return Archive_PeekLoaded(archive_common_slot(kSlotArchive13), n);
}

// Messages.

void Msg_LoadFixedFiles() {
    // This index is temporary. Archive_GetEntry attaches no callback, which matters because the
    // handles disappear with Archive_Close while the two blocks stay.
    RomArchive* a = Archive_Open(RomTable_GetOffset(2), 0, 2, 1);
    if (a == nullptr) {
        return;
    }
    g_resident65 = Archive_GetEntry(a, 65);
    g_resident0 = Archive_GetEntry(a, 0);
    Archive_Close(a);
}

void* Msg_ResidentFile(int32_t file) {
    return file == 0 ? g_resident0 : file == 65 ? g_resident65 : nullptr;
}

int32_t Msg_LoadFile(int32_t n) {
    int32_t loaded = 0;
    RomArchive* a = archive_common_slot(kSlotMessages);
    if (a != nullptr) {
        if (Archive_PeekLoaded(a, n) != nullptr) {
            loaded = 1;
        } else if (InRange(a, n)) {
            void* block = Archive_GetEntry(a, uint32_t(n));
            if (block != nullptr) {
                Heap_SetBlockCallback(block, reinterpret_cast<uint64_t>(&a->entries[n].handle), Archive_OnEntryFreed);
                loaded = 1;
            }
        }
    }
    // Entries supplied by the hook count as success even when the archive gave nothing.
    return KernelHooks_MessageFileEntries(n) != 0 ? 1 : loaded;
}

int32_t Msg_UnloadFile(int32_t n) {
    int32_t freed = 0;
    RomArchive* a = archive_common_slot(kSlotMessages);
    void* loaded = Archive_PeekLoaded(a, n);
    // The globals point at the resident blocks as well, so freeing one here would leave
    // g_resident0 or g_resident65 dangling.
    if (loaded != nullptr && loaded != g_resident0 && loaded != g_resident65) {
        Heap_Free(loaded);
        freed = 1;
    }
    int32_t entries = KernelHooks_MessageFileEntries(n);
    return entries != 0 ? entries : freed;
}

int32_t Msg_SetNumberVar(int32_t n, int32_t value) {
    if (n < 1 || n > 9 || value < 0 || archive_common_slot(kSlotMessages) == nullptr) {
        return 0;
    }
    g_common->vars[n] = uint64_t(uint32_t(value));
    return 1;
}

int32_t Msg_SetStringVar(int32_t n, const char* text) {
    if (n < 10 || n > 127 || archive_common_slot(kSlotMessages) == nullptr) {
        return 0;
    }
    // Only the pointer is kept, so the text must stay valid until the variable is last expanded or
    // set again.
    g_common->vars[n] = reinterpret_cast<uint64_t>(text);
    return 1;
}

const char* Msg_Get(int32_t file, int32_t entry) {
    return Lookup(file, entry);
}

void* Msg_LoadCartridgeFile(int32_t file) {
    const uint32_t start = RomTable_GetCartridgeOffset(2);
    if (start == 0 || file < 0) {
        return nullptr;
    }
    RomArchive* a = Archive_Open(start, 0, kArchiveIndexOnly, 1);
    if (a == nullptr) {
        return nullptr;
    }
    void* block = InRange(a, file) ? Archive_GetEntry(a, uint32_t(file)) : nullptr;
    Archive_Close(a);
    return block;
}

const char* Msg_CartridgeFileText(const void* block, int32_t entry) {
    if (block == nullptr || entry < 0) {
        return nullptr;
    }
    const auto* file = static_cast<const uint8_t*>(block);
    const uint64_t size = Heap_GetBlockSize(block);
    if (size < 4 || uint32_t(entry) >= Be32(file) || 4 + 4 * uint64_t(entry) + 4 > size) {
        return nullptr;
    }
    const uint32_t at = Be32(file + 4 + 4 * entry);
    if (at >= size || std::memchr(file + at, 0, size - at) == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<const char*>(file + at);
}

char* Msg_Format(char* buffer, int32_t length, int32_t file, int32_t entry) {
    const char* text = Lookup(file, entry);
    if (text == nullptr) {
        return nullptr;
    }
    // Without a buffer the caller gets the stored text itself, with its # codes unexpanded; it is
    // the shared copy, not one to write to.
    if (buffer == nullptr) {
        return const_cast<char*>(text);
    }
    Msg_ExpandVars(buffer, length, text);
    return buffer;
}

char* Msg_FormatInto(char* buffer, int32_t length, int32_t file, int32_t entry) {
    return Msg_Format(buffer, length, file, entry);
}

int32_t Msg_ExpandVars(char* buffer, int32_t length, const char* text) {
    int32_t stored = 0;
    auto append = [&](char c) {
        // One byte is held back for the terminator: a length of 8 stores at most 7 characters and
        // drops the rest.
        if (stored < length - 1) {
            buffer[stored++] = c;
        }
    };
    const char* p = text;
    while (*p != 0) {
        if (*p != '#') {
            append(*p++);
            continue;
        }
        // A # with fewer than two characters after it ends the expansion; stepping over three
        // would pass the terminator.
        if (p[1] == 0 || p[2] == 0) {
            break;
        }
        // 528 is 10 * '0' + '0', so "#07" gives 480 + 55 - 528 = 7. Numbers past 99 use a tens
        // character beyond '9': "#:0" gives 580 + 48 - 528 = 100.
        int n = 10 * int(int8_t(p[1])) + int(int8_t(p[2])) - 528;
        p += 3;
        if (g_common == nullptr) {
            continue;
        }
        if (n >= 1 && n <= 9) {
            // The largest value, 2147483647, takes 11 bytes with its terminator under "%d".
            char scratch[12];
            std::snprintf(scratch, sizeof scratch, NumberFormat(), int32_t(uint32_t(g_common->vars[n])));
            for (const char* s = scratch; *s != 0; s++) {
                append(*s);
            }
        } else if (n >= 10 && n <= 127) {
            for (const char* s = reinterpret_cast<const char*>(g_common->vars[n]); s != nullptr && *s != 0; s++) {
                append(*s);
            }
        }
    }
    if (length > 0) {
        buffer[stored] = 0;
    }
    return 0;
}

void msg_refresh_language() {
    RefreshFile(65, g_resident65);
    RefreshFile(0, g_resident0);
    RomArchive* a = archive_common_slot(kSlotMessages);
    if (a == nullptr) {
        return;
    }
    for (uint32_t i = 0; i < a->count; i++) {
        void* p = handle_to_pointer(a->entries[i].handle);
        // The resident files were refreshed above and may also be listed in this index, so they
        // are skipped to avoid a second copy.
        if (p != nullptr && p != g_resident0 && p != g_resident65) {
            RefreshFile(int32_t(i), p);
        }
    }
}

void assets_set_for_tests(CommonAssets* common, void* file0, void* file65) {
    g_common = common;
    g_resident0 = file0;
    g_resident65 = file65;
}

void assets_reset_for_tests() {
    g_common = nullptr;
    g_resident0 = g_resident65 = nullptr;
}

namespace {

int32_t g_language;

}  // namespace

// Only stores the number; loaded message files are rewritten separately by msg_refresh_language.
// The returned pointer gives direct write access to the setting.
int32_t* Game_SetLanguage(int32_t language) {
    g_language = language;
    return &g_language;
}

int32_t Game_GetLanguage() {
    return g_language;
}
