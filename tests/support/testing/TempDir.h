#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

// The platform layer's environment (vev/platform/Platform.h), declared here alone: that header's
// names meet Xlib's macros (None) in the tests that include Xlib first.
namespace Vev::Platform {
std::string EnvironmentValue(const char* name);
void SetEnvironment(const char* name, const char* value);
}  // namespace Vev::Platform

namespace Testing {

// Makes a folder named tag-<8 hex digits> in base, exclusively under a random name (as mkdtemp
// does, on every platform); empty when none could be made.
inline std::filesystem::path MakeUniqueFolder(const std::filesystem::path& base, const std::string& tag) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof(suffix), "-%08x", static_cast<unsigned>(random()));
        std::error_code ec;
        const std::filesystem::path candidate = base / (tag + suffix);
        if (std::filesystem::create_directory(candidate, ec)) {
            return candidate;
        }
    }
    return {};
}

// Where a TempDir goes: the system's temporary folder, or in a process started by a test process
// (a death test's child: GoogleTest runs the test again in a new process up to the statement that
// dies, which ends it without running destructors) a folder the first process made when it
// started and removes when it exits, so that what the child made goes with it.
class ChildTempRoot {
  public:
    static const ChildTempRoot& Get() {
        static const ChildTempRoot root;
        return root;
    }
    std::filesystem::path Base() const {
        std::error_code ec;
        if (mInherited && std::filesystem::is_directory(mPath, ec)) {
            return mPath;
        }
        return std::filesystem::temp_directory_path();
    }
    ~ChildTempRoot() {
        // Only by the process that made it (a child forked without a new program ends here too).
        if (!mInherited && !mPath.empty() && ::getpid() == mOwner) {
            std::error_code ignored;
            std::filesystem::remove_all(mPath, ignored);
        }
    }
    ChildTempRoot(const ChildTempRoot&) = delete;
    ChildTempRoot& operator=(const ChildTempRoot&) = delete;

  private:
    static constexpr const char* kVariable = "NORVANE_TEST_CHILD_TEMP";
    ChildTempRoot() : mPath(Vev::Platform::EnvironmentValue(kVariable)), mOwner(::getpid()) {
        std::error_code ec;
        mInherited = !mPath.empty() && std::filesystem::is_directory(mPath, ec);
        if (!mInherited) {
            mPath = MakeUniqueFolder(std::filesystem::temp_directory_path(), "norvane-children");
            if (!mPath.empty()) {
                Vev::Platform::SetEnvironment(kVariable, mPath.string().c_str());
            }
        }
    }
    std::filesystem::path mPath;
    pid_t mOwner;
    bool mInherited = false;
};
// Made as the program starts, before any test runs a child.
inline const bool kChildTempRootMade = (ChildTempRoot::Get(), true);

inline std::filesystem::path TempBase() {
    return ChildTempRoot::Get().Base();
}

// A fresh folder under the system's temporary folder, removed with its contents at the end.
class TempDir {
  public:
    explicit TempDir(const std::string& tag = "norvane") : mPath(MakeUniqueFolder(TempBase(), tag)) {}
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
