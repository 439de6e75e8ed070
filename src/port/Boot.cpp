// The boot step, apart from the rest of the start-up: it calls the game's entry, which only the
// programs provide (the game's code or a test's fake game).
#include "port/Language.h"
#include "port/StartUp.h"
#include "port/address/lift.h"
#include "port/address/link_tables.h"

void engine_boot_game(const LinkTables* tables) {
    link_install(tables);
    lift_image(0);
    language_patch_resident();
    lift_audit();
    port_boot_game();
}
