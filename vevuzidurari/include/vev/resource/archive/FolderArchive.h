#pragma once

#include "vev/resource/archive/Archive.h"

namespace Vev {

// An archive over a folder of loose files, at any depth. Paths are relative to the folder with '/'
// separators; a path that would leave the folder (a ".." part, or an absolute path) is refused.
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
    std::string mBasePath;
};

}  // namespace Vev
