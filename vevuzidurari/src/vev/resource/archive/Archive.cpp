/*
 * Runs the load sequence and keeps the file index on which the concrete archive kinds build. Load
 * calls the virtual Open, which fills the index from path hash to path through IndexFile, then
 * reads two optional entries by name and lets the version they state decide whether the archive
 * stays open. Verdicts on versions and lookups by bare hash go through the owner to the archive
 * manager, so without an owner both fail. Close follows whenever loading is refused.
 */
#include "vev/resource/archive/Archive.h"

#include <nlohmann/json.hpp>

#include "ResourceLog.h"
#include "vev/core/Context.h"
#include "vev/resource/ResourceManager.h"
#include "vev/resource/archive/ArchiveManager.h"
#include "vev/utils/binarytools/BinaryReader.h"
#include "vev/utils/binarytools/MemoryStream.h"

namespace Vev {

namespace {
constexpr const char* kDefaultWebsite = "https://norvane.invalid/framework";
constexpr size_t kVersionFileSize = 5;
}  // namespace

Archive::Archive(const std::string& path, std::shared_ptr<ResourceManager> owner)
    : mCreator(owner), mPath(path), mFiles(std::make_shared<std::unordered_map<uint64_t, std::string>>()) {}

Archive::~Archive() {
    VEV_RES_TRACE("destruct archive: {}", mPath);
}

// Tests the mGameVersion already stored, so the caller must set it first. No owner or no manager
// counts as invalid: an archive that states a version is then refused, while one that states none
// can still load.
bool Archive::CheckGameVersion(std::shared_ptr<ResourceManager> owner) {
    if (owner == nullptr) {
        return false;
    }
    auto manager = owner->GetArchiveManager();
    return manager != nullptr && manager->IsGameVersionValid(mGameVersion);
}

void Archive::Load() {
    const bool opened = Open();
    auto owner = GetCreator();
    bool versionValid = false;

    auto versionFile = LoadFile("version");
    if (versionFile != nullptr && versionFile->IsLoaded) {
        // A "version" file too short for its byte-order byte and 32-bit value cannot be read;
        // the archive is refused rather than read past the file's end.
        if (versionFile->Buffer == nullptr || versionFile->Buffer->size() < kVersionFileSize) {
            VEV_RES_ERROR("Archive \"{}\" has a version file of {} bytes; {} are needed", mPath,
                          versionFile->Buffer == nullptr ? 0 : versionFile->Buffer->size(), kVersionFileSize);
            // Open may have succeeded by now, so this early exit has to close the archive itself.
            Close();
            mLoaded = false;
            return;
        }
        mGameVersionKnown = true;
        auto stream = std::make_shared<MemoryStream>(versionFile->Buffer->data(), versionFile->Buffer->size());
        BinaryReader reader(stream);
        // The first byte gives the byte order and must be applied before the four bytes after it
        // are read as a number.
        reader.SetEndianness(static_cast<Endianness>(reader.ReadUInt8()));
        mGameVersion = reader.ReadUInt32();
        versionValid = CheckGameVersion(owner);
        if (!versionValid) {
            VEV_RES_WARN("Attempting to load Archive \"{}\" with invalid version {}", mPath, mGameVersion);
        }
    }

    auto manifestFile = LoadFile("manifest.json");
    if (manifestFile != nullptr && manifestFile->IsLoaded) {
        try {
            const auto& bytes = *manifestFile->Buffer;
            // Parsing is set to throw on malformed text. The handler below logs the error and
            // loading goes on, so a bad manifest does not by itself refuse the archive.
            auto json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, true, false);
            // The one required field. A missing name throws here, before any other field is taken,
            // game_version included; the optional fields below throw only when present with the
            // wrong type.
            mManifest.Name = json["name"].get<std::string>();
            mManifest.Icon = json.value("icon", std::string());
            mManifest.Author = json.value("author", std::string("Unknown"));
            mManifest.Version = json.value("version", std::string("1.0"));
            mManifest.Website = json.value("website", std::string(kDefaultWebsite));
            mManifest.Description = json.value("description", std::string("No description provided."));
            mManifest.License = json.value("license", std::string("All rights reserved"));
            mManifest.CodeVersion = json.value("code_version", 1);
            mManifest.GameVersion = json.value("game_version", -1);
            mManifest.Main = json.value("main", std::string());
            mManifest.Binaries = json.value("binaries", std::map<std::string, std::string>());
            mManifest.Dependencies = json.value("dependencies", std::vector<std::string>());
            mManifest.Checksum = json.value("checksum", std::string());
            mManifest.Signature = json.value("signature", std::string());
            mManifest.PublicKey = json.value("public_key", std::string());
            // -1 means the manifest states no version. Otherwise its number replaces the one from
            // the version file: with 3 there and 5 here, 5 is tested and kept.
            if (mManifest.GameVersion != -1) {
                mGameVersionKnown = true;
                mGameVersion = static_cast<uint32_t>(mManifest.GameVersion);
                if (owner != nullptr) {
                    versionValid = CheckGameVersion(owner);
                }
                if (!versionValid) {
                    VEV_RES_WARN("Attempting to load Archive \"{}\" with invalid version {}", mPath, mGameVersion);
                }
            }
        } catch (const std::exception& e) {
            VEV_RES_ERROR("Failed to parse metadata.json for archive {}: {}", mPath, e.what());
        }
    }

    if (opened) {
        // An archive that states no version loads anywhere. One that states 7 while only 5 is
        // accepted ends with versionValid false and is closed below.
        mLoaded = !mGameVersionKnown || versionValid;
    }
    if (!opened || !mLoaded) {
        Close();
        mLoaded = false;
    }
}

void Archive::Unload() {
    Close();
    mLoaded = false;
}

void Archive::IndexFile(const std::string& filePath) {
    (*mFiles)[Crc64(filePath.c_str())] = filePath;
}

// Hands out the live table, not a copy, so files indexed later show up in it; the overload with a
// pattern builds a separate one.
std::shared_ptr<std::unordered_map<uint64_t, std::string>> Archive::ListFiles() {
    return mFiles;
}

std::shared_ptr<std::unordered_map<uint64_t, std::string>> Archive::ListFiles(const std::string& pattern) {
    auto result = std::make_shared<std::unordered_map<uint64_t, std::string>>();
    for (const auto& [hash, path] : *mFiles) {
        if (GlobMatch(pattern.c_str(), path.c_str())) {
            result->emplace(hash, path);
        }
    }
    return result;
}

bool Archive::HasFile(const std::string& filePath) {
    return HasFile(Crc64(filePath.c_str()));
}

bool Archive::HasFile(uint64_t hash) {
    return mFiles->contains(hash);
}

// Turns a hash into a path with the manager's merged table, then calls the subclass's load by
// path. An archive's own files are found this way only after the manager has registered them,
// which happens after Load.
std::shared_ptr<File> Archive::LoadFileThroughManager(uint64_t hash) {
    // Held for the read: the manager owns the table the path is read from.
    auto owner = GetCreator();
    if (owner == nullptr) {
        return nullptr;
    }
    const auto& manager = owner->GetArchiveManager();
    if (manager == nullptr) {
        return nullptr;
    }
    // Points into the manager's table, which must not be changed until the load below has
    // returned.
    const std::string* path = manager->FindPath(hash);
    if (path == nullptr) {
        return nullptr;
    }
    return LoadFile(*path);
}

}  // namespace Vev
