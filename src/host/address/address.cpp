/*
 * Translates between the console addresses the game holds and host pointers, through tables of
 * segments, fragment slots and blob slots plus the lift for linked code and data. Seg_ToPointer
 * and dl_resolve_address classify a value by its range and try the sources in a fixed order; the
 * first hands back a best-effort value, the second a host pointer or null. The setters drop the
 * display-list caches so that no translation made from an old mapping is reused. The tables are
 * plain arrays without locking.
 */
#include "host/address/address.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "host/address/address_hooks.h"
#include "host/address/fragment_header.h"
#include "host/address/lift.h"
#include "host/address/link_tables.h"
#include "host/runtime/rt_env.h"

namespace {

constexpr uint64_t k4GiB = 0x100000000ull;

GameSegment g_segments[kSegmentCount];
FragmentSlot g_slots[kFragmentSlotCount];
uint32_t g_slot_rom[kFragmentSlotCount];
BlobSlot g_blobs[kBlobSlotCount];
uint32_t g_blob_mappings[kBlobSlotCount];  // never reset: a count seen once is never seen again
// One past the highest slot ever taken: slots are taken lowest first, so the scans that visit
// the table stop here instead of at 512.
uint32_t g_blob_top = 0;
std::atomic<int> g_rejections{0};

RtCachedSwitch<bool> g_trace_vblob([] { return rt_env_present("PORT_TRACE_VBLOB"); });

bool in_fragment_window(uint64_t v) {
    return v >= 0x81000000u && v <= 0x8FFFFFFFu;
}

uint32_t fragment_slot_of(uint64_t v) {
    // Valid just for window addresses: 0x81200000 gives 0x12 - 16 = slot 2, while a second hex
    // digit of 0 would wrap to a huge index.
    return static_cast<uint32_t>(((v >> 20) & 0xFF) - 16);
}

// A display list, vertices or a matrix are read from their address on. To the game's C code an
// address just past a named variable is that variable's end; read from, it is whatever lies
// there, which the variable's host copy does not hold.
bool ends_a_named_variable(uint32_t v) {
    const DataBlockRow* b = link_find_block(v);
    // The end is summed in 64 bits so that a block reaching the top of the 32-bit range cannot
    // wrap. An address that link_find_range does place is not counted as an end.
    return b != nullptr && v != b->address && uint64_t(v) == uint64_t(b->address) + b->console_size &&
           link_find_range(v) == nullptr;
}

// The loaded image's bytes at a fragment window address; 0 past what the slot holds.
uint64_t slot_bytes_at(uint32_t v) {
    const FragmentSlot& s = g_slots[fragment_slot_of(v)];
    const uint32_t offset = v & 0xFFFFF;
    return s.base != 0 && offset < s.size ? s.base + offset : 0;
}

}  // namespace

const GameSegment* game_segment_table() {
    return g_segments;
}
const FragmentSlot* fragment_slot_table() {
    return g_slots;
}
const BlobSlot* blob_slot_table() {
    return g_blobs;
}

void Seg_SetSegment(uint32_t segment, uint64_t base, uint64_t size) {
    if (segment >= kSegmentCount) {
        return;
    }
    GameSegment& s = g_segments[segment];
    // Setting the same base and size again keeps the display-list caches.
    if (s.base != base || s.size != size) {
        address_invalidate_caches();
    }
    s.base = base;
    s.size = size;
}

uint64_t Seg_GetBase(uint32_t segment) {
    return segment < kSegmentCount ? g_segments[segment].base : 0;
}

uint64_t Seg_SegmentToPointer(uint64_t value) {
    // This bound also keeps the table index in 0-15. For example 0x06001234 becomes the base of
    // segment 6 plus 0x1234, or stays 0x06001234 while that segment is unset.
    if (value > 0x0FFFFFFFu) {
        return value;
    }
    const uint64_t base = g_segments[value >> 24].base;
    return base != 0 ? base + (value & 0xFFFFFF) : value;
}

uint32_t Seg_PointerToAddress(uint32_t segment, uint64_t pointer) {
    if (segment >= kSegmentCount) {
        return 0;
    }
    const GameSegment& s = g_segments[segment];
    // Unsigned subtraction covers both ends in one test: a pointer below the base wraps to a huge
    // delta and fails against the size. An unset segment has size 0 and so matches nothing.
    const uint64_t delta = pointer - s.base;
    return delta < s.size ? static_cast<uint32_t>((uint64_t(segment) << 24) | delta) : 0;
}

void Seg_ClearSegment(uint32_t segment) {
    if (segment >= kSegmentCount) {
        return;
    }
    address_invalidate_caches();
    g_segments[segment] = {0, 0};
}

Gfx* Gfx_EmitSegmentTable(Gfx* cursor) {
    for (uint32_t i = 0; i < kSegmentCount; ++i) {
        cursor[i].w0 = 0xDB060000u + 4 * i;
        // Unset segments are written too, with base 0, so the list overwrites all 16 entries.
        cursor[i].w1 = g_segments[i].base;
    }
    return cursor + kSegmentCount;
}

uint64_t Seg_ToPointer(uint64_t value) {
    if (value >= k4GiB) {
        return value;
    }
    if (void* blob = vblob_resolve(value)) {
        return reinterpret_cast<uint64_t>(blob);
    }
    // Must come before the lift: an unlinked slot's addresses mean bytes of its loaded image, and
    // the lift could answer for the same address with something else.
    if (in_fragment_window(value) && fragment_slot_is_unlinked(fragment_slot_of(value))) {
        return Frag_AddressToPointer(value);
    }
    bool lifted = false;
    if (value & 0x80000000u) {
        lifted = true;
        const uint64_t p = reinterpret_cast<uint64_t>(lift_pointer(static_cast<uint32_t>(value)));
        // A lift result below 4 GiB is no host pointer, so the value goes on to the later cases.
        if (p >= k4GiB) {
            return p;
        }
    }
    // Physical addresses below 8 MiB become resident ones, 0x1000 giving 0x80001000. Zero takes
    // this path too and gives 0x80000000. From 0x00800000 on, segment 0's base applies instead.
    if (value < kConsoleMemorySize) {
        return value | 0x80000000u;
    }
    if (value <= 0x0FFFFFFFu) {
        return Seg_SegmentToPointer(value);
    }
    // Reached by a linked or empty slot whose address the lift could not place: the loaded image
    // is the fallback, or the value itself when the slot is empty.
    if (in_fragment_window(value)) {
        return Frag_AddressToPointer(value);
    }
    if (lifted) {
        // A resident address the lift does not know is returned as it is up to 0x807FFFFF; higher
        // ones give 0.
        return value < 0x80000000u + kConsoleMemorySize ? value : 0;
    }
    return 0;
}

void Frag_RegisterSlot(uint32_t slot, uint8_t* image) {
    // Done before the slot check, so an image given with an out-of-range slot still gets its
    // header swapped.
    fragment_swap_header(image);
    // The console's cache-invalidate calls for the new code have nothing to do on the host.
    if (slot >= kFragmentSlotCount) {
        return;
    }
    address_invalidate_caches();
    uint32_t size = 0;
    if (image != nullptr) {
        // The image's size is the header word at byte 28, readable in host order because the swap
        // has already run. A null image leaves size 0, which makes the slot empty.
        std::memcpy(&size, image + 28, 4);
    }
    g_slots[slot].base = reinterpret_cast<uint64_t>(image);
    g_slots[slot].size = size;
    // Called after the slot is filled, so the hook can look up the new mapping.
    if (const auto hook = address_hooks().xcheck_fragment_mapped) {
        hook(slot);
    }
}

void Frag_SetSlot(uint32_t slot, uint64_t base, uint64_t size) {
    if (slot >= kFragmentSlotCount) {
        return;
    }
    address_invalidate_caches();
    g_slots[slot].base = base;
    g_slots[slot].size = size;
    if (const auto hook = address_hooks().xcheck_fragment_mapped) {
        hook(slot);
    }
}

uint64_t Frag_GetSlotBase(uint32_t slot) {
    return slot < kFragmentSlotCount ? g_slots[slot].base : 0;
}

uint64_t Frag_AddressToPointer(uint64_t value) {
    if (!in_fragment_window(value)) {
        return value;
    }
    const uint64_t base = g_slots[fragment_slot_of(value)].base;
    // Only the base is tested, not the slot's size, so an offset past the image still yields a
    // pointer; slot_bytes_at is the lookup that checks the bound.
    return base != 0 ? base + (value & 0xFFFFF) : value;
}

uint32_t Frag_SlotPointerToAddress(uint32_t slot, uint64_t pointer) {
    if (slot >= kFragmentSlotCount) {
        return 0;
    }
    const uint64_t delta = pointer - g_slots[slot].base;
    // The slot's window start has its low 20 bits clear, so the offset can be ORed in: slot 2 with
    // delta 0x40 gives 0x81200040.
    return delta < g_slots[slot].size ? static_cast<uint32_t>((0x81000000u + slot * 0x100000u) | delta) : 0;
}

void Frag_ClearSlot(uint32_t slot) {
    if (slot >= kFragmentSlotCount) {
        return;
    }
    address_invalidate_caches();
    // The ROM offset noted for the slot stays; fragment_slot_is_unlinked looks at the base first,
    // so it does not matter while the slot is empty.
    g_slots[slot] = {0, 0};
}

uint32_t Frag_PointerToAddress(uint64_t pointer) {
    for (uint32_t i = 0; i < kFragmentSlotCount; ++i) {
        const FragmentSlot& s = g_slots[i];
        // The base test skips empty slots, and the order of the comparisons keeps the subtraction
        // from wrapping. Where images overlap, the lowest slot wins.
        if (s.base != 0 && pointer >= s.base && pointer - s.base < s.size) {
            return static_cast<uint32_t>((0x81000000u + i * 0x100000u) | (pointer - s.base));
        }
    }
    return 0;
}

void fragment_set_slot_rom(uint32_t slot, uint32_t rom_offset) {
    if (slot < kFragmentSlotCount) {
        g_slot_rom[slot] = rom_offset;
    }
}

uint32_t fragment_slot_rom(uint32_t slot) {
    return slot < kFragmentSlotCount ? g_slot_rom[slot] : 0;
}

bool fragment_is_library_image(uint32_t rom_offset) {
    const LinkTables& t = link_tables();
    for (uint32_t i = 0; i < t.image_count; ++i) {
        if (t.images[i].rom_offset == rom_offset && t.images[i].name != nullptr &&
            (std::strcmp(t.images[i].name, "fragment26") == 0 || std::strcmp(t.images[i].name, "fragment11") == 0)) {
            return true;
        }
    }
    return false;
}

bool fragment_image_has_host_code(uint32_t rom_offset) {
    return link_registry_find(rom_offset) != nullptr || link_image_has_code(rom_offset) ||
           fragment_is_library_image(rom_offset);
}

bool fragment_slot_is_unlinked(uint32_t slot) {
    // An empty slot does not count as unlinked, which leaves its addresses to the lift.
    if (slot >= kFragmentSlotCount || g_slots[slot].base == 0) {
        return false;
    }
    const uint32_t rom = g_slot_rom[slot];
    return !fragment_image_has_host_code(rom);
}

uint32_t vblob_slot_mapping(int32_t slot) {
    return slot >= 0 && uint32_t(slot) < kBlobSlotCount ? g_blob_mappings[slot] : 0;
}

uint32_t vblob_alloc(const void* pointer, uint32_t size, uint32_t link_address) {
    // Each slot covers 1 MiB of the window, offsets 0 to 0xFFFFF; a larger block would run into
    // the next slot's addresses.
    if (size > 0x100000u) {
        return 0;
    }
    // Frees stale slots over the same memory before the search, so the new block can reuse one of
    // them.
    vblob_forget_range(pointer, size);
    for (uint32_t n = 0; n < kBlobSlotCount; ++n) {
        if (g_blobs[n].host == 0) {
            g_blobs[n] = {reinterpret_cast<uint64_t>(pointer), size, link_address};
            g_blob_mappings[n]++;
            g_blob_top = std::max(g_blob_top, n + 1);
            if (g_trace_vblob.Get()) {
                std::fprintf(stderr, "[vblob] alloc slot %d host %p size 0x%x link 0x%08x\n", int(n), pointer, size,
                             link_address);
            }
            // Slot 3 starts at 0x30300000.
            return 0x30000000u + n * 0x100000u;
        }
    }
    return 0;
}

void vblob_forget_range(const void* pointer, uint64_t length) {
    const uint64_t p = reinterpret_cast<uint64_t>(pointer);
    bool freed = false;
    for (uint32_t n = 0; n < g_blob_top; ++n) {
        BlobSlot& b = g_blobs[n];
        // Both ranges are half-open, so a block that merely touches the forgotten range at either
        // end keeps its slot.
        if (b.host != 0 && b.host < p + length && p < b.host + b.size) {
            if (g_trace_vblob.Get()) {
                std::fprintf(stderr, "[vblob] forget slot %d host %p\n", int(n), reinterpret_cast<void*>(b.host));
            }
            // Only the host pointer is cleared; size and link address keep old values, so a lookup
            // must test host before trusting them.
            b.host = 0;
            freed = true;
        }
    }
    if (freed) {
        address_invalidate_caches();
    }
}

void* vblob_resolve(uint64_t value) {
    if (value < 0x30000000u || value > 0x4FFFFFFFu) {
        return nullptr;
    }
    // The window is 0x20000000 bytes, exactly 512 slots of 1 MiB, so the range check above also
    // bounds this index.
    const BlobSlot& b = g_blobs[(value - 0x30000000u) >> 20];
    const uint32_t offset = value & 0xFFFFF;
    // The address just past the block is rejected too: a block of size 0x100 resolves offsets up
    // to 0xFF.
    if (b.host == 0 || offset >= b.size) {
        return nullptr;
    }
    return reinterpret_cast<void*>(b.host + offset);
}

bool vblob_contains(const void* pointer) {
    const uint64_t p = reinterpret_cast<uint64_t>(pointer);
    for (uint32_t n = 0; n < g_blob_top; ++n) {
        const BlobSlot& b = g_blobs[n];
        if (b.host != 0 && p >= b.host && p - b.host < b.size) {
            return true;
        }
    }
    return false;
}

uint32_t vblob_to_link_address(uint64_t value) {
    if (value < 0x30000000u || value > 0x4FFFFFFFu) {
        return 0;
    }
    const BlobSlot& b = g_blobs[(value - 0x30000000u) >> 20];
    const uint32_t offset = value & 0xFFFFF;
    if (b.host == 0 || offset >= b.size) {
        return 0;
    }
    // A block linked at 0x81200000 turns its window offset 0x40 into 0x81200040.
    return b.link_address + offset;
}

int32_t vblob_slot_of(const void* host) {
    const uint64_t h = reinterpret_cast<uint64_t>(host);
    // Free slots hold host 0, so a null pointer would otherwise match one of them.
    if (h == 0) {
        return -1;
    }
    for (int32_t n = int32_t(g_blob_top) - 1; n >= 0; --n) {
        if (g_blobs[n].host == h) {
            return n;
        }
    }
    return -1;
}

uint32_t vblob_from_host(const void* slot_host, uint32_t offset) {
    const int32_t n = vblob_slot_of(slot_host);
    // The offset is cut to 20 bits but not compared with the block's size, so vblob_resolve may
    // still refuse the address.
    return n < 0 ? 0 : 0x30000000u + uint32_t(n) * 0x100000u + (offset & 0xFFFFF);
}

void* dl_resolve_address(uint32_t value, bool* resolved) {
    *resolved = false;
    uint64_t result = 0;
    bool ok = false;
    if (value == 0) {
        return nullptr;
    }
    if (value <= 0x0FFFFFFFu) {
        const uint32_t segment = value >> 24;
        // Segment 0 is not resolved here, unlike in Seg_ToPointer, which maps it to resident
        // memory or the segment's base.
        if (segment == 0) {
            return nullptr;
        }
        // The display list's own segment base takes precedence; the game's table is the fallback
        // when there is none.
        uint64_t base = address_xlat_segment_base(segment);
        if (base == 0) {
            base = g_segments[segment].base;
        }
        // A base below 4 GiB is still a console address, and adding the offset would not make it a
        // host pointer.
        if (base < k4GiB) {
            return nullptr;
        }
        result = base + (value & 0xFFFFFF);
        ok = true;
    } else if (void* blob = vblob_resolve(value)) {
        result = reinterpret_cast<uint64_t>(blob);
        ok = true;
    } else if (in_fragment_window(value)) {
        // An unlinked slot reads its image first. An offset past the image leaves ok false, so the
        // lift is still tried.
        if (fragment_slot_is_unlinked(fragment_slot_of(value))) {
            result = slot_bytes_at(value);
            ok = result != 0;
        }
        // Skips the lift at the end of a named variable, where its host copy has no data; the
        // image bytes below can still supply what lies there.
        if (!ok && !ends_a_named_variable(value)) {
            const uint64_t p = reinterpret_cast<uint64_t>(lift_pointer(value));
            if (p >= k4GiB) {
                result = p;
                ok = true;
            }
        }
        if (!ok) {
            result = slot_bytes_at(value);
            ok = result != 0;
        }
    } else if ((value & 0x80000000u) && !ends_a_named_variable(value)) {
        const uint64_t p = reinterpret_cast<uint64_t>(lift_pointer(value));
        if (p >= k4GiB) {
            result = p;
            ok = true;
        }
    }
    if (!ok) {
        return nullptr;
    }
    // Catches a table entry that holds a low address. fetch_add returns the count before the
    // increment, so the first five rejections are printed and later ones just counted.
    if (result < k4GiB) {
        if (g_rejections.fetch_add(1) < 5) {
            std::fprintf(stderr, "[resolve] 0x%x -> %p rejected\n", value, reinterpret_cast<void*>(result));
        }
        return nullptr;
    }
    *resolved = true;
    return reinterpret_cast<void*>(result);
}

void address_reset_for_tests() {
    std::memset(g_segments, 0, sizeof g_segments);
    std::memset(g_slots, 0, sizeof g_slots);
    std::memset(g_blobs, 0, sizeof g_blobs);
    // Has to return to 0 along with the cleared table, since the scans rely on it as their bound.
    g_blob_top = 0;
    g_rejections = 0;
}
