// The replay table: the pad snapshots a replayed recording changes to, by replay frame, and the
// presses the outside planner adds while the run goes. The clock thread plays it out at every
// retrace. The replay mutex guards it; no other lock is taken while it is held.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// Four 20-byte pad records (the console's controller read) make one snapshot.
constexpr size_t kPadSnapshotBytes = 80;

// A pad record's button word: its first two bytes, in host order.
inline uint16_t pad_record_buttons(const uint8_t* pad) {
    uint16_t b;
    std::memcpy(&b, pad, sizeof b);
    return b;
}
inline void pad_record_set_buttons(uint8_t* pad, uint16_t buttons) {
    std::memcpy(pad, &buttons, sizeof buttons);
}

struct ReplayEntry {
    uint64_t frame = 0;
    uint8_t pads[kPadSnapshotBytes] = {};
};

// Replaces the table with entries in frame order, played until frame end: the last snapshot
// holds until then, live input from the frame after.
void replay_table_set(std::vector<ReplayEntry> entries, uint64_t end);
// The clock thread at a replay frame: pads become the snapshot of the last entry at or before it.
// Past the end, or with nothing to replay, pads are left as they are.
void replay_table_pads(uint64_t frame, uint8_t* pads);
// The planner's press: from frame on, pad 1 holds buttons and every other pad and stick is
// released. Inserted after the last entry not yet applied whose frame is not greater.
void replay_insert_press(uint64_t frame, uint16_t buttons);

// Tests: an empty table (the clock thread must not run).
void replay_table_reset();
