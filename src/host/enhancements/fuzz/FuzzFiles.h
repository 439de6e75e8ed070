// What the additions' fuzz entries share: a scratch folder of the process (in memory where the
// system has one, since the small-file writer forces each file to disk), and an input as a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "host/enhancements/EnhFiles.h"
#include "vev/platform/Platform.h"

namespace FuzzFiles {

namespace fs = std::filesystem;

// Removed when the fuzzer ends.
inline const fs::path& Scratch(const char* name) {
    // Never destroyed: the clean-up at exit still needs it.
    static const fs::path* const dir = [name] {
        std::error_code error;
        const fs::path base = fs::is_directory("/dev/shm", error) ? fs::path("/dev/shm") : fs::temp_directory_path();
        auto* made = new fs::path(base / (std::string("norvane-") + name + "-fuzz-" +
                                          std::to_string(Vev::Platform::ProcessId())));
        fs::create_directories(*made);
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(Scratch(nullptr), ignored);
        });
        return made;
    }();
    return *dir;
}

inline void Write(const fs::path& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// The input with its last four bytes replaced by the CRC-32 of the rest, as the additions' files
// end: a fuzzer seldom finds a right checksum by itself, and past it lies the reader's real work.
inline std::vector<uint8_t> WithCrc(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    if (bytes.size() >= 4) {
        enh_store32(&bytes[bytes.size() - 4], enh_crc32(bytes.data(), bytes.size() - 4));
    }
    return bytes;
}

}  // namespace FuzzFiles
