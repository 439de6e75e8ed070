// The atomic save writer in a process killed part-way (POSIX fork and kill).

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "AtomicSaveTesting.h"
#include "port/save/AtomicSave.h"

namespace fs = std::filesystem;

namespace {

using SaveTesting::AtomicSaveTest;

// A save whose target is a FIFO, a device or a link to a device never replaces it (and never
// blocks on it): the sentence names the target; a second try in the same run says the same.
TEST_F(AtomicSaveTest, OnlyRegularFilesAreReplaced) {
    const fs::path fifo = dir_ / "fifo.flash";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path device_link = dir_ / "device.flash";
    fs::create_symlink("/dev/null", device_link);
    const std::pair<fs::path, fs::file_type> cases[] = {{fifo, fs::file_type::fifo},
                                                        {device_link, fs::file_type::symlink}};
    for (const auto& [target, type] : cases) {
        SCOPED_TRACE(target.string());
        for (int attempt = 0; attempt < 2; ++attempt) {
            std::string msg;
            EXPECT_FALSE(WriteSaveFileAtomic(target, "data", 4, msg));
            EXPECT_EQ(msg, "Cannot replace " + target.string() + ": it is not a regular file and was left alone.");
        }
        EXPECT_EQ(fs::symlink_status(target).type(), type);
    }
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// A target named through a link to a folder elsewhere and ".." is the file the system opens for
// that name (beside the link's target), not the one its letters fold to; its backups go with it.
TEST_F(AtomicSaveTest, ATargetThroughALinkIsTheFileTheSystemOpens) {
    fs::create_directories(dir_ / "elsewhere" / "inner");
    fs::create_symlink(dir_ / "elsewhere" / "inner", dir_ / "link");
    Write(dir_ / "elsewhere" / "save.bin", "old");
    Write(dir_ / "save.bin", "beside the link");
    std::string msg;
    ASSERT_TRUE(WriteSaveFileAtomic(dir_ / "link" / ".." / "save.bin", "new", 3, msg)) << msg;
    EXPECT_EQ(Read(dir_ / "elsewhere" / "save.bin"), "new");
    EXPECT_EQ(Read(dir_ / "save.bin"), "beside the link");
    ASSERT_EQ(Backups(dir_ / "elsewhere" / "save.bin").size(), 1u);
    EXPECT_EQ(Read(Backups(dir_ / "elsewhere" / "save.bin")[0]), "old");
}

// A writer process killed at random moments never leaves a mixed target, and its backups are
// whole copies of earlier images, at most five of them once a save completes.
TEST_F(AtomicSaveTest, KilledWriterLeavesOldOrNewImage) {
    constexpr size_t kSize = 128 * 1024;
    const fs::path target = dir_ / "norvane.flash";
    Write(target, std::string(kSize, '\0'));

    auto uniform = [&](const std::string& s) {
        return s.size() == kSize && std::all_of(s.begin(), s.end(), [&](char c) { return c == s[0]; });
    };

    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> delay_us(0, 30000);
    int last_value = 0;
    for (int round = 0; round < 12; ++round) {
        const int base = (round * 20) % 250 + 1;
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Each child is a new run: its first save backs up the image the last one left.
            std::string image(kSize, '\0');
            for (int i = 0;; ++i) {
                std::fill(image.begin(), image.end(), static_cast<char>(base + (i % 20)));
                std::string msg;
                if (!WriteSaveFileAtomic(target, image.data(), image.size(), msg)) {
                    _exit(2);
                }
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed instead of being killed";

        const std::string now = Read(target);
        ASSERT_TRUE(uniform(now)) << "round " << round << ": the target holds a mixed image";
        const int value = static_cast<unsigned char>(now[0]);
        EXPECT_TRUE(value == last_value || (value >= base && value < base + 20)) << "round " << round;
        last_value = value;

        // A kill between a new backup and the pruning after it leaves one more, until the next
        // run's first save prunes again.
        const auto backups = Backups(target);
        EXPECT_LE(backups.size(), 6u);
        for (const auto& b : backups) {
            EXPECT_TRUE(uniform(Read(b))) << b;
        }
    }
    std::string msg;
    const std::string image(kSize, '\x7f');
    ASSERT_TRUE(WriteSaveFileAtomic(target, image.data(), image.size(), msg)) << msg;
    EXPECT_LE(Backups(target).size(), 5u);
}

}  // namespace
