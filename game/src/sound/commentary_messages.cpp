// The commentary on the messages of a turn step: send-outs, recalls and faints are commented at
// once; the other message ids are collected and read in order after the step's list, most of them
// ending the reading with a comment, some only setting flags for the closing damage and
// stat-stage remarks.
#include <algorithm>
#include <iterator>
#include <initializer_list>

#include "sound/commentary.h"
#include "sound/commentary_view.h"
#include "sound/game_sound.h"

using namespace CommentaryView;

namespace {

// Every function here works on this one global state: the send-out, recall and faint handlers
// leave flags in it that later calls read, so the same event can draw a different comment
// depending on what came before it.
CommentaryState& C() {
    return gCommentary;
}

bool HasType(int32_t side, uint8_t type) {
    const BattleFighter& f = C().fighterCopy[side & 1];
    return f.type1 == type || f.type2 == type;
}
// hp below pct % of max.
bool Below(uint32_t hp, uint32_t max, uint32_t pct) {
    return hp * 100 < max * pct;
}

void E2() {
    Sound_SendStageEvent(2, 0);
}
// Makes the current stat stages the new baseline. StatRiseRemark and ClosingRemarks find risen and
// fallen stats by comparing with it, so a change still counts as new until its entry is copied.
// The side is not masked here and must be 0 or 1.
void RefreshSnapshot(int32_t side) {
    std::copy(std::begin(C().fighterCopy[side].statStages), std::end(C().fighterCopy[side].statStages),
              C().statSnapshot[side]);
}

// Chooses in order of priority: a fixed set if a switch message was already commented, then a line
// for both sides being down to a last, nearly beaten fighter, then one by message. Message 66
// keeps its own flag, while 84, 90 and 109 share one, so after any of those three the others also
// count as repeats for that side.
void SwitchComment(int32_t p, int32_t message) {
    CommentaryState& c = C();
    CommentarySide& s = c.side[p];
    if (c.switchCommented) {
        Set(1288);
    } else if (AbleCount(0) < 2 && AbleCount(1) < 2 && Below(Hp(0), MaxHp(0), 10) && Below(Hp(1), MaxHp(1), 10)) {
        Say(0x21AE);
    } else {
        switch (message) {
            case 66: Set(s.switchSaid2 ? 1112 : 1104); break;
            case 84: if (s.switchSaid) Set(1080); else Say(0x21A9); break;
            case 90: if (s.switchSaid) Set(1080); else Say(0x21CF); break;
            case 109: Set(s.switchSaid ? 1080 : 1072); break;
            case 168: Set(s.sleepCounter < 3 ? 1088 : 1096); break;
            default: break;
        }
    }
    // The flags are set whichever branch spoke, so a message that drew one of the general comments
    // above still counts as said for its side.
    c.switchCommented = 1;
    if (message == 66) {
        s.switchSaid2 = 1;
    } else if (message == 84 || message == 90 || message == 109) {
        s.switchSaid = 1;
    }
}

// The first call picks 648 and starts the cooldown. A call while it is still nonzero picks 744 and
// records that the remark was made; either way the cooldown goes back to 2.
void CooldownBRemark(int32_t p) {
    CommentarySide& s = C().side[p];
    if (s.cooldownB) {
        Set(744);
        s.remarkMade = 1;
    } else {
        Set(648);
    }
    s.cooldownB = 2;
}

// Messages 85-87: the remark on a likely knock-out.
void KnockOutRemark(int32_t p, bool eighty_seven) {
    CommentaryState& c = C();
    CommentarySide& s = c.side[p];
    const bool kind15 = c.outcomeKind == 15;
    if (s.cooldownB) {
        Set(kind15 ? 696 : 680);
        s.remarkMade = 1;
    } else if (kind15) {
        Set(688);
    } else {
        // Set 736 is reached only through message 87, with no cooldown running, an outcome kind
        // other than 15, and an opponent whose chosen move is not 73.
        Set(eighty_seven && ChosenMove(p ^ 1) != 73 ? 736 : 672);
    }
    s.cooldownB = 2;
}

// Gives a remark a single chance: the flag is set even when the coin toss fails or message 35 has
// silenced it, so a later call with the same flag stays quiet. The random number is drawn only if
// the first two tests pass.
void SaidOnce(uint8_t& flag, int32_t set) {
    if (!flag && !C().message35Seen && Announcer_Random() % 2 == 0) {
        Set(set);
    }
    flag = 1;
}

// Steps statState forward on successive rises, so repeated boosts get different comments. Starting
// at 0, with the opponent's state below 3, it goes 0, 3, 4, 5 and so on: the first two rises are
// described by stat, the third says 0x2193, the next three are silent and the seventh says 0x21D4.
void StatRiseRemark(int32_t p, int32_t side, int32_t next) {
    CommentaryState& c = C();
    const int32_t o = p ^ 1;
    CommentarySide& s = c.side[p];
    if (ChosenMove(o) == 207 && side != c.actingSide && s.markC == 0) {
        Say(next == 94 ? 0x2222 : 0x2186);
        // This exit leaves statState alone but refreshes the baseline, so the rise is not counted
        // again by a later comparison.
        RefreshSnapshot(p);
        return;
    }
    const int32_t a = s.statState, b = c.side[o].statState;
    if (b >= 3 && a == 0) {
        Say(0x2192);
        s.statState = 3;
    } else if (a == 1) {
        Set(1280);
        s.statState = 3;
    } else if (a == 0 || a == 2 || a == 3) {
        s.statState = a == 3 ? 4 : 3;
        // The state has already advanced at this point, so a silent return still counts as a rise
        // for the next call.
        if (ChosenMove(p) == 174 && side == c.moveUserSide) {
            return;
        }
        int risen = 0, first = -1;
        for (int k = 0; k < 7; k++) {
            if (c.fighterCopy[p].statStages[k] > c.statSnapshot[p][k]) {
                risen++;
                if (first < 0) first = k;
            }
        }
        if (risen == 1) {
            // Each stat has its own set, eight apart: if only index 2 rose, the set is 1336 + 16 =
            // 1352. Only that entry of the baseline is updated, so a fall in another stat can
            // still be noticed by ClosingRemarks.
            Set(1336 + 8 * first);
            c.statSnapshot[p][first] = c.fighterCopy[p].statStages[first];
        } else if (risen >= 2 && risen <= 6) {
            Say(0x2194);
        } else if (risen == 7) {
            Say(0x21D4);
        }
    } else {
        if (a == 4) Say(0x2193);
        if (a == 8) Say(0x21D4);
        s.statState++;
    }
}

// What the message loop gathers for ClosingRemarks. The flags add up over the list, while variant
// holds one value, so a later variant message replaces an earlier one; 0 means none was seen.
struct Reading {
    bool saw37 = false, saw41 = false, saw68 = false, statFall = false;
    int32_t variant = 0;
};

// Returns 0 when the variant has no line, which callers use as the test for whether to say
// anything. Variants 1, 3, 4, 5 and 6 come from messages 94, 148, 188, 65 and 108.
uint32_t VariantLine(int32_t variant) {
    switch (variant) {
        case 1: return 0x2081;
        case 3: return 0x2082;
        case 4: return 0x2083;
        case 5: return 0x207F;
        case 6: return 0x2080;
        default: return 0;
    }
}

// Makes at most one damage remark, then a separate one on falling stats. For damage, message 41
// outranks 37, which outranks 68, and a variant alone comes last. The limits differ slightly
// between branches: at exactly 30 percent, 41 together with 37 counts as a big hit, but 41 or 37
// alone does not.
void ClosingRemarks(int32_t p, const Reading& r) {
    CommentaryState& c = C();
    CommentarySide& s = c.side[p];
    const int32_t pct = Announcer_DamagePercent(p);
    const bool has_hp = Hp(p) != 0;
    auto last_or = [has_hp](int32_t with_hp, int32_t without) { Set(has_hp ? with_hp : without); };
    if (r.saw41) {
        // The queue has to be emptied before the new remark is added, since clearing it afterwards
        // would drop that remark too.
        Announcer_ClearQueue();
        if (c.outcomeKind == 15) {
            last_or(768, 620);
            E2();
        } else if (r.saw37) {
            if (pct > 29) {
                // The big-hit set depends on time: 496 up to turn 1, and after that 472 if this
                // fighter has been out for more than one turn, otherwise 488.
                Set(c.turnCount > 1 ? (c.turnsOut[p] > 1 ? 472 : 488) : 496);
                c.bigHitSeen = 1;
            } else {
                last_or(588, 628);
            }
            c.damageCommented = 1;
            Announcer_LowHpCheck(p);
            E2();
        } else {
            if (pct > 30) {
                Set(504);
                c.bigHitSeen = 1;
                E2();
            } else if (has_hp) {
                Set(576);
            } else {
                Set(628);
                E2();
            }
            c.damageCommented = 1;
            Announcer_LowHpCheck(p);
        }
    } else if (r.saw37) {
        Announcer_ClearQueue();
        if (c.outcomeKind == 15) {
            last_or(768, 620);
        } else if (pct > 30) {
            Set(520);
            c.bigHitSeen = 1;
        } else {
            last_or(588, 628);
        }
        Announcer_LowHpCheck(p);
        E2();
        c.damageCommented = 1;
    } else if (r.saw68) {
        // Below 30 percent the queue is kept, and a variant's own line is preferred to the general
        // set. From 30 upwards the queue is cleared: 30 to 70 gives 536, or 564 with no hp left,
        // and 71 or more counts as a big hit, unless outcome kind 15 takes over.
        if (pct < 30) {
            if (const uint32_t line = VariantLine(r.variant)) {
                Say(line);
                c.damageCommented = 1;
                E2();
            } else {
                last_or(536, 628);
                c.damageCommented = 1;
            }
        } else {
            Announcer_ClearQueue();
            if (c.outcomeKind == 15) {
                last_or(768, 620);
                E2();
            } else if (pct < 71) {
                last_or(536, 564);
            } else {
                Set(596);
                c.bigHitSeen = 1;
                E2();
            }
            Announcer_LowHpCheck(p);
            c.damageCommented = 1;
        }
    } else if (pct <= 29 && VariantLine(r.variant) != 0) {
        Say(VariantLine(r.variant));
        c.damageCommented = 1;
        E2();
    }
    if (!r.statFall) {
        return;
    }
    if (s.cooldownC) {
        Set(656);
    } else {
        // Indexed by stat-stage position, and the line numbers are not in sequence, so the order
        // of the entries must be kept.
        static constexpr uint32_t kFallLines[7] = {0x2098, 0x2099, 0x209E, 0x209A, 0x209B, 0x209C, 0x209D};
        int fallen = 0, first = -1;
        for (int k = 0; k < 7; k++) {
            if (c.fighterCopy[p].statStages[k] < c.statSnapshot[p][k]) {
                fallen++;
                if (first < 0) first = k;
            }
        }
        // Two or more fallen stats share one line. A single one gets its own line the first time
        // and set 636 after that; statFallSaid is indexed by stat alone, so a fall already named
        // for one side is not named again for the other.
        if (fallen >= 2) {
            Say(0x20A0);
        } else if (c.message141Flag) {
            Set(636);
        } else if (first >= 0) {
            if (!c.statFallSaid[first]) {
                Say(kFallLines[first]);
                c.statFallSaid[first] = 1;
            } else {
                Set(636);
            }
        }
    }
    // Reached even if no stat turned out lower than the baseline or only the cooldown set was
    // used. The refresh keeps the same fall from being reported again at the next reading.
    c.damageCommented = 1;
    s.cooldownC = 2;
    RefreshSnapshot(p);
}

}  // namespace

// Counts the members that can still fight, from the stored total or, when switching is limited to
// a group, by checking hp within the active member's group. With a first group of 3 and 6 members,
// active index 1 looks at 1 and 2, while active index 4 looks at 3 to 5. A null team gives 0, and
// no index reaches 12.
int32_t Announcer_CountAble(const BattleTeamFields* team) {
    if (team == nullptr) {
        return 0;
    }
    if (team->crossSwitchOnly == 0) {
        return team->ableCount;
    }
    int32_t first, last;
    if (team->activeIndex < team->firstGroupSize) {
        first = team->activeIndex;
        last = team->firstGroupSize - 1;
    } else {
        first = team->firstGroupSize;
        last = team->memberCount - 1;
    }
    int32_t n = 0;
    for (int32_t i = std::max(first, 0); i <= last && i < 12; i++) {
        n += team->members[i].hp != 0 ? 1 : 0;
    }
    return n;
}

// Keeps the first nine messages. The ninth goes into slot 8 and raises the count to 9; further
// ones overwrite slot 9, which Announcer_ReactToMessages does not read because it stops at nine.
// The array therefore needs ten slots.
void Announcer_CollectMessage(int32_t message) {
    CommentaryState& c = C();
    c.events[std::clamp(c.eventCount, 0, 9)] = uint16_t(message);
    if (c.eventCount < 9) {
        c.eventCount++;
    }
}

// Notes the newcomer, then comments in up to three steps: its name or a return, a change of team
// group, and one remark on its condition or the match situation. The per-fighter flags are reset
// last because those remarks still read several of them.
void Announcer_OnSendOut(int32_t side, int32_t species) {
    CommentaryState& c = C();
    side &= 1;
    const int32_t o = side ^ 1;
    CommentarySide& s = c.side[side];
    const BattleTeamFields* team = c.team[side];
    if (team == nullptr) {
        return;
    }
    c.turnsOut[side] = 0;
    const uint8_t index = team->activeIndex < 12 ? team->activeIndex : 0;
    const bool first = !c.memberSeen[side][index];
    c.memberSeen[side][index] = 1;
    Announcer_RefreshSide(side);
    RefreshSnapshot(side);
    // The old group is saved before being overwritten so that a change can be detected below. This
    // happens ahead of the early return, so the opening send-outs still record their group for
    // later comparison.
    const uint8_t old_group = s.secondGroup;
    s.secondGroup = team->activeIndex >= team->firstGroupSize;
    if (c.turnCount == 0) {
        return;
    }
    c.lastHp[side] = c.turnStartHp[side] = Hp(side);
    c.moveCommentDone = 0;
    s.sleepCounter = s.afterSleep = 0;
    const uint8_t status = Status(side);
    if (!first) {
        if (c.forcedOut) Set(904);
        else if (status & 0x27) Set(988);
        else Set(968);
    } else {
        c.introSeen = 1;
        // These two ids are given the line of 25, which is 0x313F + 25 = 0x3158. Ids 254 to 278
        // share one line, and the rest are offset by their own number.
        if (species == 300 || species == 279) {
            species = 25;
        }
        Say(species >= 254 && species <= 278 ? 0x3208u : 0x313Fu + uint32_t(species));
        // Lets the level remark be made afresh once a new member is not clearly stronger. Against
        // an opponent at level 50 the limit is about 60, so a newcomer at 55 clears the flag and
        // one at 61 leaves it.
        if (float(Level(o)) * 1.2f >= float(Level(side))) {
            s.lowSaid = 0;
        }
    }
    if (s.secondGroup != old_group) {
        Pause(5);
        Set(888);
    }
    Pause(5);
    // The first matching condition wins: status bits come before low hp, and low hp before the
    // match situation. With one able member left and sides not shared, the whole chain gives way
    // to set 912.
    if (c.sharedSides || c.teamCopy[side].ableCount != 1) {
        if (status & 0x20) {
            Set(920);
        } else if (status & 0x07) {
            Set(928);
            // Restarts the sleep count that was zeroed above, so message 169 can tell how long it
            // has run.
            s.sleepCounter = 1;
        } else if (status & 0x08) {
            Say(0x20B0);
        } else if (status & 0x10) {
            Say(0x20B1);
        } else if (Below(Hp(side), MaxHp(side), 20)) {
            Set(936);
        } else if (!(status & 0x40)) {
            if (s.markB && !c.switchByMove && !c.side[o].markB) {
                Say(0x21EF);
            } else if (c.introSeen && float(Level(o)) * 1.2f < float(Level(side))) {
                if (s.lowSaid) {
                    Set(952);
                } else {
                    Say(0x20B6);
                    s.lowSaid = 1;
                }
            } else if (c.forcedOut) {
                if (Announcer_Random() % 2 == 0) {
                    Say(0x20C4);
                }
            } else if (s.fullSaid) {
                // The next test asks for equal numbers brought and a gap of exactly two, such as 2
                // able against 4, and its remark is made once per side until strongSaid is
                // cleared.
                Set(960);
            } else if (c.introSeen && AbleCount(side) + 2 == AbleCount(o) && !c.sharedSides && !s.strongSaid &&
                       BroughtCount(0) == BroughtCount(1)) {
                Say(0x20B9);
                s.strongSaid = 1;
            } else if (Hp(o) != 0 && Hp(o) * 10 < MaxHp(side)) {
                Set(944);
            }
        }
    } else {
        Set(912);
    }
    s.fullSaid = 0;
    s.cooldownA = s.cooldownB = s.cooldownC = s.cooldownD = s.cooldownE = 0;
    s.statState = 0;
    s.hurtSaid = s.hurtSaid2 = s.message92Said = 0;
    s.switchSaid = s.switchSaid2 = 0;
    s.remarkMade = s.markA = 0;
    // markB carries over to the newcomer only if the switch was caused by a move, so switchByMove
    // must be tested before it is cleared below.
    if (!c.switchByMove) {
        s.markB = 0;
    }
    s.markC = s.markD = 0;
    c.heldItem[side] = HeldItem(side);
    c.forcedOut = c.faintCount = c.switchByMove = 0;
    c.said155 = c.said74 = 0;
    c.message141Flag = 0;
}

// A recall while switchExpected is still set gets its own line; otherwise the choice depends on
// how long the fighter was out and whether this side has already recalled one early. An earlier
// faint silences the lines, but the flags are updated all the same.
void Announcer_OnRecall(int32_t side) {
    CommentaryState& c = C();
    side &= 1;
    CommentarySide& s = c.side[side];
    if (c.switchExpected) {
        if (!c.faintSeen) {
            Say(0x2028);
        }
        if (c.turnsOut[side] < 2) {
            s.recallSaid = 1;
        }
    } else if (c.turnsOut[side] > 1) {
        if (!c.faintSeen) {
            Set(860);
        }
    } else {
        if (!c.faintSeen) {
            Set(s.recallSaid ? 880 : 872);
        }
        s.recallSaid = 1;
    }
    c.switchExpected = 1;
}

// Works from special causes to ordinary ones: message 40, an earlier faint since the last
// send-out, message 92, then the state of the team and the hp at the start of the turn. Faints up
// to turn 1 get set 828 unless one of the listed causes applies.
void Announcer_OnFaint(int32_t side) {
    CommentaryState& c = C();
    side &= 1;
    const int32_t o = side ^ 1;
    CommentarySide& s = c.side[side];
    c.faintSeen = 1;
    s.markB = 0;
    const bool self = c.selfFaintSide != 0;
    if (c.message40First) {
        if (c.faintCount == 0) Set(792); else Say(0x20DE);
    } else if (c.faintCount > 0) {
        if (c.message131Seen) Say(0x20DC); else Set(844);
    } else if (c.sawMessage92) {
        // selfFaintSide holds the side plus one, so 0 can mean that neither side caused its own
        // faint.
        Say(0x20DB);
    } else if (c.turnCount > 1 || c.selfFaintSide == side + 1 || ChosenMove(side) == 174 || HasType(side, 8)) {
        bool done = false;
        if (c.sharedSides) {
            // The last-member line is kept for a side beaten by an opponent who can go on; a
            // self-inflicted faint or markD falls through to the ordinary sets.
            if (Announcer_CountAble(c.team[side]) == 0 && Announcer_CountAble(c.team[o]) != 0 && !self && !s.markD) {
                Pause(70);
                Say(0x20E1);
                done = true;
            }
        } else if (AbleCount(side) == 0 && BroughtCount(side) > 1 && AbleCount(o) != 0 && !self && !s.markD) {
            Pause(70);
            Set(852);
            done = true;
        }
        if (!done) {
            // Already hurt when the turn began, so the time spent out decides the set. The other
            // branch handles a fall from full hp, and there the levels decide: 50 against 61 gives
            // about 60, below 61, and so set 820.
            if (c.turnStartHp[side] < MaxHp(side)) {
                if (c.turnsOut[side] < 13 || self) {
                    Set(792);
                } else if (c.smallHitSeen) {
                    Say(0x20D8);
                } else {
                    Set(836);
                }
            } else if (self || s.markA || ChosenMove(side) == 174 || HasType(side, 8)) {
                Set(792);
            } else {
                s.fullSaid = 1;
                Set(float(Level(side)) * 1.2f >= float(Level(o)) ? 808 : 820);
            }
        }
    } else {
        Set(828);
    }
    // Raised last so that the tests above see only earlier faints. Announcer_OnSendOut sets it
    // back to 0.
    c.faintCount++;
}

// Reads the collected list in order until a message ends it, then lets ClosingRemarks use what was
// gathered. The list is emptied before the side is checked, so a call with an invalid side still
// discards it.
void Announcer_ReactToMessages(int32_t side) {
    CommentaryState& c = C();
    const int32_t count = std::clamp(c.eventCount, 0, 9);
    c.eventCount = 0;
    if (side < 0 || side > 1) {
        return;
    }
    const int32_t p = side, o = side ^ 1;
    CommentarySide& s = c.side[p];
    Reading r;
    auto hp = [&] { c.lastHp[p] = Hp(p); };
    bool ended = false;
    for (int32_t i = 0; i < count && !ended; i++) {
        const int32_t m = c.events[i];
        const int32_t next = i + 1 < count ? c.events[i + 1] : 0;
        // Ending is the default, so a case that only gathers information must set this back to
        // false or the messages after it are not read.
        ended = true;
        switch (m) {
            case 30: Say(0x21C9); E2(); break;
            case 31: hp(); Set(1000); break;
            case 32: case 99: case 118: case 126: case 127: case 140: case 181: case 182:
                Set(s.cooldownA ? 760 : 752);
                s.cooldownA = 2;
                break;
            case 33: Say(0x21DF); c.pendingRemark = 1; break;
            case 34: SaidOnce(c.said34, 1016); break;
            case 35: Set(1008); E2(); c.message35Seen = 1; break;
            case 36:
                if (s.cooldownD) Set(1168); else Say(0x21BC);
                s.cooldownD = 3;
                c.damageCommented = 1;
                E2();
                break;
            case 37: r.saw37 = true; ended = false; break;
            case 38: c.hitCommented = 1; hp(); ended = false; break;
            case 40:
                // Only the first sighting is announced, at countdown 1 or 0. If it was announced
                // at 1, the state is no longer 0, so reaching 0 adds no line and message40First
                // stays unset, which affects the faint comment.
                if (c.message40State == 0 && c.fighterLive[p] != nullptr) {
                    if (c.fighterLive[p]->faintCountdown == 0) {
                        Say(0x21EE);
                        c.message40State = 2;
                        c.message40First = 1;
                    } else if (c.fighterLive[p]->faintCountdown == 1) {
                        Say(0x21ED);
                        c.message40State = 1;
                    }
                }
                if (c.fighterCopy[p].faintCountdown == 0) E2();
                break;
            case 41: r.saw41 = true; ended = false; break;
            case 42: Say(0x21A0); break;
            case 43: case 101: case 166: case 184: case 185:
                // Records who moved and with what, for the move 174 checks under messages 141 to
                // 144. This is the one group that returns outright, so ClosingRemarks is skipped
                // and anything gathered so far is dropped.
                c.moveUserSide = uint8_t(p);
                c.moveUserMove = ChosenMove(p);
                return;
            case 44: hp(); if (Below(Hp(p), MaxHp(p), 20)) Set(1160); break;
            case 45:
                Say(0x21D5);
                c.heldItem[0] = HeldItem(0);
                c.heldItem[1] = HeldItem(1);
                E2();
                break;
            case 46: Say(0x221F); break;
            case 47: Say(0x2220); break;
            case 49: Say(0x21CD); break;
            case 50: Say(0x21CC); break;
            case 51: Set(1024); E2(); break;
            case 53: Set(1176); c.keepQueue = 1; break;
            case 54: Say(0x21C3); c.keepQueue = 1; break;
            case 55: case 81: case 158: case 170: Say(0x21C0); break;
            case 56: c.hitCommented = 1; hp(); Announcer_ClearQueue(); break;
            case 57: Say(0x21DA); E2(); break;
            case 58: Say(0x21E2); c.pendingRemark = 3; break;
            case 59: SaidOnce(c.said59, 1296); break;
            case 60: Say(0x21EB); break;
            case 61: Say(0x21B7); E2(); break;
            case 62: Set(612); E2(); break;
            case 63: Say(0x21EC); E2(); c.side[0].markB = c.side[1].markB = 1; break;
            case 64:
                if (!s.hurtSaid) {
                    Say(0x221C);
                    s.hurtSaid = 1;
                }
                s.markA = 1;
                hp();
                break;
            // Ends the reading without speaking itself; the variant's line is left to
            // ClosingRemarks.
            case 65: r.variant = 5; c.followUpA = 1; break;
            case 66: SwitchComment(p, 66); break;
            case 67: Say(0x21BF); break;
            case 68: r.saw68 = true; ended = false; break;
            case 70: Say(0x21CE); E2(); c.lastHp[0] = Hp(0); c.lastHp[1] = Hp(1); break;
            case 71: Say(0x2221); break;
            case 72:
                // Uses the item noted at the send-out or by message 45, not a fresh look at the
                // fighter. Some items also cancel pending follow-ups, and 109 cancels both.
                switch (c.heldItem[p]) {
                    case 74: Set(1184); break;
                    case 78: Set(1192); break;
                    case 79: Set(1200); c.followUpA = 0; break;
                    case 80: Set(1208); break;
                    case 83: Set(1216); break;
                    case 84: Set(1224); c.followUpB = 0; break;
                    case 109: Set(1232); c.followUpA = c.followUpB = 0; break;
                    case 139: Set(1240); s.markA = 1; hp(); break;
                    case 150: Set(1264); break;
                    case 173: Set(1248); s.markA = 1; hp(); break;
                    case 174: Set(1256); s.markA = 1; hp(); break;
                    default: Say(0x21F1); break;
                }
                break;
            case 73: Say(0x21EA); break;
            case 74:
                if (!c.said74) {
                    Say(0x218F);
                    c.said74 = 1;
                }
                break;
            case 75: Say(0x218D); break;
            case 76: Say(0x218E); break;
            // Same effects as message 119, except that the reading goes on afterwards.
            case 77: Say(0x217B); s.switchSaid2 = 0; c.followUpA = 0; E2(); ended = false; break;
            case 78: case 79: Say(0x217D); s.sleepCounter = 1; s.markA = 1; hp(); break;
            case 80: Say(0x217C); s.markA = 1; hp(); break;
            case 82: Say(0x219F); break;
            // Sets the flag that keeps message 161 from commenting.
            case 83: case 114: case 160: c.message83Seen = 1; ended = false; break;
            case 84: SwitchComment(p, 84); ended = false; break;
            case 85: case 86: KnockOutRemark(p, false); break;
            case 87: KnockOutRemark(p, true); break;
            case 88: Say(0x21C4); break;
            case 89: Say(0x21F4); break;
            case 90: SwitchComment(p, 90); break;
            case 92:
                if (s.message92Said) {
                    Set(1056);
                } else {
                    Set(1048);
                    s.message92Said = 1;
                }
                c.hitCommented = 1;
                c.sawMessage92 = 1;
                hp();
                E2();
                break;
            // Clearing the flag makes the next message 92 count as a first one again.
            case 93: Say(0x21B5); s.message92Said = 0; ended = false; break;
            case 94: r.variant = 1; ended = false; break;
            case 95:
                if (c.heldItem[p] == 109) Set(1232);
                else if (c.heldItem[p] == 83) Set(1216);
                else Say(0x21F1);
                break;
            case 96: case 100: case 110: case 150: case 164: case 165: CooldownBRemark(p); break;
            case 97: Set(1320); break;
            case 98: Set(1328); break;
            case 102: Set(HasType(o, 8) ? 712 : 704); break;
            case 104:
                Say(0x21C8);
                E2();
                // Both sides get a new baseline and no fall cooldown, so later changes are judged
                // from the present stages.
                c.side[0].cooldownC = c.side[1].cooldownC = 0;
                RefreshSnapshot(0);
                RefreshSnapshot(1);
                break;
            case 105:
                if (s.cooldownE) Set(1272); else Say(0x21B9);
                s.cooldownE = 3;
                c.damageCommented = 1;
                E2();
                break;
            case 106: Set(1064); break;
            case 108: r.variant = 6; ended = false; break;
            case 109: SwitchComment(p, 109); break;
            case 112: Say(0x21FB); break;
            case 113: Set(980); E2(); break;
            case 115:
                if (!s.hurtSaid2) {
                    Say(0x21F3);
                    s.hurtSaid2 = 1;
                } else {
                    CooldownBRemark(p);
                }
                break;
            case 116: Say(0x21FC); break;
            case 117: Set(728); break;
            case 119: Say(0x217B); s.switchSaid2 = 0; c.followUpA = 0; E2(); break;
            case 121: Set(1120); break;
            case 122: Say(0x21FD); break;
            case 123: s.markC = 0; Set(1128); break;
            case 124: s.markC = 1; Say(0x21B8); E2(); break;
            case 125:
                Announcer_ClearQueue();
                Pause(25);
                Set(664);
                // Cancels the damage remarks noted earlier in the list, so ClosingRemarks does not
                // clear the queue and lose this comment on their account. A variant or a stat fall
                // already gathered still counts.
                r.saw37 = r.saw41 = r.saw68 = false;
                break;
            case 128: Say(0x2200); break;
            case 129:
                if (c.lastHitMove == 248) {
                    Say(0x2201);
                    E2();
                    // Used up once spoken; without a matching last hit the message is passed over
                    // and the reading goes on.
                    c.lastHitMove = 0;
                } else {
                    ended = false;
                }
                break;
            case 130: Say(0x2202); break;
            case 132: Say(0x2204); break;
            case 134: Say(0x2205); break;
            case 131: Say(0x2203); E2(); c.message131Seen = 1; break;
            case 133: Say(0x21C5); break;
            case 135:
                if (p == c.actingSide && ChosenMove(p) == 150) {
                    Set(1136);
                } else {
                    Set(s.cooldownA ? 760 : 752);
                    s.cooldownA = 2;
                }
                break;
            case 137: Set(1152); E2(); break;
            case 138: Say(0x21E0); E2(); c.message35Seen = 1; break;
            case 178: Say(0x21E4); E2(); c.message35Seen = 1; break;
            case 139: Set(1144); hp(); break;
            case 141: case 142:
                // A drop on the side that used move 174 is treated as part of that move: it is
                // commented here and the baseline refreshed. Any other drop is left for
                // ClosingRemarks.
                if (ChosenMove(p) == 174 && p == c.moveUserSide) {
                    if (s.statState) Set(1280); else Say(0x21D9);
                    RefreshSnapshot(p);
                    c.message141Flag = 1;
                    s.statState = 3;
                } else {
                    r.statFall = true;
                    ended = false;
                }
                break;
            case 143: case 144: StatRiseRemark(p, side, next); break;
            case 145: Say(0x221D); break;
            case 146: case 147: Say(0x221E); break;
            case 148: r.variant = 3; ended = false; break;
            case 149: Set(720); break;
            case 151: Say(0x2209); break;
            case 152: Say(0x220F); break;
            case 153: Set(1264); break;
            case 154:
                if (s.cooldownB) {
                    Set(744);
                    s.remarkMade = 1;
                } else {
                    Say(0x220B);
                }
                s.cooldownB = 2;
                break;
            case 155:
                if (!c.said155) {
                    Say(0x2190);
                    c.said155 = 1;
                }
                break;
            case 157: Say(0x2208); E2(); break;
            case 159: Say(0x21A1); ended = false; break;
            case 161:
                if (!c.message83Seen) {
                    Set(1392);
                    hp();
                }
                break;
            case 162: case 171: Say(0x219E); break;
            case 163: Say(0x21F2); break;
            case 167:
                // afterSleep is set to 3 by message 169, so a new sleep while it is still nonzero
                // gets the line for a repeat and starts no follow-up.
                if (s.afterSleep == 0) {
                    Say(0x207D);
                    c.followUpB = 1;
                } else {
                    Say(0x207E);
                }
                E2();
                s.sleepCounter = 1;
                break;
            case 168:
                if (c.notedMove[p] != 214) SwitchComment(p, 168);
                break;
            case 169:
                // A count of 1 gives 0x217A, 5 or more gives 0x2179, and anything else, 0
                // included, gives 0x2178. The count must be read before it is cleared on the next
                // line.
                Say(s.sleepCounter == 1 ? 0x217A : s.sleepCounter > 4 ? 0x2179 : 0x2178);
                s.sleepCounter = 0;
                s.afterSleep = 3;
                E2();
                break;
            case 172: Say(0x220C); E2(); break;
            case 173: Say(0x220D); E2(); break;
            case 174: Set(1032); break;
            case 175: case 190: s.markA = 1; hp(); ended = false; break;
            case 176: Say(0x21E7); c.pendingRemark = 2; break;
            case 177: SaidOnce(c.said177, 1304); break;
            case 179: Set(1312); s.markD = 1; hp(); break;
            case 180: Set(1040); break;
            case 183: Say(0x220E); E2(); c.message83Seen = 1; break;
            case 186: Say(0x2078); break;
            // Unlike messages 175 and 190, the mark goes to the other side, while the hp is noted
            // for this one.
            case 187: c.side[o].markA = 1; hp(); ended = false; break;
            case 188: r.variant = 4; ended = false; break;
            case 189: hp(); ended = false; break;
            case 191: Set(704); break;
            default: ended = false; break;
        }
    }
    // Runs after a comment has ended the loop as well as when the list runs out, so a flag
    // gathered before that comment can still add a remark.
    ClosingRemarks(p, r);
}
