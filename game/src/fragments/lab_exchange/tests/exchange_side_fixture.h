#pragma once

// What the exchange's demo and benchmark show on side 0: a party of six ("PARTY") and a full box of
// 20 ("BOX 1"), each creature with a level and a move, every third holding an item, optionally
// named "CREATURE<n>"; the port's trainer "MIRA" with a cartridge of kind 5.

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "fragments/lab_exchange/exchange.h"

inline void FillExchangeSideForTests(bool nicknames) {
    std::memset(gExchangeSides, 0, sizeof gExchangeSides);
    ExchangeSide& side = gExchangeSides[0];
    for (int32_t list = 0; list < 2; list++) {
        ExchangeList& l = side.lists[list];
        l.count = list == 0 ? 6 : 20;
        std::snprintf(l.name, sizeof l.name, "%s", list == 0 ? "PARTY" : "BOX 1");
        for (uint32_t i = 0; i < l.count; i++) {
            CreatureRecord& r = l.records[i];
            r.species = uint8_t(1 + i * 7);
            r.level = uint8_t(5 + i);
            r.held_item = uint8_t(i % 3 == 0 ? 1 : 0);
            r.moves[0] = 33;
            r.hp = 10;
            if (nicknames) {
                std::snprintf(r.nickname, sizeof r.nickname, "CREATURE%u", unsigned(uint8_t(i)));
            }
        }
    }
    std::snprintf(gExchangePorts[0].trainerName, sizeof gExchangePorts[0].trainerName, "MIRA");
    gExchangePorts[0].kind = 5;
}
