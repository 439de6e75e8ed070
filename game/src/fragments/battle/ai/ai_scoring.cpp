// The computer player's candidates: each enabled one simulated for one or two rounds on the view
// and scored, then adjusted by its move's effect.
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "data/species.h"
#include "fragments/battle/ai/battle_ai.h"
#include "battle_records/battle_records.h"
#include "fragments/battle/base/overlay_variables.h"

namespace {

// Six party entries with four move slots each, indexed as 4 * entry + slot: candidate 14 is slot 2
// of entry 3.
AiCandidate gCandidates[24];
BATTLE_OVERLAY_VARIABLE(gCandidates);

AiFighter& F(int32_t s) { return *BattleAi_GetFighter(s); }
int32_t A() { return BattleAi_GetSide(); }
int32_t O() { return 1 - BattleAi_GetSide(); }
uint32_t Pb(int32_t n) { return BattleAi_PersonalityByte(A(), n); }
int32_t EffectOf(int32_t move) { return move != 0 ? Move_GetEffect(move) : 0; }

// Keeps the low 32 bits, so sums formed in 64 bits wrap around in a defined way instead of
// overflowing a signed int.
int32_t Wrap(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }

// Hands out the candidate's two rounds in turn. Asking again after that returns the second one
// without raising the count, so the array is never overrun.
AiRound* BattleAi_NextRound(AiCandidate* c) {
    AiRound* t = &c->round[c->roundCount < 2 ? c->roundCount : 1];
    if (c->roundCount < 2) c->roundCount++;
    return t;
}

// Overwrites both entry numbers with the view's active ones, so a caller that still needs the
// candidate's own entry has to read it before this call.
void BattleAi_StartRound(AiRound* t, int32_t weight) {
    t->weight = uint8_t(weight);
    t->entry[0] = BattleAi_GetSideRecord(0)->activeEntry;
    t->entry[1] = BattleAi_GetSideRecord(1)->activeEntry;
}

void BattleAi_PunishSwitch(AiRound* t, int32_t s) {
    if (t->move[s] != 228) return;
    BattleAi_SimMoveHpEffects(t, s);
    t->damage[s] = uint16_t(t->damage[s] * 2);
}

void BattleAi_EntryHazard(AiRound* t, int32_t s) {
    const AiFighter& f = F(s);
    if ((BattleAi_GetSideRecord(s)->sideFlags & kSideHazard) == 0 || BattleAi_FighterHasType(&f, 2)) return;
    // An eighth of the maximum, but not more than the fighter has left: 200 maximum HP costs 25,
    // or 10 when just 10 remain.
    int32_t loss = f.maxHp / 8 < f.hp ? f.maxHp / 8 : f.hp;
    t->residual[s] = uint16_t(t->residual[s] + loss);
}

void SwitchIn(AiRound* t, int32_t s, int32_t entry) {
    t->entry[s] = uint8_t(entry);
    // The view must change before the hazard is worked out, because that reads the HP and type of
    // the fighter now in place.
    BattleAi_SwitchInView(s, entry);
    BattleAi_EntryHazard(t, s);
}

// Compares both moves, so the opponent's prediction has to be stored in the round before this is
// called.
void SetFirst(AiRound* t) { t->firstSide = uint8_t(BattleAi_AiFirst(t) ? A() : O()); }

// Splits the future in two: the opponent stays, or it switches. The switch score p sets the
// weights, so p at 55 gives 200 to the first round and 55 to the second. Each has its own pushed
// view, so both start from the same state.
void BattleAi_SimulateMoveCandidate(AiCandidate* c) {
    int32_t a = A(), o = O();
    int32_t p = BattleAi_GetSwitchScore();
    BattleAi_PushView();
    AiRound* t = BattleAi_NextRound(c);
    BattleAi_StartRound(t, 255 - p);
    t->move[o] = uint8_t(BattleAi_PredictMove(o));
    SetFirst(t);
    BattleAi_SimulateAction(t, a, true);
    BattleAi_SimulateAction(t, o, true);
    BattleAi_AdjustMoveRound(t);
    BattleAi_PopView();
    if (p == 0) return;
    BattleAi_PushView();
    t = BattleAi_NextRound(c);
    // Marks the round in which the opponent switches out. It makes no move there, and
    // BattleAi_ScoreRounds does not let damage in it alone make a candidate useful.
    t->flags |= 0x04;
    BattleAi_StartRound(t, p);
    BattleAi_PunishSwitch(t, a);
    SwitchIn(t, o, BattleAi_GetPredictedEntry());
    BattleAi_SimulateAction(t, a, true);
    BattleAi_PopView();
}

// Unlike a move candidate, the rounds follow one another in a single view. A voluntary switch
// first gives the opponent a free action against the newcomer, then plays a normal round; a
// replacement has only the normal round.
void BattleAi_SimulateSwitchCandidate(AiCandidate* c) {
    int32_t a = A(), o = O();
    c->roundCount = 0;
    BattleAi_PushView();
    AiRound* t = BattleAi_NextRound(c);
    if (c->flags & kAiReplacement) {
        if (F(o).hp == 0) SwitchIn(t, o, BattleAi_GetPredictedEntry());
        // The candidate's entry was stored in the round by BattleAi_SimulateCandidates and must be
        // used before BattleAi_StartRound overwrites it.
        SwitchIn(t, a, t->entry[a]);
    } else {
        // 0x01 makes BattleAi_ScoreRounds count the computer's loss four times in this round; 0x02
        // keeps the return-move guess from trying its random swap.
        t->flags |= 0x03;
        // Predicted before the newcomer enters, since the opponent chooses without seeing the
        // switch.
        t->move[o] = uint8_t(BattleAi_PredictMove(o));
        BattleAi_PunishSwitch(t, o);
        SwitchIn(t, a, t->entry[a]);
        BattleAi_StartRound(t, 255);
        BattleAi_SimulateAction(t, o, false);
        BattleAi_SimChargeState(t, o);
        BattleAi_SimResidual(t, o);
        // The second round uses the same view, so charging state and end-of-round losses have to
        // be written into it first. A loss that brings the opponent to 0 HP leads to its
        // replacement below.
        BattleAi_ApplyResidual(t, o);
        t = BattleAi_NextRound(c);
    }
    // Weather in its last turn is gone by the round simulated next.
    if (gBattle.setup->weatherTurns == 1) BattleAi_GetView()->weather = 0;
    if (F(o).hp == 0) SwitchIn(t, o, BattleAi_GetPredictedEntry());
    t->flags |= 0x02;
    BattleAi_StartRound(t, 255);
    t->move[o] = uint8_t(BattleAi_PredictMove(o));
    SetFirst(t);
    BattleAi_SimulateAction(t, a, false);
    BattleAi_SimResidual(t, a);
    BattleAi_SimulateAction(t, o, false);
    BattleAi_SimResidual(t, o);
    BattleAi_AdjustSwitchRound(t);
    BattleAi_PopView();
}

// A coarse turn order in four classes, higher going first and 1 being normal. Move 233 is tested
// by number, ahead of its effect.
int32_t PriorityClass(int32_t move) {
    if (move == 233) return 0;
    switch (EffectOf(move)) {
        case 28: case 89: case 144: return 0;
        case 103: return 2;
        case 111: case 116: return 3;
        default: return 1;
    }
}

uint8_t Clamp255(int32_t v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

// The threat and finish cuts of the adjustment.
int32_t Cut(int32_t v, int32_t k) {
    // Takes the magnitude in 64 bits, which also holds for the lowest int. The result always
    // lowers the score: with v at 1000, a share of 41 gives -1000 * 51 / 255 = -200, and from 128
    // on the full -1000.
    int64_t mag = std::llabs(int64_t(v));
    return k >= 128 ? Wrap(-mag) : Wrap(-(mag * (k + 10)) / 255);
}

}  // namespace

AiCandidate* BattleAi_GetCandidate(int32_t n) { return &gCandidates[n >= 0 && n < 24 ? n : 0]; }

void BattleAi_SimulateAction(AiRound* t, int32_t s, bool with_residual) {
    BattleAi_ActChance(t, s);
    BattleAi_HitChance(t, s);
    BattleAi_SimMoveHpEffects(t, s);
    BattleAi_ValueSecondaryEffect(t, s);
    if (with_residual) BattleAi_SimResidual(t, s);
}

void BattleAi_ActChance(AiRound* t, int32_t s) {
    const AiFighter& f = F(s);
    if (f.hp == 0) {
        // A fainted fighter gets 1, the smallest nonzero chance.
        t->actChance[s] = 1;
        return;
    }
    // These cases leave the chance as it was, which is 0 in a fresh round.
    if (F(1 - s).hp == 0 || (f.volatiles[3] & kSub16Recharge) != 0 || (f.volatiles[2] & kSub15Flinched) != 0) return;
    int32_t move = t->move[s];
    int32_t x = 255;
    if (f.status & kStatusFreeze) {
        x = move == 172 || move == 221 ? 255 : 25;
    } else if (f.status & kStatusSleep) {
        const AiKnowledgeEntry* k = BattleAi_GetKnowledgeEntry(s, BattleAi_GetSideRecord(s)->activeEntry);
        int32_t d = k->sleepTurns;
        bool sleep_move = move == 214 || move == 173;
        if (k->flags & 0x20) {
            x = d > 1 ? 255 : sleep_move ? 255 : 1;
        } else {
            if (d == 0) {
                x = 1;
            } else if (d > 2) {
                x = 255;
            } else {
                // Waking gets likelier with the turns slept: after one turn the chance is 32, 64,
                // 96 or 128, after two it is 48 to 192.
                x = uint8_t(((BattleAi_GetRandomWord() & 3) + 1) * (16 * d + 16));
            }
            // Moves 214 and 173 work during sleep, so their chance is that of not waking: 96
            // becomes 159.
            if (sleep_move) x = 255 - x;
        }
    }
    // The handicaps multiply and are cut to whole numbers in between: 255 drops to 178 by
    // confusion, then to 142 by paralysis.
    if (f.volatiles[2] & kSub15Confused) x = int32_t(x * 0.7);
    if (f.volatiles[0] & kSub13Infatuated) x = int32_t(x * 0.7);
    if (f.status & kStatusParalysis) x = int32_t(x * 0.8);
    int32_t e = EffectOf(move);
    bool slowed = e == 39 || e == 75 || e == 145 || e == 155 || (e == 151 && BattleAi_GetWeather() != 2);
    // A two-turn move is penalised only if something already makes acting uncertain.
    if (slowed && x < 255) x = int32_t(x * 0.7);
    t->actChance[s] = uint8_t(x);
}

void BattleAi_HitChance(AiRound* t, int32_t s) {
    if (t->move[s] != 0) t->hitChance[s] = uint8_t(BattleAi_MoveHitChance(s, t->move[s]));
}

bool BattleAi_AiFirst(const AiRound* t) {
    int32_t a = A(), o = O();
    int32_t ca = PriorityClass(t->move[a]), co = PriorityClass(t->move[o]);
    if (ca != co) return ca > co;
    // Equal speed counts as the opponent going first.
    return F(o).stats[2] < F(a).stats[2];
}

// Fills the table that BattleAi_AdjustByEffect later compares across, so this loop has to finish
// before that step. Scores and rounds are cleared here because scoring adds to some of them.
void BattleAi_SimulateCandidates() {
    int32_t a = A();
    if ((Pb(0) & 0x04) == 0) BattleAi_PredictSwitch(O());
    const BattleTeamFields& team = *gBattle.team[a];
    for (int32_t n = 0; n < 24; n++) {
        AiCandidate& c = gCandidates[n];
        if ((c.flags & kAiEnabled) == 0) continue;
        int32_t e = n / 4, slot = n % 4;
        c.scoreStay = c.scoreHp = c.scoreEffect = c.scoreAdjust = c.scoreHpAlt = c.scoreEffectAlt = 0;
        c.total = INT32_MIN;
        c.round[0] = AiRound{};
        c.round[1] = AiRound{};
        c.roundCount = 0;
        if (e == team.activeIndex) {
            // The low six bits hold the remaining uses; a slot with none left is simulated as move
            // 165.
            uint8_t move = (team.fighter.pp[slot] & 0x3F) != 0 ? team.fighter.moves[slot] : 165;
            c.round[0].move[a] = c.round[1].move[a] = move;
            BattleAi_SimulateMoveCandidate(&c);
            BattleAi_ScoreRounds(&c, a);
        } else {
            uint8_t move = team.members[e].moves[slot];
            c.round[0].entry[a] = c.round[1].entry[a] = uint8_t(e);
            c.round[0].move[a] = c.round[1].move[a] = move;
            // The personality flag bars voluntary switches but not the replacement of a fainted
            // member. A barred candidate keeps zero scores and the lowest total.
            if (!BattleAi_PersonalityFlag(a, kAiNeverSwitch) || (c.flags & kAiReplacement) != 0) {
                BattleAi_SimulateSwitchCandidate(&c);
                BattleAi_ScoreRounds(&c, a);
            }
        }
    }
}

// Turns the simulated rounds into an HP score and an effect score, weighing each round by its
// share of 255. HP comes from the real team records, picked by the round's entry numbers, not from
// the view. The two alternative scores are not cleared here and rely on the caller having zeroed
// them.
void BattleAi_ScoreRounds(AiCandidate* c, int32_t a) {
    int32_t o = 1 - a;
    c->scoreHp = c->scoreEffect = 0;
    c->koShare[0] = c->koShare[1] = 0;
    if (c->roundCount == 0) {
        c->dealtExpected = c->takenExpected = 0;
        c->flags |= kAiLowValue;
        return;
    }
    // A personality byte of 128 is neutral. 255 adds 76 to the computer's hit chance and takes 76
    // from the opponent's; low values do the opposite.
    int32_t g = int32_t((int32_t(Pb(5)) - 128) * 0.6);
    bool useful = false;
    double d_a = 0, d_o = 0;
    uint32_t w_dealt = BattleAi_Weight(kAiWeightDealt), w_taken = BattleAi_Weight(kAiWeightTaken);
    const BattleTeamFields* teams[2] = {gBattle.team[0], gBattle.team[1]};
    for (int32_t r = 0; r < c->roundCount; r++) {
        AiRound& t = c->round[r];
        double w = t.weight / 255.0;
        int32_t hp[2], max[2], sub[2];
        for (int32_t s = 0; s < 2; s++) {
            const CreatureRecord& m = teams[s]->members[t.entry[s] % 12];
            hp[s] = m.hp;
            max[s] = m.max_hp;
            sub[s] = teams[s]->fighter.decoyHp;
        }
        t.hitChance[a] = Clamp255(t.hitChance[a] + g);
        t.hitChance[o] = Clamp255(t.hitChance[o] - g);
        int32_t e_a = (t.damage[a] < hp[o] ? t.damage[a] : hp[o]) + (t.subDamage[a] < sub[o] ? t.subDamage[a] : sub[o]);
        int32_t e_o = (t.damage[o] < hp[a] ? t.damage[o] : hp[a]) + (t.subDamage[o] < sub[a] ? t.subDamage[o] : sub[a]);
        // Damage dealt is measured against the HP the opponent has left, damage taken against the
        // computer's maximum. A hit of 50 on a fighter with 100 of 200 HP is therefore half when
        // dealt but a quarter when taken.
        int32_t dealt_a = BattleAi_RatioTo255(uint32_t(e_a), uint32_t(hp[o]));
        int32_t dealt_o = BattleAi_RatioTo255(uint32_t(e_o), uint32_t(max[a]));
        int32_t regain[2], recoil[2], crash[2];
        for (int32_t s = 0; s < 2; s++) {
            regain[s] = BattleAi_RatioTo255(t.ownRegain[s], uint32_t(max[s]));
            recoil[s] = BattleAi_RatioTo255(t.recoil[s], uint32_t(hp[s]));
            crash[s] = BattleAi_RatioTo255(t.crash[s], uint32_t(hp[s]));
        }
        int32_t res_a = BattleAi_RatioTo255(t.residual[a], uint32_t(hp[a]));
        double act[2] = {t.actChance[0] / 255.0, t.actChance[1] / 255.0};
        double hit[2] = {t.hitChance[0] / 255.0, t.hitChance[1] / 255.0};
        for (int32_t s = 0; s < 2; s++) {
            // Chance of a knock-out from 0 to 255: acting at 0.5 with a hit chance of 204 and full
            // weight gives 102. A later round that also knocks out replaces the earlier figure.
            if (t.damage[s] >= hp[1 - s]) c->koShare[s] = uint16_t(int32_t(act[s] * t.hitChance[s] * w));
        }
        // The user of effect 7 goes down itself, so the other side's knock-out share is certain.
        if (EffectOf(t.move[0]) == 7) c->koShare[1] = 255;
        if (EffectOf(t.move[1]) == 7) c->koShare[0] = 255;
        if ((t.flags & 0x04) == 0 && t.actChance[a] != 0 &&
            (t.damage[a] != 0 || t.subDamage[a] != 0 || (t.effectFlags & 0x02) != 0)) {
            useful = true;
        }
        int32_t t_a = int32_t(dealt_a * hit[a]);
        int32_t t_o = int32_t(dealt_o * hit[o]);
        int32_t u[2];
        for (int32_t s = 0; s < 2; s++) {
            int32_t diff = int16_t(recoil[s] - regain[s]);
            // Expected cost to the side itself: recoil less regain when the move hits, crash when
            // it misses. A negative result is a gain.
            u[s] = int32_t(int32_t(diff * hit[s]) + (1 - hit[s]) * crash[s]);
        }
        int32_t value_a = Wrap(int64_t(w_dealt) * int32_t(int32_t(act[a] * t_a) + act[o] * u[o]));
        int32_t value_o = Wrap(int64_t(w_taken) * int32_t(int32_t(u[a] * act[a] + res_a) + act[o] * t_o));
        if (t.flags & 0x01) value_o = Wrap(int64_t(value_o) * 4);
        // These variants leave out the computer's chance to act and its residual loss. The case
        // for effect 97 reads them to judge moves as if acting were certain.
        int32_t alt_a = Wrap(int64_t(w_dealt) * int32_t(t_a + act[o] * u[o]));
        int32_t alt_o = Wrap(int64_t(w_taken) * int32_t(u[a] + act[o] * t_o));
        if (F(o).volatiles[4] & 0x40) value_a >>= 2;
        if ((c->flags & (kAiSwitch | kAiReplacement)) == kAiSwitch) {
            const BattleTeamFields& team = *gBattle.team[a];
            const CreatureRecord& m = team.members[team.activeIndex % 12];
            int32_t mx = m.max_hp != 0 ? m.max_hp : 1;
            // What a voluntary switch promises is scaled by the remaining HP of the member now on
            // the field: at 50 of 200 it counts for a quarter.
            value_a = int32_t(int64_t(value_a) * m.hp / mx);
            alt_a = int32_t(int64_t(alt_a) * m.hp / mx);
        }
        c->scoreHp = int32_t(c->scoreHp + Pb(8) * double(value_a) * w + t.damage[a] + t.subDamage[a]);
        c->scoreHp = int32_t(c->scoreHp - double(value_o) * w * Pb(9));
        c->scoreHpAlt = int32_t(c->scoreHpAlt + Pb(8) * double(alt_a) * w + t.damage[a] + t.subDamage[a]);
        c->scoreHpAlt = int32_t(c->scoreHpAlt - double(alt_o) * w * Pb(9));
        int32_t ev = int32_t(t.value[a] * w);
        // For a switch the effect value shrinks to a tenth at most: 100 with a personality byte of
        // 255 becomes 10.
        if (c->flags & kAiSwitch) ev = int32_t(int64_t(Pb(7)) * ev / 2550);
        c->scoreEffect = Wrap(int64_t(c->scoreEffect) + int64_t(Pb(10)) * int32_t(act[a] * ev * hit[a]));
        c->scoreEffectAlt = Wrap(int64_t(c->scoreEffectAlt) + int64_t(Pb(10)) * int32_t(hit[a] * ev));
        d_a += w * int32_t(t.hitChance[a] * act[a] * (t.damage[a] + t.subDamage[a]));
        d_o += w * int32_t(t.hitChance[o] * act[o] * (t.damage[o] + t.subDamage[o]));
    }
    // Hit chance is still on the 255 scale in these sums: 100 damage at 204 with certain action
    // gives 20400 / 255 = 80.
    c->dealtExpected = uint16_t(int32_t(d_a) / 255);
    c->takenExpected = uint16_t(int32_t(d_o) / 255);
    if (!useful) c->flags |= kAiLowValue;
}

// Corrects a candidate by what its effect is worth in this situation. The score itself stays as it
// is and changes go to scoreAdjust, apart from one low-value mark. Needs the whole table scored,
// as several cases read other candidates.
void BattleAi_AdjustByEffect(AiCandidate* c) {
    int32_t a = A(), o = O();
    const int32_t v = c->scoreEffect;
    const BattleTeamFields& team = *gBattle.team[a];
    // The likelier the opponent is to knock the computer out, the less a lasting effect is worth.
    auto threat = [&] {
        int32_t k = c->koShare[o];
        if (k != 0) c->scoreAdjust = Cut(v, k);
    };
    // Likewise if one of the active member's four moves could finish the opponent now. It assigns
    // instead of adding, so after threat it replaces that cut unless no such share exists.
    auto finish = [&] {
        int32_t m = 0;
        for (int32_t i = 0; i < 4; i++) {
            int32_t share = gCandidates[4 * team.activeIndex + i].koShare[a] & 0xFF;
            if (share > m) m = share;
        }
        if (m != 0) c->scoreAdjust = Cut(v, m);
    };
    auto sure_hit = [&] {
        if (Pb(2) & 1) return;
        for (int32_t e : {17, 94, 25, 113}) {
            // Subtracts the value once per known effect, so two of them cost it twice.
            if (BattleAi_KnowsEffect(&F(o), e)) c->scoreAdjust = Wrap(int64_t(c->scoreAdjust) - v);
        }
    };
    int32_t effect = EffectOf(c->round[0].move[a]);
    switch (effect) {
        case 2: case 18: case 19: case 20: case 21: case 22: case 24: case 33: case 36: case 42: case 58:
        case 59: case 60: case 61: case 62: case 64: case 66: case 68: case 69: case 70: case 71: case 72:
        case 74: case 77: case 90: case 94: case 100: case 101: case 106: case 115: case 136: case 137: case 156:
            threat();
            finish();
            break;
        case 5: case 6: case 31: case 49: case 67: case 76: case 111: case 113:
            finish();
            break;
        case 10: case 11: case 12: case 13: case 14: case 15: case 26: case 30: case 46: case 47: case 50:
        case 51: case 52: case 53: case 54: case 55: case 81: case 82: case 84: case 109: case 129: case 138:
        case 139: case 140: case 142: case 145:
            threat();
            break;
        case 4:
            threat();
            finish();
            if ((F(o).status & kStatusFreeze) != 0 && c->koShare[a] <= 177) c->flags |= kAiLowValue;
            break;
        case 16: case 56:
            sure_hit();
            break;
        case 23: case 63: case 73:
            finish();
            sure_hit();
            break;
        case 25: {
            const AiFighter& foe = F(o);
            // Once an opposing stage reaches 10, the threat cut is skipped and the effect keeps
            // its full value. The other stages matter only if a second able member remains.
            bool ok = foe.stages[0] < 10 && foe.stages[3] < 10;
            if (ok && BattleAi_GetSideRecord(a)->ableCount >= 2) {
                ok = foe.stages[1] < 10 && foe.stages[6] < 10 && foe.stages[4] <= 9;
            }
            if (ok) threat();
            break;
        }
        case 97: {
            int64_t x = 0;
            int32_t n = 0;
            const BattleFighter& real = team.fighter;
            for (int32_t i = 0; i < 4 && real.moves[i] != 0; i++) {
                n++;
                int32_t m = real.moves[i];
                int32_t e = Move_GetEffect(m);
                bool charging = e == 26 || e == 39 || e == 75 || e == 145 || e == 151 || e == 155;
                // Skipped moves still count in n and so pull the average down: four moves, two of
                // them usable with 400 and 200, give 150.
                if (m == 214 || charging || m == real.disabledMove) continue;
                const AiCandidate& other = gCandidates[4 * team.activeIndex + i];
                x += int64_t(other.scoreHpAlt) + other.scoreEffectAlt;
            }
            if (n == 0) {
                x = 0;
            } else {
                if (n >= 2) x /= n;
                // A negative average becomes 1, so this move never scores below doing nothing on
                // that account.
                if (x < 0) x = 1;
            }
            c->scoreAdjust = Wrap(int64_t(c->scoreAdjust) + x);
            break;
        }
        case 114: {
            const AiFighter& foe = F(o);
            int32_t best = 0;
            for (int32_t i = 0; i < 4; i++) {
                const AiCandidate& other = gCandidates[4 * team.activeIndex + i];
                uint32_t d = other.dealtExpected < foe.hp ? other.dealtExpected : foe.hp;
                uint32_t max_hp = foe.maxHp != 0 ? foe.maxHp : 1;
                int32_t share = uint8_t(d * 255 / max_hp);
                if (share > best) best = share;
            }
            // One of the moves is expected to take about a third of the opponent's maximum HP, so
            // the slow effect is dropped. With 70 of 200, 70 * 255 / 200 = 89 passes the limit.
            if (best > 83) c->scoreAdjust = Wrap(int64_t(c->scoreAdjust) - v);
            break;
        }
        case 116:
            finish();
            if (c->koShare[o] != 0) {
                // Protection gains worth with the danger: a share of 128 adds the full value
                // again. With no danger the value is cancelled, and the finish cut is overwritten.
                c->scoreAdjust = Wrap(int64_t(c->scoreAdjust) + int64_t(c->koShare[o]) * v / 128);
            } else {
                c->scoreAdjust = Wrap(-int64_t(v));
            }
            break;
        case 120: {
            threat();
            finish();
            // Both start at the lowest int, so without an enabled switch the comparison below
            // cannot succeed.
            int64_t b = INT32_MIN, q = INT32_MIN;
            for (int32_t i = 0; i < 24; i++) {
                const AiCandidate& other = gCandidates[i];
                if (&other == c || (other.flags & kAiEnabled) == 0) continue;
                int64_t sum = int64_t(other.scoreStay) + other.scoreHp + other.scoreEffect;
                if (other.flags & kAiSwitch) {
                    if (sum > q) q = sum;
                } else if (sum > b) {
                    b = sum;
                }
            }
            // If the best switch already beats the best other move, there is no reason to set this
            // up, and its value is taken back.
            if (b < q) c->scoreAdjust = Wrap(int64_t(c->scoreAdjust) - v);
            break;
        }
        default:
            break;
    }
}
