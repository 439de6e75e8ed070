#pragma once

// The Game Boy editions and regions a cartridge header names: one title table for the launcher's
// set-up check and cartridge card, the cartridge layer and the second-generation shiny palettes.
// The editions and regions themselves key the save layouts (data/save_format/gb_save_format.h).

#include <cstddef>
#include <cstdint>
#include <string>

#include "data/save_format/gb_save_format.h"

namespace Port {

using ::GbEdition;
using ::GbRegion;

// The edition whose tag the 16 title bytes begin with.
GbEdition GbEditionOfTitle(const uint8_t* title);
bool GbEditionIsSecondGeneration(GbEdition edition);
// "tamber" ... "quessel"; empty for None.
const char* GbEditionWord(GbEdition edition);
GbEdition GbEditionOfWord(const std::string& word);
// The region of a cartridge by its header (at least its first 0x150 bytes): a second-generation
// edition's by its region letter (0x142: 'J' Japan, 'K' Korea), any other cartridge's by its
// destination code (0x14A: 0 Japan).
GbRegion GbRegionOfHeader(const uint8_t* header);

}  // namespace Port

// The edition word of a known cartridge from the title at 0x134; empty when the image is shorter
// than 336 bytes or the title is unknown.
std::string gbcart_edition_from_rom_header(const uint8_t* image, size_t size);
