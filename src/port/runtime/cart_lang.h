// Cartridge reads beyond the US image, served from the language data (regional images).
#pragma once

#include <cstddef>
#include <cstdint>

// Returns non-zero when the offset belongs to the language data (the transfer is then done,
// possibly with nothing copied); 0 when the caller reads the cartridge image.
int lang_rom_dma_read(uint32_t offset, void* dst, size_t length);
