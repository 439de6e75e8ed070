/*
 * Reads and writes whole files as byte vectors, creates folders and lists folder trees. Failures
 * surface in different ways: folder creation logs them, listing and opening for read give an empty
 * result, writing returns false, and an oversized or broken read throws.
 */
#include <filesystem>
#include <fstream>

#include "ResourceLog.h"
#include "vev/utils/filesystemtools/Directory.h"
#include "vev/utils/filesystemtools/FileHelper.h"

namespace fs = std::filesystem;

namespace Vev {

namespace {

std::string ForwardSlashes(std::string path) {
    for (auto& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    return path;
}

}  // namespace

void CreateDirectory(const std::string& path) {
    try {
        fs::create_directories(path);
    } catch (const std::exception& e) {
        VEV_RES_ERROR("Failed to create directory {}: {}", path, e.what());
    }
}

// Walks the whole tree below the folder. The first iteration error ends the walk and the paths
// found so far are returned.
std::vector<std::string> ListFilesInFolder(const std::string& folderPath) {
    std::vector<std::string> files;
    std::error_code ec;
    if (!fs::is_directory(folderPath, ec)) {
        return files;
    }
    for (auto it = fs::recursive_directory_iterator(folderPath, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        std::error_code statusError;
        if (fs::is_directory(it->path(), statusError)) {
            continue;
        }
        files.push_back(ForwardSlashes(it->path().string()));
    }
    return files;
}

std::vector<char> ReadAllBytes(const std::string& filePath) {
    std::ifstream file(filePath, std::ios::binary | std::ios::ate);
    if (!file.good()) {
        return {};
    }
    // The file was opened at its end, so tellg gives the size; the seek below returns to the start
    // before reading.
    const std::streamoff size = file.tellg();
    if (size < 0) {
        return {};
    }
    // Sizes are held in a signed 32-bit count; larger files are not supported.
    if (size >= (std::streamoff(1) << 31)) {
        throw std::exception();
    }
    std::vector<char> data(static_cast<size_t>(size));
    file.seekg(0, std::ios::beg);
    if (size > 0 && !file.read(data.data(), size)) {
        throw std::exception();
    }
    return data;
}

bool WriteAllBytes(const std::string& filePath, const std::vector<char>& data) {
    const fs::path path(filePath);
    std::error_code ec;
    // A bare name such as "a.txt" has no parent. If creating the folder fails, the open below
    // fails too and returns false.
    if (path.has_parent_path() && !fs::exists(path.parent_path(), ec)) {
        CreateDirectory(path.parent_path().string());
    }
    std::ofstream file(filePath, std::ios::binary | std::ios::trunc);
    if (!file.good()) {
        return false;
    }
    file.write(data.data(), static_cast<std::streamsize>(data.size()));
    // Flushing first lets a failed disk write show in good().
    file.flush();
    return file.good();
}

}  // namespace Vev
