/*
 * Gives the nodes of the component tree their identity, one-time initialisation, text form and
 * context propagation. GetSharedSelf is the centre: it finds the shared pointer that owns a
 * component, whichever base class tracks it, and remembers the result weakly. Init calls it early
 * so that the cache is filled before OnInit. The two tree walks carry a set of visited ids, since
 * a component can have several parents and so be reached more than once.
 */
#include "vev/core/Component.h"

#include <typeinfo>
#include <unordered_set>

#include "CoreLog.h"
#include "vev/core/TickableComponent.h"

namespace Vev {

Component::Component(const std::string& name, std::shared_ptr<Context> context)
    : Part(std::move(context)), mName(name), mParents(this, ComponentListParents),
      mChildren(this, ComponentListChildren) {
    // During construction the dynamic type is still Component, so the type name logged here is not
    // that of a derived class. The same holds in the destructor.
    VEV_CORE_LOG(spdlog::level::info, "Constructing component {}", ToString());
}

Component::~Component() {
    VEV_CORE_LOG(spdlog::level::info, "Destructing component {}", ToString());
}

void Component::Init(const nlohmann::json& args) {
    if (mInitialized) {
        return;
    }
    // Fills the self cache while the component is still owned.
    (void)GetSharedSelf();
    OnInit(args);
    // Set after OnInit returns, so an exception there leaves the component uninitialised and Init
    // can be called again.
    mInitialized = true;
}

// Tries the cache, then the ownership records of Component, TickableComponent and Tickable in
// turn, and last the child lists of its parents. Returns null if none knows an owner, for example
// for an object on the stack.
std::shared_ptr<Component> Component::GetSharedSelf() {
    if (auto cached = mWeakSelf.lock()) {
        return cached;
    }
    std::shared_ptr<Component> found;
    try {
        // Throws when no shared pointer was recorded through this base, which is an expected
        // outcome here and leads on to the next attempt.
        found = std::enable_shared_from_this<Component>::shared_from_this();
    } catch (const std::bad_weak_ptr&) {
    }
    if (!found) {
        if (auto* tickableComponent = dynamic_cast<TickableComponent*>(this)) {
            try {
                found = std::static_pointer_cast<Component>(
                    static_cast<std::enable_shared_from_this<TickableComponent>*>(tickableComponent)
                        ->shared_from_this());
            } catch (const std::bad_weak_ptr&) {
            }
        }
    }
    if (!found) {
        if (auto* tickable = dynamic_cast<Tickable*>(this)) {
            try {
                found = std::dynamic_pointer_cast<Component>(tickable->shared_from_this());
            } catch (const std::bad_weak_ptr&) {
            }
        }
    }
    if (!found) {
        auto parents = mParents.GetAll();
        for (const auto& parent : *parents) {
            if (auto self = parent->GetChildren().Get(GetId())) {
                found = self;
                break;
            }
        }
    }
    if (found) {
        // The cache is weak, so a component does not keep itself alive.
        mWeakSelf = found;
    }
    return found;
}

std::shared_ptr<Component> Component::GetSharedSelfOrThrow() {
    auto self = GetSharedSelf();
    if (!self) {
        throw std::bad_weak_ptr();
    }
    return self;
}

std::string Component::ToString() const {
    return std::to_string(GetId()) + "-" + mName + "-" + typeid(*this).name();
}

namespace {

void AppendTree(Component& component, int depth, std::unordered_set<uint64_t>& visited, std::string& out) {
    // Two spaces per level, so depth 2 indents by four; a negative depth counts as zero.
    out.append(static_cast<size_t>(depth > 0 ? depth : 0) * 2, ' ');
    out += component.GetName();
    out += "\n";
    // Checked after the name is written: a component met again gets its line but its children are
    // not repeated, which also ends a cycle.
    if (!visited.insert(component.GetId()).second) {
        return;
    }
    auto children = component.GetChildren().GetAll();
    for (const auto& child : *children) {
        AppendTree(*child, depth + 1, visited, out);
    }
}

void Propagate(Component& component, const std::shared_ptr<Context>& context, std::unordered_set<uint64_t>& visited) {
    // Checked before anything is set, so a component reached along two paths receives the context
    // once.
    if (!visited.insert(component.GetId()).second) {
        return;
    }
    component.SetContext(context);
    auto children = component.GetChildren().GetAll();
    for (const auto& child : *children) {
        Propagate(*child, context, visited);
    }
}

}  // namespace

std::string Component::TreeToString(int depth) {
    std::unordered_set<uint64_t> visited;
    std::string out;
    AppendTree(*this, depth, visited, out);
    return out;
}

void Component::PropagateContext(const std::shared_ptr<Context>& context) {
    std::unordered_set<uint64_t> visited;
    Propagate(*this, context, visited);
}

}  // namespace Vev
