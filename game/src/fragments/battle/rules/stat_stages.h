// Stat stages: seven per fighter (attack, defence, speed, special attack, special defence,
// accuracy, evasion), 1 to 13 with 7 neutral, and the working stats they scale through the
// overlay's multiplier table; the guarded changes with their result codes, the recomputation
// with the paralysis and burn penalties, the reset, and the hex-or-fortify command. Battle thread
// only.
#pragma once

#include <cstdint>

struct BattleFighter;

constexpr int32_t kStatAttack = 0;
constexpr int32_t kStatDefence = 1;
constexpr int32_t kStatSpeed = 2;
constexpr int32_t kStatSpecialAttack = 3;
constexpr int32_t kStatSpecialDefence = 4;
constexpr int32_t kStatAccuracy = 5;
constexpr int32_t kStatEvasion = 6;

constexpr int32_t kStageRaise = 0;
constexpr int32_t kStageLower = 1;

// statResult of a change.
constexpr uint8_t kStageChanged = 0;
constexpr uint8_t kStageBlocked = 1;
constexpr uint8_t kStageAtLimit = 2;
constexpr uint8_t kStageGuarded = 3;

// The value at a stage: numerator x value / denominator of the stage's pair, its low 16 bits, 0
// raised to 1 and anything above 999 cut to 999. Nothing is written for stage 0.
void Battle_ScaleStat(uint16_t* out, uint32_t value, int32_t stage);
// The way back: denominator x value / numerator, in 1-999.
void Battle_UnscaleStat(uint16_t* out, uint32_t value, int32_t stage);
// Every stat 0-4 with a nonzero stage from its base; then a quarter of the speed under paralysis and
// half the attack under a burn.
void Battle_RecalcStats(BattleFighter* fighter, uint8_t status);
// One stat 0-4 from its stage, without the status penalties.
void Battle_RecalcStat(int32_t side, int32_t stat);
void Battle_RecalcFighterStats(int32_t side);

int32_t Battle_IsDropBlockedByGuard(int32_t side);
int32_t Battle_CanChangeStage(int32_t side, int32_t stat, int32_t direction);
int32_t Battle_CanLowerTarget(int32_t side, int32_t direction);
// The change by `amount` stages with every check (statCode, statResult and moveFailed set).
void Battle_ChangeStatStage(int32_t side, int32_t stat, int32_t amount, int32_t direction);
// The same on the user's own stats: no blocked-move, decoy or out-of-reach checks; statResult only.
void Battle_ChangeOwnStatStage(int32_t side, int32_t stat, int32_t amount, int32_t direction);
void Battle_ResetStatStages(int32_t side);
void BattleCmd_ResetAllStages();
// Message variable 43 = the stat's name (indices 0-7).
void Battle_SetStatNameVariable(int32_t stat);
void BattleCmd_HexOrFortify();
