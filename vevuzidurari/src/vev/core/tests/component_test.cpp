/*
 * Tests how components initialize, link to parents and children, take over contexts, find their
 * own shared pointer and describe themselves. The small component types at the top count hook
 * calls or create special ownership cases, and the tests build short trees from them. Log output
 * is checked through a capture that must exist before the components whose lines it should see.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <spdlog/spdlog.h>

#include "vev/core/Component.h"
#include "vev/core/Context.h"
#include "vev/core/TickableComponent.h"
#include "testing/LogCapture.h"

namespace {

struct Counting : Vev::Component {
    using Vev::Component::Component;
    int inits = 0;
    // Clears itself before throwing, so one failed Init can be followed by one that succeeds.
    bool throwOnce = false;
    int added = 0;
    void OnInit(const nlohmann::json&) override {
        inits++;
        if (throwOnce) {
            throwOnce = false;
            throw std::runtime_error("init");
        }
    }
    void OnAdded(bool) override { added++; }
};

// Marks itself initialized in its constructor, so a later Init must not reach OnInit.
struct SelfMade : Vev::Component {
    SelfMade() : Vev::Component("SelfMade", nullptr) { MarkInitialized(); }
    int inits = 0;
    void OnInit(const nlohmann::json&) override { inits++; }
};

// A second enable_shared_from_this base makes the standard mechanism ambiguous, so only the
// parent's children list can give the component its own shared pointer.
struct Unowned : Vev::Component, std::enable_shared_from_this<Unowned> {
    Unowned() : Vev::Component("Unowned", nullptr) {}
};

// Makes a component without a context, so any context it has later came from a parent.
std::shared_ptr<Counting> Make(const std::string& name) {
    return std::make_shared<Counting>(name, nullptr);
}

// Log lines as "<level> <text>".
struct LogCapture : Testing::LogCapture {
    LogCapture() : Testing::LogCapture("%l %v") {}
};

TEST(Component, InitRunsOnceAndCanBeRetriedAfterAThrow) {
    auto c = Make("c");
    c->throwOnce = true;
    EXPECT_THROW(c->Init({}), std::runtime_error);
    EXPECT_FALSE(c->IsInitialized());
    c->Init({});
    c->Init({});
    // Three calls reach OnInit twice: the first counts and then throws, the second succeeds, and
    // the third finds the component initialized.
    EXPECT_EQ(c->inits, 2);
    EXPECT_TRUE(c->IsInitialized());

    auto self = std::make_shared<SelfMade>();
    self->Init({});
    EXPECT_EQ(self->inits, 0);
}

// Links are made and removed from both the parent's and the child's side, and the opposite list
// must follow each time.
TEST(Component, ReciprocalLinksStayInStep) {
    auto a = Make("a");
    auto b = Make("b");
    ASSERT_EQ(a->GetChildren().Add(b), 1);
    EXPECT_TRUE(b->GetParents().Has(a));
    EXPECT_EQ(a->added, 1);
    // A single Add calls OnAdded on both ends of the link.
    EXPECT_EQ(b->added, 1);

    auto c = Make("c");
    ASSERT_EQ(c->GetParents().Add(a), 1);
    auto children = a->GetChildren().GetAll();
    ASSERT_EQ(children->size(), 2u);
    // A link made from the child's side also goes to the end of the parent's children.
    EXPECT_EQ(children->back(), c);

    EXPECT_EQ(b->GetParents().Remove(a), 1);
    EXPECT_FALSE(a->GetChildren().Has(b));
    EXPECT_EQ(a->GetChildren().Remove(c), 1);
    EXPECT_FALSE(c->GetParents().Has(a));
    EXPECT_TRUE(a->GetChildren().GetAll()->empty());
}

TEST(Component, ContextIsHandedDownOnlyWhenTheParentHasOne) {
    auto context = Vev::Context::CreateInstance("Test", "test");
    auto other = Vev::Context::CreateInstance("Other", "other");
    auto parent = Make("parent");
    auto child = std::make_shared<Counting>("child", other);
    auto grandchild = Make("grandchild");
    child->GetChildren().Add(grandchild);
    EXPECT_EQ(grandchild->GetContext(), other);  // child has a context, gives it down

    parent->GetChildren().Add(child);
    EXPECT_EQ(child->GetContext(), other);  // parent has none: child keeps its own

    // Now the parent gains a context and hands it down the whole branch, replacing the one that
    // child and grandchild had from other.
    context->GetChildren().Add(parent);
    EXPECT_EQ(parent->GetContext(), context);
    EXPECT_EQ(child->GetContext(), context);
    EXPECT_EQ(grandchild->GetContext(), context);
    context->GetChildren().Remove(parent);
    EXPECT_EQ(parent->GetContext(), context);  // a removed child keeps its context
}

TEST(Component, GetSharedSelfSteps) {
    auto made = std::make_shared<Counting>("made", nullptr);
    EXPECT_EQ(made->GetSharedSelf(), made);

    auto* raw = new Unowned();
    std::shared_ptr<Unowned> holder(raw);
    // The shared pointer exists, but the ambiguous base left the component's weak pointer unset,
    // and there is no parent to ask yet.
    EXPECT_EQ(raw->GetSharedSelf(), nullptr);
    EXPECT_THROW(raw->GetSharedSelfOrThrow(), std::bad_weak_ptr);

    auto parent = Make("parent");
    parent->GetChildren().Add(holder);
    // The parent's children list holds a shared pointer to this object, and the lookup finds it
    // there.
    EXPECT_EQ(raw->GetSharedSelf(), holder);
    parent->GetChildren().Remove(holder);
    // Found once, kept in the cache while the object lives.
    EXPECT_EQ(raw->GetSharedSelf(), holder);
}

// A missing dependency and one that is not initialized give different messages; a usable one is
// returned as it is.
TEST(Component, RequireDependency) {
    auto user = Make("User");
    std::shared_ptr<Counting> missing;
    try {
        user->RequireDependency(missing, "Window");
        // FAIL returns from the test without throwing, so the catch below does not swallow it.
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Component 'User' requires dependency 'Window' to exist before use");
    }
    auto dependency = Make("Window");
    try {
        user->RequireDependency(dependency, "Window");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Component 'User' requires dependency 'Window' to be initialized before use");
    }
    dependency->MarkInitialized();
    EXPECT_EQ(user->RequireDependency(dependency, "Window"), dependency);
}

TEST(Component, TreeToStringWithSharedChildAndCycle) {
    auto root = Make("root");
    auto a = Make("a");
    auto b = Make("b");
    auto shared = Make("shared");
    auto leaf = Make("leaf");
    root->GetChildren().Add(a);
    root->GetChildren().Add(b);
    a->GetChildren().Add(shared);
    b->GetChildren().Add(shared);
    shared->GetChildren().Add(leaf);
    // The shared child is listed under both parents, but its own children are printed only at the
    // first visit, so leaf appears once.
    EXPECT_EQ(root->TreeToString(0), "root\n  a\n    shared\n      leaf\n  b\n    shared\n");

    leaf->GetChildren().Add(root);  // a cycle
    // The same rule ends the cycle: root is already visited when leaf reaches it, so its name is
    // printed and its children are not.
    EXPECT_EQ(root->TreeToString(0), "root\n  a\n    shared\n      leaf\n        root\n  b\n    shared\n");
    leaf->GetChildren().Remove(root);  // break the cycle so the test frees everything
}

TEST(Component, DescriptionAndLifecycleLogLines) {
    LogCapture capture;
    {
        // The inner block destroys the component before the text is read, so the destructor's line
        // is captured too.
        auto c = Make("Thing");
        EXPECT_EQ(c->ToString(), std::to_string(c->GetId()) + "-Thing-" + typeid(Counting).name());
    }
    // Both lines are logged while the object's dynamic type is still, or again, the base class, so
    // they name Vev::Component and not Counting.
    const std::string base = typeid(Vev::Component).name();
    const std::string text = capture.Text();
    EXPECT_NE(text.find("info Constructing component "), std::string::npos);
    EXPECT_NE(text.find("-Thing-" + base + "\n"), std::string::npos);
    EXPECT_NE(text.find("info Destructing component "), std::string::npos);
    EXPECT_EQ(text.find(typeid(Counting).name()), std::string::npos);
}

// Linking back needs a shared pointer to the owner. An owner on the stack has none, so its own
// list changes and Add returns 1, but the child's parents stay empty and a trace line is logged.
TEST(Component, AnUnownedOwnerSkipsTheReciprocalStep) {
    LogCapture capture;
    Counting owner("owner", nullptr);  // no shared pointer owns it
    auto child = Make("child");
    EXPECT_EQ(owner.GetChildren().Add(child), 1);
    EXPECT_TRUE(child->GetParents().GetAll()->empty());
    EXPECT_NE(capture.Text().find("trace Skipping Added() reciprocal sync for owner id " +
                                     std::to_string(owner.GetId()) + " during teardown"),
              std::string::npos);
    EXPECT_EQ(owner.GetChildren().Remove(child), 1);
    EXPECT_NE(capture.Text().find("trace Skipping Removed() reciprocal sync for owner id " +
                                     std::to_string(owner.GetId()) + " during teardown"),
              std::string::npos);
}

// The component takes its id first, then its parents list, then its children list, for example 7,
// 8 and 9. Another numbered part created between them would break this.
TEST(Component, IdsOfComponentAndItsLists) {
    auto c = Make("c");
    EXPECT_EQ(c->GetParents().GetId(), c->GetId() + 1);
    EXPECT_EQ(c->GetChildren().GetId(), c->GetId() + 2);
}

TEST(Component, NameQueries) {
    auto root = Make("root");
    auto x1 = Make("x");
    auto y = Make("y");
    auto x2 = Make("x");
    root->GetChildren().Add(x1);
    root->GetChildren().Add(y);
    root->GetChildren().Add(x2);
    EXPECT_TRUE(root->GetChildren().HasName("y"));
    // Names are compared with case.
    EXPECT_FALSE(root->GetChildren().HasName("X"));
    // Names need not be unique: both matches come back, in the order they were added.
    EXPECT_EQ(*root->GetChildren().GetByName("x"), (std::vector<std::shared_ptr<Vev::Component>>{x1, x2}));
    // Three results from two names, since "x" matches twice; the order is not checked here.
    EXPECT_EQ(root->GetChildren().GetByNames({"y", "x"})->size(), 3u);
}

}  // namespace
