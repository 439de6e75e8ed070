/*
 * A binary resource factory whose one override turns a loaded file and its init data into a
 * resource.
 */
#pragma once

#include "vev/resource/ResourceFactory.h"

namespace Vev {

class ResourceFactoryBinaryGuiTextureV0 : public ResourceFactoryBinary {
  public:
    std::shared_ptr<IResource> ReadResource(std::shared_ptr<File> file,
                                            std::shared_ptr<ResourceInitData> initData) override;
};

}  // namespace Vev
