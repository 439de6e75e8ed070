// Shared pieces of the kernel tests: recording fakes of the parts game/src/pending/ stands in
// for, a fake cartridge the test writes and loads, and a fixture that boots the kernel on the real
// runtime (console threads, frame clock at full speed) and runs a body on the main game thread
// while the test thread drains the signal-processor tasks.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cfenv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "game_testing/sound_names.h"
#include "game_testing/test_pads.h"
#include "kernel/boot.h"
#include "kernel/heap.h"
#include "port/runtime/cart_rom.h"
#include "port/runtime/clock.h"
#include "port/runtime/rt_env.h"
#include "port/runtime/sp_task.h"
#include "port/runtime/ultra_os.h"
#include "port/runtime/vi.h"
#include "testing/MemoryFile.h"

namespace KernelTesting {

// The hook tables a lower game library owns and an upper one fills: every game library a test
// program links brings the installer of its tables (hooks/<library>.cpp, added by
// norvane_game_test), which fills them with the functions of those names the program has: the
// recording fakes of this folder, or the real ones where the program links them. They run before
// the first test and again before every boot.
using HookInstaller = void (*)();
inline std::vector<HookInstaller>& HookInstallers() {
    static std::vector<HookInstaller> installers;
    return installers;
}
inline bool AddHookInstaller(HookInstaller installer) {
    HookInstallers().push_back(installer);
    return true;
}
inline void InstallHooks() {
    for (HookInstaller installer : HookInstallers()) {
        installer();
    }
}

class Recorder {
public:
    static Recorder& Get();
    void Add(const std::string& s) {
        std::lock_guard<std::mutex> lock(mutex_);
        entries_.push_back(s);
    }
    std::vector<std::string> Entries() {
        std::lock_guard<std::mutex> lock(mutex_);
        return entries_;
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        entries_.clear();
    }
    int Count(const std::string& s) {
        int n = 0;
        for (auto& e : Entries()) {
            n += e == s;
        }
        return n;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> entries_;
};

// The event effects recorded from the mark on (an index into the recorder's lines; 0, all of
// them), in order, to compare with their names: the sound fakes' lines "Sound_PlayEventEffect
// kSoundEventBack" read back.
inline std::vector<SoundEvent> RecordedEffects(size_t mark = 0) {
    std::vector<SoundEvent> out;
    const std::string prefix = "Sound_PlayEventEffect ";
    const std::vector<std::string> entries = Recorder::Get().Entries();
    for (size_t i = mark; i < entries.size(); i++) {
        SoundEvent event{};
        if (entries[i].rfind(prefix, 0) == 0) {
            EXPECT_TRUE(SoundFromWord(std::string_view(entries[i]).substr(prefix.size()), &event)) << entries[i];
            out.push_back(event);
        }
    }
    return out;
}

std::function<void()>& MainBody();
std::atomic<bool>& MainDone();
extern OSThread g_audio_thread;
// The main thread's test entry: runs the body, then blocks for good.
void TestMainEntry(void* arg);

// What the main thread saw when it first ran.
struct FirstRun {
    int boot_priority = -1;
    std::map<int, int> states;  // thread id -> ultra_thread_state
};
inline FirstRun& FirstMainRun() {
    static FirstRun r;
    return r;
}
// The rounding mode each recorded thread runs with (by id).
inline std::map<int, int>& Roundings() {
    static std::map<int, int> r;
    return r;
}
inline std::mutex& RoundingMutex() {
    static std::mutex m;
    return m;
}
inline void NoteRounding(int id) {
    std::lock_guard<std::mutex> lock(RoundingMutex());
    Roundings()[id] = std::fegetround();
}
void NoteFirstMainRun();

// A cartridge image of the given size, zero-filled, with helpers to place big-endian data.
struct FakeCart {
    std::vector<uint8_t> bytes;
    explicit FakeCart(size_t size = 0x480000) : bytes(size, 0) {}
    void Put32(size_t at, uint32_t v) {
        bytes[at] = uint8_t(v >> 24);
        bytes[at + 1] = uint8_t(v >> 16);
        bytes[at + 2] = uint8_t(v >> 8);
        bytes[at + 3] = uint8_t(v);
    }
    void Put(size_t at, const std::vector<uint8_t>& data) {
        std::memcpy(bytes.data() + at, data.data(), data.size());
    }
    void PutText(size_t at, const char* s) {
        std::memcpy(bytes.data() + at, s, std::strlen(s));
    }
    // Loads the image as the cartridge, through a file that lives in memory only.
    void Load() const {
        const Testing::MemoryFile file(bytes.data(), bytes.size());
        ASSERT_TRUE(file.Ok());
        ASSERT_TRUE(cart_rom_load(file.Path().c_str()));
    }
};

// The game heap over a buffer of its own, fresh for each test that makes one (no boot needed: the
// heap's lock is a message queue that works from the test thread). When it goes, so does the heap:
// a later test finds none, as a fresh process does, instead of one over a freed buffer (where the
// heap's range took a host block allocated later for one of its own blocks).
class SmallHeap {
public:
    explicit SmallHeap(size_t bytes = 1u << 20) : buffer_(bytes, 0) {
        Heap_Init(buffer_.data(), buffer_.data() + buffer_.size());
    }
    ~SmallHeap() { heap_reset_for_tests(); }
    SmallHeap(const SmallHeap&) = delete;
    SmallHeap& operator=(const SmallHeap&) = delete;
    // Takes one block from the bottom so that exactly `bytes` (a multiple of 16) stay free;
    // false when fewer are free already.
    bool LeaveFree(uint32_t bytes) {
        const int32_t before = Heap_GetFreeSize();
        void* probe = Heap_Alloc(16, 0);
        if (probe == nullptr) {
            return false;
        }
        const int32_t header = before - Heap_GetFreeSize() - 16;
        Heap_Free(probe);
        const int64_t take = int64_t(before) - int64_t(bytes) - header;
        if (take < 0) {
            return false;
        }
        if (take > 0 && Heap_Alloc(uint32_t(take), 0) == nullptr) {
            return false;
        }
        return Heap_GetFreeSize() == int32_t(bytes);
    }

private:
    std::vector<uint8_t> buffer_;
};

inline void SetEnv(const char* name, const char* value) {
    setenv(name, value, 1);
    rt_env_reset_for_tests();
}

// Ends the last boot's console threads (ultra_end_all_threads): once none runs game code, none
// runs again, so that what a test or the next boot puts in place (the hook tables, the fakes, the
// environment's switches) is never met by a thread of an earlier boot that is still on its way to
// rest. A thread that waits for its task keeps the token meanwhile: the tasks left are dropped
// unrun (their lists lie in the last test's memory) until it blocks. False, with a thread dump,
// when the thread holding the token did not block within the limit.
inline bool EndLastBoot(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    do {
        sp_task_drop_queued_for_tests();
        if (ultra_end_all_threads(5000000)) {
            return true;
        }
    } while (std::chrono::steady_clock::now() < end);
    ultra_dump_threads();
    return false;
}

// How many boots this process has made: what a test starts once in a boot keys on it (the boot's
// threads end with it).
inline uint64_t& BootCount() {
    static uint64_t count = 0;
    return count;
}

// Ends the last boot's threads, installs the hook tables and boots the kernel with the given main
// entry (null: the game's own), then drains the signal-processor tasks on this thread until the
// main thread is done; false, with a thread dump, after the time limit.
// `serve`, when given, runs on this thread at every turn (the screen harness serves the
// controller start-up there, as the host's main thread does).
inline bool BootAndDrain(void (*main_entry)(void*), std::chrono::milliseconds limit, void (*serve)() = nullptr) {
    if (!EndLastBoot()) {
        return false;
    }
    BootCount()++;
    MainDone() = false;
    SpDrainHooks hooks;
    hooks.vi_present = vi_present;
    sp_set_drain_hooks(hooks);
    InstallHooks();
    Boot_SetMainEntryForTests(main_entry);
    Boot_Start();
    auto end = std::chrono::steady_clock::now() + limit;
    while (!MainDone()) {
        if (std::chrono::steady_clock::now() > end) {
            ultra_dump_threads();
            return false;
        }
        if (serve != nullptr) {
            serve();
        }
        sp_task_wait(1);
        sp_task_drain();
    }
    return true;
}

// The console as a fresh process has it, for a test that reads the console clock (the sound
// driver's random value draws from its count): the last boot's threads ended and the frame clock
// back at retrace 0, with no timers and no tasks. The stop request ends the clock thread; the
// last boot's tasks are dropped (their lists lie in memory the next test lays out anew) and the
// clock is made fresh; the next boot's run set-up starts it again (the input fakes' replay_start:
// the screen harness's real one starts it once a process, so its tests cannot call this). Call it
// first in a set-up; false, with a thread dump, when the last boot's threads did not come to rest
// within the limit.
inline bool SettleLastBoot(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    rt_request_stop();
    const bool rested = EndLastBoot(limit);
    clock_reset_for_tests();
    sp_task_reset_for_tests();
    return rested;
}

// Boots the kernel with the body as the main thread's work; drains tasks on this thread until
// the body is done (false after the time limit).
inline bool BootAndRun(std::function<void()> body, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    MainBody() = std::move(body);
    return BootAndDrain(TestMainEntry, limit);
}

// Boots the kernel with the game's own main thread (Main_ThreadEntry); drains tasks until a test
// screen ends the test (EndTest), false after the time limit.
inline bool BootMain(std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    return BootAndDrain(nullptr, limit);
}

// Keeps draining for a while (work the game threads do after the body returned).
template <typename Pred>
inline bool DrainUntil(Pred pred, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        sp_task_wait(1);
        sp_task_drain();
    }
    return true;
}

class KernelTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string dir = (std::filesystem::temp_directory_path() / "norvane-kernel-XXXXXX").string();
        ASSERT_NE(mkdtemp(dir.data()), nullptr);
        dir_ = dir;
        SetEnv("PORT_SPEED", "max");
        SetEnv("PORT_FLASH_FILE", (dir_ + "/test.flash").c_str());
        // Every test reads the calls it made only, also when several run in one process.
        Recorder::Get().Clear();
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    std::string dir_;
};

} // namespace KernelTesting
