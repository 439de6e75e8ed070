#pragma once

// The one-way hand-over from the game threads to the overlay windows on the main thread: one
// mailbox per overlay, each holding the last record posted with its steady-clock time under a
// mutex, and the store of decoded pictures. A take copies the record out while it is at most
// 250 ms old and leaves it in place, so an overlay draws the same record every frame until the
// poster stops posting.
//
//   enh_post_summary(snapshot);                 // battle reader, every frame (game thread)
//   SummarySnapshot s;
//   if (enh_take_summary(&s)) { draw(s); }      // overlay (main thread)

#include <cstddef>
#include <cstdint>

#include "host/enhancements/Cards.h"

#pragma pack(push, 1)
// What the seed entry overlay draws, posted by the seeded-cup hooks.
struct SeedEntrySnapshot {
    uint32_t open;        // nonzero while the player types
    float opening;        // 0..1
    int32_t digit;        // the chosen digit, 0..7 from the left
    uint32_t seed;        // typed while open; else the seed entered, or the last division's
    uint32_t noSeed;      // nonzero: none entered
    uint32_t fromLast;    // nonzero: the digits start from the last division's seed
};
// One creature of the memory screen's chosen trainer; texts UTF-8, zero-padded.
struct MemoryScreenEntry {
    char name[32];
    uint8_t species;
    uint8_t pad[3];
    int32_t picture;    // negative: none
    uint8_t level;      // 0: none known
    uint8_t speedKnown;
    uint16_t speedLowest;
    uint16_t speedHighest;
    char moves[4][32];  // "-" for a move not seen yet
    uint8_t moveTypes[4];
    char item[34];
};

// What the memory screen overlay draws, posted by the memory screen on the party pick screen.
struct MemoryScreenSnapshot {
    int32_t open;
    float opening;  // 0..1
    float fade;     // the content's, 0..1
    int32_t rows;   // at most 8 drawn
    int32_t chosen;
    char names[8][32];
    uint8_t met[8];
    int32_t picture;  // of the chosen trainer; negative: none
    int32_t entries;  // at most 6 drawn
    MemoryScreenEntry team[6];
};
#pragma pack(pop)
static_assert(sizeof(MemoryScreenEntry) == 212 && offsetof(MemoryScreenEntry, picture) == 36 &&
              offsetof(MemoryScreenEntry, moves) == 46 && offsetof(MemoryScreenEntry, item) == 178);
static_assert(sizeof(MemoryScreenSnapshot) == 1564 && offsetof(MemoryScreenSnapshot, met) == 276 &&
              offsetof(MemoryScreenSnapshot, team) == 292);
static_assert(sizeof(SeedEntrySnapshot) == 24 && offsetof(SeedEntrySnapshot, seed) == 12 &&
              offsetof(SeedEntrySnapshot, fromLast) == 20);

// A record older than this is not taken.
constexpr int64_t kEnhSnapshotMaxAgeNs = 250000000;

void enh_post_summary(const SummarySnapshot& snapshot);
int enh_take_summary(SummarySnapshot* out);
void enh_post_seed_entry(const SeedEntrySnapshot& snapshot);
int enh_take_seed_entry(SeedEntrySnapshot* out);
void enh_post_memory_screen(const MemoryScreenSnapshot& snapshot);
int enh_take_memory_screen(MemoryScreenSnapshot* out);

// The pictures (32-bit RGBA, width x height) under signed keys: the first put under a key wins;
// sizes that are not positive or hold more than 1024 x 1024 pixels are refused. A pointer from
// enh_picture_get stays valid until exit. Any thread.
int enh_picture_known(int32_t key);
void enh_picture_put(int32_t key, const uint32_t* pixels, int32_t width, int32_t height);
const uint32_t* enh_picture_get(int32_t key, int32_t* width, int32_t* height);

// The summary bars' two card frame buffers (960 x 160, six 160 x 160 cells), side 0 and 1: 0 until
// the overlay has made them (main thread); the card portraits read them on the game thread.
int32_t enh_card_frame_buffer(int32_t side);  // 0 for a side above 1
void enh_set_card_frame_buffer(int32_t side, int32_t id);

// The mailboxes' steady clock in nanoseconds. Tests set it (a negative value: the real clock again).
int64_t enh_clock_ns();
void enh_clock_set_for_tests(int64_t ns);
// Tests: empties the mailboxes.
void enh_mailboxes_reset_for_tests();
