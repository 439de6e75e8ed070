#pragma once

#include <filesystem>

#include "vev/resource/archive/Archive.h"

namespace Vev {

// An archive over a folder of loose files, at any depth. Paths are relative to the folder with '/'
// separators; a path that would leave the folder (a ".." part, an absolute path, a NUL byte, or a
// link that leads outside the folder's real path) is refused, and only regular files are read.
class FolderArchive : virtual public Archive {
  public:
    FolderArchive(const std::string& archivePath, std::shared_ptr<ResourceManager> owner);
    ~FolderArchive() override;

    bool Open() override;
    bool Close() override;
    // False when the path is refused or the file could not be written.
    bool WriteFile(const std::string& filePath, const std::vector<uint8_t>& data) override;
    std::shared_ptr<File> LoadFile(const std::string& filePath) override;
    std::shared_ptr<File> LoadFile(uint64_t hash) override;

    const std::string& GetBasePath() const { return mBasePath; }

    // Whether a path inside the archive stays inside its folder.
    static bool IsContainedPath(const std::string& filePath);

  private:
    // The file's real path when the name stays inside the folder's real path; empty otherwise.
    // With mustExist false the name may not exist yet (a write): its existing part is resolved.
    std::filesystem::path Resolve(const std::string& filePath, bool mustExist) const;

    std::string mBasePath;
};

}  // namespace Vev
