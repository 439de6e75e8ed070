// The whole-battle tests' overlay of the rules' own commands: the command table gives each command
// byte the console address of a rule command (two of them the glue handlers of the tests' maps,
// battle_test_overlay.h), the scripts are composed from those bytes, and the rules' tables (stat
// ratios, empty factor and item lists) are in place; and the whole battles run on it. Shared by the
// rules' whole battles, the commentated battle and the order queue's battles.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "battle_records/battle_records.h"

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

// A member of a whole battle: species 30 + side, level 50, the move in slot 0 with 20 PP, maximum
// HP 100, defence and both specials 50.
struct Member {
    uint16_t hp = 100;
    uint16_t speed = 50;
    uint8_t move = 33;
    uint16_t attack = 50;
};

// A whole battle and what it left. Side s plays on ports s and s + 2 with trainer speech s (side 0
// the player, side 1 the computer); its first group is at most first_group[s] members; the replay
// record is seeded 1234 for 100 turns with these first commands.
struct WholeBattle {
    std::vector<Member> teams[2];
    uint8_t controllers[2] = {1, 1};
    uint8_t first_group[2] = {6, 6};
    uint8_t second_move = 0;  // when set, every member's move in slot 1 (20 PP)
    uint8_t replay_mode = 2;
    std::vector<uint8_t> commands;  // the first replayed turns (side 0 the high nibble)
    std::unique_ptr<BattleSetupFields> after = std::make_unique<BattleSetupFields>();
    BattleReplayRecord replay{};
    uint32_t result = 0xFF;
};

// The one set-up the whole battles run on.
BattleSetupFields* SharedSetup();
// The shared set-up zeroed and filled from the battle.
void Fill(WholeBattle& battle);
// On the booted kernel: the set-up filled (then changed by after_fill when given), fragment79 run
// on it, its result and the set-up it left kept; the play-slot hook cleared afterwards.
void RunWholeBattle(WholeBattle& battle, void (*after_fill)(BattleSetupFields*) = nullptr);

}  // namespace RulesOverlay
