#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "AtomicSaveTesting.h"
#include "host/save/AtomicSave.h"
#include "vev/platform/Platform.h"

namespace fs = std::filesystem;

namespace {

using SaveTesting::AtomicSaveTest;

TEST_F(AtomicSaveTest, EmptyWriteCreatesFolderChainWithoutBackup) {
    const fs::path target = dir_ / "a" / "b" / "save.bin";
    std::string msg = "untouched";
    ASSERT_TRUE(WriteSaveFileAtomic(target, nullptr, 0, msg));
    EXPECT_EQ(msg, "untouched");
    EXPECT_TRUE(fs::is_regular_file(target));
    EXPECT_EQ(fs::file_size(target), 0u);
    EXPECT_FALSE(fs::exists(target.string() + ".backups"));
    EXPECT_EQ(TempFiles(target.parent_path()), 0);
}

TEST_F(AtomicSaveTest, OneBackupPerTargetPerRun) {
    const fs::path target = dir_ / "save.bin";
    Write(target, "old");
    std::string msg;
    ASSERT_TRUE(WriteSaveFileAtomic(target, "new1", 4, msg));
    // The same file named through a different spelling is the same target.
    ASSERT_TRUE(WriteSaveFileAtomic(dir_ / "." / "x" / ".." / "save.bin", "new2", 4, msg));
    EXPECT_EQ(Read(target), "new2");
    const auto backups = Backups(target);
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(Read(backups[0]), "old");
    const std::string name = backups[0].filename().string();
    // "<19 digits of nanoseconds, microsecond resolution>-<counter>.bak"
    ASSERT_EQ(name.find('-'), 19u);
    EXPECT_EQ(name.substr(16, 4), "000-");
    EXPECT_EQ(TempFiles(dir_), 0);
}

TEST_F(AtomicSaveTest, PruneKeepsFiveNewestBackupsAndIgnoresOtherEntries) {
    const fs::path target = dir_ / "prune.bin";
    Write(target, "current");
    const fs::path folder = dir_ / "prune.bin.backups";
    fs::create_directories(folder / "9999999999999999999-0.bak");  // a folder, not counted
    for (int i = 0; i < 8; ++i) {
        char name[32], body[8];
        std::snprintf(name, sizeof name, "%s%d-0.bak", std::string(18, '1').c_str(), i);
        std::snprintf(body, sizeof body, "b%d", i);
        Write(folder / name, body);
    }
    Write(folder / "notes.txt", "keep me");
    std::string msg;
    ASSERT_TRUE(WriteSaveFileAtomic(target, "next", 4, msg)) << msg;
    const auto backups = Backups(target);
    ASSERT_EQ(backups.size(), 5u);
    for (int i = 0; i < 4; ++i) {
        char body[8];
        std::snprintf(body, sizeof body, "b%d", i + 4);
        EXPECT_EQ(Read(backups[i]), body);
    }
    EXPECT_EQ(Read(backups[4]), "current");
    EXPECT_TRUE(fs::is_directory(folder / "9999999999999999999-0.bak"));
    EXPECT_EQ(Read(folder / "notes.txt"), "keep me");
}

TEST_F(AtomicSaveTest, FailuresLeaveTargetAndNoTemporaryFile) {
    // Each obstacle is one that stops root too (permission bits would not).
    {
        Write(dir_ / "plainfile", "x");
        std::string msg;
        EXPECT_FALSE(WriteSaveFileAtomic(dir_ / "plainfile" / "save.bin", "abc", 3, msg));
        EXPECT_EQ(msg.rfind("Cannot create save folder: ", 0), 0u) << msg;
    }
    {
        const fs::path target = dir_ / "isdir";
        fs::create_directories(target / "inside");
        std::string msg;
        EXPECT_FALSE(WriteSaveFileAtomic(target, "abc", 3, msg));
        EXPECT_EQ(msg.rfind("Cannot back up the existing save; it was kept unchanged: ", 0), 0u) << msg;
        EXPECT_TRUE(fs::is_directory(target / "inside"));
    }
    {
        const fs::path target = dir_ / "blocked.bin";
        Write(target, "keep");
        Write(dir_ / "blocked.bin.backups", "not a folder");
        std::string msg;
        EXPECT_FALSE(WriteSaveFileAtomic(target, "abc", 3, msg));
        EXPECT_EQ(msg.rfind("Cannot back up the existing save; it was kept unchanged: ", 0), 0u) << msg;
        EXPECT_EQ(Read(target), "keep");
        // A failed attempt does not count as a replacement: once the obstacle is gone the next
        // save takes the backup it owes.
        fs::remove(dir_ / "blocked.bin.backups");
        ASSERT_TRUE(WriteSaveFileAtomic(target, "abc", 3, msg)) << msg;
        ASSERT_EQ(Backups(target).size(), 1u);
        EXPECT_EQ(Read(Backups(target)[0]), "keep");
    }
    EXPECT_EQ(TempFiles(dir_), 0);
}

// The caller's condition (a cartridge still in its place) is asked once more after the first
// replacement's backup, right before the rename: what happened during the copy refuses the write.
TEST_F(AtomicSaveTest, TheCallersConditionIsAskedAgainAfterTheBackup) {
    const fs::path target = dir_ / "card.sav";
    Write(target, "old");
    std::vector<size_t> backups_seen;
    const auto still = [&](std::string& why) {
        backups_seen.push_back(Backups(target).size());
        if (backups_seen.size() == 1) {
            return true;
        }
        why = "taken out";
        return false;
    };
    std::string msg;
    EXPECT_FALSE(WriteSaveFileAtomic(target, "new", 3, msg, still));
    EXPECT_EQ(msg, "taken out");
    EXPECT_EQ(backups_seen, (std::vector<size_t>{0, 1})) << "asked before the backup and after it";
    EXPECT_EQ(Read(target), "old");
    EXPECT_EQ(TempFiles(dir_), 0);
}

// A disk that fills up during a save, at the new file or at the backup of the old one, is told as
// a full disk; the old file stays, and no temporary or partial backup is left.
TEST_F(AtomicSaveTest, AFullDiskIsToldAsAFullDisk) {
    const fs::path target = dir_ / "full.bin";
    struct Case {
        int64_t left;
        std::string sentence;
    } cases[] = {
        {0, "Could not finish writing: " + target.string() + " ("},
        {8, "Cannot back up the existing save; it was kept unchanged: the disk is full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        Write(target, "old");
        std::string msg;
        Vev::Platform::SimulateFullDisk(c.left);
        EXPECT_FALSE(WriteSaveFileAtomic(target, "new data", 8, msg));
        Vev::Platform::SimulateFullDisk(-1);
        EXPECT_EQ(msg.rfind(c.sentence, 0), 0u) << msg;
        EXPECT_NE(msg.find("the disk is full"), std::string::npos) << msg;
        EXPECT_EQ(Read(target), "old");
        EXPECT_EQ(TempFiles(dir_), 0);
        EXPECT_TRUE(Names(fs::path(target.string() + ".backups")).empty());
    }
}

TEST_F(AtomicSaveTest, ErrorSlotKeepsFirstMessageUntilTaken) {
    RecordSaveError("first");
    RecordSaveError("second");
    EXPECT_EQ(TakeSaveError(), "first");
    EXPECT_EQ(TakeSaveError(), "");
    RecordSaveError("third");
    EXPECT_EQ(TakeSaveError(), "third");
}

TEST_F(AtomicSaveTest, TokensAreUniqueAndSortByTime) {
    std::vector<std::string> tokens;
    for (int i = 0; i < 200; ++i) {
        tokens.push_back(UniqueSaveToken());
    }
    for (size_t i = 1; i < tokens.size(); ++i) {
        const std::string a = tokens[i - 1].substr(0, 19), b = tokens[i].substr(0, 19);
        EXPECT_LE(a, b);
        EXPECT_NE(tokens[i - 1], tokens[i]);
    }
}

TEST_F(AtomicSaveTest, ConcurrentWritersOfDifferentTargetsBothComplete) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([this, t] {
            const std::string data(4096, static_cast<char>('a' + t));
            const fs::path target = dir_ / (t == 0 ? "t0" : "t1");
            for (int i = 0; i < 20; ++i) {
                std::string msg;
                ASSERT_TRUE(WriteSaveFileAtomic(target, data.data(), data.size(), msg));
            }
        });
    }
    for (auto& th : threads) {
        th.join();
    }
    EXPECT_EQ(Read(dir_ / "t0"), std::string(4096, 'a'));
    EXPECT_EQ(Read(dir_ / "t1"), std::string(4096, 'b'));
}

// A write into a folder removes the temporaries that killed writes left there more than a minute
// ago; fresh ones (a writer at work) and every other name, link or folder stay.
TEST_F(AtomicSaveTest, StaleTemporariesOfKilledWritesAreRemoved) {
    const auto old_time = fs::file_time_type::clock::now() - std::chrono::minutes(5);
    struct Entry {
        const char* name;
        enum { File, Folder, Link } kind;
        bool old;
        bool removed;
    } entries[] = {
        {".norvane-save-1700000000000000000-0", Entry::File, true, true},
        {".norvane-save-1700000000000000000-17", Entry::File, true, true},
        {".norvane-save-1800000000000000000-1", Entry::File, false, false},
        {".norvane-save-notes", Entry::File, true, false},
        {".norvane-save-12-", Entry::File, true, false},
        {".norvane-save-1700000000000000000-2.bak", Entry::File, true, false},
        {"norvane.flash.old", Entry::File, true, false},
        {".norvane-save-1700000000000000000-3", Entry::Folder, true, false},
        {".norvane-save-1700000000000000000-4", Entry::Link, true, false},
    };
    const fs::path outside = dir_ / "outside.txt";
    Write(outside, "kept");
    bool links = true;
    fs::last_write_time(outside, old_time);
    for (const Entry& e : entries) {
        const fs::path p = dir_ / e.name;
        if (e.kind == Entry::Folder) {
            fs::create_directory(p);
        } else if (e.kind == Entry::Link) {
            // Where the system has no symbolic links (mingw's library under Wine) the entry is absent.
            links = Testing::MakeSymlink(outside, p).empty();
        } else {
            Write(p, std::string(64, 'x'));
        }
        if (e.old && e.kind == Entry::File) {
            fs::last_write_time(p, old_time);
        } else if (e.old && e.kind == Entry::Folder) {
            // Wine cannot set a folder's time; a fresh folder must stay all the same.
            std::error_code ec;
            fs::last_write_time(p, old_time, ec);
        }
    }
    std::string msg;
    ASSERT_TRUE(WriteSaveFileAtomic(dir_ / "norvane.flash", "abc", 3, msg)) << msg;
    for (const Entry& e : entries) {
        if (e.kind == Entry::Link && !links) {
            continue;
        }
        std::error_code ec;
        EXPECT_EQ(!fs::exists(fs::symlink_status(dir_ / e.name, ec)), e.removed) << e.name;
    }
    EXPECT_EQ(Read(outside), "kept");
    EXPECT_EQ(Read(dir_ / "norvane.flash"), "abc");
}

// At a start (which holds the folder's instance lock) the leftovers its own folder's runs left
// when killed inside a write of the save go, however fresh: its temporaries beside the save and
// the partial backups in its backups folder, by the folder's mark. Another folder's copy's (which
// may be writing the same save now) and an unmarked writer's are left to the age rule; every other
// name, and a folder of a leftover's name, stays. Without a mark nothing goes.
TEST_F(AtomicSaveTest, TheStartRemovesOnlyItsOwnFoldersLeftoversOfASaveKilledInsideItsWrite) {
    const fs::path target = dir_ / "saves" / "norvane.flash";
    const fs::path backups = dir_ / "saves" / "norvane.flash.backups";
    fs::create_directories(backups);
    Write(target, "progress");
    const std::string own = std::string("-").append(SaveFolderMark(dir_ / "home"));
    const std::string other = std::string("-").append(SaveFolderMark(dir_ / "other-home"));
    ASSERT_NE(own, other);
    struct Entry {
        fs::path path;
        bool removed;
    } entries[] = {
        {dir_ / "saves" / (".norvane-save-1800000000000000000-0" + own), true},
        {backups / (".1800000000000000000-0" + own + ".bak.part"), true},
        {dir_ / "saves" / (".norvane-save-1800000000000000000-1" + other), false},  // another folder's copy
        {backups / (".1800000000000000000-1" + other + ".bak.part"), false},
        {dir_ / "saves" / ".norvane-save-1800000000000000000-2", false},  // no mark
        {backups / "1700000000000000000-0.bak", false},
        {backups / ".notes.bak.part", false},
        {dir_ / "saves" / (".1800000000000000000-3" + own + ".bak.part"), false},  // only in the backups folder
        {dir_ / "saves" / ".norvane-save-notes", false},
        {dir_ / (".norvane-save-1800000000000000000-4" + own), false},  // another folder
    };
    for (const Entry& e : entries) {
        Write(e.path, "left");
    }
    fs::create_directory(dir_ / "saves" / (".norvane-save-1800000000000000000-5" + own));
    RemoveSaveLeftovers(target);  // no mark yet
    for (const Entry& e : entries) {
        EXPECT_TRUE(fs::exists(e.path)) << e.path;
    }
    SetSaveFolderMark(dir_ / "home", true);
    RemoveSaveLeftovers(target);
    SetSaveFolderMark({}, false);
    for (const Entry& e : entries) {
        EXPECT_EQ(!fs::exists(e.path), e.removed) << e.path;
    }
    EXPECT_TRUE(fs::is_directory(dir_ / "saves" / (".norvane-save-1800000000000000000-5" + own)));
    EXPECT_EQ(Read(target), "progress");
    RemoveSaveLeftovers(dir_ / "missing" / "norvane.flash");  // no folder: nothing to do
}

}  // namespace
