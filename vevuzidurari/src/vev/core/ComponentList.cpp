/*
 * Keeps both ends of a parent-child link in agreement and answers lookups by name. Added and
 * Removed run after a list has changed and make the same change in the opposite list of the other
 * component, with a Has check that stops the two from calling each other forever. Along the way, a
 * new child inherits the owner's context, and a tickable enters or leaves the context's tickable
 * list with its first or last parent.
 */
#include "vev/core/ComponentList.h"

#include <algorithm>

#include "CoreLog.h"
#include "vev/core/Component.h"
#include "vev/core/Context.h"
#include "vev/core/TickableComponent.h"

namespace Vev {

template <typename Ptr>
bool BasicComponentList<Ptr>::HasName(const std::string& name) {
    auto all = this->GetAll();
    return std::any_of(all->begin(), all->end(), [&](const SharedPtr& c) { return c->GetName() == name; });
}

template <typename Ptr>
std::shared_ptr<std::vector<std::shared_ptr<Component>>> BasicComponentList<Ptr>::GetByName(const std::string& name) {
    return GetByNames({ name });
}

template <typename Ptr>
std::shared_ptr<std::vector<std::shared_ptr<Component>>>
BasicComponentList<Ptr>::GetByNames(const std::vector<std::string>& names) {
    auto all = this->GetAll();
    auto result = std::make_shared<std::vector<SharedPtr>>();
    for (const auto& component : *all) {
        // Results keep the order of the list, not of the names, and a component appears once even
        // if its name was asked for twice.
        if (std::find(names.begin(), names.end(), component->GetName()) != names.end()) {
            result->push_back(component);
        }
    }
    return result;
}

// Finds a shared pointer to the component that owns this list, or null if none can be had. A
// parent's child list is asked first, as it may already hold the owner; the context's tickable
// list is the last resort.
template <typename Ptr>
std::shared_ptr<Component> BasicComponentList<Ptr>::ResolveOwner(const SharedPtr& part) {
    if (mKind == ComponentListParents) {
        if (auto self = part->GetChildren().Get(mOwner->GetId())) {
            return self;
        }
        if (auto self = mOwner->GetSharedSelf()) {
            return self;
        }
        if (auto* tickable = dynamic_cast<TickableComponent*>(mOwner)) {
            if (auto context = tickable->GetContext()) {
                if (auto entry = context->GetTickableList().Get(mOwner->GetId())) {
                    return std::static_pointer_cast<Component>(entry);
                }
            }
        }
        return nullptr;
    }
    return mOwner->GetSharedSelf();
}

template <typename Ptr>
void BasicComponentList<Ptr>::Added(SharedPtr part, bool forced) {
    if (!part || mOwner == nullptr) {
        return;
    }
    // Without an owning pointer nothing can be entered in the other list, so the mirroring is
    // skipped instead of failing.
    auto owner = ResolveOwner(part);
    if (!owner) {
        VEV_CORE_LOG(spdlog::level::trace, "Skipping Added() reciprocal sync for owner id {} during teardown",
                     mOwner->GetId());
        return;
    }
    if (mKind == ComponentListChildren) {
        // Adding B to A's children makes B add A as a parent; B's own Added then finds itself
        // among A's children and stops there.
        if (!part->GetParents().Has(owner)) {
            part->GetParents().Add(owner, true);
        }
        if (auto context = owner->GetContext()) {
            // Reaches the whole subtree below the new child, not just the child itself.
            part->PropagateContext(context);
        }
    } else if (mKind == ComponentListParents) {
        if (!part->GetChildren().Has(owner)) {
            part->GetChildren().Add(owner, true);
        }
        if (auto tickable = std::dynamic_pointer_cast<TickableComponent>(owner)) {
            // Must precede the size test, so that stale entries do not hide the fact that this is
            // the first parent.
            this->Compact();
            auto context = tickable->GetContext();
            if (this->mEntries.size() == 1 && context && !context->GetTickableList().Has(tickable)) {
                context->GetTickableList().Add(tickable, false);
            }
        }
    }
}

template <typename Ptr>
void BasicComponentList<Ptr>::Removed(SharedPtr part, bool forced) {
    if (!part || mOwner == nullptr) {
        return;
    }
    auto owner = ResolveOwner(part);
    if (!owner) {
        VEV_CORE_LOG(spdlog::level::trace, "Skipping Removed() reciprocal sync for owner id {} during teardown",
                     mOwner->GetId());
        return;
    }
    if (mKind == ComponentListChildren) {
        // Ends the mutual removal in the same way: once the other side has no entry, there is
        // nothing more to call.
        if (part->GetParents().Has(owner)) {
            part->GetParents().Remove(owner, true);
        }
    } else if (mKind == ComponentListParents) {
        if (part->GetChildren().Has(owner)) {
            part->GetChildren().Remove(owner, true);
        }
        if (auto tickable = std::dynamic_pointer_cast<TickableComponent>(owner)) {
            this->Compact();
            auto context = tickable->GetContext();
            // With other parents remaining the component keeps ticking; it leaves the context when
            // the last one goes.
            if (this->mEntries.empty() && context && context->GetTickableList().Has(tickable)) {
                context->GetTickableList().Remove(tickable, false);
            }
        }
    }
}

// The member definitions live in this source file, so these two instantiations are what other
// files link against. A list of another pointer type would need its own line.
template class BasicComponentList<std::shared_ptr<Component>>;
template class BasicComponentList<std::weak_ptr<Component>>;

}  // namespace Vev
