#pragma once

#include <sys/resource.h>
#include <unistd.h>
#include <zip.h>

#include <cstdio>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <spdlog/spdlog.h>
#include "testing/LogCapture.h"

namespace ResourceTest {

namespace fs = std::filesystem;

using Entries = std::vector<std::pair<std::string, std::string>>;

inline std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) {
        s.push_back(static_cast<char>(v));
    }
    return s;
}

// A folder below the system's temporary folder, removed with the object.
class TempDir {
  public:
    TempDir() {
        static std::atomic<int> counter{0};
        mPath = fs::temp_directory_path() /
                ("vev_resource_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        fs::remove_all(mPath);
        fs::create_directories(mPath);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(mPath, ec);
    }
    const fs::path& Path() const { return mPath; }
    std::string operator/(const std::string& name) const { return (mPath / name).string(); }

    void WriteFile(const std::string& relative, const std::string& content) const {
        const fs::path path = mPath / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }

  private:
    fs::path mPath;
};

// Writes a zip file holding the entries; an entry name ending in '/' becomes a folder entry.
inline void MakeZip(const std::string& path, const Entries& entries) {
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (zip == nullptr) {
        throw std::runtime_error("cannot create test zip " + path);
    }
    for (const auto& [name, content] : entries) {
        if (!name.empty() && name.back() == '/') {
            zip_dir_add(zip, name.c_str(), ZIP_FL_ENC_UTF_8);
            continue;
        }
        void* copy = std::malloc(content.size() + 1);
        std::memcpy(copy, content.data(), content.size());
        zip_source_t* source = zip_source_buffer(zip, copy, content.size(), 1);
        if (zip_file_add(zip, name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);  // a refused name leaves the source with us
        }
    }
    if (zip_close(zip) != 0) {
        zip_discard(zip);
        throw std::runtime_error("cannot write test zip " + path);
    }
}

inline std::vector<char> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A zip image in memory holding the entries.
inline std::vector<char> MakeZipImage(const Entries& entries) {
    TempDir dir;
    const std::string path = dir / "image.zip";
    MakeZip(path, entries);
    return ReadBytes(path);
}

// Captures every log line (trace included) while it lives.
using LogCapture = Testing::LogCapture;

// The 64-byte binary resource header followed by the body.
inline std::string WithHeader(uint32_t type, const std::string& body, uint8_t byteOrder = 0, bool custom = false,
                              uint32_t version = 0) {
    std::string header(64, '\0');
    header[0] = static_cast<char>(byteOrder);
    header[1] = custom ? 1 : 0;
    for (int i = 0; i < 4; i++) {
        const int shift = byteOrder == 0 ? 8 * i : 8 * (3 - i);
        header[4 + i] = static_cast<char>((type >> shift) & 0xFF);
        header[8 + i] = static_cast<char>((version >> shift) & 0xFF);
    }
    return header + body;
}

// Keeps the process's address space within `headroom` bytes of what it uses now (not under
// sanitizers, whose allocators end the process instead of failing an allocation).
inline void LimitAddressSpace(size_t headroom) {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    long pages = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1) {
            pages = 0;
        }
        std::fclose(statm);
    }
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + headroom;
    setrlimit(RLIMIT_AS, &limit);
#else
    (void)headroom;
#endif
}


}  // namespace ResourceTest
