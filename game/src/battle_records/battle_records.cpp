// The battle's bindings and the small accessors of its records.
#include "battle_records/battle_records.h"

#include "kernel/rom.h"

BattleBindings gBattle;
uint8_t gBattlePhase;

// Everything else here goes through the pointers set up below, so this must run before the
// functions that use teams, fighters or the replay.
void Battle_Bind(BattleSetupFields* setup) {
    gBattle.setup = setup;
    for (int32_t side = 0; side < 2; side++) {
        BattleTeamFields* team = &setup->teams[side];
        gBattle.team[side] = team;
        // The remainder keeps the index inside the twelve records (255 gives member 3). The
        // pointer is taken once: a later change of activeIndex does not move it.
        gBattle.member[side] = &team->members[team->activeIndex % 12];
        gBattle.fighter[side] = &team->fighter;
    }
    // ownReplay lives inside gBattle, so replay is not null once bound. Its old contents are not
    // cleared here.
    gBattle.replay = setup->replayRecord != nullptr ? setup->replayRecord : &gBattle.ownReplay;
}

BattleCard* BattleCard_Get(int32_t side) { return &gBattle.card[side & 1]; }

float BattleCard_GetHp(int32_t side) { return gBattle.card[side & 1].hp; }

// Leaves blockedAny and blockedMoves as they were.
void BattleCard_SetFromMember(int32_t side, CreatureRecord* member) {
    BattleCard& card = gBattle.card[side & 1];
    card.nameHandle = handle_from_pointer(member->nickname);
    card.hp = float(member->hp);
    card.maxHp = member->max_hp;
    card.status = member->status;
    card.dvs = member->dv;
    card.species = member->species;
    card.level = member->level;
}

uint8_t BattleInput_GetByte(int32_t side, int32_t n) {
    const BattleSideInput& input = gBattle.input[side & 1];
    const uint8_t bytes[5] = {input.firstPort, input.secondPort, input.inputEnabled, input.menuState,
                              input.commandKind};
    return n >= 0 && n < 5 ? bytes[n] : 0;
}

void BattleInput_SetEnabled(int32_t side, uint8_t value) { gBattle.input[side & 1].inputEnabled = value; }

namespace {

int32_t CountAlive(const BattleTeamFields* team, int32_t from, int32_t to) {
    int32_t count = 0;
    for (int32_t i = from; i < to && i < 12; i++) count += team->members[i].hp != 0 ? 1 : 0;
    return count;
}

bool InFirstGroup(const BattleTeamFields* team) { return team->activeIndex < team->firstGroupSize; }

// The first empty move slot ends the search. Only the low six bits of pp count, so 0xC0 is a move
// with nothing left.
bool HasMoveWithPp(int32_t side, bool skip_disabled) {
    const BattleFighter* fighter = gBattle.fighter[side & 1];
    for (int32_t slot = 0; slot < 4 && fighter->moves[slot] != 0; slot++) {
        if (skip_disabled && fighter->moves[slot] == fighter->disabledMove) continue;
        if ((fighter->pp[slot] & 0x3F) != 0) return true;
    }
    return false;
}

}  // namespace

bool BattleFighter_HasUsableMove(int32_t side) { return HasMoveWithPp(side, false); }

bool BattleFighter_HasChoosableMove(int32_t side) { return HasMoveWithPp(side, true); }

bool BattleInput_CanSwitchTo(int32_t side, int32_t member) {
    const BattleTeamFields* team = gBattle.team[side & 1];
    if (team->crossSwitchOnly == 0) return true;
    // True when the two lie in different groups: with a first group of 3 and member 1 active,
    // member 4 passes and member 2 does not. HP is not looked at.
    return InFirstGroup(team) != (member < team->firstGroupSize);
}

void BattleReplay_PutCommand(int32_t side, uint8_t command) {
    int32_t turn = gBattle.turnCounter;
    if (turn < 0 || turn > 102) return;
    uint8_t& byte = gBattle.replay->commands[turn];
    // The other side's nibble is kept: 0xFF becomes 0x5F after side 0 puts 5, then 0x52 after side
    // 1 puts 2.
    byte = side == 0 ? uint8_t((byte & 0x0F) | (command << 4)) : uint8_t((byte & 0xF0) | (command & 0x0F));
}

uint8_t BattleReplay_GetCommand(int32_t side) {
    int32_t turn = gBattle.turnCounter;
    // 0xFF means the turn is out of range; an unwritten 0xFF byte within range reads as 15
    // instead.
    if (turn < 0 || turn > 102) return 0xFF;
    uint8_t byte = gBattle.replay->commands[turn];
    return side == 0 ? byte >> 4 : byte & 0x0F;
}

int32_t Battle_AbleCount(int32_t side) {
    BattleTeamFields* team = gBattle.team[side & 1];
    // Under this rule ableCount is left untouched.
    if (team->crossSwitchOnly != 0) {
        return InFirstGroup(team) ? CountAlive(team, 0, team->firstGroupSize)
                                  : CountAlive(team, team->firstGroupSize, team->broughtCount);
    }
    team->ableCount = uint8_t(CountAlive(team, 0, team->broughtCount));
    return team->ableCount;
}

int32_t Battle_OtherGroupAbleCount(int32_t side) {
    const BattleTeamFields* team = gBattle.team[side & 1];
    // This path also refreshes ableCount.
    if (team->crossSwitchOnly == 0) return Battle_AbleCount(side);
    return InFirstGroup(team) ? CountAlive(team, team->firstGroupSize, team->broughtCount)
                              : CountAlive(team, 0, team->firstGroupSize);
}
