/*
 * Presents a directory tree as an archive whose file names are paths relative to the folder. Open
 * lists the tree and indexes the regular files; reads and writes go to disk at the time of the
 * call, so no handle stays open in between. All three pass each name through Resolve, which
 * follows links and returns an empty path for anything that ends up outside the folder.
 */
#include "vev/resource/archive/FolderArchive.h"

#include <filesystem>

#include "ResourceLog.h"
#include "vev/platform/Platform.h"
#include "vev/utils/filesystemtools/Directory.h"

namespace fs = std::filesystem;

namespace Vev {

namespace {

// Produces the prefix that Open strips from listed files, so separators are unified and a final
// slash added: mods\pack becomes mods/pack/.
std::string MakeBasePath(const std::string& path) {
    std::string base = fs::path(path).string();
    for (auto& c : base) {
        if (c == '\\') {
            c = '/';
        }
    }
    return base + "/";
}

// Whether the real path lies inside the real folder (or is the folder itself).
bool Within(const fs::path& real, const fs::path& folder) {
    // Compares whole components, not characters, so /data/mods2 does not count as inside
    // /data/mods. Both paths must already be canonical.
    auto r = real.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++r) {
        if (f->empty()) {
            continue;  // a trailing separator
        }
        if (r == real.end() || *r != *f) {
            return false;
        }
    }
    return true;
}


}  // namespace

FolderArchive::FolderArchive(const std::string& archivePath, std::shared_ptr<ResourceManager> owner)
    : Archive(archivePath, std::move(owner)), mBasePath(MakeBasePath(archivePath)) {}

FolderArchive::~FolderArchive() {
    VEV_RES_TRACE("destruct folderarchive: {}", GetPath());
}

// Judges the text alone and never touches the disk. A component equal to .. is refused even where
// the path would stay inside, as in a/../b, while a name such as ..b passes.
bool FolderArchive::IsContainedPath(const std::string& filePath) {
    if (filePath.empty() || filePath.front() == '/' || filePath.front() == '\\') {
        return false;
    }
    // A drive letter ("C:...") makes the path absolute on Windows.
    if (filePath.size() >= 2 && filePath[1] == ':') {
        return false;
    }
    size_t start = 0;
    // For a/.. the components are [0,1) and [2,4), and the second is refused. The last one ends at
    // the string's size, which sets start past it and stops the loop.
    while (start <= filePath.size()) {
        size_t end = filePath.find_first_of("/\\", start);
        if (end == std::string::npos) {
            end = filePath.size();
        }
        if (filePath.compare(start, end - start, "..") == 0 && end - start == 2) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

fs::path FolderArchive::Resolve(const std::string& filePath, bool mustExist) const {
    // A null character is refused because system calls would end the name there and open a
    // different path from the one checked.
    if (!IsContainedPath(filePath) || filePath.find('\0') != std::string::npos) {
        return {};
    }
    std::error_code ec;
    const fs::path folder = fs::canonical(fs::path(mBasePath), ec);
    if (ec) {
        return {};
    }
    const fs::path full = fs::path(mBasePath + filePath);
    // canonical fails on a missing file, which suits reading. A file to be written may not exist
    // yet, so weakly_canonical resolves the part that does.
    const fs::path real = mustExist ? fs::canonical(full, ec) : fs::weakly_canonical(full, ec);
    if (ec || !Within(real, folder)) {
        return {};
    }
    return real;
}

bool FolderArchive::Open() {
    for (const auto& listed : ListFilesInFolder(mBasePath)) {
        if (listed.size() > mBasePath.size() && listed.compare(0, mBasePath.size(), mBasePath) == 0) {
            // With the base mods/pack/, the listed mods/pack/ui/a.png is indexed as ui/a.png.
            const std::string name = listed.substr(mBasePath.size());
            const fs::path real = Resolve(name, true);
            std::error_code ec;
            // Links that dangle or lead outside are left out of the index. A link to a regular
            // file inside is indexed under its own name, not its target's.
            if (!real.empty() && fs::is_regular_file(real, ec)) {
                IndexFile(name);
            }
        }
    }
    return true;
}

bool FolderArchive::Close() {
    return true;
}

std::shared_ptr<File> FolderArchive::LoadFile(const std::string& filePath) {
    const fs::path real = Resolve(filePath, true);
    if (real.empty()) {
        if (!IsContainedPath(filePath) || filePath.find('\0') != std::string::npos) {
            VEV_RES_WARN("Refusing to read {} outside folder archive {}", filePath, GetPath());
        } else {
            std::error_code ec;
            // symlink_status does not follow the link, so a dangling or outward link is reported,
            // while a file that is simply absent returns null quietly. Load probes for optional
            // entries, so absence is normal.
            if (fs::exists(fs::symlink_status(fs::path(mBasePath + filePath), ec))) {
                VEV_RES_WARN("Refusing to read {} outside folder archive {}", filePath, GetPath());
            }
        }
        return nullptr;
    }
    std::error_code ec;
    if (!fs::is_regular_file(real, ec)) {
        if (fs::exists(real, ec) && !fs::is_directory(real, ec)) {
            VEV_RES_WARN("Refusing to read {} in folder archive {}: not a regular file", filePath, GetPath());
        }
        return nullptr;
    }
    std::vector<char> bytes;
    // Through one handle and never through a link: a pipe, a device or a link swapped in at the
    // last moment is refused without blocking.
    if (!Platform::ReadRegularFile(real, bytes)) {
        return nullptr;
    }
    auto file = std::make_shared<File>();
    file->Buffer = std::make_shared<std::vector<char>>(std::move(bytes));
    file->IsLoaded = true;
    return file;
}

std::shared_ptr<File> FolderArchive::LoadFile(uint64_t hash) {
    return LoadFileThroughManager(hash);
}

bool FolderArchive::WriteFile(const std::string& filePath, const std::vector<uint8_t>& data) {
    fs::path real = Resolve(filePath, false);
    if (real.empty()) {
        VEV_RES_ERROR("Refusing to write {} outside folder archive {}", filePath, GetPath());
        return false;
    }
    std::error_code ec;
    if (real.has_parent_path() && !fs::exists(real.parent_path(), ec)) {
        // For ui/new/a.png with no ui/new yet, the parent is created first, and the path is then
        // resolved again now that more of it exists.
        CreateDirectory(real.parent_path().string());
        // What was created must still lie inside the folder.
        real = Resolve(filePath, false);
        if (real.empty()) {
            VEV_RES_ERROR("Refusing to write {} outside folder archive {}", filePath, GetPath());
            return false;
        }
    }
    return Platform::WriteRegularFile(real, data.data(), data.size());
}

}  // namespace Vev
