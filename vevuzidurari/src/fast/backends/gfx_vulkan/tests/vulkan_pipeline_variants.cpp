// Programs, pipelines, the pipeline cache and list files and the warm-up on a real device
// (lavapipe under Xvfb); one process per test (see the folder's CMakeLists.txt).

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "VulkanChoices.h"
#include "VulkanState.h"
#include "backends/common/ShaderTemplate.h"
#include "VulkanTestSupport.h"
#include "fast/GfxRenderingAPIVK.h"
#include "testing/CombinerCases.h"
#include "testing/LogCapture.h"
#include "testing/TempDir.h"
#include "vev/config/ConsoleVariable.h"

namespace {

using namespace Testing::CombinerOption;
using Testing::CombinerCycle;

#define VK_TEST_HARNESS(h, ...)         \
    VkTest::Harness h{__VA_ARGS__};     \
    if (!h.Available()) {               \
        GTEST_SKIP() << h.SkipReason(); \
    }

const uint64_t kTexShade = CombinerCycle(0, Fast::SHADER_TEXEL0, Fast::SHADER_0, Fast::SHADER_INPUT_1, Fast::SHADER_0);
const uint64_t kShade = CombinerCycle(0, Fast::SHADER_0, Fast::SHADER_0, Fast::SHADER_0, Fast::SHADER_INPUT_1);

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string Text(const std::filesystem::path& path) {
    const auto bytes = ReadFile(path);
    return std::string(bytes.begin(), bytes.end());
}

bool WaitForWarmup(Fast::GfxRenderingAPIVK& api) {
    for (int i = 0; i < 6000 && api.GetPrebuildProgress() < 1.0f; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return api.GetPrebuildProgress() >= 1.0f;
}

TEST(VulkanPipelines, EveryProgramOfTheTableGetsItsPipelines) {
    VkTest::AppFolder app;
    VK_TEST_HARNESS(h);
    ASSERT_TRUE(h.Start());
    Fast::VulkanState& s = h.api->State();
    for (const Testing::CombinerCase& c : Testing::CombinerCases()) {
        SCOPED_TRACE(c.name);
        Fast::BuiltProgram program = s.BuildProgram(c.combinerId, c.optionFlags, true, c.srgb);
        ASSERT_NE(program.vs, VK_NULL_HANDLE);
        ASSERT_NE(program.fs, VK_NULL_HANDLE);
        for (uint32_t state : {0x11u, 0x31u, 0x71u, 0xB1u}) {
            EXPECT_NE(s.CreatePipeline(program, state), VK_NULL_HANDLE) << std::hex << state;
        }
    }
    EXPECT_EQ(s.pipelinesCreated.load(), static_cast<int>(4 * Testing::CombinerCases().size()));

    // A key is appended to the pipeline list the first time only, over all runs.
    s.RecordBuiltPipeline(kShade, 0x1FFFE0001ull, 0x31);
    s.RecordBuiltPipeline(kShade, 0x1FFFE0001ull, 0x31);
    s.RecordBuiltPipeline(kShade, 0x1FFFE0001ull, 0x71);
    char expected[128];
    std::snprintf(expected, sizeof expected, "%016llx 00000001fffe0001 31\n%016llx 00000001fffe0001 71\n",
                  static_cast<unsigned long long>(kShade), static_cast<unsigned long long>(kShade));
    EXPECT_EQ(Text(app.Path() / "vulkan_pipelines.txt"), expected);
}

TEST(VulkanPipelines, TheCacheFileIsSavedAtomicallyAndAcceptedNextTime) {
    VkTest::AppFolder app;
    const auto cacheFile = app.Path() / "vulkan_pipeline_cache.bin";
    {
        VK_TEST_HARNESS(h);
        ASSERT_TRUE(h.Start());
        Fast::VulkanState& s = h.api->State();
        EXPECT_EQ(s.pipelineCacheStatus, "none");
        Fast::BuiltProgram program = s.BuildProgram(kTexShade, kNoCustomShader | kAlpha, true, false);
        ASSERT_NE(s.CreatePipeline(program, 0x31), VK_NULL_HANDLE);
        s.SavePipelineCache(true);
        EXPECT_EQ(s.cacheSaves.load(), 1);
        EXPECT_FALSE(s.pipelineCacheDirty.load());
        EXPECT_FALSE(std::filesystem::exists(app.Path() / "vulkan_pipeline_cache.bin.tmp"));
        ASSERT_GE(std::filesystem::file_size(cacheFile), 32u);
        s.SavePipelineCache(true);  // nothing new: no second save
        EXPECT_EQ(s.cacheSaves.load(), 1);
    }
    VK_TEST_HARNESS(again);
    ASSERT_TRUE(again.Start());
    EXPECT_EQ(again.api->State().pipelineCacheStatus, "matches this driver");
    EXPECT_EQ(again.api->State().loadedCacheBytes, std::filesystem::file_size(cacheFile));
}

TEST(VulkanPipelines, AFailedSaveKeepsTheOldFile) {
    VkTest::AppFolder app;
    const auto cacheFile = app.Path() / "vulkan_pipeline_cache.bin";
    VK_TEST_HARNESS(h);
    ASSERT_TRUE(h.Start());
    Fast::VulkanState& s = h.api->State();
    Fast::BuiltProgram program = s.BuildProgram(kTexShade, kNoCustomShader | kAlpha, true, false);
    ASSERT_NE(s.CreatePipeline(program, 0x31), VK_NULL_HANDLE);
    s.SavePipelineCache(true);
    const std::vector<uint8_t> saved = ReadFile(cacheFile);
    ASSERT_FALSE(saved.empty());

    // A folder where the temporary file goes stops every writer, root too.
    std::filesystem::create_directories(app.Path() / "vulkan_pipeline_cache.bin.tmp" / "inside");
    ASSERT_NE(s.CreatePipeline(program, 0x71), VK_NULL_HANDLE);
    Testing::LogCapture log;
    s.SavePipelineCache(true);
    EXPECT_EQ(log.Count("Vulkan: could not save the pipeline cache to " + cacheFile.string() +
                        "; the previous file was kept"),
              1u)
        << log.Text();
    EXPECT_EQ(ReadFile(cacheFile), saved);
    EXPECT_TRUE(s.pipelineCacheDirty.load());  // the next due save tries again
    EXPECT_EQ(s.cacheSaves.load(), 1);
    EXPECT_TRUE(std::filesystem::is_directory(app.Path() / "vulkan_pipeline_cache.bin.tmp" / "inside"));
}

// A temporary that a run ending mid-save left behind, a file or a link, does not stop later saves;
// what a link names is left alone.
TEST(VulkanPipelines, AStaleTemporaryDoesNotStopTheSave) {
    VkTest::AppFolder app;
    const auto cacheFile = app.Path() / "vulkan_pipeline_cache.bin";
    const auto temporary = app.Path() / "vulkan_pipeline_cache.bin.tmp";
    const auto named = app.Path() / "named.bin";
    Testing::WriteText(named, "keep");
    for (const bool asLink : {false, true}) {
        SCOPED_TRACE(asLink ? "link" : "file");
        std::filesystem::remove(temporary);
        if (!asLink) {
            Testing::WriteText(temporary, "half a cache");
        } else if (!Testing::MakeSymlink(named, temporary).empty()) {
            continue;
        }
        VK_TEST_HARNESS(h);
        ASSERT_TRUE(h.Start());
        Fast::VulkanState& s = h.api->State();
        Fast::BuiltProgram program = s.BuildProgram(kTexShade, kNoCustomShader | kAlpha, true, false);
        ASSERT_NE(s.CreatePipeline(program, asLink ? 0x71 : 0x31), VK_NULL_HANDLE);
        s.SavePipelineCache(true);
        EXPECT_EQ(s.cacheSaves.load(), 1);
        EXPECT_FALSE(ReadFile(cacheFile).empty());
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(temporary)));
    }
    EXPECT_EQ(Testing::ReadText(named), "keep");
}

// PORT_VK_STATS turns the cache trace on.
TEST(VulkanPipelines, ShortAndForeignCacheFilesAreDiscarded) {
    VkTest::AppFolder app;
    const auto cacheFile = app.Path() / "vulkan_pipeline_cache.bin";
    std::ofstream(cacheFile, std::ios::binary) << std::string(31, 'x');
    {
        VK_TEST_HARNESS(h);
        testing::internal::CaptureStderr();
        ASSERT_TRUE(h.Start());
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("[vkcache] pipeline cache " + cacheFile.string() +
                           ": 0 KB unreadable (started empty); SPIR-V cache on\n"),
                  std::string::npos)
            << err;
        EXPECT_EQ(h.api->State().loadedCacheBytes, 0u);
    }
    // A header of version 1 with another vendor's id and the right size.
    std::string foreign(64, '\0');
    const uint32_t fields[4] = {32, 1, 0xDEAD, 0xBEEF};
    std::memcpy(foreign.data(), fields, sizeof fields);
    std::ofstream(cacheFile, std::ios::binary | std::ios::trunc) << foreign;
    VK_TEST_HARNESS(h);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(h.Start());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(": 0 KB from another driver or device (started empty); SPIR-V cache on\n"), std::string::npos)
        << err;
    EXPECT_EQ(h.api->State().pipelineCacheStatus, "from another driver or device (started empty)");
}

// A damaged cache file never reaches the driver: it is dropped with one warning, the cache starts
// empty, and the next save writes a sound one, which the run after accepts.
TEST(VulkanPipelines, DamagedCacheFilesAreDroppedAndRebuilt) {
    VkTest::AppFolder app;
    const auto cacheFile = app.Path() / "vulkan_pipeline_cache.bin";
    const struct {
        const char* name;
        void (*apply)(const std::filesystem::path& file);
    } damages[] = {
        {"truncated inside its header", [](const std::filesystem::path& f) { std::filesystem::resize_file(f, 20); }},
        {"empty", [](const std::filesystem::path& f) { std::filesystem::resize_file(f, 0); }},
        {"a bit flipped in the header's length",
         [](const std::filesystem::path& f) {
             std::fstream io(f, std::ios::binary | std::ios::in | std::ios::out);
             io.seekp(0);
             io.put(static_cast<char>(32 ^ 0x01));
         }},
        {"oversized past the limit",
         [](const std::filesystem::path& f) { std::filesystem::resize_file(f, Fast::kPipelineCacheMaxBytes + 1); }},
    };
    auto saveOne = [&] {
        VK_TEST_HARNESS(h);
        ASSERT_TRUE(h.Start());
        Fast::VulkanState& s = h.api->State();
        Fast::BuiltProgram program = s.BuildProgram(kTexShade, kNoCustomShader | kAlpha, true, false);
        ASSERT_NE(s.CreatePipeline(program, 0x31), VK_NULL_HANDLE);
        s.SavePipelineCache(true);
    };
    for (const auto& damage : damages) {
        saveOne();
        ASSERT_TRUE(std::filesystem::exists(cacheFile)) << damage.name;
        damage.apply(cacheFile);
        {
            Testing::LogCapture log;
            VK_TEST_HARNESS(h);
            ASSERT_TRUE(h.Start());
            EXPECT_EQ(h.api->State().pipelineCacheStatus, "unreadable (started empty)") << damage.name;
            EXPECT_EQ(h.api->State().loadedCacheBytes, 0u) << damage.name;
            EXPECT_EQ(log.Count("Vulkan: dropped the pipeline cache " + cacheFile.string() + " ("), 1u)
                << damage.name << log.Text();
            EXPECT_FALSE(std::filesystem::exists(cacheFile)) << damage.name;
        }
        saveOne();
        VK_TEST_HARNESS(again);
        ASSERT_TRUE(again.Start());
        EXPECT_EQ(again.api->State().pipelineCacheStatus, "matches this driver") << damage.name;
    }
}

// A program whose entry the SPIR-V cache holds is built without generating its sources; other
// flags make another program, generated anew.
TEST(VulkanPipelines, AWarmStartBuildsProgramsWithoutGeneratingSources) {
    VkTest::AppFolder app;
    {
        VK_TEST_HARNESS(h);
        ASSERT_TRUE(h.Start());
        Fast::BuiltProgram cold = h.api->State().BuildProgram(kTexShade, kNoCustomShader | kAlpha, true, false);
        ASSERT_NE(cold.vs, VK_NULL_HANDLE);
    }
    VK_TEST_HARNESS(h);
    ASSERT_TRUE(h.Start());
    Fast::VulkanState& s = h.api->State();
    const uint64_t generations = Fast::ShaderTemplateGenerations();
    Fast::BuiltProgram warm = s.BuildProgram(kTexShade, kNoCustomShader | kAlpha, true, false);
    ASSERT_NE(warm.vs, VK_NULL_HANDLE);
    ASSERT_NE(warm.fs, VK_NULL_HANDLE);
    EXPECT_EQ(Fast::ShaderTemplateGenerations(), generations);
    EXPECT_EQ(s.spirvHits.load(), 2);
    EXPECT_EQ(s.spirvCompiled.load(), 0);
    EXPECT_NE(s.CreatePipeline(warm, 0x31), VK_NULL_HANDLE);

    Fast::BuiltProgram srgb = s.BuildProgram(kTexShade, kNoCustomShader | kAlpha, true, true);
    EXPECT_NE(srgb.fs, VK_NULL_HANDLE);
    EXPECT_EQ(Fast::ShaderTemplateGenerations(), generations + 2);
}

// The shipped list (here a test list) and the pipeline list of the last run are built ahead.
const char* const kWarmupList =
    "# test list\n"
    "0000000000001f3f fffffffffffe0001 31\n"
    "0000000000001f3f fffffffffffe0001 71\n"
    "0000000000001f3f fffffffffffe0001 f1\n"
    "0000000000001000 fffffffffffe0000 11\n"
    "0000000000001000 fffffffffffe0000 14\n"
    "not a key\n";

TEST(VulkanPipelines, WarmupBuildsTheListsAhead) {
    VkTest::AppFolder app;
    std::ofstream(app.Path() / "vulkan_pipelines.txt") << "0000000000000f0f ffffffff00000005 31\n";
    VK_TEST_HARNESS(h, 160, 120, {{"port/vulkan_pipeline_warmup.txt", kWarmupList}});
    ASSERT_TRUE(h.Start());
    Fast::VulkanState& s = h.api->State();
    ASSERT_TRUE(s.dynamicDepth) << "lavapipe offers extended dynamic state";
    // The list's key keeps its full word; its program has the low 33 bits.
    EXPECT_EQ(s.knownPipelines.count(Fast::VulkanPipelineKey{0xF0F, 0xFFFFFFFF00000005ull, 0x31}), 1u);
    EXPECT_EQ(s.warmupStates[Fast::VulkanProgramId(0xF0F, 0x100000005ull)], (std::vector<uint32_t>{0x30, 0x31}));

    h.cvars->SetInteger("gMSAAValue", 6);
    const uint64_t listed = 0x0000000000000F0Full;
    ASSERT_TRUE(h.api->StartProgramPrebuild({{kTexShade, 0xFFFFFFFFFFFE0001ull}, {listed, 0xFFFFFFFF00000005ull}}));
    std::vector<Fast::PrebuildEntry> queue;
    {
        std::lock_guard lock(s.prebuildMutex);
        queue = s.prebuildQueue;
        EXPECT_EQ(s.prebuildTotal, queue.size());
    }
    // The caller's ids first (reduced), then the warm-up programs in ascending order, each once.
    ASSERT_EQ(queue.size(), 4u);
    EXPECT_EQ(queue[0].id, (Fast::VulkanProgramId{kTexShade, 0x1FFFE0001ull}));
    EXPECT_TRUE(queue[0].states.empty());
    EXPECT_EQ(queue[1].id, (Fast::VulkanProgramId{listed, 0x100000005ull}));
    // Dynamic depth folds the depth bits: 0x30 becomes the warm-up's sample count with depth.
    EXPECT_EQ(queue[1].states, (std::vector<uint32_t>{s.warmupSamples | 0x10, 0x11}));
    EXPECT_EQ(queue[2].id, (Fast::VulkanProgramId{0x1000, 0x1FFFE0000ull}));
    EXPECT_EQ(queue[2].states, (std::vector<uint32_t>{0x11, s.warmupSamples | 0x10}));
    EXPECT_EQ(queue[3].id, (Fast::VulkanProgramId{0x1F3F, 0x1FFFE0001ull}));
    EXPECT_EQ(queue[3].states, (std::vector<uint32_t>{0x11}));  // 0x31, 0x71 and 0xF1 are one pipeline

    ASSERT_TRUE(WaitForWarmup(*h.api));
    {
        std::unique_lock lock(s.prebuildMutex);
        // The last worker saves the cache after it stopped counting itself, then notifies.
        s.prebuildCondition.wait_for(lock, std::chrono::seconds(60),
                                     [&] { return s.prebuildActive == 0 && s.cacheSaves.load() >= 1; });
        EXPECT_EQ(s.prebuildActive, 0);
        EXPECT_EQ(s.prebuiltCount, 4u);
        ASSERT_EQ(s.prebuiltPrograms.count(queue[3].id), 1u);
        const Fast::BuiltProgram& built = s.prebuiltPrograms[queue[3].id];
        ASSERT_EQ(built.pipelines.size(), 1u);
        EXPECT_NE(built.pipelines.at(0x11), VK_NULL_HANDLE);
    }
    EXPECT_GE(s.cacheSaves.load(), 1);  // the last worker saved
    const size_t workers = s.prebuildWorkers.size();

    // The main thread takes a program built with its settings, and builds anew otherwise.
    bool prebuilt = false;
    Fast::BuiltProgram taken = s.TakeOrBuildProgram(0x1F3F, 0x1FFFE0001ull, true, false, &prebuilt);
    EXPECT_TRUE(prebuilt);
    EXPECT_EQ(taken.pipelines.count(0x11), 1u);
    taken = s.TakeOrBuildProgram(0x1000, 0x1FFFE0000ull, false, false, &prebuilt);
    EXPECT_FALSE(prebuilt);
    EXPECT_NE(taken.vs, VK_NULL_HANDLE);
    taken = s.TakeOrBuildProgram(0x1000, 0x1FFFF0000ull, true, false, &prebuilt);
    EXPECT_FALSE(prebuilt);
    {
        std::lock_guard lock(s.prebuildMutex);
        EXPECT_EQ(s.programsClaimed.count(Fast::VulkanProgramId(0x1000, 0x1FFFF0000ull)), 1u);  // no worker builds it later
    }

    // A second call only appends what is new, and starts no more workers.
    ASSERT_TRUE(h.api->StartProgramPrebuild({{kTexShade, 0xFFFFFFFFFFFE0001ull}, {kShade, kNoCustomShader}}));
    {
        std::lock_guard lock(s.prebuildMutex);
        ASSERT_EQ(s.prebuildQueue.size(), 5u);
        EXPECT_EQ(s.prebuildQueue[4].id, (Fast::VulkanProgramId{kShade, kNoCustomShader}));
        EXPECT_EQ(s.prebuildTotal, 5u);
    }
    EXPECT_EQ(s.prebuildWorkers.size(), workers);

    // A program in flight: the main thread waits for the worker's copy and takes it. (Had it not
    // waited, it would have found no copy and built its own: the worker's pause only makes the wait
    // the likely order, and either order takes the worker's copy.)
    const Fast::VulkanProgramId inFlight{kShade, kNoCustomShader | kAlpha};
    {
        std::lock_guard lock(s.prebuildMutex);
        s.prebuildInFlight.insert(inFlight);
    }
    std::thread worker([&] {
        Fast::BuiltProgram built = s.BuildProgram(inFlight.first, inFlight.second, true, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::lock_guard lock(s.prebuildMutex);
        s.prebuildInFlight.erase(inFlight);
        s.prebuiltPrograms[inFlight] = std::move(built);
        s.prebuildCondition.notify_all();
    });
    taken = s.TakeOrBuildProgram(inFlight.first, inFlight.second, true, false, &prebuilt);
    worker.join();
    EXPECT_TRUE(prebuilt);
}

TEST(VulkanPipelines, WarmupKeepsDepthStatesApartWithoutDynamicDepth) {
    VkTest::AppFolder app;
    VK_TEST_HARNESS(h, 160, 120, {{"port/vulkan_pipeline_warmup.txt", kWarmupList}});
    ASSERT_TRUE(h.Start());
    Fast::VulkanState& s = h.api->State();
    EXPECT_FALSE(s.dynamicDepth);
    ASSERT_TRUE(h.api->StartProgramPrebuild({}));
    {
        std::lock_guard lock(s.prebuildMutex);
        ASSERT_EQ(s.prebuildQueue.size(), 2u);
        EXPECT_EQ(s.prebuildQueue[1].states, (std::vector<uint32_t>{0x31, 0x71, 0xF1}));
    }
    ASSERT_TRUE(WaitForWarmup(*h.api));
}

// PORT_SHADER_THREADS=2 and a long list: the destructor ends the warm-up early and still saves.
// Each worker is held before its first build until the destructor asks the workers to stop, so
// that the destructor meets unfinished work however fast the machine builds. (Should it never ask,
// the hold gives up after a while and the whole list gets built, which fails below.)
TEST(VulkanPipelines, TheDestructorStopsTheWorkersAndSaves) {
    VkTest::AppFolder app;
    std::string list;
    for (int i = 0; i < 48; i++) {
        char line[64];
        std::snprintf(line, sizeof line, "%016llx fffffffffffe0001 31\n",
                      static_cast<unsigned long long>(kTexShade + (static_cast<uint64_t>(i) << 12)));
        list += line;
    }
    Testing::LogCapture log;
    bool gaveUp = false;  // under the warm-up's lock
    {
        VK_TEST_HARNESS(h, 160, 120, {{"port/vulkan_pipeline_warmup.txt", list}});
        ASSERT_TRUE(h.Start());
        Fast::VulkanState& s = h.api->State();
        Fast::BuiltProgram program = s.BuildProgram(kShade, kNoCustomShader, true, false);
        ASSERT_NE(s.CreatePipeline(program, 0x11), VK_NULL_HANDLE);  // something to save
        s.prebuildBeforeBuild = [&s, &gaveUp] {
            std::unique_lock lock(s.prebuildMutex);
            if (!gaveUp && !s.prebuildCondition.wait_for(lock, std::chrono::seconds(20),
                                                          [&s] { return s.prebuildStop.load(); })) {
                gaveUp = true;
            }
        };
        ASSERT_TRUE(h.api->StartProgramPrebuild({}));
        EXPECT_EQ(s.prebuildWorkers.size(), 2u);
    }
    EXPECT_TRUE(std::filesystem::exists(app.Path() / "vulkan_pipeline_cache.bin"));
    std::smatch m;
    const std::string text = log.Text();
    ASSERT_TRUE(std::regex_search(text, m, std::regex("Vulkan warm-up: (\\d+) programs, (\\d+) built ahead"))) << text;
    EXPECT_EQ(m[1].str(), "48");
    EXPECT_LT(std::stoi(m[2].str()), 48);
}

}  // namespace
