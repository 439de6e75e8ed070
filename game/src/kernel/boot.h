// The game's boot: Boot_Start runs once on the host's main thread and starts thread 1, which
// starts every resident service thread in a fixed order, then the main thread (6), and parks
// itself at priority 0. The audio thread and the main thread's loop lie above the kernel: the flow
// installs them (flow/boot_install.cpp) before the system starts the game.
//
// Boot_Start is the game's entry: the flow installs it as `start` of the GameHooks
// (host/runtime/game_hooks.h, the one table through which the system calls the game, with the
// heap's display-list services); the program's main calls game_install_hooks before the engine
// set-up, and a program without the game (the fake game) installs its own. It sets up the heap,
// then thread 1 starts the fault (2), DMA (20), scheduler (3), audio (4, BootHooks::start_audio),
// graphics (5) and reset-fade (21) threads and the main thread (6, BootHooks::main_entry: the
// flow's mode loop, flow/main_loop.cpp).
#pragma once

#include "libultra/os_thread.h"

struct BootHooks {
    // Starts the audio thread (4), between the scheduler and the graphics task threads.
    void (*start_audio)() = nullptr;
    // The main thread's entry (the mode loop).
    void (*main_entry)(void*) = nullptr;
};
const BootHooks& Boot_GetHooks();
void Boot_SetHooks(const BootHooks& hooks);

void Boot_Start();
void Boot_ThreadEntry(void* arg);
OSThread* Boot_Thread();
OSThread* Main_Thread();
// Tests: the main thread's entry in place of the installed one (null: the installed one).
void Boot_SetMainEntryForTests(void (*entry)(void*));
