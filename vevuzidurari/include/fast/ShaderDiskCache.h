#pragma once

// The shader disk cache: what a driver or compiler produced for a shader, kept on disk so that a
// later run skips the compilation. One folder per rendering API below "shadercache" in the
// application folder ("opengl", "d3d11", "vulkan-spirv"), one file per 64-bit key:
//
//   "%016llx.bin": magic "BRVSHDR1" (8 bytes), key (8), checksum of the payload (8), payload
//   (1 byte to 32 MiB). Numbers little-endian; the checksum is ShaderDiskCacheKey({payload}).
//
// A load checks the entry whole before anything reaches a driver: a regular file (never read
// through a link) of 25 bytes to the limit, the magic, the key and the payload's checksum. A
// missing file is a quiet miss; a bad one (short, oversized, foreign, corrupted, a link) is a miss
// too, removed with one warning in the log, and the caller's rebuild stores it again. A store that
// cannot write or move its file leaves nothing behind. Loads and stores may run on several threads
// at once: each store creates its own temporary file exclusively, never through a link (named from
// the process id and a process-wide counter), and moves it over the target in one step, so a reader
// sees the old complete file or the new complete file. Stores are not forced to disk: a file that a
// power loss leaves short fails the checks and is rebuilt.
//
// Switches: PORT_NO_SHADER_DISK_CACHE (looked up at every open) keeps the cache off;
// PORT_TRACE_SHADER_CACHE (read once) prints "[shader-cache]" hit, store and store-failure lines
// to standard error.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Fast {

struct ShaderDiskCache {
    std::string path;  // the API's cache folder; empty while the cache is off
};

inline constexpr size_t kShaderCacheHeaderSize = 24;
inline constexpr size_t kShaderCacheMaxPayload = 0x2000000;

// Turns the cache on for the API called `name` (its folder is created with its parents), or leaves
// it off when PORT_NO_SHADER_DISK_CACHE is set or the folder cannot be made.
void ShaderDiskCacheOpen(ShaderDiskCache& cache, const std::string& name);

// The payload stored under the key, or empty on any miss.
std::vector<uint8_t> ShaderDiskCacheLoad(const ShaderDiskCache& cache, uint64_t key);

// Stores a payload of 1 byte to 32 MiB under the key; anything else, or a cache that is off, is
// ignored. A later store of the same key replaces the file.
void ShaderDiskCacheStore(const ShaderDiskCache& cache, uint64_t key, const void* bytes, size_t size);

// FNV-1a 64 over the byte strings in order, each preceded by its length as 8 bytes little-endian.
// An empty list gives the offset basis 0xcbf29ce484222325.
uint64_t ShaderDiskCacheKey(std::span<const std::string_view> parts);
inline uint64_t ShaderDiskCacheKey(std::initializer_list<std::string_view> parts) {
    return ShaderDiskCacheKey(std::span<const std::string_view>(parts.begin(), parts.size()));
}

// The path of the key's file in the cache folder.
std::string ShaderDiskCacheFilePath(const ShaderDiskCache& cache, uint64_t key);

// The counter's value the next store's temporary file is named with ("<file>.<pid>.<n>.tmp"); it
// only grows, one per store, in every cache of the process.
uint64_t ShaderDiskCacheNextTemporaryNumber();

// Reads a cache file whole, as the loads do: a regular file only, never through a link, of
// `minSize` to `maxSize` bytes (judged before anything is read). Answers null with the bytes; else
// what is wrong with the file, or kCacheFileAbsent when there is none.
extern const char* const kCacheFileAbsent;
const char* ReadCacheFile(const std::string& path, size_t minSize, size_t maxSize, std::vector<uint8_t>& bytes);

// PORT_TRACE_SHADER_CACHE is set (read once).
bool ShaderDiskCacheTraceEnabled();

}  // namespace Fast
