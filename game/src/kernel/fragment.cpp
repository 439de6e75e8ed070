/*
 * Brings cartridge images into heap blocks or arenas and ties them to a slot or display-list
 * segment for as long as the block lives. The range functions turn a link address into a slot and
 * go through the plain loaders, which share LoadAndInstall. Installing leaves a tagged callback on
 * the heap block; the heap calls it when the block is freed, and it empties the slot or segment
 * again. The header has to be checked before an install, which takes its sizes from it.
 */
#include "fragment.h"

#include <cstdio>
#include <cstring>
#include <set>

#include "kernel/input.h"
#include "kernel/overlay_variables.h"
#include "host/address/address.h"
#include "host/address/fragments.h"
#include "host/address/link_tables.h"
#include "rom.h"

namespace {

// When set, both install functions also map the image through vblob_map_fragment once its slot is
// registered.
bool g_data_only;
// Cartridge offsets already reported as failed loads (one line each).
std::set<uint32_t> g_reported;

// Reads the size in host byte order, so it holds only after fragment_swap_header has run;
// HeaderWord reads either order.
uint32_t DeclaredSize(const uint8_t* image) {
    uint32_t v;
    std::memcpy(&v, image + 28, 4);
    return v;
}

void Report(uint32_t rom_start, const char* why) {
    // insert tells whether the offset was new, so Frag_Run's general message stays silent when
    // LoadAndInstall has already reported a header fault for the same offset.
    if (g_reported.insert(rom_start).second) {
        std::fprintf(stderr, "[fragment] ROM 0x%x: %s; the call answers 0\n", rom_start, why);
    }
}

uint32_t HeaderWord(const uint8_t* image, size_t at) {
    if (fragment_header_swapped(image)) {
        uint32_t v;
        std::memcpy(&v, image + at, 4);
        return v;
    }
    return (uint32_t(image[at]) << 24) | (uint32_t(image[at + 1]) << 16) | (uint32_t(image[at + 2]) << 8) |
           image[at + 3];
}

} // namespace

std::string Frag_HeaderFault(const uint8_t* image, uint32_t held) {
    // The length test comes before the compare and the header reads, which reach up to byte 31.
    if (image == nullptr || held < 32 || std::memcmp(image + 8, "FRAGMENT", 8) != 0) {
        return "it has no fragment header";
    }
    const uint32_t loadable = HeaderWord(image, 20);
    const uint32_t declared = HeaderWord(image, 28);
    char text[96];
    if (declared > 0x100000u) {
        std::snprintf(text, sizeof text, "its header declares 0x%x bytes, more than a slot's 1 MiB", declared);
        return text;
    }
    if (loadable > declared) {
        std::snprintf(text, sizeof text, "its header declares 0x%x bytes, fewer than its 0x%x loadable bytes",
                      declared, loadable);
        return text;
    }
    return {};
}

void Frag_SetDataOnly(bool on) {
    g_data_only = on;
}

void Frag_Install(uint32_t slot, uint8_t* image) {
    fragment_swap_header(image);
    slot = fragment_header_slot(image, slot);
    uint32_t held = Heap_GetBlockSize(image);
    // Slot 5 is stored as 0x81000005, from which Frag_OnBlockFreed recovers it.
    Heap_SetBlockCallback(image, 0x81000000u + slot, Frag_OnBlockFreed);
    uint32_t declared = DeclaredSize(image);
    if (held >= declared) {
        Frag_RegisterSlot(slot, image);
        if (g_data_only) {
            vblob_map_fragment(image, held);
        }
        Heap_Resize(image, declared);
    } else {
        // A block smaller than the declared size is grown first, so that the mapping can cover all
        // of it. Heap_Resize manages this only for the last bottom block; otherwise the mapping
        // stops at the held bytes.
        bool grown = Heap_Resize(image, declared) != nullptr;
        Frag_RegisterSlot(slot, image);
        if (g_data_only) {
            vblob_map_fragment(image, grown ? declared : held);
        }
    }
}

void Frag_InstallInArena(HeapArena* arena, uint32_t slot, uint8_t* image) {
    fragment_swap_header(image);
    slot = fragment_header_slot(image, slot);
    Frag_RegisterSlot(slot, image);
    uint32_t declared = DeclaredSize(image);
    // The mark counts from the arena's base: an image 0x100 bytes in that declares 0x2000 sets the
    // arena to 0x2100, just past the image's memory.
    uint64_t mark = declared + uint64_t(image - arena->base);
    if (g_data_only) {
        uint64_t held = uint64_t(arena->capacity) - uint64_t(image - arena->base);
        vblob_map_fragment(image, held);
    }
    Heap_RewindArena(arena, mark);
}

namespace {

// Loads and installs the image and notes its slot and block; null when the file could not be
// loaded or its header does not fit it (reported).
uint8_t* LoadAndInstall(uint32_t slot, uint32_t rom_start, uint32_t rom_end) {
    auto* image = static_cast<uint8_t*>(Rom_LoadFile(rom_start, rom_end, 0, 0));
    if (image == nullptr) {
        return nullptr;
    }
    const std::string fault = Frag_HeaderFault(image, Heap_GetBlockSize(image));
    if (!fault.empty()) {
        Report(rom_start, fault.c_str());
        Heap_Free(image);
        return nullptr;
    }
    // The image's host variables as its fresh load leaves them, before the lift fills its data.
    if (const char* name = link_image_name(link_image_by_rom(rom_start)); name != nullptr) {
        OverlayVariable::Reset(name);
    }
    Frag_Install(slot, image);
    // Frag_Install changes only its own copy of the slot, so the header is asked again here.
    fragment_note_slot(fragment_header_slot(image, slot), rom_start);
    fragment_remember_block(rom_start, image);
    return image;
}

} // namespace

FragEntry Frag_LoadToSlot(uint32_t slot, uint32_t rom_start, uint32_t rom_end) {
    if (LoadAndInstall(slot, rom_start, rom_end) == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<FragEntry>(fragment_find_entry(rom_start));
}

uint32_t Frag_Run(uint32_t slot, uint32_t rom_start, uint32_t rom_end, uint64_t arg1, uint64_t arg2) {
    if (LoadAndInstall(slot, rom_start, rom_end) == nullptr) {
        Report(rom_start, "the file could not be loaded");
        return 0;
    }
    const FragmentRegistryRow* row = link_registry_find(rom_start);
    if (row == nullptr || row->entry == nullptr) {
        Report(rom_start, "no host code is linked for it");
        fragment_release_rom(rom_start);
        return 0;
    }
    // A screen starts with controller 1's D-pad repeat, restarted.
    Input_SetRepeatSource(0);
    uint32_t result = reinterpret_cast<FragEntry>(row->entry)(arg1, arg2);
    // The image has to stay loaded until the entry has returned.
    fragment_release_rom(rom_start);
    return result;
}

void* Seg_LoadFile(uint32_t segment, uint32_t rom_start, uint32_t rom_end, int side) {
    void* block = Rom_LoadFile(rom_start, rom_end, side, 0);
    // Segment 0 only loads: no base is set and no callback attached.
    if (block != nullptr && segment > 0) {
        Seg_SetSegment(segment, reinterpret_cast<uint64_t>(block), Heap_GetBlockSize(block));
        Heap_SetBlockCallback(block, 0x82000000u + segment, Seg_OnBlockFreed);
    }
    return block;
}

void Frag_OnBlockFreed(void* data, uint64_t user) {
    uint32_t u = uint32_t(user);
    // The unsigned subtraction wraps for values below 0x81000000, so one comparison rejects tags
    // on both sides of the range.
    if (u - 0x81000000u > 0xFFFFFFu) {
        return;
    }
    uint32_t slot = u & 0xFFFFFF;
    // A slot that a newer image has taken over has another base and is left alone.
    if (slot < 240 && Frag_GetSlotBase(slot) == reinterpret_cast<uint64_t>(data)) {
        Frag_ClearSlot(slot);
    }
}

void Seg_OnBlockFreed(void* data, uint64_t user) {
    uint32_t u = uint32_t(user);
    if (u - 0x82000000u > 0xFFFFFFu) {
        return;
    }
    uint32_t segment = u & 0xFFFFFF;
    if (segment < 16 && Seg_GetBase(segment) == reinterpret_cast<uint64_t>(data)) {
        Seg_ClearSegment(segment);
    }
}

namespace {

// Windows are 1 MiB wide and slot 0 is the one at 0x81000000: 0x84100000 gives window 0x41, and 65
// - 16 is slot 49. Lower addresses give slot 0.
uint32_t SlotOf(uint32_t link) {
    uint32_t window = (link >> 20) & 0xFF;
    return link >= 0x81000000u && window >= 16 ? window - 16 : 0;
}

} // namespace

FragEntry Frag_LoadImage(const uint32_t (&range)[3]) {
    if (range[0] >= range[1]) {
        fragment_note_unplaced(range[2]);
        return nullptr;
    }
    return Frag_LoadToSlot(SlotOf(range[2]), range[0], range[1]);
}

uint32_t Frag_RunImage(const uint32_t (&range)[3], uint64_t arg1, uint64_t arg2) {
    if (range[0] >= range[1]) {
        fragment_note_unplaced(range[2]);
        return 0;
    }
    return Frag_Run(SlotOf(range[2]), range[0], range[1], arg1, arg2);
}

bool Frag_ImageHasEntry(const uint32_t (&range)[3]) {
    if (range[0] >= range[1]) {
        return false;
    }
    const FragmentRegistryRow* row = link_registry_find(range[0]);
    return row != nullptr && row->entry != nullptr;
}

void frag_reset_for_tests() {
    g_data_only = false;
    g_reported.clear();
}
