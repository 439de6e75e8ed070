// Files a player may hand the program in place of the one it asks for: a FIFO without a writer, a
// link to /dev/zero, a folder, a file past the reader's bound (sparse, so it costs no disk) and a
// file cut short. A reader that waits on one of them holds its test until the suite's time limit,
// so a hang fails. POSIX only.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace Testing {

enum class Hostile { Fifo, DeviceLink, Folder, Oversized, Truncated };

inline constexpr Hostile kHostileFiles[] = {Hostile::Fifo, Hostile::DeviceLink, Hostile::Folder, Hostile::Oversized,
                                            Hostile::Truncated};

inline const char* HostileName(Hostile kind) {
    switch (kind) {
        case Hostile::Fifo: return "a FIFO";
        case Hostile::DeviceLink: return "a link to /dev/zero";
        case Hostile::Folder: return "a folder";
        case Hostile::Oversized: return "an oversized file";
        case Hostile::Truncated: return "a truncated file";
    }
    return "?";
}

// The reason the platform's reader gives for it; null for the truncated file, which it reads.
inline const char* HostileReason(Hostile kind) {
    switch (kind) {
        case Hostile::Fifo:
        case Hostile::DeviceLink: return "not a regular file";
        case Hostile::Folder: return "is a folder";
        case Hostile::Oversized: return "larger than";
        case Hostile::Truncated: return nullptr;
    }
    return nullptr;
}

// Makes `kind` at `path` (its folder created, anything there before removed): the oversized file
// is `size` bytes long, the truncated one holds `cut`. False when the system refused.
inline bool MakeHostile(Hostile kind, const std::filesystem::path& path, uint64_t size = 0,
                        const std::string& cut = {}) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::filesystem::remove_all(path, ec);
    switch (kind) {
        case Hostile::Fifo: return ::mkfifo(path.c_str(), 0600) == 0;
        case Hostile::DeviceLink: std::filesystem::create_symlink("/dev/zero", path, ec); return !ec;
        case Hostile::Folder: return std::filesystem::create_directory(path, ec);
        case Hostile::Oversized: {
            std::ofstream(path, std::ios::binary).put('\x01');
            return ::truncate(path.c_str(), static_cast<off_t>(size)) == 0;
        }
        case Hostile::Truncated: {
            std::ofstream out(path, std::ios::binary);
            out << cut;
            return bool(out);
        }
    }
    return false;
}

}  // namespace Testing
