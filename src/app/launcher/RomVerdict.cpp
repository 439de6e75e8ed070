/*
 * Judges the chosen cartridge image from its first 64 bytes, and hashes the file only when the
 * header is the game's own. The identity result and the language code each sit in a one-entry
 * cache whose key is rebuilt from the file's path, size and time on each call that gets that far.
 * A changed key replaces the entry, so switching between two files computes the result anew each
 * time.
 */
#include "app/launcher/RomVerdict.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/RomCheck.h"
#include "app/launcher/LauncherSettings.h"
#include "host/lang/lang.h"
#include "vev/platform/Platform.h"

namespace fs = std::filesystem;

namespace {

struct FileKey {
    std::string path;
    uint64_t size = UINT64_MAX;
    fs::file_time_type::rep time = 0;
    // False only in a key that KeyOf did not make, so an empty cache never matches, not even for a
    // missing file.
    bool filled = false;

    bool operator==(const FileKey& other) const {
        return filled == other.filled && path == other.path && size == other.size && time == other.time;
    }
};

FileKey KeyOf(const std::string& path) {
    FileKey key;
    key.path = path;
    key.filled = true;
    // Going through u8string makes the path be read as UTF-8 on every platform.
    const fs::path p(std::u8string(path.begin(), path.end()));
    std::error_code ec;
    const uintmax_t size = fs::file_size(p, ec);
    // A file whose size cannot be read gets UINT64_MAX, which language_rom_code takes as missing.
    key.size = ec ? UINT64_MAX : static_cast<uint64_t>(size);
    const fs::file_time_type time = fs::last_write_time(p, ec);
    key.time = ec ? 0 : time.time_since_epoch().count();
    return key;
}

struct Cache {
    FileKey key;
    std::string value;
};

Cache& IdentityCache() {
    static Cache cache;
    return cache;
}

Cache& LanguageCache() {
    static Cache cache;
    return cache;
}

int gIdentityChecks = 0;

}  // namespace

std::vector<uint8_t> read_file_prefix(const std::string& path, size_t n) {
    // Only regular files: a pipe or a device named in the settings must not stop the launcher.
    std::vector<uint8_t> bytes;
    std::string reason;
    Vev::Platform::ReadRegularFileStart(path.c_str(), n, bytes, reason);
    return bytes;
}

std::string launcher_rom_verdict(const LauncherSettings& settings) {
    if (settings.rom.empty()) {
        return "No ROM loaded";
    }
    const std::vector<uint8_t> head = read_file_prefix(settings.rom, 64);
    if (head.empty()) {
        return "Cannot open the file";
    }
    if (head.size() < 64) {
        return "Not an N64 ROM";
    }
    // The first bytes tell the byte order: 80 37 is big-endian, 37 80 has each pair swapped, and
    // 40 12 is the word reversed.
    if (head[0] == 0x80) {
        if (head[1] != 0x37) {
            return "Not an N64 ROM";
        }
        if (std::memcmp(head.data() + 0x20, "VINTARI BREVAST 2", 17) != 0) {
            return "Not Vintari Brevast 2";
        }
        Cache& cache = IdentityCache();
        const FileKey key = KeyOf(settings.rom);
        // The game's own header on a file shorter than the cartridge: a copy cut off on its way.
        if (key.size < Port::kRomImageSize && !rom_size_accepted(key.size)) {
            return "Shorter than the cartridge: probably cut off";
        }
        if (!(key == cache.key)) {
            cache.key = key;
            cache.value = rom_check_file(settings.rom);
            gIdentityChecks++;
        }
        return cache.value;
    }
    if (head[0] == 0x40 && head[1] == 0x12) {
        return "Little-endian (.n64): use .z64";
    }
    if (head[0] == 0x37 && head[1] == 0x80) {
        return "Byte-swapped (.v64): use .z64";
    }
    return "Not an N64 ROM";
}

std::string language_rom_code(const std::string& path) {
    if (path.empty()) {
        return "";
    }
    Cache& cache = LanguageCache();
    const FileKey key = KeyOf(path);
    if (key == cache.key) {
        return cache.value;
    }
    cache.key = key;
    // An empty result is cached too, so an unknown image is not examined again in each frame.
    cache.value = key.size == UINT64_MAX ? std::string() : lang_rom_language(path);
    return cache.value;
}

int launcher_rom_identity_checks() {
    return gIdentityChecks;
}

void launcher_rom_verdict_reset_for_tests() {
    IdentityCache() = Cache{};
    LanguageCache() = Cache{};
    gIdentityChecks = 0;
}
