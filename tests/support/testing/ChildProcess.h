#pragma once

// POSIX only: a child process of a test that ends with the test, whatever way the test ends. A
// check that fails between the fork and the wait (an ASSERT returns at once) would otherwise leave
// the child running: a writer in its endless loop goes on writing into later tests' files, a holder
// waits for ever, and either keeps the pipes of the run that started the test open, so that the run
// never ends. The object ends (SIGKILL) and reaps a child still there when it goes.
//
//     Testing::ChildProcess writer([&] { for (;;) Write(...); });  // the child's body
//     ASSERT_TRUE(writer.Started());
//     ...
//     writer.Signal(SIGKILL);
//     const int status = writer.Wait();  // the wait status; the child is reaped
//
// The child runs only its body and ends with _exit: with the body's result (an int), 0 when it
// returns nothing, 101 when it throws. It never returns into the test program's own code, so it
// runs no later test and none of GoogleTest's reporting or exit handlers. A body that replaces the
// process (execve) ends there as it would.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <type_traits>
#include <utility>

namespace Testing {

class ChildProcess {
  public:
    ChildProcess() = default;
    template <typename Body>
    explicit ChildProcess(Body&& body) {
        // What the test printed is not printed again by the child. Only the standard streams: a
        // stream another thread of the test reads from (popen) stays locked while it waits.
        std::fflush(stdout);
        std::fflush(stderr);
        mPid = ::fork();
        if (mPid == 0) {
            int code = 101;
            try {
                if constexpr (std::is_void_v<std::invoke_result_t<Body&>>) {
                    body();
                    code = 0;
                } else {
                    code = static_cast<int>(body());
                }
            } catch (...) {
            }
            ::_exit(code);
        }
    }
    ~ChildProcess() { End(); }
    ChildProcess(ChildProcess&& other) noexcept : mPid(std::exchange(other.mPid, -1)) {}
    ChildProcess& operator=(ChildProcess&& other) noexcept {
        if (this != &other) {
            End();
            mPid = std::exchange(other.mPid, -1);
        }
        return *this;
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // False when the fork failed (or the child was reaped already).
    bool Started() const { return mPid > 0; }
    pid_t Pid() const { return mPid; }
    void Signal(int signal) const {
        if (mPid > 0) {
            ::kill(mPid, signal);
        }
    }
    // Waits until the child has ended and reaps it: its wait status (-1 when there was none).
    int Wait() {
        int status = -1;
        if (mPid > 0) {
            while (::waitpid(mPid, &status, 0) < 0 && errno == EINTR) {
            }
            mPid = -1;
        }
        return status;
    }
    // True once the child has ended, reaped then, with its wait status in `status`; false while it
    // runs (never waits).
    bool Ended(int& status) {
        if (mPid <= 0) {
            return true;
        }
        int got = 0;
        if (::waitpid(mPid, &got, WNOHANG) != mPid) {
            return false;
        }
        status = got;
        mPid = -1;
        return true;
    }
    // Ends the child if it is still there and reaps it.
    void End() {
        Signal(SIGKILL);
        Wait();
    }

  private:
    pid_t mPid = -1;
};

}  // namespace Testing
