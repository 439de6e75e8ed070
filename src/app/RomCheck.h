#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The identity check of the cartridge image: exactly 64 MiB with the SHA-1 digest of an accepted
// dump of the US release. Each returns an empty text when the image is accepted, else the reason:
// "Not the original dump" or "Cannot open the file". PORT_ANY_ROM (read once) accepts anything
// without reading it.
std::string rom_check_image(const void* data, size_t size);
std::string rom_check_file(const std::string& path);
// Whether a file of this size may be the image (always with PORT_ANY_ROM): the start-up asks
// before it reads the file.
bool rom_size_accepted(uint64_t size);

namespace Port {

constexpr size_t kRomImageSize = 67108864;

// The digests that rom_check_image and rom_check_file accept; the first is the one shown as
// "expected" when an image is refused.
const std::vector<std::string>& RomExpectedDigests();

// The checks against a given table of digests, without PORT_ANY_ROM.
std::string RomCheckImageAgainst(const void* data, size_t size, const std::vector<std::string>& digests);
std::string RomCheckFileAgainst(const std::string& path, const std::vector<std::string>& digests);

}  // namespace Port
