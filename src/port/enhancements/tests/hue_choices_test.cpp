// The colour variants' host side: the creature id, angles against species ranges, the choice
// store, and its files beside the save (round trip, damage moved aside, a path too long).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "port/enhancements/EnhFiles.h"
#include "port/enhancements/HueChoices.h"
#include "port/runtime/rt_env.h"
#include "testing/TempDir.h"

namespace {

class HueChoices : public ::testing::Test {
  protected:
    void SetUp() override {
        flash_ = dir_.File("saves/game.flash");
        std::filesystem::create_directories(dir_.Path() / "saves");
        setenv("PORT_FLASH_FILE", flash_.c_str(), 1);
        rt_env_reset_for_tests();
        hue_stores_reset_for_tests();
    }
    void TearDown() override {
        unsetenv("PORT_FLASH_FILE");
        rt_env_reset_for_tests();
        hue_stores_reset_for_tests();
    }
    void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    std::streamsize(bytes.size()));
    }
    Testing::TempDir dir_{"hue-choices"};
    std::string flash_;
};

}  // namespace

TEST(HueAngles, TheCreatureIdAndRangesThroughAHundredAndEightyDegrees) {
    // FNV-1a 64 over {2, 25, 0x12, 0x34, 0xAB, 0xCD}.
    EXPECT_EQ(hue_creature_id(25, 0x1234, 0xABCD), 0x794F66BBB9FC6782ull);
    EXPECT_NE(hue_creature_id(25, 0x1234, 0xABCE), hue_creature_id(25, 0x1234, 0xABCD));
    EXPECT_EQ(hue_signed(11520), 11520);
    EXPECT_EQ(hue_signed(11521), -11519);
    const struct {
        HueRange range;
        int32_t angle;
        bool inside;
        int32_t into;
    } cases[] = {
        {{-30, 30}, 0, true, 0},
        {{-30, 30}, 30 * 64, true, 30 * 64},
        {{-30, 30}, 31 * 64, false, 30 * 64},
        {{-30, 30}, 23040 - 31 * 64, false, 23040 - 30 * 64},  // -31 degrees: the lower bound
        {{-30, 30}, 11520, false, 30 * 64},                     // 180: a tie, the upper bound
        {{150, -150}, 11520, true, 11520},                      // through 180 degrees
        {{150, -150}, 23040 - 160 * 64, true, 23040 - 160 * 64},
        {{150, -150}, 0, false, 23040 - 150 * 64},              // a tie again: the upper bound, -150
        {{150, -150}, 23040 - 10 * 64, false, 23040 - 150 * 64},
        {{-180, 180}, 12345, true, 12345},                      // no limit
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hue_in_range(c.angle, c.range), c.inside) << c.range.lo << ".." << c.range.hi << " " << c.angle;
        EXPECT_EQ(hue_into_range(c.angle, c.range), c.into) << c.range.lo << ".." << c.range.hi << " " << c.angle;
    }
}

TEST(HueAngles, TheStoreKeepsValuesModuloAFullCircleAndIsDirtyOnlyOnChange) {
    HueChoiceStore store;
    for (uint64_t id : {50u, 7u, 900u, 8u}) {
        store.Set(id, int32_t(id));
    }
    store.SetDirty(false);
    store.Set(7, 7);
    EXPECT_FALSE(store.Dirty());
    store.Set(7, -64);
    EXPECT_TRUE(store.Dirty());
    uint16_t v = 0;
    ASSERT_TRUE(store.Find(7, &v));
    EXPECT_EQ(v, 23040 - 64);
    store.Set(8, 23040 + 5);
    ASSERT_TRUE(store.Find(8, &v));
    EXPECT_EQ(v, 5);
    store.SetDirty(false);
    store.Remove(12345);
    EXPECT_FALSE(store.Dirty());
    store.Remove(50);
    EXPECT_TRUE(store.Dirty());
    EXPECT_FALSE(store.Has(50));
    EXPECT_EQ(store.Size(), 3u);
}

// A choice file as large as the store takes (16 MiB), its ids falling as no writer orders them,
// reads at once, not in a time that grows with the square of its records; of an id met twice the
// later value stays, id 0 is no choice, and values are kept modulo a full circle.
TEST(HueChoiceFile, AFileAsLargeAsAllowedReadsAtOnceInAnyOrder) {
    constexpr size_t kRecords = ((16u << 20) - 20) / 12;
    std::vector<uint8_t> file(16 + 12 * kRecords + 4, 0);
    std::memcpy(file.data(), "QMHU", 4);
    enh_store16(&file[4], 1);
    enh_store16(&file[6], 12);
    enh_store32(&file[8], uint32_t(kRecords));
    for (size_t i = 0; i < kRecords; i++) {
        uint8_t* r = &file[16 + 12 * i];
        // Ids kRecords - 2 down to 1, then id 0, then id 5 again.
        const uint64_t id = i + 2 < kRecords ? uint64_t(kRecords - 2 - i) | uint64_t(i % 3) << 40 : 0;
        enh_store32(r, uint32_t(id));
        enh_store32(r + 4, uint32_t(id >> 32));
        enh_store16(r + 8, uint16_t(i % 23040));
    }
    uint8_t* again = &file[16 + 12 * (kRecords - 1)];
    const uint64_t five = 5 | uint64_t((kRecords - 7) % 3) << 40;
    enh_store32(again, uint32_t(five));
    enh_store32(again + 4, uint32_t(five >> 32));
    enh_store16(again + 8, 30000);
    enh_store32(&file[file.size() - 4], enh_crc32(file.data(), file.size() - 4));

    HueChoiceStore store;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(store.ReadFileBytes(file.data(), file.size()), 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(store.Size(), kRecords - 2);
    EXPECT_FALSE(store.Dirty());
    EXPECT_FALSE(store.Has(0));
    uint16_t v = 0;
    ASSERT_TRUE(store.Find(five, &v));
    EXPECT_EQ(v, 30000 - 23040);
    ASSERT_TRUE(store.Find(1 | uint64_t((kRecords - 3) % 3) << 40, &v));
    EXPECT_EQ(v, (kRecords - 3) % 23040);
    // What it writes is in the ids' order and reads back the same.
    const std::vector<uint8_t> written = store.FileBytes();
    HueChoiceStore back;
    ASSERT_EQ(back.ReadFileBytes(written.data(), written.size()), 0);
    EXPECT_EQ(back.FileBytes(), written);
    // A third of a second here; inserted one by one in their places they took longer than a test
    // may run.
    EXPECT_LT(seconds, 10.0);
}

TEST_F(HueChoices, BothFilesRoundTripBesideTheSave) {
    for (int i = 0; i < 40; i++) {  // past the first 32 entries
        hue_store(HueStore::kHue).Set(uint64_t(1000 + 37 * i), 960 * i);
    }
    hue_store(HueStore::kShiny).Set(0xFEDCBA9876543210ull, 1);
    ASSERT_TRUE(hue_store_save(HueStore::kHue));
    ASSERT_TRUE(hue_store_save(HueStore::kShiny));
    EXPECT_FALSE(hue_store(HueStore::kHue).Dirty());
    EXPECT_EQ(std::filesystem::file_size(flash_ + ".hue"), 16u + 12u * 40u + 4u);
    EXPECT_EQ(std::filesystem::file_size(flash_ + ".shiny"), 16u + 12u + 4u);
    hue_stores_reset_for_tests();
    uint16_t v = 0;
    ASSERT_TRUE(hue_store(HueStore::kHue).Find(1000 + 37 * 39, &v));
    EXPECT_EQ(v, (960 * 39) % 23040);
    EXPECT_EQ(hue_store(HueStore::kHue).Size(), 40u);
    ASSERT_TRUE(hue_store(HueStore::kShiny).Find(0xFEDCBA9876543210ull, &v));
    EXPECT_EQ(v, 1);
    EXPECT_FALSE(hue_store(HueStore::kShiny).Dirty());
}

TEST_F(HueChoices, ADamagedFileIsMovedAsideAndTheRunGoesOnWithoutChoices) {
    HueChoiceStore good;
    good.Set(77, 960);
    const std::vector<uint8_t> bytes = good.FileBytes();
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
    };
    std::vector<uint8_t> crc = bytes, magic = bytes, version = bytes, small_record = bytes, count = bytes;
    crc[20] ^= 1;
    magic[0] = 'X';
    version[4] = 2;
    small_record[6] = 11;
    count[8] = 2;
    const Case cases[] = {
        {"short", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 15)},
        {"CRC", crc},
        {"magic", magic},
        {"version", version},
        {"record size", small_record},
        {"count", count},
    };
    const std::string hue = flash_ + ".hue";
    for (const Case& c : cases) {
        Write(hue + ".bad", {1, 2, 3});  // an older one stays
        std::filesystem::remove(hue + ".bad-2");
        Write(hue, c.file);
        hue_stores_reset_for_tests();
        testing::internal::CaptureStderr();
        EXPECT_EQ(hue_store(HueStore::kHue).Size(), 0u) << c.what;
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "[hue] " + hue + " could not be read (not a colour-choice file), kept as " + hue +
                      ".bad-2, beside an earlier copy\n")
            << c.what;
        EXPECT_FALSE(std::filesystem::exists(hue)) << c.what;
        EXPECT_EQ(std::filesystem::file_size(hue + ".bad"), 3u) << c.what;
        EXPECT_EQ(std::filesystem::file_size(hue + ".bad-2"), c.file.size()) << c.what;
    }
    std::filesystem::remove(hue + ".bad-2");
    // A good file reads; a missing one is an empty store without a line.
    Write(hue, bytes);
    hue_stores_reset_for_tests();
    EXPECT_TRUE(hue_store(HueStore::kHue).Has(77));
    std::filesystem::remove(hue);
    hue_stores_reset_for_tests();
    testing::internal::CaptureStderr();
    EXPECT_EQ(hue_store(HueStore::kHue).Size(), 0u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(HueChoices, ASavePathTooLongForTheFileNamesKeepsTheChoicesForTheRun) {
    const std::string long_path = dir_.File(std::string(1020, 'a'));
    setenv("PORT_FLASH_FILE", long_path.c_str(), 1);
    rt_env_reset_for_tests();
    hue_stores_reset_for_tests();
    testing::internal::CaptureStderr();
    hue_store(HueStore::kHue).Set(5, 64);
    EXPECT_TRUE(hue_store_save(HueStore::kHue));
    hue_store_save(HueStore::kHue);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "[hue] the save's path is too long for hue choices beside it: they last for this run\n");
    EXPECT_TRUE(hue_store(HueStore::kHue).Has(5));
}
