// The boot step, apart from the rest of the start-up: it calls the game's entry, which the game
// installed (the game's code or a test's fake game: host/runtime/game_hooks.h).
#include "app/StartUp.h"
#include "host/address/fragment_gaps.h"
#include "host/address/lift.h"
#include "host/address/link_tables.h"
#include "host/lang/lang.h"
#include "host/runtime/game_hooks.h"

void engine_boot_game(const LinkTables* tables) {
    link_install(tables);
    fragment_place_by_order(tables);
    lift_image(0);
    lang_patch_resident_data();
    lift_audit();
    if (game_hooks().start != nullptr) {
        game_hooks().start();
    }
}
