// The battle's records: the fields the battle names on the session's team records, the member in
// play as the rules see it, the HUD's card, the command-input view of a side and the replay record
// of a stored pair. Plain host records, built at run time; the team records live in the session's
// BattleSetup and keep their final HP, status and PP after the battle.
//
// The battle thread writes the rules state and the teams; the main thread the cards and the side
// inputs. They never run at once (one game thread under the run token), so nothing here locks.
//
// A library of its own, below the sound, so that the commentary and the additions read the records
// as the battle does. The layouts the battle relies on are pinned by static_asserts; gBattle binds
// the records of a battle, with small accessors.
#pragma once

#include <cstddef>
#include <cstdint>

#include "data/creature.h"
#include "data/session.h"

// The member in play as the rules see it (filled at every send-out).
struct BattleFighter {
    uint8_t species;
    uint8_t type1;
    uint8_t type2;
    uint8_t moveInUse;
    uint8_t moveSlot;
    uint8_t moves[4];
    uint8_t pp[4];  // low 6 bits the points left
    uint8_t substatus13;
    uint8_t substatus14;
    uint8_t substatus15;
    uint8_t substatus16;
    uint8_t substatus17;
    uint8_t multiHitLeft;
    uint8_t confusionTurns;
    uint8_t badPoisonCount;
    uint8_t disableTurns;
    uint8_t repeatLockTurns;
    uint8_t faintCountdown;
    uint8_t chainCount;
    uint8_t guardChain;
    uint8_t delayedTurns;
    uint8_t trapTurns;
    uint8_t trapMove;
    uint8_t angerCount;
    uint8_t statStages[7];  // attack, defence, speed, special attack, special defence, accuracy, evasion; 7 neutral
    uint8_t disabledMove;
    uint8_t lastMoveTaken;
    uint8_t lastMoveUsed;
    uint8_t turnFlag;
    uint8_t calledMove;
    uint8_t shrunk;
    uint16_t displaySpecies;
    uint16_t dvs;
    uint16_t delayedDamage;
    uint16_t baseStats[5];
    uint16_t stats[5];  // speed is stats[2]
    uint16_t decoyHp;
    uint16_t hpAtEntry;
    uint32_t storedDamage;
    uint32_t hueShift;
};
static_assert(sizeof(BattleFighter) == 84);
static_assert(offsetof(BattleFighter, statStages) == 30 && offsetof(BattleFighter, disabledMove) == 37);
static_assert(offsetof(BattleFighter, displaySpecies) == 44 && offsetof(BattleFighter, stats) == 60);
static_assert(offsetof(BattleFighter, storedDamage) == 76 && offsetof(BattleFighter, hueShift) == 80);

// Fighter sub-status bits the turn start and the command input read.
constexpr uint8_t kSub13Rolling = 0x40;
constexpr uint8_t kSub15Storing = 0x01;
constexpr uint8_t kSub15Rampaging = 0x02;
constexpr uint8_t kSub15Charging = 0x10;
constexpr uint8_t kSub16Recharge = 0x20;
constexpr uint8_t kSub16Anger = 0x40;
constexpr uint8_t kSub17ForcedRepeat = 0x10;

// The rest of the rules' bits. A creature's status: sleep counter, poison, burn, freeze, paralysis.
constexpr uint8_t kStatusSleep = 0x07;
constexpr uint8_t kStatusPoison = 0x08;
constexpr uint8_t kStatusBurn = 0x10;
constexpr uint8_t kStatusFreeze = 0x20;
constexpr uint8_t kStatusParalysis = 0x40;
constexpr uint8_t kStatusAny = 0x7F;
constexpr uint8_t kSub13TroubledSleep = 0x01;
constexpr uint8_t kSub13Hexed = 0x02;
constexpr uint8_t kSub13Shielded = 0x04;
constexpr uint8_t kSub13Identified = 0x08;
constexpr uint8_t kSub13FaintCountdown = 0x10;
constexpr uint8_t kSub13Braced = 0x20;
constexpr uint8_t kSub13Infatuated = 0x80;
constexpr uint8_t kSub15MultiHit = 0x04;
constexpr uint8_t kSub15Flinched = 0x08;
constexpr uint8_t kSub15Underground = 0x20;
constexpr uint8_t kSub15Airborne = 0x40;
constexpr uint8_t kSub15Confused = 0x80;
constexpr uint8_t kSub16SureHit = 0x01;
constexpr uint8_t kSub16StatGuard = 0x02;
constexpr uint8_t kSub16Focused = 0x04;
constexpr uint8_t kSub16Decoy = 0x10;
constexpr uint8_t kSub16Seeded = 0x80;
constexpr uint8_t kSub17BadPoison = 0x01;
constexpr uint8_t kSub17Copied = 0x08;
constexpr uint8_t kSub17Marked = 0x20;
constexpr uint8_t kSub17Bonded = 0x40;
constexpr uint8_t kSub17HoldsFoe = 0x80;
// Side conditions.
constexpr uint8_t kSideHazard = 0x01;
constexpr uint8_t kSideStatusGuard = 0x04;
constexpr uint8_t kSideSpecialScreen = 0x08;
constexpr uint8_t kSidePhysicalScreen = 0x10;

// One side of the battle: the bytes of the session's team block as the battle names them.
struct BattleTeamFields {
    uint8_t command;          // 0-3 move slot, 4 + n switch to member n, 255 none yet
    uint8_t chosenMove;
    uint8_t controllerCount;  // team 0: 0 no prepared teams, 1 one player, 2 two players share the side
    uint8_t firstGroupSize;
    uint8_t firstPort;
    uint8_t secondPort;
    uint8_t actionCount;
    uint8_t memberCount;   // member records present
    uint8_t broughtCount;  // members that may be sent out
    uint8_t ableCount;
    uint8_t activeIndex;
    uint8_t sideConditions;  // bit 0 entry hazard, 2 status guard, 3 special screen, 4 physical screen
    uint8_t statusGuardTurns;
    uint8_t specialScreenTurns;
    uint8_t physicalScreenTurns;
    uint8_t switchedThisTurn;
    uint8_t speechBlocked;
    uint8_t crossSwitchOnly;
    uint8_t session18[6];
    CreatureRecord members[12];
    BattleFighter fighter;
    char trainerName[12];  // built teams write 8
    uint8_t sessionValue[2];
    uint8_t trainerSpeech;
    uint8_t trainerId;  // speech from message file 76 + trainerId; 255 the academy lesson trainer
    uint8_t personality[68];
};
static_assert(sizeof(BattleTeamFields) == 1248);
static_assert(offsetof(BattleTeamFields, members) == 24 && offsetof(BattleTeamFields, fighter) == 1080);
static_assert(offsetof(BattleTeamFields, trainerName) == 1164 && offsetof(BattleTeamFields, trainerSpeech) == 1178);
static_assert(offsetof(BattleTeamFields, personality) == 1180);

struct BattleReplayRecord {
    uint32_t seed;
    uint8_t commands[103];  // per turn: high nibble side 0's command, low nibble side 1's; 0xFF none
    uint8_t turnCount;
};
static_assert(sizeof(BattleReplayRecord) == 108);

// The session's BattleSetup as the battle names it: the two teams, then the shared tail.
struct BattleSetupFields {
    BattleTeamFields teams[2];
    uint8_t battleTimeMinutes;   // 0 none
    uint8_t commandTimeSeconds;  // 0 none
    uint8_t replayMode;          // 0 normal, 1 record, 2 replay
    uint8_t demoFlag;
    uint8_t weather;  // 0 none, 1-3
    uint8_t weatherTurns;
    uint8_t outcome;  // 0 side 0 won, 1 side 1 won, 2 draw, 3 side 0 gave up, 4 side 1 gave up
    uint8_t openingFlag;
    uint8_t faintLog[12];  // (member & 15) | side << 4 in order, 0xFF empty
    uint8_t session2516[4];
    const void* rules;
    BattleReplayRecord* replayRecord;
};
static_assert(sizeof(BattleSetupFields) == 2536);
static_assert(offsetof(BattleSetupFields, battleTimeMinutes) == 2496 && offsetof(BattleSetupFields, weather) == 2500);
static_assert(offsetof(BattleSetupFields, faintLog) == 2504 && offsetof(BattleSetupFields, rules) == 2520);
static_assert(offsetof(BattleSetupFields, replayRecord) == 2528);
// The same bytes as the session's records.
static_assert(sizeof(BattleTeamFields) == sizeof(BattleTeam) && sizeof(BattleSetupFields) == sizeof(BattleSetup));
static_assert(offsetof(BattleTeam, members) == offsetof(BattleTeamFields, members));
static_assert(offsetof(BattleTeam, name) == offsetof(BattleTeamFields, trainerName));
static_assert(offsetof(BattleTeam, available) == offsetof(BattleTeamFields, memberCount));
static_assert(offsetof(BattleTeam, member_count) == offsetof(BattleTeamFields, broughtCount));
static_assert(offsetof(BattleSetup, battle_result) == offsetof(BattleSetupFields, outcome));
static_assert(offsetof(BattleSetup, rules) == offsetof(BattleSetupFields, rules));
static_assert(offsetof(BattleSetup, stored_pair_tail) == offsetof(BattleSetupFields, replayRecord));

// The battle's view of the session's setup.
inline BattleSetupFields* Battle_Fields(BattleSetup* setup) { return reinterpret_cast<BattleSetupFields*>(setup); }

// What the HUD shows of a side.
struct BattleCard {
    uint32_t nameHandle;
    float hp;  // animated
    uint16_t maxHp;
    uint16_t status;
    uint16_t dvs;
    uint8_t level;
    uint8_t species;
    uint8_t blockedAny;
    uint8_t blockedMoves[6];  // member i in byte i / 2, low nibble for even i
};

// The command-input view of a side.
struct BattleSideInput {
    const void* pads[2];
    uint8_t partyRow;  // 0 none, 1 upper, 2 lower
    uint8_t useSecondPad;
    uint8_t firstPort;  // BattleInput_GetByte counts from here
    uint8_t secondPort;
    uint8_t inputEnabled;
    uint8_t menuState;  // above 10: the command is settled
    uint8_t commandKind;
    uint8_t thinkFrames;
    uint8_t plannedMenu;
    uint8_t plannedChoice;
    uint32_t word;
};

// The battle clocks, in frames.
struct BattleTimers {
    uint32_t battleLimit;
    uint32_t commandLimit;
    uint32_t elapsed;
    uint16_t commandElapsed;
    uint16_t shownElapsedSeconds;
    uint16_t shownBattleSeconds;
    uint8_t flags;  // bit 0 whole-battle limit on, bit 1 command limit on, bit 2 the clocks wait for the first command
};
constexpr uint8_t kTimerBattle = 1;
constexpr uint8_t kTimerCommand = 2;
constexpr uint8_t kTimerNotStarted = 4;

// Bindings: the setup and, per side, its team and its fighter; the member in play is the team's
// member at activeIndex. Then the battle's globals: the presentation's view, its flags, the
// clocks and the flag words.
struct BattleBindings {
    BattleSetupFields* setup;
    BattleTeamFields* team[2];
    CreatureRecord* member[2];
    BattleFighter* fighter[2];
    BattleCard card[2];
    BattleSideInput input[2];
    int32_t turnCounter;  // saturates at 255
    uint8_t turnsPlayed;
    uint8_t computerInput[2];
    // Presentation flags.
    uint8_t speechWait;
    uint8_t released;
    uint8_t idleStep;  // 0-11; the loop of steps 2-11 repeats
    uint8_t idleVariant;
    BattleTimers timers;
    // Flag words.
    uint32_t battleOver;    // set by the rules: ends the battle thread's loop
    uint32_t timedOut;      // the command time ran out: the menus choose by themselves
    uint32_t limitReached;  // turn or time limit: the battle is decided by the remaining HP
    uint32_t running;       // the presentation loop runs while nonzero
    uint32_t scenePresent;  // the 3D scene is there
    uint32_t hudDrawing;
    uint32_t sureHit;  // every move that reaches the last hit rules hits (the demo)
    uint8_t demoFlag;
    uint8_t demoGuard;  // frames before the demo may be left
    uint8_t result;     // the overlay's answer: 1 when a replay was stopped with START
    uint8_t skipPrompt;  // the turn's commands need no prompt
    uint8_t firstFrame;  // the presentation has not run a frame yet
    // The replay record: the stored pair's, or, for a setup without one, the battle's own.
    BattleReplayRecord* replay;
    BattleReplayRecord ownReplay;
};
extern BattleBindings gBattle;

// Presentation phases: 1 commands being chosen, 2 records being played, 3 commands settled,
// 4 the battle thread asked for commands, 5 prompt set-up, 6 decided, 7 ending, 8 scene only.
extern uint8_t gBattlePhase;

// Points the bindings at a setup (team, member in play and fighter of both sides, and the replay
// record: the battle's own when the setup has none).
void Battle_Bind(BattleSetupFields* setup);

BattleCard* BattleCard_Get(int32_t side);
float BattleCard_GetHp(int32_t side);
// Name handle, HP, maximum HP, status, DV word, species and level of a member.
void BattleCard_SetFromMember(int32_t side, CreatureRecord* member);
uint8_t BattleInput_GetByte(int32_t side, int32_t n);
void BattleInput_SetEnabled(int32_t side, uint8_t value);
bool BattleFighter_HasUsableMove(int32_t side);
bool BattleFighter_HasChoosableMove(int32_t side);
bool BattleInput_CanSwitchTo(int32_t side, int32_t member);
// Members with HP the side can still send: its active group only under the cross-switch rule,
// else every member brought (then also stored in ableCount).
int32_t Battle_AbleCount(int32_t side);
// Under the cross-switch rule the group without the active member; else the same as above.
int32_t Battle_OtherGroupAbleCount(int32_t side);

// The side's nibble of the current turn's replay byte (side 0 the high nibble); turns 0-102 only.
void BattleReplay_PutCommand(int32_t side, uint8_t command);
uint8_t BattleReplay_GetCommand(int32_t side);
