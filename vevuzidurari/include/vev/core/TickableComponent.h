#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vev/core/Component.h"
#include "vev/core/Tickable.h"

namespace Vev {

// A tickable that is also a component: it sits in its context's tick list, ordered by its tick
// key (group in the high 32 bits, order in the low 32 bits, both unsigned).
class TickableComponent : public Tickable,
                          public Component,
                          public std::enable_shared_from_this<TickableComponent> {
  public:
    TickableComponent(const std::string& name, std::shared_ptr<Context> context, int32_t tickGroup = 0,
                      int32_t tickOrder = 0, std::vector<int32_t> eventIds = {});
    TickableComponent(const std::string& name, std::shared_ptr<Context> context, int32_t tickGroup,
                      int32_t tickOrder, std::vector<std::shared_ptr<Action>> actions);
    ~TickableComponent() override;

    // The default: every event is handled.
    virtual bool HandleAction(int32_t eventId) { return true; }

    bool RegisterWithContext();
    void UnregisterFromContext();
    void SetContext(const std::shared_ptr<Context>& context);
    std::shared_ptr<Context> GetContext() const { return Component::GetContext(); }

    int32_t GetTickGroup() const { return mTickGroup; }
    int32_t GetTickOrder() const { return mTickOrder; }
    uint64_t GetTickKey() const {
        return (static_cast<uint64_t>(static_cast<uint32_t>(mTickGroup)) << 32) |
               static_cast<uint64_t>(static_cast<uint32_t>(mTickOrder));
    }
    TickableComponent& SetTickGroup(int32_t group) {
        mTickGroup = group;
        return *this;
    }
    TickableComponent& SetTickOrder(int32_t order) {
        mTickOrder = order;
        return *this;
    }

  private:
    std::shared_ptr<TickableComponent> SharedSelfQuietly();

    int32_t mTickGroup;
    int32_t mTickOrder;
    std::vector<int32_t> mEventIds;
    std::vector<std::shared_ptr<Action>> mInitialActions;
};

// The tickable components of one context, kept sorted (stably) by ascending tick key.
class TickableList : public PartList<TickableComponent, std::shared_ptr<TickableComponent>> {
  protected:
    void Added(std::shared_ptr<TickableComponent> part, bool forced) override;
};

}  // namespace Vev
