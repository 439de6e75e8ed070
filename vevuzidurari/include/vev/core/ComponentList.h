#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vev/core/PartList.h"

namespace Vev {

class Component;

// Kinds of component list: which side of a parent-child link the list holds.
enum ComponentListKind : int {
    ComponentListFree = 0,
    ComponentListChildren = 1,
    ComponentListParents = 2,
};

// A list of components that keeps both sides of every parent-child link in step: adding a child
// makes the owner its parent and hands the owner's context down to it, and the other way round.
template <typename Ptr>
class BasicComponentList : public PartList<Component, Ptr> {
  public:
    using SharedPtr = std::shared_ptr<Component>;

    BasicComponentList() = default;
    explicit BasicComponentList(size_t initialCapacity) : PartList<Component, Ptr>(initialCapacity) {}
    BasicComponentList(Component* owner, int kind) : mOwner(owner), mKind(kind) {}

    bool HasName(const std::string& name);
    std::shared_ptr<std::vector<SharedPtr>> GetByName(const std::string& name);
    std::shared_ptr<std::vector<SharedPtr>> GetByNames(const std::vector<std::string>& names);

    Component* GetOwner() const { return mOwner; }
    int GetKind() const { return mKind; }

  protected:
    void Added(SharedPtr part, bool forced) override;
    void Removed(SharedPtr part, bool forced) override;

  private:
    SharedPtr ResolveOwner(const SharedPtr& part);

    Component* mOwner = nullptr;
    int mKind = ComponentListFree;
};

using ComponentList = BasicComponentList<std::shared_ptr<Component>>;
using ParentComponentList = BasicComponentList<std::weak_ptr<Component>>;

extern template class BasicComponentList<std::shared_ptr<Component>>;
extern template class BasicComponentList<std::weak_ptr<Component>>;

}  // namespace Vev
