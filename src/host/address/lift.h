// Data lifting: the game's big-endian data images turned into host layout. Every data symbol of
// an image has a fixed host buffer (its DataBlockTable row) that lift_image fills element by
// element (scalars swapped, pointers widened to 64 bits and lifted in turn, bit fields moved,
// nested records converted); a pointer into data that no symbol covers gets an unnamed block,
// made on first use and never freed. Copies of plain types and untyped blocks keep the console
// bytes ("raw") and are read big-endian by their users.
//
// Runs on the thread that asks: the main thread for the resident image at start-up, game threads
// (one at a time, under the run token) afterwards, and the main thread's display-list resolver,
// which lifts the addresses its lists name while a game thread runs: unnamed blocks are found and
// made under a lock of their own (the image bytes under theirs). The host-pointer queries may also
// be read by the display-list code under its own lock; the unnamed block list never moves a record.
//
// Switches (read once): PORT_TRACE_LIFT, PORT_LIFT_AUDIT, PORT_NO_LIFT_WORD_ARRAYS.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/address/link_tables.h"

// The console address a, lifted as type t (-1: none). Null for 0; values outside
// 0x80000000-0x9FFFFFFF and addresses in no image's data come back as themselves (zero-extended).
void* lift_address(uint32_t address, int32_t type);
void* lift_pointer(uint32_t address);
void* lift_pointer_as(uint32_t address, int32_t type);

// (Re)initialises every lifted copy of image n from its bytes.
void lift_image(int32_t image);

void lift_convert_elements(const uint8_t* bytes, uint64_t usable, uint64_t offset, uint64_t console_length,
                           uint8_t* destination, int32_t type, uint32_t count);
void lift_convert_member(const DataMemberRow& member, const uint8_t* source, uint8_t* destination);
int64_t lift_map_offset(int32_t type, uint64_t offset);
bool lift_type_is_plain(int32_t type);
bool lift_type_has_pointers(int32_t type);

bool lift_is_lifted(const void* pointer);
// Bytes of the lifted copy from pointer to the end of the copy that holds it; 0 outside every copy.
uint64_t lift_bytes_from(const void* pointer);
bool lift_is_raw_data(const void* pointer);
uint32_t lift_get_swap_width(const void* pointer);
// The console address of a lifted byte (of the element that holds it, in converted records), else
// of a host function; 0 when neither.
uint32_t lift_to_n64_address(const void* pointer);

// Returns at once unless PORT_LIFT_AUDIT is set; then lifts every image, prints the summary line
// and ends the process with exit code 0.
void lift_audit();

struct UnnamedBlock {
    uint32_t address;
    uint32_t console_length;
    uint32_t count;
    uint32_t image_offset;
    int32_t type;
    int32_t image;
    uint8_t* copy;
    uint32_t host_length;
};
uint32_t lift_unnamed_count();
const UnnamedBlock* lift_unnamed_block(uint32_t index);
// Pointers lifted on their own (a type that does not fit the data it points into).
uint32_t lift_own_copy_count();

// What the link report watches: a code pointer met in lifted data without a host function.
enum class LiftCodeMiss {
    CodeMember,      // a code member naming no host function
    ValueNoData,     // a pointer-or-value at or above 0x80000000 naming no function and no data
    StubTarget,      // a code member at a J stub whose target has no host function
};
// where: the console address of the member (0 when unknown); value: what it holds.
using LiftMissObserver = void (*)(LiftCodeMiss kind, uint32_t where, uint32_t value, void* context);
void lift_set_miss_observer(LiftMissObserver observer, void* context);

// Forgets the unnamed blocks, counters and the image cache (tests only; blocks leak).
void lift_reset_for_tests();
