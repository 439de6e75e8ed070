#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace Testing {

// A fresh folder under the system's temporary folder, removed with its contents at the end.
class TempDir {
  public:
    explicit TempDir(const std::string& tag = "norvane") {
        // Created exclusively under a random name (as mkdtemp does, on every platform).
        std::random_device random;
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        for (int attempt = 0; attempt < 100 && mPath.empty(); ++attempt) {
            char suffix[16];
            std::snprintf(suffix, sizeof(suffix), "-%08x", static_cast<unsigned>(random()));
            std::error_code ec;
            std::filesystem::path candidate = base / (tag + suffix);
            if (std::filesystem::create_directory(candidate, ec)) {
                mPath = candidate;
            }
        }
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return mPath; }
    std::string File(const std::string& name) const { return (mPath / name).string(); }

  private:
    std::filesystem::path mPath;
};

inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Makes a symbolic link at `link` naming `target`; the system's message when it cannot (mingw's
// library under Wine has no symbolic links), empty when it was made.
inline std::string MakeSymlink(const std::filesystem::path& target, const std::filesystem::path& link) {
    std::error_code ec;
    std::filesystem::create_symlink(target, link, ec);
    return ec ? ec.message() : std::string();
}

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

}  // namespace Testing
