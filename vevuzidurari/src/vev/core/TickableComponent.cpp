/*
 * Ties a ticking component to its context's tickable list. The constructors only store event ids
 * or actions; RegisterWithContext later turns them into live actions, starts the component and
 * lists it. That step needs a shared pointer to the component, which does not exist yet during
 * construction. SetContext moves the component between lists, and the list re-sorts itself by tick
 * key after an addition.
 */
#include "vev/core/TickableComponent.h"

#include <algorithm>

#include "CoreLog.h"
#include "vev/core/Context.h"
#include "vev/core/Events.h"

namespace Vev {

TickableComponent::TickableComponent(const std::string& name, std::shared_ptr<Context> context, int32_t tickGroup,
                                     int32_t tickOrder, std::vector<int32_t> eventIds)
    : Tickable(false), Component(name, std::move(context)), mTickGroup(tickGroup), mTickOrder(tickOrder),
      mEventIds(std::move(eventIds)) {}

TickableComponent::TickableComponent(const std::string& name, std::shared_ptr<Context> context, int32_t tickGroup,
                                     int32_t tickOrder, std::vector<std::shared_ptr<Action>> actions)
    : Tickable(false), Component(name, std::move(context)), mTickGroup(tickGroup), mTickOrder(tickOrder),
      mInitialActions(std::move(actions)) {}

TickableComponent::~TickableComponent() {
    // Releases the actions from last to first; the vector's own destructor promises no order.
    while (!mInitialActions.empty()) {
        mInitialActions.pop_back();
    }
}

std::shared_ptr<TickableComponent> TickableComponent::SharedSelfQuietly() {
    return std::dynamic_pointer_cast<TickableComponent>(GetSharedSelf());
}

// Call it once the component is owned by a shared pointer, and once only, since each call makes
// new EventAction objects for mEventIds.
bool TickableComponent::RegisterWithContext() {
    auto self = SharedSelfQuietly();
    if (!self) {
        VEV_CORE_LOG(spdlog::level::warn, "RegisterWithContext failed for {}: shared self unavailable", ToString());
        return false;
    }
    const std::shared_ptr<Tickable> owner = self;
    // These actions carry no callback, so running one ends in this component's HandleAction with
    // the event id.
    for (const int32_t eventId : mEventIds) {
        (void)GetActions().Add(std::make_shared<EventAction>(eventId, owner), false);
    }
    for (const auto& action : mInitialActions) {
        (void)GetActions().Add(action, false);
    }
    // With no ids and no actions the component is listed but not started here.
    if (!mEventIds.empty() || !mInitialActions.empty()) {
        (void)Start(false);
    }
    if (auto context = GetContext()) {
        (void)context->GetTickableList().Add(self, false);
    }
    return true;
}

void TickableComponent::UnregisterFromContext() {
    auto self = SharedSelfQuietly();
    auto context = GetContext();
    if (self && context) {
        (void)context->GetTickableList().Remove(self, false);
    }
}

void TickableComponent::SetContext(const std::shared_ptr<Context>& context) {
    auto self = SharedSelfQuietly();
    // The old list must be left before Part::SetContext, after which GetContext no longer leads to
    // it. A null context just detaches the component.
    if (auto current = GetContext(); self && current) {
        (void)current->GetTickableList().Remove(self, false);
    }
    Part::SetContext(context);
    if (context && self) {
        (void)context->GetTickableList().Add(self, false);
    }
}

void TickableList::Added(std::shared_ptr<TickableComponent> part, bool forced) {
    // A stable sort keeps components with equal keys in their present order: A(2), B(1), C(2)
    // becomes B, A, C.
    std::stable_sort(mEntries.begin(), mEntries.end(),
                     [](const std::shared_ptr<TickableComponent>& a, const std::shared_ptr<TickableComponent>& b) {
                         return a->GetTickKey() < b->GetTickKey();
                     });
}

}  // namespace Vev
