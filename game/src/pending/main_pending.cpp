/*
 * Logs one line, then parks the thread on a local queue that nobody sends to, without spinning.
 */
#include "pending/pending.h"

#include <cstdio>

#include "kernel/game_os.h"

void Main_ThreadEntry(void*) {
    std::fprintf(stderr, "[boot] the game's main loop is not part of this build yet\n");
    OSMesgQueue never;
    OSMesg slot[1];
    Os_CreateMesgQueue(&never, slot, 1);
    for (;;) {
        Os_RecvMesg(&never, nullptr, OS_MESG_BLOCK);
    }
}
