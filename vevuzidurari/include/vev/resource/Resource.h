#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "vev/resource/ResourceIdentifier.h"

namespace Vev {

enum class ResourceFormat : int32_t { Binary = 0, Xml = 1 };

// Resource type codes: the type's four characters read as a big-endian number.
enum class ResourceType : uint32_t {
    None = 0,
    Json = 0x4A534F4E,        // JSON
    Shader = 0x53484144,      // SHAD
    GuiTexture = 0x47544558,  // GTEX
    Font = 0x464F4E54,        // FONT
};

// What is known of a resource before its factory runs.
struct ResourceInitData {
    ResourceIdentifier Identifier{std::string()};
    int32_t ByteOrder = 0;
    uint32_t Type = 0;
    int32_t ResourceVersion = -1;
    uint64_t Id = 0xDEADBEEFDEADBEEF;
    bool IsCustom = false;
    int32_t Format = static_cast<int32_t>(ResourceFormat::Binary);
};

// The base of every resource made from an archive file.
class IResource {
  public:
    explicit IResource(std::shared_ptr<ResourceInitData> initData);
    virtual ~IResource();

    virtual void* GetRawPointer() = 0;
    virtual size_t GetPointerSize() = 0;

    std::shared_ptr<ResourceInitData> GetInitData() { return mInitData; }
    bool IsDirty() const { return mIsDirty.load(); }
    // One-way: the resource manager's next load of a dirty resource makes a new one.
    void Dirty() { mIsDirty.store(true); }

  private:
    std::shared_ptr<ResourceInitData> mInitData;
    std::atomic<bool> mIsDirty{false};
};

template <class T> class Resource : public IResource {
  public:
    using IResource::IResource;
    void* GetRawPointer() override { return static_cast<void*>(GetPointer()); }
    virtual T* GetPointer() = 0;
};

}  // namespace Vev
