// Speech trigger tables and the speech writer.
#include "fragments/battle/messages/speech.h"

#include <cstring>

#include "battle_records/battle_records.h"
#include "fragments/battle/base/overlay_variables.h"
#include "fragments/battle/state/move_state.h"
#include "fragments/battle/state/turn_records.h"
#include "graphics/text.h"
#include "graphics/vectors.h"
#include "kernel/assets.h"
#include "pending/pending.h"
#include "fragments/battle/base/battle_hooks.h"

// Decides which line a trainer says at a moment of the battle and writes it into a turn record.
// BattleSpeech_InitTriggers has to fill the gBattleSpeech tables first; BattleSpeech_Arm then sets
// the bit of a kind, and TurnRec_AddSpeechIn later picks a matching entry, which clears that bit,
// asks the hooks, applies the entry's mode and writes the text. Modes are changed in the table
// itself, so what has been said is remembered until the next BattleSpeech_InitTriggers. The
// academy remarks skip the tables and name their line directly.
BattleSpeechTable gBattleSpeech[2];
BATTLE_OVERLAY_VARIABLE(gBattleSpeech);

namespace {

// Both 0 and 255 keep a side from arming triggers, although BattleSpeech_InitTriggers builds a
// table for 255 too.
bool Speaks(const BattleTeamFields* team) { return team->trainerSpeech != 0 && team->trainerSpeech != 255; }

int32_t SpeechFile(int32_t side) { return kTrainerSpeechFileBase + gBattle.team[side & 1]->trainerId; }

}  // namespace

void BattleSpeech_AddTrigger(int32_t side, int32_t kind, int32_t mode, int32_t condition, int32_t entry) {
    BattleSpeechTable& table = gBattleSpeech[side & 1];
    // A kind is a bit number in the 32-bit masks, so only 0 to 31 can be shifted. The 13 slots are
    // enough for the larger built-in set, 8 lesson entries, plus 4 custom ones; a trigger beyond
    // them is dropped without notice.
    if (kind < 0 || kind > 31 || table.count >= kBattleSpeechEntries) return;
    table.enabled |= 1u << kind;
    table.entries[table.count++] = {uint8_t(kind), uint8_t(mode), uint8_t(condition), uint8_t(entry)};
}

void BattleSpeech_AddDefaultTriggers(int32_t side) {
    static const BattleSpeechEntry kDefaults[] = {{1, 1, 0, 12}, {2, 1, 0, 13}, {3, 3, 0, 14}, {4, 3, 0, 15},
                                                  {5, 4, 0, 16}, {6, 4, 0, 17}, {7, 3, 0, 18}};
    for (const BattleSpeechEntry& e : kDefaults) BattleSpeech_AddTrigger(side, e.kind, e.mode, e.condition, e.entry);
}

void BattleSpeech_LoadCustomTriggers(int32_t side) {
    for (int32_t entry = 21; entry <= 24; entry++) {
        const char* text = Msg_Get(SpeechFile(side), entry);
        if (text == nullptr) continue;
        uint8_t kind = 0, mode = 0, condition = 0;
        Text_ScanEventTags(&kind, &mode, &condition, text);
        // The kind starts at 0 and stays there unless the scan sets it, so a line that names no
        // kind adds no trigger.
        if (kind != 0) BattleSpeech_AddTrigger(side, kind, mode, condition, entry);
    }
}

void BattleSpeech_InitTriggers() {
    // Clears the armed bits and the used-up modes of the last battle as well; a side without
    // speech keeps this empty table.
    std::memset(gBattleSpeech, 0, sizeof gBattleSpeech);
    for (int32_t side = 0; side < 2; side++) {
        const BattleTeamFields* team = gBattle.team[side];
        if (team->trainerSpeech == 0) continue;
        gBattleSpeech[side].enabled = 0;
        if (team->trainerId == kAcademyLessonTrainer) {
            BattleSpeech_AddTrigger(side, 3, 3, 0, 14);
            BattleSpeech_AddTrigger(side, 4, 3, 0, 15);
            for (int32_t condition = 1; condition <= 6; condition++) BattleSpeech_AddTrigger(side, 5, 1, condition, 16);
        } else {
            BattleSpeech_AddDefaultTriggers(side);
        }
        BattleSpeech_LoadCustomTriggers(side);
    }
}

void BattleSpeech_Arm(int32_t side, int32_t kind) {
    const BattleTeamFields* team = gBattle.team[side & 1];
    if (!Speaks(team) || team->speechBlocked != 0 || !BattleSpeech_IsTriggerEnabled(side, kind)) return;
    gBattleSpeech[side & 1].armed |= 1u << kind;
}

bool BattleSpeech_IsTriggerEnabled(int32_t side, int32_t kind) {
    return kind >= 0 && kind <= 31 && (gBattleSpeech[side & 1].enabled >> kind & 1) != 0;
}

void BattleSpeech_ClearArmed(int32_t side) { gBattleSpeech[side & 1].armed = 0; }

bool BattleSpeech_MatchesCondition(int32_t kind, int32_t entry_condition, int32_t condition) {
    // In kind 6 an entry condition of 0 is a wildcard, except for 14, 15 and 16, which need an
    // entry of their own. Asked with 3, both a 0 entry and a 3 entry match; asked with 14, only a
    // 14 entry does.
    if (kind == 6 && entry_condition == 0) return condition != 14 && condition != 15 && condition != 16;
    return entry_condition == condition;
}

// A specific condition beats the wildcard 0, which can only meet in kind 6, then the higher mode
// wins. A custom mode 4 line therefore goes before a default mode 3 line until the default has
// been said once and become mode 4 too. Full ties are settled by a random bit, so the answer is
// not repeatable and the function would not suit a sort.
int32_t BattleSpeech_CompareEntries(const BattleSpeechEntry* a, const BattleSpeechEntry* b) {
    if (a->condition == 0 && b->condition != 0) return 1;
    if (a->condition != 0 && b->condition == 0) return -1;
    if (b->mode != a->mode) return b->mode > a->mode ? 1 : -1;
    return (Rand_Next() & 1) == 0 ? 1 : -1;
}

BattleSpeechEntry* BattleSpeech_PickTrigger(int32_t side, int32_t kind, int32_t condition) {
    BattleSpeechTable& table = gBattleSpeech[side & 1];
    if (kind < 0 || kind > 31 || (table.armed >> kind & 1) == 0) return nullptr;
    BattleSpeechEntry* kept = nullptr;
    int32_t count = table.count < kBattleSpeechEntries ? table.count : kBattleSpeechEntries;
    for (int32_t i = 0; i < count; i++) {
        BattleSpeechEntry* entry = &table.entries[i];
        if (entry->kind != kind || entry->mode == 0 || !BattleSpeech_MatchesCondition(kind, entry->condition, condition)) {
            continue;
        }
        // The kept entry meets each later match in turn, so with three equal entries the last has
        // one chance in two and the first two share the rest.
        if (kept == nullptr || BattleSpeech_CompareEntries(kept, entry) > 0) kept = entry;
    }
    table.armed &= ~(1u << kind);
    return kept;
}

// The entry must be the one inside the table, not a copy, or the changed mode would be lost. A
// mode 2 entry becomes 0, which BattleSpeech_PickTrigger passes over from then on.
bool BattleSpeech_UseEntry(BattleSpeechEntry* entry) {
    switch (entry->mode) {
        case 1: return true;
        case 2: entry->mode = 0; return true;
        case 3: entry->mode = 4; return true;
        case 4: return (Rand_Next() & 1) == 1;
        default: return false;
    }
}

namespace {

// Line `entry` of the side's speech file into a record with its tag values, side, delay and
// frames; false (nothing written) when the file lacks the line.
bool WriteLine(BattleTurnRecord* record, int32_t side, int32_t delay, int32_t frames, int32_t entry) {
    if (Msg_FormatInto(record->speechText, kTurnTextLength, SpeechFile(side), entry) == nullptr) return false;
    int32_t first = -1, second = -1;
    Text_ScanTags(&first, &second, record->speechText);
    // A tag value still at -1 is stored as 255.
    record->speechTag1 = uint8_t(first);
    record->speechTag2 = uint8_t(second);
    record->speechSide = uint8_t(side);
    record->speechSide2 = uint8_t(side);
    record->speechDelay = int16_t(delay);
    record->speechFrames = int16_t(frames);
    return true;
}

}  // namespace

bool TurnRec_AddSpeechIn(BattleTurnRecord* record, int32_t side, int32_t delay, int32_t frames, int32_t kind,
                         int32_t condition) {
    side &= 1;
    const BattleTeamFields* team = gBattle.team[side];
    if (team->trainerSpeech == 0) return false;
    BattleSpeechEntry* entry = BattleSpeech_PickTrigger(side, kind, condition);
    if (entry == nullptr) return false;
    const BattleFighter* fighter = gBattle.fighter[side];
    // The hooks are asked before BattleSpeech_UseEntry, so a line they turn down does not use up a
    // mode 2 entry or the sure first time of mode 3. The kind is disarmed by then all the same.
    if (!BattleHooks_HostLineFilter(team->trainerId, kind, condition, gBattleMove.moveType, fighter->type1, fighter->type2) ||
        !BattleHooks_HostHasLine(side, team->trainerId, entry->entry)) {
        return false;
    }
    if (!BattleSpeech_UseEntry(entry)) return false;
    return WriteLine(record, side, delay, frames, entry->entry);
}

uint8_t TurnRec_AddAcademyRemarkIn(BattleTurnRecord* record, int32_t side, int32_t delay, int32_t frames, int32_t entry) {
    side &= 1;
    WriteLine(record, side, delay, frames, entry);
    // When the file lacks the line, this is the value the record already held.
    return record->speechTag2;
}

uint8_t TurnRec_AddAcademyRemark(int32_t side, int32_t delay, int32_t frames, int32_t entry) {
    BattleTurnRecord* record = TurnRec_GetCurrent();
    if (!BattleHooks_HostHasLine(side & 1, gBattle.team[side & 1]->trainerId, entry)) return record->speechTag2;
    return TurnRec_AddAcademyRemarkIn(record, side, delay, frames, entry);
}

uint8_t TurnRec_AddAcademyRemarkPrev(int32_t side, int32_t delay, int32_t frames, int32_t entry) {
    return TurnRec_AddAcademyRemarkIn(TurnRec_GetPrev(), side, delay, frames, entry);
}

bool TurnRec_AddSpeech(int32_t side, int32_t delay, int32_t frames, int32_t kind, int32_t condition) {
    return TurnRec_AddSpeechIn(TurnRec_GetCurrent(), side, delay, frames, kind, condition);
}

bool TurnRec_AddSpeechPrev(int32_t side, int32_t delay, int32_t frames, int32_t kind, int32_t condition) {
    return TurnRec_AddSpeechIn(TurnRec_GetPrev(), side, delay, frames, kind, condition);
}
