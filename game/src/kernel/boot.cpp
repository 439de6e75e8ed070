#include "boot.h"

#include "assets.h"
#include "dma.h"
#include "fault.h"
#include "heap.h"
#include "libultra/os_vi.h"
#include "host/runtime/cart_rom.h"
#include "host/runtime/input_replay.h"
#include "host/runtime/ultra_os.h"
#include "host/runtime/vi.h"
#include "sched.h"

namespace {

OSThread g_boot_thread;
OSThread g_main_thread;
BootHooks g_hooks;
void (*g_main_entry)(void*) = nullptr;

// A main thread without a loop installed parks, as the boot thread does.
void ParkedMain(void*) {
    for (;;) {
        ultra_yield_thread();
    }
}

} // namespace

const BootHooks& Boot_GetHooks() {
    return g_hooks;
}

void Boot_SetHooks(const BootHooks& hooks) {
    g_hooks = hooks;
}

OSThread* Boot_Thread() {
    return &g_boot_thread;
}

OSThread* Main_Thread() {
    return &g_main_thread;
}

void Boot_Start() {
    // System initialisation and the clearing call have no work on the host.
    cart_rom_init();
    Boot_InitMemory();
    // A boot after another in the same process (the tests') starts from an empty heap.
    Assets_ForgetHeapBlocks();
    ultra_create_thread(&g_boot_thread, 1, Boot_ThreadEntry, nullptr, nullptr, 100);
    ultra_start_thread(&g_boot_thread);
}

void Boot_ThreadEntry(void*) {
    replay_start();
    Video_SetMode(0, 1);
    vi_set_black(1);
    osViSetYScale(1.0f);
    Fault_Start();
    Dma_Start();
    Sched_Start();
    if (g_hooks.start_audio != nullptr) {
        g_hooks.start_audio();
    }
    GfxTask_Start();
    ResetFade_Start();
    void (*entry)(void*) = g_main_entry != nullptr ? g_main_entry : g_hooks.main_entry;
    ultra_create_thread(&g_main_thread, 6, entry != nullptr ? entry : ParkedMain, nullptr, nullptr, 20);
    ultra_start_thread(&g_main_thread);
    ultra_set_thread_pri(nullptr, 0);
    for (;;) {
        ultra_yield_thread();
    }
}

void Boot_SetMainEntryForTests(void (*entry)(void*)) {
    g_main_entry = entry;
}
