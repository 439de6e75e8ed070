#pragma once

// The additions' small files beside the save (the trainer memory, the colour choices): a whole-file
// read, a durable replace through a ".tmp" file (no backup copy: these files are the additions' own,
// not saves), CRC-32 and little-endian fields.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Reads a whole file through the platform's regular-file reader: 0 read, 1 no such file, -1 not
// readable (a folder, a pipe or a device, refused at once; a failed read), -2 the file holds more than
// `limit` bytes (then nothing is read). For -1 and -2 `reason` (when given) says why.
int enh_read_file(const char* utf8Path, std::vector<uint8_t>& data, uint64_t limit = UINT64_MAX,
                  std::string* reason = nullptr);
// Writes path + ".tmp" whole, forces it to disk and moves it over the path; 0, or -1 with the
// temporary removed and the old file untouched.
int enh_write_file_atomic(const char* utf8Path, const void* data, size_t length);
// CRC-32 (reflected 0xEDB88320, initial value and final XOR all ones); 0 for no bytes.
uint32_t enh_crc32(const void* data, size_t length);

inline void enh_store16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void enh_store32(uint8_t* p, uint32_t v) {
    enh_store16(p, uint16_t(v));
    enh_store16(p + 2, uint16_t(v >> 16));
}
inline uint16_t enh_load16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
inline uint32_t enh_load32(const uint8_t* p) {
    return uint32_t(enh_load16(p)) | uint32_t(enh_load16(p + 2)) << 16;
}
