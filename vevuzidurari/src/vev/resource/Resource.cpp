/*
 * Keeps the init data a resource was loaded with and logs its identifier when the resource dies.
 */
#include "vev/resource/Resource.h"

#include "ResourceLog.h"

namespace Vev {

IResource::IResource(std::shared_ptr<ResourceInitData> initData) : mInitData(std::move(initData)) {}

IResource::~IResource() {
    if (mInitData != nullptr) {
        VEV_RES_TRACE("Resource Unloaded: {}\n", mInitData->Identifier.ToString());
    }
}

}  // namespace Vev
