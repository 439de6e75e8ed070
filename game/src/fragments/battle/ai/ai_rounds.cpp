// The computer player's round simulation: the HP effects of each side's move in a simulated round,
// the end-of-round losses and gains, and the adjustments for how the two moves interact.
#include "data/species.h"
#include "fragments/battle/ai/battle_ai.h"
#include "battle_records/battle_records.h"

namespace {

AiFighter& F(int32_t s) { return *BattleAi_GetFighter(s); }
int32_t A() { return BattleAi_GetSide(); }
int32_t O() { return 1 - BattleAi_GetSide(); }
int32_t EffectOf(int32_t move) { return move != 0 ? Move_GetEffect(move) : 0; }
// Saturates instead of wrapping, since the round's amounts are 16 bits wide: -5 becomes 0 and
// 70000 becomes 65535.
uint16_t Cap16(int64_t v) { return uint16_t(v < 0 ? 0 : v > 65535 ? 65535 : v); }
uint16_t Estimate(const AiRound* t, int32_t s) { return Cap16(BattleAi_MoveDamage(s, t->move[s])); }
bool Charging(int32_t s) { return (F(s).volatiles[2] & kSub15Charging) != 0; }
bool ActsFirst(const AiRound* t, int32_t s) { return t->firstSide == s; }
// Asks about the member that is active in the simulated view, which may differ from the one really
// on the field.
bool EntryKnows(int32_t s, int32_t bits) {
    return BattleAi_TestKnowledgeFlags(s, BattleAi_GetSideRecord(s)->activeEntry, bits);
}

// Sets the amount outright instead of adding to it. A decoy takes the whole hit, and nothing
// beyond its HP carries over to the fighter behind it.
void BattleAi_SimPlainDamage(AiRound* t, int32_t s, uint16_t d) {
    if (F(1 - s).decoyHp != 0) {
        t->subDamage[s] = d;
    } else {
        t->damage[s] = d;
    }
}

void BattleAi_SimHeal(AiRound* t, int32_t s, int32_t kind) {
    const AiFighter& f = F(s);
    t->ownRegain[s] = Cap16(BattleAi_HealRoom(f.hp, f.maxHp, kind));
}

// Both fighters move to the average of their HP, capped at their own maximum. With 40 of 100
// against 120 of 150 the average is 80: side s regains 40 and the other side's loss of 40 is
// booked as damage. If s loses HP, that goes to recoil; a gain for the other side is not recorded.
void BattleAi_SimShareHp(AiRound* t, int32_t s) {
    const AiFighter& me = F(s);
    const AiFighter& foe = F(1 - s);
    int32_t m = (me.hp + foe.hp) >> 1;
    int32_t g = (m < me.maxHp ? m : me.maxHp) - me.hp;
    if (g > 0) {
        t->ownRegain[s] = Cap16(g);
    } else {
        t->recoil[s] = Cap16(-g);
    }
    int32_t h = (m < foe.maxHp ? m : foe.maxHp) - foe.hp;
    if (h <= 0) {
        t->damage[s] = Cap16(-h);
    }
}

void Strikes(AiRound* t, int32_t s, uint16_t d, int32_t count) {
    int32_t decoy = F(1 - s).decoyHp;
    int32_t g;
    if (decoy != 0) {
        t->subDamage[s] = Cap16(t->subDamage[s] + decoy);
        g = decoy - d;
    } else {
        // Adds to the round's amount, so the total is right only if the field started at zero, as
        // it does in a freshly cleared round.
        t->damage[s] = Cap16(t->damage[s] + d);
        g = 0;
    }
    for (int32_t i = 1; i < count; i++) {
        // Once the decoy is used up, the remaining strikes reach the fighter. A decoy of 30 hit
        // three times for 40 takes 30 itself, and the other two strikes add 80 to the damage.
        if (g <= 0) {
            t->damage[s] = Cap16(t->damage[s] + d);
        } else {
            t->subDamage[s] = Cap16(t->subDamage[s] + g);
            g -= d;
        }
    }
}

// The total is three times d, split as d for the opening part and 2 * d for the rest. Whether the
// rest gets past a decoy depends on the opening part alone: with d at 20, a decoy of 15 lets 40
// through, while one of 50 takes all 60.
void BattleAi_SimRisingHits(AiRound* t, int32_t s, uint16_t d) {
    int32_t decoy = F(1 - s).decoyHp;
    if (decoy == 0) {
        t->damage[s] = Cap16(t->damage[s] + 3 * d);
        return;
    }
    t->subDamage[s] = Cap16(t->subDamage[s] + d);
    if (d >= decoy) {
        t->damage[s] = Cap16(t->damage[s] + 2 * d);
    } else {
        t->subDamage[s] = Cap16(t->subDamage[s] + 2 * d);
    }
}

void BattleAi_SimMemberHits(AiRound* t, int32_t s) {
    int32_t total = 0;
    if (F(s).status == 0) total += BattleAi_MoveDamage(s, t->move[s]);
    const AiSide& side = *BattleAi_GetSideRecord(s);
    const BattleTeamFields& team = *gBattle.team[s];
    // BattleAi_MoveDamage works from the side's fighter in the view, so each healthy party member
    // is loaded into that place for its own estimate. The saved copy must go back after every
    // estimate, or later steps would simulate the wrong fighter.
    AiFighter saved = F(s);
    for (int32_t i = 0; i < side.partyCount && i < 6; i++) {
        // The active entry was already counted above from its live fighter, and members with a
        // status condition add nothing.
        if (i == side.activeEntry || team.members[i].status != 0) continue;
        BattleAi_FighterFromSummary(&F(s), s, i);
        total += BattleAi_MoveDamage(s, t->move[s]);
        F(s) = saved;
    }
    t->damage[s] = Cap16(t->damage[s] + total);
}

// Move 0 counts as not physical, so no lookup is made for an empty action.
bool IsPhysical(int32_t move) { return move != 0 && func_800630C0(move); }

void BattleAi_SimReturnDamage(AiRound* t, int32_t s) {
    int32_t o = 1 - s;
    // Move 68 answers physical moves and move 243 the others; a user of the answered move that has
    // the type given here is not affected.
    bool fires = (t->move[s] == 68 && IsPhysical(t->move[o]) && !BattleAi_FighterHasType(&F(o), 8)) ||
                 (t->move[s] == 243 && !IsPhysical(t->move[o]) && !BattleAi_FighterHasType(&F(o), 27));
    if (!fires) return;
    // What side o deals comes back to it doubled, booked as its own recoil: a hit of 45 costs it
    // 90.
    t->recoil[o] = Cap16(t->recoil[o] + 2 * t->damage[o]);
    // The computer's own damage field stays as it was for a returned hit, so BattleAi_ScoreRounds
    // reads this bit to know that the move achieved something.
    if (s == A()) t->effectFlags |= 0x02;
}

// Decides whether there is a hit to return before BattleAi_SimReturnDamage looks at the move pair.
// Nothing is returned if the incoming damage exceeds the user's HP, if both sides chose a return
// move, or if the other side is spending the round recharging.
void BattleAi_CheckReturnDamage(AiRound* t, int32_t s) {
    int32_t o = 1 - s;
    if (F(s).hp < t->damage[o]) return;
    switch (EffectOf(t->move[o])) {
        case 89: case 144:
            return;
        case 80:
            if (F(o).volatiles[3] & kSub16Recharge) return;
            break;
        case 39: case 75: case 145: case 151:
            // The other side is just starting its two-turn move, so no hit lands this round for
            // the computer to return.
            if (s == A() && !Charging(o)) return;
            break;
        default:
            break;
    }
    BattleAi_SimReturnDamage(t, s);
}

// Guesses whether the opponent o will answer the move of s with one of the two return moves. With
// f at 0 a random bit may instead swap a fitting return move for the one that does not fit;
// otherwise the fitting one is put in when the opponent's entry is known to have it and it stands
// to gain.
void BattleAi_PredictReturnMove(AiRound* t, int32_t s, int32_t f) {
    int32_t o = 1 - s;
    if (ActsFirst(t, o) && F(o).hp < t->damage[s]) return;
    // A fighter forced to repeat its move cannot change its choice.
    if (F(o).volatiles[4] & kSub17ForcedRepeat) return;
    uint32_t w = BattleAi_GetRandomWord();
    // Compares damage times hit chance. An opponent dealing 40 at 255 scores 10200 against 90 at
    // 200, which is 18000, so returning the hit pays better than its predicted move.
    bool gains = uint32_t(t->damage[o]) * t->hitChance[o] < uint32_t(t->damage[s]) * t->hitChance[s];
    int32_t change = 0;
    if (IsPhysical(t->move[s])) {
        if (f == 0 && (w & 0x80) != 0 && (t->flags & 0x02) == 0) {
            if (t->move[o] == 68) change = 243;
        } else if (EntryKnows(o, 0x04) && gains) {
            change = 68;
        }
    } else {
        if (f != 0 || (w & 0x80) != 0 || (t->flags & 0x02) != 0) {
            if (EntryKnows(o, 0x08) && gains) change = 243;
        } else if (t->move[o] == 243) {
            change = 68;
        }
    }
    if (change == 0) return;
    // A return move acts last, so the order is rewritten along with the move.
    // BattleAi_AdjustForOpponentEffect runs later and looks up the effect of the new move.
    t->firstSide = uint8_t(s);
    t->move[o] = uint8_t(change);
    t->effectChance[o] = 0;
}

void Tail(AiRound* t) {
    int32_t a = A();
    const AiFighter& foe = F(O());
    // A move that takes two turns gives the opponent time to protect itself, so knowing either of
    // these effects is enough to count the move as missing.
    if (BattleAi_KnowsEffect(&foe, 111) || BattleAi_KnowsEffect(&foe, 116)) t->hitChance[a] = 0;
    BattleAi_PredictReturnMove(t, a, 1);
}

// When the computer acts first it copies the opponent's previous move, otherwise the one predicted
// for this round. Chances, damage and value were worked out for the copying move, so the four
// steps are run again for the copied one.
void BattleAi_SimCopiedMove(AiRound* t) {
    int32_t a = A(), o = O();
    t->move[a] = ActsFirst(t, a) ? F(o).lastMove : t->move[o];
    BattleAi_ActChance(t, a);
    BattleAi_HitChance(t, a);
    BattleAi_SimMoveHpEffects(t, a);
    BattleAi_ValueSecondaryEffect(t, a);
}

void BattleAi_SimRollingValue(AiRound* t) {
    int32_t a = A(), o = O();
    // Acting second means taking a hit before the first turn and another before the next. With 90
    // HP against hits of 40, 80 is survived, so a damage of 30 is tripled to 90.
    uint32_t taken = ActsFirst(t, a) ? t->damage[o] : 2u * t->damage[o];
    if (taken < F(a).hp && !BattleAi_KnowsEffect(&F(o), 111)) t->damage[a] = Cap16(3 * t->damage[a]);
}

// Corrects what the opponent deals while the computer uses a two-turn move that leaves the field.
// Doubling or tripling stands for hits that can still reach it, halving or zero for those that are
// avoided. Move 91 goes underground and move 19 into the air, as BattleAi_SimChargeState records.
void BattleAi_SimOutOfReach(AiRound* t) {
    int32_t a = A(), o = O();
    bool first = ActsFirst(t, a);
    int32_t mine = t->move[a];
    uint32_t d = t->damage[o];
    switch (EffectOf(t->move[o])) {
        case 146: case 149: case 152:
            if (mine == 91) {
                if (first) d = 0;
            } else {
                d *= 2;
            }
            break;
        case 126: case 147:
            if (mine == 19) {
                if (first) d >>= 1;
            } else {
                d *= 3;
            }
            break;
        case 155:
            if (first ? Charging(o) : !Charging(o)) d >>= 1;
            break;
        case 38:
            if (first && !(t->move[o] == 90 && mine != 91)) d = 0;
            break;
        default:
            break;
    }
    // Tripling can exceed 16 bits, so the sum is done in 32 bits and capped here: 40000 becomes
    // 65535, not a wrapped value.
    t->damage[o] = Cap16(d);
}

void BattleAi_SimHitOutOfReach(AiRound* t) {
    int32_t a = A(), o = O();
    const AiFighter& foe = F(o);
    if (ActsFirst(t, a)) {
        int32_t m = t->move[a];
        uint8_t bit;
        // These moves reach a target in the air and fail only against one underground; the next
        // group is the reverse. Other moves fail against both, because the charging bit is set in
        // either place.
        if (m == 16 || m == 18 || m == 87 || m == 239) {
            bit = kSub15Underground;
        } else if (m == 89 || m == 90 || m == 222) {
            bit = kSub15Airborne;
        } else {
            bit = kSub15Charging;
        }
        // The opponent is still away from its previous turn when the computer moves first. In the
        // other branch the opponent leaves during this round, so it deals nothing yet.
        if (foe.volatiles[2] & bit) t->damage[a] = 0;
    } else if (!Charging(o)) {
        t->damage[o] = 0;
    }
}

// Corrects the round for the computer's own move, once both sides' plain effects are in. Several
// cases end by guessing at a return move, which can replace the opponent's move and the turn
// order, so this has to come before BattleAi_AdjustForOpponentEffect.
void BattleAi_AdjustForOwnEffect(AiRound* t) {
    int32_t a = A(), o = O();
    const AiFighter& me = F(a);
    bool first = ActsFirst(t, a);
    switch (EffectOf(t->move[a])) {
        case 7: {
            uint32_t taken = first ? t->damage[o] : 2u * t->damage[o];
            // Giving up more HP than the opponent would have taken anyway is not worth it, so the
            // damage is dropped.
            if (t->recoil[a] > taken) t->damage[a] = 0;
            return;
        }
        case 9:
            BattleAi_SimCopiedMove(t);
            return;
        case 32: case 132: case 133: case 134:
            // Healing is worth double when it comes first, is not wasted on a nearly full fighter
            // and outpaces the incoming hit. At 40 of 200 HP, regaining 100 against a hit of 60
            // qualifies.
            if (first && me.hp + t->ownRegain[a] < me.maxHp && t->damage[o] < t->ownRegain[a]) t->value[a] *= 2;
            return;
        case 39: case 75: case 145: case 151:
            switch (EffectOf(t->move[o])) {
                case 26: case 39: case 75: case 80: case 145:
                    break;
                default:
                    // The charging turn gives the opponent a second hit, except for move 76 in
                    // weather 2 and for the opposing effects listed above.
                    if (!(t->move[a] == 76 && BattleAi_GetWeather() == 2)) t->damage[o] = Cap16(2 * t->damage[o]);
                    break;
            }
            Tail(t);
            return;
        case 80: {
            // The turn lost afterwards lets the opponent hit once more, so its damage is added to
            // the cost, up to the HP the fighter has.
            uint32_t r = t->recoil[a] + uint32_t(t->damage[o]);
            t->recoil[a] = uint16_t(r < me.hp ? r : me.hp);
            BattleAi_PredictReturnMove(t, a, 0);
            return;
        }
        case 89: case 144:
            BattleAi_CheckReturnDamage(t, a);
            return;
        case 98:
            if (first && me.hp < t->damage[o]) t->recoil[o] = F(o).hp;
            return;
        case 117:
            BattleAi_SimRollingValue(t);
            BattleAi_PredictReturnMove(t, a, 1);
            return;
        case 127:
            if (me.hp < t->damage[o] || (!first && me.hp < 2u * t->damage[o])) t->value[a] *= 2;
            return;
        case 155:
            BattleAi_SimOutOfReach(t);
            Tail(t);
            return;
        default:
            BattleAi_PredictReturnMove(t, a, 0);
            return;
    }
}

void BattleAi_AdjustForOpponentEffect(AiRound* t) {
    int32_t a = A(), o = O();
    switch (EffectOf(t->move[o])) {
        case 48:
            t->recoil[o] = 0;
            break;
        case 89: case 144:
            BattleAi_CheckReturnDamage(t, o);
            break;
        case 111:
            // Scales the computer's hit chance by the chance that the opponent's protection fails.
            // With an effect chance of 128, a hit chance of 200 drops to 127 * 200 / 255 = 99.
            t->hitChance[a] = uint8_t((255 - t->effectChance[o]) * t->hitChance[a] / 255);
            break;
        case 155:
            BattleAi_SimHitOutOfReach(t);
            break;
        default:
            break;
    }
}

void BattleAi_SimFaintLink(AiRound* t, int32_t s) {
    int32_t o = 1 - s;
    // The links below matter only if the move of s would knock the other side out.
    if (t->damage[s] < F(o).hp) return;
    bool first = ActsFirst(t, s);
    if (first && s != A()) {
        int32_t c = (255 - t->hitChance[s] * t->actChance[s] / 255) * t->actChance[o];
        // A computer fighter that may be knocked out first can act only if that attack fails. At
        // hit chance 204 with all other chances at 255, it keeps 51. A nonzero chance never drops
        // to 0, but stays at 1.
        t->actChance[o] = uint8_t(c < 255 && t->actChance[o] != 0 ? 1 : c / 255);
    }
    int32_t e = EffectOf(t->move[s]);
    bool charging_move = e == 39 || e == 75 || e == 145 || (e == 151 && BattleAi_GetWeather() != 2);
    bool bonded = (F(o).volatiles[4] & kSub17Bonded) != 0;
    bool grudge = EntryKnows(o, 0x10);
    // A fighter that goes down with one of these ties takes its attacker along, so s is charged
    // its entire HP as recoil. The known entry bit counts if s acts second, or first with a move
    // that needs a charging turn.
    if ((first && bonded) || (first && grudge && charging_move) || (!first && grudge)) t->recoil[s] = F(s).hp;
}

void FaintLinks(AiRound* t) {
    BattleAi_SimFaintLink(t, A());
    BattleAi_SimFaintLink(t, O());
}

}  // namespace

// Turns a move into amounts of damage, regain, recoil and crash, chosen by its effect. Effects not
// listed change no HP, and move 0 means no action. Interactions between the two moves are left to
// the adjustments that follow.
void BattleAi_SimMoveHpEffects(AiRound* t, int32_t s) {
    int32_t move = t->move[s];
    if (move == 0) return;
    const AiFighter& me = F(s);
    switch (Move_GetEffect(move)) {
        case 0: case 2: case 4: case 5: case 6: case 17: case 26: case 27: case 31: case 34: case 36:
        case 38: case 39: case 40: case 41: case 42: case 68: case 69: case 70: case 71: case 72:
        case 73: case 74: case 75: case 76: case 80: case 81: case 87: case 88: case 92: case 99:
        case 101: case 103: case 105: case 108: case 117: case 119: case 121: case 122: case 123:
        case 125: case 126: case 128: case 129: case 135: case 138: case 139: case 140: case 145:
        case 146: case 147: case 149: case 150: case 151: case 152: case 155:
            BattleAi_SimPlainDamage(t, s, Estimate(t, s));
            break;
        case 3: case 8: {
            // Draining gives nothing against a decoy, so both damage and regain stay unset.
            if (F(1 - s).decoyHp != 0) break;
            uint16_t d = Estimate(t, s);
            t->damage[s] = d;
            int32_t room = me.maxHp - me.hp;
            // Half the damage is regained, limited to the HP missing: 41 damage gives 20, or 15 if
            // only 15 are missing.
            t->ownRegain[s] = Cap16((d >> 1) < room ? d >> 1 : room);
            break;
        }
        case 7:
            BattleAi_SimPlainDamage(t, s, Estimate(t, s));
            // The user's last able member gets no credit for damage to the opponent from this
            // effect.
            if (BattleAi_GetSideRecord(s)->ableCount == 1) t->damage[s] = 0;
            break;
        case 29:
            t->effectFlags |= 0x01;
            Strikes(t, s, Estimate(t, s), 3);
            break;
        case 44: case 77:
            Strikes(t, s, Estimate(t, s), 2);
            break;
        case 32:
            BattleAi_SimHeal(t, s, move == 156 ? 0 : 1);
            break;
        case 45: {
            uint16_t d = Estimate(t, s);
            BattleAi_SimPlainDamage(t, s, d);
            // The price of missing, an eighth of the damage; BattleAi_ScoreRounds weighs it by the
            // chance to miss. A hit worth 80 risks 10.
            t->crash[s] = uint16_t(d >> 3);
            break;
        }
        case 48: {
            uint16_t d = Estimate(t, s);
            BattleAi_SimPlainDamage(t, s, d);
            t->recoil[s] = uint16_t(d >> 2);
            break;
        }
        case 91:
            BattleAi_SimShareHp(t, s);
            break;
        case 104:
            BattleAi_SimRisingHits(t, s, Estimate(t, s));
            break;
        case 132: case 133: case 134: {
            uint8_t w = BattleAi_GetWeather();
            BattleAi_SimHeal(t, s, w == 1 ? 2 : w == 2 ? 0 : 1);
            break;
        }
        case 154:
            BattleAi_SimMemberHits(t, s);
            break;
        default:
            break;
    }
}

void BattleAi_SimResidual(AiRound* t, int32_t s) {
    const AiFighter& f = F(s);
    const AiFighter& foe = F(1 - s);
    uint32_t r = t->residual[s];
    if (f.status & kStatusPoison) {
        if (f.volatiles[4] & kSub17BadPoison) {
            // Bad poison grows with the counter: at 160 maximum HP and a counter of 2 the loss is
            // 10 * 3 = 30, against 20 for plain poison.
            r += uint32_t(f.maxHp / 16) * (f.volatiles[7] + 1u);
        } else {
            r += f.maxHp >> 3;
        }
    } else if (f.status & kStatusBurn) {
        r += f.maxHp >> 3;
    }
    if (f.volatiles[3] & kSub16Seeded) r += f.maxHp >> 3;
    if (foe.volatiles[3] & kSub16Seeded) t->endGain[s] = Cap16(t->endGain[s] + (foe.maxHp >> 3));
    if (f.volatiles[0] & kSub13TroubledSleep) r += f.maxHp >> 2;
    if (f.volatiles[0] & kSub13Hexed) r += f.maxHp >> 2;
    // On the countdown's last turn this replaces the sum, since the fighter loses everything it
    // has left. It must stay after the other losses.
    if ((f.volatiles[0] & kSub13FaintCountdown) != 0 && f.volatiles[10] == 1) r = f.hp;
    // The sum started from the round's earlier value, so an entry hazard already booked is kept.
    t->residual[s] = Cap16(r);
}

// Carries a two-turn move over to the next simulated round: the first use sets the charging bit,
// the second clears it. For effect 155 the place bits are set and cleared together with it.
void BattleAi_SimChargeState(AiRound* t, int32_t s) {
    AiFighter& f = F(s);
    int32_t move = t->move[s];
    switch (EffectOf(move)) {
        case 39: case 75: case 151:
            f.volatiles[2] ^= kSub15Charging;
            break;
        case 155:
            if (f.volatiles[2] & kSub15Charging) {
                f.volatiles[2] &= uint8_t(~0x70);
            } else {
                f.volatiles[2] |= kSub15Charging;
                if (move == 91) f.volatiles[2] |= kSub15Underground;
                if (move == 19) f.volatiles[2] |= kSub15Airborne;
            }
            break;
        default:
            break;
    }
}

// Takes only the residual loss off the view's HP. Damage from moves stays in the round record and
// is not subtracted here.
void BattleAi_ApplyResidual(AiRound* t, int32_t s) {
    AiFighter& f = F(s);
    int32_t hp = f.hp - t->residual[s];
    if (hp < 0) hp = 0;
    if (hp > f.maxHp) hp = f.maxHp;
    f.hp = uint16_t(hp);
}

void BattleAi_AdjustMoveRound(AiRound* t) {
    BattleAi_AdjustForOwnEffect(t);
    BattleAi_AdjustForOpponentEffect(t);
    // Faint links come last, as they read the final damage, moves and turn order.
    FaintLinks(t);
}

void BattleAi_AdjustSwitchRound(AiRound* t) {
    BattleAi_AdjustForOwnEffect(t);
    BattleAi_AdjustForOpponentEffect(t);
    const AiFighter& foe = F(O());
    if ((foe.status & (kStatusSleep | kStatusFreeze)) != 0) {
        int32_t a = A();
        // Halving has to happen before the faint links: 90 damage against 60 HP becomes 45 and no
        // longer counts as a knock-out there.
        t->damage[a] >>= 1;
        t->subDamage[a] >>= 1;
    }
    FaintLinks(t);
}
