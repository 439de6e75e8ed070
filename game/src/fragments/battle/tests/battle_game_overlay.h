// The whole-battle tests' synthetic overlay at the battle overlay's ROM offset: effect 1's script
// {announce, strike, end} with its two command handlers (battle_test_overlay.h), the command
// table's entries 0 and 1 and an empty priority table. Shared by the battle tests and the
// commentated battle (which links a map of these two handlers only, commentary/map/).
#pragma once

#include <cstdint>
#include <vector>

#include "battle_records/battle_records.h"

namespace BattleGameOverlay {

constexpr int32_t kStrikeDamage = 40;  // what the strike takes from the defender
constexpr uint8_t kMove = 33;  // the move whose effect runs the script
constexpr uint8_t kEffect = 1;

std::vector<uint8_t> Image();
// One member a side, each with the move: side 0 faster; side 1 a speaking computer trainer.
void FillTeams(BattleSetupFields* setup);

}  // namespace BattleGameOverlay
