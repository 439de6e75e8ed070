// What the computer player knows of each side's members: the records built at the battle's start
// and brought up to date for the decision (the records and the battle thread's notes are
// state/knowledge_records.cpp).
#include <cstring>

#include "data/creature.h"
#include "data/species.h"
#include "fragments/battle/ai/battle_ai.h"
#include "battle_records/battle_records.h"
#include "fragments/battle/base/overlay_variables.h"
#include "fragments/battle/rules/stat_stages.h"

namespace {

int32_t Side(int32_t side) { return side & 1; }
// Numbers outside 0 to 11 fall back to member 0, so the index stays inside the team.
int32_t Member(int32_t member) { return member >= 0 && member < 12 ? member : 0; }

}  // namespace

void BattleAi_InitKnowledgeEntry(int32_t side, int32_t n) {
    side = Side(side);
    const CreatureRecord& m = gBattle.team[side]->members[Member(n)];
    AiKnowledgeEntry& k = *BattleAi_GetKnowledgeEntry(side, n);
    int32_t other = 1 - side;
    k.flags = 0;
    // This species has its moves copied whatever the personality says. 0x1E holds the next
    // branch's 0x02 plus 0x04, 0x08 and 0x10, which the round simulation tests through EntryKnows.
    if (m.species == 202) {
        std::memcpy(k.moves, m.moves, 4);
        k.flags = 0x1E;
    } else if (BattleAi_PersonalityFlag(other, kAiMovesKnown)) {
        std::memcpy(k.moves, m.moves, 4);
        k.flags = 0x02;
    } else {
        // 255 marks a move not yet known.
        std::memset(k.moves, 255, 4);
    }
    std::memset(k.usedAgainst, 0, sizeof k.usedAgainst);
    // 255 means an item is held but not identified, 0 that there is none.
    // BattleAi_RefreshKnownStats later puts in the real item of the active member.
    k.item = m.held_item != 0 ? 255 : 0;
    k.friendship = 70;
    k.sleepTurns = 0;
    // The higher the other side's personality byte, the lower the assumed training: byte 0 gives
    // 65280, byte 155 gives 25600 and byte 255 gives 0.
    uint16_t stat_exp = uint16_t((255 - BattleAi_PersonalityByte(other, 4)) * 256);
    k.stats[0] = Creature_CalcStat(1, m.species, stat_exp, m.level, m.dv);
    k.stats[1] = Creature_CalcStat(2, m.species, stat_exp, m.level, m.dv);
    // Speed is taken from the real record, while the four stats around it are estimates.
    k.stats[2] = m.speed;
    k.stats[3] = Creature_CalcStat(4, m.species, stat_exp, m.level, m.dv);
    k.stats[4] = Creature_CalcStat(5, m.species, stat_exp, m.level, m.dv);
}

void BattleAi_InitKnowledge() {
    for (int32_t side = 0; side < 2; side++) {
        int32_t count = gBattle.team[side]->memberCount;
        for (int32_t n = 0; n < count && n < 12; n++) BattleAi_InitKnowledgeEntry(side, n);
        BattleAi_CopySeenMoves(side);
    }
}

void BattleAi_RefreshKnownStats(int32_t side) {
    side = Side(side);
    const BattleTeamFields& team = *gBattle.team[side];
    const BattleFighter& f = team.fighter;
    AiKnowledgeSide& k = *BattleAi_GetKnowledge(side);
    AiKnowledgeEntry& e = *BattleAi_GetKnowledgeEntry(side, team.activeIndex);
    for (int32_t i = 0; i < 5; i++) {
        // Scaling starts from the entry's unscaled value, so repeated refreshes do not compound
        // the stages.
        k.stats[i] = e.stats[i];
        Battle_ScaleStat(&k.stats[i], e.stats[i], f.statStages[i]);
    }
    uint8_t status = team.members[team.activeIndex % 12].status;
    // Paralysis quarters speed and burn halves attack, with a floor of 1: a speed of 120 becomes
    // 30, and 3 becomes 1 instead of 0.
    if (status & kStatusParalysis) k.stats[2] = uint16_t(k.stats[2] >> 2 ? k.stats[2] >> 2 : 1);
    if (status & kStatusBurn) k.stats[0] = uint16_t(k.stats[0] >> 1 ? k.stats[0] >> 1 : 1);
    for (int32_t s = 0; s < 2; s++) {
        const BattleTeamFields& t = *gBattle.team[s];
        BattleAi_GetKnowledgeEntry(s, t.activeIndex)->item = t.members[t.activeIndex % 12].held_item;
    }
}

void BattleAi_RefreshKnownStatsBoth() {
    BattleAi_RefreshKnownStats(0);
    BattleAi_RefreshKnownStats(1);
}

// Kind 0 looks among physical moves and kind 1 among the others. The computer's side is read from
// its real moves, the opposing side from the moves seen so far.
int32_t BattleAi_StrongestKnownMove(int32_t side, int32_t kind) {
    if (kind != 0 && kind != 1) return 0;
    side = Side(side);
    const uint8_t* moves =
        side == BattleAi_GetSide() ? gBattle.team[side]->fighter.moves : BattleAi_GetKnowledge(side)->seenMoves;
    // Starting at 1 keeps moves of power 0 or 1 from being chosen; equal powers keep the earlier
    // slot, and 0 means none was found.
    int32_t best = 0, best_power = 1;
    for (int32_t i = 0; i < 4; i++) {
        int32_t m = moves[i];
        if (m == 255 || m == 0) continue;
        bool physical = func_800630C0(m);
        if (physical != (kind == 0)) continue;
        int32_t power = Move_GetPower(m);
        if (power > best_power) {
            best = m;
            best_power = power;
        }
    }
    return best;
}

// Replaces an estimate with the true value, using the same stat order as the entry. The next
// BattleAi_RefreshKnownStats carries it into the scaled stats.
void BattleAi_NoteRealStat(int32_t side, int32_t member, int32_t stat) {
    if (stat < 0 || stat > 4) return;
    const CreatureRecord& m = gBattle.team[Side(side)]->members[Member(member)];
    const uint16_t real[5] = {m.attack, m.defence, m.speed, m.special_attack, m.special_defence};
    BattleAi_GetKnowledgeEntry(side, member)->stats[stat] = real[stat];
}
