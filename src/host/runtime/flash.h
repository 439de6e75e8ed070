// The cartridge's 128 KiB FlashRAM and 32 KiB SRAM over host files. The flash image is written
// whole through the atomic save writer after every erase and page program, or once at the end of
// a deferral bracket in which one happened.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "libultra/os_pi.h"

constexpr size_t kFlashSize = 131072;
constexpr size_t kFlashPageSize = 128;
constexpr size_t kSramSize = 32768;

// PORT_FLASH_FILE, else "norvane.flash"; read afresh at each call.
std::string flash_file_path();
// The same as a NUL-terminated string (a static copy replaced at each call).
const char* flash_file_path_c();
// PORT_SRAM_FILE, else the flash path with its extension replaced by ".sra".
std::string sram_file_path();

void flash_load();
void flash_save();
void flash_defer_begin();
void flash_defer_end();

// The game's I/O writes to the flash device: the command state machine.
s32 flash_write_io(OSPiHandle* handle, u32 devAddr, u32 data);
// The game's I/O reads of the flash device: the status word in status mode, else 0.
s32 flash_read_status(OSPiHandle* handle, u32 devAddr, u32* out);
// The flash branch of pi_start_dma.
void flash_dma(OSPiHandle* handle, OSIoMesg* mb, s32 direction);

void sram_load();
void sram_save();
// The SRAM branch of pi_start_dma.
void sram_dma(OSPiHandle* handle, OSIoMesg* mb, s32 direction);

// Back to the state at program start (images, mode, status, loaded flags), for tests.
void flash_reset_for_tests();
