// Battle messages on the turn records.
#include "fragments/battle/messages/messages.h"

#include "battle_records/battle_records.h"
#include "fragments/battle/state/turn_records.h"
#include "graphics/text.h"
#include "kernel/assets.h"

// Fills battle turn records with formatted messages and with the side, port and delay that go with
// them. The two functions taking a record do the work; the others pick the current, previous or a
// remembered record and pass it on. A record takes at most three messages and three lines in
// total, and a message that does not fit is dropped whole, before anything is written. The display
// time is recomputed from the line total, so two lines give 2 * 10 + 30 = 50.
void TurnRec_AddMessageIn(BattleTurnRecord* record, int32_t entry) {
    if (record->messageCount >= 3) return;
    const char* text = Msg_Get(kBattleMessageFile, entry);
    if (text == nullptr) return;
    int32_t lines = Text_CountLines(text);
    if (record->messageLines + lines > 3) return;
    record->messageIds[record->messageCount] = uint16_t(entry);
    Msg_FormatInto(record->messageText[record->messageCount], kTurnTextLength, kBattleMessageFile, entry);
    record->messageCount++;
    record->messageLines = uint8_t(record->messageLines + lines);
    record->messageFrames = uint16_t(record->messageLines * 10 + 30);
}

void TurnRec_AddMessage(int32_t entry) { TurnRec_AddMessageIn(TurnRec_GetCurrent(), entry); }

void TurnRec_AddMessagePrev(int32_t entry) { TurnRec_AddMessageIn(TurnRec_GetPrev(), entry); }

void TurnRec_AddMessageRemembered(int32_t n, int32_t entry) {
    // A remembered record that comes back null is skipped without effect.
    if (BattleTurnRecord* record = TurnRec_GetRemembered(n)) TurnRec_AddMessageIn(record, entry);
}

void TurnRec_SetMessageSideIn(BattleTurnRecord* record, int32_t side, int32_t delay) {
    side &= 1;
    const BattleTeamFields* team = gBattle.team[side];
    record->messageSide = uint8_t(side);
    // Needs a bound team. With a first group of 3, active indexes 0 to 2 use the first port and 3
    // onwards the second. The port is stored now, so a later switch does not change it.
    record->messagePort = team->activeIndex < team->firstGroupSize ? team->firstPort : team->secondPort;
    record->messageDelay = int16_t(delay);
}

void TurnRec_SetMessageSide(int32_t side, int32_t delay) { TurnRec_SetMessageSideIn(TurnRec_GetCurrent(), side, delay); }

void TurnRec_SetMessageSidePrev(int32_t side, int32_t delay) { TurnRec_SetMessageSideIn(TurnRec_GetPrev(), side, delay); }

void TurnRec_SetMessageSideRemembered(int32_t n, int32_t side, int32_t delay) {
    if (BattleTurnRecord* record = TurnRec_GetRemembered(n)) TurnRec_SetMessageSideIn(record, side, delay);
}
