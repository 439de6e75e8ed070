// What the units of the language library share among themselves and with their tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

inline uint32_t lang_be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
inline uint16_t lang_be16(const uint8_t* p) {
    return uint16_t(p[0] << 8 | p[1]);
}
inline void lang_put_be32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}
inline void lang_put_be16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}

// The value of a hexadecimal digit (either case), -1 for any other character.
inline int lang_hex_digit(char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// The US message text archive in the loaded cartridge image (its 331-file header checked), with
// the bytes readable from its start; null when there is none.
const uint8_t* lang_us_text_archive(size_t* available);

// "ES" for "es": the code in upper case.
std::string lang_upper(std::string code);
// Whether the chosen text code draws with the system's glyphs (pt, jp, ko).
bool lang_code_uses_port_glyphs(const std::string& code);

// The language image, for the ROM-table patch's two sub-file entries.
std::vector<uint8_t>& lang_rom_image_for_patch();

// The US comment table written back over the game's, merged with the desired announcer slot's
// lists (nothing before the boot step saved the US table).
void lang_restore_announcer_comments();

// The host address of a console address of the lifted resident data (lift_pointer, or the
// tests' own memory).
void* lang_pointer(uint32_t address);
void lang_set_pointer_for_tests(void* (*pointer)(uint32_t address));

// How many times the port text table was read (once per process).
int port_text_load_count();

// The announcer lock, for the tests of the non-waiting poll.
#include <mutex>
std::mutex& announcer_lock_for_tests();

// Replaces the port text table by the rows of these bytes (tests only).
void port_text_set_for_tests(const std::string& bytes);

// Per-unit resets that lang_reset_for_tests runs.
void lang_game_text_reset();
void lang_rom_reset();
void lang_name_orders_reset();
void lang_resident_reset();
void lang_announcer_reset();
