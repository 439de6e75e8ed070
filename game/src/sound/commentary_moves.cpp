// The commentary on moves and hits: a move shown is evaluated once (an estimate of its damage
// against the opposing member in play, compared with that member's HP and what its team has left)
// and its sound names the move or comments on the outcome; the hit comments on the damage the
// battle thread has already dealt.
#include <algorithm>

#include "data/species.h"
#include "game_link.h"
#include "sound/commentary.h"
#include "sound/commentary_view.h"
#include "sound/game_sound.h"

using namespace CommentaryView;

namespace {

// The move evaluation and the hit remarks talk to each other through the one gCommentary object.
// Announcer_EvaluateMove measures the damage from stored HP and picks an outcomeKind;
// Announcer_OnMoveSound turns that kind into a line, and Announcer_ReactToEvent turns the measured
// damage into a hit remark. The evaluation therefore has to come before both remarks.
CommentaryState& C() {
    return gCommentary;
}

bool In(int32_t v, std::initializer_list<int32_t> list) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

void StageEvent(int32_t n) {
    Sound_SendStageEvent(n, 0);
}

// Integer divisions come first, so their order shapes the result. With level 50, power 80 and
// attack and defence 100, the level term is 20 + 2 and 80 * 100 * 22 / 100 / 50 gives 35.
// Effectiveness 10 leaves 35, and a type shared with the attacker makes it 52 after truncation.
int32_t Formula(int32_t side, int32_t move, int32_t power, float factor = 1.0f) {
    const CommentaryState& c = C();
    const BattleFighter& a = c.fighterCopy[side];
    const BattleFighter& d = c.fighterCopy[side ^ 1];
    const int32_t type = Move_GetType(move);
    const bool special = type >= 20;
    // baseStats: HP-less order attack, defence, speed, special attack, special defence.
    const int32_t att = special ? a.baseStats[3] : a.baseStats[0];
    int32_t def = special ? d.baseStats[4] : d.baseStats[1];
    if (def == 0) {
        def = 1;
    }
    // 26216 / 65536 lies just above 2/5, so levels divisible by 5 lose nothing to truncation: 50
    // gives 20, not 19.
    const int32_t level = int32_t(Level(side));
    const int32_t base = power * att * (level * 26216 / 65536 + 2) / def / 50;
    float value = float(base * Type_GetEffectiveness(type, d.type1, d.type2, 0) / 10);
    if (type == a.type1 || type == a.type2) {
        value *= 1.5f;
    }
    return std::min(int32_t(value * factor), 998);
}

}  // namespace

// Announcer_HpPower reads up to byte 1404 + 13, so a shorter table would be read past its end.
static_assert(sizeof AnnouncerCommentTable == kCommentTableSize, "the HP-power table's last pair is in the row");

// Scales HP to 48ths (50 of 200 gives 12) and takes the power of the first pair whose limit is at
// least that. A ratio above the six tested limits takes the seventh pair's power, without reading
// its limit.
uint8_t Announcer_HpPower(uint32_t hp, uint32_t maxHp) {
    const uint32_t r = hp * 48 / (maxHp == 0 ? 1 : maxHp);
    const uint8_t* pairs = AnnouncerCommentTable + 1404;
    for (int i = 0; i < 6; i++) {
        if (pairs[2 * i] >= r) {
            return pairs[2 * i + 1];
        }
    }
    return pairs[13];
}

// The damage is the HP loss stored by Announcer_EvaluateMove, not its estimate. A positive hit is
// at least 1 percent: 3 of 400 HP truncates to 0 and is raised to 1, so it still earns a small-hit
// remark. If HP rose, the result is 0 or less.
int32_t Announcer_DamagePercent(int32_t side) {
    const uint32_t max = MaxHp(side);
    if (max == 0) {
        return 100;
    }
    const int32_t damage = C().lastDamage;
    const int32_t pct = int32_t(int64_t(damage) * 100 / int32_t(max));
    return damage > 0 && pct < 1 ? 1 : pct;
}

void Announcer_LowHpCheck(int32_t side) {
    const uint32_t hp = Hp(side);
    // Strictly below 5 percent: with a maximum of 200, 9 HP qualifies (900 < 1000) and 10 HP does
    // not.
    if (hp != 0 && hp * 100 < MaxHp(side) * 5 && ChosenMove(side) != 203) {
        Announcer_SayPause(13);
        Announcer_SayFromSet(776);
    }
}

// Zero or more is a damage estimate; a negative value is a code for an effect that gets no
// estimate. Announcer_EvaluateMove needs a case for each code, since its default branch compares
// the value with HP as if it were damage.
int32_t Announcer_EstimateDamage(int32_t side, int32_t move) {
    if (side < 0 || side > 1 || move < 1 || move > 251) {
        return 0;
    }
    const int32_t effect = Move_GetEffect(move);
    const int32_t power = Move_GetPower(move);
    if (In(effect, {1, 18, 19, 20, 21, 22, 23, 24, 28, 33, 49, 58, 59, 60, 61, 62, 63, 64, 66, 67, 84, 86, 90, 94,
                    98, 100, 106, 107, 109, 112, 113, 114, 118, 120})) {
        return -4;
    }
    if (effect == 7) return -3;
    if (In(effect, {9, 10, 11, 12, 13, 14, 15, 16, 30, 32, 35, 46, 47, 50, 51, 52, 53, 54, 55, 56, 57, 65, 79, 82,
                    83, 85, 93, 95, 97, 102, 111, 115, 116, 124, 132, 133, 134, 136, 137, 142, 143, 153, 156})) {
        return -5;
    }
    if (effect > 156 || In(effect, {25, 37, 43, 78, 96, 110, 130, 131, 141})) return 0;
    switch (effect) {
        case 26: return -8;
        case 38: return -1;
        case 40: return int32_t(Hp(side ^ 1) / 2);
        case 41: return power;
        case 87: case 88: return int32_t(Level(side));
        case 89: case 144: return -2;
        case 91: return -10;
        case 122: return -9;
        case 127: return -11;
        case 135: return -7;
        case 154: return -6;
        case 29: case 104: return Formula(side, move, power, 3.0f);
        case 44: case 77: return Formula(side, move, power, 2.0f);
        case 99: return Formula(side, move, Announcer_HpPower(Hp(side), MaxHp(side)));
        case 121: case 123: return Formula(side, move, 51);
        case 126: return Formula(side, move, 64);
        default: return Formula(side, move, power);
    }
}

void Announcer_EvaluateMove(int32_t side, int32_t move, int32_t species) {
    (void)species;
    CommentaryState& c = C();
    const int32_t o = side ^ 1;
    c.actingSide = uint8_t(side);
    c.damageCommented = c.sawMessage92 = c.smallHitSeen = c.hitCommented = 0;
    for (int s = 0; s < 2; s++) {
        if (c.team[s] != nullptr && c.team[s]->activeIndex == c.activeIndex[s]) {
            Announcer_RefreshSide(s);
        }
    }
    if (side != c.lastActingSide) {
        c.lastActingSide = uint8_t(side);
        c.repeatFlag = 0;
    }
    if (move == 185) {
        Sound_PlayMoveEffect(185, species, 10);
    }
    if (!c.keepQueue) {
        Announcer_ClearQueue();
    }
    c.keepQueue = 0;
    c.side[side].recallSaid = 0;
    c.side[side].switchSaid = 0;
    // lastHp still holds the HP from before the move while Hp reads the current value, so 120
    // stored and 75 now means 45 damage. This must run before lastHp is overwritten below. During
    // a repeated move the first result is kept.
    if (!c.repeatFlag) {
        c.savedDamage = int32_t(c.lastHp[o]) - int32_t(Hp(o));
    }
    c.lastDamage = c.savedDamage;
    const uint32_t previous = c.lastHp[o];
    c.lastHp[0] = Hp(0);
    c.lastHp[1] = Hp(1);

    const int32_t e = Announcer_EstimateDamage(side, move);
    // One bit per move, counted from move 1: move 10 is bit 1 of byte 1.
    const bool named = move >= 1 && move <= 256 && (c.movesNamed[(move - 1) >> 3] & (1 << ((move - 1) & 7))) != 0;
    auto name_it = [&] {
        Announcer_WasMoveNamed(move);
        c.outcomeKind = 14;
    };
    // Grades the estimate against maximum HP, not current HP: above 90 percent is kind 1, above 40
    // kind 2, below 1 kind 16, the rest kind 3. An estimate of 45 against 100 gives kind 2.
    auto ratio = [&] {
        const uint32_t m = MaxHp(o);
        if (m == 0) {
            c.outcomeKind = 16;
            return;
        }
        const int64_t p = int64_t(e) * 100 / m;
        if (p > 90) c.outcomeKind = 1;
        else if (p > 40) c.outcomeKind = 2;
        else if (int64_t(e) * 100 < int64_t(m)) c.outcomeKind = 16;
        else c.outcomeKind = 3;
    };
    switch (e) {
        case -11: c.outcomeKind = 14; break;
        case -8: c.outcomeKind = 11; break;
        case -5: c.outcomeKind = 8; break;
        case -6:
            if (named) {
                c.outcomeKind = c.remaining[side] == 1 ? 14 : 9;
            } else {
                name_it();
            }
            break;
        case -10: case -9: case -7: case -4: case -3: case -2: case -1:
            if (named) {
                // Maps the codes onto kinds 4 to 7, 10, 12 and 13; for example -4 becomes 7.
                c.outcomeKind = uint8_t(3 - e);
            } else {
                name_it();
            }
            if (e == -3) {
                // Stored as side + 1 because 0 means no side.
                c.selfFaintSide = uint8_t(side + 1);
            }
            break;
        default:
            // An estimate that would not use up the HP from before the move is graded at once. A
            // finishing one first gets the move named; once it has been named, kind 15 needs the
            // opponent's last member and more than 1.3 times its HP, so over 130 against 100.
            if (e < int32_t(previous)) {
                ratio();
            } else if (!named) {
                name_it();
            } else {
                const int32_t able = c.sharedSides ? c.groupRemaining[o] : c.remaining[o];
                if (able > 1) {
                    ratio();
                } else if (float(e) > 1.3f * float(previous)) {
                    c.outcomeKind = 15;
                } else {
                    ratio();
                }
            }
            break;
    }
    if (e != -5) {
        c.side[side].statState = 0;
    }
}

void Announcer_ReactToEvent(int32_t side, int32_t move, int32_t species, int32_t kind) {
    CommentaryState& c = C();
    if (move == 300 || TableSpecies(species) == 0) {
        return;
    }
    side &= 1;
    switch (kind) {
        case 0:
        case 2:
            c.lastMove = uint16_t(move);
            // A move reaches both this function and Announcer_OnMoveSound; the first to arrive
            // evaluates and sets the toggle, the second only clears it. A second evaluation would
            // find lastHp already updated and measure a damage of 0.
            if (c.evaluationToggle) {
                c.evaluationToggle = 0;
            } else {
                Announcer_EvaluateMove(side, move, TableSpecies(species));
                c.evaluationToggle = 1;
            }
            return;
        case 1:
        case 11: break;
        case 3:
        case 4:
            c.actingSide = uint8_t(side);
            c.side[side].switchSaid = 0;
            if (kind == 3) {
                Announcer_ClearQueue();
            }
            return;
        default: return;
    }
    // A set flag swallows exactly one hit.
    if (c.hitCommented) {
        c.hitCommented = 0;
        return;
    }
    c.lastHitMove = uint8_t(move);
    const int32_t pct = Announcer_DamagePercent(side);
    const int32_t effect = Move_GetEffect(move);
    if (In(effect, {29, 44, 77, 104, 154})) {
        if (!c.damageCommented) {
            Announcer_ClearQueue();
            Announcer_SayPause(25);
        }
    } else {
        Announcer_SayPause(10);
    }
    auto marked = [move](int32_t set) {
        if (move == 217) {
            Announcer_SayPause(63);
        }
        Announcer_SayFromSet(set);
    };
    // From here side is the member that was hit. The bands are 71 and up, 31 to 70, and 1 to 30
    // percent; kind 15 overrides them. A damage of 0 is remarked on only if the other side chose
    // move 206.
    if (!c.damageCommented) {
        const bool has_hp = Hp(side) != 0;
        if (c.outcomeKind == 15) {
            if (has_hp) {
                Announcer_SayFromSet(768);
            } else {
                marked(620);
            }
            StageEvent(2);
        } else if (pct >= 71) {
            marked(548);
            c.bigHitSeen = 1;
            Announcer_LowHpCheck(side);
            StageEvent(2);
        } else if (pct >= 31) {
            marked(564);
            Announcer_LowHpCheck(side);
            if (!has_hp) {
                StageEvent(2);
            }
        } else if (pct >= 1) {
            if (has_hp) {
                marked(576);
                Announcer_LowHpCheck(side);
            } else {
                Announcer_SayFromSet(628);
                StageEvent(2);
            }
            c.smallHitSeen = 1;
        } else if (ChosenMove(side ^ 1) == 206) {
            Announcer_SayFromSet(784);
        }
    }
    if (move == 18 || move == 46) {
        Announcer_SayFromSet(move == 18 ? 1024 : 1152);
        StageEvent(2);
        c.forcedOut = 1;
    } else if (move == 174 && side != c.moveUserSide) {
        Announcer_SayLine(0x21D6);
    }
    c.damageCommented = 0;
}

void Announcer_OnMoveSound(int32_t side, int32_t move, int32_t species) {
    CommentaryState& c = C();
    if (move == 300 || TableSpecies(species) == 0) {
        return;
    }
    side &= 1;
    if (!c.evaluationToggle) {
        Announcer_EvaluateMove(side, move, TableSpecies(species));
        c.evaluationToggle = 1;
    } else {
        c.evaluationToggle = 0;
    }
    // The first pass speaks and sets repeatFlag; later passes drop the queue and stay silent,
    // while the flag makes the evaluation keep the first damage.
    if (move == 251) {
        if (c.repeatFlag) {
            Announcer_ClearQueue();
            return;
        }
        StageEvent(2);
        c.repeatFlag = 1;
    } else {
        c.repeatFlag = 0;
        if (move == 164) {
            c.moveCommentDone = 1;
            return;
        }
    }
    // Kinds 8 and 11 have no case and leave the move without a line.
    switch (c.outcomeKind) {
        case 0: case 1: case 4: Announcer_SayFromSet(c.bigHitSeen ? 444 : 432); break;
        case 2: Announcer_SayFromSet(416); break;
        case 6: Announcer_SayLine(0x21B6); StageEvent(2); break;
        case 9: Announcer_SayLine(0x201F); StageEvent(2); break;
        case 14:
            // The name lines follow move order: move 1 is 0x3000 and move 226 is 0x30E1.
            Announcer_SayLine(0x3000u + uint32_t(move - 1));
            if (move == 226) {
                Announcer_SayPause(6);
                Announcer_SayFromSet(896);
                // switchByMove silences the next summary's remarks in Announcer_BetweenTurns.
                c.switchByMove = 1;
                c.switchExpected = 1;
            }
            break;
        case 15: Announcer_SayFromSet(c.side[c.actingSide & 1].cooldownB ? 464 : 452); break;
        case 3: case 5: case 7: case 10: case 12: case 13: case 16:
            if (c.turnCount == 1) {
                Announcer_SayFromSet(c.moveCommentDone ? 392 : 384);
            } else {
                Announcer_SayFromSet(400);
            }
            break;
        default: break;
    }
    c.moveCommentDone = 1;
}
