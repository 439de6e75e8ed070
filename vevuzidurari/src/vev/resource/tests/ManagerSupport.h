/*
 * Builds a ResourceManager from a small set of options for the archive tests, and turns a loaded
 * file into a string they can compare.
 */
#pragma once

#include "TestSupport.h"
#include "vev/resource/ResourceLoader.h"
#include "vev/resource/ResourceManager.h"
#include "vev/resource/archive/ArchiveManager.h"

namespace ResourceTest {

struct ManagerOptions {
    std::vector<std::string> archivePaths{};
    std::vector<uint32_t> validHashes{};
    // Borrowed: the vector must be alive when MakeManager reads it. Null means no built-in
    // archive.
    const std::vector<char>* builtIn = nullptr;
    std::shared_ptr<Vev::ThreadPool> pool{};
};

inline std::shared_ptr<Vev::ResourceManager> MakeManager(const ManagerOptions& options) {
    auto manager = std::make_shared<Vev::ResourceManager>(options.pool);
    if (options.builtIn != nullptr) {
        manager->SetBuiltInArchive("test (built in)", options.builtIn->data(), options.builtIn->size());
    }
    nlohmann::json args = {{"archivePaths", options.archivePaths}, {"validHashes", options.validHashes}};
    manager->Init(args);
    return manager;
}

// A null file becomes a marker text, so a failed load shows as a failed comparison and not as a
// crash.
inline std::string Text(const std::shared_ptr<Vev::File>& file) {
    return file == nullptr ? std::string("<null>") : std::string(file->Buffer->begin(), file->Buffer->end());
}

}  // namespace ResourceTest
