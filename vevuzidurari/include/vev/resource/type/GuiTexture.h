#pragma once

#include "vev/resource/Resource.h"

namespace Vev {

// A picture for the GUI, decoded to 4 bytes a pixel (RGBA).
class GuiTexture : public Resource<void> {
  public:
    GuiTexture();
    explicit GuiTexture(std::shared_ptr<ResourceInitData> initData);
    ~GuiTexture() override;

    void* GetPointer() override { return Data; }
    // The byte count of the encoded file, not of the pixels.
    size_t GetPointerSize() override { return DataSize; }

    uint8_t* Data = nullptr;
    uint64_t DataSize = 0;
    // The renderer texture the GUI made from the pixels; written by the GUI after the load.
    uint32_t TextureId = 0;
    int32_t Width = 0;
    int32_t Height = 0;
};

}  // namespace Vev
