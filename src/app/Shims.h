// Host versions of the small library routines the game's code carried on the console, with the
// console's results where the game depends on them.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

// Memory routines (libultra's argument order: source first).
void port_bcopy(const void* src, void* dst, int length);
void port_bcopy_alt(const void* src, void* dst, int length);
void port_bzero(void* buffer, int length);  // nothing when length <= 0
void port_bzero_memset(void* buffer, int length);
int port_bcmp(const void* a, const void* b, int length);  // 0 when equal, else 1
int port_memcmp_n(const void* a, const void* b, size_t length);

// Bit-exact with the console library.
float port_sinf(float x);
float port_cosf(float x);

// The formatting core behind the game's sprintf: formats into a 1024-byte buffer and hands at
// most 1023 characters to out. Returns that count, or the formatter's negative result.
typedef char* (*PortPrintfOut)(char* arg, const char* text, size_t length);
int port_printf_core(PortPrintfOut out, char* arg, const char* format, va_list args);

// Decompresses one block (16-byte big-endian header, then flag words, back-references and
// bytes) into dst, which receives exactly the header's decompressed size.
void mio0_decompress(const void* block, void* dst);

// A console physical address in the emulated register window: a zero-filled 16 MiB block
// indexed by the address's low 24 bits, word aligned.
void* port_phys_to_host(uint32_t address);

int port_stub_return_one(int mask);  // osSetIntMask: 1, nothing changed
void port_vi_repeat_line(uint8_t flag);
void port_rmon_printf_noop(const char* format, ...);
void port_os_initialize_noop();
void port_boot_noop(void* arg);
// port_audio_enabled (the game's sound driver asks it too) is the runtime's.
#include "host/runtime/rt_env.h"

// The outside planner's state dump: this system has none. Writes nothing, returns 0.
size_t port_planner_state_dump(char* buffer, size_t size);
