// Turn records: every visible step of a battle as the battle thread describes it, in a ring of 30
// that the presentation plays in order. The battle thread writes the record at the write index
// (and the previous and remembered ones, which the presentation has not copied yet); the
// presentation copies the record at the read index into its current record and moves the read
// index on. One game thread at a time under the run token, so nothing here locks.
#pragma once

#include <cstddef>
#include <cstdint>

struct TurnCardBlock {
    uint16_t displaySpecies;
    uint16_t hp;  // the HP before this record's change of the side
    uint16_t status;
    uint16_t flags;  // 1 decoy, 2 airborne, 4 underground, 8 shrunk, 0x10 << (weather - 1)
    uint16_t dvs;
    uint16_t zero;
    uint32_t hue;
};
static_assert(sizeof(TurnCardBlock) == 16);

struct TurnHpChange {
    int16_t delay;  // -1 waits for start flag bit 0
    uint16_t hp;    // kind 4: HP of the member sent out
    uint16_t maxHp;
    uint16_t status;
    uint16_t dvs;
    uint16_t frames;
    float amount;  // kinds 1-3 the signed change; kind 4 the member index
    uint32_t nameHandle;
    uint8_t species;
    uint8_t level;
    uint8_t kind;  // 0 none, 1 bar, 2 bar with the hit marker, 3 fast bar, 4 send-out, 5 and 6 HUD card commands
};
static_assert(sizeof(TurnHpChange) == 24 && offsetof(TurnHpChange, amount) == 12);

struct TurnStatusChange {
    int16_t delay;  // -1 waits for start flag bit 2
    uint16_t present;
    uint16_t status;
};
static_assert(sizeof(TurnStatusChange) == 6);

constexpr int32_t kTurnTextLength = 128;

struct BattleTurnRecord {
    uint8_t actor;
    uint8_t startFlags;  // bit 0 HP changes, messages and speech start; bit 2 status changes start
    uint8_t pending;     // 1 written; cleared when its animation has played
    uint16_t event;
    int16_t busyFrames;  // held while nonzero; -1 holds the messages and the speech
    uint8_t moveId;
    uint8_t flags;  // low 3 bits the motion code
    uint8_t hitIndex;
    uint8_t hitLast;
    TurnCardBlock card[2];
    TurnHpChange hpChange[2];
    TurnStatusChange statusChange[2];
    char messageText[3][kTurnTextLength];
    uint8_t messageSide;
    uint8_t messagePort;
    uint8_t messageCount;
    uint8_t messageLines;
    uint16_t messageIds[3];
    int16_t messageDelay;
    uint16_t messageFrames;
    char speechText[kTurnTextLength];
    uint8_t speechSide;
    uint8_t speechSide2;
    uint8_t speechTag1;
    uint8_t speechTag2;
    int16_t speechDelay;
    int16_t speechFrames;
};
static_assert(offsetof(BattleTurnRecord, card) == 12 && offsetof(BattleTurnRecord, hpChange) == 44);
static_assert(offsetof(BattleTurnRecord, statusChange) == 92 && offsetof(BattleTurnRecord, messageText) == 104);
static_assert(offsetof(BattleTurnRecord, messageSide) == 488 && offsetof(BattleTurnRecord, speechText) == 502);
static_assert(offsetof(BattleTurnRecord, speechFrames) == 636 && sizeof(BattleTurnRecord) == 640);

constexpr int32_t kTurnRingSize = 30;

struct BattleTurnRing {
    BattleTurnRecord records[kTurnRingSize];
    BattleTurnRecord playing;  // the presentation's copy of the record being played
    uint8_t readIndex;         // the presentation's: next record to play
    uint8_t writeIndex;        // the battle thread's: record being written
    BattleTurnRecord* remembered[4];
};
extern BattleTurnRing gTurnRing;

// Ring positions: index + 1, or 0 at 30; the previous of 0 is 29.
int32_t TurnRec_NextIndex(int32_t index);
int32_t TurnRec_PrevIndex(int32_t index);

// Empties the ring (both indices 0, every record and the remembered slots cleared).
void TurnRec_Reset();

BattleTurnRecord* TurnRec_GetCurrent();
int32_t TurnRec_GetEvent();
BattleTurnRecord* TurnRec_GetPlaying();
BattleTurnRecord* TurnRec_GetPrev();
// The record remembered in slot n, or null (n above 3, or an empty slot).
BattleTurnRecord* TurnRec_GetRemembered(int32_t n);

// Actor and event, both card blocks refreshed, pending 1.
void Battle_WriteTurnRecord(BattleTurnRecord* record, int32_t actor, int32_t event);
void TurnRec_SetEvent(int32_t actor, int32_t event);
void TurnRec_SetEventPrev(int32_t actor, int32_t event);
void TurnRec_SetEventRemembered(int32_t n, int32_t actor, int32_t event);

void TurnRec_SetMoveArg(int32_t move);
void TurnRec_SetFlags(int32_t value);
void TurnRec_SetFlagsPrev(int32_t value);
void TurnRec_SetFlagsRemembered(int32_t n, int32_t value);
void TurnRec_SetMotion(int32_t value);
void TurnRec_SetRememberedMotion(int32_t n, int32_t value);
void TurnRec_SetSideFlag(int32_t side, int32_t bits);
void TurnRec_ClearSideFlag(int32_t side, int32_t bits);
void TurnRec_SetSideFlagIn(BattleTurnRecord* record, int32_t side, int32_t bits);
void TurnRec_ClearSideFlagIn(BattleTurnRecord* record, int32_t side, int32_t bits);
void TurnRec_SetHitCounts(int32_t index, int32_t last);
void TurnRec_SetHitCountsPrev(int32_t index, int32_t last);
void TurnRec_SetHitCountsRemembered(int32_t n, int32_t index, int32_t last);

// The card block of a side from member m of its team (the fighter's values for the member in play).
void TurnRec_SetCardIn(BattleTurnRecord* record, int32_t side, int32_t member);
void TurnRec_SetCard(int32_t side, int32_t member);
void TurnRec_SetCardPrev(int32_t side, int32_t member);
// Species, DV word and hue of the member in play only.
void TurnRec_RefreshCardIn(BattleTurnRecord* record, int32_t side);
void TurnRec_RefreshCardPrev(int32_t side);

// An HP change of a side: kinds 1 and 2 last |amount| x 90 / maximum HP frames, kind 3 x 20 (at
// least 1 for a nonzero amount, at most 90 and 20; a maximum HP of 0 counts as 1); kinds 4-6 one
// frame, kind 4 copying the member now in play.
void TurnRec_AddHpChangeIn(BattleTurnRecord* record, int32_t side, int32_t delay, float amount, int32_t kind);
void TurnRec_AddHpChange(int32_t side, int32_t delay, float amount, int32_t kind);
void TurnRec_AddHpChangePrev(int32_t side, int32_t delay, float amount, int32_t kind);
void TurnRec_AddStatusChangeIn(BattleTurnRecord* record, int32_t side, int32_t delay, int32_t status);
void TurnRec_AddStatusChange(int32_t side, int32_t delay, int32_t status);
void TurnRec_AddStatusChangePrev(int32_t side, int32_t delay, int32_t status);
void TurnRec_AddStatusChangeRemembered(int32_t n, int32_t side, int32_t delay, int32_t status);

void TurnRec_Remember(int32_t n);
// Publishes the current record: the write index moves on and the new current record is cleared.
// When the next index is the read index the ring is full: the wait hook runs (the battle thread
// waits for the presentation) before the record is published, so no unplayed record is overwritten.
void TurnRec_Next();
// The wait of a full ring (set by the battle thread: it waits for the presentation).
void TurnRec_SetFullWait(void (*wait)());
void TurnRec_Nop();
