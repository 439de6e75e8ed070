/*
 * Checks that parts draw unique, increasing ids, also from several threads at once, and that a
 * part refers to its context without owning it.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "vev/core/Context.h"
#include "vev/core/Part.h"

namespace {

TEST(Part, IdsAreTakenInOrderAndNeverShared) {
    Vev::Part a;
    Vev::Part b;
    EXPECT_EQ(b.GetId(), a.GetId() + 1);
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a == a);

    std::vector<std::vector<uint64_t>> ids(8);
    std::vector<std::thread> threads;
    for (auto& bucket : ids) {
        // Each thread fills its own bucket, so the id counter is the only thing they share.
        threads.emplace_back([&bucket] {
            for (int i = 0; i < 1000; i++) {
                bucket.push_back(Vev::Part().GetId());
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    std::set<uint64_t> all;
    for (const auto& bucket : ids) {
        all.insert(bucket.begin(), bucket.end());
    }
    // Eight threads take 1000 ids each; one duplicate would make the set smaller than 8000.
    EXPECT_EQ(all.size(), 8000u);
}

TEST(Part, ContextLinkIsWeak) {
    Vev::Part part;
    EXPECT_EQ(part.GetContext(), nullptr);
    part.SetContext(nullptr);
    EXPECT_EQ(part.GetContext(), nullptr);

    auto context = Vev::Context::CreateInstance("Test", "test");
    Vev::Part bound(context);
    EXPECT_EQ(bound.GetContext(), context);
    EXPECT_EQ(context.use_count(), 1);  // the part does not keep its context alive
    bound.SetContext(nullptr);
    EXPECT_EQ(bound.GetContext(), nullptr);
    part.SetContext(context);
    // This drops the only owner, so the part's link must now read as null.
    context.reset();
    EXPECT_EQ(part.GetContext(), nullptr);
}

}  // namespace
