// What the display-list resolution, translation and arena code reach of the address space: one
// table of function pointers that the engine set-up installs for them. This file holds the
// address space's members and the function that fills them; the display-list code adds members
// of its own beside them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "port/address/address.h"
#include "port/address/link_tables.h"

struct DlAddressServices {
    // The display-list resolver (segments, blob slots, fragment slots, the lift).
    void* (*resolve_address)(uint32_t value, bool* resolved);
    // The game's general conversion of an address it holds.
    void* (*lift_pointer)(uint32_t address);
    bool (*lift_is_lifted)(const void* pointer);
    bool (*lift_is_raw_data)(const void* pointer);
    // Bytes of the lifted copy from the pointer to the copy's end; 0 outside every copy.
    uint64_t (*lift_bytes_from)(const void* pointer);
    uint32_t (*lift_to_n64_address)(const void* pointer);
    bool (*vblob_contains)(const void* pointer);
    // The game's 16 segments and 240 fragment slots (read without a lock, base first).
    const GameSegment* (*game_segments)();
    const FragmentSlot* (*fragment_slots)();
    // The host ranges of the data blocks' storage, sorted by address.
    const LinkStorageRange* (*block_storage_ranges)(size_t* count);
    // Visits the host copies of the unnamed data blocks (start, length in bytes).
    void (*unnamed_copies)(void (*visit)(const void* start, size_t length, void* context), void* context);
    // The game heap: a block's data size (0 outside the heap), and the heap buffer's range. Left
    // null here; the game kernel fills them (Heap_AddDlServices).
    uint32_t (*heap_block_size)(const void* data);
    const uint8_t* heap_start;
    const uint8_t* heap_end;
};

// The address space's members, filled (every other member left null).
DlAddressServices address_dl_services();
