#include <gtest/gtest.h>

#include "ManagerSupport.h"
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
