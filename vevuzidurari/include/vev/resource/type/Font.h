#pragma once

#include "vev/resource/Resource.h"

namespace Vev {

// The bytes of a font file.
class Font : public Resource<void> {
  public:
    Font();
    explicit Font(std::shared_ptr<ResourceInitData> initData);
    ~Font() override;

    void* GetPointer() override { return Data; }
    size_t GetPointerSize() override { return DataSize; }

    char* Data = nullptr;
    uint64_t DataSize = 0;
};

}  // namespace Vev
