#pragma once

// The damage a shader cache entry is checked against, one table for every cache that keeps entries
// in the shader disk cache's format (the OpenGL program binaries, the Vulkan SPIR-V, the common
// cache itself): each case changes a sound entry's file in place. A load must refuse every one of
// them before anything reaches a driver, drop the file with one warning and let the caller rebuild.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fast/ShaderDiskCache.h"

namespace Testing {

struct CacheFileDamage {
    const char* name;
    void (*apply)(const std::filesystem::path& file);
};

namespace CacheFileDamageDetail {
inline void FlipBit(const std::filesystem::path& file, uintmax_t offset) {
    std::fstream io(file, std::ios::binary | std::ios::in | std::ios::out);
    io.seekg(static_cast<std::streamoff>(offset));
    char byte = 0;
    io.read(&byte, 1);
    byte = static_cast<char>(byte ^ 0x10);
    io.seekp(static_cast<std::streamoff>(offset));
    io.write(&byte, 1);
}
}  // namespace CacheFileDamageDetail

inline const std::vector<CacheFileDamage>& CacheFileDamages() {
    namespace fs = std::filesystem;
    using CacheFileDamageDetail::FlipBit;
    static const std::vector<CacheFileDamage> damages = {
        {"truncated to its header", [](const fs::path& f) { fs::resize_file(f, Fast::kShaderCacheHeaderSize); }},
        {"truncated by one byte", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) - 1); }},
        {"truncated to half", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2); }},
        {"a bit flipped in the magic", [](const fs::path& f) { FlipBit(f, 3); }},
        {"a bit flipped in the key", [](const fs::path& f) { FlipBit(f, 9); }},
        {"a bit flipped in the checksum", [](const fs::path& f) { FlipBit(f, 20); }},
        {"a bit flipped in the payload",
         [](const fs::path& f) {
             const uintmax_t size = fs::file_size(f);
             FlipBit(f, Fast::kShaderCacheHeaderSize + (size - Fast::kShaderCacheHeaderSize) / 2);
         }},
        {"oversized by trailing bytes",
         [](const fs::path& f) { std::ofstream(f, std::ios::binary | std::ios::app) << std::string(64, '\0'); }},
        {"oversized past the payload limit",
         [](const fs::path& f) {
             // A sparse file: cheap to make, and refused by its size before anything is read.
             fs::resize_file(f, Fast::kShaderCacheHeaderSize + Fast::kShaderCacheMaxPayload + 1);
         }},
    };
    return damages;
}

}  // namespace Testing
