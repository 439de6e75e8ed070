// The whole-battle tests' overlay of the rules' own commands: the command table gives each command
// byte the console address of a rule command (two of them the glue handlers of the tests' maps,
// battle_test_overlay.h), the scripts are composed from those bytes, and the rules' tables (stat
// ratios, empty factor and item lists) are in place. Shared by the rules' whole battles and the
// commentated battle.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace RulesOverlay {

// Command bytes of the synthetic overlay.
enum Command : uint8_t {
    kAnnounce = 2, kDeductPp, kCritical, kStats, kFormula, kTypeMods, kSpread, kShowEffect, kCheckHit,
    kFailure, kApplyDamage, kShowHit, kDefenderFainted, kUserFaints, kPoisonTarget, kHexOrFortify, kPassSwitch,
    kTurnEnd,
};

// A damaging move's script: the checks and the formula, then before_damage, the damage and its
// record, after, and the defender's faint.
std::vector<uint8_t> HitScript(std::initializer_list<uint8_t> before_damage, std::initializer_list<uint8_t> after);
// The overlay image with the scripts by effect number.
std::vector<uint8_t> Image(std::initializer_list<std::pair<uint8_t, std::vector<uint8_t>>> scripts);
// A move record of the resident move table (type 0, sure to hit, 30 PP).
void SetMove(uint8_t move, uint8_t effect, uint8_t power);

}  // namespace RulesOverlay
