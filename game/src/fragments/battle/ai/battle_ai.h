// The computer player: its own copy of the battle (the view) with a small snapshot stack, the 24
// candidate actions and their simulated rounds, what it knows of each side's members, the
// personality of a side and the overlay's weight constants; the decision that writes a side's
// planned command; the round simulation, scoring, estimates, predictions and secondary-effect values.
//
// Every record is fixed and exists once per battle. A decision runs on the main game thread while
// the battle thread waits for the commands; the knowledge notes run on the battle thread. The two
// never run at once, so nothing here locks, and a decision allocates nothing.
//
// One file per part: ai_view.cpp (the copy of the battle, the snapshot stack, the personality read
// from the cartridge table and the small predicates), ai_knowledge.cpp (the records built at the
// battle's start and brought up to date for a decision; the records themselves and the battle
// thread's notes into them are state/knowledge_records.h, below the rules that note), ai_rounds.cpp
// (the HP effects of both moves in a simulated round and their interactions), ai_estimates.cpp
// (damage and hit estimates, strongest-move searches, the opponent's predicted move and switch),
// ai_effect_values.cpp, ai_scoring.cpp (the candidates' rounds, scores and adjustments) and
// ai_decision.cpp (BattleAi_Decide: marking, stay values, the choice and the planned command). The
// weight constants (AiWeight) are zeros until their addresses are known; tests fill them.
#pragma once

#include <cstdint>

#include "fragments/battle/state/knowledge_records.h"

struct BattleFighter;
struct CreatureRecord;

// A fighter as the computer player sees it. volatiles[] are the real fighter's thirteen bytes from
// substatus13 on (0-4 the sub-status bytes, 7 the bad-poison count, 8 disable turns, 10 the faint
// countdown, 11 the chain count, 12 consecutive protections).
struct AiFighter {
    uint8_t species;
    uint8_t item;
    uint8_t type1, type2;
    uint8_t moves[4];
    uint8_t pp[4];
    uint8_t level;
    uint8_t stages[7];
    uint8_t happiness;
    uint8_t volatiles[13];
    uint8_t delayedTurns, trapTurns, lastMove, lastMoveUsed;
    uint16_t status;
    uint16_t hp, maxHp;
    uint16_t baseStats[5];
    uint16_t stats[5];
    uint16_t dvs;
    uint16_t decoyHp;
    uint16_t multiCount;
    uint32_t shrunk;
};

struct AiEntrySummary {
    uint8_t moves[4];
    uint8_t pp[4];
    uint8_t item;
    uint8_t happiness;
    uint16_t stats[5];
};

struct AiSide {
    uint8_t partyCount;
    uint8_t activeEntry;
    uint8_t ableCount;
    uint8_t sideFlags;
    AiFighter fighter;
    AiEntrySummary summary[6];
};

struct AiView {
    AiSide side[2];
    uint8_t weather;
    uint8_t aiSide;
};

struct AiRound {
    uint8_t weight;
    uint8_t flags;  // bit 0 the deciding side switched, bit 1 round after a switch, bit 2 the opponent switches
    uint8_t entry[2];
    uint8_t effectFlags;  // bit 0 three strikes, bit 1 a secondary effect or returned damage counted
    uint8_t firstSide;
    uint8_t move[2];
    uint8_t actChance[2];
    uint8_t hitChance[2];
    uint8_t effectChance[2];
    uint16_t damage[2];
    uint16_t ownRegain[2];
    uint16_t subDamage[2];
    uint16_t recoil[2];
    uint16_t crash[2];
    uint16_t residual[2];
    uint16_t endGain[2];
    int32_t value[2];
};

constexpr uint8_t kAiEnabled = 0x01;
constexpr uint8_t kAiSwitch = 0x02;
constexpr uint8_t kAiReplacement = 0x04;
constexpr uint8_t kAiBothReplace = 0x08;
constexpr uint8_t kAiLowValue = 0x10;

struct AiCandidate {
    uint8_t flags;
    uint8_t roundCount;
    uint16_t koShare[2];
    uint16_t dealtExpected, takenExpected;
    int32_t scoreStay, scoreHp, scoreEffect, scoreAdjust, scoreHpAlt, scoreEffectAlt;
    int32_t total;
    AiRound round[2];
};

struct AiSwitchPrediction {
    uint8_t entry;
    uint8_t score;
};

// The personality flags read in the battle and by the team choice.
constexpr uint32_t kAiNoTypes = 0x1;
constexpr uint32_t kAiNeverSwitch = 0x2;
constexpr uint32_t kAiNoSwitchPrediction = 0x4;
constexpr uint32_t kAiRandomMove = 0x200;
constexpr uint32_t kAiFirstSlotOnce = 0x400;
constexpr uint32_t kAiMovesKnown = 0x8000;

// Personality byte n (0-67) of a side; bytes 0-3 are the native flags word.
uint32_t BattleAi_PersonalityFlags(int32_t side);
uint8_t BattleAi_PersonalityByte(int32_t side, int32_t n);

// Records and the view.
AiView* BattleAi_GetView();
uint8_t BattleAi_GetWeather();
int32_t BattleAi_GetSide();
AiSide* BattleAi_GetSideRecord(int32_t side);
AiFighter* BattleAi_GetFighter(int32_t side);
AiCandidate* BattleAi_GetCandidate(int32_t n);
void BattleAi_ClearView();
void BattleAi_PushView();
void BattleAi_PopView();
int32_t BattleAi_ViewDepth();
void BattleAi_BuildView(int32_t side);
void BattleAi_SwitchInView(int32_t side, int32_t entry);
void BattleAi_FighterFromSummary(AiFighter* fighter, int32_t side, int32_t entry);
void BattleAi_FighterFromEntry(AiFighter* fighter, int32_t side, int32_t entry);
const uint8_t* BattleAi_GetPersonality(int32_t side);
bool BattleAi_PersonalityFlag(int32_t side, uint32_t mask);
bool BattleAi_FighterHasType(const AiFighter* f, int32_t type);
int32_t BattleAi_TypeFactor(const AiFighter* f, int32_t attack_type);
bool BattleAi_KnowsMove(const AiFighter* f, int32_t move);
bool BattleAi_KnowsEffect(const AiFighter* f, int32_t effect);
bool BattleAi_HasAttackOfType(const AiFighter* f, int32_t type);
bool BattleAi_TeamHasStatus(int32_t side, int32_t mask);
int32_t BattleAi_RatioTo255(uint32_t value, uint32_t base);
int32_t BattleAi_MinShift(int32_t value, int32_t base, int32_t shift);
int32_t BattleAi_HealRoom(int32_t value, int32_t base, int32_t shift);

// Reads personality n (1 first; 0 all zeros) from the cartridge table into out[68], the flags word
// converted to native order. A record past the end of the image reads as zeros.
void BattleAi_ReadPersonality(int32_t n, uint8_t* out);

// The decision.
void BattleAi_Reset();
void BattleAi_Decide(int32_t side);
uint32_t BattleAi_GetRandomWord();
void BattleAi_MarkCandidates(int32_t side);
void BattleAi_AddStayValues(int32_t side);
// The chosen candidate (-1 none) after writing the command.
int32_t BattleAi_ChooseAction(int32_t side);

// Knowledge (the records and the battle thread's notes are state/knowledge_records.h).
void BattleAi_InitKnowledge();
void BattleAi_InitKnowledgeEntry(int32_t side, int32_t member);
void BattleAi_RefreshKnownStats(int32_t side);
void BattleAi_RefreshKnownStatsBoth();
int32_t BattleAi_StrongestKnownMove(int32_t side, int32_t kind);
void BattleAi_NoteRealStat(int32_t side, int32_t member, int32_t stat);

// Round simulation (round T of the current candidate, side s).
void BattleAi_SimMoveHpEffects(AiRound* t, int32_t s);
void BattleAi_SimResidual(AiRound* t, int32_t s);
void BattleAi_SimChargeState(AiRound* t, int32_t s);
void BattleAi_ApplyResidual(AiRound* t, int32_t s);
void BattleAi_AdjustMoveRound(AiRound* t);
void BattleAi_AdjustSwitchRound(AiRound* t);

// Scoring.
void BattleAi_SimulateCandidates();
void BattleAi_SimulateAction(AiRound* t, int32_t s, bool with_residual);
void BattleAi_ActChance(AiRound* t, int32_t s);
void BattleAi_HitChance(AiRound* t, int32_t s);
bool BattleAi_AiFirst(const AiRound* t);
void BattleAi_ScoreRounds(AiCandidate* c, int32_t a);
void BattleAi_AdjustByEffect(AiCandidate* c);

// Estimates and predictions.
struct AiEstimate {
    uint8_t flags, move, effect, power, type, weather;
    uint16_t attack, defence;
    int32_t damage;
    AiFighter* attacker;
    AiFighter* defender;
    AiSide* defenderSide;
};
struct AiHitEstimate {
    uint8_t move, effect, hitChance, weather;
    AiFighter* attacker;
    AiFighter* defender;
};
struct AiBestMove {
    uint8_t side, move, bestByExpected;
    uint16_t bestDamage, bestExpected;
};
void BattleAi_InitDamageEstimate(AiEstimate* e, int32_t side, int32_t move);
void BattleAi_EstimateDamage(AiEstimate* e);
void BattleAi_InitHitEstimate(AiHitEstimate* e, int32_t side, int32_t move);
void BattleAi_EstimateHit(AiHitEstimate* e);
// Damage and hit chance of side's move against the other side's fighter in play.
int32_t BattleAi_MoveDamage(int32_t side, int32_t move);
int32_t BattleAi_MoveHitChance(int32_t side, int32_t move);
void BattleAi_EstimateMove(AiBestMove* best);
void BattleAi_BestLearnableMove(AiBestMove* best);
// Drops what the searches keep for one decision: the learnable moves of each species and level,
// and the type chart's factors of each match-up (a decision starts with neither).
void BattleAi_ForgetDecisionCaches();
void BattleAi_BestOwnMove(AiBestMove* best);
void BattleAi_BestKnownMove(AiBestMove* best);
int32_t BattleAi_PredictMove(int32_t side);
void BattleAi_PredictSwitch(int32_t side);
void BattleAi_EvaluateSwitches(int32_t side);
int32_t BattleAi_GetPredictedEntry();
int32_t BattleAi_GetSwitchScore();
void BattleAi_SetSwitchPrediction(int32_t entry, int32_t score);
bool BattleAi_MoveBlockedByKnowledge(int32_t defender_side, int32_t move);

// Secondary-effect values.
void BattleAi_ValueSecondaryEffect(AiRound* t, int32_t s);

// The overlay's weight constants (data rows BattleAiWeights, BattleAiStayScale, BattleAiDamageScale).
enum AiWeight : int32_t {
    kAiWeightDealt,
    kAiWeightTaken,
    kAiWeightStatus,
    kAiWeightStat0,  // seven per-stat scales, one per stage index
    kAiWeightFlinch = kAiWeightStat0 + 7,
    kAiWeightGeneral,
    kAiWeightVolatile,
    kAiWeightCombination,
    kAiWeightWeather,
    kAiWeightDelay,
    kAiWeightHealing,
    kAiWeightCount
};
uint32_t BattleAi_Weight(int32_t n);
uint32_t BattleAi_StayScale();
double BattleAi_DamageScale();
