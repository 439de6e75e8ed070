/*
 * Tests loads that ResourceManager runs as tasks on a ThreadPool with one worker, so the queue
 * order is predictable and a task waiting on its own pool would hang if mishandled. The fixture
 * packs small files into an archive. Tests hold the worker to pile up loads, release it, and then
 * read futures, log text or cache state. Passes queued on the pool are followed by Drain before
 * their effects are checked. The last test needs no archive and checks that a failed start leaves
 * the pool usable.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "ManagerSupport.h"
#include "vev/core/Context.h"
#include "vev/core/ThreadPool.h"
#include "vev/resource/type/Shader.h"

using namespace Vev;
using namespace ResourceTest;
using namespace std::chrono_literals;

namespace {

constexpr uint32_t kShader = static_cast<uint32_t>(ResourceType::Shader);
constexpr uint32_t kJson = static_cast<uint32_t>(ResourceType::Json);

std::string TextOf(const std::shared_ptr<IResource>& resource) {
    // The cast is unchecked, so pass shader resources only. A failed load yields "<null>" and
    // shows up as a mismatch instead of a null dereference.
    return resource == nullptr ? "<null>" : static_cast<Shader*>(resource.get())->Data;
}

template <typename F> bool IsReady(const F& future) {
    return future.wait_for(0s) == std::future_status::ready;
}

// A manager on a pool with a single worker: the case where a task that waits for another task of
// the pool could hang.
class AsyncTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Entries entries;
        for (const char* name : {"s/a.glsl", "s/b.glsl", "s/c.glsl", "s/d.glsl"}) {
            // The body of each file is its own path, so the loaded text tells which file was read.
            entries.push_back({name, WithHeader(kShader, name)});
        }
        // Three bytes cannot hold the 64-byte header, so this load gives null. The JSON file below
        // has a full header and throws when its body is parsed.
        entries.push_back({"s/broken.glsl", Bytes({1, 2, 3})});
        entries.push_back({"j/bad.json", WithHeader(kJson, "{")});
        MakeZip(mDir / "a.n2r", entries);
        mPool = std::make_shared<ThreadPool>(1);
        mManager = MakeManager({{mDir / "a.n2r"}, {}, nullptr, mPool});
    }

    // Holds the only worker until the returned promise is fulfilled.
    std::shared_ptr<std::promise<void>> BlockWorker() {
        // The task shares ownership of started, so the promise stays alive until set_value has
        // finished, even if the caller has already moved on.
        auto release = std::make_shared<std::promise<void>>();
        auto started = std::make_shared<std::promise<void>>();
        auto gate = release->get_future().share();
        mPool->GetThreadPool()->Submit([gate, started]() {
            started->set_value();
            gate.wait();
        }, 32767);
        // Without this wait the worker might still be free and take the loads queued next.
        // Destroying the returned promise unfulfilled also opens the gate, so a test that exits
        // early does not leave the worker stuck.
        started->get_future().wait();
        return release;
    }

    // Waits until every task queued so far at priority 0 or above has run.
    void Drain() { mPool->GetThreadPool()->Submit([]() {}, -32768).get(); }

    // Members are released in reverse order: the manager before the pool, and both before the
    // directory that holds the archive.
    TempDir mDir;
    std::shared_ptr<ThreadPool> mPool;
    std::shared_ptr<ResourceManager> mManager;
};

}  // namespace

TEST_F(AsyncTest, LoadsRunByPriorityAndFuturesCarryTheResults) {
    LogCapture log;
    auto release = BlockWorker();
    // Queued with priorities 1, 500 and 20, the loads must run as 500, 20, 1, that is b, c, a.
    auto low = mManager->LoadResourceAsyncAtPath("s/a.glsl", false, 1);
    auto high = mManager->LoadResourceAsyncAtPath("s/b.glsl", false, 500);
    auto middle = mManager->LoadResourceAsyncAtPath("s/c.glsl", false, 20);
    EXPECT_FALSE(IsReady(low));
    release->set_value();

    EXPECT_EQ(TextOf(low.get()), std::string("s/a.glsl"));
    EXPECT_EQ(TextOf(high.get()), std::string("s/b.glsl"));
    EXPECT_EQ(TextOf(middle.get()), std::string("s/c.glsl"));
    const std::string text = log.Text();
    const size_t b = text.find("Loaded Resource s/b.glsl");
    const size_t c = text.find("Loaded Resource s/c.glsl");
    const size_t a = text.find("Loaded Resource s/a.glsl");
    // A missing line gives npos, the largest size_t. Checking a alone is enough, because b < c < a
    // then fails if b or c was not found.
    ASSERT_NE(a, std::string::npos);
    EXPECT_LT(b, c);
    EXPECT_LT(c, a);

    // A usable cached resource comes back as a ready future, without a task; a dirty one does not.
    auto again = mManager->LoadResourceAsyncAtPath("s/a.glsl");
    EXPECT_TRUE(IsReady(again));
    EXPECT_EQ(again.get(), low.get());
    low.get()->Dirty();
    // With the worker held, the reload cannot finish before IsReady looks at it.
    auto release2 = BlockWorker();
    auto reload = mManager->LoadResourceAsyncAtPath("s/a.glsl");
    EXPECT_FALSE(IsReady(reload));
    release2->set_value();
    // low still owns the old object, so the new one cannot have the same address by chance.
    EXPECT_NE(reload.get(), low.get());

    // The waiting load overtakes queued work; a task's exception comes out of the future.
    EXPECT_EQ(TextOf(mManager->LoadResourceAtPath("s/d.glsl")), std::string("s/d.glsl"));
    EXPECT_ANY_THROW(mManager->LoadResourceAsyncAtPath("j/bad.json").get());
    EXPECT_ANY_THROW(mManager->LoadResourceAtPath("j/bad.json"));
}

TEST_F(AsyncTest, NvrPrefixDropsTheCallersInitData) {
    auto wrong = std::make_shared<ResourceInitData>();
    // If this type were used, the shader's bytes would go to the JSON factory.
    wrong->Type = kJson;
    wrong->ResourceVersion = 0;
    auto resource = mManager->LoadResourceAsyncAtPath("__NVR__s/a.glsl", false, 0, wrong).get();
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(resource->GetInitData()->Type, kShader);
    EXPECT_NE(resource->GetInitData(), wrong);
}

TEST_F(AsyncTest, BatchLoadsOnASingleWorkerDoNotHang) {
    auto all = mManager->LoadDirectory("s/*");
    const auto paths = mManager->GetArchiveManager()->ListFiles("s/*");
    ASSERT_EQ(all->size(), paths->size());
    // Four readable files plus the broken one, which keeps its slot as null so that results line
    // up with the listed paths.
    ASSERT_EQ(all->size(), 5u);
    for (size_t i = 0; i < paths->size(); i++) {
        if (paths->at(i) == "s/broken.glsl") {
            EXPECT_EQ(all->at(i), nullptr);
        } else {
            EXPECT_EQ(TextOf(all->at(i)), paths->at(i));
        }
    }
    EXPECT_TRUE(mManager->LoadDirectory("nothing/*")->empty());

    // A task of the pool that waits for loads of its own pool, directly and through futures.
    auto nested = mPool->GetThreadPool()->Submit([this]() {
        auto viaFuture = mManager->LoadResourceAsyncAtPath("s/c.glsl", true, 3);
        auto batch = mManager->LoadDirectoryAsync("s/[ab].glsl", 2).get();
        return TextOf(mManager->LoadResourceAtPath("s/d.glsl")) + "|" + TextOf(viaFuture.get()) + "|" +
               std::to_string(batch->size());
    });
    // The bounded wait comes first because get() alone would block without limit on a hung task.
    // The final 2 counts s/a.glsl and s/b.glsl, matched by [ab].
    ASSERT_EQ(nested.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(nested.get(), "s/d.glsl|s/c.glsl|2");
}

TEST_F(AsyncTest, DirtyAndUnloadPasses) {
    auto loaded = mManager->LoadResourceAtPath("s/a.glsl");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(mManager->LoadResourceAtPath("s/broken.glsl"), nullptr);

    mManager->DirtyDirectory("s/*");
    Drain();
    EXPECT_TRUE(loaded->IsDirty());
    EXPECT_EQ(mManager->LookUpCache("s/a.glsl").index(), 1u);       // kept, flagged
    EXPECT_EQ(mManager->LookUpCache("s/broken.glsl").index(), 0u);  // failure dropped
    EXPECT_EQ(std::get<0>(mManager->LookUpCache("s/broken.glsl")), ResourceCacheError::NoEntry);
    // s/b.glsl was not loaded before, and the dirty pass must not create an entry for it.
    EXPECT_EQ(std::get<0>(mManager->LookUpCache("s/b.glsl")), ResourceCacheError::NoEntry);
    auto fresh = mManager->LoadResourceAtPath("s/a.glsl");
    EXPECT_NE(fresh, loaded);

    // Unload passes work on the default owner's entries only.
    auto owned = mManager->LoadResource(ResourceIdentifier("s/b.glsl", 42));
    ASSERT_NE(owned, nullptr);
    // The filter names owner 42, yet the default owner's s/a.glsl is dropped and the s/b.glsl of
    // owner 42 stays.
    mManager->UnloadResourcesAsync(ResourceFilter({"s/*"}, {}, 42, nullptr), 5);
    Drain();
    EXPECT_EQ(std::get<0>(mManager->LookUpCache("s/a.glsl")), ResourceCacheError::NoEntry);
    EXPECT_EQ(mManager->GetCachedResource(ResourceIdentifier("s/b.glsl", 42)), owned);

    mManager->LoadResourceAtPath("s/c.glsl");
    mManager->UnloadDirectory("s/c*");
    // There is no Drain here: the entry must be gone by the time UnloadDirectory returns.
    EXPECT_EQ(std::get<0>(mManager->LookUpCache("s/c.glsl")), ResourceCacheError::NoEntry);
}

TEST(AsyncSetUp, FailedStartUpLeavesThePoolRunning) {
    auto pool = std::make_shared<ThreadPool>(1);
    auto manager = std::make_shared<ResourceManager>(pool);
    EXPECT_THROW(manager->Init(nlohmann::json{{"archivePaths", nlohmann::json::array()}}), std::runtime_error);
    EXPECT_FALSE(pool->GetThreadPool()->IsPaused());
    // Running a real task shows that the worker still takes work, which the paused flag alone
    // would not prove.
    auto ran = pool->GetThreadPool()->Submit([]() { return 7; });
    ASSERT_EQ(ran.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(ran.get(), 7);
}
