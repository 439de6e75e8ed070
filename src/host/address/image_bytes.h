// The bytes of each game image as the console would have them after loading: the cartridge image
// from the image's ROM offset, or the decompressed bytes of an image stored as a PERS-SZP
// container. Cached per image for the whole run (decompressed buffers are never freed); every read
// of the cartridge image is bounded by its size. Any thread: the game threads, the main thread at
// start-up and its display-list resolver; the cache has a lock of its own.
#pragma once

#include <cstdint>

#include "host/address/link_tables.h"

// The bytes of image n and their length; null and 0 while no cartridge image is loaded or for an
// index outside the image table.
const uint8_t* lift_get_image_data(int32_t image, uint64_t* length);

// The loadable length of image n with bytes and length: a fragment image (index above 0, at least
// 32 bytes, "FRAGMENT" at 8) ends at its relocation table when that word is non-zero and below
// the length.
uint64_t lift_usable_length(int32_t image, const uint8_t* bytes, uint64_t length);

// length bytes of an image at address: the image and offset of the data range holding it, else
// of the image whose window holds it (from its link address); null when there is none, the
// address lies below the link address, or the bytes pass the usable length.
const uint8_t* lift_get_image_bytes(uint32_t address, uint32_t length);

// Table A exact, else one J stub at the address in its image's bytes followed through table A.
LinkFunction lift_find_code(uint32_t address);

// Drops the cache. It is dropped by itself after a link_install too, since image indices change
// with the tables.
void lift_image_cache_reset();
