/*
 * Fills the function table through which display-list code reaches the address space, wrapping the
 * indexed list of unnamed blocks as a visitor.
 */
#include "port/address/dl_address_services.h"

#include "port/address/fragments.h"
#include "port/address/lift.h"

namespace {

void visit_unnamed_copies(void (*visit)(const void*, size_t, void*), void* context) {
    const uint32_t n = lift_unnamed_count();
    for (uint32_t i = 0; i < n; ++i) {
        const UnnamedBlock* b = lift_unnamed_block(i);
        // Blocks without a copy or with length 0 are skipped, so visit never gets a null start or
        // empty range.
        if (b != nullptr && b->copy != nullptr && b->host_length != 0) {
            visit(b->copy, b->host_length, context);
        }
    }
}

}  // namespace

DlAddressServices address_dl_services() {
    // The empty braces null the members not assigned below, such as heap_block_size.
    DlAddressServices s{};
    s.resolve_address = dl_resolve_address;
    s.lift_pointer = lift_pointer;
    s.lift_is_lifted = lift_is_lifted;
    s.lift_is_raw_data = lift_is_raw_data;
    s.lift_bytes_from = lift_bytes_from;
    s.lift_to_n64_address = lift_to_n64_address;
    s.vblob_contains = vblob_contains;
    s.game_segments = game_segment_table;
    s.fragment_slots = fragment_slot_table;
    s.block_storage_ranges = link_storage_ranges;
    s.unnamed_copies = visit_unnamed_copies;
    return s;
}
