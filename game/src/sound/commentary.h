// The battle commentary: the announcer's queue of lines and pauses, the set picker, the pump
// that hands one line at a time to the announcer's voice slot, the binding to the battle's
// records and the reactions to what the battle reports (moves and hits, the messages of a turn
// step, the start and end of turns and battles).
//
// Everything runs on game threads (the main thread, and the battle thread while the main thread
// is blocked on it); nothing locks. Lines are only queued while the commentary is live (the
// player's option and the scene's commentary both on); the bookkeeping goes on either way.
#pragma once

#include <cstdint>

#include "data/session.h"
#include "battle_records/battle_records.h"

constexpr uint32_t kCommentPause = 0x10000000u;  // + frames
constexpr uint32_t kCommentEnd = 0x20000000u;
// The comment sets' block. Its HP-power table (seven pairs from offset 1404) runs two bytes past
// the block's end, so the resident row holds those two bytes as well (kCommentTableSize).
constexpr int kCommentBlockSize = 1416;
constexpr int kCommentTableSize = 1418;

struct CommentarySide {
    uint8_t secondGroup;
    uint8_t recallSaid;
    uint8_t switchSaid;
    uint8_t switchSaid2;
    uint8_t cooldownA, cooldownB, cooldownC, cooldownD, cooldownE;
    uint8_t statState;
    uint8_t sleepCounter;
    uint8_t afterSleep;
    uint8_t markA, markB, markC, markD;
    uint8_t hurtSaid, hurtSaid2;
    uint8_t message92Said;
    uint8_t lowSaid, fullSaid, strongSaid;
    uint8_t remarkMade;
};

struct CommentaryState {
    // Switches and queue.
    uint8_t commentaryOn;
    uint8_t sceneCommentary;
    uint8_t presentationStarted;
    uint8_t sharedSides;
    uint8_t awaitingCommands;
    int32_t idleFrames;
    int32_t queueWritten;
    int32_t queueRead;
    int32_t eventCount;
    int32_t pauseFrames;
    uint8_t queueDrained;
    uint32_t queue[10];
    uint32_t recentLines[24];  // oldest first
    uint8_t pickOrder[30];
    uint8_t movesNamed[32];
    uint8_t memberSeen[2][12];
    uint8_t stageType, stageArg, stageKind;
    uint8_t kindOneStage;
    uint8_t moveUserSide, moveUserMove;
    int32_t turnCount;
    int32_t turnsOut[2];
    int32_t timerElapsed, timerLimit;
    uint8_t timerSaid[3];
    uint8_t weatherSaid[3];
    int32_t busyAnswers;

    // Bindings to the battle.
    BattleSetupFields* setup;
    BattleTeamFields* team[2];
    BattleFighter fighterCopy[2];
    CreatureRecord* member[2];
    BattleFighter* fighterLive[2];
    BattleTeamFields teamCopy[2];
    uint8_t activeIndex[2];
    uint32_t turnStartHp[2], lastHp[2];
    uint8_t statSnapshot[2][7];
    uint8_t heldItem[2];
    uint8_t remaining[2];
    uint8_t groupRemaining[2];
    uint8_t notedMove[2];

    // Moves and hits.
    uint8_t outcomeKind;
    uint8_t evaluationToggle;
    uint8_t actingSide;
    uint8_t lastActingSide;
    uint8_t repeatFlag;
    int32_t savedDamage, lastDamage;
    uint16_t lastMove;
    uint8_t lastHitMove;
    uint8_t hitCommented;
    uint8_t damageCommented;
    uint8_t bigHitSeen;
    uint8_t moveCommentDone;
    uint8_t switchByMove;
    uint8_t switchExpected;
    uint8_t forcedOut;
    uint8_t smallHitSeen, sawMessage92;
    uint8_t keepQueue;
    uint8_t selfFaintSide;

    // Messages of a turn step.
    uint16_t events[10];
    uint8_t faintCount;
    uint8_t switchCommented;
    CommentarySide side[2];
    uint8_t faintSeen, introSeen;
    uint8_t pendingRemark;
    uint8_t followUpA, followUpB;
    uint8_t said34, said59, said177, said74, said155;
    uint8_t message40State, message40First, message131Seen, message83Seen, message35Seen;
    uint8_t message141Flag;
    uint8_t statFallSaid[7];
};
extern CommentaryState gCommentary;

// Picking and queueing.
int32_t Announcer_PickFromSet(int32_t set);
void Announcer_SayFromSet(int32_t set);
void Announcer_SayLine(uint32_t entry);
void Announcer_SayPause(int32_t frames);
void Announcer_SayBankLine(int32_t n, int32_t bank);
void Announcer_ClearQueue();
bool Announcer_IsLive();
bool Announcer_WasMoveNamed(int32_t move);
bool Announcer_IsSpeaking();
// The set picker's random draw (the driver's random value).
uint32_t Announcer_Random();
// Progression lists: a cursor {uses, node address} (big-endian, console addresses) into a chain of
// nodes {threshold, set address, next node}; a line is drawn from one node of the cursor's run and
// the cursor moves on once the run's threshold of uses is reached. No reaction uses them.
void Announcer_PickFromProgression(uint8_t* cursor);
void Announcer_PickFromFirstProgression();
uint32_t Announcer_ProgressionNode(uint32_t list, int32_t k);
// The line, or 0 when it is among the last 24 drawn.
uint32_t Announcer_IsRecent(uint32_t line);
void Announcer_RememberLine(uint32_t line);
// Removes history entry k (0 the oldest); the older entries move up one place.
void Announcer_ForgetRecent(int32_t k);
void Announcer_SwapBytes(uint8_t* a, uint8_t* b);
void Announcer_TraceParties();
void func_80028CD8();
void func_80028CE0();
void func_8003155C();

// Switches and binding.
void Announcer_SetCommentaryEnabled(int32_t on);
void Announcer_SetSceneCommentary(int32_t on);
void Announcer_SetBattleStage(int32_t stageType, int32_t stageArg);
void Announcer_BindBattle(void* setup);
void Announcer_NoteChosenMove(int32_t side, int32_t move);
void Announcer_SetTimer(int32_t elapsed, int32_t limit);
void Announcer_ResetBattle();
void Announcer_ResetBattleAndStage();
void Announcer_ResetQueueAndNamed();
void Announcer_Silence();
void Announcer_PumpQueue();
// Rebinds a side's member in play and refreshes its fighter copy.
void Announcer_RefreshSide(int32_t side);

// Moves and hits.
void Announcer_ReactToEvent(int32_t side, int32_t move, int32_t species, int32_t kind);
void Announcer_EvaluateMove(int32_t side, int32_t move, int32_t species);
void Announcer_OnMoveSound(int32_t side, int32_t move, int32_t species);
int32_t Announcer_EstimateDamage(int32_t side, int32_t move);
uint8_t Announcer_HpPower(uint32_t hp, uint32_t maxHp);
// pct of the last damage against the side's member: at least 1 when some was done, 100 for a
// maximum HP of 0.
int32_t Announcer_DamagePercent(int32_t side);
void Announcer_LowHpCheck(int32_t side);

// Messages of a turn step.
void Announcer_OnSendOut(int32_t side, int32_t species);
void Announcer_OnRecall(int32_t side);
void Announcer_OnFaint(int32_t side);
void Announcer_CollectMessage(int32_t message);
void Announcer_ReactToMessages(int32_t side);
int32_t Announcer_CountAble(const BattleTeamFields* team);

// Start and end of turns and battles.
void Announcer_TurnEvent(int32_t commandsOpen);
void Announcer_BetweenTurns();
void Announcer_OnPresentationStart();
void Announcer_OnBattleWon();
void Announcer_OnBattleEndQuiet();
bool Announcer_IsBusyAtEnd();

void sound_commentary_reset_for_tests();
