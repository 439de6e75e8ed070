// Trainer speech: per side a table of speech triggers (kind, mode, condition, line), armed by the
// rules when a moment of that kind happens and picked when a record asks for a line; the line comes
// from the trainer's own message file, 76 + trainerId. Battle thread only.
//
// The tables: the default set, the academy lesson trainer's, and custom triggers from entries 21-24
// of the trainer's file. The system's line filter and line switch decide the lesson trainer's
// lines; the academy remarks go straight into a record.
#pragma once

#include <cstdint>

struct BattleTurnRecord;

struct BattleSpeechEntry {
    uint8_t kind;
    uint8_t mode;  // 0 used up, 1 always, 2 once, 3 the first time then as 4, 4 half of the time
    uint8_t condition;
    uint8_t entry;
};

constexpr int32_t kBattleSpeechEntries = 13;

struct BattleSpeechTable {
    uint32_t enabled;  // bit k: kind k has entries
    uint32_t armed;    // bit k: kind k happened since it was last used
    uint8_t count;
    BattleSpeechEntry entries[kBattleSpeechEntries];
};
extern BattleSpeechTable gBattleSpeech[2];

constexpr int32_t kTrainerSpeechFileBase = 76;
constexpr uint8_t kAcademyLessonTrainer = 255;

void BattleSpeech_InitTriggers();
void BattleSpeech_LoadCustomTriggers(int32_t side);
void BattleSpeech_AddTrigger(int32_t side, int32_t kind, int32_t mode, int32_t condition, int32_t entry);
void BattleSpeech_AddDefaultTriggers(int32_t side);
void BattleSpeech_Arm(int32_t side, int32_t kind);
bool BattleSpeech_IsTriggerEnabled(int32_t side, int32_t kind);
void BattleSpeech_ClearArmed(int32_t side);
bool BattleSpeech_MatchesCondition(int32_t kind, int32_t entry_condition, int32_t condition);
// -1 when a is preferred, 1 when b is.
int32_t BattleSpeech_CompareEntries(const BattleSpeechEntry* a, const BattleSpeechEntry* b);
// The mode rule of saying a line (modes 2 and 3 change as they are said).
bool BattleSpeech_UseEntry(BattleSpeechEntry* entry);
// The picked entry of a kind, or null; the kind is disarmed either way.
BattleSpeechEntry* BattleSpeech_PickTrigger(int32_t side, int32_t kind, int32_t condition);

// Picks, checks and writes a line into a record; true when one was written. A line missing from
// the trainer's file writes nothing.
bool TurnRec_AddSpeechIn(BattleTurnRecord* record, int32_t side, int32_t delay, int32_t frames, int32_t kind,
                         int32_t condition);
bool TurnRec_AddSpeech(int32_t side, int32_t delay, int32_t frames, int32_t kind, int32_t condition);
bool TurnRec_AddSpeechPrev(int32_t side, int32_t delay, int32_t frames, int32_t kind, int32_t condition);

// Line `entry` of the side's speech file, straight into a record: into the current one when the
// system's line switch allows it, into the previous or a given one without asking. Answers the
// record's second tag value.
uint8_t TurnRec_AddAcademyRemark(int32_t side, int32_t delay, int32_t frames, int32_t entry);
uint8_t TurnRec_AddAcademyRemarkPrev(int32_t side, int32_t delay, int32_t frames, int32_t entry);
uint8_t TurnRec_AddAcademyRemarkIn(BattleTurnRecord* record, int32_t side, int32_t delay, int32_t frames, int32_t entry);
