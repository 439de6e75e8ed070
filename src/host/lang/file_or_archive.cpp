#include "host/lang/file_or_archive.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "vev/bridge/resourcebridge.h"
#include "vev/core/Context.h"
#include "vev/resource/BuiltinArchive.h"
#include "vev/resource/ResourceManager.h"
#include "vev/resource/archive/N2rArchive.h"
#include "vev/resource/archive/ArchiveManager.h"
#include "vev/platform/Platform.h"

namespace {

// The file through the platform's regular-file reader. False without a word when there is none;
// a file that is there but is refused (a folder, a pipe or a device, one past the bound) is named
// with the reason.
bool read_whole(const std::string& path, uint64_t limit, std::string* bytes) {
    std::vector<uint8_t> read;
    std::string reason;
    if (Vev::Platform::ReadWholeRegularFile(path.c_str(), limit, read, reason)) {
        bytes->assign(read.begin(), read.end());
        return true;
    }
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::u8path(path), ec)) {
        std::fprintf(stderr, "[files] cannot read %s (%s): it is not used\n", path.c_str(), reason.c_str());
    }
    return false;
}

// The built-in archive read straight from the program's image, for a process without a resource
// manager (a tool or a test); opened once.
std::shared_ptr<Vev::File> load_built_in(const std::string& relative) {
    static const std::shared_ptr<Vev::N2rArchive> archive = [] {
        auto a = std::make_shared<Vev::N2rArchive>(Vev::kBuiltinArchiveName, Vev::GetBuiltinArchiveData(),
                                                   Vev::GetBuiltinArchiveSize(), nullptr);
        return a->Open() ? a : nullptr;
    }();
    return archive != nullptr ? archive->LoadFile(relative) : nullptr;
}

}  // namespace

bool port_read_file_or_archive(const std::string& relative, uint64_t limit, std::string* bytes,
                               std::string* location) {
    const std::string path = Vev::Context::FindFileInAppDirs(relative);
    if (read_whole(path, limit, bytes)) {
        if (location != nullptr) {
            *location = path;
        }
        return true;
    }
    std::shared_ptr<Vev::File> file;
    if (auto manager = ResourceBridgeGetInstance()) {
        if (auto archives = manager->GetArchiveManager()) {
            file = archives->LoadFileAtPath(relative);
        }
    } else {
        file = load_built_in(relative);
    }
    if (file && file->Buffer) {
        bytes->assign(file->Buffer->begin(), file->Buffer->end());
        if (location != nullptr) {
            *location = relative + " (built in)";
        }
        return true;
    }
    if (location != nullptr) {
        *location = path;
    }
    return false;
}
