// The shader disk cache. Entries are keyed by what decides a program, never by its generated
// sources, so that a hit generates nothing (Fast::ShaderTemplateGenerations() counts generations;
// GlProgramEntries.AWarmStartLoadsEveryProgramWithoutGeneratingItsSources holds it at zero):
//   - OpenGL: the driver's identity, the template's text (its digest), kGlslGeneratorVersion, the
//     program's features and the API's settings; an entry remembers the files the template's
//     @include lines named, checked again before it is used.
//   - Vulkan: a program entry beside its SPIR-V (VulkanProgramCacheKey: the template's text,
//     kVulkanGeneratorVersion, the features, the flags and glslang's version) that names its two
//     stages' SPIR-V entries (VulkanPipelines.AWarmStartBuildsProgramsWithoutGeneratingSources).
//   - Direct3D 11: both stages' byte code in one entry (HlslProgramCacheKey: the compiler's
//     identity, which is its file's path, size, time and version, the template's text,
//     kHlslGeneratorVersion, the features, the three-point and sRGB flags and the compile flags),
//     with the template's includes checked as OpenGL's
//     (Dx11Api.AWarmStartMakesEveryProgramWithoutGeneratingOrCompiling, Windows).
// A changed record layout changes the key's tag, so old entries are never looked up and simply
// rebuilt. A bad entry is dropped with one warning and rebuilt.
#include "fast/ShaderDiskCache.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <spdlog/spdlog.h>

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

// Reads and checks the entry at the path: the file's kind and size, the magic, the key and the
// payload's checksum. Answers null with the payload, kCacheFileAbsent, or what is wrong with the file.
const char* ReadEntry(const std::string& path, uint64_t key, std::vector<uint8_t>& payload) {
    std::vector<uint8_t> bytes;
    if (const char* fault = ReadCacheFile(path, kShaderCacheHeaderSize + 1,
                                          kShaderCacheHeaderSize + kShaderCacheMaxPayload, bytes)) {
        return fault;
    }
    const uint8_t* header = bytes.data();
    if (std::memcmp(header, kMagic, sizeof kMagic) != 0) {
        return "not a cache entry of this version";
    }
    if (GetLittleEndian(header + 8) != key) {
        return "holds another key";
    }
    if (GetLittleEndian(header + 16) != PayloadChecksum(header + kShaderCacheHeaderSize,
                                                        bytes.size() - kShaderCacheHeaderSize)) {
        return "checksum mismatch";
    }
    bytes.erase(bytes.begin(), bytes.begin() + kShaderCacheHeaderSize);
    payload = std::move(bytes);
    return nullptr;
}

// A bad entry is removed (the caller rebuilds it and stores it again) with one line in the log.
void DropBadEntry(const std::string& path, const char* fault) {
    std::error_code ignored;
    std::filesystem::remove(FsPath(path), ignored);
    if (auto* logger = spdlog::default_logger_raw()) {
        logger->warn("Shader cache: dropped {} ({}); it is rebuilt", path, fault);
    }
}

}  // namespace

const char* const kCacheFileAbsent = "absent";

const char* ReadCacheFile(const std::string& path, size_t minSize, size_t maxSize, std::vector<uint8_t>& bytes) {
    bytes.clear();
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(FsPath(path), error);
    if (status.type() == std::filesystem::file_type::not_found) {
        return kCacheFileAbsent;
    }
    if (error) {
        return "cannot be examined";
    }
    if (status.type() != std::filesystem::file_type::regular) {
        return "not a regular file";
    }
    // The size is judged before anything is read, so an oversized file costs no allocation.
    const uintmax_t size = std::filesystem::file_size(FsPath(path), error);
    if (error) {
        return "cannot be examined";
    }
    if (size < minSize) {
        return "truncated";
    }
    if (size > maxSize) {
        return "oversized";
    }
    std::vector<char> read;
    if (!Vev::Platform::ReadRegularFile(FsPath(path), read)) {
        return "cannot be read";
    }
    if (read.size() < minSize || read.size() > maxSize) {
        return "changed while read";
    }
    bytes.assign(read.begin(), read.end());
    return nullptr;
}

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
    std::vector<uint8_t> payload;
    const char* fault = ReadEntry(path, key, payload);
    if (fault == kCacheFileAbsent) {
        return {};
    }
    if (fault != nullptr) {
        DropBadEntry(path, fault);
        return {};
    }
    if (ShaderDiskCacheTraceEnabled()) {
        std::fprintf(stderr, "[shader-cache] %s hit %016llx\n", CacheName(cache).c_str(),
                     static_cast<unsigned long long>(key));
    }
    return payload;
}

uint64_t ShaderDiskCacheNextTemporaryNumber() {
    return gTemporaryCounter.load();
}

void ShaderDiskCacheStore(const ShaderDiskCache& cache, uint64_t key, const void* bytes, size_t size) {
    if (size == 0 || size > kShaderCacheMaxPayload || cache.path.empty() || bytes == nullptr) {
        return;
    }
    const std::string target = ShaderDiskCacheFilePath(cache, key);
    const std::string temporary = target + "." + std::to_string(ProcessId()) + "." +
                                  std::to_string(gTemporaryCounter.fetch_add(1)) + ".tmp";
    std::vector<uint8_t> file(kShaderCacheHeaderSize + size);
    std::memcpy(file.data(), kMagic, sizeof kMagic);
    PutLittleEndian(file.data() + 8, key);
    PutLittleEndian(file.data() + 16, PayloadChecksum(bytes, size));
    std::memcpy(file.data() + kShaderCacheHeaderSize, bytes, size);

    // The temporary is created exclusively and never through a link; on failure nothing stays.
    const auto result = Vev::Platform::ReplaceCacheFile(FsPath(target), FsPath(temporary), file.data(), file.size());
    if (result != Vev::Platform::ReplaceResult::Written) {
        if (ShaderDiskCacheTraceEnabled()) {
            const char* step = result == Vev::Platform::ReplaceResult::CannotCreate ? "open"
                               : result == Vev::Platform::ReplaceResult::WriteFailed ? "write"
                               : result == Vev::Platform::ReplaceResult::DiskFull    ? "write, the disk is full"
                                                                                     : "move";
            std::fprintf(stderr, "[shader-cache] %s %016llx store failed (%s)\n", CacheName(cache).c_str(),
                         static_cast<unsigned long long>(key), step);
        }
        return;
    }
    if (ShaderDiskCacheTraceEnabled()) {
        std::fprintf(stderr, "[shader-cache] %s stored %016llx (%zu bytes)\n", CacheName(cache).c_str(),
                     static_cast<unsigned long long>(key), size);
    }
}

}  // namespace Fast
