/*
 * Turns a file's bytes into a resource in three steps: settle the init data, attach a reader to
 * the file, then hand both to the factory matching format, type and version. The init data comes
 * from the caller, for instance out of ReadResourceInitData, or from the file itself, whose first
 * byte tells XML from binary. File carries state between the steps: BodyOffset must be set before
 * the binary reader is made, and Reader before the factory runs. Lookups take mTablesMutex shared,
 * registration takes it exclusively.
 */
#include "vev/resource/ResourceLoader.h"

#include <tinyxml2.h>

#include <mutex>
#include <nlohmann/json.hpp>

#include "ResourceLog.h"
#include "vev/resource/ResourceManager.h"
#include "vev/resource/archive/ArchiveManager.h"
#include "vev/resource/factory/JsonFactory.h"
#include "vev/resource/factory/ShaderFactory.h"
#include "vev/utils/binarytools/BinaryReader.h"
#include "vev/utils/binarytools/MemoryStream.h"

namespace Vev {

namespace {

constexpr size_t kHeaderSize = 64;

// Spells a type code for the log, highest byte first: 0x41424344 gives "ABCD".
std::string TypeAsChars(uint32_t type) {
    std::string s(4, ' ');
    s[0] = static_cast<char>((type >> 24) & 0xFF);
    s[1] = static_cast<char>((type >> 16) & 0xFF);
    s[2] = static_cast<char>((type >> 8) & 0xFF);
    s[3] = static_cast<char>(type & 0xFF);
    return s;
}

// Starts at byte 0 whatever BodyOffset says, which suits the header and whole-text reads; the body
// goes through CreateBinaryReader.
std::shared_ptr<BinaryReader> ReaderFromStart(const std::shared_ptr<File>& file) {
    return std::make_shared<BinaryReader>(std::make_shared<MemoryStream>(file->Buffer, 0));
}

std::shared_ptr<tinyxml2::XMLDocument> ParseXml(const std::string& text, const std::string& path) {
    auto document = std::make_shared<tinyxml2::XMLDocument>(true, tinyxml2::PRESERVE_WHITESPACE);
    document->Parse(text.c_str());
    if (document->Error()) {
        VEV_RES_ERROR("Failed to parse XML file {}. Error: {}", path, document->ErrorStr());
        return nullptr;
    }
    return document;
}

// An empty path and a zero hash both count as no key, so LoadResource may replace them.
bool KeyIsEmpty(const ResourceIdentifier& id) {
    return id.IsPath() ? id.GetPath().empty() : id.GetHash() == 0;
}

}  // namespace

// Registers the built-in factories for version 0 of the binary format. Another version or format
// of the same type needs its own registration, as the lookup wants an exact match.
ResourceLoader::ResourceLoader(std::shared_ptr<ResourceManager> owner) : mOwner(owner) {
    RegisterResourceFactory(std::make_shared<ResourceFactoryBinaryJsonV0>(),
                            static_cast<int32_t>(ResourceFormat::Binary), "Json",
                            static_cast<uint32_t>(ResourceType::Json), 0);
    RegisterResourceFactory(std::make_shared<ResourceFactoryBinaryShaderV0>(),
                            static_cast<int32_t>(ResourceFormat::Binary), "Shader",
                            static_cast<uint32_t>(ResourceType::Shader), 0);
}

ResourceLoader::~ResourceLoader() {
    VEV_RES_TRACE("destruct resource loader");
}

bool ResourceLoader::RegisterResourceFactory(std::shared_ptr<ResourceFactory> factory, int32_t format,
                                             const std::string& typeName, uint32_t type, int32_t version) {
    std::unique_lock lock(mTablesMutex);
    // A name may come back with the same type, as it must when a second version or format is
    // registered, but it cannot change its type.
    const auto typeIt = mResourceTypes.find(typeName);
    if (typeIt == mResourceTypes.end()) {
        mResourceTypes[typeName] = type;
    } else if (typeIt->second != type) {
        VEV_RES_ERROR("Failed to register resource factory: conflicting types for name {}", typeName);
        return false;
    }
    const ResourceFactoryKey key{format, type, version};
    // A taken key is refused rather than overwritten: FindFactory hands out pointers to the stored
    // entries, and a load may be using one.
    if (mFactories.contains(key)) {
        VEV_RES_ERROR("Failed to register resource factory: factory with key {}{}{} already exists", format, type,
                      version);
        return false;
    }
    mFactories[key] = std::move(factory);
    return true;
}

std::shared_ptr<ResourceFactory> ResourceLoader::GetFactory(int32_t format, uint32_t type, int32_t version) {
    const auto* factory = FindFactory(format, type, version);
    return factory != nullptr ? *factory : nullptr;
}

// Returns a pointer into mFactories, which spares LoadResource a copy of the shared pointer. It is
// used after the lock is released, so an entry must stay in place once registered. Null means no
// match, already logged.
const std::shared_ptr<ResourceFactory>* ResourceLoader::FindFactory(int32_t format, uint32_t type, int32_t version) {
    {
        std::shared_lock lock(mTablesMutex);
        const auto it = mFactories.find(ResourceFactoryKey{format, type, version});
        if (it != mFactories.end()) {
            return &it->second;
        }
    }
    VEV_RES_ERROR("GetFactory failed to find an import factory for resource of type {} as hex: 0x{:X}. Format: {}, "
                  "Version: {}",
                  TypeAsChars(type), type, format, version);
    return nullptr;
}

std::shared_ptr<ResourceFactory> ResourceLoader::GetFactory(int32_t format, const std::string& typeName,
                                                            int32_t version) {
    uint32_t type = 0;
    {
        std::shared_lock lock(mTablesMutex);
        const auto it = mResourceTypes.find(typeName);
        if (it == mResourceTypes.end()) {
            VEV_RES_ERROR("Could not find resource type for name {}", typeName);
            return nullptr;
        }
        type = it->second;
    }
    return GetFactory(format, type, version);
}

// An unknown name gives 0 without a log line. The init data readers store that 0 as the type, and
// the load then ends at the factory lookup unless a factory is registered for type 0.
uint32_t ResourceLoader::GetResourceType(const std::string& typeName) {
    std::shared_lock lock(mTablesMutex);
    const auto it = mResourceTypes.find(typeName);
    return it == mResourceTypes.end() ? 0 : it->second;
}

// The result is not sure to be a path: without a manager, an archive manager or a known hash it is
// the hash in decimal digits. Hash 255, for example, becomes "255".
std::string ResourceLoader::GetIdentifierPath(const ResourceIdentifier& identifier) {
    if (identifier.IsPath()) {
        return identifier.GetPath();
    }
    if (auto owner = GetOwner()) {
        if (auto manager = owner->GetArchiveManager()) {
            if (auto path = manager->HashToPath(identifier.GetHash())) {
                return *path;
            }
        }
    }
    return std::to_string(identifier.GetHash());
}

std::shared_ptr<IResource> ResourceLoader::LoadResource(const std::string& filePath, std::shared_ptr<File> file,
                                                        std::shared_ptr<ResourceInitData> initData) {
    return LoadResource(ResourceIdentifier(filePath), std::move(file), std::move(initData));
}

std::shared_ptr<IResource> ResourceLoader::LoadResource(const ResourceIdentifier& identifier,
                                                        std::shared_ptr<File> file,
                                                        std::shared_ptr<ResourceInitData> initData) {
    // Noted before initData is filled in below, after which the two cases look the same. Init data
    // read from the file has already dealt with the header and set BodyOffset.
    const bool callerInitData = initData != nullptr;
    if (initData == nullptr && file != nullptr) {
        initData = identifier.IsPath() ? ReadResourceInitDataLegacy(identifier.GetPath(), file)
                                       : ReadResourceInitDataLegacy(GetIdentifierPath(identifier), file);
    }
    if (initData == nullptr) {
        VEV_RES_ERROR("Failed to load resource: initData is null");
        return nullptr;
    }

    // Fills the gaps in the identifier and keeps what the init data already names. Loading by hash
    // shows why the parts are treated apart: the legacy readers put the resolved path in the key,
    // and the owner and archive then come from the requested identifier. The object is shared, so
    // a caller's init data is changed too.
    if (KeyIsEmpty(initData->Identifier)) {
        initData->Identifier = identifier;
    }
    if (initData->Identifier.Owner == 0) {
        initData->Identifier.Owner = identifier.Owner;
    }
    if (initData->Identifier.SourceArchive == nullptr) {
        initData->Identifier.SourceArchive = identifier.SourceArchive;
    }

    if (file == nullptr) {
        VEV_RES_ERROR("Failed to load file for resource {}.", GetIdentifierPath(initData->Identifier));
        return nullptr;
    }

    if (initData->Format == static_cast<int32_t>(ResourceFormat::Xml)) {
        file->Reader = CreateXMLReader(file, initData);
    } else if (initData->Format == static_cast<int32_t>(ResourceFormat::Binary)) {
        if (callerInitData && file->Buffer != nullptr && file->Buffer->size() >= kHeaderSize) {
            // A caller that knows the type still lets a file carry the binary header: skip it when
            // the header names that type.
            BinaryReader probe(std::make_shared<MemoryStream>(file->Buffer, 0));
            const uint8_t byteOrder = probe.ReadUInt8();
            // Any other first byte means there is no header. JSON text opening with '{' (123)
            // stops here, and its body starts at the BodyOffset the file came with.
            if (byteOrder == 0 || byteOrder == 1) {
                // The byte order has to be known before the type, a four-byte value at offset 4,
                // can be compared.
                probe.SetEndianness(static_cast<Endianness>(byteOrder));
                probe.Seek(4, Stream::SeekOffsetType::Start);
                if (probe.ReadUInt32() == initData->Type) {
                    file->BodyOffset = kHeaderSize;
                }
            }
        }
        file->Reader = CreateBinaryReader(file, initData);
    }

    // The lookup follows the reader, so when no factory matches the file has already been given
    // one.
    const auto* factory = FindFactory(initData->Format, initData->Type, initData->ResourceVersion);
    if (factory == nullptr) {
        VEV_RES_ERROR("LoadResource failed to find factory for resource {}", GetIdentifierPath(initData->Identifier));
        return nullptr;
    }
    return (*factory)->ReadResource(file, initData);
}

std::shared_ptr<ResourceInitData> ResourceLoader::ReadResourceInitDataLegacy(const std::string& filePath,
                                                                             std::shared_ptr<File> file) {
    // An empty file throws, while the failures below return null. LoadResource does not catch
    // this, so its callers meet the exception when they pass no init data.
    if (file->Buffer == nullptr || file->Buffer->empty()) {
        throw std::out_of_range("vector");
    }
    // '<' is 60, and a binary header opens with its byte order, 0 or 1, so the two cannot be
    // confused.
    if ((*file->Buffer)[0] == '<') {
        auto reader = ReaderFromStart(file);
        // Parsed just for the root element's name and version; LoadResource parses the text again
        // in CreateXMLReader to get the document for the factory.
        auto document = ParseXml(reader->ReadCString(), filePath);
        if (document == nullptr) {
            return nullptr;
        }
        return ReadResourceInitDataXml(filePath, document);
    }
    if (file->Buffer->size() < kHeaderSize) {
        VEV_RES_ERROR("Failed to parse ResourceInitData, buffer size too small. File: {}. Got {} bytes and needed {} "
                      "bytes.",
                      filePath, file->Buffer->size(), kHeaderSize);
        return nullptr;
    }
    // Makes CreateBinaryReader start behind the header, so the factory's first read is body data.
    file->BodyOffset = kHeaderSize;
    return ReadResourceInitDataBinary(filePath, ReaderFromStart(file));
}

// Reads the first 20 bytes of the header: byte order at 0, custom flag at 1, two skipped bytes,
// type at 4, version at 8 and id at 12. Format is not set here, so the default of ResourceInitData
// stands.
std::shared_ptr<ResourceInitData> ResourceLoader::ReadResourceInitDataBinary(const std::string& filePath,
                                                                             std::shared_ptr<BinaryReader> headerReader) {
    auto initData = std::make_shared<ResourceInitData>();
    initData->Identifier = ResourceIdentifier(filePath);
    if (headerReader == nullptr) {
        VEV_RES_ERROR("Error reading NVR header from Binary: No header buffer document for file {}", filePath);
        return initData;
    }
    initData->ByteOrder = headerReader->ReadInt8();
    // Must come before the multi-byte fields, which would otherwise be read in the reader's
    // previous byte order.
    headerReader->SetEndianness(static_cast<Endianness>(initData->ByteOrder));
    initData->IsCustom = headerReader->ReadInt8() != 0;
    // Skipping these two bytes brings the reader to offset 4, where LoadResource's own probe looks
    // for the type too.
    headerReader->ReadInt8();
    headerReader->ReadInt8();
    initData->Type = headerReader->ReadUInt32();
    initData->ResourceVersion = static_cast<int32_t>(headerReader->ReadUInt32());
    initData->Id = headerReader->ReadUInt64();
    headerReader->Seek(0, Stream::SeekOffsetType::Start);
    return initData;
}

// Takes the type from the root element's name and the version from its attribute: a root written
// as <Shader Version="2"> gives the type registered for "Shader" and version 2. Failures still
// return an object, not null, so a caller cannot detect them by a null test.
std::shared_ptr<ResourceInitData> ResourceLoader::ReadResourceInitDataXml(const std::string& filePath,
                                                                          std::shared_ptr<tinyxml2::XMLDocument> document) {
    auto initData = std::make_shared<ResourceInitData>();
    initData->Identifier = ResourceIdentifier(filePath);
    if (document == nullptr) {
        VEV_RES_ERROR("Error reading NVR header from XML: No XML document for file {}", filePath);
        return initData;
    }
    initData->IsCustom = true;
    initData->Format = static_cast<int32_t>(ResourceFormat::Xml);
    auto* root = document->FirstChildElement();
    auto owner = GetOwner();
    if (owner == nullptr) {
        VEV_RES_ERROR("Error reading NVR header from XML: No ResourceManager for file {}", filePath);
        return initData;
    }
    // A document without a root element keeps type 0 and version -1; no factory matches it.
    if (root == nullptr) {
        return initData;
    }
    // The name is resolved by the loader the manager holds, so types must be registered there to
    // be found.
    auto loader = owner->GetResourceLoader();
    initData->Type = loader != nullptr ? loader->GetResourceType(root->Name()) : 0;
    // A missing or non-numeric Version counts as 0.
    initData->ResourceVersion = root->IntAttribute("Version", 0);
    return initData;
}

std::shared_ptr<tinyxml2::XMLDocument> ResourceLoader::CreateXMLReader(std::shared_ptr<File> file,
                                                                       std::shared_ptr<ResourceInitData> initData) {
    auto reader = ReaderFromStart(file);
    return ParseXml(reader->ReadCString(), GetIdentifierPath(initData->Identifier));
}

// The body starts at BodyOffset, 64 once a header has been recognised, and multi-byte values
// follow the init data's byte order.
std::shared_ptr<BinaryReader> ResourceLoader::CreateBinaryReader(std::shared_ptr<File> file,
                                                                 std::shared_ptr<ResourceInitData> initData) {
    auto stream = std::make_shared<MemoryStream>(file->Buffer, file->BodyOffset);
    auto reader = std::make_shared<BinaryReader>(stream);
    reader->SetEndianness(static_cast<Endianness>(initData->ByteOrder));
    return reader;
}

// Builds init data from a JSON description kept beside the resource. "type" and "version" are
// required; "path", "format" and "isCustom" are optional.
std::shared_ptr<ResourceInitData> ResourceLoader::ReadResourceInitData(const std::string& filePath,
                                                                       std::shared_ptr<File> metaFile) {
    auto initData = std::make_shared<ResourceInitData>();
    auto owner = GetOwner();
    if (owner == nullptr) {
        VEV_RES_ERROR("Failed to read resource init data for {}: no ResourceManager available", filePath);
        return initData;
    }
    std::string text = ReaderFromStart(metaFile)->ReadCString();
    if (!text.empty() && text.back() == '\0') {
        text.pop_back();
    }
    // The third argument makes malformed text throw instead of giving a discarded value; the last
    // one rejects comments in the JSON.
    const auto document = nlohmann::json::parse(text, nullptr, true, false);

    std::string path = filePath;
    // The description may point to another resource: its "path" then replaces filePath in the
    // identifier.
    if (document.is_object() && document.contains("path")) {
        path = document["path"].get<std::string>();
    }
    initData->Identifier = ResourceIdentifier(path);
    // The comparison is exact, so "xml" or any other value leaves the default format in place.
    if (document.is_object() && document.contains("format") && document["format"] == "XML") {
        initData->Format = static_cast<int32_t>(ResourceFormat::Xml);
    }
    auto loader = owner->GetResourceLoader();
    // at() throws when the key is missing or the document is not an object, so an incomplete
    // description does not reach the factory lookup.
    const std::string typeName = document.at("type").get<std::string>();
    initData->Type = loader != nullptr ? loader->GetResourceType(typeName) : 0;
    initData->ResourceVersion = document.at("version").get<int32_t>();
    initData->IsCustom = document.value("isCustom", false);
    return initData;
}

}  // namespace Vev
