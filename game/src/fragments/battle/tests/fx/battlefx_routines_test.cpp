// The routine table against the link map: every address of the table resolves, in the game's own
// tables, to the function the table names (the map's rows are generated from the table).
#include <gtest/gtest.h>

#include <cstdint>

#include "fragments/battle/battle_fx_actions.h"
#include "fragments/battle/battle_fx_fighters.h"
#include "fragments/battle/battle_fx_frame.h"
#include "fragments/battle/battle_fx_scene.h"
#include "fragments/battle/battle_fx_stage.h"
#include "game_link.h"
#include "port/address/link_tables.h"

namespace {

struct Routine {
    const char* name;
    uint32_t address;
    LinkFunction function;
};

#define BATTLEFX_ROUTINE(name, address, function) {#name, address, reinterpret_cast<LinkFunction>(&function)},
const Routine kRoutines[] = {
#include "fragments/battle/battle_fx_routines.def"
};
#undef BATTLEFX_ROUTINE

TEST(BattleFxRoutines, EveryAddressOfTheTableResolvesToItsFunction) {
    link_install(&game_link);
    const LinkTables& tables = link_tables();
    for (const Routine& routine : kRoutines) {
        LinkFunction found = nullptr;
        int rows = 0;
        for (uint32_t i = 0; i < tables.function_count; i++) {
            if (tables.functions[i].address != routine.address) continue;
            found = tables.functions[i].function;
            rows++;
        }
        EXPECT_EQ(rows, 1) << routine.name;
        EXPECT_EQ(found, routine.function) << routine.name << ": run battlefx_link_rows.py --write";
    }
}

}  // namespace
