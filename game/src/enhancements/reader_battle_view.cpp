/*
 * Gives the battle reader pointers and values straight from gBattle, with Bound guarding the
 * functions that take a side. The pointers lead into live game records, so a write through them
 * changes the battle.
 */
#include "enhancements/reader_battle_view.h"

#include "fragments/battle/battle_records.h"
#include "fragments/battle/turn_order.h"

namespace {

bool Bound(int32_t side) {
    return side >= 0 && side <= 1 && gBattle.setup != nullptr;
}

}  // namespace

uint8_t* reader_view_setup() {
    return reinterpret_cast<uint8_t*>(gBattle.setup);
}

uint8_t* reader_view_team(int32_t side) {
    return Bound(side) ? reinterpret_cast<uint8_t*>(gBattle.team[side]) : nullptr;
}

uint8_t* reader_view_fighter(int32_t side) {
    return Bound(side) ? reinterpret_cast<uint8_t*>(gBattle.fighter[side]) : nullptr;
}

uint8_t* reader_view_member(int32_t side) {
    return Bound(side) ? reinterpret_cast<uint8_t*>(gBattle.member[side]) : nullptr;
}

bool reader_view_hud(int32_t side, float* hp, uint16_t* status) {
    if (!Bound(side)) return false;
    *hp = gBattle.card[side].hp;
    *status = gBattle.card[side].status;
    return true;
}

// Both members are checked first, so the comparison runs only with two creatures present; a
// nonzero result of either sign counts as a difference.
bool reader_view_priorities_differ() {
    return gBattle.member[0] != nullptr && gBattle.member[1] != nullptr && Battle_ComparePriority() != 0;
}

bool reader_view_demo() {
    return gBattle.demoFlag != 0 || (gBattle.setup != nullptr && gBattle.setup->demoFlag != 0);
}
