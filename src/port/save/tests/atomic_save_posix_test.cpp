// The atomic save writer in a process killed part-way (POSIX fork and kill), the leftovers such a
// kill leaves beside a save anywhere, and a program's end that waits for a write under way.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <thread>

#include "AtomicSaveTesting.h"
#include "port/save/AtomicSave.h"
#include "testing/ChildProcess.h"
#include "vev/platform/Platform.h"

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
        // Each child is a new run: its first save backs up the image the last one left.
        Testing::ChildProcess writer([&] {
            std::string image(kSize, '\0');
            for (int i = 0;; ++i) {
                std::fill(image.begin(), image.end(), static_cast<char>(base + (i % 20)));
                std::string msg;
                if (!WriteSaveFileAtomic(target, image.data(), image.size(), msg)) {
                    return 2;
                }
            }
        });
        ASSERT_TRUE(writer.Started());
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us(rng)));
        writer.Signal(SIGKILL);
        const int status = writer.Wait();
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

// The leftovers of a run killed inside its write (by the file-size limit, which ends the process
// in the middle of the temporary's bytes or of the backup's): a later run of the same folder that
// holds the lock clears them at its first write beside the save, wherever that save lies; another
// folder's copy's (or an unmarked writer's) fresh ones stay, and so does every marked one for a run
// that does not hold the lock.
TEST_F(AtomicSaveTest, ALaterRunClearsItsOwnLeftoversBesideASaveAnywhere) {
    const fs::path home = dir_ / "home";
    const fs::path other_home = dir_ / "other-home";
    const fs::path target = dir_ / "elsewhere" / "norvane.flash";
    fs::create_directories(target.parent_path());
    Write(target, std::string(8192, 'o'));
    // A run of `folder`: the write of `size` bytes, ended by the file-size limit when `limit`.
    const auto run = [&](const fs::path& folder, bool held, size_t size, rlim_t limit) {
        Testing::ChildProcess writer([&] {
            SetSaveFolderMark(folder, held);
            if (limit != 0) {
                const rlimit cap{limit, limit};
                setrlimit(RLIMIT_FSIZE, &cap);
            }
            const std::string image(size, 'n');
            std::string msg;
            return WriteSaveFileAtomic(target, image.data(), image.size(), msg) ? 0 : 2;
        });
        return writer.Wait();
    };
    // Partial backups left in the save's backups folder.
    const auto partials = [&] {
        int n = 0;
        for (const std::string& name : Names(target.parent_path() / "norvane.flash.backups")) {
            n += name.size() > 9 && name.compare(name.size() - 9, 9, ".bak.part") == 0;
        }
        return n;
    };
    // This folder's run killed in the temporary, another folder's the same way, then a run of this
    // folder without the lock killed in the backup of its first replace (a small save); none of
    // them clears what the others left.
    EXPECT_TRUE(WIFSIGNALED(run(home, true, 8192, 4096)));
    EXPECT_TRUE(WIFSIGNALED(run(other_home, true, 8192, 4096)));
    EXPECT_TRUE(WIFSIGNALED(run(home, false, 100, 4096)));
    EXPECT_EQ(TempFiles(target.parent_path()), 3);
    EXPECT_EQ(partials(), 1);
    EXPECT_EQ(Read(target), std::string(8192, 'o'));

    // A run of this folder that holds the lock clears its own, and only its own.
    EXPECT_EQ(run(home, true, 64, 0), 0);
    EXPECT_EQ(TempFiles(target.parent_path()), 1) << "the other folder's stays";
    EXPECT_EQ(partials(), 0);
    EXPECT_EQ(Read(target), std::string(64, 'n'));
    EXPECT_EQ(run(other_home, true, 64, 0), 0);
    EXPECT_EQ(TempFiles(target.parent_path()), 0);
}

// A stop signal while a save write is held waits for the write, on the writing thread itself (the
// handler returns and the hold's end ends the process) and on another (the handler waits, saying
// so); a hold asked for once the end began never starts its write.
TEST_F(AtomicSaveTest, TheEndWaitsForAWriteUnderWay) {
    struct Case {
        const char* what;
        bool on_writer;
    } cases[] = {{"the signal on the writing thread", true}, {"the signal on another thread", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path done = dir_ / (std::string(c.on_writer ? "writer" : "other") + ".done");
        const fs::path late = dir_ / (std::string(c.on_writer ? "writer" : "other") + ".late");
        int gate[2], held[2], err[2];
        ASSERT_EQ(pipe(gate), 0);
        ASSERT_EQ(pipe(held), 0);
        ASSERT_EQ(pipe(err), 0);
        Testing::ChildProcess child([&] {
            dup2(err[1], STDERR_FILENO);
            struct sigaction action {};
            action.sa_handler = [](int) { EndAfterSaveWrites(5); };
            sigaction(SIGTERM, &action, nullptr);
            std::thread writer([&] {
                const SaveWriteHold hold;
                if (c.on_writer) {
                    raise(SIGTERM);
                } else {
                    (void)!write(held[1], "h", 1);
                    char go = 0;
                    (void)!read(gate[0], &go, 1);
                }
                Write(done, "all steps");
            });
            if (!c.on_writer) {
                char h = 0;
                (void)!read(held[0], &h, 1);
                raise(SIGTERM);  // the handler waits for the writer
            }
            writer.join();
            // Not reached: the hold's end ends the process. A later write would not start.
            const SaveWriteHold after;
            Write(late, "started");
            return 9;
        });
        close(err[1]);
        ASSERT_TRUE(child.Started());
        if (!c.on_writer) {
            // The waiting handler says so; then the write may go on.
            std::string said;
            char ch = 0;
            while (said.find('\n') == std::string::npos && read(err[0], &ch, 1) == 1) {
                said += ch;
            }
            EXPECT_EQ(said, "[save] the program ends once the save write under way is done\n");
            ASSERT_EQ(write(gate[1], "g", 1), 1);
        }
        const int status = child.Wait();
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 5);
        EXPECT_EQ(Read(done), "all steps");
        EXPECT_FALSE(fs::exists(late));
        for (int fd : {gate[0], gate[1], held[0], held[1], err[0]}) {
            close(fd);
        }
    }
}

// A folder that takes no new file (here one whose path leaves no room for the temporary's name
// beside the save, which stops root too) is what the sentence names, not the temporary the writer
// tried to make in it; nothing is left there.
TEST_F(AtomicSaveTest, AFolderThatTakesNoNewFileIsNamedNotTheTemporary) {
    fs::path folder = dir_;
    while (folder.string().size() < 3870) {
        folder /= std::string(200, 'f');
    }
    folder /= std::string(4070 - folder.string().size() - 1, 'g');
    std::string msg;
    EXPECT_FALSE(WriteSaveFileAtomic(folder / "s.bin", "abc", 3, msg));
    EXPECT_EQ(msg, "Cannot create a file in " + folder.string() + ".");
    EXPECT_TRUE(fs::is_empty(folder));
}

// The end's bound is a minute of the clock, not a count of its looks: on a clock that moves a
// second at each look, a write held for ever keeps the end for some sixty looks, and then the
// process ends with the first code asked for. A second end asked for while the first waits (two
// stop signals) waits with it and does not say so again.
TEST_F(AtomicSaveTest, TheEndWaitsAMinuteOfTheClockAndSaysSoOnce) {
    int err[2], looks[2], held[2], waiting[2], never[2];
    for (int* p : {err, looks, held, waiting, never}) {
        ASSERT_EQ(pipe(p), 0);
    }
    static int s_looks = -1, s_waiting = -1, s_never = -1;
    s_looks = looks[1];
    s_waiting = waiting[1];
    s_never = never[0];
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(err[1], STDERR_FILENO);
        SetSaveEndClockForTests(
            [] {
                static std::atomic<int64_t> seconds{0};
                return seconds++ * int64_t{1000000000};
            },
            [] {
                (void)!write(s_looks, "l", 1);
                static std::atomic<bool> first{true};
                if (first.exchange(false)) {
                    // The first end's first look: it stays here while the second end waits.
                    (void)!write(s_waiting, "w", 1);
                    char c = 0;
                    (void)!read(s_never, &c, 1);
                }
            });
        std::thread writer([&] {
            const SaveWriteHold hold;
            (void)!write(held[1], "h", 1);
            char c = 0;
            (void)!read(never[0], &c, 1);  // the write hangs
        });
        char c = 0;
        (void)!read(held[0], &c, 1);
        std::thread first([] { EndAfterSaveWrites(6); });
        (void)!read(waiting[0], &c, 1);
        EndAfterSaveWrites(7);
        _exit(9);
    }
    for (int fd : {err[1], looks[1], held[0], held[1], waiting[0], waiting[1], never[0]}) {
        close(fd);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 6);
    std::string said;
    char ch = 0;
    while (read(err[0], &ch, 1) == 1) {
        said += ch;
    }
    EXPECT_EQ(said, "[save] the program ends once the save write under way is done\n");
    int n = 0;
    while (read(looks[0], &ch, 1) == 1) {
        n++;
    }
    EXPECT_GE(n, 55);
    EXPECT_LE(n, 65) << "looks of a minute's wait on a clock of a second a look";
    for (int fd : {err[0], looks[0], never[1]}) {
        close(fd);
    }
}

// A save the player keeps as a link stays a link: the file it names is written (its first replace
// backed up beside that file), a chain of links is followed to its end, and a link that names
// nothing yet gets its file made where it points.
TEST_F(AtomicSaveTest, ASaveThatIsALinkIsWrittenThroughAndStaysALink) {
    fs::create_directories(dir_ / "real");
    const fs::path file = dir_ / "real" / "card.sav";
    Write(file, "old");
    fs::create_symlink(file, dir_ / "card.sav");
    fs::create_symlink("card.sav", dir_ / "chain.sav");  // a relative link to the link
    std::string msg;
    for (const char* name : {"card.sav", "chain.sav"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(WriteSaveFileAtomic(dir_ / name, name, std::strlen(name), msg)) << msg;
        EXPECT_TRUE(fs::is_symlink(dir_ / name));
        EXPECT_EQ(Read(file), name);
        EXPECT_TRUE(SaveWriteFits(dir_ / name, 8, msg)) << msg;
    }
    ASSERT_EQ(Backups(file).size(), 1u);
    EXPECT_EQ(Read(Backups(file)[0]), "old");
    EXPECT_FALSE(fs::exists(dir_ / "card.sav.backups"));
    EXPECT_EQ(TempFiles(dir_), 0);
    EXPECT_EQ(TempFiles(dir_ / "real"), 0);

    fs::create_symlink(dir_ / "real" / "new.sav", dir_ / "new.sav");
    ASSERT_TRUE(WriteSaveFileAtomic(dir_ / "new.sav", "made", 4, msg)) << msg;
    EXPECT_TRUE(fs::is_symlink(dir_ / "new.sav"));
    EXPECT_EQ(Read(dir_ / "real" / "new.sav"), "made");
}

// The look before a write: a target that is no regular file, a folder that takes no new file (as
// root, which writes anyway, a file where the first replace's backups folder goes) and a disk
// without room for the save and the backup of the file there each refuse with their sentence;
// nothing is left behind either way.
TEST_F(AtomicSaveTest, AWriteFitsOnlyWhereItsFilesAndRoomAre) {
    const fs::path target = dir_ / "saves" / "card.sav";
    fs::create_directories(target.parent_path());
    Write(target, std::string(8192, 'o'));
    std::string msg;
    EXPECT_TRUE(SaveWriteFits(target, 8192, msg)) << msg;

    fs::create_directories(dir_ / "saves" / "folder.sav");
    EXPECT_FALSE(SaveWriteFits(dir_ / "saves" / "folder.sav", 10, msg));
    EXPECT_EQ(msg, "Cannot replace " + (dir_ / "saves" / "folder.sav").string() +
                       ": it is not a regular file and was left alone.");

    if (geteuid() == 0) {
        Write(target.string() + ".backups", "x");
        EXPECT_FALSE(SaveWriteFits(target, 8192, msg));
        EXPECT_EQ(msg, "Cannot back up the existing save: nothing can be written in " + target.string() + ".backups.");
        fs::remove(target.string() + ".backups");
    } else {
        fs::permissions(target.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_FALSE(SaveWriteFits(target, 8192, msg));
        EXPECT_EQ(msg, "Cannot create a file in " + target.parent_path().string() + ".");
        fs::permissions(target.parent_path(), fs::perms::owner_all);
    }

    // The save and, before its first replace of the run, the backup of the file there.
    Vev::Platform::SimulateFullDisk(8192 + 4096);
    EXPECT_FALSE(SaveWriteFits(target, 8192, msg));
    EXPECT_EQ(msg, "There is no room for the save in " + target.parent_path().string() + " (the disk is full).");
    EXPECT_TRUE(SaveWriteFits(target, 4096, msg)) << msg;
    Vev::Platform::SimulateFullDisk(-1);
    EXPECT_TRUE(SaveWriteFits(target, 8192, msg)) << msg;
    EXPECT_EQ(TempFiles(target.parent_path()), 0);
    EXPECT_EQ(Read(target), std::string(8192, 'o'));
}

}  // namespace
