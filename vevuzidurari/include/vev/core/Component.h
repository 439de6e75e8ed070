#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "vev/core/ComponentList.h"
#include "vev/core/Part.h"

namespace Vev {

class Context;

// A named node of the component graph. Each component keeps its parents (weak) and children
// (shared) in two lists that stay in step; the context is the root. A component is initialised
// once, can hand out a shared pointer to itself, and checks the components it depends on.
class Component : public Part, public std::enable_shared_from_this<Component> {
  public:
    Component(const std::string& name, std::shared_ptr<Context> context);
    ~Component() override;

    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    virtual std::shared_ptr<Component> GetSharedSelf();
    virtual std::shared_ptr<Component> GetSharedSelfOrThrow();
    // The subclass's set-up; run once by Init.
    virtual void OnInit(const nlohmann::json& args) {}

    void Init(const nlohmann::json& args = nlohmann::json::object());
    bool IsInitialized() const { return mInitialized; }
    void MarkInitialized() { mInitialized = true; }

    const std::string& GetName() const { return mName; }
    ParentComponentList& GetParents() { return mParents; }
    ComponentList& GetChildren() { return mChildren; }

    // "<id>-<name>-<dynamic type name>"
    std::string ToString() const;
    std::string TreeToString(int depth = 0);
    void PropagateContext(const std::shared_ptr<Context>& context);

    template <typename T>
    std::shared_ptr<T> RequireDependency(const std::shared_ptr<T>& dependency, const std::string& dependencyName) const {
        if (!dependency) {
            throw std::runtime_error("Component '" + mName + "' requires dependency '" + dependencyName +
                                     "' to exist before use");
        }
        if (!dependency->IsInitialized()) {
            throw std::runtime_error("Component '" + mName + "' requires dependency '" + dependencyName +
                                     "' to be initialized before use");
        }
        return dependency;
    }

  private:
    std::string mName;
    std::weak_ptr<Component> mWeakSelf;
    bool mInitialized = false;
    ParentComponentList mParents;
    ComponentList mChildren;
};

}  // namespace Vev
