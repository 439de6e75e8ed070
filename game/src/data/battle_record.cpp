/*
 * Passes an untyped record on to the session's team pair functions, so the pointer must really be
 * a TeamPairRecord.
 */
#include "data/battle_record.h"

#include <cstddef>

#include "data/session.h"

void BattleRecord_SetOrder(void* record, int32_t side, const int8_t* order) {
    TeamPair_SetChoice(static_cast<TeamPairRecord*>(record), side, order[0], order[1], order[2]);
}

void BattleRecord_Fill(void* record, const BattleParams* params) {
    TeamPair_StoreFromParams(static_cast<TeamPairRecord*>(record), params);
}

int32_t BattleRecord_GetOrderByte(const void* record, int32_t side, int32_t n) {
    const TeamPairHalf& half = static_cast<const TeamPairRecord*>(record)->halves[side & 1];
    // Reads may run past the chosen bytes, but end with the side's own half.
    const size_t room = sizeof(TeamPairHalf) - offsetof(TeamPairHalf, chosen);
    return n >= 0 && size_t(n) < room ? half.chosen[n] : -1;
}
