#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "vev/core/Component.h"
#include "vev/resource/ResourceIdentifier.h"
#include "vev/resource/archive/Archive.h"

namespace Vev {

class ResourceManager;

// Mounts archives in order and answers which archive serves a path or path hash; a file of a later
// archive replaces the file of the same path in an earlier one. The tables are not locked: they
// change only while archives are mounted, never while loads run.
class ArchiveManager : public Component {
  public:
    explicit ArchiveManager(std::shared_ptr<ResourceManager> owner);
    ~ArchiveManager() override;

    void Init(const std::vector<std::string>& archivePaths, const std::unordered_set<uint32_t>& validGameVersions);
    void Init(const std::vector<std::string>& archivePaths);

    std::vector<std::string> GetArchiveListInPaths(const std::vector<std::string>& archivePaths);
    std::shared_ptr<Archive> AddArchive(const std::string& archivePath);
    std::shared_ptr<Archive> AddArchive(std::shared_ptr<Archive> archive);

    std::shared_ptr<File> LoadFileAtPath(const std::string& filePath);
    std::shared_ptr<File> LoadFileByHash(uint64_t hash);
    std::optional<std::string> HashToPath(uint64_t hash);
    const char* PathForHash(uint64_t hash);
    // The stored path of a hash, or null; valid until the archives change.
    const std::string* FindPath(uint64_t hash) const;
    bool HasFile(const std::string& filePath);
    bool HasFile(uint64_t hash);
    std::shared_ptr<Archive> GetArchiveFromFile(const std::string& filePath);
    int32_t GetFileArchiveIndex(const ResourceIdentifier& identifier);

    std::shared_ptr<std::vector<std::string>> ListFiles(const std::vector<std::string>& includeMasks,
                                                        const std::vector<std::string>& excludeMasks);
    std::shared_ptr<std::vector<std::string>> ListFiles(const std::string& pattern = "");
    std::shared_ptr<std::vector<std::string>> ListDirectories(const std::string& pattern);

    std::vector<uint32_t> GetGameVersions();
    void AddGameVersion(uint32_t version);
    bool IsGameVersionValid(uint32_t version);

    std::shared_ptr<std::vector<std::shared_ptr<Archive>>> GetArchives();
    bool WriteFile(std::shared_ptr<Archive> archive, const std::string& filePath, const std::vector<uint8_t>& data);
    bool RemoveArchive(const std::string& archivePath);
    bool RemoveArchive(std::shared_ptr<Archive> archive);
    void SetArchives(std::shared_ptr<std::vector<std::shared_ptr<Archive>>> archives);
    void ReloadArchives();

  private:
    void RegisterFile(uint64_t hash, const std::string& filePath, std::shared_ptr<Archive> archive);
    std::shared_ptr<ResourceManager> GetCreator() const { return mCreator.lock(); }

    std::vector<std::shared_ptr<Archive>> mArchives;
    std::vector<uint32_t> mGameVersions;
    std::unordered_set<uint32_t> mValidGameVersions;
    std::unordered_map<uint64_t, std::string> mFilePaths;
    std::unordered_set<std::string> mDirectories;
    std::unordered_map<uint64_t, std::shared_ptr<Archive>> mFileToArchive;
    // Archives added before Init set the accepted versions; they keep that exemption on reload.
    std::unordered_set<const Archive*> mVersionExempt;
    bool mVersionsSet = false;
    // Held weakly: the resource manager owns this manager.
    std::weak_ptr<ResourceManager> mCreator;
};

}  // namespace Vev
