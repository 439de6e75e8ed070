/*
 * Accepts or refuses a cartridge image by its exact size and then its SHA-1 digest, with an empty
 * text meaning accepted. The global functions ask the environment switch first and leave the rest
 * to the Port functions, which take the digest table as an argument and know nothing of the
 * switch.
 */
#include "app/RomCheck.h"

#include <algorithm>
#include <cstdio>

#include "host/runtime/Sha1.h"
#include "host/runtime/rt_env.h"
#include "host/save/PortFile.h"

namespace {

constexpr const char* kNotOriginal = "Not the original dump";
constexpr const char* kCannotOpen = "Cannot open the file";

RtCachedSwitch<bool> g_any_rom([] { return rt_env_present("PORT_ANY_ROM"); });

bool any_rom() {
    return g_any_rom.Get();
}

bool accepted(const std::string& digest, const std::vector<std::string>& digests) {
    // A SHA-1 digest has 40 hex digits; text of another length is refused without a search.
    return digest.size() == 40 && std::find(digests.begin(), digests.end(), digest) != digests.end();
}

}  // namespace

namespace Port {

const std::vector<std::string>& RomExpectedDigests() {
    // The US release has two known dumps; only this one's digest is known, so only this dump is
    // accepted (the README says so).
    static const std::vector<std::string> digests = {
        "d8343e69a7dc63b869cf6361d87cde64444281d3",
    };
    return digests;
}

std::string RomCheckImageAgainst(const void* data, size_t size, const std::vector<std::string>& digests) {
    // The size is compared first, so only a buffer of the full length is hashed.
    if (size != kRomImageSize || data == nullptr) {
        return kNotOriginal;
    }
    return accepted(sha1_digest(data, size), digests) ? std::string() : kNotOriginal;
}

std::string RomCheckFileAgainst(const std::string& path, const std::vector<std::string>& digests) {
    std::FILE* f = port_fopen(path.c_str(), "rb");
    if (f == nullptr) {
        return kCannotOpen;
    }
    // Stays -1 when the seek fails, which can never equal the expected size.
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        size = std::ftell(f);
    }
    // The handle served only to find the size; sha1_file gets the path instead.
    std::fclose(f);
    if (size != static_cast<long>(kRomImageSize)) {
        return kNotOriginal;
    }
    return accepted(sha1_file(path), digests) ? std::string() : kNotOriginal;
}

}  // namespace Port

std::string rom_check_image(const void* data, size_t size) {
    if (any_rom()) {
        return {};
    }
    return Port::RomCheckImageAgainst(data, size, Port::RomExpectedDigests());
}

bool rom_size_accepted(uint64_t size) {
    return any_rom() || size == Port::kRomImageSize;
}

std::string rom_check_file(const std::string& path) {
    if (any_rom()) {
        return {};
    }
    return Port::RomCheckFileAgainst(path, Port::RomExpectedDigests());
}
