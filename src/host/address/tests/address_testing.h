// Shared pieces of the address-space tests: a fake cartridge image laid out for the test map
// (tests/map), the PERS-SZP container builder, and a fixture that installs the test tables and
// resets every table, switch and cache between cases.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "address_test_link.h"
#include "test_functions.h"
#include "host/address/address.h"
#include "host/address/address_hooks.h"
#include "host/address/fragments.h"
#include "host/address/image_bytes.h"
#include "host/address/lift.h"
#include "host/address/link_tables.h"
#include "host/runtime/cart_rom.h"
#include "host/runtime/rt_env.h"
#include "synth_cart/Formats.h"
#include "testing/MemoryFile.h"

namespace AddressTesting {

inline void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    b[at] = uint8_t(v >> 24);
    b[at + 1] = uint8_t(v >> 16);
    b[at + 2] = uint8_t(v >> 8);
    b[at + 3] = uint8_t(v);
}
inline void put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = uint8_t(v >> 8);
    b[at + 1] = uint8_t(v);
}
inline uint32_t get32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
template <typename T>
T host_read(const void* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Where a resident console address lies in the cartridge image.
constexpr size_t resident_at(uint32_t address) {
    return 0x1000 + (address - 0x80000400u);
}

// J to a console address.
constexpr uint32_t jump(uint32_t target) {
    return 0x08000000u | ((target >> 2) & 0x03FFFFFFu);
}

// A PERS-SZP container: literal bytes and back-references, then patches.
using SynthCart::SzpBuilder;

// A cartridge image for the test map; Load() writes it to a temporary file and loads it.
struct FakeCart {
    std::vector<uint8_t> rom = std::vector<uint8_t>(0x20000, 0);

    void Put32(uint32_t resident_address, uint32_t v) { put32(rom, resident_at(resident_address), v); }

    static FakeCart Standard();

    void Load() const {
        const Testing::MemoryFile file(rom.data(), rom.size());
        ASSERT_TRUE(file.Ok());
        ASSERT_TRUE(cart_rom_load(file.Path().c_str()));
    }
};

// The fragment image of the data-only "fragment4": an entry routine that returns a pointer into
// the image, two relocations of kind 2 (one into its own window) and one of kind 1.
inline std::vector<uint8_t> data_fragment_image() {
    std::vector<uint8_t> f(0x200, 0);
    put32(f, 0, jump(0x81400020));
    std::memcpy(f.data() + 8, "FRAGMENT", 8);
    put32(f, 20, 0x100);  // relocation table
    put32(f, 28, 0x200);  // memory size
    put32(f, 0x20, 0x3C028140);  // lui v0, 0x8140
    put32(f, 0x24, 0x03E00008);  // jr ra
    put32(f, 0x28, 0x24420080);  // addiu v0, v0, 0x80
    put32(f, 0x40, 0x81400080);  // own window: relocated
    put32(f, 0x44, 0x80123456);  // elsewhere: kept
    put32(f, 0x48, 0x81400090);  // kind 1: skipped
    put32(f, 0x80, 0xFEEDF00D);
    put32(f, 0x100, 3);
    put32(f, 0x104, 0x82000040);
    put32(f, 0x108, 0x02000044);
    put32(f, 0x10C, 0x01000048);
    return f;
}

inline FakeCart FakeCart::Standard() {
    FakeCart c;
    auto& r = c.rom;
    c.Put32(0x80000400, 0x11223344);
    c.Put32(0x80000404, 0x55667788);
    c.Put32(0x80000408, 0x99AABBCC);
    c.Put32(0x8000040C, 0xDDEEFF00);
    for (int i = 0; i < 4; ++i) put16(r, resident_at(0x80000410 + 2 * i), uint16_t(0x0102 + 0x0202 * i));
    // gNodes[0] (console size 56)
    const uint32_t n0 = 0x80000420;
    c.Put32(n0 + 0, 0x80000458);   // next: gNodes[1]
    c.Put32(n0 + 4, 0x80002400);   // callback: test_resident_fn
    c.Put32(n0 + 8, 0x80000400);   // arg: gWords
    const int16_t pos[6] = {1, -2, 3, 4, 5, -6};
    for (int i = 0; i < 6; ++i) put16(r, resident_at(n0 + 12 + 2 * i), uint16_t(pos[i]));
    std::memcpy(&r[resident_at(n0 + 24)], "abc", 3);
    c.Put32(n0 + 28, (5u << 29) | (17u << 24) | 0xABCu);  // a = 5, b = 17, c = 0xABC
    r[resident_at(n0 + 32)] = 0x7E;                         // tail
    put16(r, resident_at(n0 + 34), uint16_t(9u << 12));     // d = 9
    put16(r, resident_at(n0 + 36), 0xBEEF);                 // e
    r[resident_at(n0 + 40)] = 0x42;                         // kind
    c.Put32(n0 + 44, 0x3FC00000);                           // scale 1.5f
    c.Put32(n0 + 48, 0x01020304);
    c.Put32(n0 + 52, 0x05060708);
    // gNodes[1]
    c.Put32(n0 + 56 + 8, 0x00012345);  // arg: a plain value
    // gGrid: rows[0].raw -> gPlainBytes, words -> gWords[1]
    c.Put32(0x80000500 + 12, 0x80000A20);
    put16(r, resident_at(0x80000500 + 16), 0x0007);  // rows[1].v[0].x
    c.Put32(0x80000500 + 48, 0x80000404);
    for (int i = 0; i < 8; ++i) c.Put32(0x80000600 + 4 * i, 0x100 + i);
    c.Put32(0x80000620, 0xCAFEBABE);  // the data after gPairs
    // gCmds
    c.Put32(0x80000700, 0xE7000000);
    c.Put32(0x80000704, 0x00000000);
    c.Put32(0x80000708, 0xDE000000);
    c.Put32(0x8000070C, 0x80000A20);
    c.Put32(0x80000710, 0xFC121824);
    c.Put32(0x80000714, 0xFF33FFFF);
    c.Put32(0x80000718, 0xDF000000);
    // gCodePtrs: one registered, three not (plain, J stub, and the value in gHolder)
    c.Put32(0x80000800, 0x80002400);
    c.Put32(0x80000804, 0x80002000);
    c.Put32(0x80000808, 0x80000900);
    c.Put32(0x80000820, 0x80F00000);  // gHolder.value
    c.Put32(0x80000824, 0x80000608);  // gHolder.pair: gPairs[1]
    for (int i = 0; i < 16; ++i) r[resident_at(0x80000840 + i)] = uint8_t(i);
    r[resident_at(0x80000860)] = 0x11;
    c.Put32(0x80000868, 0x22334455);
    c.Put32(0x80000900, jump(0x80001000));
    c.Put32(0x80000A00, 0x80000C00);  // gCycle
    c.Put32(0x80000A10, 0x80001100);  // gChain
    std::memcpy(&r[resident_at(0x80000A20)], "0123456789ABCDEF", 16);
    c.Put32(0x80000C00, 0x80000C10);
    c.Put32(0x80000C10, 0x80000C00);
    for (uint32_t i = 0; i < 79; ++i) c.Put32(0x80001100 + 0x10 * i, 0x80001110 + 0x10 * i);
    // lowdata at ROM 0x8000
    for (int i = 0; i < 16; ++i) r[0x8010 + i] = uint8_t(0xA0 + i);
    // fragment3 at ROM 0x10000
    put32(r, 0x10000, jump(0x81300020));
    std::memcpy(&r[0x10008], "FRAGMENT", 8);
    put32(r, 0x10014, 0x800);
    put32(r, 0x1001C, 0x1000);
    put32(r, 0x10100, 0xDEADBEEF);
    put32(r, 0x10104, 0x00C0FFEE);
    put16(r, 0x11000, 0xA1A2);
    put16(r, 0x11002, 0xB1B2);
    // fragment4 (data only) at ROM 0x12000
    const auto f4 = data_fragment_image();
    std::memcpy(&r[0x12000], f4.data(), f4.size());
    // fragment5 (compressed) at ROM 0x14000: 0x40 bytes, words 1-4 at 0x20
    SzpBuilder szp;
    std::vector<uint8_t> plain(0x40, 0);
    for (int i = 0; i < 4; ++i) put32(plain, 0x20 + 4 * i, uint32_t(i + 1));
    szp.Literals(plain);
    const auto packed = szp.Build();
    std::memcpy(&r[0x14000], packed.data(), packed.size());
    return c;
}

// Installs the test tables and resets everything the address space keeps.
class AddressTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt_env_reset_for_tests();
        address_set_hooks({});
        link_install(&address_test_link);
        lift_reset_for_tests();
        address_reset_for_tests();
        fragment_reset_for_tests();
    }
    void TearDown() override {
        address_set_hooks({});
        for (const char* name : set_) unsetenv(name);
        rt_env_reset_for_tests();
    }
    void SetEnv(const char* name, const char* value) {
        setenv(name, value, 1);
        set_.push_back(name);
        rt_env_reset_for_tests();
    }
    static bool is_host(const void* p) { return reinterpret_cast<uintptr_t>(p) >= 0x100000000ull; }
    static uint64_t bits(const void* p) { return reinterpret_cast<uint64_t>(p); }

private:
    std::vector<const char*> set_;
};

}  // namespace AddressTesting
