#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "vev/core/Component.h"
#include "vev/core/WorkerPool.h"
#include "vev/resource/Resource.h"
#include "vev/resource/ResourceIdentifier.h"
#include "vev/resource/archive/Archive.h"

namespace Vev {

class ArchiveManager;
class ResourceLoader;
class ThreadPool;

enum class ResourceCacheError : int32_t { NoEntry = 1, LoadFailed = 2 };

using ResourceCacheEntry = std::variant<ResourceCacheError, std::shared_ptr<IResource>>;

// The result of an asynchronous load. Waiting on it from one of the pool's own workers runs the
// load right there when no worker has started it yet, so nested waits never hang.
using ResourceFuture = TaskFuture<std::shared_ptr<IResource>>;
using ResourceListFuture = TaskFuture<std::shared_ptr<std::vector<std::shared_ptr<IResource>>>>;

// Selects archive paths for the batch operations.
struct ResourceFilter {
    ResourceFilter(const std::vector<std::string>& includeMasks, const std::vector<std::string>& excludeMasks,
                   uintptr_t owner, std::shared_ptr<Archive> sourceArchive)
        : IncludeMasks(includeMasks), ExcludeMasks(excludeMasks), Owner(owner), SourceArchive(std::move(sourceArchive)) {}

    std::vector<std::string> IncludeMasks;
    std::vector<std::string> ExcludeMasks;
    uintptr_t Owner = 0;
    std::shared_ptr<Archive> SourceArchive;
};

// Every archive resource is obtained through this component: it mounts the archives, turns files
// into typed resources through the loader and keeps every resource made (or failed) in one cache.
class ResourceManager : public Component {
  public:
    // The highest task priority: every load that its caller waits for.
    static constexpr TaskPriority kWaitPriority = 32767;

    explicit ResourceManager(std::shared_ptr<ThreadPool> threadPool);
    ~ResourceManager() override;

    // Takes effect only before Init. The image is not copied: it must outlive the manager.
    void SetBuiltInArchive(const std::string& name, const void* data, size_t size);

    // Set once by Init; a caller that only uses them while it holds the manager need not copy them.
    const std::shared_ptr<ArchiveManager>& GetArchiveManager();
    const std::shared_ptr<ResourceLoader>& GetResourceLoader();
    std::shared_ptr<ThreadPool> GetThreadPool();
    bool IsAltAssetsEnabled();
    void SetAltAssetsEnabled(bool isEnabled);
    static bool HasNvrPrefix(const char* path);

    // Cache and synchronous loading.
    ResourceCacheEntry LookUpCache(const ResourceIdentifier& identifier, bool loadExact = false);
    ResourceCacheEntry LookUpCache(const std::string& filePath, bool loadExact = false);
    std::shared_ptr<IResource> GetCachedResource(const ResourceCacheEntry& entry);
    std::shared_ptr<IResource> GetCachedResource(const ResourceIdentifier& identifier, bool loadExact = false);
    std::shared_ptr<IResource> GetCachedResource(const std::string& filePath, bool loadExact = false);
    std::shared_ptr<File> LoadFileProcess(const ResourceIdentifier& identifier);
    std::shared_ptr<ResourceInitData> ResolveMetaAlias(const ResourceIdentifier& identifier);
    std::shared_ptr<IResource> LoadResourceProcess(const ResourceIdentifier& identifier, bool loadExact = false,
                                                   std::shared_ptr<ResourceInitData> initData = nullptr);
    std::shared_ptr<IResource> LoadResourceProcessSync(const std::string& filePath, bool loadExact = false,
                                                       std::shared_ptr<ResourceInitData> initData = nullptr);
    void UnloadResource(const ResourceIdentifier& identifier);
    void UnloadResource(const std::string& filePath);
    void CacheResource(const std::string& filePath, std::shared_ptr<IResource> resource);

    // Loads on the worker pool.
    ResourceFuture LoadResourceAsync(const ResourceIdentifier& identifier, bool loadExact = false,
                                     TaskPriority priority = 0, std::shared_ptr<ResourceInitData> initData = nullptr);
    ResourceFuture LoadResourceAsyncAtPath(const std::string& filePath, bool loadExact = false,
                                           TaskPriority priority = 0,
                                           std::shared_ptr<ResourceInitData> initData = nullptr);
    std::shared_ptr<IResource> LoadResource(const ResourceIdentifier& identifier, bool loadExact = false,
                                            std::shared_ptr<ResourceInitData> initData = nullptr);
    std::shared_ptr<IResource> LoadResourceAtPath(const std::string& filePath, bool loadExact = false,
                                                  std::shared_ptr<ResourceInitData> initData = nullptr);
    std::shared_ptr<IResource> LoadResourceByHash(uint64_t hash, bool loadExact = false,
                                                  std::shared_ptr<ResourceInitData> initData = nullptr);

    // Bulk operations over the archive paths that a filter or pattern selects.
    ResourceListFuture LoadResourcesAsync(const ResourceFilter& filter, TaskPriority priority = 0);
    std::shared_ptr<std::vector<std::shared_ptr<IResource>>> LoadResources(const ResourceFilter& filter);
    ResourceListFuture LoadDirectoryAsync(const std::string& searchMask, TaskPriority priority = 0);
    std::shared_ptr<std::vector<std::shared_ptr<IResource>>> LoadDirectory(const std::string& searchMask);
    void DirtyResources(const ResourceFilter& filter);
    void DirtyDirectory(const std::string& searchMask);
    void UnloadResourcesAsync(const ResourceFilter& filter, TaskPriority priority = 0);
    void UnloadDirectoryAsync(const std::string& searchMask, TaskPriority priority = 0);
    void UnloadDirectory(const std::string& searchMask);
    // On one of the pool's workers, the paths are loaded in one share per worker: the others are
    // offered to the pool at `priority`, and any not started by the time this worker has done its
    // own runs here as well. The list keeps the paths' order whoever loaded them.
    std::shared_ptr<std::vector<std::shared_ptr<IResource>>> LoadResourcesProcess(const ResourceFilter& filter,
                                                                                  TaskPriority priority = 0);
    void UnloadResourcesProcess(const ResourceFilter& filter);

    bool WriteResourceFile(const ResourceIdentifier& identifier, const std::vector<uint8_t>& data,
                           bool unloadAfterWrite);
    bool WriteResourceFile(uint64_t hash, const std::vector<uint8_t>& data, bool unloadAfterWrite);

    // Queries behind the exported resource functions.
    size_t GetResourceSize(std::shared_ptr<IResource> resource);
    size_t GetResourceSizeAtPath(const char* filePath);
    size_t GetResourceSizeByHash(uint64_t hash);
    bool GetResourceIsCustom(std::shared_ptr<IResource> resource);
    bool GetResourceIsCustomAtPath(const char* filePath);
    bool GetResourceIsCustomByHash(uint64_t hash);
    void* GetResourceRawPointer(std::shared_ptr<IResource> resource);
    void* LoadResourceDataAtPath(const char* filePath);
    void* LoadResourceDataByHash(uint64_t hash);

  protected:
    void OnInit(const nlohmann::json& initArgs) override;

  private:
    ResourceIdentifier MakeIdentifier(const std::string& filePath) const;
    ResourceIdentifier MakeIdentifier(uint64_t hash) const;
    ResourceFilter MakeFilter(const std::string& searchMask) const;
    std::shared_ptr<WorkerPool> GetPool();
    // LoadResourceAsync once the name is plain: the identifier moves into the task.
    ResourceFuture SubmitLoad(ResourceIdentifier&& identifier, bool loadExact, TaskPriority priority,
                              std::shared_ptr<ResourceInitData> initData);
    // LoadResource without the pool: for batch members, which already run on a worker.
    std::shared_ptr<IResource> LoadResourceNow(const ResourceIdentifier& identifier, bool loadExact);
    static void LogLoadFailure(const ResourceIdentifier& identifier);

    // Loads the resource from its archive: no look-up, no store. *fileFound tells whether a file
    // was read (a missing file is logged here, a file that made no resource by the caller).
    std::shared_ptr<IResource> LoadUncached(const ResourceIdentifier& identifier,
                                            std::shared_ptr<ResourceInitData> initData, bool* fileFound);

    // What callers that wait for another thread's load of an identifier share; made by the first
    // of them, so that a load nobody waits for allocates nothing for it.
    struct PendingLoad;
    // The cache's entry for one identifier, and the load of it under way, if any: one load per
    // identifier at a time, a second caller waits for the first's result and shares it. A slot
    // with a load under way stays in the map (an unload only empties its entry), so the loader
    // stores its result through the slot it registered in, without looking the identifier up again.
    struct CacheSlot {
        ResourceCacheEntry Entry = ResourceCacheError::NoEntry;  // NoEntry: nothing stored yet
        std::thread::id Loader;                                   // none when no load is under way
        std::shared_ptr<PendingLoad> Waiting;
    };
    // The cache, in shards that each have their own lock: an identifier lives in the shard its hash
    // picks, so that pool workers loading different resources seldom wait for each other's
    // look-ups. Each lock is held only for one map operation or the store into a slot.
    struct alignas(64) CacheShard {
        CacheShard() { Slots.max_load_factor(1.0f); }
        std::mutex Mutex;
        std::unordered_map<ResourceIdentifier, CacheSlot, ResourceIdentifierHash> Slots;
    };
    static constexpr size_t kCacheShards = 32;
    CacheShard& ShardOf(const ResourceIdentifier& identifier);

    std::array<CacheShard, kCacheShards> mCache;
    std::shared_ptr<ResourceLoader> mResourceLoader;
    std::shared_ptr<ArchiveManager> mArchiveManager;
    bool mAltAssetsEnabled = false;
    uintptr_t mDefaultOwner = 0;
    std::shared_ptr<Archive> mDefaultArchive;
    std::shared_ptr<ThreadPool> mThreadPool;
    std::string mBuiltInArchiveName;
    const void* mBuiltInArchiveData = nullptr;
    size_t mBuiltInArchiveSize = 0;
};

}  // namespace Vev
