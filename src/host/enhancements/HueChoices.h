#pragma once

// The colour variants' host side: a creature's id, hue angles and species ranges, the two choice
// stores (the hue angle of a creature, and whether it is shown shiny) and their files beside the
// save ("<flash>.hue", "<flash>.shiny"). Game threads under the run token.
//
//   const uint64_t id = hue_creature_id(species, trainer_id, dv);
//   uint16_t angle;
//   if (hue_store(HueStore::kHue).Find(id, &angle)) ...
//   hue_store(HueStore::kHue).Set(id, angle);  hue_store_save(HueStore::kHue);
//
// A hue angle is 1/64 degree, 0-23039; taken as signed, values above 11520 are value - 23040. A
// species range is two signed degree values [lo, hi]; hi - lo of 360 or more is no limit, and
// hi < lo is a range through 180 degrees.
//
// The file ("QMHU", little-endian): magic, version 1 (16 bits), record size 12 (16 bits), record
// count n (32 bits), n records {id low half, id high half, value (16 bits), 2 zero bytes}, then the
// CRC-32 of every byte before it. A store is loaded on first use: a missing file is an empty
// store; a file that cannot be read or is not such a file (or holds more than 16 MiB) gives an
// empty store and is moved aside to "<name>.bad" (or the first free "<name>.bad-<n>": one moved
// aside before stays) with one "[hue]" line. A flash path too long for
// a file name gives no files: choices then last for the run, with one "[hue]" line.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t kHueFullCircle = 23040;

// The 64-bit FNV-1a hash of the bytes; and a creature's id over {2, species, trainer id high, low,
// DV high, low}, 1 in place of 0.
uint64_t HashFnv1a64(const uint8_t* bytes, size_t length);
uint64_t hue_creature_id(uint8_t species, uint16_t trainer_id, uint16_t dv);

struct HueRange {
    int16_t lo;
    int16_t hi;
    bool Limited() const { return hi - lo < 360; }
};
int32_t hue_signed(int32_t angle);
bool hue_in_range(int32_t angle, HueRange range);
// An angle inside the range as it is; else the nearer bound (around the circle; a tie takes the
// upper one), as an angle of 0-23039.
int32_t hue_into_range(int32_t angle, HueRange range);

// Ids to values, sorted by id.
class HueChoiceStore {
  public:
    bool Find(uint64_t id, uint16_t* value) const;
    bool Has(uint64_t id) const { return Find(id, nullptr); }
    // Kept modulo 23040 (non-negative); dirty only when it changes.
    void Set(uint64_t id, int32_t value);
    void Remove(uint64_t id);
    size_t Size() const { return mEntries.size(); }
    bool Dirty() const { return mDirty; }
    void SetDirty(bool dirty) { mDirty = dirty; }
    void Clear();

    std::vector<uint8_t> FileBytes() const;
    // 0, or -2 (nothing kept) when the bytes are not a choice file.
    int ReadFileBytes(const uint8_t* bytes, size_t length);

  private:
    struct Entry {
        uint64_t id;
        uint16_t value;
    };
    std::vector<Entry> mEntries;
    bool mDirty = false;
};

enum class HueStore { kHue = 0, kShiny = 1 };
// The store, loaded from its file on first use.
HueChoiceStore& hue_store(HueStore which);
// Writes the store when it is dirty (through the small-file writer); false, with one "[hue]" line,
// when the write fails. True when nothing had to be written.
bool hue_store_save(HueStore which);
// The store's file name, or "" when the flash path is too long for one.
std::string hue_store_path(HueStore which);
// Tests: forget both stores (they load again on next use).
void hue_stores_reset_for_tests();
