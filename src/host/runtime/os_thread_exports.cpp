// libultra's thread functions by their names, for the game's code.
#include "libultra/os_thread.h"
#include "host/runtime/ultra_os.h"

extern "C" {

// C linkage keeps the name unmangled, so callers link to it by name alone: a changed parameter
// list here would still link and pass wrong arguments. Nothing is checked before forwarding.
void osCreateThread(OSThread* thread, OSId id, void (*entry)(void*), void* arg, void* stack, OSPri pri) {
    ultra_create_thread(thread, id, entry, arg, stack, pri);
}
void osStartThread(OSThread* thread) {
    ultra_start_thread(thread);
}
void osStopThread(OSThread* thread) {
    ultra_stop_thread(thread);
}
void osDestroyThread(OSThread* thread) {
    ultra_destroy_thread(thread);
}
OSPri osGetThreadPri(OSThread* thread) {
    return ultra_get_thread_pri(thread);
}
void osSetThreadPri(OSThread* thread, OSPri pri) {
    ultra_set_thread_pri(thread, pri);
}
OSId osGetThreadId(OSThread* thread) {
    return ultra_get_thread_id(thread);
}
void osYieldThread(void) {
    ultra_yield_thread();
}
// Hands on the pointer from ultra_get_active_queue itself, not a copy of the queue.
OSThread* __osGetActiveQueue(void) {
    return ultra_get_active_queue();
}

} // extern "C"
