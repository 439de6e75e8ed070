/*
 * Checks the platform layer's members against the real system: faults and signals, stack capture,
 * memory, files, and threads and time. What is meant to end a process runs inside EXPECT_EXIT, in
 * a child whose exit code, signal and error output are then compared, so handlers installed there
 * never reach the test program itself. The file tests build what they need in a temporary folder
 * of their own, links and pipes included. Tests that depend on the ordinary allocator, unwinder or
 * fault signal skip themselves under the address and thread sanitizers.
 */
#include <execinfo.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "testing/ChildProcess.h"
#include "testing/HostileFiles.h"
#include "testing/TempDir.h"
#include "vev/platform/Platform.h"

namespace {

namespace Platform = Vev::Platform;

// ---- Faults

// The store is the fault under test: UndefinedBehaviorSanitizer would report it (and stop) before
// the signal is raised, so the sanitizer leaves this function alone.
__attribute__((noinline, no_sanitize("undefined"))) void FaultThroughNull() {
    // The pointer is volatile as well as what it points to: the compiler must load it and cannot
    // reason from a known null, and the store itself must be made.
    volatile int* volatile target = nullptr;
    *target = 1;
}

void FirstHandler(const Platform::Fault& fault) {
    Platform::WriteStderr(fault.code == Platform::kExceptionAccessViolation ? "first:access\n" : "first:other\n");
}

void SecondHandler(const Platform::Fault& fault);
// A handler receives nothing but the fault, so the one it replaced has to reach it through a
// global.
Platform::FaultHandler gSecondPrevious = nullptr;

void SecondHandler(const Platform::Fault& fault) {
    Platform::WriteStderr("second\n");
    // FirstHandler returns, so control comes back here; the "back" line in the expected output
    // proves it.
    Platform::ChainFaultHandler(gSecondPrevious, fault);
    Platform::WriteStderr("back\n");
    // Ends the process before the handler can return, so the exit code 7 is seen instead of
    // SIGSEGV.
    std::_Exit(7);
}

using FaultDeathTest = ::testing::Test;

// FirstHandler writes its line and returns. The process must then still die of SIGSEGV, not carry
// on after the store or run the handler over and over: the pattern allows its line exactly once.
TEST_F(FaultDeathTest, AHandlerThatReturnsEndsTheFaultTheSystemsWay) {
    // The threadsafe style runs the test program afresh for the child instead of going on from a
    // bare fork, which matters once other threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Platform::InstallThreadFaultStack();
            Platform::InstallFaultHandler(FirstHandler);
            FaultThroughNull();
        },
        testing::KilledBySignal(SIGSEGV), "^first:access\n$");
}

TEST_F(FaultDeathTest, AHandlerChainsToTheOneItReplacedAndGetsControlBack) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Platform::InstallThreadFaultStack();
            Platform::InstallFaultHandler(FirstHandler);
            gSecondPrevious = Platform::InstallFaultHandler(SecondHandler);
            if (gSecondPrevious != FirstHandler) {
                // Codes 1 and 2 tell which installation step failed, apart from the 7 of a
                // completed chain.
                std::_Exit(1);
            }
            // Installing the current handler again hands back that handler itself.
            if (Platform::InstallFaultHandler(SecondHandler) != SecondHandler) {
                std::_Exit(2);
            }
            FaultThroughNull();
        },
        testing::ExitedWithCode(7), "^second\nfirst:access\nback\n$");
}

// SIGTERM is no fault and gives 0, and a missing context gives registers of zero instead of being
// read.
TEST(Fault, SignalsMapToTheirCodesAndUnknownOnesToZero) {
    EXPECT_EQ(Platform::FaultCodeOfSignal(SIGSEGV, SEGV_MAPERR), Platform::kExceptionAccessViolation);
    EXPECT_EQ(Platform::FaultCodeOfSignal(SIGFPE, FPE_INTDIV), Platform::kExceptionIntDivideByZero);
    EXPECT_EQ(Platform::FaultCodeOfSignal(SIGTERM, 0), 0u);
    EXPECT_EQ(Platform::ReadFaultRegisters(nullptr).rip, 0u);
}

// The caller's own frame comes first, and the frames above it are the unwinder's.
__attribute__((noinline)) void CompareWithTheUnwinder(int* count, bool* sameAbove) {
    void* ours[32];
    void* theirs[32];
    *count = Platform::CaptureStack(ours, 32);
    // Both captures are made from this one frame, so entry 0 differs just by the place of the call
    // and is left out of the comparison; from entry 1 on they must agree. Both are bounded at 32,
    // so a deeper stack still gives equal counts.
    const int n = ::backtrace(theirs, 32);
    *sameAbove = *count == n && *count > 1 && std::memcmp(ours + 1, theirs + 1, sizeof(void*) * (n - 1)) == 0;
}

// Two children make the same write to a pipe whose reading end is closed. With the signal ignored,
// write fails with EPIPE; with the default action, SIGPIPE ends the child. The second shows that
// the first result is owed to the call.
TEST(PipeDeathTest, AfterIgnoreBrokenPipesAWriteToAPipeWithoutReaderFails) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            int ends[2];
            if (::pipe(ends) != 0) {
                // Code 4 means that the pipe could not be made, code 5 that the write did not end
                // as expected.
                std::_Exit(4);
            }
            ::close(ends[0]);
            Vev::Platform::IgnoreBrokenPipes();
            const bool failed = ::write(ends[1], "x", 1) < 0 && errno == EPIPE;
            std::_Exit(failed ? 0 : 5);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            int ends[2];
            if (::pipe(ends) != 0) {
                std::_Exit(4);
            }
            ::close(ends[0]);
            [[maybe_unused]] const ssize_t n = ::write(ends[1], "x", 1);
            std::_Exit(5);
        },
        testing::KilledBySignal(SIGPIPE), "")
        << "without it the signal ends the process";
}

TEST(Process, CaptureStackStartsAtTheCaller) {
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's interceptors change what the unwinder stores";
#endif
    int count = 0;
    bool sameAbove = false;
    CompareWithTheUnwinder(&count, &sameAbove);
    EXPECT_GT(count, 1);
    EXPECT_TRUE(sameAbove);
    void* one[1];
    EXPECT_EQ(Platform::CaptureStack(one, 0), 0);
    // Room for one frame still gives the caller: two are taken and the capture's own is dropped.
    EXPECT_EQ(Platform::CaptureStack(one, 1), 1);
    EXPECT_NE(Platform::ModuleBase(reinterpret_cast<const void*>(&CompareWithTheUnwinder)), 0u);
    // Address 16 lies in no loaded module, so the lookup finds nothing and the base is 0.
    EXPECT_EQ(Platform::ModuleBase(reinterpret_cast<const void*>(uintptr_t{16})), 0u);
}

// ---- Memory

TEST(MemoryDeathTest, ASealedBufferKeepsItsBytesAndAWriteFaults) {
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer reports the fault itself instead of the signal ending the process";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Not a multiple of the page size: the last 17 bytes lie in a partly used page, which must be
    // mapped, sealed and readable too.
    const size_t size = 3 * 4096 + 17;
    auto* buffer = static_cast<unsigned char*>(Platform::MapBuffer(size));
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(buffer[size - 1], 0);
    // A pattern other than zero, so that bytes kept by the seal differ from those of a fresh
    // mapping.
    std::memset(buffer, 0x5A, size);
    ASSERT_TRUE(Platform::SealBuffer(buffer, size));
    EXPECT_TRUE(Platform::MemoryReadable(buffer, size));
    EXPECT_EQ(buffer[size - 1], 0x5A);
    // The write faults in a child, and the parent goes on to unmap the buffer.
    EXPECT_EXIT({ buffer[5] = 1; }, testing::KilledBySignal(SIGSEGV), "");
    Platform::UnmapBuffer(buffer, size);
    // A size of 0 maps nothing and gives null, and unmapping that pair must be harmless.
    EXPECT_EQ(Platform::MapBuffer(0), nullptr);
    Platform::UnmapBuffer(nullptr, 0);
}

// Initialised and zeroed globals lie in different sections, so there is one of each: ranges that
// covered just one section would fail a check.
int gInitialisedGlobal = 7;  // in the program's data
int gZeroGlobal;              // in its bss

TEST(Memory, ProgramDataRangesHoldTheGlobalsAndNotTheStackOrTheHeap) {
    std::vector<std::pair<uintptr_t, uintptr_t>> ranges;
    Platform::ProgramDataRanges(ranges);
    ASSERT_FALSE(ranges.empty());
    const auto inside = [&](const void* p) {
        const auto a = reinterpret_cast<uintptr_t>(p);
        for (const auto& [start, end] : ranges) {
            // The end is exclusive: an address equal to it lies outside the range.
            if (a >= start && a < end) {
                return true;
            }
        }
        return false;
    };
    int local = 0;
    auto heap = std::make_unique<int>(0);
    EXPECT_TRUE(inside(&gInitialisedGlobal));
    EXPECT_TRUE(inside(&gZeroGlobal));
    EXPECT_FALSE(inside(&local));
    EXPECT_FALSE(inside(heap.get()));
}

// A thread that takes and frees 8 MiB in 64 KiB blocks at every round (as a software graphics
// driver's thread does at every frame) reuses its pages: without the keep, the C library handed
// the top of the thread's heap back at each round and every page faulted in again.
TEST(Memory, FreedHeapMemoryIsKeptForTheNextRound) {
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator keeps freed memory by its own rules";
#else
    // Called before the thread starts, so the setting is in force when that thread first
    // allocates.
    Platform::KeepFreedHeapMemory();
    long faults = -1;
    std::thread([&] {
        // 128 blocks of 64 KiB make 8 MiB, which is 2048 pages of 4 KiB.
        constexpr size_t kBlock = 64 << 10, kBlocks = 128;
        const auto round = [&] {
            std::vector<void*> blocks;
            for (size_t i = 0; i < kBlocks; i++) {
                blocks.push_back(std::malloc(kBlock));
                // Writing to the whole block makes its pages present; memory that is allocated but
                // never touched would cost no faults to count.
                std::memset(blocks.back(), static_cast<int>(i), kBlock);
            }
            for (void* b : blocks) {
                std::free(b);
            }
        };
        // A first round outside the count: its pages are new to the thread and fault in either
        // way.
        round();
        rusage before{};
        // RUSAGE_THREAD counts the calling thread alone, so both readings are taken inside it and
        // the test program's other threads add nothing.
        getrusage(RUSAGE_THREAD, &before);
        for (int i = 0; i < 10; i++) {
            round();
        }
        rusage after{};
        getrusage(RUSAGE_THREAD, &after);
        faults = after.ru_minflt - before.ru_minflt;
    }).join();
    // 10 rounds of 2048 pages each when they are handed back; a few for the vector at most.
    EXPECT_LT(faults, 200);
#endif
}

// ---- Files

TEST(Files, ReadRegularFileRefusesLinksPipesAndMissingFiles) {
    Testing::TempDir dir{"platform-read"};
    const std::filesystem::path file = dir.Path() / "file.bin";
    Testing::WriteText(file, "bytes");
    const std::filesystem::path link = dir.Path() / "link";
    std::filesystem::create_symlink(file, link);
    // Opening a FIFO the plain way to read waits for a writer. There is none here, so a reader
    // that did so would hang instead of failing.
    const std::filesystem::path fifo = dir.Path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    std::vector<char> bytes;
    ASSERT_TRUE(Platform::ReadRegularFile(file, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "bytes");
    // The link leads to the very file just read, so its refusal is about the link and not about
    // what it names.
    for (const auto& refused : {link, fifo, dir.Path() / "missing", dir.Path()}) {
        EXPECT_FALSE(Platform::ReadRegularFile(refused, bytes)) << refused;
    }

    // Writing never goes through the link, and replaces a regular file's contents whole.
    EXPECT_FALSE(Platform::WriteRegularFile(link, "x", 1));
    EXPECT_EQ(Testing::ReadText(file), "bytes");
    // The new text is shorter than the old: without truncation the file would read "newes".
    EXPECT_TRUE(Platform::WriteRegularFile(file, "new", 3));
    EXPECT_EQ(Testing::ReadText(file), "new");
}

// The whole-file reader refuses at once what it must not wait on or take whole, naming why; the
// header reader takes the first bytes of a file of any size.
TEST(Files, TheRegularFileReadersRefuseHostileFilesWithTheReason) {
    Testing::TempDir dir{"platform-bounded"};
    constexpr uint64_t kBound = 4096;
    const std::string text = "a header and then some";
    const std::filesystem::path exact = dir.Path() / "exact";
    // Exactly as long as the bound: read whole with 4096 below, and refused with 4095.
    Testing::WriteText(exact, std::string(kBound, 'x'));
    const std::filesystem::path link = dir.Path() / "link";
    Testing::WriteText(dir.Path() / "named", text);
    std::filesystem::create_symlink(dir.Path() / "named", link);
    for (Testing::Hostile kind : Testing::kHostileFiles) {
        SCOPED_TRACE(Testing::HostileName(kind));
        const std::filesystem::path path = dir.Path() / "hostile";
        // One byte over the bound is the smallest size the whole-file reader has to refuse.
        ASSERT_TRUE(Testing::MakeHostile(kind, path, kBound + 1, text));
        std::vector<uint8_t> bytes;
        std::string reason;
        const bool read = Platform::ReadWholeRegularFile(path.c_str(), kBound, bytes, reason);
        // A kind without a reason is one that must be read, and then to the right contents.
        if (Testing::HostileReason(kind) == nullptr) {
            EXPECT_TRUE(read) << reason;
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), text);
        } else {
            EXPECT_FALSE(read);
            // A refusal also leaves the vector empty, so a caller cannot mistake part of a file
            // for its contents.
            EXPECT_TRUE(bytes.empty());
            // Compares the start of the reason, so more detail may follow it.
            EXPECT_EQ(reason.rfind(Testing::HostileReason(kind), 0), 0u) << reason;
        }
        // The header of the oversized file is there to read; the others are refused as above.
        const bool header = Platform::ReadRegularFileStart(path.c_str(), 8, bytes, reason);
        EXPECT_EQ(header, kind == Testing::Hostile::Oversized || kind == Testing::Hostile::Truncated);
        if (header) {
            EXPECT_EQ(bytes.size(), 8u);
        }
    }
    std::vector<uint8_t> bytes;
    std::string reason;
    EXPECT_TRUE(Platform::ReadWholeRegularFile(exact.c_str(), kBound, bytes, reason));
    EXPECT_EQ(bytes.size(), kBound);
    // A link to a regular file is followed here, whereas ReadRegularFile refuses one.
    EXPECT_TRUE(Platform::ReadWholeRegularFile(link.c_str(), kBound, bytes, reason));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), text);
    EXPECT_FALSE(Platform::ReadWholeRegularFile((dir.Path() / "missing").c_str(), kBound, bytes, reason));
    EXPECT_EQ(reason, "no such file or directory");
    EXPECT_FALSE(Platform::ReadWholeRegularFile(exact.c_str(), kBound - 1, bytes, reason));
    EXPECT_EQ(reason, "larger than 4095 bytes");
    // A file whose size the system gives as 0 is read to its end, and refused once what arrives
    // passes the bound.
    EXPECT_TRUE(Platform::ReadWholeRegularFile("/proc/self/status", 1 << 20, bytes, reason));
    // The size given for this file is 0, so a reader that trusted it would return nothing.
    EXPECT_GT(bytes.size(), 100u);
    EXPECT_FALSE(Platform::ReadWholeRegularFile("/proc/self/status", 100, bytes, reason));
    EXPECT_EQ(reason, "larger than 100 bytes");
    EXPECT_TRUE(Platform::ReadRegularFileStart(link.c_str(), 100, bytes, reason));
    // Asking for 100 bytes of a 22-byte file succeeds with the 22: for the start of a file, a
    // short one is no failure.
    EXPECT_EQ(bytes.size(), text.size());
}

// The instance lock is the system's: a second process is refused while the holder lives, and a
// holder that is killed leaves nothing behind that refuses the next one.
TEST(Files, TheInstanceLockLastsAsLongAsItsHolder) {
    Testing::TempDir dir{"platform-lock"};
    const std::string path = dir.File("norvane.lock");
    // The pipe puts the two processes in order: the child writes after it has tried for the lock,
    // and the parent's read waits for that byte, so the parent never tries first.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    Testing::ChildProcess holder([&] {
        std::string reason;
        // The child's result travels as a letter and is checked in the parent, where a failed
        // expectation is reported.
        const char taken = Platform::TakeInstanceLock(path.c_str(), reason) == Platform::InstanceLock::Taken ? 'y' : 'n';
        (void)!::write(ready[1], &taken, 1);
        ::pause();  // until killed
    });
    ASSERT_TRUE(holder.Started());
    char taken = 0;
    ASSERT_EQ(::read(ready[0], &taken, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(taken, 'y');
    std::string reason;
    EXPECT_EQ(Platform::TakeInstanceLock(path.c_str(), reason), Platform::InstanceLock::HeldByAnother);
    holder.End();
    EXPECT_TRUE(std::filesystem::exists(path));  // the file stays; its lock went with the holder
    EXPECT_EQ(Platform::TakeInstanceLock(path.c_str(), reason), Platform::InstanceLock::Taken);
    // Taking a lock this process already holds succeeds again, and the path is the same, so the
    // repeat is no conflict with itself.
    EXPECT_EQ(Platform::TakeInstanceLock(path.c_str(), reason), Platform::InstanceLock::Taken);
    Platform::ReleaseInstanceLock();
    EXPECT_EQ(Platform::TakeInstanceLock(dir.File("missing/norvane.lock").c_str(), reason),
              Platform::InstanceLock::Unavailable);
    EXPECT_EQ(reason, "no such file or directory");
}

// "." and "name/.." steps go as the system resolves them: after a link, ".." is the parent of what
// the link names (the link is resolved), after anything else it folds; a link to nothing keeps
// the path as given.
TEST(Files, NormalPathFoldsDotDotAsTheSystemResolvesIt) {
    Testing::TempDir dir{"platform-normal-path"};
    const std::filesystem::path d = dir.Path();
    std::filesystem::create_directories(d / "elsewhere" / "inner");
    std::filesystem::create_directories(d / "real");
    std::filesystem::create_symlink(d / "elsewhere" / "inner", d / "link");
    std::filesystem::create_symlink(d / "nothing", d / "dangling");
    // The temporary folder may itself be reached through a link. Where a link is resolved, the
    // result starts from the canonical folder; where steps merely fold, it keeps the given
    // spelling.
    const std::filesystem::path canonical = std::filesystem::canonical(d);
    struct Case {
        std::filesystem::path given, normal;
    } cases[] = {
        {d / "real" / ".." / "x", d / "x"},
        {d / "." / "missing" / ".." / "x", d / "x"},
        {d / "link" / ".." / "x", canonical / "elsewhere" / "x"},
        {d / "link" / "." / ".." / "x", canonical / "elsewhere" / "x"},
        {d / "link" / "y" / ".." / "x", d / "link" / "x"},
        {d / "dangling" / ".." / "x", d / "dangling" / ".." / "x"},
        {"a/./b/../c", "a/c"},
        {"../a", "../a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Platform::NormalPath(c.given), c.normal) << c.given;
    }
}

// A link (to nothing, or to a file) or a FIFO at the lock's name takes no lock and is told as what
// it is; it stays as it was.
TEST(Files, ALinkOrAPipeAtTheLocksNameBlocksTheLock) {
    Testing::TempDir dir{"platform-lock-odd"};
    const std::string lock = dir.File("norvane.lock");
    struct Case {
        const char* what;
        const char* reason;
    } cases[] = {{"dangling", "is a link"}, {"file link", "is a link"}, {"fifo", "is not a regular file"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the entry left by the case before; remove takes away a link itself and not its
        // target.
        std::filesystem::remove(lock);
        if (std::string(c.what) == "fifo") {
            ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0);
        } else {
            // The dangling link names "nothing", which is never created. The other names
            // real.lock, which the next line writes, so that link leads to an ordinary file.
            std::filesystem::create_symlink(dir.File(c.what[0] == 'd' ? "nothing" : "real.lock"), lock);
            Testing::WriteText(dir.File("real.lock"), "");
        }
        // symlink_status looks at the entry itself. Following the link would hide a change from
        // link to file.
        const std::filesystem::file_type type = std::filesystem::symlink_status(lock).type();
        std::string reason;
        EXPECT_EQ(Platform::TakeInstanceLock(lock.c_str(), reason), Platform::InstanceLock::Blocked);
        EXPECT_EQ(reason, c.reason);
        EXPECT_EQ(std::filesystem::symlink_status(lock).type(), type);
    }
}

TEST(Files, OpenFileTakesUtf8PathsAndRefusesNull) {
    Testing::TempDir dir{"platform-open"};
    // The name holds characters of two and three bytes in UTF-8, so a path converted wrongly on
    // the way would not be found under this name.
    const std::string path = (dir.Path() / "s\xC3\xA4ve \xE2\x9C\x93.txt").string();
    std::FILE* file = Platform::OpenFile(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("ok", file);
    std::fclose(file);
    EXPECT_EQ(Testing::ReadText(path), "ok");
    EXPECT_EQ(Platform::OpenFile(nullptr, "rb"), nullptr);
    EXPECT_EQ(Platform::OpenFile(path.c_str(), nullptr), nullptr);
}

TEST(Files, ReadAtReadsAtTheOffsetFromSeveralThreadsAndStopsAtTheEnd) {
    Testing::TempDir dir{"platform-read-at"};
    const std::filesystem::path path = dir.Path() / "archive.bin";
    std::string contents;
    for (int i = 0; i < 4096; i++) {
        // i * 7 alone repeats every 256 bytes. Adding i / 256 shifts each block by one, so byte 0
        // is 0 and byte 256 is 1, and a read from the wrong block shows.
        contents.push_back(static_cast<char>(i * 7 + i / 256));
    }
    Testing::WriteText(path, contents);
    std::FILE* file = Platform::OpenFile(path.string().c_str(), "rb");
    ASSERT_NE(file, nullptr);
    // The descriptor still belongs to the stream and is good until the fclose below.
    const int fd = Platform::StreamDescriptor(file);
    EXPECT_EQ(Platform::DescriptorSize(fd), 4096);

    // Threads reading one descriptor each get the bytes of their own offsets.
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; t++) {
        // t is captured by value because the loop goes on changing it while the thread runs.
        readers.emplace_back([&, t]() {
            char got[61];
            for (int round = 0; round < 200; round++) {
                // The largest offset is 4034, so 61 bytes always fit and a shorter read is an
                // error. Thread 1 starts at 977; thread 0 in round 31 has 4061, which wraps to 26.
                const uint64_t at = static_cast<uint64_t>((t * 977 + round * 131) % (4096 - 61));
                if (Platform::ReadAt(fd, at, got, sizeof got) != 61 ||
                    std::memcmp(got, contents.data() + at, sizeof got) != 0) {
                    wrong++;
                }
            }
        });
    }
    for (auto& reader : readers) {
        reader.join();
    }
    EXPECT_EQ(wrong.load(), 0);

    const struct {
        uint64_t offset;
        size_t size;
        // Of 200 bytes asked for at 4000, the 96 up to the end arrive. At or beyond the end the
        // answer is 0, which is not an error.
        int64_t read;
    } cases[] = {{0, 0, 0}, {4000, 200, 96}, {4096, 10, 0}, {1u << 20, 10, 0}};
    for (const auto& c : cases) {
        // One byte more than asked for, so that data() is a usable pointer even for a size of 0.
        std::vector<char> got(c.size + 1);
        EXPECT_EQ(Platform::ReadAt(fd, c.offset, got.data(), c.size), c.read) << c.offset << "+" << c.size;
        // The offset is held to the end of the contents: for 1 << 20 the pointer stays in bounds
        // and 0 bytes are compared.
        EXPECT_EQ(std::memcmp(got.data(), contents.data() + std::min<uint64_t>(c.offset, 4096),
                              static_cast<size_t>(c.read)),
                  0);
    }
    // The stream's own position is where it was.
    EXPECT_EQ(std::ftell(file), 0);
    std::fclose(file);
    char byte = 0;
    // A failed read gives -1, apart from the 0 of a read at the end.
    EXPECT_EQ(Platform::ReadAt(-1, 0, &byte, 1), -1);
    EXPECT_EQ(Platform::DescriptorSize(-1), -1);
}

// ---- Threads and time

TEST(Time, SleepUntilReachesTheDeadlineAndAPassedOneReturnsAtOnce) {
    const int64_t start = Platform::MonotonicNanoseconds();
    Platform::SleepUntilNanoseconds(start + 2'000'000);
    const int64_t woke = Platform::MonotonicNanoseconds();
    // No upper bound on the wake-up, since a busy machine may run the thread late; waking early is
    // what must not happen.
    EXPECT_GE(woke, start + 2'000'000);
    Platform::SleepUntilNanoseconds(woke - 1'000'000'000);
    // The deadline lay a full second back. Half a second leaves room for a slow machine and still
    // catches a sleep of that length.
    EXPECT_LT(Platform::MonotonicNanoseconds() - woke, 500'000'000);
}

TEST(Threads, TheStackTopLiesJustAboveTheCallersLocals) {
    int local = 0;
    const uintptr_t here = reinterpret_cast<uintptr_t>(&local);
    uintptr_t other = 0;
    uintptr_t otherLocal = 0;
    std::thread([&] {
        int inside = 0;
        // Taken inside the thread, because its stack is gone after the join; the numbers alone are
        // compared later.
        otherLocal = reinterpret_cast<uintptr_t>(&inside);
        other = Platform::CurrentThreadStackTop();
    }).join();
    const uintptr_t top = Platform::CurrentThreadStackTop();
    EXPECT_GT(top, here);
    // The stack grows downwards, so its top lies above the locals. The 64 MiB limit rejects an
    // address that is higher but belongs to something else.
    EXPECT_LT(top - here, uintptr_t{64} << 20);
    EXPECT_GT(other, otherLocal);
    EXPECT_LT(other - otherLocal, uintptr_t{64} << 20);
    // Each thread gets the top of its own stack, not that of the main thread.
    EXPECT_NE(other, top);
}

TEST(Threads, TheNameIsCutToWhatTheSystemKeeps) {
    Platform::SetCurrentThreadName("a-very-long-thread-name");
    char name[32] = {};
    ASSERT_EQ(pthread_getname_np(pthread_self(), name, sizeof(name)), 0);
    // Linux keeps 15 bytes and a terminator. pthread_setname_np refuses a longer name outright, so
    // without the cut the old name would remain.
    EXPECT_STREQ(name, "a-very-long-thr");
    // A null name returns before anything is copied and leaves the current name.
    Platform::SetCurrentThreadName(nullptr);
}

}  // namespace
