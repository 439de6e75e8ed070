// Where each handheld save layout's check lies, as its cartridges write it, and a save sealed so:
// written here apart from the program's layout tables (data/save_format/gb_save_format.h), so that
// a test of any reader of a layout fails when a field of its table is wrong. Header only: the save
// model's and the layouts' own tests use it without the synthetic cartridge library.
//
//     for (const SynthCart::GbSaveCheck& c : SynthCart::kGbSaveChecks) {
//         SynthCart::Bytes save = SynthCart::GbCheckedSave(c);   // passes c's check
//         save[c.sum_end] ^= 1;                                  // fails it
//     }
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace SynthCart {

// The bytes summed and where their value is stored: first generation, the complement of their
// 8-bit sum in one byte; second, their 16-bit sum, little-endian, with the check bytes 99 at
// 0x2008 and 0x7F two bytes after the value.
struct GbSaveCheck {
    const char* what;
    int kind;       // an edition it checks (1-7, in the editions' table order)
    bool japanese;  // that edition's Japanese releases
    uint32_t sum_start, sum_end, checksum;
    bool second;
};

// Every check known: the first generation's outside Japan and in it, Hemlar and Dovrin's, Quessel's.
inline constexpr GbSaveCheck kGbSaveChecks[] = {
    {"first generation", 3, false, 0x2598, 0x3522, 0x3523, false},
    {"first generation, Japanese", 4, true, 0x2598, 0x3593, 0x3594, false},
    {"Hemlar and Dovrin", 6, false, 0x2009, 0x2D68, 0x2D69, true},
    {"Quessel", 7, false, 0x2009, 0x2B82, 0x2D0D, true},
};

// A 32 KiB save whose bytes count up (none is 0, so a range one byte off sums otherwise), its
// check's value stored by hand.
inline std::vector<uint8_t> GbCheckedSave(const GbSaveCheck& check) {
    std::vector<uint8_t> save(0x8000);
    for (size_t i = 0; i < save.size(); i++) {
        save[i] = uint8_t(i % 251 + 1);
    }
    if (check.second) {
        save[0x2008] = 99;
        save[check.checksum + 2] = 0x7F;
    }
    uint32_t sum = 0;
    for (uint32_t i = check.sum_start; i <= check.sum_end; i++) {
        sum += save[i];
    }
    if (check.second) {
        save[check.checksum] = uint8_t(sum);
        save[check.checksum + 1] = uint8_t(sum >> 8);
    } else {
        save[check.checksum] = uint8_t(~sum);
    }
    return save;
}

}  // namespace SynthCart
