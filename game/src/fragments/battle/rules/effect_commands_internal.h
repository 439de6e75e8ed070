// What the effect command files share: the sides and records of the move in use, the current
// command byte, doubling with the cap, and a draw that gives up after kBattleDrawLimit tries.
#pragma once

#include <cstdint>

#include "battle_records/battle_records.h"
#include "fragments/battle/rules/effect_commands.h"
#include "fragments/battle/messages/messages.h"
#include "fragments/battle/state/move_state.h"

namespace effect_commands {

inline int32_t A() { return gBattleMove.attacker & 1; }
inline int32_t D() { return gBattleMove.defender & 1; }
inline BattleFighter* Fa() { return gBattle.fighter[A()]; }
inline BattleFighter* Fd() { return gBattle.fighter[D()]; }
inline CreatureRecord* Ma() { return gBattle.member[A()]; }
inline CreatureRecord* Md() { return gBattle.member[D()]; }
inline bool Asleep(int32_t side) { return (gBattle.member[side & 1]->status & kStatusSleep) != 0; }
inline bool HasDecoy(const BattleFighter* f) { return (f->substatus16 & kSub16Decoy) != 0; }
inline bool OutOfReach(const BattleFighter* f) { return (f->substatus15 & (kSub15Airborne | kSub15Underground)) != 0; }

// A message about `side` in the current record, or in the previous one.
inline void Say(int32_t side, int32_t message) {
    TurnRec_SetMessageSide(side, -1);
    TurnRec_AddMessage(message);
}
inline void SayPrev(int32_t side, int32_t message) {
    TurnRec_SetMessageSidePrev(side, -1);
    TurnRec_AddMessagePrev(message);
}

inline uint8_t CurrentCommand() {
    int32_t pos = gBattleMove.scriptPos;
    return pos >= 0 && pos < kBattleScriptLength ? gBattleMove.script[pos] : kBattleScriptEnd;
}
// Skips forward to `command` unless the current byte is that command or the end mark.
inline void SkipUnlessAt(uint8_t command) {
    uint8_t current = CurrentCommand();
    if (current != command && current != kBattleScriptEnd) Battle_SkipToCommand(command);
}

inline int32_t Capped(int64_t value) { return value > 65535 ? 65535 : int32_t(value); }

// Draws random bytes until `accept` takes one; -1 after kBattleDrawLimit draws.
template <typename Accept>
int32_t DrawUntil(Accept accept) {
    for (int32_t n = 0; n < kBattleDrawLimit; n++) {
        uint8_t byte = Battle_RandomByte();
        if (accept(byte)) return byte;
    }
    return -1;
}

}  // namespace effect_commands
