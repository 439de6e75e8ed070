#include "vev/resource/archive/FolderArchive.h"

#include <filesystem>
#include <fstream>

#include "ResourceLog.h"
#include "vev/utils/filesystemtools/Directory.h"
#include "vev/utils/filesystemtools/FileHelper.h"

namespace fs = std::filesystem;

namespace Vev {

namespace {

std::string MakeBasePath(const std::string& path) {
    std::string base = fs::path(path).string();
    for (auto& c : base) {
        if (c == '\\') {
            c = '/';
        }
    }
    return base + "/";
}

}  // namespace

FolderArchive::FolderArchive(const std::string& archivePath, std::shared_ptr<ResourceManager> owner)
    : Archive(archivePath, std::move(owner)), mBasePath(MakeBasePath(archivePath)) {}

FolderArchive::~FolderArchive() {
    VEV_RES_TRACE("destruct folderarchive: {}", GetPath());
}

bool FolderArchive::IsContainedPath(const std::string& filePath) {
    if (filePath.empty() || filePath.front() == '/' || filePath.front() == '\\') {
        return false;
    }
    // A drive letter ("C:...") makes the path absolute on Windows.
    if (filePath.size() >= 2 && filePath[1] == ':') {
        return false;
    }
    size_t start = 0;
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

bool FolderArchive::Open() {
    for (const auto& listed : ListFilesInFolder(mBasePath)) {
        if (listed.size() > mBasePath.size() && listed.compare(0, mBasePath.size(), mBasePath) == 0) {
            IndexFile(listed.substr(mBasePath.size()));
        }
    }
    return true;
}

bool FolderArchive::Close() {
    return true;
}

std::shared_ptr<File> FolderArchive::LoadFile(const std::string& filePath) {
    if (!IsContainedPath(filePath)) {
        VEV_RES_WARN("Refusing to read {} outside folder archive {}", filePath, GetPath());
        return nullptr;
    }
    const fs::path fullPath(mBasePath + filePath);
    std::error_code ec;
    if (fs::is_directory(fullPath, ec)) {
        return nullptr;
    }
    {
        std::ifstream probe(fullPath, std::ios::binary | std::ios::ate);
        if (!probe.good()) {
            return nullptr;
        }
    }
    auto bytes = ReadAllBytes(fullPath.string());
    auto file = std::make_shared<File>();
    file->Buffer = std::make_shared<std::vector<char>>(std::move(bytes));
    file->IsLoaded = true;
    return file;
}

std::shared_ptr<File> FolderArchive::LoadFile(uint64_t hash) {
    return LoadFileThroughManager(hash);
}

bool FolderArchive::WriteFile(const std::string& filePath, const std::vector<uint8_t>& data) {
    if (!IsContainedPath(filePath)) {
        VEV_RES_ERROR("Refusing to write {} outside folder archive {}", filePath, GetPath());
        return false;
    }
    const std::vector<char> bytes(data.begin(), data.end());
    return WriteAllBytes(mBasePath + filePath, bytes);
}

}  // namespace Vev
