/*
 * Supplies a whole battle with fixed-damage rules: an overlay image whose one script runs two
 * commands, the handlers for them, and two one-member teams. The script's bytes index the image's
 * command table; the handlers read the current move from gBattleMove and publish turn records, and
 * the strike also lowers the defender's HP.
 */
#include "battle_game_overlay.h"

#include <algorithm>

#include "battle_kernel_harness.h"
#include "battle_test_overlay.h"
#include "cart_builders.h"
#include "battle_records/battle_records.h"
#include "fragments/battle/state/move_state.h"
#include "fragments/battle/state/turn_records.h"
#include "hud_table.h"

using namespace KernelTesting;

void BattleTest_Strike() {
    const int32_t attacker = gBattleMove.attacker & 1;
    const int32_t defender = 1 - attacker;
    CreatureRecord* target = gBattle.member[defender];
    // Capped at the HP left, so the unsigned subtraction below cannot wrap: from 100 HP the hits
    // take 40, 40 and 20.
    const int32_t damage = std::min<int32_t>(BattleGameOverlay::kStrikeDamage, target->hp);
    TurnRec_SetEvent(attacker, 10);
    TurnRec_SetMoveArg(gBattleMove.moveId);
    TurnRec_AddHpChange(defender, 0, float(-damage), 2);
    target->hp = uint16_t(target->hp - damage);
    TurnRec_Next();
}

void BattleTest_Announce() {
    TurnRec_SetEvent(gBattleMove.attacker, 11);
    TurnRec_Next();
}

namespace BattleGameOverlay {

void FillTeams(BattleSetupFields* setup) {
    for (int side = 0; side < 2; side++) {
        BattleTeamFields& team = setup->teams[side];
        team.controllerCount = 1;
        team.memberCount = team.broughtCount = team.ableCount = team.firstGroupSize = 1;
        team.firstPort = uint8_t(side);
        team.trainerSpeech = uint8_t(side);
        CreatureRecord& member = team.members[0];
        member.species = uint8_t(30 + side);
        member.moves[0] = kMove;
        member.pp[0] = 20;
        member.hp = member.max_hp = 100;
        // The gap lets side 0 move first, so side 1 falls to the third hit while side 0 still has
        // 20 HP.
        member.speed = uint16_t(side == 0 ? 60 : 50);
        member.level = 50;
    }
}


std::vector<uint8_t> Image() {
    constexpr uint32_t kLink = kBattleOverlayLink;
    std::vector<uint8_t> image = FragmentImage(kLink, kBattleOverlayRomEnd - kBattleOverlayRom);
    auto put32 = [&](uint32_t address, uint32_t value) {
        const uint32_t at = address - kLink;
        for (int i = 0; i < 4; i++) image[at + i] = uint8_t(value >> (24 - 8 * i));
    };
    const uint32_t script = 0x84102000;
    put32(0x84185C3C + 4 * kEffect, script);
    // Command 1 comes before command 0, so the announcement is published before the strike, and
    // 255 ends the script.
    image[script - kLink] = 1;
    image[script - kLink + 1] = 0;
    image[script - kLink + 2] = 255;
    put32(0x84185EB0, 0x84101000);
    put32(0x84185EB0 + 4, 0x84101010);
    image[0x8418545C - kLink] = 255;
    HudTesting::PutSlots(image, kLink);
    return image;
}

}  // namespace BattleGameOverlay
