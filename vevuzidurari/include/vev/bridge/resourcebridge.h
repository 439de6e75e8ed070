#pragma once

// Exported resource functions, by archive path (ByName) or its 64-bit hash (ByCrc). Without an
// installed resource manager they answer 0, false or null (the texture queries all bits set, with
// an error message) and do nothing else.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Vev {
class IResource;
class ResourceManager;

// The fields the texture queries read. A resource type that is a texture derives from this too;
// any other resource counts as no texture.
struct TextureRecord {
    virtual ~TextureRecord() = default;
    uint16_t Width = 0;
    uint16_t Height = 0;
    uint32_t ImageDataSize = 0;
};
}  // namespace Vev

void ResourceBridgeSetInstance(std::shared_ptr<Vev::ResourceManager> manager);
std::shared_ptr<Vev::ResourceManager> ResourceBridgeGetInstance();

// Not exported: the loaded resource, or empty without a manager or when it cannot be loaded.
std::shared_ptr<Vev::IResource> ResourceLoadByName(const char* path);
std::shared_ptr<Vev::IResource> ResourceLoadByCrc(uint64_t hash);

extern "C" {
uint64_t ResourceGetCrcByName(const char* path);
const char* ResourceGetNameByCrc(uint64_t hash);
uint64_t ResourceGetSizeByName(const char* path);
uint64_t ResourceGetSizeByCrc(uint64_t hash);
bool ResourceGetIsCustomByName(const char* path);
bool ResourceGetIsCustomByCrc(uint64_t hash);
void* ResourceGetDataByName(const char* path);
void* ResourceGetDataByCrc(uint64_t hash);
uint16_t ResourceGetTexWidthByName(const char* path);
uint16_t ResourceGetTexWidthByCrc(uint64_t hash);
uint16_t ResourceGetTexHeightByName(const char* path);
uint16_t ResourceGetTexHeightByCrc(uint64_t hash);
uint64_t ResourceGetTexSizeByName(const char* path);
uint64_t ResourceGetTexSizeByCrc(uint64_t hash);
void ResourceGetGameVersions(uint32_t* versions, size_t bufferSize, size_t* count);
bool ResourceHasGameVersion(uint32_t version);
void ResourceLoadDirectoryAsync(const char* pattern);
void ResourceLoadDirectory(const char* pattern);
void ResourceDirtyDirectory(const char* pattern);
void ResourceDirtyByName(const char* path);
void ResourceDirtyByCrc(uint64_t hash);
void ResourceUnloadByName(const char* path);
void ResourceUnloadByCrc(uint64_t hash);
void ResourceUnloadDirectory(const char* pattern);
bool IsResourceManagerLoaded(void);
}
