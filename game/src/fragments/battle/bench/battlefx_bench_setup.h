// What the battle presentation benchmarks (battlefx_bench.cpp, and the busy scene of
// battlefx_scene_bench.cpp) both set up: the spawner definition that keeps the particle pool full,
// and the HUD they draw, a table of 52 elements laid out over the screen, both sides' teams of six
// with four moves each, and the panels, menus and labels started again every 40 frames.
#pragma once

#include <cstdint>
#include <cstring>
#include <utility>

#include "fragments/battle/hud/battle_hud_elements.h"
#include "battle_records/battle_records.h"
#include "fragments/battle/tests/hud_table.h"
#include "game_link.h"

namespace BattleFxBench {

// Five particles a frame from each spawner that uses it (four appearance frames, a spread of 30
// a turn); Link() ties its parts together.
struct FiringSpawner {
    FxLook look{};
    FxFour frames[4] = {{{1000, 0, 0, 0}}, {{1200, 0, 0, 1}}, {{800, 0, 0, 2}}, {{1100, 0, 0, 3}}};
    FxAppearance appearance{};
    FxRandom spread{1, {30, 30, 30}};
    FxTurnSpread turnSpread{};
    FxMotion motion{};
    SpawnerDef def{};

    void Link() {
        appearance.selectors = 0x0003;
        appearance.frames = frames;
        turnSpread.spread = &spread;
        motion.turnSpread = &turnSpread;
        def.count = 5;
        def.limit = 0;  // every frame
        def.flags2 = 0x1;
        def.appearance = &appearance;
        def.motion = &motion;
        def.look = &look;
    }
};

// The element table; every layout entry a position on the screen, sizes of 100 x 40, the style's
// frame counts.
inline void FillTable() {
    HudTesting::FillSlots();
    HudTesting::ClearLayout();
    for (uint32_t table = 0x84186BA0; table < 0x84186F00; table += 2) HudTesting::Put(table, int16_t(8 + (table / 2) % 150));
    for (uint32_t size : {0x84186BB4u, 0x84186C94u, 0x84186CE4u, 0x84186D44u, 0x84186DE0u, 0x84186E08u, 0x84186EF8u}) {
        HudTesting::Put(size, 100);
    }
    for (auto [offset, frames] : {std::pair{0, 8}, {4, 6}, {8, 10}, {52, 6}}) HudTesting::Style(offset, uint8_t(frames));
}

// Both teams of six (each member's own four moves, its HP 20 up to 70 of 100; the third member's
// status thirdStatus), bound, and both cards at 57.5 of 100 HP, level 50.
inline void BindTeams(BattleSetupFields& setup, uint8_t thirdStatus) {
    std::memset(&setup, 0, sizeof setup);
    for (int side = 0; side < 2; side++) {
        BattleTeamFields& team = setup.teams[side];
        team.broughtCount = team.memberCount = 6;
        team.controllerCount = 1;
        for (int m = 0; m < 6; m++) {
            CreatureRecord& r = team.members[m];
            r.species = uint8_t(1 + m);
            r.level = 50;
            r.hp = uint16_t(20 + 10 * m);
            r.max_hp = 100;
            r.status = uint8_t(m == 2 ? thirdStatus : 0);
            for (int k = 0; k < 4; k++) r.moves[k] = uint8_t(1 + m * 4 + k);
        }
        for (int k = 0; k < 4; k++) {
            team.fighter.moves[k] = uint8_t(1 + k);
            team.fighter.pp[k] = 10;
        }
    }
    Battle_Bind(&setup);
    for (int side = 0; side < 2; side++) {
        gBattle.card[side].hp = 57.5f;
        gBattle.card[side].maxHp = 100;
        gBattle.card[side].level = 50;
    }
}

// A frame's step before the draw: every 40 frames the panels, menus and labels start again; every
// element is shown.
inline void Step(int frame) {
    if (frame % 40 == 0) {
        for (int type : {0, 1, 4, 9, 12, 13, 16}) {
            for (int side = 0; side < 2; side++) BattleHud_ApplyToElement(type, side, 0, 10, 0);
        }
    }
    BattleHud_StepAnimations();
    for (BattleHudElement& e : gBattleHudElements) e.flags = 0;
}

}  // namespace BattleFxBench
