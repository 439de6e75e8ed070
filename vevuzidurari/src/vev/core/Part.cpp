/*
 * Numbers parts from one atomic counter, so threads constructing parts together get different ids.
 */
#include "vev/core/Part.h"

#include <atomic>

namespace Vev {

namespace {
std::atomic<uint64_t> sNextPartId{0};
}  // namespace

Part::Part() : mId(sNextPartId.fetch_add(1)) {}

Part::Part(std::shared_ptr<Context> context) : mId(sNextPartId.fetch_add(1)), mContext(context) {}

}  // namespace Vev
