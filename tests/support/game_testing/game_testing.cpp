// The game tests' common part: the recorder, the main thread's test entry, the quick exit once the
// results are written, and recording fakes of the parts of the game the kernel calls that
// game/src/pending/ stands in for.
#include "kernel_testing.h"

#include "kernel/dma.h"
#include "kernel/fault.h"
#include "kernel/sched.h"

// The additions' functions weak first (see weak_additions.h).
#include "hooks/weak_additions.h"
#include "enhancements/install.h"
#include "flow/hook_install.h"
#include "kernel/game_os.h"
#include "pending_fakes.h"
#include "pending/pending.h"

namespace KernelTesting {

Recorder& Recorder::Get() {
    static Recorder r;
    return r;
}

std::function<void()>& MainBody() {
    static std::function<void()> body;
    return body;
}

std::atomic<bool>& MainDone() {
    static std::atomic<bool> done{false};
    return done;
}

OSThread g_audio_thread;

} // namespace KernelTesting

using KernelTesting::Recorder;

namespace {

// A test boots console threads that stay parked for good; the process ends without running the
// static destructors of the runtime those threads still use (its condition variables and
// queues), once the results are written.
class QuickExit : public ::testing::EmptyTestEventListener {
    void OnTestProgramEnd(const ::testing::UnitTest& unit) override {
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(unit.Passed() ? 0 : 1);
    }
};

const bool g_quick_exit = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new QuickExit);
    return true;
}();

// The tables of the libraries every game test links (up to the models, which the resident image's
// host code needs): the additions' hooks with the recording fakes, the boot's audio thread, the
// scheduler's pre-reset and the screen's frame step with the sound driver's (fakes or real), and the
// widget stand-in's screen services.
void InstallBaseHooks() {
    Enh_InstallKernelHooks();
    Enh_InstallGraphicsHooks();
    Enh_InstallDataHooks();
    Enh_InstallModelHooks();
    Flow_InstallAudioStart();
    Flow_InstallSchedHooks();
    Flow_InstallKernelHooks();
    Flow_InstallGraphicsHooks();
}

const bool g_base_hooks = KernelTesting::AddHookInstaller(InstallBaseHooks);

// Every installer runs once all are registered, before the first test.
class HookTables : public ::testing::Environment {
    void SetUp() override { KernelTesting::InstallHooks(); }
};

const bool g_hook_tables = [] {
    ::testing::AddGlobalTestEnvironment(new HookTables);
    return true;
}();

} // namespace

namespace {

void BlockForever(OSMesgQueue* q) {
    for (;;) {
        Os_RecvMesg(q, nullptr, OS_MESG_BLOCK);
    }
}

} // namespace

void KernelTesting::EndTest() {
    KernelTesting::MainDone() = true;
    OSMesgQueue never;
    OSMesg slot[1];
    Os_CreateMesgQueue(&never, slot, 1);
    BlockForever(&never);
    for (;;) {
    }
}

void KernelTesting::TestMainEntry(void*) {
    Recorder::Get().Add("main-first-run");
    KernelTesting::NoteFirstMainRun();
    KernelTesting::NoteRounding(6);
    if (KernelTesting::MainBody()) {
        KernelTesting::MainBody()();
    }
    KernelTesting::MainDone() = true;
    OSMesgQueue never;
    OSMesg slot[1];
    Os_CreateMesgQueue(&never, slot, 1);
    BlockForever(&never);
}

namespace KernelTesting {

OSThread* ThreadById(int id) {
    switch (id) {
        case 2: return Fault_Thread();
        case 3: return Sched_Thread();
        case 4: return &g_audio_thread;
        case 5: return GfxTask_Thread();
        case 20: return Dma_Thread();
        case 21: return ResetFade_Thread();
        default: return nullptr;
    }
}

void NoteFirstMainRun() {
    FirstRun& r = FirstMainRun();
    r.boot_priority = ultra_get_thread_pri(Boot_Thread());
    for (int id : {2, 3, 4, 5, 20, 21}) {
        r.states[id] = ultra_thread_state(ThreadById(id));
    }
}

} // namespace KernelTesting
