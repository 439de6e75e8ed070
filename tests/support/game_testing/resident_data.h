// The kernel's resident tables as the tests' overlay places them (map_game/resident.json): a
// writer that puts chosen values into a fake cartridge at the tables' addresses, and the lift that
// fills the tables from it after the cartridge is loaded.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "game_link.h"
#include "kernel_testing.h"
#include "host/address/lift.h"
#include "host/address/link_tables.h"

namespace KernelTesting {

constexpr uint32_t kResidentRomOffset = 0x1000;
constexpr uint32_t kResidentLink = 0x80000400;
constexpr uint32_t kTextsAddress = 0x80005000;

inline size_t ResidentOffset(uint32_t address) {
    return size_t(address - kResidentLink + kResidentRomOffset);
}

struct ResidentWriter {
    FakeCart& cart;
    uint32_t next_text = kTextsAddress;

    void Put8(uint32_t address, uint8_t v) {
        cart.bytes[ResidentOffset(address)] = v;
    }
    void Put16(uint32_t address, uint16_t v) {
        cart.bytes[ResidentOffset(address)] = uint8_t(v >> 8);
        cart.bytes[ResidentOffset(address) + 1] = uint8_t(v);
    }
    void Put32(uint32_t address, uint32_t v) {
        cart.Put32(ResidentOffset(address), v);
    }
    // A text in the texts block; its console address.
    uint32_t Text(const std::string& s) {
        uint32_t at = next_text;
        cart.PutText(ResidentOffset(at), s.c_str());
        cart.bytes[ResidentOffset(at) + s.size()] = 0;
        next_text += uint32_t(s.size() + 1 + 3) & ~3u;
        return at;
    }
    void PutText(uint32_t pointer_address, const std::string& s) {
        Put32(pointer_address, Text(s));
    }
    // Entry i: the binary angle of atan(i / 1024), entry 1024 = 0x2000.
    void ArctanTable() {
        for (int i = 0; i < 1032; i++) {
            double a = std::atan(double(i) / 1024.0) / (2.0 * M_PI) * 65536.0;
            Put16(0x80004000 + 2 * i, uint16_t(std::lround(a)));
        }
    }
    void RepeatTiming(int16_t delay, int16_t interval) {
        Put16(0x80004900, uint16_t(delay));
        Put16(0x80004902, uint16_t(interval));
    }
};

// After cart.Load(): the game's tables with the overlay, the resident image lifted.
inline void InstallGameTables() {
    link_install(&game_link);
    lift_reset_for_tests();
    lift_image(kLinkImage_resident);
}

}  // namespace KernelTesting
