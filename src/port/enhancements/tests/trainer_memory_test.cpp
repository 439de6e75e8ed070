#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "EnhFixture.h"
#include "port/enhancements/Cards.h"
#include "port/enhancements/EnhFiles.h"
#include "port/enhancements/TrainerMemory.h"
#include "testing/HostileFiles.h"

namespace {

namespace fs = std::filesystem;

class TrainerMemory : public EnhFixture {
protected:
    void SetUp() override {
        EnhFixture::SetUp();
        enh_memory_reset_for_tests();
    }
    void TearDown() override {
        enh_memory_reset_for_tests();
        EnhFixture::TearDown();
    }
    std::vector<uint8_t> Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    // A file of n records of the given size, record i keyed (2, 1, 0, 0, key[i]) with one entry of
    // species 25 + i, level 40, stat-exp limits 100..200 and item 7 where the size holds them.
    std::vector<uint8_t> MakeFile(size_t recordBytes, const std::vector<uint8_t>& keys) {
        std::vector<uint8_t> file(12 + keys.size() * recordBytes + 4, 0);
        std::memcpy(file.data(), "QMTM", 4);
        enh_store16(&file[4], 1);
        enh_store16(&file[6], uint16_t(recordBytes));
        enh_store32(&file[8], uint32_t(keys.size()));
        for (size_t i = 0; i < keys.size(); i++) {
            uint8_t* r = &file[12 + i * recordBytes];
            const uint8_t key[5] = {2, 1, 0, 0, keys[i]};
            std::memcpy(r, key, 5);
            r[5] = kTmMet;
            r[6] = 9;  // more than six: read as six
            r[8] = uint8_t(25 + i);
            r[9] = 40;
            r[11] = kTmSpeedKnown;
            enh_store16(r + 8 + 12, 100);
            enh_store16(r + 8 + 14, 120);
            std::memcpy(r + 104, "TRAINER-NAME-THAT-IS-LONGER-THAN-32", 32);
            if (recordBytes >= 160) {
                enh_store16(r + 136, 100);
                enh_store16(r + 138, 200);
            }
            if (recordBytes >= 172) {
                enh_store16(r + 160, 7);
            }
        }
        const size_t body = file.size() - 4;
        enh_store32(&file[body], enh_crc32(file.data(), body));
        return file;
    }
    const TrainerKey kKey{2, 1, 0, 0, 3};
};

TEST_F(TrainerMemory, CreaturesMovesItemsAndTeams) {
    TrainerMemoryStore store;
    EXPECT_EQ(tm_add_creature(&store, kKey, 25, 40), kTmShown);
    EXPECT_TRUE(tm_dirty(&store));
    store.dirty = false;
    tm_add_creature(&store, kKey, 25, 50);
    EXPECT_FALSE(tm_dirty(&store)) << "the level stays; nothing changed";
    for (uint8_t species = 1; species <= 7; species++) {
        tm_add_creature(&store, kKey, species == 1 ? 25 : species, 10);
    }
    TrainerMemoryRecord* record = tm_find(&store, kKey);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->count, 6);
    EXPECT_EQ(tm_find_entry(record, 7), nullptr) << "a seventh species is not recorded";

    for (uint16_t move : {10, 20, 10, 30, 40, 50, 0}) {
        tm_add_move(&store, kKey, 25, move);
    }
    TrainerMemoryEntry* entry = tm_find_entry(record, 25);
    const uint16_t moves[4] = {10, 20, 30, 40};
    EXPECT_EQ(std::memcmp(entry->moves, moves, sizeof moves), 0) << "a fifth move is not recorded";
    EXPECT_EQ(entry->seenMoves, 15);
    EXPECT_EQ(tm_move_known(entry, 50), 0);
    EXPECT_EQ(tm_move_known(entry, 30), 1);
    tm_set_item(&store, kKey, 25, 0);
    tm_set_item(&store, kKey, 25, 12);
    EXPECT_EQ(entry->item, 12);

    tm_set_speed(&store, kKey, 25, 90, stat_range_make(100, 130), 0, 65535);
    tm_set_speed(&store, kKey, 25, 90, stat_range_make(110, 150), 0, 65535);
    uint32_t range = 0;
    ASSERT_EQ(tm_get_speed(entry, 90, 0, 65535, &range), 1);
    EXPECT_EQ(range, stat_range_make(110, 130)) << "the two learnt ranges meet";
    tm_set_speed(&store, kKey, 25, 90, stat_range_make(140, 150), 0, 65535);
    tm_get_speed(entry, 90, 0, 65535, &range);
    EXPECT_EQ(range, stat_range_make(140, 150)) << "no overlap: the new range";

    // The team seen again at another level keeps the range bytes but no longer knows it; moves seen
    // before stay seen where the slot holds the same move.
    const TrainerMemorySeen team[3] = {{25, 45, {30, 99, 10, 0}}, {0, 5, {}}, {150, 70, {1, 2, 3, 4}}};
    EXPECT_EQ(tm_set_team(&store, kKey, team, 3), 6);
    record = tm_find(&store, kKey);
    EXPECT_EQ(record->count, 2);
    EXPECT_EQ(record->flags, kTmMet | kTmTeamSeen);
    entry = tm_find_entry(record, 25);
    EXPECT_EQ(entry->level, 45);
    EXPECT_EQ(entry->seenMoves, 0b0101);
    EXPECT_EQ(entry->item, 12);
    EXPECT_EQ(entry->flags & kTmSpeedKnown, 0);
    EXPECT_EQ(entry->speedLowest, 140);
    EXPECT_EQ(tm_get_speed(entry, 90, 0, 65535, &range), 0);
    EXPECT_EQ(tm_find_entry(record, 150)->expUpper, 65535);

    tm_set_speed(&store, kKey, 150, 90, stat_range_make(200, 210), 0, 0);
    tm_forget_speed(&store, kKey, 150);
    EXPECT_EQ(tm_find_entry(record, 150)->flags & kTmSpeedKnown, 0);
    tm_forget_speed(&store, TrainerKey{2, 9, 9, 9, 9}, 150);
    EXPECT_EQ(tm_count(&store), 1u) << "forgetting never adds";

    store.dirty = false;
    tm_set_name(&store, kKey, "A name much longer than thirty-one bytes");
    EXPECT_TRUE(tm_dirty(&store));
    EXPECT_EQ(std::strlen(tm_find(&store, kKey)->name), 31u);
    store.dirty = false;
    tm_set_name(&store, kKey, "A name much longer than thirty-one bytes");
    EXPECT_FALSE(tm_dirty(&store));
}

TEST_F(TrainerMemory, SpeedLearntUnderOtherLimitsIsCarriedOver) {
    TrainerMemoryStore store;
    tm_add_creature(&store, kKey, 25, 100);
    // Learnt with stat experience pinned at 0: exactly 205 means DV 0.
    tm_set_speed(&store, kKey, 25, 100, stat_range_make(205, 205), 0, 0);
    TrainerMemoryEntry* entry = tm_find_entry(tm_find(&store, kKey), 25);
    uint32_t range = 0;
    ASSERT_EQ(tm_get_speed(entry, 100, 65535, 65535, &range), 1);
    EXPECT_EQ(range, stat_range_make(268, 268));
    // A range learnt under the new limits meets the carried one and takes those limits.
    tm_set_speed(&store, kKey, 25, 100, stat_range_make(260, 300), 65535, 65535);
    EXPECT_EQ(entry->expLower, 65535);
    tm_get_speed(entry, 100, 65535, 65535, &range);
    EXPECT_EQ(range, stat_range_make(268, 268));
}

TEST_F(TrainerMemory, SaveAndLoadRoundTrip) {
    const std::string path = dir.File("norvane.flash.memory");
    TrainerMemoryStore store;
    for (uint8_t t = 0; t < 40; t++) {  // past the first capacity
        const TrainerKey key{2, 1, 2, 3, t};
        tm_add_creature(&store, key, 25, 40);
        tm_add_move(&store, key, 25, 85);
        tm_set_item(&store, key, 25, 7);
        tm_set_speed(&store, key, 25, 90, stat_range_make(100, 120), 300, 4000);
        tm_set_name(&store, key, "RIVAL");
    }
    EXPECT_EQ(tm_save(&store, dir.File("no-folder/m.memory").c_str()), -1);
    EXPECT_TRUE(tm_dirty(&store));
    ASSERT_EQ(tm_save(&store, path.c_str()), 0);
    EXPECT_FALSE(tm_dirty(&store));
    EXPECT_EQ(fs::file_size(path), 12u + 40 * 172 + 4);
    EXPECT_FALSE(fs::exists(path + ".tmp"));

    TrainerMemoryStore loaded;
    loaded.dirty = true;
    ASSERT_EQ(tm_load(&loaded, path.c_str()), 0);
    EXPECT_FALSE(tm_dirty(&loaded));
    ASSERT_EQ(tm_count(&loaded), 40u);
    for (size_t i = 0; i < 40; i++) {
        EXPECT_EQ(std::memcmp(&loaded.records[i], &store.records[i], sizeof(TrainerMemoryRecord)), 0) << i;
    }
    EXPECT_EQ(tm_load(&loaded, dir.File("missing").c_str()), 1);
    EXPECT_EQ(tm_count(&loaded), 0u);
}

// A file as large as the reader takes (16 MiB of 136-byte records, every trainer another) loads
// at once, not in a time that grows with the square of its records, and a key met again still
// takes the later record's contents in the first one's place.
TEST_F(TrainerMemory, AFileAsLargeAsAllowedLoadsAtOnce) {
    constexpr size_t kRecord = 136;
    constexpr size_t kRecords = ((16u << 20) - 16) / kRecord;
    std::vector<uint8_t> file(12 + kRecords * kRecord + 4, 0);
    std::memcpy(file.data(), "QMTM", 4);
    enh_store16(&file[4], 1);
    enh_store16(&file[6], uint16_t(kRecord));
    enh_store32(&file[8], uint32_t(kRecords));
    for (size_t i = 0; i < kRecords; i++) {
        uint8_t* r = &file[12 + i * kRecord];
        const size_t trainer = i + 1 == kRecords ? 7 : i;  // the last record is trainer 7's again
        const uint8_t key[5] = {2, uint8_t(trainer), uint8_t(trainer >> 8), uint8_t(trainer >> 16), 0};
        std::memcpy(r, key, 5);
        r[6] = 1;
        r[8] = uint8_t(1 + i % 250);
    }
    enh_store32(&file[file.size() - 4], enh_crc32(file.data(), file.size() - 4));
    const std::string path = dir.File("large.memory");
    Write(path, file);

    TrainerMemoryStore store;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(tm_load(&store, path.c_str()), 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(tm_count(&store), kRecords - 1);
    EXPECT_EQ(store.records[7].key.cup, 7);
    EXPECT_EQ(store.records[7].entries[0].species, uint8_t(1 + (kRecords - 1) % 250));
    EXPECT_EQ(store.records[8].entries[0].species, 9);
    // A tenth of a second here; each record looked for through the whole list, 17 seconds.
    EXPECT_LT(seconds, 10.0);
}

TEST_F(TrainerMemory, OlderAndDamagedFiles) {
    const std::string path = dir.File("m.memory");
    TrainerMemoryStore store;
    // 150-byte records: no stat-exp limits (0..65535) and no items; the next save writes 172.
    Write(path, MakeFile(150, {1, 2}));
    ASSERT_EQ(tm_load(&store, path.c_str()), 0);
    ASSERT_EQ(tm_count(&store), 2u);
    const TrainerMemoryEntry& old = store.records[0].entries[0];
    EXPECT_EQ(store.records[0].count, 6);
    EXPECT_EQ(old.species, 25);
    EXPECT_EQ(old.speedHighest, 120);
    EXPECT_EQ(old.expLower, 0);
    EXPECT_EQ(old.expUpper, 65535);
    EXPECT_EQ(old.item, 0);
    EXPECT_EQ(store.records[0].name[31], '\0');
    store.dirty = true;
    ASSERT_EQ(tm_save(&store, path.c_str()), 0);
    EXPECT_EQ(enh_load16(&Read(path)[6]), 172);

    // 172-byte records and one of 200: the limits and items are read, extra bytes ignored.
    Write(path, MakeFile(200, {1}));
    ASSERT_EQ(tm_load(&store, path.c_str()), 0);
    EXPECT_EQ(store.records[0].entries[0].expUpper, 200);
    EXPECT_EQ(store.records[0].entries[0].item, 7);

    // Two records with one key become one, with the second's contents.
    Write(path, MakeFile(172, {4, 4}));
    ASSERT_EQ(tm_load(&store, path.c_str()), 0);
    ASSERT_EQ(tm_count(&store), 1u);
    EXPECT_EQ(store.records[0].entries[0].species, 26);

    const std::vector<uint8_t> good = MakeFile(172, {1, 2});
    auto resealed = [](std::vector<uint8_t> f) {
        const size_t body = f.size() - 4;
        enh_store32(&f[body], enh_crc32(f.data(), body));
        return f;
    };
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    std::vector<uint8_t> badCrc = good;
    badCrc[20] ^= 1;
    std::vector<uint8_t> badMagic = good;
    badMagic[0] = 'X';
    std::vector<uint8_t> version2 = good;
    enh_store16(&version2[4], 2);
    std::vector<uint8_t> shortRecords = MakeFile(135, {});
    // A count that wraps 16 + n x 172 in 32 bits around to the file's real size.
    std::vector<uint8_t> wrapping = good;
    // (2 + 2^30) x 172 = 344 + 43 x 2^32.
    enh_store32(&wrapping[8], uint32_t(2 + (uint32_t(1) << 30)));
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } rejected[] = {{"a byte too many", resealed(longer)},
                    {"bad CRC", badCrc},
                    {"bad magic", resealed(badMagic)},
                    {"version 2", resealed(version2)},
                    {"records below 136 bytes", shortRecords},
                    {"wrapping count", resealed(wrapping)},
                    {"shorter than 16", {'Q', 'M', 'T', 'M', 1, 0}}};
    for (const auto& c : rejected) {
        Write(path, c.bytes);
        store.dirty = true;
        EXPECT_EQ(tm_load(&store, path.c_str()), -2) << c.what;
        EXPECT_EQ(tm_count(&store), 0u) << c.what;
        EXPECT_FALSE(tm_dirty(&store)) << c.what;
    }

    // Above 16 MiB: refused unread.
    {
        std::ofstream big(path, std::ios::binary | std::ios::trunc);
        big.seekp((16 << 20));
        big.put(0);
    }
    std::string reason;
    EXPECT_EQ(tm_load(&store, path.c_str(), &reason), -2);
    EXPECT_EQ(reason, "larger than 16777216 bytes");
    EXPECT_EQ(tm_load(&store, dir.File("missing").c_str(), &reason), 1);
    // What is no regular file is refused at once with its reason (nothing waits on a FIFO or reads a
    // device to its end); a file cut short is no memory file.
    for (Testing::Hostile kind : Testing::kHostileFiles) {
        const std::string hostile = dir.File("hostile.memory");
        ASSERT_TRUE(Testing::MakeHostile(kind, hostile, 1u << 30, "QMTM"));
        reason.clear();
        const int loaded = tm_load(&store, hostile.c_str(), &reason);
        const char* expected = Testing::HostileReason(kind);
        EXPECT_EQ(loaded, kind == Testing::Hostile::Fifo || kind == Testing::Hostile::DeviceLink ||
                                  kind == Testing::Hostile::Folder
                              ? -1
                              : -2)
            << Testing::HostileName(kind);
        EXPECT_EQ(reason.rfind(expected != nullptr ? expected : "not a trainer memory file", 0), 0u) << reason;
    }
}

TEST_F(TrainerMemory, ProcessStoreLoadsBesideTheSaveAndReportsFailuresOnce) {
    const std::string flash = dir.File("norvane.flash");
    Env("PORT_FLASH_FILE", flash.c_str());
    EXPECT_EQ(enh_memory_file_path(), flash + ".memory");

    // A damaged file: reported, empty memory, the file untouched until a save.
    Write(flash + ".memory", {'b', 'a', 'd'});
    {
        testing::internal::CaptureStderr();
        TrainerMemoryStore* store = enh_memory();
        const std::string text = testing::internal::GetCapturedStderr();
        EXPECT_EQ(tm_count(store), 0u);
        EXPECT_NE(text.find("[enhancements] " + flash + ".memory could not be read (not a trainer memory file): "
                                  "trainer memory starts empty"),
                  std::string::npos)
            << text;
    }
    EXPECT_EQ(Read(flash + ".memory").size(), 3u);
    const TrainerKey key{2, 0, 0, 0, 1};
    tm_add_creature(enh_memory(), key, 25, 30);

    // A save that cannot be written (its temporary's place is taken by a folder that holds a file,
    // which stops root too): one line until a save succeeds; the store stays dirty.
    const std::string temp = flash + ".memory.tmp";
    fs::create_directory(temp);
    Write(temp + "/kept", {1});
    testing::internal::CaptureStderr();
    enh_memory_save();
    enh_memory_flush();
    enh_memory_save();
    enh_memory_flush();
    const std::string text = testing::internal::GetCapturedStderr();
    const std::string line = "[enhancements] could not write " + flash + ".memory\n";
    EXPECT_NE(text.find(line), std::string::npos) << text;
    EXPECT_EQ(text.find(line), text.rfind(line)) << "written once: " << text;
    EXPECT_TRUE(tm_dirty(enh_memory()));
    EXPECT_EQ(Read(flash + ".memory").size(), 3u) << "the old file stays";
    fs::remove_all(temp);
    enh_memory_save();
    enh_memory_flush();
    EXPECT_FALSE(tm_dirty(enh_memory()));
    EXPECT_EQ(Read(flash + ".memory").size(), 12u + 172 + 4);

    // A missing file is silent.
    enh_memory_reset_for_tests();
    fs::remove(flash + ".memory");
    testing::internal::CaptureStderr();
    EXPECT_EQ(tm_count(enh_memory()), 0u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// The writer thread: the saves return at once; of the images handed over while the writer waits,
// only the latest is written.
TEST_F(TrainerMemory, TheLatestImageWinsOnTheWriterThread) {
    const std::string flash = dir.File("norvane.flash");
    Env("PORT_FLASH_FILE", flash.c_str());
    const TrainerKey key{2, 0, 0, 0, 1};
    enh_memory_writer_hold_for_tests(true);
    for (const char* name : {"ANNA", "BELMO", "CELIA"}) {
        tm_set_name(enh_memory(), key, name);
        enh_memory_save();
        EXPECT_FALSE(tm_dirty(enh_memory())) << "handed over";
    }
    EXPECT_FALSE(fs::exists(flash + ".memory")) << "nothing written while the writer waits";
    enh_memory_writer_hold_for_tests(false);
    enh_memory_flush();
    EXPECT_EQ(enh_memory_writes_for_tests(), 1);
    TrainerMemoryStore loaded;
    ASSERT_EQ(tm_load(&loaded, (flash + ".memory").c_str()), 0);
    ASSERT_NE(tm_find(&loaded, key), nullptr);
    EXPECT_STREQ(tm_find(&loaded, key)->name, "CELIA");
    enh_memory_save();
    enh_memory_flush();
    EXPECT_EQ(enh_memory_writes_for_tests(), 1) << "a clean store is not written again";
    // Saves from another thread while the writer runs (the battle reader's game thread).
    std::thread game([&] {
        for (int i = 0; i < 50; i++) {
            tm_add_creature(enh_memory(), TrainerKey{2, 0, 1, 0, uint8_t(i)}, 25, 30);
            enh_memory_save();
        }
    });
    game.join();
    enh_memory_flush();
    ASSERT_EQ(tm_load(&loaded, (flash + ".memory").c_str()), 0);
    EXPECT_EQ(tm_count(&loaded), 51u) << "the last image";
    EXPECT_GE(enh_memory_writes_for_tests(), 2);
}

}  // namespace
