#pragma once

#include <cstdint>
#include <memory>

namespace Vev {

class Context;

// The root of the framework's object model: every component, action and part list is a part.
// A part has a process-wide unique id (lists tell parts apart by it, never by address) and a
// non-owning link to the context it belongs to.
class Part {
  public:
    Part();
    explicit Part(std::shared_ptr<Context> context);
    virtual ~Part() = default;

    // Called by a part list right after the part was added to it or removed from it; forced is
    // true when the list refused the change and the caller forced it through.
    virtual void OnAdded(bool forced) {}
    virtual void OnRemoved(bool forced) {}

    uint64_t GetId() const { return mId; }
    std::shared_ptr<Context> GetContext() const { return mContext.lock(); }
    void SetContext(const std::shared_ptr<Context>& context) { mContext = context; }

    bool operator==(const Part& other) const { return mId == other.mId; }

  private:
    uint64_t mId;
    std::weak_ptr<Context> mContext;
};

}  // namespace Vev
