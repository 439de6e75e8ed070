// Battle messages on the turn records: up to three lines of the battle message file per record,
// with the side they are about. Battle thread only.
#pragma once

#include <cstdint>

struct BattleTurnRecord;

constexpr int32_t kBattleMessageFile = 16;

// Appends message `entry` of file 16 when the record holds fewer than 3 messages and the lines
// still fit (3 at most); an entry missing from the file writes nothing.
void TurnRec_AddMessageIn(BattleTurnRecord* record, int32_t entry);
void TurnRec_AddMessage(int32_t entry);
void TurnRec_AddMessagePrev(int32_t entry);
void TurnRec_AddMessageRemembered(int32_t n, int32_t entry);

// The side the messages are about, the port of its player in play, and their delay.
void TurnRec_SetMessageSideIn(BattleTurnRecord* record, int32_t side, int32_t delay);
void TurnRec_SetMessageSide(int32_t side, int32_t delay);
void TurnRec_SetMessageSidePrev(int32_t side, int32_t delay);
void TurnRec_SetMessageSideRemembered(int32_t n, int32_t side, int32_t delay);
