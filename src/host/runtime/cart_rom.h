// The cartridge image and the game's cartridge DMA. The image is the whole cartridge file as read
// (big-endian, never swapped), loaded once at start-up and read-only afterwards. Every PI transfer
// of the game completes synchronously on the calling game thread and then posts its I/O message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "libultra/os_pi.h"

// Reads the whole file (UTF-8 path) into the image; true only when every byte was read. When the
// file cannot be opened the image stays as it was.
bool cart_rom_load(const char* path);

enum class CartRomRead { Loaded, Unreadable, SizeRefused };
// cart_rom_load for the start-up: the file must be a regular file (a folder, a pipe or a device is
// refused at once, never waited on), and `accept_size`, when given, is asked about its size before
// anything is read. Unreadable: *reason says why ("no such file or directory", "is a folder",
// "not a regular file", "a read failed: ..."). SizeRefused: nothing was read and the image stays
// as it was. *size (when given) receives the file's size once it is known.
CartRomRead cart_rom_read(const char* path, bool (*accept_size)(uint64_t size), std::string* reason,
                          uint64_t* size);
const uint8_t* cart_rom_data();
size_t cart_rom_size();

// The game's osCartRomInit: the one cartridge handle (type 0, domain 0, base 0xB0000000).
OSPiHandle* cart_rom_init();
// The game's osEPiLinkHandle: pushes the handle at the front of the linked list.
s32 pi_link_handle(OSPiHandle* handle);
// The game's osEPiStartDma: performs the transfer at once, then posts the message to its
// retQueue. Always 0.
s32 pi_start_dma(OSPiHandle* handle, OSIoMesg* mb, s32 direction);

// The reader of the cartridge windows past the US image (the language library's, installed by the
// start-up): every cartridge read is offered to it first, and the image is read only when it
// answers 0.
using CartWindowReader = int (*)(uint32_t offset, void* dst, size_t length);
void cart_set_window_reader(CartWindowReader reader);

// Copies at most length bytes of the image from offset to dst, never past the image's end;
// returns the number of bytes copied. Every copy out of the image goes through here.
size_t cart_rom_copy(uint32_t offset, void* dst, size_t length);

// True when the image carries the debug build's marker, or a debug menu is switched on in the
// settings.
bool port_debug_menu_enabled();

// Refused transfers to destinations below 4 GiB so far (their first four are reported).
uint64_t pi_bad_dram_count();
// Cartridge reads that ran past the end of the loaded image so far (their first four are
// reported as "[dma] cartridge read at ... runs past the end of the image").
uint64_t pi_past_end_count();

// Lookups into the image for the data lifting and the game's own code: the same image under the
// names those callers use. rom_image_data is null when no image is loaded.
const uint8_t* rom_image_data();
size_t rom_image_size();
// The big-endian 16-bit value at pos + 2 (the low half of the word at pos); 0 unless the image
// holds pos + 4 bytes.
uint16_t cart_rom_read_u16(uint32_t pos);
