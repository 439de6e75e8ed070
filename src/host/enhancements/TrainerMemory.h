#pragma once

// The trainer memory: what the player has seen of each computer trainer's team (creatures, levels,
// moves used, held items, Speed ranges), kept across battles and runs in "<flash save path>.memory".
// The battle reader writes into it while it follows a battle; the memory screen reads it. No lock:
// every user runs on a game thread under the run token.
//
//   TrainerMemoryStore* store = enh_memory();
//   tm_add_move(store, key, species, move);
//   enh_memory_save();   // the file is written on the memory's writer thread

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#pragma pack(push, 1)
struct TrainerKey {
    uint8_t game;  // always 2
    uint8_t cup;
    uint8_t division;
    uint8_t round;
    uint8_t trainer;
};

struct TrainerMemoryEntry {
    uint8_t species;     // 1-251, never 0
    uint8_t level;       // 0: none yet
    uint8_t seenMoves;   // bit k: move slot k was seen in use
    uint8_t flags;       // kTmSpeedKnown, kTmShown
    uint16_t moves[4];
    uint16_t speedLowest;
    uint16_t speedHighest;
    uint16_t expLower;   // the stat experience limits the range was learnt under
    uint16_t expUpper;   // 65535: none
    uint16_t item;       // 0: none yet
};

struct TrainerMemoryRecord {
    TrainerKey key;
    uint8_t flags;  // kTmMet, kTmTeamSeen
    uint8_t count;  // entries, 0-6
    uint8_t zero;
    TrainerMemoryEntry entries[6];
    char name[32];  // the game's bytes, zero-padded, last byte 0
};

// One creature as the battle reader saw it: species, level, the four move ids.
struct TrainerMemorySeen {
    uint8_t species;
    uint8_t level;
    uint16_t moves[4];
};
#pragma pack(pop)
static_assert(sizeof(TrainerKey) == 5 && sizeof(TrainerMemoryEntry) == 22 && sizeof(TrainerMemorySeen) == 10);
static_assert(sizeof(TrainerMemoryRecord) == 172 && offsetof(TrainerMemoryRecord, entries) == 8 &&
              offsetof(TrainerMemoryRecord, name) == 140);

constexpr uint8_t kTmMet = 0x01;
constexpr uint8_t kTmTeamSeen = 0x02;
constexpr uint8_t kTmSpeedKnown = 0x01;
constexpr uint8_t kTmShown = 0x02;

struct TrainerMemoryStore {
    std::vector<TrainerMemoryRecord> records;
    bool dirty = false;
};

// The process's store: made and loaded from enh_memory_file_path on first use (a missing file is
// silent; an unreadable or invalid one is reported and the memory starts empty).
TrainerMemoryStore* enh_memory();
// The flash save path followed by ".memory", fixed on first use.
const std::string& enh_memory_file_path();
// Hands the store's file image to the memory's writer thread when the store is dirty, and returns
// without waiting for the disk; an image still waiting for the writer is replaced (the latest
// wins). A failed write is reported once until a write succeeds; the old file stays, and the next
// save (or flush) finds the store dirty again.
void enh_memory_save();
// Waits until the images handed over are written or have failed (the end of the run, tests,
// benchmarks).
void enh_memory_flush();
// Tests: forgets the store, its path and the reported failure, and stops the writer.
void enh_memory_reset_for_tests();
// Tests: while held the writer takes no image (what is handed over waits); the writes done.
void enh_memory_writer_hold_for_tests(bool hold);
int enh_memory_writes_for_tests();

size_t tm_count(const TrainerMemoryStore* store);
TrainerMemoryRecord* tm_find(TrainerMemoryStore* store, const TrainerKey& key);
TrainerMemoryEntry* tm_find_entry(TrainerMemoryRecord* record, uint8_t species);
int tm_move_known(const TrainerMemoryEntry* entry, uint16_t move);
// Replaces the record's entries by the first six creatures of the list (species 0 skipped),
// keeping what was known of each species already there; -> the number of entries before.
int tm_set_team(TrainerMemoryStore* store, const TrainerKey& key, const TrainerMemorySeen* list, int n);
void tm_set_name(TrainerMemoryStore* store, const TrainerKey& key, const char* text);
// The trainer showed this species (at this level when none was known); -> the entry's flags.
int tm_add_creature(TrainerMemoryStore* store, const TrainerKey& key, uint8_t species, uint8_t level);
void tm_add_move(TrainerMemoryStore* store, const TrainerKey& key, uint8_t species, uint16_t move);
void tm_set_item(TrainerMemoryStore* store, const TrainerKey& key, uint8_t species, uint16_t item);
// A Speed range learnt with this base Speed under stat experience lower..upper; merged with a
// range already known (carried over to these limits first).
void tm_set_speed(TrainerMemoryStore* store, const TrainerKey& key, uint8_t species, uint8_t baseSpeed,
                  uint32_t range, uint16_t expLower, uint16_t expUpper);
// 1 with the known range as it shows under lower..upper.
int tm_get_speed(const TrainerMemoryEntry* entry, uint8_t baseSpeed, uint16_t expLower, uint16_t expUpper,
                 uint32_t* range);
void tm_forget_speed(TrainerMemoryStore* store, const TrainerKey& key, uint8_t species);
int tm_dirty(const TrainerMemoryStore* store);
// 0 loaded, 1 no file, -1 a read error or no memory (a folder, a pipe or a device is refused at
// once), -2 not a valid memory file (also one above 16 MiB, refused unread); `reason`, when given,
// says why for -1 and -2.
int tm_load(TrainerMemoryStore* store, const char* utf8Path, std::string* reason = nullptr);
// 0, or -1 (the store stays dirty).
int tm_save(TrainerMemoryStore* store, const char* utf8Path);
