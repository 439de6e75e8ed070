#pragma once

// One glyph of the game's own font (codes 144 and up: the gender signs and the like), cut out of
// the cartridge image for the overlays: the glyph table at 0x437670, the compressed glyph block
// that follows it, one 24 x 24 glyph of grey and alpha nibbles, cropped to its inked columns.
// Every offset is checked against the image in 64 bits and the block is decoded by the bounded
// decoder of the address space (at most 1 MiB of output, never before its start); any fault gives
// no icon. Plain function, any thread.

#include <cstddef>
#include <cstdint>
#include <vector>

// RGBA8 pixels (each colour channel grey x 17, alpha nibble x 17), width = the inked columns,
// height 24; false when the image has no such glyph.
bool enh_glyph_icon_pixels(const uint8_t* image, size_t size, uint32_t code, std::vector<uint8_t>& rgba,
                           int* width);
