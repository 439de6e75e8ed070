#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

namespace Vev {

class Archive;

// Names one resource request and keys the resource cache: a path or a 64-bit path hash, the
// requester's tag and, optionally, the archive to read from.
struct ResourceIdentifier {
    std::variant<std::string, uint64_t> Key;
    uintptr_t Owner = 0;
    std::shared_ptr<Archive> SourceArchive;

    ResourceIdentifier() = default;
    ResourceIdentifier(const std::string& path, uintptr_t owner = 0, std::shared_ptr<Archive> archive = nullptr);
    ResourceIdentifier(uint64_t hash, uintptr_t owner = 0, std::shared_ptr<Archive> archive = nullptr);

    bool IsPath() const { return Key.index() == 0; }
    bool IsHash() const { return Key.index() == 1; }
    // The path of a path key; empty for a hash key.
    const std::string& GetPath() const;
    // The hash of a hash key; 0 for a path key.
    uint64_t GetHash() const;
    // The path, or the hash in decimal (the form used in log messages).
    std::string ToString() const;

    bool operator==(const ResourceIdentifier& other) const;
    bool operator!=(const ResourceIdentifier& other) const { return !(*this == other); }
};

struct ResourceIdentifierHash {
    size_t operator()(const ResourceIdentifier& id) const;
};

}  // namespace Vev
