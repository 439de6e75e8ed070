/*
 * Checks the SHA-1 code against known digests, then the ROM check that compares such digests, for
 * images in memory and for files. The check functions return an empty string for an accepted image
 * and a message for a refused one, so the tests compare text. Acceptance by digest is tried with
 * an all-zero image and a digest list passed in by the test. The RomCheckTest cases each work in a
 * temporary directory made before the test and removed after it.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/RomCheck.h"
#include "host/runtime/Sha1.h"
#include "host/runtime/rt_env.h"

namespace fs = std::filesystem;

namespace {

// SHA-1 of 64 MiB of zero bytes.
constexpr const char* kZeroImageDigest = "44fac4bedde4df04b9572ac665d3ac2c5cd00c7d";

// SHA-1 padding adds at least one byte and an 8-byte length to fill 64-byte blocks. 55 bytes is
// therefore the longest message that fits one block (55 + 1 + 8 = 64), 56 needs a second, and 119
// is the same limit one block later.
TEST(Sha1Test, StandardVectorsAndBlockBoundaries) {
    struct Case {
        std::string message;
        const char* digest;
    } cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(55, 'a'), "c1c8bbdc22796e28c0e15163d20899b65621d65a"},
        {std::string(56, 'a'), "c2db330f6083854c99d4b5bfb6e8f29f201be699"},
        {std::string(63, 'a'), "03f09f5b158a7a8cdad920bddc29b81c18a551f5"},
        {std::string(64, 'a'), "0098ba824b5c16427bd7a1122a5a442a25ec644d"},
        {std::string(119, 'a'), "ee971065aaa017e0632a8ca6c77bb3bf8b1dfc56"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sha1_digest(c.message.data(), c.message.size()), c.digest) << c.message.size();
        // The same message fed in uneven pieces.
        Port::Sha1 sha;
        // 7 does not divide 64, so pieces straddle block edges: the tenth covers bytes 63 to 69,
        // which makes Update carry a partial block over between calls.
        for (size_t at = 0; at < c.message.size(); at += 7) {
            sha.Update(c.message.data() + at, std::min<size_t>(7, c.message.size() - at));
        }
        EXPECT_EQ(sha.FinishHex(), c.digest) << c.message.size();
    }
}

class RomCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this has to be a writable array.
        char tmpl[] = "/tmp/norvane-rom-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // A file of zero bytes of the given size (sparse, so it costs no disk).
    std::string ZeroFile(const char* name, size_t size) {
        const fs::path p = dir_ / name;
        // Mode "wb" empties an existing file, so a name can be used again with another size.
        std::FILE* f = std::fopen(p.c_str(), "wb");
        EXPECT_NE(f, nullptr);
        EXPECT_EQ(ftruncate(fileno(f), static_cast<off_t>(size)), 0);
        std::fclose(f);
        return p.string();
    }
    fs::path dir_;
};

TEST_F(RomCheckTest, FileDigestMatchesMemoryDigestAcrossChunks) {
    std::vector<unsigned char> data(1048576 + 3);
    for (size_t i = 0; i < data.size(); ++i) {
        // i * 131 alone repeats every 256 bytes; the shifted term changes every 2048, so
        // neighbouring 2 KiB blocks differ and a chunk read twice or swapped with its neighbour
        // shows in the digest.
        data[i] = static_cast<unsigned char>(i * 131 + (i >> 11));
    }
    const fs::path p = dir_ / "data.bin";
    std::FILE* f = std::fopen(p.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
    EXPECT_EQ(sha1_file(p.string()), sha1_digest(data.data(), data.size()));
    EXPECT_EQ(sha1_file((dir_ / "missing").string()), "");
}

TEST_F(RomCheckTest, WrongSizesAreRefusedWithoutReading) {
    // Memory that faults on any read: hashing it would crash the test.
    const size_t span = Port::kRomImageSize + 4096;
    // The extra 4096 bytes keep even the size kRomImageSize + 1 inside the mapping, so a read
    // anywhere in the claimed range faults.
    void* guard = mmap(nullptr, span, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(guard, MAP_FAILED);
    for (size_t size : {Port::kRomImageSize - 1, Port::kRomImageSize + 1, size_t{0}}) {
        EXPECT_EQ(Port::RomCheckImageAgainst(guard, size, {kZeroImageDigest}), "Not the original dump") << size;
    }
    munmap(guard, span);

    for (size_t size : {Port::kRomImageSize - 1, Port::kRomImageSize + 1}) {
        EXPECT_EQ(Port::RomCheckFileAgainst(ZeroFile("wrong.z64", size), {kZeroImageDigest}), "Not the original dump")
            << size;
    }
    EXPECT_EQ(Port::RomCheckFileAgainst((dir_ / "missing.z64").string(), {kZeroImageDigest}),
              "Cannot open the file");
}

TEST_F(RomCheckTest, DigestDecidesForFullSizeImages) {
    std::vector<unsigned char> image(Port::kRomImageSize, 0);
    // The matching digest comes second, so the search must go on past an entry that differs.
    EXPECT_EQ(Port::RomCheckImageAgainst(image.data(), image.size(), {"0000", kZeroImageDigest}), "");
    // The shipped table does not know the zero image.
    EXPECT_EQ(rom_check_image(image.data(), image.size()), "Not the original dump");
    // The size stays right, so only the digest can refuse this image.
    image[0x123456] = 1;
    EXPECT_EQ(Port::RomCheckImageAgainst(image.data(), image.size(), {kZeroImageDigest}), "Not the original dump");

    const std::string file = ZeroFile("zero.z64", Port::kRomImageSize);
    EXPECT_EQ(Port::RomCheckFileAgainst(file, {kZeroImageDigest}), "");
    EXPECT_EQ(rom_check_file(file), "Not the original dump");

    // An assertion that stops the test, because the next line indexes the first entry.
    ASSERT_FALSE(Port::RomExpectedDigests().empty());
    EXPECT_EQ(Port::RomExpectedDigests()[0], "d8343e69a7dc63b869cf6361d87cde64444281d3");
}

// PORT_ANY_ROM is read once per process (again only after the switches' reset), so it is tried in
// a child.
TEST_F(RomCheckTest, AnyRomAcceptsWithoutLooking) {
    const std::string missing = (dir_ / "missing.z64").string();
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        setenv("PORT_ANY_ROM", "", 1);
        rt_env_reset_for_tests();  // read again in the child, whatever the parent read before
        // A missing file and a null image of 5 bytes would both be refused otherwise, so the
        // switch has to answer before either is opened or read.
        const bool ok = rom_check_file(missing).empty() && rom_check_image(nullptr, 5).empty();
        // The child reports through its exit status and leaves by _exit, so it never returns into
        // the test runner to run the remaining tests a second time.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // False if a signal killed the child, for example on reading the null image; the exit status
    // means something only after a normal exit.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The child's setenv changed only its own copy of the environment, so the parent still refuses
    // the file.
    EXPECT_EQ(rom_check_file(missing), "Cannot open the file");
}

}  // namespace
