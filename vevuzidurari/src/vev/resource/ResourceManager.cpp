/*
 * Loads resources by path or hash, keeps them in a cache split into separately locked shards, and
 * runs loads on a worker pool when there is one. A request tries the cache, then reaches
 * LoadResourceProcess on a worker or on the calling thread; that claims the identifier's slot,
 * reads the file outside the shard lock, and stores the resource or a failure marker. Bulk calls
 * list matching paths from the archives and apply the single-resource operations to them. OnInit
 * has to run before loads, since it creates the loader and the archive manager.
 */
#include "vev/resource/ResourceManager.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <thread>
#include <unordered_set>
#include <utility>

#include "ResourceLog.h"
#include "vev/core/ThreadPool.h"
#include "vev/resource/ResourceLoader.h"
#include "vev/resource/archive/ArchiveManager.h"
#include "vev/resource/archive/N2rArchive.h"

namespace Vev {

namespace {

constexpr const char* kNvrPrefix = "__NVR__";
// Has to equal the length of kNvrPrefix: it serves both as the comparison length and as the offset
// at which the real path starts.
constexpr size_t kNvrPrefixLength = 7;
constexpr const char* kAltPrefix = "alt/";

// The literal 4 is the length of kAltPrefix, so the two change together. An identifier that holds
// a hash never counts as an alternate.
bool HasAltPrefix(const ResourceIdentifier& id) {
    return id.IsPath() && id.GetPath().size() >= 4 && id.GetPath().compare(0, 4, kAltPrefix) == 0;
}

// Owner and source archive carry over, so a rewritten path is still looked up in the same scope as
// the request it came from.
ResourceIdentifier WithPath(const ResourceIdentifier& id, std::string path) {
    return ResourceIdentifier(std::move(path), id.Owner, id.SourceArchive);
}

// Runs `load` on the caller, for a manager without a pool: the future still carries its exception.
template <typename T, typename F> TaskFuture<T> RunHere(F&& load) {
    // The work is finished before this returns, so the future is already complete and `load` may
    // capture the caller's locals by reference.
    try {
        return TaskFuture<T>::Ready(load());
    } catch (...) {
        return TaskFuture<T>::Failed(std::current_exception());
    }
}

}  // namespace

// A load under way, for the callers that wait for it. A plain mutex and condition variable, made
// only once a second caller comes.
struct ResourceManager::PendingLoad {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::shared_ptr<IResource> resource;
    std::exception_ptr failure;

    // Called once by the thread that owns the load. The result is written under the mutex before
    // `finished` is seen as true, so a waiter cannot wake to a half-filled state.
    void Finish(std::shared_ptr<IResource> result, std::exception_ptr error) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            resource = std::move(result);
            failure = std::move(error);
            finished = true;
        }
        done.notify_all();
    }

    std::shared_ptr<IResource> Wait() {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate covers spurious wake-ups and a load that finished before the waiter got
        // here; in the second case the wait returns at once.
        done.wait(lock, [this]() { return finished; });
        // Each waiter gets the loader's own exception, just as if it had run the load itself. A
        // load that merely found nothing gives null instead.
        if (failure != nullptr) {
            std::rethrow_exception(failure);
        }
        return resource;
    }
};

ResourceManager::ResourceManager(std::shared_ptr<ThreadPool> threadPool)
    : Component("ResourceManager", nullptr), mThreadPool(std::move(threadPool)) {}

ResourceManager::~ResourceManager() {
    if (spdlog::default_logger_raw() != nullptr) {
        VEV_RES_INFO("destruct ResourceManager");
    }
}

// Only remembers the pointer, without copying the bytes: call it before OnInit, and keep the data
// alive at least until then.
void ResourceManager::SetBuiltInArchive(const std::string& name, const void* data, size_t size) {
    mBuiltInArchiveName = name;
    mBuiltInArchiveData = data;
    mBuiltInArchiveSize = size;
}

// Missing keys in the arguments mean empty lists. Throws when the archive manager does not come
// up, or when the object has no shared owner yet.
void ResourceManager::OnInit(const nlohmann::json& initArgs) {
    const auto archivePaths = initArgs.value("archivePaths", std::vector<std::string>());
    const auto validHashList = initArgs.value("validHashes", std::vector<uint32_t>());
    const std::unordered_set<uint32_t> validHashes(validHashList.begin(), validHashList.end());

    // The loader and the archives are handed a shared pointer to this manager, which is why this
    // cannot be done in the constructor.
    auto self = std::dynamic_pointer_cast<ResourceManager>(GetSharedSelfOrThrow());
    if (self == nullptr) {
        throw std::bad_weak_ptr();
    }
    mResourceLoader = std::make_shared<ResourceLoader>(self);
    mArchiveManager = std::make_shared<ArchiveManager>(self);

    // The built-in archive is added before the configured ones. If it fails to load with a
    // standard exception, that is logged and start-up goes on with the configured paths;
    // AddArchive is reached only after Load has succeeded.
    if (mBuiltInArchiveData != nullptr) {
        auto builtIn = std::make_shared<N2rArchive>(mBuiltInArchiveName, mBuiltInArchiveData, mBuiltInArchiveSize, self);
        try {
            builtIn->Load();
            mArchiveManager->AddArchive(builtIn);
        } catch (const std::exception& e) {
            VEV_RES_ERROR("Failed to load archive {}: {}", mBuiltInArchiveName, e.what());
        }
    }

    mArchiveManager->Init(archivePaths, validHashes);

    if (!mArchiveManager->IsInitialized()) {
        // The shared pool is left running: pausing it would leave every queued or waiting load
        // hanging for the rest of the run. The caller sees the failure and ends its start-up.
        throw std::runtime_error("Failed to initialize ArchiveManager");
    }
}

const std::shared_ptr<ArchiveManager>& ResourceManager::GetArchiveManager() {
    return mArchiveManager;
}

const std::shared_ptr<ResourceLoader>& ResourceManager::GetResourceLoader() {
    return mResourceLoader;
}

std::shared_ptr<ThreadPool> ResourceManager::GetThreadPool() {
    return mThreadPool;
}

// Null means there is no pool to use; callers then do the work on their own thread.
std::shared_ptr<WorkerPool> ResourceManager::GetPool() {
    return mThreadPool != nullptr ? mThreadPool->GetThreadPool() : nullptr;
}

bool ResourceManager::IsAltAssetsEnabled() {
    return mAltAssetsEnabled;
}

// Switching does not touch the cache. Alternates are stored under their own "alt/" identifiers, so
// both variants can stay cached and the flag just decides which is looked up first.
void ResourceManager::SetAltAssetsEnabled(bool isEnabled) {
    mAltAssetsEnabled = isEnabled;
}

bool ResourceManager::HasNvrPrefix(const char* path) {
    return path != nullptr && std::strncmp(path, kNvrPrefix, kNvrPrefixLength) == 0;
}

ResourceIdentifier ResourceManager::MakeIdentifier(const std::string& filePath) const {
    return ResourceIdentifier(filePath, mDefaultOwner, mDefaultArchive);
}

ResourceIdentifier ResourceManager::MakeIdentifier(uint64_t hash) const {
    return ResourceIdentifier(hash, mDefaultOwner, mDefaultArchive);
}

ResourceFilter ResourceManager::MakeFilter(const std::string& searchMask) const {
    return ResourceFilter({searchMask}, {}, mDefaultOwner, mDefaultArchive);
}

// Folds the high half of the hash into the low half, so that both halves influence the choice of
// shard. An identifier has to map to the same shard each time, as the slot and its lock live
// there.
ResourceManager::CacheShard& ResourceManager::ShardOf(const ResourceIdentifier& identifier) {
    const uint64_t hash = ResourceIdentifierHash{}(identifier);
    return mCache[(hash ^ (hash >> 32)) % kCacheShards];
}

// Reports what the cache holds without loading. With alternates on, "tex/a" is first looked up as
// "alt/tex/a"; the prefix on that path ends the recursion after one step. The alternate's look-up
// finishes before the shard lock is taken here, so two shard locks are never held at once.
ResourceCacheEntry ResourceManager::LookUpCache(const ResourceIdentifier& identifier, bool loadExact) {
    if (!loadExact && mAltAssetsEnabled && identifier.IsPath() && !HasAltPrefix(identifier)) {
        const auto alt = LookUpCache(WithPath(identifier, kAltPrefix + identifier.GetPath()), false);
        // Index 1 is the resource alternative of the entry. A missing or failed alternate falls
        // through to the plain path.
        if (alt.index() == 1) {
            return alt;
        }
    }
    CacheShard& shard = ShardOf(identifier);
    std::lock_guard<std::mutex> lock(shard.Mutex);
    const auto it = shard.Slots.find(identifier);
    if (it == shard.Slots.end()) {
        return ResourceCacheError::NoEntry;
    }
    return it->second.Entry;
}

ResourceCacheEntry ResourceManager::LookUpCache(const std::string& filePath, bool loadExact) {
    return LookUpCache(MakeIdentifier(filePath), loadExact);
}

// Folds an error, a null pointer and a dirty resource into null, so callers treat all three as
// "has to be loaded".
std::shared_ptr<IResource> ResourceManager::GetCachedResource(const ResourceCacheEntry& entry) {
    const auto* resource = std::get_if<std::shared_ptr<IResource>>(&entry);
    if (resource == nullptr || *resource == nullptr || (*resource)->IsDirty()) {
        return nullptr;
    }
    return *resource;
}

std::shared_ptr<IResource> ResourceManager::GetCachedResource(const ResourceIdentifier& identifier, bool loadExact) {
    return GetCachedResource(LookUpCache(identifier, loadExact));
}

std::shared_ptr<IResource> ResourceManager::GetCachedResource(const std::string& filePath, bool loadExact) {
    return GetCachedResource(LookUpCache(filePath, loadExact));
}

std::shared_ptr<File> ResourceManager::LoadFileProcess(const ResourceIdentifier& identifier) {
    std::shared_ptr<File> file;
    // A request bound to an archive asks only that one; there is no fallback to the other archives
    // if the file is not in it.
    if (identifier.SourceArchive != nullptr) {
        file = identifier.IsPath() ? identifier.SourceArchive->LoadFile(identifier.GetPath())
                                   : identifier.SourceArchive->LoadFile(identifier.GetHash());
    } else if (mArchiveManager != nullptr) {
        file = identifier.IsPath() ? mArchiveManager->LoadFileAtPath(identifier.GetPath())
                                   : mArchiveManager->LoadFileByHash(identifier.GetHash());
    }
    if (file != nullptr) {
        VEV_RES_TRACE("Loaded File {} on ResourceManager", identifier.ToString());
    } else {
        VEV_RES_TRACE("Could not load File {} in ResourceManager", identifier.ToString());
    }
    return file;
}

// Looks for a side file that redirects the request: for "tex/a" it reads "tex/a.meta", whose init
// data names the file to load instead. Returns null when there is no such file, or when the target
// is outranked by the requested file.
std::shared_ptr<ResourceInitData> ResourceManager::ResolveMetaAlias(const ResourceIdentifier& identifier) {
    if (mArchiveManager == nullptr || mResourceLoader == nullptr) {
        return nullptr;
    }
    // The side file is found by name, so a hash request works only if the archive manager knows
    // the path behind the hash.
    const std::string* known =
        identifier.IsPath() ? &identifier.GetPath() : mArchiveManager->FindPath(identifier.GetHash());
    if (known == nullptr || known->empty()) {
        return nullptr;
    }
    const std::string& requestedPath = *known;

    auto metaFile = LoadFileProcess(WithPath(identifier, requestedPath + ".meta"));
    if (metaFile == nullptr) {
        return nullptr;
    }
    auto initData = mResourceLoader->ReadResourceInitData(requestedPath, metaFile);
    // The init data brings the target's identifier; the owner is taken over from the request.
    initData->Identifier.Owner = identifier.Owner;

    const int32_t targetRank = mArchiveManager->GetFileArchiveIndex(initData->Identifier);
    const int32_t requestedRank = mArchiveManager->GetFileArchiveIndex(identifier);
    // Equal ranks let the alias through. With the target at 1 and the requested path at 3 the
    // alias is dropped, so the file at the requested path is used; with both at 3 it is taken.
    if (targetRank < requestedRank) {
        VEV_RES_TRACE("Alias {} -> {} not taken: target ranks {} against {} at the requested path", requestedPath,
                      initData->Identifier.ToString(), targetRank, requestedRank);
        return nullptr;
    }
    return initData;
}

// The one place that loads into the cache. It may run on several threads at once for the same
// identifier, and returns null for a resource that could not be loaded; exceptions from the loader
// reach the caller and the waiters.
std::shared_ptr<IResource> ResourceManager::LoadResourceProcess(const ResourceIdentifier& identifier, bool loadExact,
                                                                std::shared_ptr<ResourceInitData> initData) {
    // Writes into the caller's object, so one init data instance must not be shared between
    // requests that run at the same time.
    if (initData != nullptr) {
        initData->Identifier = identifier;
    }

    // The prefix is cut off before the cache is touched, so "__NVR__tex/a" and "tex/a" end up in
    // the same slot.
    if (identifier.IsPath() && HasNvrPrefix(identifier.GetPath().c_str())) {
        return LoadResourceProcess(WithPath(identifier, identifier.GetPath().substr(kNvrPrefixLength)), false,
                                   initData);
    }

    bool alt = HasAltPrefix(identifier);
    // Only a path can have an alternate: a hash key would otherwise look up the bare "alt/".
    if (!loadExact && !alt && mAltAssetsEnabled && identifier.IsPath()) {
        // Tries "alt/tex/a" for "tex/a" through this same method, so the alternate gets its own
        // slot. Once it has failed, that slot holds the failure and the next request falls back to
        // the plain path without searching the archives again.
        auto altResource = LoadResourceProcess(WithPath(identifier, kAltPrefix + identifier.GetPath()), false, initData);
        if (altResource != nullptr) {
            return altResource;
        }
        alt = false;
        // The failed attempt renamed the shared init data after the alternate; it describes this request.
        if (initData != nullptr) {
            initData->Identifier = identifier;
        }
    }

    // The alternate's entry counts first where there is one (stored since its load above failed);
    // otherwise the look-up under the lock below is the only one.
    if (!loadExact && !alt && mAltAssetsEnabled && identifier.IsPath()) {
        if (auto cached = GetCachedResource(LookUpCache(identifier, loadExact))) {
            return cached;
        }
    }

    // One load per identifier: a caller that finds a load of it under way waits for that load and
    // shares its result. A load that needs its own identifier again (on the same thread) loads it
    // once more instead of waiting for itself. The slot of a load under way stays put until the
    // load has stored its result there.
    CacheShard& shard = ShardOf(identifier);
    CacheSlot* slot = nullptr;
    bool mine = false;
    std::shared_ptr<PendingLoad> other;
    {
        std::lock_guard<std::mutex> lock(shard.Mutex);
        auto [it, inserted] = shard.Slots.try_emplace(identifier);
        // The pointer is used after the lock is released, so Slots must keep its elements in place
        // when other identifiers are inserted.
        slot = &it->second;
        if (!inserted) {
            if (auto resource = GetCachedResource(slot->Entry)) {
                return resource;
            }
            // An alternate that failed to load stays failed: the request does not fall through.
            if (!loadExact && alt && mAltAssetsEnabled && slot->Entry.index() == 0 &&
                std::get<ResourceCacheError>(slot->Entry) != ResourceCacheError::NoEntry) {
                return nullptr;
            }
        }
        // A default thread id marks a slot nobody is loading. There are three outcomes: a free
        // slot is claimed, a slot of another thread is waited for, and a slot of this very thread
        // leaves both `mine` and `other` unset, so the nested load runs without owning the slot.
        if (slot->Loader == std::thread::id()) {
            slot->Loader = std::this_thread::get_id();
            mine = true;
        } else if (slot->Loader != std::this_thread::get_id()) {
            if (slot->Waiting == nullptr) {
                slot->Waiting = std::make_shared<PendingLoad>();
            }
            other = slot->Waiting;
        }
    }
    // Waits without the shard lock, because the loading thread needs that lock to store its
    // result.
    if (other != nullptr) {
        return other->Wait();
    }

    std::shared_ptr<IResource> resource;
    std::shared_ptr<PendingLoad> waiting;
    bool fileFound = false;
    try {
        // Runs without the lock: reading a file is slow, other identifiers of the shard stay
        // available, and a nested load may need the same mutex.
        resource = LoadUncached(identifier, initData, &fileFound);
    } catch (...) {
        // A nested load does not own the slot, so it only passes the exception on; the outer call
        // on this thread does the cleaning up if the exception gets that far.
        if (mine) {
            {
                // The cache is left as it was: a slot made for this load goes again.
                std::lock_guard<std::mutex> lock(shard.Mutex);
                // Releasing the claim lets the next caller try again. Without it, later requests
                // from other threads would wait for a load that has ended.
                slot->Loader = std::thread::id();
                waiting = std::move(slot->Waiting);
                // A slot with a stored resource or an earlier failure is kept; only one that never
                // received an entry is erased. `slot` is dangling after the erase.
                if (slot->Entry.index() == 0 &&
                    std::get<ResourceCacheError>(slot->Entry) == ResourceCacheError::NoEntry) {
                    shard.Slots.erase(shard.Slots.find(identifier));
                }
            }
            if (waiting != nullptr) {
                waiting->Finish(nullptr, std::current_exception());
            }
        }
        throw;
    }
    // What the store replaces is let go of after the lock.
    ResourceCacheEntry replaced;
    {
        std::lock_guard<std::mutex> lock(shard.Mutex);
        // Stored meanwhile (cached by hand, or by a nested load of the same identifier): share it.
        if (auto earlier = GetCachedResource(slot->Entry)) {
            resource = earlier;
        }
        // A failure is stored as well. For a plain path it does not block later requests, which
        // load again; for an alternate it makes them give up early.
        replaced = std::exchange(slot->Entry, resource != nullptr ? ResourceCacheEntry(resource)
                                                                  : ResourceCacheEntry(ResourceCacheError::LoadFailed));
        if (mine) {
            slot->Loader = std::thread::id();
            // Taken out under the lock together with the claim, so no caller can join this wait
            // after it has been detached, and the waiters are woken once the lock is free.
            waiting = std::move(slot->Waiting);
        }
    }
    if (waiting != nullptr) {
        // Waiters receive the object that went into the cache, or null if the load failed without
        // an exception.
        waiting->Finish(resource, nullptr);
    }

    // A missing file has had its line already; the two below are for a file that was read.
    if (resource != nullptr) {
        VEV_RES_TRACE("Loaded Resource {} on ResourceManager", identifier.ToString());
    } else if (fileFound) {
        VEV_RES_TRACE("Resource load FAILED {} on ResourceManager", identifier.ToString());
    }
    return resource;
}

// Does the reading and building, with no view of the cache. `fileFound` tells the caller whether a
// null result means a missing file or a file that gave no resource.
std::shared_ptr<IResource> ResourceManager::LoadUncached(const ResourceIdentifier& identifier,
                                                         std::shared_ptr<ResourceInitData> initData, bool* fileFound) {
    *fileFound = false;
    std::shared_ptr<File> file;
    // Init data from the caller settles how the file is read, so the side file is consulted only
    // without it.
    if (initData == nullptr) {
        if (auto alias = ResolveMetaAlias(identifier)) {
            // The alias is adopted only once its target file has been read. Otherwise `initData`
            // stays null and the requested file itself is loaded below.
            if (auto aliasFile = LoadFileProcess(alias->Identifier)) {
                file = aliasFile;
                initData = alias;
            }
        }
    }
    if (file == nullptr) {
        file = LoadFileProcess(identifier);
    }
    if (file == nullptr) {
        if (identifier.IsPath()) {
            VEV_RES_TRACE("Failed to load resource file at path {}", identifier.GetPath());
        } else {
            VEV_RES_TRACE("Failed to load resource file at hash {}", identifier.GetHash());
        }
        return nullptr;
    }
    *fileFound = true;
    // The requested identifier is passed even when the bytes come from an alias.
    return mResourceLoader->LoadResource(identifier, file, initData);
}

std::shared_ptr<IResource> ResourceManager::LoadResourceProcessSync(const std::string& filePath, bool loadExact,
                                                                    std::shared_ptr<ResourceInitData> initData) {
    return LoadResourceProcess(MakeIdentifier(filePath), loadExact, std::move(initData));
}

// Touches just the slot of this identifier: unloading "tex/a" leaves a cached "alt/tex/a" in
// place. Other holders of the resource keep it alive.
void ResourceManager::UnloadResource(const ResourceIdentifier& identifier) {
    // The resource is let go of after the lock.
    ResourceCacheEntry dropped;
    CacheShard& shard = ShardOf(identifier);
    std::lock_guard<std::mutex> lock(shard.Mutex);
    const auto it = shard.Slots.find(identifier);
    if (it == shard.Slots.end()) {
        return;
    }
    // If a load is under way, this clears the old entry but does not cancel the load, whose result
    // still lands in the slot afterwards.
    dropped = std::exchange(it->second.Entry, ResourceCacheError::NoEntry);
    // A slot with a load under way stays for that load to store into.
    if (it->second.Loader == std::thread::id()) {
        shard.Slots.erase(it);
    }
}

void ResourceManager::UnloadResource(const std::string& filePath) {
    UnloadResource(MakeIdentifier(filePath));
}

void ResourceManager::CacheResource(const std::string& filePath, std::shared_ptr<IResource> resource) {
    ResourceIdentifier identifier = MakeIdentifier(filePath);
    CacheShard& shard = ShardOf(identifier);
    // Declared ahead of the lock so that it is destroyed after it: releasing the old resource may
    // run its destructor, which should not happen under the shard mutex.
    ResourceCacheEntry replaced;
    std::lock_guard<std::mutex> lock(shard.Mutex);
    // Creates the slot if needed and overwrites whatever is there. A load under way for the same
    // identifier finds this resource when it stores, and returns it in place of its own unless it
    // is dirty.
    replaced = std::exchange(shard.Slots[std::move(identifier)].Entry, std::move(resource));
}

// ---- Asynchronous and bulk operations ----

ResourceFuture ResourceManager::LoadResourceAsync(const ResourceIdentifier& identifier, bool loadExact,
                                                  TaskPriority priority, std::shared_ptr<ResourceInitData> initData) {
    // The prefix goes before the cache look-up. Init data passed with a prefixed path is not used
    // for the stripped one.
    if (identifier.IsPath() && HasNvrPrefix(identifier.GetPath().c_str())) {
        return LoadResourceAsync(WithPath(identifier, identifier.GetPath().substr(kNvrPrefixLength)), loadExact,
                                 priority, nullptr);
    }
    return SubmitLoad(ResourceIdentifier(identifier), loadExact, priority, std::move(initData));
}

ResourceFuture ResourceManager::SubmitLoad(ResourceIdentifier&& identifier, bool loadExact, TaskPriority priority,
                                           std::shared_ptr<ResourceInitData> initData) {
    // A cache hit completes the future here, without a trip through the queue. This must come
    // before the identifier is moved into the task.
    if (auto cached = GetCachedResource(LookUpCache(identifier, loadExact))) {
        return ResourceFuture::Ready(std::move(cached));
    }
    auto pool = GetPool();
    if (pool == nullptr) {
        // Capturing by reference is fine because RunHere calls the lambda before it returns; the
        // pool task below outlives this call and therefore owns its data.
        return RunHere<std::shared_ptr<IResource>>(
            [&]() { return LoadResourceProcess(identifier, loadExact, initData); });
    }
    // The task holds a bare pointer, so the manager has to outlive the loads it has queued.
    ResourceManager* self = this;
    return pool->Submit(
        [self, identifier = std::move(identifier), loadExact, initData = std::move(initData)]() {
            return self->LoadResourceProcess(identifier, loadExact, initData);
        },
        priority);
}

ResourceFuture ResourceManager::LoadResourceAsyncAtPath(const std::string& filePath, bool loadExact,
                                                        TaskPriority priority,
                                                        std::shared_ptr<ResourceInitData> initData) {
    // Only a prefixed path takes the longer way; any other moves its new identifier straight into
    // SubmitLoad and saves a copy.
    if (HasNvrPrefix(filePath.c_str())) {
        return LoadResourceAsync(MakeIdentifier(filePath), loadExact, priority, std::move(initData));
    }
    return SubmitLoad(MakeIdentifier(filePath), loadExact, priority, std::move(initData));
}

void ResourceManager::LogLoadFailure(const ResourceIdentifier& identifier) {
    if (identifier.IsPath()) {
        VEV_RES_TRACE("Failed to load resource file at path {}", identifier.GetPath());
    } else {
        VEV_RES_TRACE("Failed to load resource file at hash {}", identifier.GetHash());
    }
}

// Blocks until the resource is there and returns null if it could not be loaded. On a worker it
// loads in place; on other threads it goes through the async path and waits.
std::shared_ptr<IResource> ResourceManager::LoadResource(const ResourceIdentifier& identifier, bool loadExact,
                                                         std::shared_ptr<ResourceInitData> initData) {
    auto pool = GetPool();
    if (pool != nullptr && pool->IsWorkerThread()) {
        // Already on a worker: waiting for another worker could never end with a single one.
        if (identifier.IsPath() && HasNvrPrefix(identifier.GetPath().c_str())) {
            return LoadResource(WithPath(identifier, identifier.GetPath().substr(kNvrPrefixLength)), loadExact,
                                nullptr);
        }
        // LoadResourceProcess would find a cached resource too; asking first avoids creating a
        // slot or trying to load an alternate on a plain hit.
        auto resource = GetCachedResource(LookUpCache(identifier, loadExact));
        if (resource == nullptr) {
            resource = LoadResourceProcess(identifier, loadExact, initData);
        }
        if (resource == nullptr) {
            LogLoadFailure(identifier);
        }
        return resource;
    }
    auto resource = LoadResourceAsync(identifier, loadExact, kWaitPriority, std::move(initData)).get();
    if (resource == nullptr) {
        LogLoadFailure(identifier);
    }
    return resource;
}

std::shared_ptr<IResource> ResourceManager::LoadResourceNow(const ResourceIdentifier& identifier, bool loadExact) {
    return LoadResource(identifier, loadExact, nullptr);
}

std::shared_ptr<IResource> ResourceManager::LoadResourceAtPath(const std::string& filePath, bool loadExact,
                                                               std::shared_ptr<ResourceInitData> initData) {
    return LoadResource(MakeIdentifier(filePath), loadExact, std::move(initData));
}

std::shared_ptr<IResource> ResourceManager::LoadResourceByHash(uint64_t hash, bool loadExact,
                                                               std::shared_ptr<ResourceInitData> initData) {
    return LoadResource(MakeIdentifier(hash), loadExact, std::move(initData));
}

// Loads every path that matches the filter, in list order, with null at the positions that failed.
// On a worker a long list is split into shares; elsewhere it is loaded one path after another.
std::shared_ptr<std::vector<std::shared_ptr<IResource>>>
ResourceManager::LoadResourcesProcess(const ResourceFilter& filter, TaskPriority priority) {
    auto result = std::make_shared<std::vector<std::shared_ptr<IResource>>>();
    if (mArchiveManager == nullptr) {
        return result;
    }
    const auto paths = mArchiveManager->ListFiles(filter.IncludeMasks, filter.ExcludeMasks);
    const size_t count = paths->size();
    // Sized before any share starts. Each share writes only its own indices, so the vector needs
    // no lock and never reallocates under them.
    result->resize(count);
    ResourceManager* self = this;
    // Copies of the shared pointers keep both lists alive for shares that run on other workers.
    const auto loadRange = [self, paths, result, filter](size_t begin, size_t end) {
        for (size_t i = begin; i < end; i++) {
            (*result)[i] =
                self->LoadResourceNow(ResourceIdentifier((*paths)[i], filter.Owner, filter.SourceArchive), false);
        }
    };
    auto pool = GetPool();
    // A share smaller than this costs more to hand over than to load here.
    constexpr size_t kMinShare = 16;
    // With 4 threads, 100 paths give min(4, 6) = 4 shares, while 31 paths give 1 and are loaded
    // here. A list shorter than 16 gives 0, which the test below treats the same way.
    const size_t shares = pool != nullptr && pool->IsWorkerThread()
                              ? std::min<size_t>(pool->GetThreadCount(), count / kMinShare)
                              : 1;
    if (shares < 2) {
        loadRange(0, count);
        return result;
    }
    std::vector<TaskFuture<void>> others;
    others.reserve(shares - 1);
    for (size_t share = 1; share < shares; share++) {
        // Multiplying before dividing spreads the remainder without gaps or overlaps: 50 paths in
        // 3 shares become 0-16, 16-33 and 33-50, with the end excluded.
        const size_t begin = count * share / shares;
        const size_t end = count * (share + 1) / shares;
        others.push_back(pool->Submit([loadRange, begin, end]() { loadRange(begin, end); }, priority));
    }
    // The first failure is the list's, as it would be loading one path after another; every share
    // has ended before it leaves.
    std::exception_ptr failure;
    try {
        // Share 0 is done by this thread; its end, count / shares, is exactly where share 1
        // begins.
        loadRange(0, count / shares);
    } catch (...) {
        failure = std::current_exception();
    }
    for (auto& other : others) {
        try {
            other.get();
        } catch (...) {
            // The shares are visited in list order, so if shares 1 and 3 both throw, the error of
            // share 1 is kept even when share 3 failed earlier.
            if (failure == nullptr) {
                failure = std::current_exception();
            }
        }
    }
    if (failure != nullptr) {
        std::rethrow_exception(failure);
    }
    return result;
}

ResourceListFuture ResourceManager::LoadResourcesAsync(const ResourceFilter& filter, TaskPriority priority) {
    auto pool = GetPool();
    if (pool == nullptr) {
        return RunHere<std::shared_ptr<std::vector<std::shared_ptr<IResource>>>>(
            [&]() { return LoadResourcesProcess(filter); });
    }
    ResourceManager* self = this;
    return pool->Submit([self, filter, priority]() { return self->LoadResourcesProcess(filter, priority); },
                        priority);
}

// A worker does the work itself instead of waiting for a queued task, which might never get a
// thread if all workers waited like this.
std::shared_ptr<std::vector<std::shared_ptr<IResource>>> ResourceManager::LoadResources(const ResourceFilter& filter) {
    auto pool = GetPool();
    if (pool != nullptr && pool->IsWorkerThread()) {
        return LoadResourcesProcess(filter, kWaitPriority);
    }
    return LoadResourcesAsync(filter, kWaitPriority).get();
}

ResourceListFuture ResourceManager::LoadDirectoryAsync(const std::string& searchMask, TaskPriority priority) {
    return LoadResourcesAsync(MakeFilter(searchMask), priority);
}

std::shared_ptr<std::vector<std::shared_ptr<IResource>>> ResourceManager::LoadDirectory(const std::string& searchMask) {
    return LoadResources(MakeFilter(searchMask));
}

// Makes the next request for each matching path load afresh. With a pool this returns before the
// work is done, so a request made right after it may still get the old resource.
void ResourceManager::DirtyResources(const ResourceFilter& filter) {
    ResourceManager* self = this;
    auto body = [self, filter]() {
        if (self->mArchiveManager == nullptr) {
            return;
        }
        const auto paths = self->mArchiveManager->ListFiles(filter.IncludeMasks, filter.ExcludeMasks);
        for (const auto& path : *paths) {
            const ResourceIdentifier id(path, filter.Owner, filter.SourceArchive);
            // The object is flagged, not removed, so those who hold it can see the change;
            // GetCachedResource refuses dirty entries, and the next load replaces it.
            if (auto resource = self->GetCachedResource(self->LookUpCache(id, false))) {
                resource->Dirty();
            } else {
                // Reached for an entry that is missing, failed or already dirty. Dropping it also
                // forgets a stored failure.
                self->UnloadResource(id);
            }
        }
    };
    auto pool = GetPool();
    if (pool == nullptr) {
        body();
        return;
    }
    pool->Submit(body, 0);
}

void ResourceManager::DirtyDirectory(const std::string& searchMask) {
    DirtyResources(MakeFilter(searchMask));
}

void ResourceManager::UnloadResourcesProcess(const ResourceFilter& filter) {
    if (mArchiveManager == nullptr) {
        return;
    }
    const auto paths = mArchiveManager->ListFiles(filter.IncludeMasks, filter.ExcludeMasks);
    for (const auto& path : *paths) {
        UnloadResource(MakeIdentifier(path));
    }
}

void ResourceManager::UnloadResourcesAsync(const ResourceFilter& filter, TaskPriority priority) {
    auto pool = GetPool();
    if (pool == nullptr) {
        // Without a pool the unloading is complete on return; with one it has merely been queued.
        UnloadResourcesProcess(filter);
        return;
    }
    ResourceManager* self = this;
    pool->Submit([self, filter]() { self->UnloadResourcesProcess(filter); }, priority);
}

void ResourceManager::UnloadDirectoryAsync(const std::string& searchMask, TaskPriority priority) {
    UnloadResourcesAsync(MakeFilter(searchMask), priority);
}

// Unlike the async variant, this works on the calling thread and has finished when it returns.
void ResourceManager::UnloadDirectory(const std::string& searchMask) {
    UnloadResourcesProcess(MakeFilter(searchMask));
}

// Writes to the archive named by the identifier, or else to the one the path is found in. Returns
// false when the hash has no known path, no archive is found, or the write fails.
bool ResourceManager::WriteResourceFile(const ResourceIdentifier& identifier, const std::vector<uint8_t>& data,
                                        bool unloadAfterWrite) {
    if (mArchiveManager == nullptr) {
        return false;
    }
    std::string path;
    if (identifier.IsPath()) {
        path = identifier.GetPath();
    } else if (auto known = mArchiveManager->HashToPath(identifier.GetHash())) {
        path = *known;
    } else {
        return false;
    }
    auto archive = identifier.SourceArchive != nullptr ? identifier.SourceArchive
                                                       : mArchiveManager->GetArchiveFromFile(path);
    if (archive == nullptr) {
        return false;
    }
    const bool ok = mArchiveManager->WriteFile(archive, path, data);
    // The cached copy goes only after a successful write, so a failed one leaves the cache
    // matching the unchanged file.
    if (ok && unloadAfterWrite) {
        UnloadResource(identifier);
    }
    return ok;
}

bool ResourceManager::WriteResourceFile(uint64_t hash, const std::vector<uint8_t>& data, bool unloadAfterWrite) {
    if (mArchiveManager == nullptr) {
        return false;
    }
    const auto path = mArchiveManager->HashToPath(hash);
    if (!path.has_value()) {
        return false;
    }
    auto archive = mArchiveManager->GetArchiveFromFile(*path);
    if (archive == nullptr) {
        return false;
    }
    // The archive found here travels in the identifier, so the other overload writes to it without
    // searching again.
    return WriteResourceFile(ResourceIdentifier(hash, mDefaultOwner, archive), data, unloadAfterWrite);
}

size_t ResourceManager::GetResourceSize(std::shared_ptr<IResource> resource) {
    return resource != nullptr ? resource->GetPointerSize() : 0;
}

// Loads the resource if it is not cached, and may block for it. A null path is treated as an empty
// one, and 0 is also the answer when the load fails.
size_t ResourceManager::GetResourceSizeAtPath(const char* filePath) {
    return GetResourceSize(LoadResourceAtPath(filePath != nullptr ? filePath : ""));
}

size_t ResourceManager::GetResourceSizeByHash(uint64_t hash) {
    return GetResourceSize(LoadResourceByHash(hash));
}

// False covers a missing resource and one without init data, so it does not prove that the
// resource was found.
bool ResourceManager::GetResourceIsCustom(std::shared_ptr<IResource> resource) {
    if (resource == nullptr || resource->GetInitData() == nullptr) {
        return false;
    }
    return resource->GetInitData()->IsCustom;
}

bool ResourceManager::GetResourceIsCustomAtPath(const char* filePath) {
    return GetResourceIsCustom(LoadResourceAtPath(filePath != nullptr ? filePath : ""));
}

bool ResourceManager::GetResourceIsCustomByHash(uint64_t hash) {
    return GetResourceIsCustom(LoadResourceByHash(hash));
}

void* ResourceManager::GetResourceRawPointer(std::shared_ptr<IResource> resource) {
    return resource != nullptr ? resource->GetRawPointer() : nullptr;
}

// The shared pointer from the load ends with this call. What comes back carries no ownership, so
// the cache entry or another holder has to keep the resource alive while the pointer is in use.
void* ResourceManager::LoadResourceDataAtPath(const char* filePath) {
    return GetResourceRawPointer(LoadResourceAtPath(filePath != nullptr ? filePath : ""));
}

void* ResourceManager::LoadResourceDataByHash(uint64_t hash) {
    return GetResourceRawPointer(LoadResourceByHash(hash));
}

}  // namespace Vev
