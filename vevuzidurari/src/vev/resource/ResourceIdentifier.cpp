/*
 * Names a resource by a path or a 64-bit hash, together with an owner and a source archive.
 * Equality and the hash functor read the same parts, so equal identifiers hash alike.
 */
#include "vev/resource/ResourceIdentifier.h"

#include <functional>

namespace Vev {

namespace {
const std::string kEmpty;

void Combine(uint64_t& seed, uint64_t value) {
    seed ^= value + 0x9e3779b9ULL + (seed << 6) + (seed >> 2);
}
}  // namespace

ResourceIdentifier::ResourceIdentifier(const std::string& path, uintptr_t owner, std::shared_ptr<Archive> archive)
    : Key(path), Owner(owner), SourceArchive(std::move(archive)) {}

ResourceIdentifier::ResourceIdentifier(uint64_t hash, uintptr_t owner, std::shared_ptr<Archive> archive)
    : Key(hash), Owner(owner), SourceArchive(std::move(archive)) {}

// Returns a reference, so a hash key needs kEmpty, which outlives the call, to refer to.
const std::string& ResourceIdentifier::GetPath() const {
    const auto* path = std::get_if<std::string>(&Key);
    return path != nullptr ? *path : kEmpty;
}

uint64_t ResourceIdentifier::GetHash() const {
    const auto* hash = std::get_if<uint64_t>(&Key);
    return hash != nullptr ? *hash : 0;
}

std::string ResourceIdentifier::ToString() const {
    if (IsPath()) {
        return GetPath();
    }
    return std::to_string(GetHash());
}

// Archives compare by address: two objects opened on the same archive give different identifiers.
bool ResourceIdentifier::operator==(const ResourceIdentifier& other) const {
    return Key == other.Key && Owner == other.Owner && SourceArchive.get() == other.SourceArchive.get();
}

size_t ResourceIdentifierHash::operator()(const ResourceIdentifier& id) const {
    // The alternative's index starts the seed, so a path and a number whose key hashes coincide
    // still begin differently.
    uint64_t seed = id.Key.valueless_by_exception() ? ~uint64_t(0) : id.Key.index();
    const uint64_t keyHash = id.IsPath() ? std::hash<std::string>{}(id.GetPath()) : id.GetHash();
    Combine(seed, keyHash);
    Combine(seed, static_cast<uint64_t>(id.Owner));
    Combine(seed, std::hash<const void*>{}(id.SourceArchive.get()));
    return static_cast<size_t>(seed);
}

}  // namespace Vev
