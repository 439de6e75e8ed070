// The game's hook install: what the system calls the game through (GameHooks), what the boot
// starts above the kernel, the system tools' services, and every hook table a lower library owns
// and an upper one fills. The program calls game_install_hooks once, before the engine set-up.
#include "data/creature.h"
#include "enhancements/install.h"
#include "flow/hook_install.h"
#include "flow/main_loop.h"
#include "flow/minigame_mode.h"
#include "gbcart/gbcart_hooks.h"
#include "fragments/battle/effects/scene/battle_fx_services.h"
#include "fragments/battle/base/battle_trace.h"
#include "kernel/assets.h"
#include "kernel/boot.h"
#include "kernel/heap.h"
#include "kernel/rom.h"
#include "libultra/gu.h"
#include "models/scene_draw.h"
#include "host/lang/lang.h"
#include "host/runtime/game_hooks.h"
#include "host/runtime/game_services.h"

// The boot, graphics, data, model, model library and kernel installs read their table, change
// their own fields and write it back. So the audio start and the main loop can fill the same boot
// table one after the other without undoing each other.
void Flow_InstallHookTables() {
    Flow_InstallAudioStart();
    Flow_InstallMainLoop();
    Flow_InstallSchedHooks();
    Flow_InstallKernelHooks();
    Flow_InstallGbEmuQuery();
    Flow_InstallGraphicsHooks();
    Flow_InstallDataHooks();
    Flow_InstallModelHooks();
    Flow_InstallModelLibraryHooks();
    Enh_InstallHooks();
    Flow_InstallEnhFlowCalls();
}

void game_install_hooks() {
    Flow_InstallHookTables();
    // The system's tools reach the game's mode flow and the guRandom seed through the services.
    GameServices services = game_services();
    // The struct began as a copy of the current services, so fields not named here keep their
    // values when game_services_set puts it back.
    services.mode_set = Mode_Set;
    services.mode_run_ending = [] { return Mode_RunEnding() != 0; };
    services.gu_random_get_seed = gu_random_get_seed;
    services.gu_random_set_seed = gu_random_set_seed;
    services.read_values = Mg_ReadStateValues;
    game_services_set(services);
    BattleFx_InstallServices();

    // Gathered locally and handed over in one call at the end, so the system does not see a
    // half-filled table.
    GameHooks hooks;
    hooks.start = Boot_Start;
    hooks.add_dl_services = Heap_AddDlServices;
    // The table is built from zero each time, so this setter replaces all heap hooks and not just
    // the one it names.
    hooks.set_forget_rtt_range = [](void (*forget)(const void* data, size_t length)) {
        HeapHooks heap{};
        heap.gfx_forget_rtt_range = forget;
        Heap_SetHooks(heap);
    };
    hooks.refresh_message_tables = msg_refresh_language;
    // Spreads one set of trace calls over two tables. Some names differ on the way: words becomes
    // the projection hook and mesh the object hook, while camera goes to both the scene and the
    // battle.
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
    // The card lambda captures nothing and runs long after this call, so the host is copied into a
    // static. Calling the setter again replaces that copy. Without a card function in the host,
    // each port is answered with false.
    hooks.set_cartridge_host = [](const GameCartridgeHost& host) {
        static GameCartridgeHost g_host;
        g_host = host;
        GbCartHooks cart;
        cart.card = [](int32_t port, GbCartCard* out) {
            return g_host.card != nullptr && g_host.card(port, &out->rom, &out->save);
        };
        GbCartHooks_Set(cart);
    };
    game_hooks_set(hooks);
    RomTable_SetLanguageHook(lang_patch_rom_table);
}
