#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "fast/ShaderDiskCache.h"
#include "testing/CacheFileDamage.h"
#include "testing/LogCapture.h"

namespace fs = std::filesystem;

namespace {

// Each test gets its own application folder (VEV_HOME) with an open "test" cache in it.
class ShaderCacheTest : public testing::Test {
  protected:
    void SetUp() override {
        mHome = fs::temp_directory_path() /
                ("norvane-shader-cache-" + std::to_string(getpid()) + "-" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(mHome);
        fs::create_directories(mHome);
        setenv("VEV_HOME", mHome.c_str(), 1);
        unsetenv("PORT_NO_SHADER_DISK_CACHE");
        Fast::ShaderDiskCacheOpen(mCache, "test");
    }
    void TearDown() override {
        fs::permissions(mHome, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(mHome);
        unsetenv("VEV_HOME");
    }

    fs::path Folder() const { return mHome / "shadercache" / "test"; }
    std::vector<std::string> FilesInFolder() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Folder())) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    fs::path mHome;
    Fast::ShaderDiskCache mCache;
};

void PutLe(std::string& out, uint64_t v) {
    for (int i = 0; i < 8; i++) {
        out.push_back(static_cast<char>(v >> (8 * i)));
    }
}

// A cache file as the format describes it, with each field open to tampering.
std::string CraftFile(uint64_t key, const std::string& payload, const char* magic = "BRVSHDR1",
                      uint64_t checksumDelta = 0) {
    std::string file(magic, 8);
    PutLe(file, key);
    PutLe(file, Fast::ShaderDiskCacheKey({payload}) + checksumDelta);
    return file + payload;
}

void WriteRaw(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string AsText(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

TEST(ShaderCacheKey, FnvVectors) {
    // Reference values computed independently: FNV-1a 64 over each part's 8-byte little-endian
    // length followed by its bytes.
    EXPECT_EQ(Fast::ShaderDiskCacheKey({}), 0xcbf29ce484222325ull);
    EXPECT_EQ(Fast::ShaderDiskCacheKey({""}), 0xa8c7f832281a39c5ull);
    EXPECT_EQ(Fast::ShaderDiskCacheKey({"a"}), 0x529a4ddc8ff56bbfull);
    EXPECT_EQ(Fast::ShaderDiskCacheKey({"foobar"}), 0xb277229a2d9d19f2ull);
    EXPECT_EQ(Fast::ShaderDiskCacheKey({"NVIDIA\n", "void main(){}", "x", "dual"}), 0x7f6c7cb87c8eff19ull);
    // The length framing tells a split from a join.
    EXPECT_EQ(Fast::ShaderDiskCacheKey({"ab"}), 0x9c6001d328a94690ull);
    EXPECT_EQ(Fast::ShaderDiskCacheKey({"a", "b"}), 0x41c80da72d0aec94ull);
    // Bytes past a zero are part of the string.
    const std::string withZero("a\0b", 3);
    EXPECT_NE(Fast::ShaderDiskCacheKey({withZero}), Fast::ShaderDiskCacheKey({"a"}));
}

TEST_F(ShaderCacheTest, OpenMakesTheFolderAndNamesFilesByKey) {
    EXPECT_EQ(fs::path(mCache.path), Folder());
    EXPECT_TRUE(fs::is_directory(Folder()));
    EXPECT_EQ(Fast::ShaderDiskCacheFilePath(mCache, 0xABCull), (Folder() / "0000000000000abc.bin").string());
}

TEST_F(ShaderCacheTest, StoreThenLoadRoundTrips) {
    const std::string payload = "program binary \x01\x02";
    Fast::ShaderDiskCacheStore(mCache, 42, payload.data(), payload.size());
    EXPECT_EQ(AsText(Fast::ShaderDiskCacheLoad(mCache, 42)), payload);
    // The file on disk is exactly the documented layout.
    std::ifstream in(Fast::ShaderDiskCacheFilePath(mCache, 42), std::ios::binary);
    const std::string onDisk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(onDisk, CraftFile(42, payload));
    EXPECT_TRUE(Fast::ShaderDiskCacheLoad(mCache, 43).empty());
}

TEST_F(ShaderCacheTest, CraftedFiles) {
    struct Case {
        const char* what;
        std::string bytes;
        bool hit;
    };
    const uint64_t key = 0x1234;
    const std::string header24 = CraftFile(key, "");
    const Case cases[] = {
        {"24 bytes: a header without payload", header24, false},
        {"25 bytes: the smallest hit", CraftFile(key, "x"), true},
        {"bad magic", CraftFile(key, "payload", "BRVSHDR2"), false},
        {"key field differs from the name", CraftFile(key + 1, "payload"), false},
        {"bad checksum", CraftFile(key, "payload", "BRVSHDR1", 1), false},
        {"truncated header", CraftFile(key, "payload").substr(0, 20), false},
        {"empty file", "", false},
    };
    for (const Case& c : cases) {
        const std::string path = Fast::ShaderDiskCacheFilePath(mCache, key);
        WriteRaw(path, c.bytes);
        Testing::LogCapture log;
        const std::vector<uint8_t> loaded = Fast::ShaderDiskCacheLoad(mCache, key);
        EXPECT_EQ(!loaded.empty(), c.hit) << c.what;
        EXPECT_EQ(fs::exists(path), c.hit) << c.what << ": a bad entry is dropped";
        EXPECT_EQ(log.Count("Shader cache: dropped " + path + " ("), c.hit ? 0u : 1u) << c.what << log.Text();
    }
    // A missing entry is a quiet miss.
    Testing::LogCapture log;
    EXPECT_TRUE(Fast::ShaderDiskCacheLoad(mCache, key + 7).empty());
    EXPECT_EQ(log.Text(), "");
}

// The damage table every cache of this format is checked with: each is refused before its bytes
// are handed on, dropped with one warning, and the next store of the key is loaded again.
TEST_F(ShaderCacheTest, DamagedEntriesAreDroppedAndStoredAgain) {
    const std::string payload(3000, 'p');
    for (const Testing::CacheFileDamage& damage : Testing::CacheFileDamages()) {
        const std::string path = Fast::ShaderDiskCacheFilePath(mCache, 21);
        Fast::ShaderDiskCacheStore(mCache, 21, payload.data(), payload.size());
        damage.apply(path);
        Testing::LogCapture log;
        EXPECT_TRUE(Fast::ShaderDiskCacheLoad(mCache, 21).empty()) << damage.name;
        EXPECT_EQ(log.Count("Shader cache: dropped " + path + " ("), 1u) << damage.name << log.Text();
        EXPECT_FALSE(fs::exists(path)) << damage.name;
        Fast::ShaderDiskCacheStore(mCache, 21, payload.data(), payload.size());
        EXPECT_EQ(AsText(Fast::ShaderDiskCacheLoad(mCache, 21)), payload) << damage.name;
    }
}

// Links in the cache folder are neither read through nor written through: an entry that is a link
// is dropped (the link, not what it names), and a link waiting at a temporary file's name stops the
// store instead of receiving its bytes.
TEST_F(ShaderCacheTest, LinksAreNeitherFollowedNorWrittenThrough) {
    const fs::path victim = mHome / "victim";
    WriteRaw(victim.string(), CraftFile(31, "read through a link"));
    const std::string entry = Fast::ShaderDiskCacheFilePath(mCache, 31);
    fs::create_symlink(victim, entry);
    EXPECT_TRUE(Fast::ShaderDiskCacheLoad(mCache, 31).empty());
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(entry)));
    EXPECT_TRUE(fs::exists(victim));

    // Temporary names are the target's, the process id and a counter: plant links at the next ones
    // (the counter is the process's, moved on by every store of the tests before this one).
    const std::string target = Fast::ShaderDiskCacheFilePath(mCache, 32);
    const uint64_t next = Fast::ShaderDiskCacheNextTemporaryNumber();
    for (uint64_t n = next; n < next + 1000; n++) {
        fs::create_symlink(victim, target + "." + std::to_string(getpid()) + "." + std::to_string(n) + ".tmp");
    }
    Fast::ShaderDiskCacheStore(mCache, 32, "stored", 6);
    EXPECT_FALSE(fs::exists(target));
    std::ifstream in(victim, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
              CraftFile(31, "read through a link"));
}

TEST_F(ShaderCacheTest, OversizeFileIsAMissAndOversizeStoreWritesNothing) {
    const uint64_t key = 7;
    const std::string path = Fast::ShaderDiskCacheFilePath(mCache, key);
    // A valid header over a payload one byte above the limit: a sparse file keeps this cheap.
    WriteRaw(path, CraftFile(key, "x"));
    fs::resize_file(path, Fast::kShaderCacheHeaderSize + Fast::kShaderCacheMaxPayload + 1);
    EXPECT_TRUE(Fast::ShaderDiskCacheLoad(mCache, key).empty());

    std::vector<uint8_t> big(Fast::kShaderCacheMaxPayload + 1, 0x5A);
    Fast::ShaderDiskCacheStore(mCache, 8, big.data(), big.size());
    EXPECT_FALSE(fs::exists(Fast::ShaderDiskCacheFilePath(mCache, 8)));
    // Exactly the limit is stored and loads.
    big.pop_back();
    Fast::ShaderDiskCacheStore(mCache, 9, big.data(), big.size());
    EXPECT_EQ(Fast::ShaderDiskCacheLoad(mCache, 9).size(), Fast::kShaderCacheMaxPayload);
}

TEST_F(ShaderCacheTest, EmptyStoreWritesNothingAndALaterStoreWins) {
    Fast::ShaderDiskCacheStore(mCache, 5, "", 0);
    EXPECT_TRUE(FilesInFolder().empty());

    Fast::ShaderDiskCacheStore(mCache, 5, "first", 5);
    Fast::ShaderDiskCacheStore(mCache, 5, "second!", 7);
    EXPECT_EQ(AsText(Fast::ShaderDiskCacheLoad(mCache, 5)), "second!");
    EXPECT_EQ(FilesInFolder(), std::vector<std::string>{"0000000000000005.bin"});
}

TEST_F(ShaderCacheTest, FailedStoresLeaveNoTemporaryFile) {
    // A read-only folder stops an ordinary user at the temporary file; root writes anyway, so
    // the move is made to fail too: the target's name is taken by a folder that is not empty.
    fs::create_directories(fs::path(Fast::ShaderDiskCacheFilePath(mCache, 11)) / "occupied");
    fs::permissions(Folder(), fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
    Fast::ShaderDiskCacheStore(mCache, 11, "payload", 7);
    fs::permissions(Folder(), fs::perms::owner_all, fs::perm_options::replace);
    EXPECT_EQ(FilesInFolder(), std::vector<std::string>{"000000000000000b.bin"});
    EXPECT_TRUE(fs::is_directory(Fast::ShaderDiskCacheFilePath(mCache, 11)));

    // A folder that vanished after the open: the temporary file cannot even be made.
    fs::remove_all(Folder());
    Fast::ShaderDiskCacheStore(mCache, 12, "payload", 7);
    EXPECT_FALSE(fs::exists(Folder()));
}

TEST_F(ShaderCacheTest, SwitchedOffCacheReadsAndWritesNothing) {
    Fast::ShaderDiskCacheStore(mCache, 3, "kept", 4);
    setenv("PORT_NO_SHADER_DISK_CACHE", "", 1);  // any value, even empty, switches it
    Fast::ShaderDiskCache off;
    Fast::ShaderDiskCacheOpen(off, "other");
    unsetenv("PORT_NO_SHADER_DISK_CACHE");
    EXPECT_TRUE(off.path.empty());
    EXPECT_FALSE(fs::exists(mHome / "shadercache" / "other"));
    Fast::ShaderDiskCacheStore(off, 3, "new", 3);
    EXPECT_TRUE(Fast::ShaderDiskCacheLoad(off, 3).empty());
    EXPECT_EQ(AsText(Fast::ShaderDiskCacheLoad(mCache, 3)), "kept");

    // The switch is looked up at every open.
    Fast::ShaderDiskCacheOpen(off, "other");
    EXPECT_FALSE(off.path.empty());
}

TEST_F(ShaderCacheTest, FolderThatCannotBeMadeLeavesTheCacheOff) {
    fs::remove_all(mHome / "shadercache");
    WriteRaw((mHome / "shadercache").string(), "a file where the folder should be");
    Fast::ShaderDiskCache cache;
    Fast::ShaderDiskCacheOpen(cache, "x");
    EXPECT_TRUE(cache.path.empty());
}

TEST_F(ShaderCacheTest, EightThreadsStoringAtOnce) {
    // Every thread stores every key with its own payload while the others do the same: no store may
    // leave a torn file or a temporary one, and each key ends holding one thread's whole payload.
    constexpr int kThreads = 8;
    constexpr int kKeys = 16;
    constexpr int kRounds = 10;
    auto payloadOf = [](int thread, int key) {
        return std::string(2000 + 37 * thread, static_cast<char>('A' + thread)) + std::to_string(key);
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; round++) {
                for (int k = 0; k < kKeys; k++) {
                    const std::string payload = payloadOf(t, k);
                    Fast::ShaderDiskCacheStore(mCache, static_cast<uint64_t>(k), payload.data(), payload.size());
                    const std::vector<uint8_t> seen = Fast::ShaderDiskCacheLoad(mCache, static_cast<uint64_t>(k));
                    ASSERT_FALSE(seen.empty());
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(FilesInFolder().size(), static_cast<size_t>(kKeys));
    for (int k = 0; k < kKeys; k++) {
        const std::string loaded = AsText(Fast::ShaderDiskCacheLoad(mCache, static_cast<uint64_t>(k)));
        bool fromOneThread = false;
        for (int t = 0; t < kThreads; t++) {
            fromOneThread = fromOneThread || loaded == payloadOf(t, k);
        }
        EXPECT_TRUE(fromOneThread) << "key " << k;
    }
}

}  // namespace
