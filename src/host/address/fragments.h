// Fragment bookkeeping: which fragment occupies which slot, the registry lookups, code
// resolution through the link tables, data-only fragments mapped into blob slots, and the table of
// loaded fragment blocks. Fragments with host code need no relocation: a loaded one is noted in
// its slot, its data lifted, and its host entry found. Fragments without host code keep their
// bytes; their few console routines run on the console code interpreter (vblob_run_entry).
//
// All of it runs on the game thread that loads or calls a fragment, under the run token.
// Switches (read once): PORT_TRACE_FRAGMENTS, PORT_TRACE_GEO, PORT_TRACE_BLOB.
//
// The header format is fragment_header.h; the ROM offset noted for each slot is kept with the
// slot table (address.h), whose resolution asks it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/address/fragment_header.h"
#include "host/address/link_tables.h"

LinkFunction fragment_find_entry(uint32_t rom_offset);
// Notes the slot's ROM offset (fragment_slot_rom), names the current fragment and lifts the data
// of an image with host code.
void fragment_note_slot(uint32_t slot, uint32_t rom_offset);
// With PORT_TRACE_FRAGMENTS, one line the first time an image of this link address is asked for
// while the build knows no cartridge range for it (so nothing can be loaded).
void fragment_note_unplaced(uint32_t link_address);
uint64_t fragment_resolve_code(uint64_t value);
void fragment_remember_block(uint32_t rom_offset, void* block);
void fragment_release_rom(uint32_t rom_offset);

struct FragmentBlock {
    void* block;
    uint64_t rom_offset;
};
constexpr uint32_t kFragmentBlockCount = 256;
const FragmentBlock* fragment_block_table();

struct CurrentFragmentRecord {
    uint32_t rom_offset;
    const char* name;
    uint64_t retrace;
};
CurrentFragmentRecord fragment_current();

// Maps a data-only fragment image into a blob slot and relocates its own-window words into the
// blob window. held: the bytes of memory the caller holds at image. Refuses (0, nothing written)
// an image shorter than its header or a memory size above held; relocates and zeroes only inside
// the memory size. Returns the blob window address, or 0 (too large, no free slot).
uint32_t vblob_map_fragment(uint8_t* image, size_t held);

// Runs the console routine at an installed fragment image's entry with a0, a1 and returns v0
// (turned into the image's blob window address when it points into the image); 0 for a null
// image or after any failure (one "[blob-entry]" line).
uint32_t vblob_run_entry(const uint8_t* image, uint32_t a0, uint32_t a1);

void fragment_reset_for_tests();
