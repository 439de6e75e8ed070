#pragma once

// The battery save of the first-generation handheld games (32 KiB) as a JSON document, format
// "vintari-gen1-sav", and an edited document written back as differences: only members whose JSON
// changed are written, then the touched checksums are recomputed; every other byte is kept.
//
//     brevast_save::Gen1Save save(bytes);
//     Json doc = brevast_save::DecodeGen1Save(save);
//     Json edited = doc;
//     edited["trainer"]["money"] = 5000;
//     Bytes out = brevast_save::EncodeGen1Save(bytes, doc, edited);
//
// Creatures are the 55-byte records of the first-generation codec (Gen1.h). A badly shaped edited
// document (boxes not 12 lists, a name's raw bytes longer than its field) is refused before
// anything is written; book numbers outside 1-151 in the owned and seen lists are ignored. The
// layout, its checks and its seals are the cartridge layer's too: data/save_format/gb_save_format.h.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "data/save_format/gb_save_format.h"
#include "host/save/SaveValue.h"

namespace brevast_save {

constexpr const char* kGen1Format = "vintari-gen1-sav";
using ::kGbSaveSize;

// The creature lists' layout (data/save_format/gb_save_format.h).
using MonListLayout = GbMonListLayout;
extern const MonListLayout kGen1BoxLayout;
extern const MonListLayout kGen1PartyLayout;

class Gen1Save {
  public:
    // Throws "a Game Boy Vintari save is 32768 bytes, got N".
    explicit Gen1Save(Bytes bytes);

    bool ChecksumValid() const;
    bool BoxesInitialised() const;
    int CurrentBox() const;
    // The current box from its working copy; an empty box while the boxes were never initialised.
    Bytes BoxBytes(int box) const;
    void WriteBox(int box, const Json& entries);
    void ApplyEdit(const Json& before, const Json& now);
    void FixChecksums(const std::vector<int>& touched_banks);

    const Bytes& bytes() const { return bytes_; }
    Bytes TakeBytes() { return std::move(bytes_); }

  private:
    void Touch(int bank);
    Bytes bytes_;
    std::vector<int> touched_;
};

Json DecodeGen1Save(const Gen1Save& save);
Bytes EncodeGen1Save(const Bytes& old_bytes, const Json& before, const Json& now);

Json DecodeMonList(const MonListLayout& layout, const uint8_t* bytes);
Bytes EncodeMonList(const MonListLayout& layout, const Bytes& old_bytes, const Json& list);
Json DecodeItemList(const uint8_t* bytes, size_t capacity);
void EncodeItemList(uint8_t* bytes, const Json& list, size_t capacity);
Json DecodeFlagSet(const uint8_t* flags);
std::vector<int64_t> SortedInts(const Json& list);
std::set<int64_t> IntSet(const Json& list);
std::set<int64_t> SpeciesInDocument(const Json& document);

// Names a Game Boy cartridge image by its header title: {"title", "kind" ("parsel", "tamber",
// "lintor", "voskel" or empty), "lang" ("de" or "en", from markers in the two paths)}. A missing or
// short file keeps the default title "Vintari (Game Boy)".
Json IdentifyGbRom(const std::string& rom_path, const std::string& other_path);

}  // namespace brevast_save
