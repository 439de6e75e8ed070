#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ManagerSupport.h"
#include "vev/resource/factory/ShaderFactory.h"
#include "vev/core/Context.h"
#include "vev/resource/type/Json.h"
#include "vev/resource/type/Shader.h"

using namespace Vev;
using namespace ResourceTest;

namespace {

constexpr uint32_t kShader = static_cast<uint32_t>(ResourceType::Shader);
constexpr uint32_t kJson = static_cast<uint32_t>(ResourceType::Json);

std::string ShaderFile(const std::string& text) {
    return WithHeader(kShader, text);
}

std::string TextOf(const std::shared_ptr<IResource>& resource) {
    if (resource == nullptr) {
        return "<null>";
    }
    return static_cast<Shader*>(resource.get())->Data;
}

bool IsLoadFailed(const ResourceCacheEntry& entry) {
    return entry.index() == 0 && std::get<0>(entry) == ResourceCacheError::LoadFailed;
}

bool IsNoEntry(const ResourceCacheEntry& entry) {
    return entry.index() == 0 && std::get<0>(entry) == ResourceCacheError::NoEntry;
}

// Two archives: a zip added first and a folder added after it.
class ManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        MakeZip(mDir / "base.n2r", {
                                       {"s/plain.glsl", ShaderFile("plain")},
                                       {"alt/s/plain.glsl", ShaderFile("alt plain")},
                                       {"s/other.glsl", ShaderFile("other")},
                                       {"s/broken.glsl", Bytes({1, 2, 3})},
                                       {"alias/self.meta", R"({"type": "Shader", "version": 0})"},
                                       {"alias/self", "raw self text"},
                                       {"alias/to.meta", R"({"type": "Shader", "version": 0, "path": "s/target.txt"})"},
                                       {"s/target.txt", "target text"},
                                       {"s/overridden.meta", R"({"type": "Shader", "version": 0, "path": "s/target.txt"})"},
                                   });
        mDir.WriteFile("mod/s/overridden", ShaderFile("real file wins"));
        mDir.WriteFile("mod/cfg/a.json", WithHeader(kJson, "{\"a\": 1}"));
        mManager = MakeManager({{mDir / "base.n2r", mDir / "mod"}});
    }

    TempDir mDir;
    std::shared_ptr<ResourceManager> mManager;
};

}  // namespace

TEST_F(ManagerTest, LoadsThroughTheCacheAndSharesOneObject) {
    auto first = mManager->LoadResourceProcessSync("s/plain.glsl");
    EXPECT_EQ(TextOf(first), "plain");
    EXPECT_EQ(mManager->LoadResourceProcessSync("s/plain.glsl"), first);
    EXPECT_EQ(mManager->GetCachedResource("s/plain.glsl"), first);

    // A hash key, another owner and another source archive are entries of their own.
    auto byHash = mManager->LoadResourceProcess(ResourceIdentifier(Crc64("s/plain.glsl")));
    EXPECT_EQ(TextOf(byHash), "plain");
    EXPECT_NE(byHash, first);
    auto owned = mManager->LoadResourceProcess(ResourceIdentifier("s/plain.glsl", 7));
    EXPECT_NE(owned, first);
    auto zip = mManager->GetArchiveManager()->GetArchives()->at(0);
    auto fromZip = mManager->LoadResourceProcess(ResourceIdentifier("s/plain.glsl", 0, zip));
    EXPECT_NE(fromZip, first);
    EXPECT_EQ(TextOf(fromZip), "plain");
    auto hashFromZip = mManager->LoadResourceProcess(ResourceIdentifier(Crc64("s/other.glsl"), 0, zip));
    EXPECT_EQ(TextOf(hashFromZip), "other");

    // Dirty resources are never handed out again; holders keep theirs.
    first->Dirty();
    EXPECT_EQ(mManager->GetCachedResource("s/plain.glsl"), nullptr);
    auto second = mManager->LoadResourceProcessSync("s/plain.glsl");
    EXPECT_NE(second, first);
    EXPECT_EQ(TextOf(first), "plain");

    mManager->UnloadResource("s/plain.glsl");
    EXPECT_TRUE(IsNoEntry(mManager->LookUpCache("s/plain.glsl")));
    mManager->UnloadResource("never/loaded");

    auto json = std::make_shared<Json>();
    mManager->CacheResource("made/by/hand", json);
    EXPECT_EQ(mManager->LoadResourceProcessSync("made/by/hand"), json);
}

TEST_F(ManagerTest, FailuresAreRecordedAndRetried) {
    LogCapture log;
    EXPECT_EQ(mManager->LoadResourceProcessSync(""), nullptr);
    EXPECT_TRUE(IsLoadFailed(mManager->LookUpCache("")));

    EXPECT_EQ(mManager->LoadResourceProcessSync("missing.glsl"), nullptr);
    EXPECT_EQ(mManager->LoadResourceProcessSync("missing.glsl"), nullptr);
    EXPECT_EQ(log.Count("Failed to load resource file at path missing.glsl"), 2u);
    EXPECT_TRUE(IsLoadFailed(mManager->LookUpCache("missing.glsl")));

    EXPECT_EQ(mManager->LoadResourceProcessSync("s/broken.glsl"), nullptr);
    EXPECT_TRUE(log.Has("Resource load FAILED s/broken.glsl on ResourceManager"));
    EXPECT_TRUE(IsLoadFailed(mManager->LookUpCache("s/broken.glsl")));

    const uint64_t unknown = Crc64("nowhere");
    EXPECT_EQ(mManager->LoadResourceProcess(ResourceIdentifier(unknown)), nullptr);
    EXPECT_TRUE(log.Has("Failed to load resource file at hash " + std::to_string(unknown)));

    // A missing file logs the look for its meta file, the look for itself and the failure, nothing
    // more.
    {
        LogCapture alone("%v");
        EXPECT_EQ(mManager->LoadResourceProcessSync("absent.glsl"), nullptr);
        EXPECT_EQ(alone.Text(), "Could not load File absent.glsl.meta in ResourceManager\n"
                                "Could not load File absent.glsl in ResourceManager\n"
                                "Failed to load resource file at path absent.glsl\n");
    }

    // A parse error leaves no entry and reaches the caller.
    const std::string bad = WithHeader(kJson, "{\"a\": ");
    ASSERT_TRUE(mManager->GetArchiveManager()->WriteFile(
        mManager->GetArchiveManager()->GetArchiveFromFile("cfg/a.json"), "cfg/bad.json",
        std::vector<uint8_t>(bad.begin(), bad.end())));
    EXPECT_ANY_THROW(mManager->LoadResourceProcessSync("cfg/bad.json"));
    EXPECT_TRUE(IsNoEntry(mManager->LookUpCache("cfg/bad.json")));
}

TEST_F(ManagerTest, NvrPrefixIsStripped) {
    EXPECT_TRUE(ResourceManager::HasNvrPrefix("__NVR__x"));
    EXPECT_FALSE(ResourceManager::HasNvrPrefix("__NVR"));
    EXPECT_FALSE(ResourceManager::HasNvrPrefix("x__NVR__"));
    auto stripped = mManager->LoadResourceProcessSync("__NVR__s/plain.glsl");
    EXPECT_EQ(TextOf(stripped), "plain");
    EXPECT_EQ(mManager->GetCachedResource("s/plain.glsl"), stripped);
    EXPECT_TRUE(IsNoEntry(mManager->LookUpCache("__NVR__s/plain.glsl")));
    EXPECT_EQ(mManager->LoadResourceProcessSync("__NVR____NVR__s/plain.glsl"), stripped);
    EXPECT_EQ(mManager->LoadResourceProcessSync("__NVR__"), nullptr);
    EXPECT_TRUE(IsLoadFailed(mManager->LookUpCache("")));
}

TEST_F(ManagerTest, AlternateAssets) {
    mManager->SetAltAssetsEnabled(true);
    auto alt = mManager->LoadResourceProcessSync("s/plain.glsl");
    EXPECT_EQ(TextOf(alt), "alt plain");
    EXPECT_TRUE(IsNoEntry(mManager->LookUpCache("s/plain.glsl", true)));
    EXPECT_EQ(mManager->GetCachedResource("alt/s/plain.glsl"), alt);
    EXPECT_EQ(mManager->GetCachedResource("s/plain.glsl"), alt);
    EXPECT_EQ(TextOf(mManager->LoadResourceProcessSync("s/plain.glsl", true)), "plain");

    // A missing alternate is answered from its failure entry afterwards.
    LogCapture log;
    EXPECT_EQ(TextOf(mManager->LoadResourceProcessSync("s/other.glsl")), "other");
    EXPECT_TRUE(IsLoadFailed(mManager->LookUpCache("alt/s/other.glsl", true)));
    const size_t tries = log.Count("Could not load File alt/s/other.glsl");
    mManager->UnloadResource("s/other.glsl");
    EXPECT_EQ(TextOf(mManager->LoadResourceProcessSync("s/other.glsl")), "other");
    EXPECT_EQ(log.Count("Could not load File alt/s/other.glsl"), tries);

    // A hash key has no path to put "alt/" before: no alternate is looked for.
    EXPECT_EQ(TextOf(mManager->LoadResourceProcess(ResourceIdentifier(Crc64("s/other.glsl")))), "other");
    EXPECT_FALSE(log.Has("Could not load File alt/ in"));
    EXPECT_TRUE(IsNoEntry(mManager->LookUpCache("alt/", true)));

    // Caller-made init data names the resource that was made, not the alternate that was missing.
    mManager->UnloadResource("s/other.glsl");
    auto initData = std::make_shared<ResourceInitData>();
    initData->Type = kShader;
    initData->ResourceVersion = 0;
    auto made = mManager->LoadResourceProcessSync("s/other.glsl", false, initData);
    EXPECT_EQ(TextOf(made), "other");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetInitData()->Identifier.GetPath(), "s/other.glsl");

    mManager->SetAltAssetsEnabled(false);
    EXPECT_EQ(TextOf(mManager->LoadResourceProcessSync("s/plain.glsl")), "plain");
}

TEST_F(ManagerTest, MetaAliases) {
    // No "path": the file at the requested path is read with the meta file's init data.
    EXPECT_EQ(TextOf(mManager->LoadResourceProcessSync("alias/self")), "raw self text");
    auto aliased = mManager->LoadResourceProcessSync("alias/to");
    EXPECT_EQ(TextOf(aliased), "target text");
    EXPECT_TRUE(IsNoEntry(mManager->LookUpCache("s/target.txt")));
    // By hash: the path is known from the meta file.
    EXPECT_EQ(TextOf(mManager->LoadResourceProcess(ResourceIdentifier(Crc64("alias/to")))), "target text");

    // A real file in a later archive beats an alias in an earlier one.
    LogCapture log;
    EXPECT_EQ(TextOf(mManager->LoadResourceProcessSync("s/overridden")), "real file wins");
    EXPECT_TRUE(log.Has("Alias s/overridden -> s/target.txt not taken: target ranks 0 against 1 at the requested path"));
}

TEST_F(ManagerTest, QueriesAndWriteBack) {
    EXPECT_EQ(mManager->GetResourceSizeAtPath("s/other.glsl"), 5u);
    EXPECT_EQ(mManager->GetResourceSizeByHash(Crc64("s/other.glsl")), 5u);
    EXPECT_FALSE(mManager->GetResourceIsCustomAtPath("s/other.glsl"));
    EXPECT_EQ(*static_cast<std::string*>(mManager->LoadResourceDataAtPath("s/other.glsl")), std::string("other"));
    EXPECT_EQ(mManager->GetResourceSizeAtPath("none"), 0u);
    EXPECT_EQ(mManager->LoadResourceDataByHash(Crc64("none")), nullptr);
    EXPECT_TRUE(IsLoadFailed(mManager->LookUpCache("none")));

    // Written into the archive that serves the path; the cached copy is dropped.
    auto before = mManager->LoadResourceAtPath("cfg/a.json");
    ASSERT_NE(before, nullptr);
    const std::string updated = WithHeader(kJson, "{\"a\": 2}");
    ASSERT_TRUE(mManager->WriteResourceFile(ResourceIdentifier("cfg/a.json"),
                                            std::vector<uint8_t>(updated.begin(), updated.end()), true));
    auto after = mManager->LoadResourceAtPath("cfg/a.json");
    EXPECT_EQ(static_cast<Json*>(after.get())->Data["a"], 2);
    EXPECT_EQ(ReadBytes(mDir / "mod/cfg/a.json").size(), updated.size());

    // Into the zip, by hash.
    const std::string shader = ShaderFile("rewritten");
    EXPECT_TRUE(mManager->WriteResourceFile(Crc64("s/other.glsl"), std::vector<uint8_t>(shader.begin(), shader.end()),
                                            false));
    EXPECT_EQ(TextOf(mManager->LoadResourceAtPath("s/other.glsl")), "other");  // still cached
    mManager->UnloadResource("s/other.glsl");
    EXPECT_EQ(TextOf(mManager->LoadResourceAtPath("s/other.glsl")), "rewritten");

    EXPECT_FALSE(mManager->WriteResourceFile(Crc64("unknown path"), {1}, true));
    EXPECT_FALSE(mManager->WriteResourceFile(ResourceIdentifier("not/in/any/archive"), {1}, true));
}

TEST(ManagerSetUp, StartUpOutcomes) {
    const auto image = MakeZipImage({{"b.txt", "b"}});
    // The built-in archive alone is enough, with or without configured paths.
    auto onlyBuiltIn = std::make_shared<ResourceManager>(nullptr);
    onlyBuiltIn->SetBuiltInArchive("b (built in)", image.data(), image.size());
    onlyBuiltIn->Init(nlohmann::json::object());
    EXPECT_TRUE(onlyBuiltIn->IsInitialized());
    EXPECT_TRUE(onlyBuiltIn->GetArchiveManager()->HasFile("b.txt"));

    auto nothing = std::make_shared<ResourceManager>(nullptr);
    try {
        nothing->Init(nlohmann::json{{"archivePaths", {"/no/such/folder"}}});
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Failed to initialize ArchiveManager");
    }
    EXPECT_FALSE(nothing->IsInitialized());

    auto wrongType = std::make_shared<ResourceManager>(nullptr);
    EXPECT_THROW(wrongType->Init(nlohmann::json{{"archivePaths", {1, 2}}}), nlohmann::json::type_error);
}

namespace {

// A manager over one zip with one file at `path`, of a type of its own that only `factory` reads;
// the file's text is the path's last part.
std::shared_ptr<ResourceManager> ManagerWithFactory(const TempDir& dir, const std::string& path, uint32_t type,
                                                    const std::string& typeName,
                                                    std::shared_ptr<ResourceFactory> factory) {
    MakeZip(dir / "a.n2r", {{path, WithHeader(type, path.substr(path.rfind('/') + 1))}});
    auto manager = MakeManager({{dir / "a.n2r"}});
    EXPECT_TRUE(manager->GetResourceLoader()->RegisterResourceFactory(
        std::move(factory), static_cast<int32_t>(ResourceFormat::Binary), typeName, type, 0));
    return manager;
}

// A shader factory that takes its time and counts its loads.
class SlowShaderFactory : public ResourceFactoryBinaryShaderV0 {
  public:
    std::shared_ptr<IResource> ReadResource(std::shared_ptr<File> file,
                                            std::shared_ptr<ResourceInitData> initData) override {
        Loads++;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return ResourceFactoryBinaryShaderV0::ReadResource(file, initData);
    }
    std::atomic<int> Loads{0};
};

}  // namespace

// Callers that load one uncached resource at the same time get one object from one load: the
// later ones wait for the first and share its result.
TEST(ManagerConcurrency, OneLoadPerIdentifier) {
    TempDir dir;
    auto factory = std::make_shared<SlowShaderFactory>();
    auto manager = ManagerWithFactory(dir, "s/slow", 0x534C4F57 /* SLOW */, "Slow", factory);

    constexpr int kCallers = 4;
    std::vector<std::shared_ptr<IResource>> got(kCallers);
    std::vector<std::thread> callers;
    for (int i = 0; i < kCallers; i++) {
        callers.emplace_back([&, i] { got[i] = manager->LoadResourceProcessSync("s/slow"); });
    }
    for (auto& t : callers) {
        t.join();
    }
    EXPECT_EQ(factory->Loads.load(), 1);
    ASSERT_NE(got[0], nullptr);
    for (const auto& resource : got) {
        EXPECT_EQ(resource, got[0]);
    }
    EXPECT_EQ(manager->GetCachedResource("s/slow"), got[0]);
}

namespace {

// A shader factory that holds each load until the test lets it go, then makes the shader or, when
// told to, throws.
class GatedShaderFactory : public ResourceFactoryBinaryShaderV0 {
  public:
    std::shared_ptr<IResource> ReadResource(std::shared_ptr<File> file,
                                            std::shared_ptr<ResourceInitData> initData) override {
        Entered++;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!Release && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (Fail) {
            throw std::runtime_error("decoder failed");
        }
        return ResourceFactoryBinaryShaderV0::ReadResource(file, initData);
    }
    void WaitUntilEntered(int count) const {
        while (Entered.load() < count) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    std::atomic<int> Entered{0};
    std::atomic<bool> Release{false};
    std::atomic<bool> Fail{false};
};

}  // namespace

// The cache entry of a load under way is where that load stores its result, whatever happens to
// the identifier meanwhile: an unload does not lose the result, and a load that throws leaves no
// entry behind and hands its exception to the callers that waited for it.
TEST(ManagerConcurrency, ALoadUnderWayOutlivesUnloadsAndFailures) {
    TempDir dir;
    auto factory = std::make_shared<GatedShaderFactory>();
    auto manager = ManagerWithFactory(dir, "s/gated", 0x47415445 /* GATE */, "Gated", factory);

    std::shared_ptr<IResource> loaded;
    std::thread loader([&] { loaded = manager->LoadResourceProcessSync("s/gated"); });
    factory->WaitUntilEntered(1);
    manager->UnloadResource("s/gated");
    EXPECT_TRUE(IsNoEntry(manager->LookUpCache("s/gated")));
    factory->Release = true;
    loader.join();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(manager->GetCachedResource("s/gated"), loaded);

    manager->UnloadResource("s/gated");
    factory->Release = false;
    factory->Fail = true;
    const int entered = factory->Entered.load();
    std::atomic<int> failures{0};
    std::vector<std::thread> callers;
    for (int i = 0; i < 3; i++) {
        callers.emplace_back([&] {
            try {
                manager->LoadResourceProcessSync("s/gated");
            } catch (const std::runtime_error& e) {
                failures += std::string(e.what()) == "decoder failed";
            }
        });
    }
    factory->WaitUntilEntered(entered + 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    factory->Release = true;
    for (auto& caller : callers) {
        caller.join();
    }
    EXPECT_EQ(failures.load(), 3);
    EXPECT_TRUE(IsNoEntry(manager->LookUpCache("s/gated")));

    factory->Fail = false;
    auto again = manager->LoadResourceProcessSync("s/gated");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(TextOf(again), "gated");
}

// A zip whose version entry claims 4 GiB fails alone: the archive beside it still mounts and
// serves its files. In a child process with little memory, where a 4 GiB allocation fails.
TEST(ManagerSetUpDeath, ADamagedArchiveFailsAlone) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempDir dir;
    MakeZip(dir / "good.n2r", {{"g.txt", "good"}});
    {
        int error = 0;
        zip_t* zip = zip_open((dir / "bad.n2r").c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        static const std::string version(200, '\0');
        zip_source_t* source = zip_source_buffer(zip, version.data(), version.size(), 0);
        zip_set_file_compression(zip, static_cast<zip_uint64_t>(zip_file_add(zip, "version", source, 0)),
                                 ZIP_CM_STORE, 0);
        ASSERT_EQ(zip_close(zip), 0);
    }
    // The local header keeps the size at offset 22, the central one at 24.
    auto bytes = ReadBytes(dir / "bad.n2r");
    const std::string image(bytes.begin(), bytes.end());
    for (const auto& [signature, sizeAt] : {std::pair<std::string, size_t>{"PK\3\4", 22}, {"PK\1\2", 24}}) {
        const size_t at = image.find(signature);
        ASSERT_NE(at, std::string::npos);
        const uint32_t claimed = 0xFFFFFFF0u;
        for (int i = 0; i < 4; i++) {
            bytes[at + sizeAt + i] = static_cast<char>((claimed >> (8 * i)) & 0xFF);
        }
    }
    std::ofstream(dir / "bad.n2r", std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    EXPECT_EXIT(
        {
            LimitAddressSpace(512u << 20);
            const auto start = std::chrono::steady_clock::now();
            bool ok = false;
            try {
                auto manager = MakeManager({{dir / "bad.n2r", dir / "good.n2r"}});
                ok = manager->IsInitialized() && Text(manager->GetArchiveManager()->LoadFileAtPath("g.txt")) == "good";
            } catch (const std::exception&) {
            }
            ok = ok && std::chrono::steady_clock::now() - start < std::chrono::seconds(5);
            std::error_code ec;
            fs::remove_all(dir.Path(), ec);
            std::_Exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
