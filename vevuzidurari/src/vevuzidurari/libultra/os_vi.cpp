// The exported VI functions. Only the manager's timer does work: it posts the registered message
// from SDL's timer thread, a host thread, so it uses the runtime's locked post (which drops the
// message when the queue is full) rather than the unlocked export.
#include "libultra/os_vi.h"

#include <SDL3/SDL_timer.h>

#include <atomic>
#include <mutex>

#include "host/runtime/ultra_os.h"

namespace {

std::mutex g_mutex;
OSMesgQueue* g_queue = nullptr;
OSMesg g_msg = nullptr;
std::atomic<SDL_TimerID> g_timer{0};

Uint32 on_retrace(void*, SDL_TimerID, Uint32 interval) {
    OSMesgQueue* queue;
    OSMesg msg;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        queue = g_queue;
        msg = g_msg;
    }
    if (queue != nullptr) {
        ultra_post_mesg(queue, msg);
    }
    return interval;
}

}  // namespace

extern "C" {

void osCreateViManager(OSPri) {
    if (g_timer.load() == 0) {
        g_timer.store(SDL_AddTimer(16, on_retrace, nullptr));
    }
}

void osViSetEvent(OSMesgQueue* mq, OSMesg msg, u32) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_queue = mq;
    g_msg = msg;
}

void osViSwapBuffer(void*) {}
void osViSetSpecialFeatures(u32) {}
void osViSetMode(OSViMode*) {}
void osViBlack(u8) {}
void osViSetXScale(f32) {}
void osViSetYScale(f32) {}

}  // extern "C"
