#pragma once

// The launcher's verdict on the chosen cartridge image, asked every frame: the header checks read
// at most 64 bytes; the identity check (the whole 64 MiB image's digest) is cached by path, size
// and last-write time, and so is the language of a regional image. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

struct LauncherSettings;

// Empty when accepted; else "No ROM loaded", "Cannot open the file", "Not an N64 ROM",
// "Byte-swapped (.v64): use .z64", "Little-endian (.n64): use .z64", "Not Vintari Brevast 2",
// "Shorter than the cartridge: probably cut off" (the game's header on a file shorter than 64 MiB)
// or "Not the original dump".
std::string launcher_rom_verdict(const LauncherSettings& settings);
// The file's first bytes, at most n; empty when it cannot be opened. SIZE_MAX reads it whole.
std::vector<uint8_t> read_file_prefix(const std::string& path, size_t n);
// "es", "fr", "de", "it" or "jp" for a known regional image; empty otherwise (cached).
std::string language_rom_code(const std::string& path);

// Tests: how many times the identity check ran, and a fresh cache.
int launcher_rom_identity_checks();
void launcher_rom_verdict_reset_for_tests();
