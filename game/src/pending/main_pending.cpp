#include "pending/pending.h"

#include <cstdio>

#include "kernel/game_os.h"

namespace {

OSThread g_fault_thread;
OSMesgQueue g_fault_queue;
OSMesg g_fault_slot[1];

void FaultEntry(void*) {
    for (;;) {
        Os_RecvMesg(&g_fault_queue, nullptr, OS_MESG_BLOCK);
    }
}

} // namespace

void Main_ThreadEntry(void*) {
    std::fprintf(stderr, "[boot] the game's main loop is not part of this build yet\n");
    OSMesgQueue never;
    OSMesg slot[1];
    Os_CreateMesgQueue(&never, slot, 1);
    for (;;) {
        Os_RecvMesg(&never, nullptr, OS_MESG_BLOCK);
    }
}

void Fault_Start() {
    Os_CreateMesgQueue(&g_fault_queue, g_fault_slot, 1);
    ultra_create_thread(&g_fault_thread, 2, FaultEntry, nullptr, nullptr, 128);
    ultra_start_thread(&g_fault_thread);
}

void Fault_SetFrameBuffer(void*) {}
