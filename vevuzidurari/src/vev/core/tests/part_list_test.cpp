/*
 * Checks the result codes, hooks and version counter of PartList with both shared and weak
 * entries. An add or remove first asks the list's permission hook, then changes the list, then
 * runs the list's own hook and last the item's. A hook that throws causes the change to be undone.
 * The test types record the forced flag given to each hook and can be told to refuse or to throw.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

#include "vev/core/PartList.h"

namespace {

// Item that keeps the forced flag of each notice. It throws before recording, so an empty vector
// means that no notice completed.
struct Item : Vev::Part {
    std::vector<bool> added;
    std::vector<bool> removed;
    bool throwOnAdded = false;
    void OnAdded(bool forced) override {
        if (throwOnAdded) {
            throw std::runtime_error("OnAdded");
        }
        added.push_back(forced);
    }
    void OnRemoved(bool forced) override { removed.push_back(forced); }
};

// List with switchable hooks. Ptr decides whether the entries own their items or only observe
// them.
template <typename Ptr>
struct HookedList : Vev::PartList<Item, Ptr> {
    using Base = Vev::PartList<Item, Ptr>;
    // Governs adding and removing alike.
    bool admit = true;
    bool throwInAdded = false;
    bool throwInRemoved = false;
    std::vector<bool> addedFlags;
    std::vector<bool> removedFlags;

    bool CanAdd(std::shared_ptr<Item>, bool) override { return admit; }
    bool CanRemove(std::shared_ptr<Item>, bool) override { return admit; }
    void Added(std::shared_ptr<Item>, bool forced) override {
        if (throwInAdded) {
            throw std::runtime_error("Added");
        }
        addedFlags.push_back(forced);
    }
    void Removed(std::shared_ptr<Item>, bool forced) override {
        if (throwInRemoved) {
            throw std::runtime_error("Removed");
        }
        removedFlags.push_back(forced);
    }
    // Ids in list order. The snapshot is held in a local variable so that it outlives the loop,
    // and "this->" is needed because the base class depends on a template parameter.
    std::vector<uint64_t> Ids() {
        std::vector<uint64_t> ids;
        const auto all = this->GetAll();
        for (const auto& e : *all) {
            ids.push_back(e->GetId());
        }
        return ids;
    }
};

using SharedList = HookedList<std::shared_ptr<Item>>;
using WeakList = HookedList<std::weak_ptr<Item>>;

// 1 means changed, 0 already present, -3 not in the list, and -4 here a null item. Adding a
// present item with force is still 0, not a forced change.
TEST(PartList, ResultCodes) {
    SharedList list;
    auto a = std::make_shared<Item>();
    EXPECT_EQ(list.Add(nullptr, false), -4);
    EXPECT_EQ(list.Remove(nullptr, false), -4);
    EXPECT_EQ(list.Remove(a, false), -3);
    EXPECT_EQ(list.Add(a, false), 1);
    EXPECT_EQ(list.Add(a, true), 0);  // already present: no hook ran
    EXPECT_EQ(list.addedFlags.size(), 1u);
    EXPECT_EQ(a->added.size(), 1u);
    EXPECT_EQ(list.Remove(a, false), 1);
    EXPECT_EQ(a->removed, std::vector<bool>{false});
    EXPECT_EQ(list.Remove(a, false), -3);
}

// A refusal gives -2 and leaves the list and its version alone; force overrides it and gives 2.
// Hooks receive true only when a refusal was really overridden, so force with an agreeing hook
// gives 1 and false.
TEST(PartList, RefusalAndForce) {
    SharedList list;
    auto a = std::make_shared<Item>();
    list.admit = false;
    EXPECT_EQ(list.Add(a, false), -2);
    EXPECT_FALSE(list.Has(a));
    EXPECT_EQ(list.GetVersion(), 0u);
    EXPECT_EQ(list.Add(a, true), 2);
    EXPECT_EQ(list.addedFlags, std::vector<bool>{true});
    EXPECT_EQ(a->added, std::vector<bool>{true});
    EXPECT_EQ(list.Remove(a, false), -2);
    EXPECT_TRUE(list.Has(a));
    EXPECT_EQ(list.Remove(a, true), 2);
    EXPECT_EQ(list.removedFlags, std::vector<bool>{true});

    // Force with an agreeing hook is an ordinary change.
    list.admit = true;
    EXPECT_EQ(list.Add(a, true), 1);
    EXPECT_EQ(list.addedFlags.back(), false);
}

TEST(PartList, ThrowingHooksUndoTheChange) {
    SharedList list;
    auto a = std::make_shared<Item>();
    auto b = std::make_shared<Item>();
    list.throwInAdded = true;
    // The list's hook throws after the item went in, so the item is taken out again and its own
    // OnAdded is not reached.
    EXPECT_EQ(list.Add(a, false), -4);
    EXPECT_FALSE(list.Has(a));
    EXPECT_TRUE(a->added.empty());
    EXPECT_EQ(list.GetVersion(), 2u);  // the append and the erase

    list.throwInAdded = false;
    b->throwOnAdded = true;
    // A throw from the item's hook, which comes later, is undone in the same way.
    EXPECT_EQ(list.Add(b, false), -4);
    EXPECT_FALSE(list.Has(b));

    auto c = std::make_shared<Item>();
    ASSERT_EQ(list.Add(a, false), 1);
    ASSERT_EQ(list.Add(c, false), 1);
    list.throwInRemoved = true;
    EXPECT_EQ(list.Remove(a, false), -4);
    // Undoing a removal appends the item instead of restoring its place: [a, c] becomes [c, a].
    // Code that relies on order must allow for this.
    EXPECT_EQ(list.Ids(), (std::vector<uint64_t>{c->GetId(), a->GetId()}));  // back, at the end
    EXPECT_TRUE(a->removed.empty());
}

// The expected codes match the result of the last entry, not the worst one: accept then refuse
// gives -2, while refuse then accept gives 1. An empty list gives -3, and forcing past refusals
// gives 2.
TEST(PartList, RemoveAllCombinesResults) {
    struct Case {
        std::vector<bool> admit;  // per entry, in list order
        bool force;
        int expected;
    };
    const std::vector<Case> cases = {
        {{}, false, -3},
        {{true, true}, false, 1},
        {{true, false}, false, -2},
        {{false, true}, false, 1},
        {{false, false}, true, 2},
    };
    for (const auto& c : cases) {
        struct SelectiveList : Vev::PartList<Item> {
            std::vector<uint64_t> refused;
            // The hook is not told an entry's position, so refusals are looked up by id.
            bool CanRemove(std::shared_ptr<Item> p, bool) override {
                return std::find(refused.begin(), refused.end(), p->GetId()) == refused.end();
            }
        } list;
        std::vector<std::shared_ptr<Item>> items;
        for (bool ok : c.admit) {
            items.push_back(std::make_shared<Item>());
            list.Add(items.back(), false);
            if (!ok) {
                list.refused.push_back(items.back()->GetId());
            }
        }
        EXPECT_EQ(list.RemoveAll(c.force), c.expected) << "entries " << c.admit.size();
    }
}

TEST(PartList, WeakEntriesDieAndAreCompactedOnce) {
    WeakList list;
    auto a = std::make_shared<Item>();
    const uint64_t id = a->GetId();
    ASSERT_EQ(list.Add(a, false), 1);
    ASSERT_EQ(list.GetVersion(), 1u);
    EXPECT_TRUE(list.Has(id));
    // Releases the last owner; the weak entry stays in the list but no longer leads to an item.
    a.reset();
    EXPECT_FALSE(list.Has(id));
    EXPECT_EQ(list.GetVersion(), 1u);  // reading by id does not compact
    // Taking a snapshot drops the dead entry and raises the version from 1 to 2. The second
    // snapshot finds nothing to drop, so the version stays at 2.
    EXPECT_TRUE(list.GetAll()->empty());
    EXPECT_EQ(list.GetVersion(), 2u);
    EXPECT_TRUE(list.GetAll()->empty());
    EXPECT_EQ(list.GetVersion(), 2u);
    EXPECT_EQ(list.Get(id), nullptr);
}

TEST(PartList, SnapshotsAndLookupByType) {
    struct Special : Item {};
    Vev::PartList<Item> list;
    auto plain = std::make_shared<Item>();
    auto first = std::make_shared<Special>();
    auto second = std::make_shared<Special>();
    list.Add(plain);
    list.Add(first);
    list.Add(second);
    auto snapshot = list.GetAll();
    list.Remove(plain);
    // A snapshot is not affected by later changes: it still holds three items when the list has
    // two.
    EXPECT_EQ(snapshot->size(), 3u);
    EXPECT_EQ(list.GetAll()->size(), 2u);
    // The search goes by type in list order, so removing the first match brings up the second.
    EXPECT_EQ(list.GetFirst<Special>(), first);
    list.Remove(first);
    EXPECT_EQ(list.GetFirst<Special>(), second);
    EXPECT_EQ(list.Get(second->GetId()), second);
}

}  // namespace
