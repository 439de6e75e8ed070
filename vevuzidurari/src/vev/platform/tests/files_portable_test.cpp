// The files section's members that every platform has in the same form, run under Wine by the
// Windows build too: the one reader of a player's files, the folder's instance lock, the room a
// folder has left and setting a file aside without replacing a copy set aside before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "testing/TempDir.h"
#include "vev/platform/Platform.h"

namespace {

namespace Platform = Vev::Platform;

TEST(PortableFiles, TheReaderTakesARegularFileWithinItsBoundAndNamesWhyElse) {
    Testing::TempDir dir{"platform-portable-read"};
    const std::string file = dir.File("save.bin");
    std::ofstream(file, std::ios::binary) << "twelve bytes";
    std::vector<uint8_t> bytes;
    std::string reason;
    ASSERT_TRUE(Platform::ReadWholeRegularFile(file.c_str(), 12, bytes, reason)) << reason;
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "twelve bytes");
    EXPECT_FALSE(Platform::ReadWholeRegularFile(file.c_str(), 11, bytes, reason));
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(reason, "larger than 11 bytes");
    EXPECT_TRUE(Platform::ReadRegularFileStart(file.c_str(), 6, bytes, reason));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "twelve");
    EXPECT_FALSE(Platform::ReadWholeRegularFile(dir.Path().string().c_str(), 1 << 20, bytes, reason));
    EXPECT_EQ(reason, "is a folder");
    EXPECT_FALSE(Platform::ReadWholeRegularFile(dir.File("missing").c_str(), 1 << 20, bytes, reason));
    EXPECT_EQ(reason, "no such file or directory");
}

// "x" creates a file of its own or nothing: a file already there is neither opened nor emptied
// (the temporary files of the save writes rely on it).
TEST(PortableFiles, AnExclusiveOpenRefusesAFileThatIsThere) {
    Testing::TempDir dir{"platform-portable-exclusive"};
    const std::string file = dir.File("taken.bin");
    std::ofstream(file, std::ios::binary) << "kept";
    EXPECT_EQ(Platform::OpenFile(file.c_str(), "wbx"), nullptr);
    EXPECT_EQ(Platform::OpenFile(file.c_str(), "wb+x"), nullptr);
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "kept");

    const std::string fresh = dir.File("fresh.bin");
    std::FILE* out = Platform::OpenFile(fresh.c_str(), "wbx");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(std::fwrite("new", 1, 3, out), 3u);
    EXPECT_EQ(std::fclose(out), 0);
    EXPECT_EQ(std::filesystem::file_size(fresh), 3u);
}

TEST(PortableFiles, TheInstanceLockIsTakenOnceAndGivenUp) {
    Testing::TempDir dir{"platform-portable-lock"};
    const std::string lock = dir.File("norvane.lock");
    std::string reason;
    EXPECT_EQ(Platform::TakeInstanceLock(lock.c_str(), reason), Platform::InstanceLock::Taken);
    EXPECT_EQ(Platform::TakeInstanceLock(lock.c_str(), reason), Platform::InstanceLock::Taken);
    EXPECT_TRUE(std::filesystem::exists(lock));
    Platform::ReleaseInstanceLock();
    EXPECT_EQ(Platform::TakeInstanceLock(lock.c_str(), reason), Platform::InstanceLock::Taken);
    Platform::ReleaseInstanceLock();
    EXPECT_EQ(Platform::TakeInstanceLock(dir.File("missing/norvane.lock").c_str(), reason),
              Platform::InstanceLock::Unavailable);
    EXPECT_FALSE(reason.empty());
}

// A write that meets a full disk says so (DiskFull, not a write failure of no reason), removes its
// temporary and leaves the target as it was; once there is room again the write goes through.
TEST(PortableFiles, AFullDiskIsToldAsSuchAndLeavesTheTarget) {
    Testing::TempDir dir{"platform-portable-full"};
    const std::filesystem::path target = std::filesystem::u8path(dir.File("save.bin"));
    const std::filesystem::path temp = std::filesystem::u8path(dir.File(".save.tmp"));
    std::ofstream(target, std::ios::binary) << "old";
    for (int64_t left : {0, 3}) {
        SCOPED_TRACE(left);
        Platform::SimulateFullDisk(left);
        EXPECT_EQ(Platform::WriteAndReplace(target, temp, "new bytes", 9), Platform::ReplaceResult::DiskFull);
        Platform::SimulateFullDisk(-1);
        EXPECT_FALSE(std::filesystem::exists(temp));
        std::ifstream in(target, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
    }
    Platform::SimulateFullDisk(9);
    EXPECT_EQ(Platform::WriteAndReplace(target, temp, "new bytes", 9), Platform::ReplaceResult::Written);
    Platform::SimulateFullDisk(-1);
}

// A folder at the lock's name takes no lock: it is told as what it is, never taken for a folder
// that cannot be written (which lets a start go on without the lock).
TEST(PortableFiles, AFolderAtTheLocksNameBlocksTheLock) {
    Testing::TempDir dir{"platform-portable-lock-folder"};
    const std::string lock = dir.File("norvane.lock");
    std::filesystem::create_directories(std::filesystem::u8path(lock) / "inside");
    std::string reason;
    EXPECT_EQ(Platform::TakeInstanceLock(lock.c_str(), reason), Platform::InstanceLock::Blocked);
    EXPECT_EQ(reason, "is a folder");
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::u8path(lock) / "inside"));
}

// A file set aside goes under the first free name, never over a copy set aside before, and says
// how many copies were there (a folder at one of the names is none); a folder goes aside whole; a
// file no name is free for stays where it is, whole.
TEST(PortableFiles, ASecondCopySetAsideGoesBesideTheFirst) {
    Testing::TempDir dir{"platform-set-aside"};
    const std::filesystem::path file = dir.Path() / "settings.json";
    Testing::WriteText(file, "first");
    size_t earlier = 7;
    std::string reason;
    EXPECT_EQ(Platform::SetAsideFile(file, ".broken", &earlier, reason), dir.Path() / "settings.json.broken");
    EXPECT_EQ(earlier, 0u);
    std::filesystem::create_directories(dir.Path() / "settings.json.broken-2");  // no copy
    const std::pair<const char*, size_t> rounds[] = {{"second", 1}, {"third", 2}};
    for (const auto& [text, copies] : rounds) {
        Testing::WriteText(file, text);
        Platform::SetAsideFile(file, ".broken", &earlier, reason);
        EXPECT_EQ(earlier, copies) << text;
    }
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(Testing::ReadText(dir.Path() / "settings.json.broken"), "first");
    EXPECT_EQ(Testing::ReadText(dir.Path() / "settings.json.broken-3"), "second");
    EXPECT_EQ(Testing::ReadText(dir.Path() / "settings.json.broken-4"), "third");
    EXPECT_EQ(Platform::BesideEarlierCopies(0), "");
    EXPECT_EQ(Platform::BesideEarlierCopies(1), ", beside an earlier copy");
    EXPECT_EQ(Platform::BesideEarlierCopies(2), ", beside 2 earlier copies");

    std::filesystem::create_directories(file / "inner");
    EXPECT_EQ(Platform::SetAsideFile(file, ".broken", nullptr, reason), dir.Path() / "settings.json.broken-5");
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "settings.json.broken-5" / "inner"));
    EXPECT_TRUE(Platform::SetAsideFile(file, ".broken", nullptr, reason).empty());  // nothing there
    EXPECT_FALSE(reason.empty());

    for (int n = 6; n <= 999; n++) {
        Testing::WriteText(dir.Path() / ("settings.json.broken-" + std::to_string(n)), "older");
    }
    Testing::WriteText(file, "the last");
    EXPECT_TRUE(Platform::SetAsideFile(file, ".broken", &earlier, reason).empty());
    EXPECT_EQ(reason, "every name from settings.json.broken to settings.json.broken-999 is taken");
    EXPECT_EQ(earlier, 997u);
    EXPECT_EQ(Testing::ReadText(file), "the last");
    for (int n = 5; n <= 999; n++) {
        std::filesystem::remove_all(dir.Path() / ("settings.json.broken-" + std::to_string(n)));
    }

    Testing::WriteText(file, "fourth");
    EXPECT_EQ(Platform::RenameFileNoReplace(file, dir.Path() / "settings.json.broken", reason),
              Platform::RenameResult::Taken);
    EXPECT_EQ(Testing::ReadText(file), "fourth");
    EXPECT_EQ(Testing::ReadText(dir.Path() / "settings.json.broken"), "first");
}

// A file's stamp stays while it is only read, and tells a change of its bytes or its access, and
// another file put in its place (which SameFile tells too); nothing there has no stamp.
TEST(PortableFiles, AFilesStampTellsItApartAndChanged) {
    Testing::TempDir dir{"platform-stamp"};
    const std::filesystem::path file = dir.Path() / "card.sav";
    EXPECT_FALSE(Platform::StampFile(file).exists);
    Testing::WriteText(file, "first");
    const Platform::FileStamp first = Platform::StampFile(file);
    ASSERT_TRUE(first.exists);
    EXPECT_EQ(Testing::ReadText(file), "first");
    EXPECT_EQ(Platform::StampFile(file), first);
    EXPECT_TRUE(Platform::StampFile(file).SameFile(first));

    std::filesystem::permissions(file, std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
    const Platform::FileStamp locked = Platform::StampFile(file);
    EXPECT_FALSE(locked == first) << "its access changed";
    EXPECT_TRUE(locked.SameFile(first));
    std::filesystem::permissions(file, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);

    Testing::WriteText(dir.Path() / "other.sav", "first");
    std::filesystem::rename(dir.Path() / "other.sav", file);
    const Platform::FileStamp other = Platform::StampFile(file);
    EXPECT_TRUE(other.exists);
    EXPECT_FALSE(other.SameFile(first)) << "another file in its place";
    EXPECT_FALSE(other == first);
    EXPECT_FALSE(Platform::FileStamp{}.SameFile(Platform::FileStamp{}));
}

// The room left is the system's count, or a simulated full disk's when that is less.
TEST(PortableFiles, TheRoomLeftIsTheSmallerOfTheDisksAndASimulatedOne) {
    Testing::TempDir dir{"platform-room"};
    const int64_t room = Platform::AvailableBytes(dir.Path());
    EXPECT_GT(room, 0);
    Platform::SimulateFullDisk(4096);
    EXPECT_EQ(Platform::AvailableBytes(dir.Path()), std::min<int64_t>(room, 4096));
    Platform::SimulateFullDisk(-1);
    EXPECT_EQ(Platform::AvailableBytes(dir.Path() / "missing"), -1);
}

}  // namespace
