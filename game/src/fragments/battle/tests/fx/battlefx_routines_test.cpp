// The routine table against the link map: every address of the table resolves, in the game's own
// tables, to the function the table names (the map's rows are generated from the table).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fragments/battle/cameras/battle_cam.h"
#include "fragments/battle/cameras/battle_cam_shots.h"
#include "fragments/battle/effects/actions/battle_fx_actions.h"
#include "fragments/battle/effects/staging/battle_fx_attack.h"
#include "fragments/battle/effects/staging/battle_fx_reactions.h"
#include "fragments/battle/effects/staging/battle_fx_special.h"
#include "fragments/battle/effects/staging/battle_fx_staging.h"
#include "fragments/battle/effects/staging/battle_fx_turn_events.h"
#include "fragments/battle/effects/staging/battle_fx_openings.h"
#include "fragments/battle/effects/shapes/battle_fx_coded_shapes.h"
#include "fragments/battle/effects/scene/battle_fx_context.h"
#include "fragments/battle/effects/actions/battle_fx_motions.h"
#include "fragments/battle/effects/machine/battle_fx_effects.h"
#include "fragments/battle/effects/fighters/battle_fx_poses.h"
#include "fragments/battle/effects/fighters/battle_fx_fighters.h"
#include "fragments/battle/effects/frame/battle_fx_frame.h"
#include "fragments/battle/effects/scene/battle_fx_scene.h"
#include "fragments/battle/effects/scene/battle_fx_stage.h"
#include "game_link.h"
#include "host/address/link_tables.h"

namespace {

struct Routine {
    const char* name;
    uint32_t address;
    LinkFunction function;
};

#define BATTLEFX_ROUTINE(name, address, function) {#name, address, reinterpret_cast<LinkFunction>(&function)},
const Routine kRoutines[] = {
#include "fragments/battle/effects/frame/battle_fx_routines.def"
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

namespace {

// Action rows bound from the overlay's big-endian addresses: 0 and an address without a routine
// both idle (one line for the latter), a known address gives its routine, rows past the table's 35
// are not read.
TEST(BattleFxRoutines, ActionRowsResolveThroughTheMapAndUnknownSlotsIdle) {
    link_install(&game_link);
    std::vector<uint8_t> rows(size_t(kFxActionCount + 1) * kFxActionSlots * 4, 0);
    auto put = [&](int row, int slot, uint32_t address) {
        for (int i = 0; i < 4; i++) rows[size_t((row * kFxActionSlots + slot) * 4 + i)] = uint8_t(address >> (24 - 8 * i));
    };
    put(3, 0, 0x84111BEC);  // the begin-action step
    put(3, 1, 0x84108FF0);  // nothing there
    put(kFxActionCount, 0, 0x84108FF4);
    testing::internal::CaptureStderr();
    EXPECT_EQ(BattleFx_BindActionRows(rows.data(), kFxActionCount + 1), kFxActionCount);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(gBattleFxActions.count, kFxActionCount);
    EXPECT_EQ(gBattleFxActions.rows[3][0], &BattleFx_StepBeginAction);
    EXPECT_EQ(gBattleFxActions.rows[3][1], &BattleFx_IdleSlot);
    EXPECT_EQ(gBattleFxActions.rows[3][2], &BattleFx_IdleSlot);
    EXPECT_EQ(BattleFx_UnresolvedActionSlots(), 1);
    EXPECT_EQ(err, "[battlefx] action 3 slot 1: 0x84108FF0 names no routine; it idles\n");
    EXPECT_EQ(BattleFx_BindActionRows(nullptr, 5), 0);
    EXPECT_EQ(gBattleFxActions.rows, nullptr);
}

}  // namespace
