/*
 * Keeps a JSON document in memory as a resource.
 */
#pragma once

#include <nlohmann/json.hpp>

#include "vev/resource/Resource.h"

namespace Vev {

class Json : public Resource<void> {
  public:
    Json();
    explicit Json(std::shared_ptr<ResourceInitData> initData);

    void* GetPointer() override { return &Data; }
    // Answers the stored DataSize, which does not measure the object behind GetPointer.
    size_t GetPointerSize() override { return DataSize; }

    nlohmann::json Data;
    uint64_t DataSize = 0;
};

}  // namespace Vev
