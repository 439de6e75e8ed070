/*
 * Mounts archives and merges their file lists into one lookup from path hash to path and to the
 * archive that supplies the file. Init expands the given paths, loads each archive and adds it;
 * files registered later replace earlier ones with the same hash, so mount order decides which
 * archive wins. Loads then go from hash to archive and back into that archive's own reader.
 * Removing or replacing archives rebuilds all the tables by reloading what remains, and archives
 * added before the accepted versions were set stay exempt from the version test throughout.
 */
#include "vev/resource/archive/ArchiveManager.h"

#include <cctype>
#include <filesystem>

#include "ResourceLog.h"
#include "vev/core/Context.h"
#include "vev/resource/archive/FolderArchive.h"
#include "vev/resource/archive/N2rArchive.h"

namespace fs = std::filesystem;

namespace Vev {

namespace {

bool EqualsIgnoreCase(const std::string& a, const char* b) {
    const std::string other(b);
    if (a.size() != other.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); i++) {
        // std::tolower is undefined for negative values other than EOF, which a plain char above
        // 127 can be, hence the casts.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(other[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

ArchiveManager::ArchiveManager(std::shared_ptr<ResourceManager> owner)
    : Component("ArchiveManager", nullptr), mCreator(owner) {}

ArchiveManager::~ArchiveManager() {
    VEV_RES_TRACE("destruct archive manager");
    // Empties the list and the tables, so the manager's references go; an archive that someone
    // else still holds lives on.
    SetArchives(nullptr);
}

void ArchiveManager::Init(const std::vector<std::string>& archivePaths,
                          const std::unordered_set<uint32_t>& validGameVersions) {
    // Both must be set before the first mount: loading an archive asks IsGameVersionValid, and
    // anything added while mVersionsSet is false is recorded as exempt. An empty set accepts every
    // version.
    mValidGameVersions = validGameVersions;
    mVersionsSet = true;
    for (const auto& path : GetArchiveListInPaths(archivePaths)) {
        AddArchive(path);
    }
    // Archives added before this call count too, so the manager can become initialized even when
    // none of the given paths mounts.
    if (!mArchives.empty()) {
        MarkInitialized();
    }
}

void ArchiveManager::Init(const std::vector<std::string>& archivePaths) {
    Init(archivePaths, {});
}

// Expands folders one level deep and keeps the order of the input, which becomes the mount order.
// A folder holding a.N2R, b.zip and notes.txt yields the first two, in whatever order the file
// system lists them.
std::vector<std::string> ArchiveManager::GetArchiveListInPaths(const std::vector<std::string>& archivePaths) {
    std::vector<std::string> result;
    for (const auto& path : archivePaths) {
        if (path.empty()) {
            VEV_RES_WARN("No archive path supplied");
            continue;
        }
        std::error_code ec;
        if (fs::is_directory(path, ec)) {
            bool found = false;
            for (const auto& entry : fs::directory_iterator(path, ec)) {
                const std::string extension = entry.path().extension().string();
                if (EqualsIgnoreCase(extension, ".nvr") || EqualsIgnoreCase(extension, ".zip") ||
                    EqualsIgnoreCase(extension, ".mpq") || EqualsIgnoreCase(extension, ".n2r")) {
                    result.push_back(fs::absolute(entry.path()).string());
                    found = true;
                }
            }
            if (!found) {
                // A folder with no archive in it is listed as itself, so that AddArchive can mount
                // its loose files.
                result.push_back(fs::absolute(path).string());
            }
        } else if (fs::is_regular_file(path, ec)) {
            result.push_back(fs::absolute(path).string());
        } else {
            VEV_RES_WARN("The archive at path {} does not exist", fs::absolute(path, ec).string());
        }
    }
    return result;
}

// The extension alone picks the reader: zip and n2r go to the zip reader, none at all means a
// folder, and anything else, .nvr and .mpq included, is tried as a zip after a warning. Returns
// null both when loading throws and when the loaded archive is refused.
std::shared_ptr<Archive> ArchiveManager::AddArchive(const std::string& archivePath) {
    const std::string extension = fs::path(archivePath).extension().string();
    VEV_RES_INFO("Reading archive: {}", archivePath);
    std::shared_ptr<Archive> archive;
    if (EqualsIgnoreCase(extension, ".n2r") || EqualsIgnoreCase(extension, ".zip")) {
        archive = std::make_shared<N2rArchive>(archivePath, GetCreator());
    } else if (extension.empty()) {
        archive = std::make_shared<FolderArchive>(archivePath, GetCreator());
    } else {
        VEV_RES_WARN("File extension \"{}\" not recognized, trying to create an n2r archive.", extension);
        archive = std::make_shared<N2rArchive>(archivePath, GetCreator());
    }
    // Whatever goes wrong while mounting one archive (a damaged entry, running out of memory on
    // a hostile one) fails that archive alone; the others still mount.
    try {
        archive->Load();
        return AddArchive(archive);
    } catch (const std::exception& e) {
        VEV_RES_ERROR("Failed to load archive {}: {}", archivePath, e.what());
    }
    try {
        // Closes whatever Open had opened before the exception. A second exception is swallowed so
        // that the remaining archives still get their turn.
        archive->Unload();
    } catch (const std::exception&) {
    }
    return nullptr;
}

std::shared_ptr<Archive> ArchiveManager::AddArchive(std::shared_ptr<Archive> archive) {
    if (archive == nullptr) {
        return nullptr;
    }
    if (!archive->IsLoaded()) {
        VEV_RES_WARN("Attempting to add unloaded Archive at {} to Archive Manager", archive->GetPath());
        return nullptr;
    }
    // Load has its own version test, but an archive can also be handed in already loaded, under a
    // different accepted set.
    if (!mValidGameVersions.empty() && !mValidGameVersions.contains(archive->GetGameVersion())) {
        VEV_RES_WARN("Attempting to add Archive at {} with invalid Game Version {} to Archive Manager",
                     archive->GetPath(), archive->GetGameVersion());
        return nullptr;
    }
    VEV_RES_INFO("Adding Archive {} to Archive Manager", archive->GetPath());
    // The exemption is keyed by the object's address, so it must be erased when the archive leaves
    // the manager.
    if (!mVersionsSet) {
        mVersionExempt.insert(archive.get());
    }
    mArchives.push_back(archive);
    // The index is the position in mArchives, taken after the append: the third archive gets 2. A
    // reload numbers them afresh.
    archive->SetArchiveIndex(static_cast<int32_t>(mArchives.size()) - 1);
    if (archive->HasGameVersion()) {
        mGameVersions.push_back(archive->GetGameVersion());
    }
    for (const auto& [hash, path] : *archive->ListFiles()) {
        RegisterFile(hash, path, archive);
        // Only the immediate parent is recorded: textures/ui/a.png adds textures/ui but not
        // textures, and a file at the root adds nothing.
        const size_t slash = path.rfind('/');
        if (slash != std::string::npos) {
            mDirectories.insert(path.substr(0, slash));
        }
    }
    return archive;
}

// Assignment, not insertion, makes the latest registration win for a hash.
void ArchiveManager::RegisterFile(uint64_t hash, const std::string& filePath, std::shared_ptr<Archive> archive) {
    mFilePaths[hash] = filePath;
    mFileToArchive[hash] = std::move(archive);
    static const std::string kMeta = ".meta";
    if (filePath.size() >= kMeta.size() &&
        filePath.compare(filePath.size() - kMeta.size(), kMeta.size(), kMeta) == 0) {
        const std::string base = filePath.substr(0, filePath.size() - kMeta.size());
        // Registering a.png.meta also makes the hash of a.png resolve to its path. The base gets
        // no entry in mFileToArchive, so unless a.png itself is registered, HasFile stays false
        // for it.
        mFilePaths[Crc64(base.c_str())] = base;
    }
}

std::shared_ptr<File> ArchiveManager::LoadFileAtPath(const std::string& filePath) {
    if (filePath.empty()) {
        return nullptr;
    }
    return LoadFileByHash(Crc64(filePath.c_str()));
}

std::shared_ptr<File> ArchiveManager::LoadFileByHash(uint64_t hash) {
    const auto it = mFileToArchive.find(hash);
    if (it == mFileToArchive.end() || it->second == nullptr) {
        return nullptr;
    }
    // The folder and zip archives answer a hash by asking this manager for the path, so mFilePaths
    // and mFileToArchive have to be filled together.
    return it->second->LoadFile(hash);
}

// Returns a copy, which outlives a reload, unlike the pointers from PathForHash and FindPath.
std::optional<std::string> ArchiveManager::HashToPath(uint64_t hash) {
    const auto it = mFilePaths.find(hash);
    if (it == mFilePaths.end()) {
        return std::nullopt;
    }
    return it->second;
}

const char* ArchiveManager::PathForHash(uint64_t hash) {
    const std::string* path = FindPath(hash);
    return path != nullptr ? path->c_str() : nullptr;
}

// The pointer stays good while other files are added, since std::unordered_map does not move its
// elements on a rehash. A reload ends it, and registering the same hash again may change the
// string behind it.
const std::string* ArchiveManager::FindPath(uint64_t hash) const {
    const auto it = mFilePaths.find(hash);
    return it == mFilePaths.end() ? nullptr : &it->second;
}

bool ArchiveManager::HasFile(const std::string& filePath) {
    return HasFile(Crc64(filePath.c_str()));
}

bool ArchiveManager::HasFile(uint64_t hash) {
    return mFileToArchive.contains(hash);
}

std::shared_ptr<Archive> ArchiveManager::GetArchiveFromFile(const std::string& filePath) {
    const auto it = mFileToArchive.find(Crc64(filePath.c_str()));
    return it == mFileToArchive.end() ? nullptr : it->second;
}

// Gives -1 when no archive supplies the file, otherwise that archive's position in the mount
// order.
int32_t ArchiveManager::GetFileArchiveIndex(const ResourceIdentifier& identifier) {
    const uint64_t hash = identifier.IsPath() ? Crc64(identifier.GetPath().c_str()) : identifier.GetHash();
    const auto it = mFileToArchive.find(hash);
    if (it == mFileToArchive.end() || it->second == nullptr) {
        return -1;
    }
    return it->second->GetArchiveIndex();
}

std::shared_ptr<std::vector<std::string>> ArchiveManager::ListFiles(const std::vector<std::string>& includeMasks,
                                                                    const std::vector<std::string>& excludeMasks) {
    auto result = std::make_shared<std::vector<std::string>>();
    for (const auto& [hash, path] : mFilePaths) {
        bool included = includeMasks.empty();
        for (const auto& mask : includeMasks) {
            if (GlobMatch(mask.c_str(), path.c_str())) {
                included = true;
                break;
            }
        }
        if (!included) {
            continue;
        }
        bool excluded = false;
        for (const auto& mask : excludeMasks) {
            if (GlobMatch(mask.c_str(), path.c_str())) {
                excluded = true;
                break;
            }
        }
        if (!excluded) {
            result->push_back(path);
        }
    }
    return result;
}

std::shared_ptr<std::vector<std::string>> ArchiveManager::ListFiles(const std::string& pattern) {
    // As a mask, an empty pattern would match only an empty path, so it is turned into no mask at
    // all, which lists everything.
    if (pattern.empty()) {
        return ListFiles(std::vector<std::string>{}, {});
    }
    return ListFiles(std::vector<std::string>{pattern}, {});
}

// An empty pattern goes straight to GlobMatch here, unlike in ListFiles; use * to get every
// directory.
std::shared_ptr<std::vector<std::string>> ArchiveManager::ListDirectories(const std::string& pattern) {
    auto result = std::make_shared<std::vector<std::string>>();
    for (const auto& directory : mDirectories) {
        if (GlobMatch(pattern.c_str(), directory.c_str())) {
            result->push_back(directory);
        }
    }
    return result;
}

// One entry for each mounted archive that states a version, duplicates kept, plus those from
// AddGameVersion until the next reload clears the list.
std::vector<uint32_t> ArchiveManager::GetGameVersions() {
    return mGameVersions;
}

void ArchiveManager::AddGameVersion(uint32_t version) {
    mGameVersions.push_back(version);
}

bool ArchiveManager::IsGameVersionValid(uint32_t version) {
    return mValidGameVersions.empty() || mValidGameVersions.contains(version);
}

std::shared_ptr<std::vector<std::shared_ptr<Archive>>> ArchiveManager::GetArchives() {
    // The vector is a copy while the archives in it are shared, so editing it changes nothing
    // here; SetArchives is the way to replace the list.
    return std::make_shared<std::vector<std::shared_ptr<Archive>>>(mArchives);
}

bool ArchiveManager::WriteFile(std::shared_ptr<Archive> archive, const std::string& filePath,
                               const std::vector<uint8_t>& data) {
    if (archive == nullptr || !archive->WriteFile(filePath, data)) {
        return false;
    }
    // Runs only after the archive has taken the data. From then on the path loads from this
    // archive, even if one mounted later supplied it before.
    RegisterFile(Crc64(filePath.c_str()), filePath, archive);
    return true;
}

bool ArchiveManager::RemoveArchive(const std::string& archivePath) {
    for (auto it = mArchives.begin(); it != mArchives.end(); ++it) {
        if ((*it)->GetPath() == archivePath) {
            (*it)->Unload();
            // Must come before the erase below, which invalidates the iterator.
            mVersionExempt.erase(it->get());
            mArchives.erase(it);
            // A full rebuild brings back files of earlier archives that the removed one had
            // replaced.
            ReloadArchives();
            return true;
        }
    }
    return false;
}

bool ArchiveManager::RemoveArchive(std::shared_ptr<Archive> archive) {
    return archive != nullptr && RemoveArchive(archive->GetPath());
}

void ArchiveManager::SetArchives(std::shared_ptr<std::vector<std::shared_ptr<Archive>>> archives) {
    mArchives = archives != nullptr ? *archives : std::vector<std::shared_ptr<Archive>>();
    // Exemptions of archives that are gone are dropped, so a new archive allocated at an old
    // address does not inherit one.
    std::unordered_set<const Archive*> kept;
    for (const auto& archive : mArchives) {
        if (mVersionExempt.contains(archive.get())) {
            kept.insert(archive.get());
        }
    }
    mVersionExempt = std::move(kept);
    ReloadArchives();
}

void ArchiveManager::ReloadArchives() {
    // Works from a copy because AddArchive appends to mArchives; the copy also keeps the archives
    // alive after the clear. One that fails to load again drops out, and those after it move down
    // by one index.
    const auto archives = mArchives;
    mArchives.clear();
    mGameVersions.clear();
    mFilePaths.clear();
    mFileToArchive.clear();
    mDirectories.clear();
    for (const auto& archive : archives) {
        if (mVersionExempt.contains(archive.get())) {
            // Added before the accepted versions were set (the built-in archive): it was never
            // tested against them, and a reload must not start testing it now.
            std::unordered_set<uint32_t> accepted;
            // While swapped, the member set is empty and accepts anything, in Load as well as in
            // AddArchive. The second swap must run before the next archive, which may not be
            // exempt.
            std::swap(accepted, mValidGameVersions);
            archive->Unload();
            archive->Load();
            AddArchive(archive);
            std::swap(accepted, mValidGameVersions);
        } else {
            archive->Unload();
            archive->Load();
            AddArchive(archive);
        }
    }
}

}  // namespace Vev
