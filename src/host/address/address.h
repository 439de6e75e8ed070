// The console address model: how a 64-bit value the game holds is told apart and turned into a
// host pointer. Every host pointer of the process lies at or above 4 GiB (the start-up reserves
// the space below), so a value below 2^32 is a console address:
//   0                        null
//   0x00000001-0x00FFFFFF    segment 0 / physical (Seg_ToPointer: value | 0x80000000)
//   0x01000000-0x0FFFFFFF    segmented: segment = bits 24-27, offset = bits 0-23
//   0x30000000-0x4FFFFFFF    blob window: slot = (value - 0x30000000) >> 20, offset bits 0-19
//   0x80000000-0x80FFFFFF    resident: the lift
//   0x81000000-0x8FFFFFFF    fragment window: slot = ((value >> 20) & 0xFF) - 16, offset 0-19
//   anything else            rejected (values with bit 31 set are still offered to the lift)
//
// Three tables: the game's 16 segments and 240 fragment slots (game state, written by the game's
// code through the Seg_/Frag_ operations below, read without a lock), and the system's 512 blob
// slots that give host memory a console-style address. Every change of what an address means
// calls the display-list cache invalidation first. Index arguments outside 0-15 (segments) and
// 0-239 (slots) are ignored (reads give 0).
//
// Resolvers never fail loudly: what cannot be resolved comes back as itself (or null where said).
#pragma once

#include <cstddef>
#include <cstdint>

#include "fast/Gfx.h"

constexpr uint32_t kSegmentCount = 16;
constexpr uint32_t kFragmentSlotCount = 240;
constexpr uint32_t kBlobSlotCount = 512;
constexpr uint32_t kConsoleMemorySize = 0x800000;

struct GameSegment {
    uint64_t base;  // host base, 0 = unset
    uint64_t size;
};
struct FragmentSlot {
    uint64_t base;  // host address of the loaded image, 0 = empty
    uint64_t size;
};
struct BlobSlot {
    uint64_t host;  // 0 = free
    uint32_t size;  // at most 0x100000
    uint32_t link_address;
};

const GameSegment* game_segment_table();
const FragmentSlot* fragment_slot_table();
const BlobSlot* blob_slot_table();

// ---- The game's segment and fragment operations ----
void Seg_SetSegment(uint32_t segment, uint64_t base, uint64_t size);
uint64_t Seg_GetBase(uint32_t segment);
uint64_t Seg_SegmentToPointer(uint64_t value);
uint32_t Seg_PointerToAddress(uint32_t segment, uint64_t pointer);
void Seg_ClearSegment(uint32_t segment);
// Writes 16 host display-list commands {w0 = 0xDB060000 + 4 * i, w1 = base of segment i}
// (G_MOVEWORD G_MW_SEGMENT with the 64-bit host base) at cursor and returns the cursor after them.
Gfx* Gfx_EmitSegmentTable(Gfx* cursor);
// The game's general conversion of any address it holds.
uint64_t Seg_ToPointer(uint64_t value);

// image: the fragment image in host memory (its 32-byte header is swapped to host order once).
void Frag_RegisterSlot(uint32_t slot, uint8_t* image);
void Frag_SetSlot(uint32_t slot, uint64_t base, uint64_t size);
uint64_t Frag_GetSlotBase(uint32_t slot);
uint64_t Frag_AddressToPointer(uint64_t value);
uint32_t Frag_SlotPointerToAddress(uint32_t slot, uint64_t pointer);
void Frag_ClearSlot(uint32_t slot);
uint32_t Frag_PointerToAddress(uint64_t pointer);

// The ROM offset of the image the fragment bookkeeping noted in each slot (0: none, the resident
// code). A slot is unlinked when it holds an image and its ROM offset has neither a registry row
// nor host code: addresses in its window then resolve into the image's own bytes, not the lift.
void fragment_set_slot_rom(uint32_t slot, uint32_t rom_offset);
// The ROM offset last noted for a slot (0 for none or an index of 240 and more).
uint32_t fragment_slot_rom(uint32_t slot);
bool fragment_slot_is_unlinked(uint32_t slot);
// A library that screens load beside their own fragment (the model library, the menu library): host
// code without an entry function, whose routines may have no console address at all, so that its
// image holds host code whether or not the link tables place any of it.
bool fragment_is_library_image(uint32_t rom_offset);
// Host code for the image at this ROM offset: an entry, a placed routine or a library.
bool fragment_image_has_host_code(uint32_t rom_offset);

// ---- Blob slots ----
// 0 for a size above 1 MiB or when all slots are taken; forgets overlapping slots first.
uint32_t vblob_alloc(const void* pointer, uint32_t size, uint32_t link_address);
void vblob_forget_range(const void* pointer, uint64_t length);
void* vblob_resolve(uint64_t value);
bool vblob_contains(const void* pointer);
uint32_t vblob_to_link_address(uint64_t value);
// The window address of offset in the slot whose host pointer is slot_host (searched from the top).
uint32_t vblob_from_host(const void* slot_host, uint32_t offset);
// The slot index whose host pointer is exactly host (searched from slot 511 down), -1 when none.
int32_t vblob_slot_of(const void* host);
// How many times the slot was given out (0 for an index outside 0-511); what was made from a
// slot's bytes is stale once this changes.
uint32_t vblob_slot_mapping(int32_t slot);

// ---- The display-list resolver ----
// value: a 32-bit console address. Returns the host pointer and sets *resolved, or null.
void* dl_resolve_address(uint32_t value, bool* resolved);

// Clears the three tables and the rejection counter (tests only).
void address_reset_for_tests();
