#pragma once

// The Game Boy editions a cartridge header names: one title table for the launcher's set-up check
// and cartridge card and for the second-generation shiny palettes.

#include <cstddef>
#include <cstdint>
#include <string>

namespace Port {

enum class GbEdition { None, Tamber, Lintor, Voskel, Parsel, Hemlar, Dovrin, Quessel };

// The edition whose tag the 16 title bytes begin with.
GbEdition GbEditionOfTitle(const uint8_t* title);
bool GbEditionIsSecondGeneration(GbEdition edition);
// "tamber" ... "quessel"; empty for None.
const char* GbEditionWord(GbEdition edition);
GbEdition GbEditionOfWord(const std::string& word);

}  // namespace Port

// The edition word of a known cartridge from the title at 0x134; empty when the image is shorter
// than 336 bytes or the title is unknown.
std::string gbcart_edition_from_rom_header(const uint8_t* image, size_t size);
