#pragma once

#include <string>

#include "vev/resource/Resource.h"

namespace Vev {

// A shader source text, kept as read: up to and including its first zero byte, if it has one.
class Shader : public Resource<void> {
  public:
    Shader();
    explicit Shader(std::shared_ptr<ResourceInitData> initData);

    void* GetPointer() override { return &Data; }
    size_t GetPointerSize() override { return Data.size(); }

    std::string Data;
};

}  // namespace Vev
