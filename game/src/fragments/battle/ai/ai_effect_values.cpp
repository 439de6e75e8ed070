// The computer player's values of a move's secondary effect: what a status, a stage change, a
// side condition or the weather would be worth to the deciding side in the current view.
#include <initializer_list>

#include "data/creature.h"
#include "data/species.h"
#include "fragments/battle/ai/battle_ai.h"
#include "battle_records/battle_records.h"

namespace {

// Puts a number on what a move's secondary effect is worth to the deciding side and adds it to
// that side's value in the round. BattleAi_ValueSecondaryEffect gathers both fighters, both side
// records and the move into a Ctx, then picks a case by the move's effect number. A case first
// leaves if the effect could not take hold or would gain nothing, and otherwise records a chance,
// adds a weight times a personality byte, and usually sets flag 0x02 on the round. Stage changes
// go through Raise and Lower, which take the side to credit as an argument and so can also write
// to the other side's value.
struct Ctx {
    AiRound* t;
    int32_t s;
    AiFighter* me;
    AiFighter* foe;
    AiSide* mySide;
    AiSide* foeSide;
    uint32_t ch;
    int32_t move;
};

uint32_t P(const Ctx& c, int32_t n) { return BattleAi_PersonalityByte(c.s, n); }
uint32_t W(int32_t n) { return BattleAi_Weight(n); }
uint32_t Ws() { return W(kAiWeightStatus); }
uint32_t Wg() { return W(kAiWeightGeneral); }
uint32_t Wv() { return W(kAiWeightVolatile); }
uint32_t Wc() { return W(kAiWeightCombination); }
uint32_t Ww() { return W(kAiWeightWeather); }

int32_t& V(const Ctx& c) { return c.t->value[c.s]; }
// Addition is done unsigned so that it wraps in a defined way; a caller subtracts by passing a
// negative amount cast to uint32_t.
void Add(const Ctx& c, uint32_t v) { V(c) = int32_t(uint32_t(V(c)) + v); }
void Flag(const Ctx& c) { c.t->effectFlags |= 0x02; }
// Stored in one byte, with 255 standing for certain. A later call in the same evaluation
// overwrites it, while values pile up.
void Chance(const Ctx& c, uint32_t chance) { c.t->effectChance[c.s] = uint8_t(chance); }
// A sure effect: chance 255, the value added and the flag set.
void Grant(const Ctx& c, uint32_t v) {
    Chance(c, 255);
    Add(c, v);
    Flag(c);
}

bool Guard(const Ctx& c) { return (c.foeSide->sideFlags & kSideStatusGuard) != 0; }
bool Decoy(const AiFighter* f) { return (f->volatiles[3] & kSub16Decoy) != 0; }
int32_t HeldEffect(const AiFighter* f) { return Item_GetEffect(f->item); }
bool Asleep(const AiFighter* f) { return (f->status & kStatusSleep) != 0; }
bool Frozen(const AiFighter* f) { return (f->status & kStatusFreeze) != 0; }
bool CountdownRuns(const AiFighter* f) { return (f->volatiles[0] & kSub13FaintCountdown) != 0; }
// A result of 0 or less is read by the callers as a move type that does not affect the foe.
int32_t Factor(const Ctx& c, int32_t move) { return BattleAi_TypeFactor(c.foe, Move_GetType(move)); }

// A party entry of side with HP left whose status has a bit of mask.
bool PartyHas(int32_t side, int32_t mask) { return BattleAi_TeamHasStatus(side, mask); }

bool HasMoveOfKind(int32_t side, bool physical) {
    return BattleAi_StrongestKnownMove(side, physical ? 0 : 1) != 0;
}

// The value of raising stage i of side w's fighter by k, added to side w's value; the weights are
// the deciding side's.
void Raise(AiRound* t, int32_t w, int32_t i, int32_t k, uint32_t ch, int32_t move) {
    AiFighter* me = BattleAi_GetFighter(w);
    AiFighter* foe = BattleAi_GetFighter(1 - w);
    int32_t& v_out = t->value[w];
    // Taken from the deciding side even when w is the other one, as the stage weights below are.
    uint32_t p11 = BattleAi_PersonalityByte(BattleAi_GetSide(), 11);
    // This pairing is valued before the limit test below, so it counts even when the stage can
    // rise no further.
    if (move == 111 && (me->volatiles[1] & 1) == 0 && BattleAi_KnowsMove(me, 205)) {
        t->effectChance[w] = uint8_t(ch);
        v_out = int32_t(uint32_t(v_out) + ch * Wc() * p11 / 255);
    }
    // Stage 13 is the top, and for stages 0 to 4 a stat of 999 also ends the gain.
    if (me->stages[i] > 12 || (i < 5 && me->stats[i] > 998)) return;
    t->effectChance[w] = uint8_t(ch);
    int32_t st = me->stages[i];
    int32_t room = 13 - st;
    int32_t n = k < room ? k : room;
    // Room enters twice, as a factor and as the limit on n, so early raises are worth far more. At
    // stage 7 with k 2 the factor is 6 * 2 = 12; at stage 12 it is 1 * 1 = 1.
    uint32_t v = ch * W(kAiWeightStat0 + i) * BattleAi_PersonalityByte(BattleAi_GetSide(), 23 + i) * uint32_t(room * n) / 255;
    v_out = int32_t(uint32_t(v_out) + v);
    switch (i) {
        case 0:
            // Half as much again when the raised stage serves a move the fighter is known to have;
            // cases 1 and 4 ask the same of the opponent's moves, which those stages defend
            // against.
            if (HasMoveOfKind(w, true)) v_out = int32_t(uint32_t(v_out) + v / 2);
            break;
        case 1:
            if (HasMoveOfKind(1 - w, true)) v_out = int32_t(uint32_t(v_out) + v / 2);
            break;
        case 2:
            if (foe->stats[2] < me->stats[2]) v_out = 0;
            break;
        case 3:
            if (HasMoveOfKind(w, false)) v_out = int32_t(uint32_t(v_out) + v / 2);
            break;
        case 4:
            if (HasMoveOfKind(1 - w, false)) v_out = int32_t(uint32_t(v_out) + v / 2);
            break;
        default:
            break;
    }
    // The gain counts a second time when move 226 is known and another able fighter is there.
    if (BattleAi_KnowsMove(me, 226) && gBattle.team[w]->ableCount >= 2) v_out = int32_t(uint32_t(v_out) + v);
    t->effectFlags |= 0x02;
}

// The value of lowering stage i of w's foe by k; added to side w's value.
void Lower(AiRound* t, int32_t w, int32_t i, int32_t k, uint32_t ch, int32_t move) {
    AiFighter* me = BattleAi_GetFighter(w);
    AiFighter* foe = BattleAi_GetFighter(1 - w);
    // Each early return leaves the chance, the value and the flag as they were.
    if ((foe->volatiles[3] & kSub16StatGuard) != 0 || Decoy(foe)) return;
    if (foe->stages[i] <= 1 || (i < 5 && foe->stats[i] <= 1)) return;
    // Only a damaging move has to affect the foe's type; a move without power, or move 0, skips
    // this test.
    if (move != 0 && Move_GetPower(move) > 0 && BattleAi_TypeFactor(foe, Move_GetType(move)) <= 0) return;
    t->effectChance[w] = uint8_t(ch);
    // Mirrors Raise with stage 1 as the floor. From stage 7 with k 1 the factor is 6 * 1 = 6, from
    // stage 2 it is 1.
    int32_t room = foe->stages[i] - 1;
    int32_t n = k < room ? k : room;
    uint32_t e = ch * W(kAiWeightStat0 + i) * BattleAi_PersonalityByte(BattleAi_GetSide(), 30 + i) * uint32_t(room * n);
    uint32_t f = e / 255;
    switch (i) {
        case 0:
            // Dividing by 510 adds half of e / 255 from the undivided product, which loses less to
            // rounding than halving f.
            if (HasMoveOfKind(1 - w, true)) f += e / 510;
            break;
        case 1:
            if (HasMoveOfKind(w, true)) f += e / 510;
            break;
        case 2:
            // A foe already behind in stat 2 makes this drop worthless; only this call's share is
            // cleared, not the value collected before.
            if (foe->stats[2] < me->stats[2]) f = 0;
            break;
        case 3:
            if (HasMoveOfKind(1 - w, false)) f += e / 510;
            break;
        case 4:
            if (HasMoveOfKind(w, false)) f += e / 510;
            break;
        default:
            break;
    }
    t->value[w] = int32_t(uint32_t(t->value[w]) + f);
    t->effectFlags |= 0x02;
}

// The shared test for a new status: none present yet, no side guard, no decoy, and no held item
// whose effect blocks this one. Each caller passes its own blocking item effect.
bool StatusOpen(const Ctx& c, int32_t item_effect) {
    return c.foe->status == 0 && !Guard(c) && !Decoy(c.foe) && HeldEffect(c.foe) != item_effect;
}

void Poison(const Ctx& c, uint32_t chance) {
    if (!StatusOpen(c, 20) || BattleAi_FighterHasType(c.foe, 3) || Factor(c, c.move) <= 0) return;
    Chance(c, chance);
    // Kept undivided so the half share below can be taken exactly. With chance 255 and weight
    // times personality 100, x is 25500: the parts are 100, 50 for move 92 and 100 again if effect
    // 111 is known.
    uint32_t x = chance * Ws() * P(c, 13);
    Add(c, x / 255);
    if (c.move == 92) Add(c, x / 510);
    if (BattleAi_KnowsEffect(c.me, 111)) Add(c, x / 255);
    Flag(c);
}

// type_move supplies the type for the immunity tests, which lets a caller value the burn of a move
// whose own type differs. StatusOpen does not fit here, since a foe that already has a status
// still needs the frozen case.
void Burn(const Ctx& c, uint32_t chance, int32_t type_move) {
    int32_t type = Move_GetType(type_move);
    if (Guard(c) || Decoy(c.foe) || HeldEffect(c.foe) == 21 || BattleAi_FighterHasType(c.foe, type) ||
        BattleAi_TypeFactor(c.foe, type) <= 0) {
        return;
    }
    uint32_t x = chance * Ws() * P(c, 14) / 255;
    if (c.foe->status != 0) {
        // Against a frozen foe the worth is taken away instead of added; any other status makes
        // the burn worth nothing.
        if (Frozen(c.foe)) {
            Chance(c, chance);
            Add(c, uint32_t(-int32_t(x)));
        }
        return;
    }
    Chance(c, chance);
    Add(c, x);
    if (BattleAi_KnowsEffect(c.me, 111)) Add(c, x);
    Flag(c);
}

void Freeze(const Ctx& c, uint32_t chance, int32_t type_move) {
    int32_t type = Move_GetType(type_move);
    // Besides the usual tests, weather 2 and a frozen member elsewhere in the foe's party rule it
    // out.
    if (!StatusOpen(c, 22) || BattleAi_GetWeather() == 2 || BattleAi_FighterHasType(c.foe, type) ||
        BattleAi_TypeFactor(c.foe, type) <= 0 || PartyHas(1 - c.s, kStatusFreeze)) {
        return;
    }
    Chance(c, chance);
    Add(c, chance * Ws() * P(c, 15) / 255);
}

void Paralyse(const Ctx& c, uint32_t chance, int32_t type_move) {
    if (!StatusOpen(c, 24) || BattleAi_TypeFactor(c.foe, Move_GetType(type_move)) <= 0) return;
    Chance(c, chance);
    Add(c, chance * Ws() * P(c, 16) / 255);
    Flag(c);
}

void Confuse(const Ctx& c, uint32_t chance, bool attack_gate) {
    if (HeldEffect(c.foe) == 25 || (c.foe->volatiles[2] & kSub15Confused) != 0 || Decoy(c.foe) || Guard(c)) return;
    // With the gate, a foe whose stage 0 is already at the top of 13 makes the move worthless.
    if (attack_gate && c.foe->stages[0] > 12) return;
    Chance(c, chance);
    uint32_t b = chance * Wv() * P(c, 18) / 255;
    Add(c, b);
    if (BattleAi_KnowsEffect(c.me, 111)) Add(c, b);
    Flag(c);
}

void HoldIn(const Ctx& c) {
    uint32_t a = Wg() * P(c, 45);
    Chance(c, 255);
    Add(c, a);
    // The switch score acts as a fraction of 128: a score of 64 adds half of a, 128 adds all of
    // it.
    Add(c, (a * uint32_t(BattleAi_GetSwitchScore())) >> 7);
    // A foe kept in while its countdown still has more than one turn to go is worth another full
    // share.
    if (CountdownRuns(c.foe) && c.foe->volatiles[10] > 1) Add(c, a);
    Flag(c);
}

// The half share at the end is given in every case; each of the three conditions adds a full one.
// With a at 100 and two of them met, the total is 250.
void Weather(const Ctx& c, uint32_t p, int32_t attack_type, int32_t foe_type, int32_t move_known) {
    uint32_t a = Ww() * p;
    Chance(c, 255);
    if (BattleAi_HasAttackOfType(c.me, attack_type)) Add(c, a);
    int32_t predicted = BattleAi_PredictMove(1 - c.s);
    // A predicted move of 0 means there is no prediction, so its type is not looked up.
    if (predicted != 0 && Move_GetType(predicted) == foe_type) Add(c, a);
    if (BattleAi_KnowsMove(c.me, move_known)) Add(c, a);
    Add(c, a / 2);
    Flag(c);
}

uint32_t Protection(const Ctx& c) {
    int32_t n = c.me->volatiles[12];
    // The chance halves with each use in the count: 255, 127, 63 and so on down to 1 at a count of
    // 7. From 8 it is 0, which also keeps the shift within the width of the type.
    return n >= 8 ? 0 : 255u >> n;
}

// Values the return of every stage to the neutral 7 for both sides. A side's lowered stage is
// credited to itself through Raise, its raised stage to the opponent through Lower; a stage 9 on
// side 0 is a drop of 2 credited to side 1.
void Balance(AiRound* t, int32_t s) {
    for (int32_t i = 0; i < 7; i++) {
        for (int32_t side = 0; side < 2; side++) {
            int32_t st = BattleAi_GetFighter(side)->stages[i];
            if (st < 7) Raise(t, side, i, 7 - st, 255, 114);
            if (st > 7) Lower(t, 1 - side, i, st - 7, 255, 114);
        }
    }
    // Set at the end so the acting side has a sure chance even when none of the calls above
    // credited it.
    t->effectChance[s] = 255;
    t->effectFlags |= 0x02;
}

}  // namespace

void BattleAi_ValueSecondaryEffect(AiRound* t, int32_t s) {
    s &= 1;
    // Only the deciding side's move is valued; for the other side the round is left untouched.
    if (t->move[s] == 0 || s != BattleAi_GetSide()) return;
    Ctx c{t, s, BattleAi_GetFighter(s), BattleAi_GetFighter(1 - s), BattleAi_GetSideRecord(s),
          BattleAi_GetSideRecord(1 - s), uint32_t(Move_GetEffectChance(t->move[s])), t->move[s]};
    int32_t effect = Move_GetEffect(c.move);
    switch (effect) {
        case 1: {
            // One sleeper in the foe's party is enough to make a second one worth nothing.
            if (c.foe->status != 0 || Guard(c) || Decoy(c.foe) || HeldEffect(c.foe) == 23 ||
                PartyHas(1 - s, kStatusSleep)) {
                return;
            }
            Chance(c, 255);
            uint32_t b = Ws() * P(c, 12);
            Add(c, b);
            // Moves 171 and 138 each add the full value once more, so knowing both triples it.
            if (BattleAi_KnowsMove(c.me, 171)) Add(c, b);
            if (BattleAi_KnowsMove(c.me, 138)) Add(c, b);
            Flag(c);
            return;
        }
        case 2: case 77: Poison(c, c.ch); return;
        case 33: case 66: Poison(c, 255); return;
        case 4: case 108: case 125: Burn(c, c.ch, c.move); return;
        case 5: Freeze(c, c.ch, c.move); return;
        case 6: case 152: Paralyse(c, c.ch, c.move); return;
        case 67: Paralyse(c, 255, c.move); return;
        case 36:
            // The chance is split in three, and all three use move 161 for the type tests. A
            // chance of 51 gives 17 to each; the values add up, while the recorded chance is just
            // the third.
            Burn(c, c.ch / 3, 161);
            Freeze(c, c.ch / 3, 161);
            Paralyse(c, c.ch / 3, 161);
            return;
        case 10: case 11: case 12: case 13: case 14: case 15: case 16:
            // The effect number carries the stage: 12 gives stage 2. The later groups, raising by
            // two and lowering, work the same way from their own base.
            Raise(t, s, effect - 10, 1, 255, c.move);
            return;
        case 145: case 156: Raise(t, s, 1, 1, 255, c.move); return;
        case 50: case 51: case 52: case 53: case 54: case 55: case 56:
            Raise(t, s, effect - 50, 2, 255, c.move);
            return;
        case 138: Raise(t, s, 1, 2, c.ch, c.move); return;
        case 139: Raise(t, s, 0, 2, c.ch, c.move); return;
        case 140:
            for (int32_t i = 0; i < 5; i++) Raise(t, s, i, 1, c.ch, c.move);
            return;
        case 18: case 19: case 20: case 21: case 22: case 23: case 24:
            Lower(t, s, effect - 18, 1, 255, c.move);
            return;
        case 58: case 59: case 60: case 61: case 62: case 63: case 64:
            Lower(t, s, effect - 58, 2, 255, c.move);
            return;
        case 68: case 69: case 70: case 71: case 72: case 73: case 74:
            // Unlike the two groups before it, this one weighs the drop by the move's own effect
            // chance.
            Lower(t, s, effect - 68, 1, c.ch, c.move);
            return;
        case 25: Balance(t, s); return;
        case 27:
            if ((c.mySide->sideFlags & kSideStatusGuard) != 0 || HeldEffect(c.me) == 25) return;
            Chance(c, 255);
            Add(c, Wv() * P(c, 18));
            return;
        case 28: {
            if (c.foeSide->ableCount < 2) return;
            Chance(c, 255);
            uint32_t n = 0;
            for (int32_t i : {0, 3}) {
                // Counts whole pairs of raises on stages 0 and 3: stage 9 or 10 gives 1, stage 11
                // gives 2, stage 13 gives 3.
                if (c.foe->stages[i] >= 9) n += uint32_t(c.foe->stages[i] - 7) / 2;
            }
            Add(c, Wg() * P(c, 63) * n);
            Flag(c);
            return;
        }
        case 30: {
            bool any = false;
            // Two passes over the moves: this one asks whether a move offers a type the fighter
            // lacks, leaving out type 19; the second counts how many such types would resist the
            // foe. Both stop at the first empty slot.
            for (uint8_t m : c.me->moves) {
                if (m == 0) break;
                int32_t ty = Move_GetType(m);
                if (ty != 19 && !BattleAi_FighterHasType(c.me, ty)) any = true;
            }
            if (!any) return;
            Chance(c, 255);
            // The foe's move in this round is preferred; the prediction fills in when there is
            // none. If that is 0 too, n stays 0 but the flag is still set.
            int32_t x = t->move[1 - s] != 0 ? t->move[1 - s] : BattleAi_PredictMove(1 - s);
            uint32_t n = 0;
            for (uint8_t m : c.me->moves) {
                if (m == 0) break;
                int32_t ty = Move_GetType(m);
                if (ty == 19 || BattleAi_FighterHasType(c.me, ty)) continue;
                // 10 is neutral, so below 10 means the type would resist or ignore that move. The
                // type is passed twice to stand for a fighter with a single type.
                if (x != 0 && Type_GetEffectiveness(Move_GetType(x), ty, ty, 0) < 10) n++;
            }
            Add(c, Wg() * P(c, 48) * n);
            Flag(c);
            return;
        }
        case 31: case 146: case 141: {
            // Worth something only if the deciding side moves first and the foe would otherwise be
            // able to act.
            if (Decoy(c.foe) || Asleep(c.foe) || Frozen(c.foe) || !BattleAi_AiFirst(t)) return;
            uint32_t chance = effect == 141 ? 255 : c.ch;
            Chance(c, chance);
            Add(c, chance * W(kAiWeightFlinch) * P(c, 17) / 255);
            Flag(c);
            return;
        }
        case 32: case 132: case 133: case 134: {
            if (c.me->hp >= c.me->maxHp) return;
            Chance(c, 255);
            uint32_t v = W(kAiWeightHealing) * P(c, 61);
            // With round flag 0x02 set, healing counts for a quarter.
            Add(c, (t->flags & 0x02) ? v >> 2 : v);
            Flag(c);
            return;
        }
        case 35:
            if (c.mySide->sideFlags & kSideSpecialScreen) return;
            Grant(c, Wg() * P(c, 37));
            return;
        case 42:
            if (c.foe->trapTurns != 0 || Decoy(c.foe)) return;
            HoldIn(c);
            return;
        case 46:
            if (c.me->volatiles[3] & kSub16StatGuard) return;
            Grant(c, Wg() * P(c, 38));
            return;
        case 47:
            if (c.me->volatiles[3] & kSub16Focused) return;
            Grant(c, Wg() * P(c, 39));
            return;
        case 49: Confuse(c, 255, false); return;
        case 76: Confuse(c, c.ch, false); return;
        case 118: Confuse(c, c.ch, true); return;
        case 57:
            if (c.foe->volatiles[4] & kSub17Copied) return;
            // Zero adds no value but still records the sure chance and sets the flag, marking the
            // effect as able to work.
            Grant(c, 0);
            return;
        case 65:
            if (c.mySide->sideFlags & kSidePhysicalScreen) return;
            Grant(c, Wg() * P(c, 40));
            return;
        case 79:
            // HP must be more than a quarter of the maximum, rounded down: with 100 HP in full, 25
            // is refused and 26 is enough.
            if (c.me->decoyHp != 0 || Decoy(c.me) || c.me->hp <= c.me->maxHp / 4) return;
            Grant(c, 0);
            return;
        case 82:
            if (c.foe->lastMove == 0 || c.foe->lastMove == 165 || BattleAi_KnowsMove(c.me, c.foe->lastMove)) return;
            Grant(c, Wg() * P(c, 62));
            return;
        case 83:
            Grant(c, Wg() * P(c, 47));
            return;
        case 84: {
            if ((c.foe->volatiles[3] & kSub16Seeded) != 0 || Decoy(c.foe) || BattleAi_FighterHasType(c.foe, 22)) return;
            Chance(c, 255);
            uint32_t a = Wv() * P(c, 19);
            Add(c, a);
            if (BattleAi_KnowsEffect(c.me, 111)) Add(c, a);
            Flag(c);
            return;
        }
        case 86:
            if (c.foe->lastMove == 0 || c.foe->lastMove == 165 || c.foe->volatiles[8] != 0) return;
            Grant(c, Wg() * P(c, 41));
            return;
        case 90: {
            int32_t m = c.foe->lastMoveUsed;
            if (m == 0 || m == 119 || m == 165 || m == 227 || (c.foe->volatiles[4] & kSub17ForcedRepeat) != 0) return;
            Grant(c, Wv() * P(c, 20));
            return;
        }
        case 93: {
            int32_t last = c.foe->lastMove;
            if (last == 0) return;
            int32_t ty = Move_GetType(last);
            if (ty == 19 || BattleAi_FighterHasType(c.me, ty)) return;
            Chance(c, 255);
            // Only a last move that is more than neutral against the fighter earns the value;
            // otherwise just the chance and the flag are recorded.
            if (Type_GetEffectiveness(ty, c.me->type1, c.me->type2, 0) > 10) Add(c, Wg() * P(c, 49));
            Flag(c);
            return;
        }
        case 94:
            if (Decoy(c.foe) || (c.foe->volatiles[4] & kSub17Marked) != 0) return;
            Grant(c, Wg() * P(c, 50));
            return;
        case 97:
            if (!Asleep(c.me)) return;
            Grant(c, Wg() * P(c, 54));
            return;
        case 98:
            if (gBattle.team[s]->ableCount < 2) return;
            Grant(c, 0);
            return;
        case 100:
            if (c.foe->lastMove == 0 || c.foe->lastMove == 165) return;
            Grant(c, W(kAiWeightDelay) * P(c, 51));
            return;
        case 102: {
            const BattleTeamFields& team = *gBattle.team[s];
            uint32_t n = 0;
            for (int32_t i = 0; i < team.broughtCount && i < 12; i++) {
                if (team.members[i].hp > 0 && (team.members[i].status & kStatusAny) != 0) n++;
            }
            // Confusion alone is enough to go on, but n is then 0 and the grant adds no value.
            if (n == 0 && (c.me->volatiles[2] & kSub15Confused) == 0) return;
            Grant(c, Wg() * P(c, 52) * n);
            return;
        }
        case 105:
            // Needs empty hands on the own side and an item on the foe that is not mail.
            if (c.me->item != 0 || c.foe->item == 0 || Item_IsMail(c.foe->item)) return;
            Grant(c, Wg() * P(c, 53));
            return;
        case 106:
            // Nothing is gained if the foe is already held, has nobody to switch to, or knows a
            // move with effect 127.
            if ((c.me->volatiles[4] & kSub17HoldsFoe) != 0 || gBattle.team[1 - s]->ableCount < 2 ||
                BattleAi_KnowsEffect(c.foe, 127)) {
                return;
            }
            HoldIn(c);
            return;
        case 107:
            if (Decoy(c.foe) || !Asleep(c.foe) || (c.foe->volatiles[0] & kSub13TroubledSleep) != 0) return;
            Chance(c, 255);
            // Assigned rather than added, so it replaces whatever value the side had collected so
            // far; the type 8 branch of case 109 does the same.
            V(c) = int32_t(Wg() * P(c, 22));
            Flag(c);
            return;
        case 109:
            if (BattleAi_FighterHasType(c.me, 8)) {
                if ((c.foe->volatiles[0] & kSub13Hexed) != 0 || Decoy(c.foe)) return;
                Chance(c, 255);
                V(c) = int32_t(Wg() * P(c, 22));
                Flag(c);
            } else {
                Raise(t, s, 0, 1, 255, 174);
                Raise(t, s, 1, 1, 255, 174);
                // Credited to the other side: Lower works on the foe of the side it is given, so 1
                // - s drops stage 2 of the deciding side's own fighter.
                Lower(t, 1 - s, 2, 1, 255, 174);
            }
            return;
        case 111: {
            uint32_t chance = Protection(c);
            Chance(c, chance);
            // The undivided product is kept for the half share. With one use counted the chance is
            // 127; weight times personality 100 gives a = 12700, r = 49 and a half share of 24.
            uint32_t a = chance * Wg() * P(c, 55);
            uint32_t r = a / 255;
            // Each condition that makes a turn of waiting pay adds its own share; bad poisoning
            // earns the half and a full one on top.
            if (c.foe->volatiles[2] & kSub15Charging) Add(c, r);
            if (c.foe->status & (kStatusPoison | kStatusBurn)) {
                Add(c, a / 510);
                if (c.foe->volatiles[4] & kSub17BadPoison) Add(c, r);
            }
            if (c.foe->volatiles[0] & (kSub13TroubledSleep | kSub13Hexed)) Add(c, r);
            if (CountdownRuns(c.foe)) Add(c, r);
            Flag(c);
            return;
        }
        case 112:
            if (c.foeSide->sideFlags & kSideHazard) return;
            Grant(c, Wg() * P(c, 56));
            return;
        case 113: {
            if (c.foe->volatiles[0] & kSub13Identified) return;
            Chance(c, 255);
            // One point each for a raised foe stage 6 and a lowered own stage 5. Two more come if
            // the foe has type 8 and all own moves are of types 0 and 1, so n is at most 4.
            uint32_t n = (c.foe->stages[6] > 7 ? 1 : 0) + (c.me->stages[5] < 7 ? 1 : 0);
            if (BattleAi_FighterHasType(c.foe, 8)) {
                bool all_plain = true;
                for (uint8_t m : c.me->moves) {
                    if (m == 0) break;
                    int32_t ty = Move_GetType(m);
                    if (ty != 0 && ty != 1) all_plain = false;
                }
                if (all_plain) n += 2;
            }
            if (n > 0) {
                Add(c, Wg() * n * P(c, 57));
                Flag(c);
            }
            return;
        }
        case 114: {
            if (CountdownRuns(c.foe) || gBattle.team[s]->ableCount <= 1) return;
            Chance(c, 255);
            uint32_t e = Wg() * P(c, 58);
            // Four times the value when the foe's side is down to one able fighter, who has nobody
            // to switch to.
            Add(c, gBattle.team[1 - s]->ableCount == 1 ? 4 * e : e);
            if (BattleAi_KnowsEffect(c.me, 111)) Add(c, e);
            Flag(c);
            return;
        }
        case 115: {
            if (BattleAi_GetWeather() == 3) return;
            Chance(c, 255);
            uint32_t a = Ww() * P(c, 44);
            auto spared = [](const AiFighter* f) {
                return BattleAi_FighterHasType(f, 5) || BattleAi_FighterHasType(f, 4) || BattleAi_FighterHasType(f, 9);
            };
            // The gain and the loss cancel when both fighters have one of the spared types, which
            // leaves the half share and the bonus for effect 111.
            if (spared(c.me)) Add(c, a);
            if (spared(c.foe)) Add(c, uint32_t(-int32_t(a)));
            if (BattleAi_KnowsEffect(c.me, 111)) Add(c, a);
            Add(c, a / 2);
            Flag(c);
            return;
        }
        case 116: {
            uint32_t chance = Protection(c);
            Chance(c, chance);
            uint32_t max_hp = c.me->maxHp != 0 ? c.me->maxHp : 1;
            // The test asks for an eighth of full HP: with a maximum of 96, 12 HP gives 576 / 96 =
            // 6 and passes, 11 HP gives 5 and fails.
            if (BattleAi_KnowsEffect(c.me, 99) && uint32_t(c.me->hp) * 48 / max_hp >= 6) {
                Add(c, chance * (P(c, 55) * Wg()) / 255);
            }
            Flag(c);
            return;
        }
        case 120: {
            if (c.foe->volatiles[0] & kSub13Infatuated) return;
            int32_t g1 = Species_GetGenderFromDv(c.me->species, c.me->dvs);
            int32_t g2 = Species_GetGenderFromDv(c.foe->species, c.foe->dvs);
            // Both fighters need a gender, 0 meaning none, and the two must differ.
            if (g1 == 0 || g2 == 0 || g1 == g2) return;
            Grant(c, Wv() * P(c, 21));
            return;
        }
        case 124:
            if (c.mySide->sideFlags & kSideStatusGuard) return;
            Chance(c, 255);
            // The combination weight comes in when the fighter also knows a move with effect 27,
            // whose own case is refused while this guard is up.
            if (BattleAi_KnowsEffect(c.me, 27)) Add(c, Wc() * P(c, 11));
            Add(c, Wg() * P(c, 59));
            Flag(c);
            return;
        case 127:
            if (c.mySide->ableCount <= 1) return;
            // The stages are counted only while the record's active entry is still the fighter in
            // play. Each stage above 7 adds a quarter share, no matter how far it is raised;
            // otherwise only the flag is set.
            if (c.mySide->activeEntry == gBattle.team[s]->activeIndex) {
                uint32_t d = (Wg() * P(c, 46)) >> 2;
                for (uint8_t st : c.me->stages) {
                    if (st > 7) Add(c, d);
                }
            }
            Flag(c);
            return;
        case 129: {
            Chance(c, 255);
            uint32_t n = (c.me->trapTurns != 0 ? 1 : 0) + ((c.me->volatiles[3] & kSub16Seeded) != 0 ? 1 : 0) +
                         ((c.mySide->sideFlags & kSideHazard) != 0 ? 1 : 0);
            // A fixed 128 takes the place of a personality byte, so each of the three burdens
            // weighs the same for every personality.
            Add(c, Wg() * n * 128);
            Flag(c);
            return;
        }
        case 136:
            if (BattleAi_GetWeather() == 1) return;
            // The two weather cases swap the types: what helps the fighter's attacks in one is
            // what is looked for in the foe's predicted move in the other.
            Weather(c, P(c, 43), 21, 20, 87);
            return;
        case 137:
            if (BattleAi_GetWeather() == 2) return;
            Weather(c, P(c, 42), 20, 21, 76);
            return;
        case 142:
            // Doubling the HP avoids rounding: with a maximum of 101, 51 HP passes and 50 does
            // not.
            if (uint32_t(c.me->hp) * 2 < c.me->maxHp || c.me->stages[0] > 12 || c.me->stats[0] > 998) return;
            // Asking for 13 means as far as it goes, since Raise cuts it to the room left: from
            // stage 7 that is 6, a factor of 36.
            Raise(t, s, 0, 13, 255, 187);
            return;
        case 143: {
            bool mine_all_up = true, foe_all_down = true;
            for (int32_t i = 0; i < 7; i++) {
                if (c.me->stages[i] < 7) mine_all_up = false;
                if (c.foe->stages[i] > 7) foe_all_down = false;
            }
            // With no own stage below 7 and no foe stage above it, taking over the foe's stages
            // could bring no gain.
            if (mine_all_up && foe_all_down) return;
            for (int32_t i = 0; i < 7; i++) {
                // Only stages where the foe is ahead are valued, by the difference; stages that
                // would fall are not counted against the move.
                if (c.foe->stages[i] > c.me->stages[i]) Raise(t, s, i, c.foe->stages[i] - c.me->stages[i], 255, 244);
            }
            Flag(c);
            return;
        }
        case 148:
            // One delayed effect at a time: while the count is running, another is worth nothing.
            if (c.me->delayedTurns != 0) return;
            Grant(c, W(kAiWeightDelay) * P(c, 60));
            return;
        default:
            return;
    }
}
