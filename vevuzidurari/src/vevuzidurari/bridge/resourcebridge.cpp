/*
 * Answers C calls about resources, named by path or by 64-bit hash, through one installed resource
 * manager. Without a manager, lookups give null, 0 or false, while load, dirty and unload calls do
 * nothing; computing a hash works either way. Texture queries load the resource first and then
 * read its texture record, with the largest value of the return type as the sign of failure. Most
 * hash variants ask the manager by hash, but unloading first turns the hash back into a path
 * through the archives.
 */
#include "vev/bridge/resourcebridge.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <spdlog/spdlog.h>

#include "vev/core/Context.h"
#include "vev/resource/Resource.h"
#include "vev/resource/ResourceManager.h"
#include "vev/resource/archive/ArchiveManager.h"

namespace {

std::shared_ptr<Vev::ResourceManager> gManager;

// The texture record of a loaded resource, or null (with the error message) when there is none.
const Vev::TextureRecord* TextureOf(const std::shared_ptr<Vev::IResource>& resource) {
    // TextureRecord is a separate base beside the resource class, so only a dynamic_cast can cross
    // over to it. A null resource and a resource of another type both end in the error branch. The
    // result points into the resource and is valid only while the caller holds it.
    const auto* texture = dynamic_cast<const Vev::TextureRecord*>(resource.get());
    if (texture == nullptr) {
        SPDLOG_ERROR("Given texture path is a non-existent resource");
    }
    return texture;
}

// Callers must test for 0xFFFF before using the result as a width; 0 is not the failure value.
uint16_t TexWidth(const std::shared_ptr<Vev::IResource>& resource) {
    const Vev::TextureRecord* texture = TextureOf(resource);
    return texture != nullptr ? texture->Width : 0xFFFF;
}

uint16_t TexHeight(const std::shared_ptr<Vev::IResource>& resource) {
    const Vev::TextureRecord* texture = TextureOf(resource);
    return texture != nullptr ? texture->Height : 0xFFFF;
}

uint64_t TexSize(const std::shared_ptr<Vev::IResource>& resource) {
    const Vev::TextureRecord* texture = TextureOf(resource);
    return texture != nullptr ? static_cast<uint64_t>(texture->ImageDataSize) : UINT64_MAX;
}

}  // namespace

void ResourceBridgeSetInstance(std::shared_ptr<Vev::ResourceManager> manager) {
    gManager = std::move(manager);
}

std::shared_ptr<Vev::ResourceManager> ResourceBridgeGetInstance() {
    return gManager;
}

std::shared_ptr<Vev::IResource> ResourceLoadByName(const char* path) {
    auto manager = gManager;
    return manager ? manager->LoadResourceAtPath(path, false, nullptr) : nullptr;
}

std::shared_ptr<Vev::IResource> ResourceLoadByCrc(uint64_t hash) {
    auto manager = gManager;
    return manager ? manager->LoadResourceByHash(hash, false, nullptr) : nullptr;
}

extern "C" {

uint64_t ResourceGetCrcByName(const char* path) {
    return Vev::Crc64(path);
}

// Null covers a missing manager, a missing archive manager and a hash that no archive path has.
// The text is passed on without a copy, so it is not the caller's to free.
const char* ResourceGetNameByCrc(uint64_t hash) {
    auto manager = gManager;
    if (!manager) {
        return nullptr;
    }
    auto archives = manager->GetArchiveManager();
    return archives ? archives->PathForHash(hash) : nullptr;
}

uint64_t ResourceGetSizeByName(const char* path) {
    auto manager = gManager;
    return manager ? manager->GetResourceSizeAtPath(path) : 0;
}

uint64_t ResourceGetSizeByCrc(uint64_t hash) {
    auto manager = gManager;
    return manager ? manager->GetResourceSizeByHash(hash) : 0;
}

bool ResourceGetIsCustomByName(const char* path) {
    auto manager = gManager;
    return manager ? manager->GetResourceIsCustomAtPath(path) : false;
}

bool ResourceGetIsCustomByCrc(uint64_t hash) {
    auto manager = gManager;
    return manager ? manager->GetResourceIsCustomByHash(hash) : false;
}

void* ResourceGetDataByName(const char* path) {
    auto manager = gManager;
    return manager ? manager->LoadResourceDataAtPath(path) : nullptr;
}

void* ResourceGetDataByCrc(uint64_t hash) {
    auto manager = gManager;
    return manager ? manager->LoadResourceDataByHash(hash) : nullptr;
}

// The temporary shared_ptr lives until the end of the full expression, so the resource is still
// owned while its record is read.
uint16_t ResourceGetTexWidthByName(const char* path) {
    return TexWidth(ResourceLoadByName(path));
}

uint16_t ResourceGetTexWidthByCrc(uint64_t hash) {
    return TexWidth(ResourceLoadByCrc(hash));
}

uint16_t ResourceGetTexHeightByName(const char* path) {
    return TexHeight(ResourceLoadByName(path));
}

uint16_t ResourceGetTexHeightByCrc(uint64_t hash) {
    return TexHeight(ResourceLoadByCrc(hash));
}

uint64_t ResourceGetTexSizeByName(const char* path) {
    return TexSize(ResourceLoadByName(path));
}

uint64_t ResourceGetTexSizeByCrc(uint64_t hash) {
    return TexSize(ResourceLoadByCrc(hash));
}

// bufferSize is in bytes but count is in entries, and count reports all known versions even when
// fewer were copied. Passing null for versions asks for the count alone.
void ResourceGetGameVersions(uint32_t* versions, size_t bufferSize, size_t* count) {
    auto manager = gManager;
    auto archives = manager ? manager->GetArchiveManager() : nullptr;
    if (!archives) {
        // Writing 0 here keeps a caller from looping over whatever its count variable held before.
        if (count != nullptr) {
            *count = 0;
        }
        return;
    }
    const std::vector<uint32_t> known = archives->GetGameVersions();
    // With three versions known and room for 4 bytes, this is min(4, 12) = 4: one version is
    // copied and count still becomes 3.
    const size_t bytes = std::min(bufferSize, known.size() * sizeof(uint32_t));
    // The size test keeps memcpy away from the data pointer of an empty vector, which may be null.
    if (versions != nullptr && bytes > 0) {
        std::memcpy(versions, known.data(), bytes);
    }
    if (count != nullptr) {
        *count = known.size();
    }
}

bool ResourceHasGameVersion(uint32_t version) {
    auto manager = gManager;
    auto archives = manager ? manager->GetArchiveManager() : nullptr;
    if (!archives) {
        return false;
    }
    const std::vector<uint32_t> known = archives->GetGameVersions();
    return std::find(known.begin(), known.end(), version) != known.end();
}

// The result of the load is dropped, so a C caller gets no handle to wait on and no sign of when
// it is done.
void ResourceLoadDirectoryAsync(const char* pattern) {
    if (auto manager = gManager) {
        (void)manager->LoadDirectoryAsync(pattern, 0);
    }
}

void ResourceLoadDirectory(const char* pattern) {
    if (auto manager = gManager) {
        (void)manager->LoadDirectory(pattern);
    }
}

void ResourceDirtyDirectory(const char* pattern) {
    if (auto manager = gManager) {
        manager->DirtyDirectory(pattern);
    }
}

// Goes through a load, so a path that is not cached yet is loaded and then marked. A path that
// yields no resource is skipped.
void ResourceDirtyByName(const char* path) {
    if (auto resource = ResourceLoadByName(path)) {
        resource->Dirty();
    }
}

void ResourceDirtyByCrc(uint64_t hash) {
    if (auto resource = ResourceLoadByCrc(hash)) {
        resource->Dirty();
    }
}

// path must not be null once a manager is installed, because a std::string is built from it.
void ResourceUnloadByName(const char* path) {
    if (auto manager = gManager) {
        manager->UnloadResource(std::string(path));
    }
}

// Unloading works by path, so the hash is looked up in the archives first. A resource cached under
// a path that no archive has cannot be reached this way and stays cached.
void ResourceUnloadByCrc(uint64_t hash) {
    if (const char* path = ResourceGetNameByCrc(hash)) {
        ResourceUnloadByName(path);
    }
}

void ResourceUnloadDirectory(const char* pattern) {
    if (auto manager = gManager) {
        manager->UnloadDirectory(pattern);
    }
}

// False means either that no manager is installed or that the installed one is not initialized
// yet.
bool IsResourceManagerLoaded(void) {
    auto manager = gManager;
    return manager ? manager->IsInitialized() : false;
}

}  // extern "C"
