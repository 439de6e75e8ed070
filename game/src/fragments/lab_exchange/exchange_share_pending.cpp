// Stand-ins of the exchange dispatcher's words and side records (exchange_share.h), deleted as
// the other share builds them.
#include "fragments/lab_exchange/exchange_share.h"

uint32_t gExchangeDispatchState;
uint32_t gExchangeFrameCounter;
uint32_t gExchangeSaveState;
ExchangeSide gExchangeSides[2];

namespace {
CreatureRecord g_sideCreatures[2];
}  // namespace

CreatureRecord* Exchange_GetSideCreature(int32_t side) {
    return &g_sideCreatures[side & 1];
}
