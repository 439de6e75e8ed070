#pragma once

#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <string>
#include <unordered_map>

#include "vev/resource/Resource.h"
#include "vev/resource/ResourceFactory.h"
#include "vev/resource/archive/Archive.h"

namespace tinyxml2 {
class XMLDocument;
}

namespace Vev {

class BinaryReader;
class ResourceManager;

struct ResourceFactoryKey {
    int32_t ResourceFormat;
    uint32_t ResourceType;
    int32_t ResourceVersion;

    bool operator==(const ResourceFactoryKey& other) const {
        return ResourceFormat == other.ResourceFormat && ResourceType == other.ResourceType &&
               ResourceVersion == other.ResourceVersion;
    }
};

struct ResourceFactoryKeyHash {
    size_t operator()(const ResourceFactoryKey& key) const {
        return static_cast<size_t>(static_cast<uint32_t>(key.ResourceFormat) ^ key.ResourceType ^
                                   static_cast<uint32_t>(key.ResourceVersion));
    }
};

// Turns an archive file into a typed resource: works out the init data from the file's header
// (or takes it from the caller), attaches a reader and hands the file to the registered factory.
class ResourceLoader {
  public:
    explicit ResourceLoader(std::shared_ptr<ResourceManager> owner);
    virtual ~ResourceLoader();

    bool RegisterResourceFactory(std::shared_ptr<ResourceFactory> factory, int32_t format,
                                 const std::string& typeName, uint32_t type, int32_t version);
    std::shared_ptr<ResourceFactory> GetFactory(int32_t format, uint32_t type, int32_t version);
    std::shared_ptr<ResourceFactory> GetFactory(int32_t format, const std::string& typeName, int32_t version);
    uint32_t GetResourceType(const std::string& typeName);

    std::shared_ptr<IResource> LoadResource(const ResourceIdentifier& identifier, std::shared_ptr<File> file,
                                            std::shared_ptr<ResourceInitData> initData = nullptr);
    std::shared_ptr<IResource> LoadResource(const std::string& filePath, std::shared_ptr<File> file,
                                            std::shared_ptr<ResourceInitData> initData = nullptr);
    // Init data from a JSON meta file that describes the resource at the path.
    std::shared_ptr<ResourceInitData> ReadResourceInitData(const std::string& filePath, std::shared_ptr<File> metaFile);

  protected:
    std::shared_ptr<ResourceInitData> ReadResourceInitDataLegacy(const std::string& filePath, std::shared_ptr<File> file);
    std::shared_ptr<ResourceInitData> ReadResourceInitDataBinary(const std::string& filePath,
                                                                 std::shared_ptr<BinaryReader> headerReader);
    std::shared_ptr<ResourceInitData> ReadResourceInitDataXml(const std::string& filePath,
                                                              std::shared_ptr<tinyxml2::XMLDocument> document);
    std::shared_ptr<tinyxml2::XMLDocument> CreateXMLReader(std::shared_ptr<File> file,
                                                           std::shared_ptr<ResourceInitData> initData);
    std::shared_ptr<BinaryReader> CreateBinaryReader(std::shared_ptr<File> file,
                                                     std::shared_ptr<ResourceInitData> initData);
    std::string GetIdentifierPath(const ResourceIdentifier& identifier);

  private:
    std::shared_ptr<ResourceManager> GetOwner() const { return mOwner.lock(); }
    // The registration of a factory, or null (logged). Registrations are never taken back, so the
    // pointer stays valid while the loader lives and a load need not copy the factory's pointer.
    const std::shared_ptr<ResourceFactory>* FindFactory(int32_t format, uint32_t type, int32_t version);

    // Held weakly: the manager owns the loader.
    std::weak_ptr<ResourceManager> mOwner;
    // Registrations may come from components that initialise after loads began; the lock keeps
    // those rare writes apart from the many concurrent reads.
    std::shared_mutex mTablesMutex;
    std::unordered_map<std::string, uint32_t> mResourceTypes;
    std::unordered_map<ResourceFactoryKey, std::shared_ptr<ResourceFactory>, ResourceFactoryKeyHash> mFactories;
};

}  // namespace Vev
