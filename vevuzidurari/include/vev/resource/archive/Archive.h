#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace tinyxml2 {
class XMLDocument;
}

namespace Vev {

class BinaryReader;
class ResourceManager;

// A file read from an archive. Archives hand out only loaded files; the resource loader attaches
// the reader and, after a binary resource header, moves BodyOffset past it.
struct File {
    std::shared_ptr<std::vector<char>> Buffer;
    uint64_t BodyOffset = 0;
    std::variant<std::shared_ptr<tinyxml2::XMLDocument>, std::shared_ptr<BinaryReader>> Reader;
    bool IsLoaded = false;
};

// The contents of an archive's "manifest.json". Only GameVersion has an effect; the rest is kept
// for whoever shows archive details.
struct ArchiveManifest {
    std::string Name;
    std::string Icon;
    std::string Author;
    std::string Version;
    std::string Website;
    std::string Description;
    std::string License;
    int32_t CodeVersion = 0;
    int32_t GameVersion = 0;
    std::string Main;
    std::map<std::string, std::string> Binaries;
    std::vector<std::string> Dependencies;
    std::string Checksum;
    std::string Signature;
    std::string PublicKey;
};

// Whole-text wildcard match: '*', '?', '[...]' / '[!...]' classes and backslash escapes.
bool GlobMatch(const char* pattern, const char* text);

// The base of every archive: a named container of files, each known by its path and by the
// Crc64 of the path's exact bytes.
class Archive : public std::enable_shared_from_this<Archive> {
  public:
    Archive(const std::string& path, std::shared_ptr<ResourceManager> owner);
    virtual ~Archive();

    void Load();
    void Unload();

    virtual std::shared_ptr<File> LoadFile(const std::string& filePath) = 0;
    virtual std::shared_ptr<File> LoadFile(uint64_t hash) = 0;
    virtual bool Open() = 0;
    virtual bool Close() = 0;
    virtual bool WriteFile(const std::string& filePath, const std::vector<uint8_t>& data) = 0;

    bool IsLoaded() const { return mLoaded; }
    const std::string& GetPath() const { return mPath; }
    bool HasGameVersion() const { return mGameVersionKnown; }
    uint32_t GetGameVersion() const { return mGameVersion; }
    const ArchiveManifest& GetManifest() const { return mManifest; }
    int32_t GetArchiveIndex() const { return mArchiveIndex; }
    void SetArchiveIndex(int32_t index) { mArchiveIndex = index; }
    void SetLoaded(bool loaded) { mLoaded = loaded; }
    void SetGameVersion(uint32_t version) { mGameVersion = version; }

    void IndexFile(const std::string& filePath);
    std::shared_ptr<std::unordered_map<uint64_t, std::string>> ListFiles();
    std::shared_ptr<std::unordered_map<uint64_t, std::string>> ListFiles(const std::string& pattern);
    bool HasFile(const std::string& filePath);
    bool HasFile(uint64_t hash);

    bool operator==(const Archive& other) const { return mPath == other.mPath; }

  protected:
    // The owning resource manager, or null for an archive made on its own. Held weakly: the
    // manager owns the archive manager, which owns the archives.
    std::shared_ptr<ResourceManager> GetCreator() const { return mCreator.lock(); }
    // The path of a hash in the archive manager's table of all archives, then LoadFile of it.
    std::shared_ptr<File> LoadFileThroughManager(uint64_t hash);

  private:
    bool CheckGameVersion(std::shared_ptr<ResourceManager> owner);

    std::weak_ptr<ResourceManager> mCreator;
    bool mLoaded = false;
    bool mGameVersionKnown = false;
    uint32_t mGameVersion = 0xFFFFFFFF;
    int32_t mArchiveIndex = -1;
    ArchiveManifest mManifest;
    std::string mPath;
    std::shared_ptr<std::unordered_map<uint64_t, std::string>> mFiles;
};

}  // namespace Vev
