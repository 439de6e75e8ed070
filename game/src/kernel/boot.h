// The game's boot: Boot_Start runs once on the host's main thread and starts thread 1, which
// starts every resident service thread in a fixed order, then the main thread (6), and parks
// itself at priority 0.
#pragma once

#include "libultra/os_thread.h"

void Boot_Start();
void Boot_ThreadEntry(void* arg);
OSThread* Boot_Thread();
OSThread* Main_Thread();
// Tests: the main thread's entry in place of Main_ThreadEntry (null: Main_ThreadEntry).
void Boot_SetMainEntryForTests(void (*entry)(void*));
