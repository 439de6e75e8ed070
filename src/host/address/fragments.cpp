/*
 * Keeps track of which fragment sits in which slot and turns code addresses into host functions.
 * Noting a slot records its ROM offset and lifts the image's data; fragment_resolve_code reads
 * that offset back to tell apart fragments that share a link window, so a slot is to be noted
 * before addresses in it are resolved. Where no function is linked at an address, a jump stub
 * found there is followed. Data-only images take another path: vblob_map_fragment gives them a
 * blob window and rewrites their own addresses to it.
 */
#include "host/address/fragments.h"

#include <cstdio>
#include <cstring>
#include <set>

#include "host/address/address.h"
#include "host/address/address_hooks.h"
#include "host/address/lift.h"
#include "host/runtime/clock.h"
#include "host/runtime/rt_env.h"

namespace {

FragmentBlock g_blocks[kFragmentBlockCount];
CurrentFragmentRecord g_current{};
// Counts the stubs being followed by fragment_resolve_code; without its limit, two stubs that jump
// to each other would recurse without end.
int g_resolve_nesting = 0;
// Link windows already reported as asked for without a cartridge range (one trace line each).
std::set<uint32_t> g_unplaced;

RtCachedSwitch<bool> g_trace_fragments([] { return rt_env_present("PORT_TRACE_FRAGMENTS"); });
RtCachedSwitch<bool> g_trace_geo([] { return rt_env_present("PORT_TRACE_GEO"); });

uint32_t be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

void put_be32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

uint32_t host32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// The big-endian word that the game's conversion finds at v, bounded by the slot or segment it
// lies in.
bool read_code_word(uint64_t v, uint32_t* word) {
    // Blob windows are 1 MiB apart: 0x30512345 is slot 5, offset 0x12345. All four bytes of the
    // word must lie inside the slot's size.
    if (v >= 0x30000000u && v <= 0x4FFFFFFFu) {
        const BlobSlot& b = blob_slot_table()[(v - 0x30000000u) >> 20];
        if (b.host == 0 || (v & 0xFFFFF) + 4 > b.size) {
            return false;
        }
    } else if (v >= 0x81000000u && v <= 0x8FFFFFFFu && fragment_slot_is_unlinked(uint32_t(((v >> 20) & 0xFF) - 16))) {
        const FragmentSlot& s = fragment_slot_table()[((v >> 20) & 0xFF) - 16];
        if (s.base == 0 || (v & 0xFFFFF) + 4 > s.size) {
            return false;
        }
    }
    const uint64_t p = Seg_ToPointer(v);
    // A result still below 4 GiB is taken as a console value, not as host memory that could be
    // read.
    if (p < 0x100000000ull) {
        return false;
    }
    *word = be32(reinterpret_cast<const uint8_t*>(p));
    return true;
}

}  // namespace

LinkFunction fragment_find_entry(uint32_t rom_offset) {
    if (const FragmentRegistryRow* row = link_registry_find(rom_offset)) {
        return row->entry;
    }
    // A library (host code without an entry routine, which the game's code calls directly) is
    // loaded for its routines and data: nothing to say.
    if (!fragment_is_library_image(rom_offset) && !link_image_has_code(rom_offset) &&
        !link_image_names_host_code(rom_offset)) {
        std::fprintf(stderr, "[fragment] no statically linked fragment at ROM 0x%X\n", rom_offset);
    }
    return nullptr;
}

void fragment_note_slot(uint32_t slot, uint32_t rom_offset) {
    const FragmentRegistryRow* row = link_registry_find(rom_offset);
    const uint64_t retrace = clock_retrace_count();
    if (g_trace_fragments.Get()) {
        std::fprintf(stderr, "[fragment] slot %u: %s (ROM 0x%X) @frame %llu\n", slot,
                     row != nullptr && row->name != nullptr ? row->name : "?", rom_offset,
                     static_cast<unsigned long long>(retrace));
    }
    fragment_set_slot_rom(slot, rom_offset);
    if (row != nullptr && row->name != nullptr) {
        // An image without a registry name leaves the earlier record standing. The name is
        // borrowed from the registry row, not copied.
        g_current = {rom_offset, row->name, retrace};
    }
    const int32_t image = link_image_by_rom(rom_offset);
    if (image < 0 || !fragment_image_has_host_code(rom_offset)) {
        return;
    }
    lift_image(image);
    const LinkTables& t = link_tables();
    const char* name = t.images[image].name;
    const size_t length = name != nullptr ? std::strlen(name) : 0;
    // The companion data images must follow their image directly in the table: after "fragment12",
    // names starting with "fragment12_data" are lifted too, and the first other name ends the
    // walk.
    for (uint32_t next = uint32_t(image) + 1; name != nullptr && next < t.image_count; ++next) {
        const char* other = t.images[next].name;
        if (other == nullptr || std::strncmp(other, name, length) != 0 || std::strncmp(other + length, "_data", 5) != 0) {
            break;
        }
        lift_image(int32_t(next));
    }
}

uint64_t fragment_resolve_code(uint64_t v) {
    // Values from 4 GiB up are already host pointers and pass through, so resolving a result again
    // changes nothing.
    if (v == 0 || v >= 0x100000000ull) {
        return v;
    }
    // The link tables know no blob windows, so such an address is first turned back into the link
    // address; the code word itself is still read through v, where the bytes lie.
    const uint32_t blob_link = vblob_to_link_address(v);
    const uint32_t link = blob_link != 0 ? blob_link : uint32_t(v);
    uint32_t rom = 0;
    if (link >= 0x81000000u && link <= 0x8FFFFFFFu) {
        rom = fragment_slot_rom(((link >> 20) & 0xFF) - 16);
    }
    if (LinkFunction f = link_find_linked(rom, link)) {
        return reinterpret_cast<uint64_t>(f);
    }
    uint32_t word = 0;
    // Entered at nesting 0 to 3, so a chain of at most four stubs is followed.
    if (g_resolve_nesting <= 3 && read_code_word(v, &word) && link_is_jump_stub(word)) {
        ++g_resolve_nesting;
        const uint64_t result = fragment_resolve_code(link_jump_target(link, word));
        --g_resolve_nesting;
        if (result != 0) {
            return result;
        }
    }
    if (g_trace_geo.Get()) {
        std::fprintf(stderr, "[code] unresolved %08lx (link %08lx, slot rom 0x%x)\n", static_cast<unsigned long>(v),
                     static_cast<unsigned long>(link), rom);
    }
    return 0;
}

void fragment_remember_block(uint32_t rom_offset, void* block) {
    for (FragmentBlock& entry : g_blocks) {
        if (entry.block == nullptr || entry.rom_offset == rom_offset) {
            entry = {block, rom_offset};
            return;
        }
    }
}

void fragment_release_rom(uint32_t rom_offset) {
    for (FragmentBlock& entry : g_blocks) {
        if (entry.block != nullptr && entry.rom_offset == rom_offset) {
            void* block = entry.block;
            // The entry is cleared before the hook runs, so the table no longer names the block
            // while it is being freed.
            entry = {nullptr, 0};
            if (const auto free_block = address_hooks().heap_free) {
                free_block(block);
            }
            return;
        }
    }
}

const FragmentBlock* fragment_block_table() {
    return g_blocks;
}

CurrentFragmentRecord fragment_current() {
    return g_current;
}

uint32_t vblob_map_fragment(uint8_t* image, size_t held) {
    if (image == nullptr || held < kFragmentHeaderSize) {
        return 0;
    }
    const bool swapped = fragment_header_swapped(image);
    // An image mapped before has its size word in host order already; reading it as big-endian
    // would give a wrong size.
    const uint32_t size = swapped ? host32(image + 28) : be32(image + 28);
    if (size > held || size < kFragmentHeaderSize) {
        return 0;
    }
    fragment_swap_header(image);
    const uint32_t target = (be32(image) & 0x03FFFFFFu) << 2;
    // A jump to 0x81200000 gives the link window 0x81200000; words in that megabyte are the
    // image's own addresses.
    const uint32_t link = 0x80000000u | (((target >> 20) & 0xFF) << 20);
    const uint32_t window = vblob_alloc(image, size, link);
    if (window == 0) {
        return 0;
    }
    const uint32_t reloc = host32(image + 20);
    if (reloc < size && size - reloc >= 4) {
        const uint32_t count = be32(image + reloc);
        // The count comes from the image itself, so the loop also stops at the first entry that
        // would pass the memory size; the 64-bit index keeps the sum from wrapping.
        for (uint64_t i = 0; i < count; ++i) {
            const uint64_t at = uint64_t(reloc) + 4 + i * 4;
            if (at + 4 > size) {
                break;
            }
            const uint32_t entry = be32(image + at);
            if (((entry >> 24) & 0x7F) != 2) {
                continue;
            }
            const uint32_t offset = entry & 0xFFFFFF;
            if (uint64_t(offset) + 4 > size) {
                continue;
            }
            const uint32_t word = be32(image + offset);
            // With link window 0x81200000, the word 0x81234568 keeps its low 20 bits and becomes
            // window + 0x34568. Words that point into other windows stay as they are.
            if ((word >> 20) == (link >> 20)) {
                put_be32(image + offset, window + (word & 0xFFFFF));
            }
        }
    }
    // This must come after the relocation loop, since it wipes the table the loop reads.
    if (size > reloc) {
        std::memset(image + reloc, 0, size - reloc);
    }
    return window;
}

void fragment_note_unplaced(uint32_t link_address) {
    if (!g_trace_fragments.Get() || link_address == 0 || !g_unplaced.insert(link_address).second) {
        return;
    }
    const LinkTables& t = link_tables();
    const char* name = nullptr;
    // Several images can share a link address, so a name is printed just when exactly one image
    // matches.
    int named = 0;
    for (uint32_t i = 0; i < t.image_count; ++i) {
        if (t.images[i].link_address == link_address) {
            name = t.images[i].name;
            named++;
        }
    }
    std::fprintf(stderr, "[fragment] %s (link 0x%08X) has no cartridge range in this build: nothing loaded @frame %llu\n",
                 named == 1 && name != nullptr ? name : "an image", link_address,
                 static_cast<unsigned long long>(clock_retrace_count()));
}

// The block pointers are dropped without calling the heap hook; their memory stays with whoever
// allocated it.
void fragment_reset_for_tests() {
    for (uint32_t slot = 0; slot < kFragmentSlotCount; ++slot) {
        fragment_set_slot_rom(slot, 0);
    }
    std::memset(g_blocks, 0, sizeof g_blocks);
    g_current = {};
    g_resolve_nesting = 0;
    g_unplaced.clear();
}
