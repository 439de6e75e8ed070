#pragma once

// The battery save of the second-generation handheld games (32 KiB) as a JSON document, format
// "vintari-gen2-sav", in the Hemlar/Dovrin layout or the Quessel one, and an edited document
// written back as differences with the main checksum and the game's backup copy brought up to
// date.
//
//     brevast_save::Gen2Save save(bytes, quessel);
//     Json doc = brevast_save::DecodeGen2Save(save);
//     Json edited = doc;  // ... changed by the editor ...
//     brevast_save::Gen2Save(bytes, quessel).ApplyEdit(doc, edited).bytes;   // the new save
//
// An edit is checked whole before the first byte changes: boxes other than 14 lists, a TM/HM list
// other than 57 counts, an unknown item or a name's raw bytes longer than its field refuse it and
// leave the bytes as they were. Species outside 1-251 in the owned and seen lists are ignored. The
// layouts, their checks and their seals (the main checksum, the backup copy) are the cartridge
// layer's too: data/save_format/gb_save_format.h.

#include <cstdint>
#include <set>
#include <string>

#include "data/save_format/gb_save_format.h"
#include "host/save/SaveValue.h"

namespace brevast_save {

constexpr const char* kGen2Format = "vintari-gen2-sav";

// The creature lists' layout of both second-generation layouts (data/save_format/gb_save_format.h).
using Gen2MonListLayout = GbMonListLayout;
extern const Gen2MonListLayout kGen2PartyLayout;
extern const Gen2MonListLayout kGen2BoxLayout;

class Gen2Save {
  public:
    // Throws "a Hemlar/Dovrin/Quessel save is 32768 bytes, got N".
    Gen2Save(Bytes bytes, bool quessel);

    bool ChecksumValid() const;
    // The main checksum, then the backup copy and its checksum when the backup's check bytes are
    // in place.
    void FixChecksums();
    Gen2Save& ApplyEdit(const Json& before, const Json& now);

    Bytes bytes;
    bool quessel;
};

Json DecodeGen2Save(const Gen2Save& save);
Json DecodeGen2MonList(const Gen2MonListLayout& layout, const uint8_t* bytes);
void EncodeGen2MonList(const Gen2MonListLayout& layout, uint8_t* bytes, const Json& list);
Json DecodeGen2ItemList(const uint8_t* bytes, size_t capacity, bool quantities);
// Items by number or by name; "unknown item <json>" for a name no item has or a number outside
// 1-255.
void EncodeGen2ItemList(uint8_t* bytes, const Json& list, size_t capacity, bool quantities);
Json DecodeGen2FlagSet(const uint8_t* flags);
std::set<int64_t> Gen2IntSet(const Json& list);
std::set<int64_t> Gen2SpeciesInDocument(const Json& document);
// "quessel", "hemlar", "dovrin" from a cartridge image's header, else empty.
std::string Gen2RomEdition(const std::string& path);

}  // namespace brevast_save
