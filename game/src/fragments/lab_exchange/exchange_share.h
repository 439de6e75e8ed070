// The exchange dispatcher's words and the side records it keeps (the other lab share's; until it
// lands, exchange_share_pending.cpp stands in for them with two empty sides). Game main thread
// only.
#pragma once

#include <cstdint>

#include "data/creature.h"

// The dispatcher's state (2 while the partner picker runs), its frame counter and its save state
// (1 while the save menu is shown, 3 while the cartridges are written).
extern uint32_t gExchangeDispatchState;
extern uint32_t gExchangeFrameCounter;
extern uint32_t gExchangeSaveState;

// A side of the exchange (0 the own cartridge, 1 the partner): its port, the 40 x 40 RGBA16
// picture of its creature, and the species before the evolution check.
struct ExchangeSide {
    uint8_t port;
    uint8_t picture[3200];
    uint8_t speciesBefore;
};
extern ExchangeSide gExchangeSides[2];
// The creature record the side offers, and after the swap the one it received.
CreatureRecord* Exchange_GetSideCreature(int32_t side);
