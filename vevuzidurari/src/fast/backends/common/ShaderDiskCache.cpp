#include "fast/ShaderDiskCache.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "vev/core/Context.h"
#include "vev/platform/Platform.h"

namespace Fast {

namespace {

constexpr char kMagic[8] = {'B', 'R', 'V', 'S', 'H', 'D', 'R', '1'};
constexpr uint64_t kFnvBasis = 0xcbf29ce484222325ull;
constexpr uint64_t kFnvPrime = 0x100000001b3ull;

std::atomic<uint64_t> gTemporaryCounter{0};

uint64_t FnvBytes(uint64_t hash, const uint8_t* bytes, size_t size) {
    for (size_t i = 0; i < size; i++) {
        hash ^= bytes[i];
        hash *= kFnvPrime;
    }
    return hash;
}

void PutLittleEndian(uint8_t* out, uint64_t value) {
    for (int i = 0; i < 8; i++) {
        out[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

uint64_t GetLittleEndian(const uint8_t* in) {
    uint64_t value = 0;
    for (int i = 0; i < 8; i++) {
        value |= static_cast<uint64_t>(in[i]) << (8 * i);
    }
    return value;
}

uint64_t PayloadChecksum(const void* bytes, size_t size) {
    const std::string_view payload(static_cast<const char*>(bytes), size);
    return ShaderDiskCacheKey({payload});
}

long ProcessId() {
    return Vev::Platform::ProcessId();
}

std::string CacheName(const ShaderDiskCache& cache) {
    return std::filesystem::path(cache.path).filename().string();
}

std::filesystem::path FsPath(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace

bool ShaderDiskCacheTraceEnabled() {
    static const bool enabled = Vev::Platform::EnvironmentHas("PORT_TRACE_SHADER_CACHE");
    return enabled;
}

uint64_t ShaderDiskCacheKey(std::span<const std::string_view> parts) {
    uint64_t hash = kFnvBasis;
    for (const std::string_view part : parts) {
        uint8_t length[8];
        PutLittleEndian(length, part.size());
        hash = FnvBytes(hash, length, sizeof length);
        hash = FnvBytes(hash, reinterpret_cast<const uint8_t*>(part.data()), part.size());
    }
    return hash;
}

std::string ShaderDiskCacheFilePath(const ShaderDiskCache& cache, uint64_t key) {
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.bin", static_cast<unsigned long long>(key));
    return cache.path + "/" + name;
}

void ShaderDiskCacheOpen(ShaderDiskCache& cache, const std::string& name) {
    cache.path.clear();
    if (Vev::Platform::EnvironmentHas("PORT_NO_SHADER_DISK_CACHE")) {
        return;
    }
    std::string folder;
    try {
        folder = Vev::Context::GetPathInAppDirectory("shadercache") + "/" + name;
    } catch (const std::exception&) {
        return;  // no application folder: the cache stays off
    }
    std::error_code error;
    std::filesystem::create_directories(FsPath(folder), error);
    if (!error) {
        cache.path = folder;
    }
}

std::vector<uint8_t> ShaderDiskCacheLoad(const ShaderDiskCache& cache, uint64_t key) {
    if (cache.path.empty()) {
        return {};
    }
    const std::string path = ShaderDiskCacheFilePath(cache, key);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return {};
    }
    std::vector<uint8_t> payload;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(file) : -1;
    ok = ok && size >= static_cast<long>(kShaderCacheHeaderSize + 1) &&
         static_cast<unsigned long>(size) <= kShaderCacheHeaderSize + kShaderCacheMaxPayload &&
         std::fseek(file, 0, SEEK_SET) == 0;
    uint8_t header[kShaderCacheHeaderSize];
    if (ok) {
        ok = std::fread(header, 1, sizeof header, file) == sizeof header;
    }
    if (ok) {
        payload.resize(static_cast<size_t>(size) - kShaderCacheHeaderSize);
        ok = std::fread(payload.data(), 1, payload.size(), file) == payload.size();
    }
    std::fclose(file);
    if (!ok || std::memcmp(header, kMagic, sizeof kMagic) != 0 || GetLittleEndian(header + 8) != key ||
        GetLittleEndian(header + 16) != PayloadChecksum(payload.data(), payload.size())) {
        return {};
    }
    if (ShaderDiskCacheTraceEnabled()) {
        std::fprintf(stderr, "[shader-cache] %s hit %016llx\n", CacheName(cache).c_str(),
                     static_cast<unsigned long long>(key));
    }
    return payload;
}

void ShaderDiskCacheStore(const ShaderDiskCache& cache, uint64_t key, const void* bytes, size_t size) {
    if (size == 0 || size > kShaderCacheMaxPayload || cache.path.empty() || bytes == nullptr) {
        return;
    }
    const std::string target = ShaderDiskCacheFilePath(cache, key);
    const std::string temporary = target + "." + std::to_string(ProcessId()) + "." +
                                  std::to_string(gTemporaryCounter.fetch_add(1)) + ".tmp";
    uint8_t header[kShaderCacheHeaderSize];
    std::memcpy(header, kMagic, sizeof kMagic);
    PutLittleEndian(header + 8, key);
    PutLittleEndian(header + 16, PayloadChecksum(bytes, size));

    auto fail = [&](const char* step) {
        std::error_code ignored;
        std::filesystem::remove(FsPath(temporary), ignored);
        if (ShaderDiskCacheTraceEnabled()) {
            std::fprintf(stderr, "[shader-cache] %s %016llx store failed (%s)\n", CacheName(cache).c_str(),
                         static_cast<unsigned long long>(key), step);
        }
    };

    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) {
        fail("open");
        return;
    }
    bool ok = std::fwrite(header, 1, sizeof header, file) == sizeof header;
    ok = ok && std::fwrite(bytes, 1, size, file) == size;
    ok = (std::fclose(file) == 0) && ok;
    if (!ok) {
        fail("write");
        return;
    }
    std::error_code error;
    std::filesystem::rename(FsPath(temporary), FsPath(target), error);
    if (error) {
        fail("move");
        return;
    }
    if (ShaderDiskCacheTraceEnabled()) {
        std::fprintf(stderr, "[shader-cache] %s stored %016llx (%zu bytes)\n", CacheName(cache).c_str(),
                     static_cast<unsigned long long>(key), size);
    }
}

}  // namespace Fast
