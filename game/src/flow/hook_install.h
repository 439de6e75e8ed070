// The flow's side of the hook tables: what the lower libraries call above themselves that is not
// an addition (the sound driver's calls from the scheduler, the screen and the data layer, the
// boot's audio thread and main loop, the model library's
// particles, the battle's effect objects). Inline, so that a test program's harness fills the
// tables of the libraries it links with what its link has; flow/boot_install.cpp fills them all.
#pragma once

#include <cstdint>

#include "data/data_hooks.h"
#include "fragments/model_library/model_library_hooks.h"
#include "graphics/graphics_hooks.h"
#include "models/model_hooks.h"
#include "enhancements/debug_menus/flow_calls.h"
#include "flow/main_loop.h"
#include "fragments/battle/effects/machine/effect_objects.h"
#include "fragments/model_library/model_library.h"
#include "gbcart/gbcart.h"
#include "kernel/boot.h"
#include "kernel/kernel_hooks.h"
#include "kernel/sched.h"
#include "pending/pending.h"
#include "sound/driver.h"

// The boot's audio thread.
inline void Flow_InstallAudioStart() {
    BootHooks hooks = Boot_GetHooks();
    hooks.start_audio = AudioThread_Start;
    Boot_SetHooks(hooks);
}

// The main thread's mode loop.
inline void Flow_InstallMainLoop() {
    BootHooks hooks = Boot_GetHooks();
    hooks.main_entry = Main_ThreadEntry;
    Boot_SetHooks(hooks);
}

// The flow's calls the additions make (the debug select's ending).
inline void Flow_InstallEnhFlowCalls() {
    EnhFlowCalls calls;
    calls.run_ending = Mode_RunEnding;
    enh_set_flow_calls(calls);
}

inline void Flow_InstallSchedHooks() {
    SchedHooks hooks;
    hooks.pre_reset = Sound_OnPreReset;
    Sched_SetHooks(hooks);
}

inline void Flow_InstallGraphicsHooks() {
    GraphicsHooks hooks = GraphicsHooks_Get();
    hooks.sound_frame = func_8003539C;
    GraphicsHooks_Set(hooks);
}

inline void Flow_InstallDataHooks() {
    DataHooks hooks = DataHooks_Get();
    hooks.apply_sound_options = Sound_ApplyOptions;
    DataHooks_Set(hooks);
}

inline void Flow_InstallModelHooks() {
    ModelHooks hooks = ModelHooks_Get();
    hooks.particles_reset = ModelLib_CbParticlesReset;
    hooks.particles_begin_frame = ModelLib_ParticlesBeginFrame;
    ModelHooks_Set(hooks);
}

inline void Flow_InstallModelLibraryHooks() {
    ModelLibraryHooks hooks = ModelLibraryHooks_Get();
    hooks.object_flags = BattleObj_GetFlags;
    hooks.object_prim_color = BattleObj_GetPrimColor;
    hooks.object_env_color = BattleObj_GetEnvColor;
    hooks.object_frame_counter = BattleObj_GetFrameCounter;
    ModelLibraryHooks_Set(hooks);
}

// The pad reads' removal watch is the cartridge layer's.
inline void Flow_InstallKernelHooks() {
    KernelHooks hooks = KernelHooks_Get();
    hooks.cart_removal_poll = GbCart_PollRemoval;
    KernelHooks_Set(hooks);
}

// Whether a Transfer Pak holds a cartridge, which the Game Boy emulator's stand-in asks.
inline void Flow_InstallGbEmuQuery() {
    GbEmu_SetCartridgeQuery([] {
        for (int32_t port = 0; port < kGbCartPorts; port++) {
            if (GbCart_GetPakState(port) != 1) {
                return true;
            }
        }
        return false;
    });
}

// Every table of the flow's; the program's install (flow/boot_install.cpp) and the benchmarks.
void Flow_InstallHookTables();
