/*
 * Supplies memory, formatting, trigonometry and decompression routines plus a few stubs that do
 * nothing or return a constant. They are independent of one another; the sole shared storage is
 * the register window, which port_phys_to_host hands out pointers into.
 */
#include "app/Shims.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/runtime/console_trig.h"
#include "host/runtime/rt_env.h"

void port_bcopy(const void* src, void* dst, int length) {
    // A negative length would turn into a huge size_t, so it must be stopped here. memmove keeps
    // overlapping copies correct.
    if (length > 0) {
        std::memmove(dst, src, static_cast<size_t>(length));
    }
}

void port_bcopy_alt(const void* src, void* dst, int length) {
    port_bcopy(src, dst, length);
}

void port_bzero(void* buffer, int length) {
    if (length > 0) {
        std::memset(buffer, 0, static_cast<size_t>(length));
    }
}

void port_bzero_memset(void* buffer, int length) {
    port_bzero(buffer, length);
}

int port_bcmp(const void* a, const void* b, int length) {
    if (length <= 0) {
        return 0;
    }
    return std::memcmp(a, b, static_cast<size_t>(length)) == 0 ? 0 : 1;
}

int port_memcmp_n(const void* a, const void* b, size_t length) {
    return std::memcmp(a, b, length);
}

float port_sinf(float x) {
    return console_trig::sinf(x);
}

float port_cosf(float x) {
    return console_trig::cosf(x);
}

int port_printf_core(PortPrintfOut out, char* arg, const char* format, va_list args) {
    char buffer[1024];
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    if (n < 0) {
        return n;
    }
    // vsnprintf returns the length before cutting: a 2000-character result reports 2000 while the
    // buffer holds 1023 and the terminator.
    if (n > 1023) {
        n = 1023;
    }
    if (out != nullptr) {
        out(arg, buffer, static_cast<size_t>(n));
    }
    return n;
}

namespace {

uint32_t be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

alignas(16) uint8_t g_register_window[16u << 20];

}  // namespace

void mio0_decompress(const void* block, void* dst) {
    const uint8_t* in = static_cast<const uint8_t*>(block);
    uint8_t* out = static_cast<uint8_t*>(dst);
    const uint32_t size = be32(in + 4);
    const uint8_t* refs = in + be32(in + 8);
    const uint8_t* bytes = in + be32(in + 12);
    const uint8_t* flags = in + 16;
    uint32_t flag_word = 0;
    int flag_bits = 0;
    uint32_t written = 0;
    while (written < size) {
        // Flag words are used from the top bit down, 32 items each: 1 copies a byte, 0 follows a
        // back-reference.
        if (flag_bits == 0) {
            flag_word = be32(flags);
            flags += 4;
            flag_bits = 32;
        }
        const bool literal = (flag_word & 0x80000000u) != 0;
        flag_word <<= 1;
        --flag_bits;
        if (literal) {
            out[written++] = *bytes++;
            continue;
        }
        const uint8_t b0 = refs[0], b1 = refs[1];
        refs += 2;
        const uint32_t distance = ((uint32_t(b0 & 0x0F) << 8) | b1) + 1;
        // A high nibble of 1 to 15 means 3 to 17 bytes; 0 takes a further byte for 18 to 273. The
        // pair 0x21 0x03 gives length 4 and distance 260.
        const uint32_t length = (b0 >> 4) != 0 ? (b0 >> 4) + 2u : uint32_t(*bytes++) + 18u;
        // Goes byte by byte because source and output may overlap: distance 1 repeats the last
        // byte. The size test cuts a run that would pass the end.
        for (uint32_t i = 0; i < length && written < size; ++i, ++written) {
            // A reference reaching before the start of the output (a damaged block) reads zeros
            // instead of memory in front of the destination.
            out[written] = distance <= written ? out[written - distance] : 0;
        }
    }
}

void* port_phys_to_host(uint32_t address) {
    // The mask keeps a whole word inside the block: 0xA4400013 gives offset 0x400010.
    return g_register_window + (address & 0xFFFFFCu);
}

int port_stub_return_one(int mask) {
    (void)mask;
    return 1;
}

void port_rmon_printf_noop(const char* format, ...) {
    (void)format;
}

void port_os_initialize_noop() {}

void port_boot_noop(void* arg) {
    (void)arg;
}

size_t port_planner_state_dump(char* buffer, size_t size) {
    (void)buffer;
    (void)size;
    return 0;
}
