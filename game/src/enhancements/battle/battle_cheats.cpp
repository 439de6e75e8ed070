/*
 * Decides for each side whether a battle cheat holds, then answers the battle rules or edits the
 * fighter record. The cheat hooks go through cheat_applies, which compares the ports holding the
 * cheat with the ports playing the side. The hooks that return 1 leave the battle state alone,
 * while cheat_no_status and cheat_battle_stats write into gBattle. A status cure also notes the
 * turn ring's write index in g_cure_mark; the played and sync functions later use that mark to
 * clear the status on the card. The marks must be reset between battles, or an old one could match
 * a slot of the new battle.
 */
#include "enhancements/battle/battle_cheats.h"

#include <algorithm>
#include <cstdio>

#include "data/creature.h"
#include "battle_records/battle_records.h"
#include "fragments/battle/state/turn_records.h"
#include "port/enhancements/CheatMasks.h"


namespace {

// The ring slot written when a status was cured, per side; -1 none.
int32_t g_cure_mark[2] = {-1, -1};

// These four kinds skip the masks in a Move Debug battle; the other kinds are still decided by the
// masks there.
bool ForcedInMoveDebug(int32_t kind) {
    return kind == kCheatInfiniteHp || kind == kCheatInfinitePp || kind == kCheatNeverMiss || kind == kCheatNoStatus;
}

bool ValidSide(int32_t side) {
    return side == 0 || side == 1;
}

}  // namespace

// A result of 0 makes the mask test in cheat_applies fail for every cheat, which is how computer
// sides, demos and replays stay unaffected.
int32_t cheat_side_mask(int32_t side) {
    if (!ValidSide(side) || gBattle.setup == nullptr || gBattle.team[side] == nullptr) {
        return 0;
    }
    const BattleTeamFields& team = *gBattle.team[side];
    // Byte 1178 is nonzero on a computer-controlled side.
    if (team.trainerSpeech != 0 || gBattle.setup->demoFlag != 0 || gBattle.demoFlag != 0 ||
        gBattle.setup->replayMode == 2) {
        return 0;
    }
    // Port numbers are cut to 0-3. A two-controller side on ports 0 and 2 gives 1 | 4 = 5, so a
    // cheat held by either port counts for the side.
    int32_t mask = 1 << (team.firstPort & 3);
    if (team.controllerCount == 2) {
        mask |= 1 << (team.secondPort & 3);
    }
    return mask;
}

bool cheat_applies(int32_t kind, int32_t side) {
    if (!ValidSide(side)) {
        return false;
    }
    // Tested before the masks because cheat_side_mask gives 0 for a computer side, and the debug
    // cheats must hold there too.
    if (enh_move_debug_battle && ForcedInMoveDebug(kind)) {
        return true;
    }
    return (enh_cheat_mask(kind) & cheat_side_mask(side)) != 0;
}

int32_t cheat_infinite_hp(int32_t side, int32_t damage) {
    // The low 16 bits alone count as damage, so 0x10000 is taken as 0 and not cancelled.
    damage &= 0xFFFF;
    if (damage == 0 || !cheat_applies(kCheatInfiniteHp, side)) {
        return 0;
    }
    const CreatureRecord* member = gBattle.member[side];
    std::fprintf(stderr, "[cheats] Infinite HP: side %d took no damage (%d, HP %d/%d)\n", side, damage,
                 member != nullptr ? member->hp : 0, member != nullptr ? member->max_hp : 0);
    return 1;
}

int32_t cheat_infinite_pp(int32_t side) {
    if (!cheat_applies(kCheatInfinitePp, side)) {
        return 0;
    }
    std::fprintf(stderr, "[cheats] Infinite PP: side %d spent no PP\n", side);
    return 1;
}

// The cheat belongs to the defender, so the defender's mask is tested, while the log names the
// attacker whose move missed.
int32_t cheat_foe_never_hits(int32_t attacker, int32_t defender) {
    if (attacker == defender || !cheat_applies(kCheatFoeNeverHits, defender)) {
        return 0;
    }
    std::fprintf(stderr, "[cheats] Opponent never hits: side %d's move missed\n", attacker);
    return 1;
}

int32_t cheat_never_miss(int32_t side) {
    if (!cheat_applies(kCheatNeverMiss, side)) {
        return 0;
    }
    std::fprintf(stderr, "[cheats] Your moves never miss: side %d skipped the accuracy roll\n", side);
    return 1;
}

// If only side 1 holds the cheat, order 1 becomes 2. The log counts sides from 0, so it then
// reports side 1 acting first where the game picked side 0.
int32_t cheat_move_first(int32_t order_case) {
    if (order_case != 1 && order_case != 2) {
        return order_case;
    }
    const bool first = cheat_applies(kCheatMoveFirst, 0);
    const bool second = cheat_applies(kCheatMoveFirst, 1);
    if (!first && !second) {
        return order_case;
    }
    // Held by both sides the game's order stands, and the line is written all the same: every turn
    // a side's cheat looks at is logged, not only the turns one side's cheat decides.
    const int32_t result = first == second ? order_case : (first ? 1 : 2);
    std::fprintf(stderr, "[cheats] Always your turn first: side %d acts first (the game picked side %d)\n", result - 1,
                 order_case - 1);
    return result;
}

void cheat_no_status(int32_t side) {
    if (!cheat_applies(kCheatNoStatus, side)) {
        return;
    }
    CreatureRecord* member = gBattle.member[side];
    BattleFighter* fighter = gBattle.fighter[side];
    if (member == nullptr || fighter == nullptr) {
        return;
    }
    // Copied before anything is cleared, since the stat repair and the cure mark below still
    // depend on the old status.
    const uint8_t status = member->status;
    const int32_t confused = (fighter->substatus15 & kSub15Confused) != 0 ? 1 : 0;
    const int32_t toxic = (fighter->substatus17 & kSub17BadPoison) != 0 ? 1 : 0;
    if (status == 0 && confused == 0 && toxic == 0) {
        return;
    }
    std::fprintf(stderr, "[cheats] Status always good: side %d status %02X confused %d toxic %d cured\n", side, status,
                 confused, toxic);
    // The speed is multiplied by 4 and capped at 999: 60 becomes 240, while 300 would be 1200 and
    // stops at 999. Working in 32 bits keeps the product from wrapping before the cap.
    if ((status & kStatusParalysis) != 0) {
        fighter->stats[2] = uint16_t(std::min(int32_t(fighter->stats[2]) * 4, 999));
    }
    if ((status & kStatusBurn) != 0) {
        fighter->stats[0] = uint16_t(std::min(int32_t(fighter->stats[0]) * 2, 999));
    }
    member->status = 0;
    fighter->substatus15 &= uint8_t(~kSub15Confused);
    fighter->substatus17 &= uint8_t(~kSub17BadPoison);
    // The 16-bit counter at byte 19 of the fighter record.
    fighter->confusionTurns = 0;
    fighter->badPoisonCount = 0;
    // Curing confusion or bad poison alone leaves no mark, because the mark serves only to clear
    // the card's status field.
    if (status != 0) {
        g_cure_mark[side] = gTurnRing.writeIndex;
    }
}

void cheat_battle_stats(int32_t side) {
    if (!ValidSide(side)) {
        return;
    }
    const CreatureRecord* member = gBattle.member[side];
    BattleFighter* fighter = gBattle.fighter[side];
    if (member == nullptr || fighter == nullptr || member->species < 1 || member->species > 251) {
        return;
    }
    // The minimum comes from the other side's cheat, hence 1 - side. If both cheats hold they
    // cancel out, and the record keeps its stats just as when neither holds.
    const bool perfect = cheat_applies(kCheatPerfectStats, side);
    const bool minimum = cheat_applies(kCheatFoeMinStats, 1 - side);
    if (perfect == minimum) {
        return;
    }
    const uint16_t stat_exp = perfect ? 0xFFFF : 0;
    const uint16_t dv = perfect ? 0xFFFF : 0;
    // Starts at 1, so HP (stat 0) is left alone. Stat i lands in entry i - 1 of both the base and
    // the current stats, replacing whatever they held.
    for (int32_t i = 1; i <= 5; i++) {
        const uint16_t value = Creature_CalcStat(i, member->species, stat_exp, member->level, dv);
        fighter->baseStats[i - 1] = value;
        fighter->stats[i - 1] = value;
    }
    std::fprintf(stderr, "[cheats] %s: side %d species %d L%d Atk %d Def %d Spd %d SpA %d SpD %d\n",
                 perfect ? "Perfect stats" : "Opponent minimum stats", side, member->species, member->level,
                 fighter->stats[0], fighter->stats[1], fighter->stats[2], fighter->stats[3], fighter->stats[4]);
}

void cheat_status_cure_reset() {
    g_cure_mark[0] = g_cure_mark[1] = -1;
}

void cheat_status_cure_played(int32_t slot) {
    if (slot < 0 || slot >= kTurnRingSize) {
        return;
    }
    for (int32_t side = 0; side < 2; side++) {
        // The mark is dropped on its first match, so the same slot number coming round again in
        // the ring does not clear a newer status.
        if (g_cure_mark[side] == slot) {
            g_cure_mark[side] = -1;
            gBattle.card[side].status = 0;
        }
    }
}

// Catches marks that no played slot has matched: in phase 1 with the read index level with the
// write index, no record is left to wait for.
void cheat_status_cure_sync() {
    if (gBattlePhase != 1 || gTurnRing.readIndex != gTurnRing.writeIndex) {
        return;
    }
    for (int32_t side = 0; side < 2; side++) {
        if (g_cure_mark[side] >= 0) {
            g_cure_mark[side] = -1;
            gBattle.card[side].status = 0;
        }
    }
}
