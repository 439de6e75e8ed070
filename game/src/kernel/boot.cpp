#include "boot.h"

#include "data/creature.h"

#include "dma.h"
#include "fault.h"
#include "heap.h"
#include "main_loop.h"
#include "assets.h"
#include "rom.h"
#include "libultra/gu.h"
#include "libultra/os_vi.h"
#include "pending/pending.h"
#include "port/lang/lang.h"
#include "port/runtime/cart_rom.h"
#include "fragments/battle/battle_fx_services.h"
#include "fragments/battle/battle_trace.h"
#include "models/scene_draw.h"
#include "port/runtime/game_hooks.h"
#include "port/runtime/game_services.h"
#include "port/runtime/input_replay.h"
#include "port/runtime/ultra_os.h"
#include "port/runtime/vi.h"
#include "sched.h"
#include "sound/driver.h"

namespace {

OSThread g_boot_thread;
OSThread g_main_thread;
void (*g_main_entry)(void*) = nullptr;

} // namespace

OSThread* Boot_Thread() {
    return &g_boot_thread;
}

OSThread* Main_Thread() {
    return &g_main_thread;
}

void Boot_Start() {
    // The system's tools reach the game's mode flow and the guRandom seed through the services.
    GameServices services = game_services();
    services.mode_set = Mode_Set;
    services.mode_run_ending = [] { return Mode_RunEnding() != 0; };
    services.gu_random_get_seed = gu_random_get_seed;
    services.gu_random_set_seed = gu_random_set_seed;
    game_services_set(services);
    BattleFx_InstallServices();
    // System initialisation and the clearing call have no work on the host.
    cart_rom_init();
    Boot_InitMemory();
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
    AudioThread_Start();
    GfxTask_Start();
    ResetFade_Start();
    ultra_create_thread(&g_main_thread, 6, g_main_entry != nullptr ? g_main_entry : Main_ThreadEntry, nullptr, nullptr, 20);
    ultra_start_thread(&g_main_thread);
    ultra_set_thread_pri(nullptr, 0);
    for (;;) {
        ultra_yield_thread();
    }
}

void Boot_SetMainEntryForTests(void (*entry)(void*)) {
    g_main_entry = entry;
}

void game_install_hooks() {
    GameHooks hooks;
    hooks.start = Boot_Start;
    hooks.add_dl_services = Heap_AddDlServices;
    hooks.set_forget_rtt_range = [](void (*forget)(const void* data, size_t length)) {
        HeapHooks heap{};
        heap.gfx_forget_rtt_range = forget;
        Heap_SetHooks(heap);
    };
    hooks.refresh_message_tables = msg_refresh_language;
    hooks.set_trace_calls = [](const GameTraceCalls& calls) {
        SceneTraceHooks scene;
        scene.tag_context = calls.tag_context;
        scene.camera = calls.camera;
        scene.projection = calls.words;
        scene.object = calls.mesh;
        Scene_SetTraceHooks(scene);
        BattleTraceHooks battle{};
        battle.begin = calls.battle_begin;
        battle.applyOverrides = calls.battle_overrides;
        battle.random = calls.battle_random;
        battle.command = calls.battle_command;
        battle.execute = calls.battle_execute;
        battle.party = calls.battle_party;
        battle.partyChoice = calls.battle_party_choice;
        battle.hit = calls.battle_hit;
        battle.presentBegin = calls.battle_present_begin;
        battle.visualActor = calls.battle_visual_actor;
        battle.camera = calls.camera;
        battle.load = calls.battle_load;
        battle.probeActive = calls.battle_probe_active;
        battle.probe = calls.battle_probe;
        battle.waterHeight = calls.water_height;
        battle.waterMatrix = calls.water_matrix;
        Battle_SetTraceHooks(battle);
    };
    hooks.hp_bar_color = Creature_GetHpBarColor;
    game_hooks_set(hooks);
    RomTable_SetLanguageHook(lang_patch_rom_table);
}
