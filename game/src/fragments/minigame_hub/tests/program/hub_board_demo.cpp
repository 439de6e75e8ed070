// The game made with the hub's test map (as norvane_hub_game), with one addition: once board play
// opens its goal dial, the players hold the tokens of kTokens, so that the board screen's first
// round shows filled, empty and hidden token slots. A watcher thread of the lowest priority sets
// them after a retrace (a scheduler client, so that it waits like the game's own threads); the rest
// is the real mini-game mode.
#include "data/minigame.h"
#include "fragments/minigame_hub/minigame_hub.h"
#include "hub_board_demo.h"
#include "kernel/boot.h"
#include "kernel/sched.h"
#include "host/runtime/ultra_os.h"

namespace {

SchedClient g_watcher;
void (*g_game_main)(void*) = nullptr;

void Watch(void*) {
    bool given = false;
    for (;;) {
        Sched_WaitMessage(&g_watcher);
        const MgHubState* h = gMgHub;
        if (!given && h != nullptr && h->phase == kMgHubBoard && h->board.state == 0) {
            for (int p = 0; p < 4; p++) {
                gMgContext.players[p].tokens = HubBoardDemo::kTokens[p];
            }
            given = true;
        }
    }
}

void Main(void* arg) {
    Sched_InitClient(&g_watcher, 3, 1);
    Sched_AddClient(&g_watcher);
    ultra_create_thread(&g_watcher.thread, 30, Watch, nullptr, nullptr, 1);
    ultra_start_thread(&g_watcher.thread);
    if (g_game_main = Boot_GetHooks().main_entry; g_game_main != nullptr) {
        g_game_main(arg);
    }
}

const bool g_installed = [] {
    Boot_SetMainEntryForTests(Main);
    return true;
}();

}  // namespace
