// Game Boy cartridges for the Transfer Pak: a cartridge image with a valid header and a battery
// save (32 KiB, sealed by the save model's own checksum code, Gen1Save and Gen2Save), and the two
// written as a card into a folder. Nothing comes from a real cartridge: the images hold their
// header only, the saves zeros but for the fields a test names. A run of the real program takes
// them through PORT_GB_ROM and PORT_GB_SAVE.
//
//     SynthCart::GbSaveSpec spec;
//     spec.kind = 5;              // second generation (1-4 first, 5-7 second)
//     spec.name = "MIRA";
//     const SynthCart::GbCardFiles card = SynthCart::WriteGbCard(dir, "card-b", spec);
#pragma once

#include <cstdint>
#include <string>

#include "synth_cart/Formats.h"
#include "synth_cart/GbSaveChecks.h"

namespace SynthCart {

// A cartridge image of 0x8000 << size_code bytes: the title at 0x134, the region letter at
// 0x142, the size and RAM codes, the destination code and a matching header checksum.
Bytes GbRom(const std::string& title, uint8_t ram_code, uint8_t size_code, uint8_t destination, char region);
// The image of kind 1-7, in the editions' table order (1 Tamber ... 7 Quessel); any other kind
// an image no edition names. Japanese: destination code 0 (and region letter 'J').
Bytes GbEditionRom(int kind, bool japanese = false);

// Where the saves' fields lie: the main block's start, the trainer id (big-endian), the name
// (handheld codes, ended by 0x50), the party count and the owned-species flags, by kind.
struct GbSaveOffsets {
    uint32_t main_start, id, name, party, owned, owned_bytes, event_flags, flag20, handout;
};
GbSaveOffsets GbSaveLayoutOf(int kind);

struct GbSaveSpec {
    int kind = 5;
    std::string name = "MIRA";  // A-Z, 0-9 and spaces, in the synthetic handheld table's codes
    uint16_t id = 12345;
    int party = 1;
    int owned = 0;      // the first n species marked owned
    bool flag20 = true;  // second generation: the slot flag the hub's PC and gifts need
    bool backup = true;  // second generation: a backup copy kept up to date
    uint32_t trailer = 0;  // bytes after the 32 KiB (a clock trailer), 0xA5 each
};
// The save: every field of the spec in place, sealed (checksum, and the second generation's backup
// copy when asked for).
Bytes GbSave(const GbSaveSpec& spec);
// Seals a save that a test changed (the save model's own code).
void SealGbSave(Bytes& save, int kind);
// The name in the synthetic handheld codes: 'A'-'Z' 0x80-0x99, '0'-'9' 0xF6-0xFF, ' ' 0x7F, then 0x50.
Bytes GbName(const std::string& name);

struct GbCardFiles {
    std::string rom;
    std::string save;
};
// "<folder>/<name>.gbc" (the image of the spec's kind) and "<folder>/<name>.sav".
GbCardFiles WriteGbCard(const std::string& folder, const std::string& name, const GbSaveSpec& spec);

}  // namespace SynthCart
