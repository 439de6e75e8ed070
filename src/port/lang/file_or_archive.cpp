/*
 * Reads a whole file into memory, from disk first and from an archive second. The path found in
 * the application folders goes to read_whole, and its failure leads on to the archives, either
 * through the resource manager or, when there is none, through an archive opened once from the
 * program's own data. The caller's buffer is written only on success.
 */
#include "port/lang/file_or_archive.h"

#include <cstdio>

#include "port/save/PortFile.h"
#include "vev/bridge/resourcebridge.h"
#include "vev/core/Context.h"
#include "vev/resource/BuiltinArchive.h"
#include "vev/resource/ResourceManager.h"
#include "vev/resource/archive/N2rArchive.h"
#include "vev/resource/archive/ArchiveManager.h"

namespace {

bool read_whole(const std::string& path, std::string* bytes) {
    std::FILE* f = port_fopen(path.c_str(), "rb");
    if (f == nullptr) {
        return false;
    }
    // Collected in a local string, so that a read error halfway leaves the caller's bytes
    // untouched.
    std::string out;
    char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        out.append(chunk, n);
    }
    // fread returns 0 at the end of the file and on an error alike; ferror tells them apart and
    // has to be asked before fclose. An empty file counts as a success.
    const bool ok = std::ferror(f) == 0;
    std::fclose(f);
    if (ok) {
        *bytes = std::move(out);
    }
    return ok;
}

// The built-in archive read straight from the program's image, for a process without a resource
// manager (a tool or a test); opened once.
std::shared_ptr<Vev::File> load_built_in(const std::string& relative) {
    static const std::shared_ptr<Vev::N2rArchive> archive = [] {
        auto a = std::make_shared<Vev::N2rArchive>(Vev::kBuiltinArchiveName, Vev::GetBuiltinArchiveData(),
                                                   Vev::GetBuiltinArchiveSize(), nullptr);
        // A failed open is kept as null, so later calls return null without trying again.
        return a->Open() ? a : nullptr;
    }();
    return archive != nullptr ? archive->LoadFile(relative) : nullptr;
}

}  // namespace

bool port_read_file_or_archive(const std::string& relative, std::string* bytes, std::string* location) {
    const std::string path = Vev::Context::FindFileInAppDirs(relative);
    if (read_whole(path, bytes)) {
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
        // Asked only when there is no manager; a manager whose archives lack the file does not
        // lead here.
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
