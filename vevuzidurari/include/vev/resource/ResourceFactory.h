#pragma once

#include <memory>

#include "vev/resource/Resource.h"
#include "vev/resource/archive/Archive.h"

namespace Vev {

// Makes one type of resource from an archive file that carries its reader.
class ResourceFactory {
  public:
    virtual ~ResourceFactory() = default;
    virtual std::shared_ptr<IResource> ReadResource(std::shared_ptr<File> file,
                                                    std::shared_ptr<ResourceInitData> initData) = 0;
};

class ResourceFactoryBinary : public ResourceFactory {
  public:
    // The binary format, and a binary reader attached to the file.
    virtual bool FileHasValidFormatAndReader(std::shared_ptr<File> file, std::shared_ptr<ResourceInitData> initData);
};

}  // namespace Vev
