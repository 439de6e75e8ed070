// The process on POSIX systems: the executable folder, processor count, environment, restart,
// module base and stack capture.
#include <dlfcn.h>
#include <execinfo.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif

#include <array>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "vev/platform/Platform.h"

extern char** environ;

namespace Vev::Platform {

namespace {

// Zero stands for no override, so a plain load doubles as the test for one.
std::atomic<int> gProcessorCountOverride{0};
// One count per thread: a fork made by another thread is not tied by this thread's request.
thread_local int tTiedForks = 0;
thread_local pid_t tForkingParent = 0;

// Runs in the parent just before the fork. The child inherits a copy of the forking thread's
// storage, so it can compare this id with its own getppid().
void NoteForkingParent() {
    tForkingParent = getpid();
}

// In the child, on the thread that forked.
void TieChildToParent() {
#if defined(__linux__)
    if (tTiedForks > 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent may have ended between the fork and the line above.
        if (getppid() != tForkingParent) {
            _exit(0);
        }
    }
#endif
    // The child starts with no ties of its own, so a process it forks later is tied only if it
    // asks again.
    tTiedForks = 0;
}

}  // namespace

void TieForkedChildren(bool on) {
    static std::once_flag installed;
    // Handlers given to pthread_atfork cannot be taken back, so they go in once and the count
    // decides whether they act.
    std::call_once(installed, [] { pthread_atfork(NoteForkingParent, nullptr, TieChildToParent); });
    // Requests nest: on, on, off leaves 1 and forks stay tied. An off without an on leaves the
    // count at 0.
    tTiedForks += on ? 1 : (tTiedForks > 0 ? -1 : 0);
}

std::string ExecutableDirectory() {
    std::array<char, PATH_MAX> buffer{};
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    // readlink cuts a long path without an error, so a result that fills the whole buffer is taken
    // as cut.
    if (length <= 0 || static_cast<size_t>(length) >= buffer.size()) {
        return ".";
    }
    std::string path(buffer.data(), static_cast<size_t>(length));
    const auto cut = path.find_last_of('/');
    if (cut != std::string::npos) {
        path.resize(cut);
    }
    return path;
}

int ProcessorCount() {
    if (const int given = gProcessorCountOverride.load(std::memory_order_relaxed)) {
        return given;
    }
    cpu_set_t set;
    CPU_ZERO(&set);
    // The affinity mask counts what this process may run on: pinned to 2 of 16 processors, it gets
    // 2.
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        return CPU_COUNT(&set);
    }
    return static_cast<int>(std::thread::hardware_concurrency());
}

void SetProcessorCountOverride(int count) {
    gProcessorCountOverride.store(count > 0 ? count : 0, std::memory_order_relaxed);
}

long ProcessId() {
    return static_cast<long>(::getpid());
}

bool StartSelf(const char* argument, unsigned long* error) {
    std::vector<char> path(32768);
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || static_cast<size_t>(length) >= path.size()) {
        *error = 0;
        return false;
    }
    // readlink writes no terminator; the check above left room for it.
    path[static_cast<size_t>(length)] = '\0';
    char* argv[] = {path.data(), const_cast<char*>(argument), nullptr};
    pid_t child = 0;
    // posix_spawn returns the error number itself, so errno is not consulted.
    const int result = posix_spawn(&child, path.data(), nullptr, nullptr, argv, environ);
    if (result != 0) {
        *error = static_cast<unsigned long>(result);
        return false;
    }
    return true;
}

std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// Tells a variable set to nothing from one that is not set, which EnvironmentValue returns alike.
bool EnvironmentHas(const char* name) {
    return std::getenv(name) != nullptr;
}

const char* EnvironmentRaw(const char* name) {
    return std::getenv(name);
}

void SetEnvironment(const char* name, const char* value) {
    if (value != nullptr) {
        ::setenv(name, value, 1);
    } else {
        ::unsetenv(name);
    }
}

std::vector<std::string> EnvironmentEntries() {
    std::vector<std::string> entries;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        entries.emplace_back(*entry);
    }
    return entries;
}

uintptr_t ModuleBase(const void* address) {
    Dl_info info{};
    if (dladdr(address, &info) != 0) {
        return reinterpret_cast<uintptr_t>(info.dli_fbase);
    }
    return 0;
}

// Not inlined and not a tail call, so that its own frame is the first one backtrace() stores.
__attribute__((noinline)) int CaptureStack(void** frames, int max) {
    constexpr int kMost = 256;
    if (max <= 0) {
        return 0;
    }
    void* all[kMost + 1];
    // One frame more than asked for, because the first is this function's own and is dropped
    // below: a max of 32 asks for 33. A max above 256 is cut to 256.
    const int n = ::backtrace(all, (max < kMost ? max : kMost) + 1);
    const int count = n > 1 ? n - 1 : 0;
    std::memcpy(frames, all + 1, sizeof(void*) * static_cast<size_t>(count));
    return count;
}

}  // namespace Vev::Platform
