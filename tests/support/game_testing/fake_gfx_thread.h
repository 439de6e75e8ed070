// A graphics thread for game tests that draw without the interpreter: the kernel's thread answers
// "DONE" for every request and the fake logs it with a copy of its display list (the screen reuses
// its buffers two frames later). The retrace count each frame reports is settable.
//
//   KernelTesting::FakeGfxThread fake;          // before BootAndRun; removed when it goes
//   ... the body presents frames ...
//   fake.Frames()[0].list                         // the commands of the first request
//
// By default a frame is answered at once: the thread that presents it never blocks, so no thread
// of a lower priority than its own ever runs while it presents frames (the model loader's thread
// below the main game thread). A test that needs those threads builds the fake paced
// (FakeGfxThread fake(FakeGfxThread::kPaced)): each frame is answered after the next retrace, as
// a shown frame is, and the game's threads run in their order meanwhile.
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
    enum Pace { kAtOnce, kPaced };
    explicit FakeGfxThread(Pace pace = kAtOnce) {
        State& s = Get();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.frames.clear();
        s.retraces = 1;
        s.paced = pace == kPaced;
        s.hook = nullptr;
        GfxTask_SetFrameRunnerForTests(Run);
    }
    ~FakeGfxThread() { GfxTask_SetFrameRunnerForTests(nullptr); }
    FakeGfxThread(const FakeGfxThread&) = delete;
    FakeGfxThread& operator=(const FakeGfxThread&) = delete;

    // Called on the graphics thread at every frame, before its answer (the presenting thread waits
    // meanwhile); null for none.
    void SetFrameHook(void (*hook)()) { Get().hook = hook; }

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
        std::atomic<bool> paced{false};
        std::atomic<void (*)()> hook{nullptr};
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
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            s.frames.push_back(std::move(f));
        }
        if (void (*hook)() = s.hook) {
            hook();
        }
        if (s.paced) {
            GfxTask_WaitRetrace();
        }
        return s.retraces;
    }
};

} // namespace KernelTesting
