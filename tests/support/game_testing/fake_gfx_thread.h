// A graphics thread for game tests that draw without the interpreter: the kernel's thread answers
// "DONE" at once for every request and the fake logs it with a copy of its display list (the
// screen reuses its buffers two frames later). The retrace count each frame reports is settable.
//
//   KernelTesting::FakeGfxThread fake;          // before BootAndRun; removed when it goes
//   ... the body presents frames ...
//   fake.Frames()[0].list                         // the commands of the first request
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

#include "fast/Gfx.h"
#include "kernel/sched.h"

namespace KernelTesting {

struct LoggedFrame {
    bool empty = true;          // an empty request (GfxTask_WaitFrames)
    FrameRequest request{};     // the request as posted (zero for an empty one)
    std::vector<Gfx> list;      // display_list_size bytes of its display list
};

class FakeGfxThread {
public:
    FakeGfxThread() {
        State& s = Get();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.frames.clear();
        s.retraces = 1;
        GfxTask_SetFrameRunnerForTests(Run);
    }
    ~FakeGfxThread() { GfxTask_SetFrameRunnerForTests(nullptr); }
    FakeGfxThread(const FakeGfxThread&) = delete;
    FakeGfxThread& operator=(const FakeGfxThread&) = delete;

    // What Video_GetLastFrameRetraces answers after the next frames.
    void SetRetraces(int32_t n) { Get().retraces = n; }

    std::vector<LoggedFrame> Frames() const {
        State& s = Get();
        std::lock_guard<std::mutex> lock(s.mutex);
        return s.frames;
    }
    // The requests that carried a display list.
    std::vector<LoggedFrame> ListFrames() const {
        std::vector<LoggedFrame> out;
        for (LoggedFrame& f : Frames()) {
            if (!f.empty) {
                out.push_back(std::move(f));
            }
        }
        return out;
    }

private:
    struct State {
        std::mutex mutex;
        std::vector<LoggedFrame> frames;
        std::atomic<int32_t> retraces{1};
    };
    static State& Get() {
        static State s;
        return s;
    }
    static int32_t Run(const FrameRequest* request) {
        State& s = Get();
        LoggedFrame f;
        if (request != nullptr) {
            f.empty = false;
            f.request = *request;
            if (request->display_list != nullptr) {
                const auto* cmds = static_cast<const Gfx*>(request->display_list);
                f.list.assign(cmds, cmds + request->display_list_size / sizeof(Gfx));
            }
        }
        std::lock_guard<std::mutex> lock(s.mutex);
        s.frames.push_back(std::move(f));
        return s.retraces;
    }
};

} // namespace KernelTesting
