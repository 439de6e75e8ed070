// The commentary that frames a battle: the intro line on the presentation's first frame, the
// summary while the players choose their commands (then the end marker that lets the waiting
// lines start), the bookkeeping when a turn is carried out, and the lines at the battle's end.
#include <algorithm>
#include <iterator>

#include "game_link.h"
#include "pending/pending.h"
#include "sound/commentary.h"
#include "sound/commentary_view.h"
#include "sound/driver.h"
#include "sound/game_sound.h"
#include "sound/sound_hooks.h"

using namespace CommentaryView;

namespace {

// The remarks between turns and the per-turn bookkeeping share gCommentary. Announcer_TurnEvent is
// called with a nonzero argument when commands open, where it refreshes the copies and counts
// before Announcer_BetweenTurns picks a remark from them, and with 0 when the turn is carried out,
// where it clears the flags that remark was based on. The start and end functions read the stage
// fields instead.
CommentaryState& C() {
    return gCommentary;
}

// HP as a percentage of the maximum (a maximum of 0 counts as 1).
int32_t Percent(int32_t side) {
    const uint32_t max = std::max<uint32_t>(MaxHp(side), 1);
    return int32_t(Hp(side) * 100 / max);
}

void Pair(uint32_t a, uint32_t b, int32_t pause = 6) {
    Say(a);
    Pause(pause);
    Say(b);
}

void GreetingSet() {
    Pause(10);
    Set(C().kindOneStage ? 44 : 60);
}

// Three times in four a single line from set 360, otherwise a longer chain of fixed lines that
// ends in set 376.
void TypeRemark() {
    if ((Announcer_Random() & 3) != 0) {
        Set(360);
    } else {
        Pair(0x2153, 0x2154, 10);
        Pause(6);
        Say(0x2155);
        Pause(6);
        Set(376);
    }
}

void SharedSidesRemark() {
    const BattleFighter& a = C().fighterCopy[0];
    const BattleFighter& b = C().fighterCopy[1];
    const bool shared_type = a.type1 == b.type1 || a.type1 == b.type2 || a.type2 == b.type1 || a.type2 == b.type2;
    if (!shared_type) {
        TypeRemark();
        return;
    }
    const uint32_t lo = std::min(Level(0), Level(1)), hi = std::max(Level(0), Level(1));
    // Levels within a factor of 1.2 count as even: 50 against 60 gets the greeting set, 50 against
    // 61 a remark on the gap.
    if (float(lo) * 1.2f >= float(hi)) {
        GreetingSet();
    } else if (Announcer_Random() % 2 == 0) {
        Pair(0x2151, 0x2152);
        Pause(6);
        Set(376);
    } else {
        Set(368);
    }
}

// Right after a fainted member was replaced: the members left on each side.
void ReplacedRemark() {
    CommentaryState& c = C();
    if (c.sharedSides) {
        SharedSidesRemark();
        return;
    }
    // Indexed by the able count of side 0, then side 1, each less one: one left against three
    // gives 0x2135 and 0x213C. The zero pair at three against three means no remark and falls
    // through to the greeting set.
    static constexpr uint32_t kPairs[3][3][2] = {
        {{0x2137, 0x213E}, {0x2136, 0x213D}, {0x2135, 0x213C}},
        {{0x2134, 0x213A}, {0x2133, 0x213F}, {0x2132, 0x213B}},
        {{0x2131, 0x2139}, {0x2130, 0x2138}, {0, 0}},
    };
    const int32_t r0 = AbleCount(0), r1 = AbleCount(1);
    if (r0 < 1 || r0 > 3) {
        SharedSidesRemark();
    } else if (r1 >= 1 && r1 <= 3 && kPairs[r0 - 1][r1 - 1][0] != 0) {
        Pair(kPairs[r0 - 1][r1 - 1][0], kPairs[r0 - 1][r1 - 1][1]);
    } else {
        GreetingSet();
    }
}

void FaintedRemark(int32_t leading, int32_t trailing) {
    CommentaryState& c = C();
    if (c.turnCount == 1 && c.faintCount != 2) {
        Set(132);
        return;
    }
    if (c.faintCount == 2) {
        Set(296);
        return;
    }
    // The side whose member has fainted; side 0 is taken if both have.
    const int32_t d = Hp(0) == 0 ? 0 : 1;
    if (c.side[d].lowSaid && c.side[d].fullSaid) {
        Set(336);
    } else if (AbleCount(leading) == 1) {
        Set(280);
    } else {
        // f is the side that has lost fewer members, side 1 on a tie. Set 328 needs f to have lost
        // none and the other side at least two, by turn 6 at the latest, with f's turnsOut no more
        // than two behind the turn count: at least 3 on turn 5.
        const int32_t f = BroughtCount(0) - AbleCount(0) < BroughtCount(1) - AbleCount(1) ? 0 : 1;
        const int32_t g = f ^ 1;
        if (AbleCount(f) != BroughtCount(f) || BroughtCount(g) - AbleCount(g) < 2 || c.turnCount > 6 ||
            c.turnsOut[f] < c.turnCount - 2) {
            if (AbleCount(trailing) == 1 && Hp(trailing) == 0) {
                Set(272);
            } else {
                Set(AbleCount(leading) - AbleCount(trailing) < 2 ? 140 : 256);
            }
        } else {
            Set(328);
        }
    }
}

// Runs only when both members in play have HP left. The tests are in order of priority, so an
// expected switch or a follow-up hides any remark on the HP.
void HealthyRemark(int32_t trailing) {
    CommentaryState& c = C();
    const int32_t p0 = Percent(0), p1 = Percent(1);
    if (c.switchExpected) {
        Set(288);
    } else if (c.followUpB) {
        Set(344);
    } else if (c.followUpA) {
        Set(352);
    } else if (p0 > 70 && p1 > 70 && Hp(0) < MaxHp(0) && Hp(1) < MaxHp(1)) {
        Set(208);
    } else {
        // h is the side with the higher HP percentage, side 0 on a tie, and k the other.
        const int32_t h = p0 < p1 ? 1 : 0, k = h ^ 1;
        const int32_t ph = h == 0 ? p0 : p1, pk = k == 0 ? p0 : p1;
        // The percentages alone would ignore size, so the raw HP must also be under 0.3 of the
        // other's: 30 HP against 120 passes, 40 against 120 does not.
        if (ph > 70 && pk <= 19 && float(Hp(k)) < 0.3f * float(Hp(h))) {
            Set(AbleCount(trailing) == 1 && (p0 < p1) == (AbleCount(0) < AbleCount(1)) ? 264 : 216);
        } else if (p0 > 19 || p1 > 19) {
            switch (c.pendingRemark) {
                case 1: Say(0x2164); break;
                case 2: Say(0x2165); break;
                case 3: Say(0x2166); break;
                default:
                    if (c.side[0].remarkMade && c.side[1].remarkMade) {
                        Set(304);
                    } else if (c.turnCount == 1 && c.side[0].statState && c.side[1].statState) {
                        Set(312);
                    } else {
                        Pause(10);
                        // Each timer line has a window of elapsed time and is said once. With a
                        // limit of 1000, an elapsed 200 falls in the first window. A window that
                        // no summary falls into is skipped, not made up later. A limit of 0 means
                        // no timer and also guards the division.
                        const float x = c.timerLimit != 0 ? float(c.timerElapsed) / float(c.timerLimit) : 0.0f;
                        if (c.timerLimit != 0 && x > 0.1f && x < 0.3f && !c.timerSaid[0]) {
                            Say(0x2223);
                            c.timerSaid[0] = 1;
                        } else if (c.timerLimit != 0 && x > 0.5f && x < 0.55f && !c.timerSaid[1]) {
                            Say(0x2224);
                            c.timerSaid[1] = 1;
                        } else if (c.timerLimit != 0 && x > 0.85f && x < 0.98f && !c.timerSaid[2]) {
                            Say(0x2225);
                            c.timerSaid[2] = 1;
                        } else {
                            Set(c.kindOneStage ? 44 : 60);
                        }
                    }
                    break;
            }
        } else {
            // Reached when both members are at 19 percent or less; set 232 needs each to be its
            // side's last and free of any status.
            const bool last = AbleCount(0) == 1 && AbleCount(1) == 1 && Member(0) != nullptr && Member(1) != nullptr &&
                              Member(0)->status == 0 && Member(1)->status == 0;
            Set(last ? 232 : 224);
        }
    }
}

}  // namespace

void Announcer_BetweenTurns() {
    CommentaryState& c = C();
    // faintSeen is dropped once both members have been out for more than one turn, so the remark
    // on a replacement is not made late.
    if (c.turnsOut[0] > 1 && c.turnsOut[1] > 1) {
        c.faintSeen = 0;
        c.introSeen = 0;
    }
    Pause(15);
    // turnCount is still 0 while the first commands are chosen, so nothing has happened yet to sum
    // up. The end marker below is queued even when the remarks are skipped.
    if (!c.switchByMove && c.turnCount != 0) {
        const int32_t leading = AbleCount(0) < AbleCount(1) ? 1 : 0, trailing = leading ^ 1;
        // A fainted member still in play comes before faintSeen, which is used up by one remark
        // after the replacement.
        if (Hp(0) == 0 || Hp(1) == 0) {
            FaintedRemark(leading, trailing);
        } else if (c.faintSeen) {
            c.faintSeen = 0;
            ReplacedRemark();
        } else {
            HealthyRemark(trailing);
        }
        if (c.kindOneStage) {
            const uint8_t weather = c.setup != nullptr ? c.setup->weather : 0;
            static constexpr uint32_t kWeatherLines[3][2] = {{0x215E, 0x215F}, {0x2162, 0x2163}, {0x2160, 0x2161}};
            // The range check keeps weather - 1 inside both three-entry arrays, and each weather
            // is described once.
            if (weather >= 1 && weather <= 3 && !c.weatherSaid[weather - 1]) {
                c.weatherSaid[weather - 1] = 1;
                Pause(200);
                Pair(kWeatherLines[weather - 1][0], kWeatherLines[weather - 1][1], 10);
            }
            // The random number is drawn first, so it is consumed on the early turns too.
            if (Announcer_Random() % 15 == 1 && c.turnCount > 2) {
                Pause(200);
                Set(76);
                Pause(10);
                Set(c.stageArg == 8 ? 112 : 92);
            }
        }
    }
    Pause(600);
    Announcer_SayLine(kCommentEnd);
}

void Announcer_TurnEvent(int32_t commandsOpen) {
    CommentaryState& c = C();
    if (commandsOpen) {
        Sound_PlayEventEffect(kSoundEventNone);
        c.awaitingCommands = 1;
        c.idleFrames = 0;
        c.queueDrained = 0;
        for (int s = 0; s < 2; s++) {
            if (c.team[s] == nullptr) {
                continue;
            }
            // The refresh and the HP stored here are the baseline from which
            // Announcer_EvaluateMove measures the first move's damage. A bound team must come with
            // a bound member, since member is read without a test of its own.
            Announcer_RefreshSide(s);
            c.teamCopy[s] = *c.team[s];
            c.heldItem[s] = c.member[s]->held_item;
            c.lastHp[s] = c.member[s]->hp;
        }
        // Settled only before the first turn, and ahead of the counts below because groupRemaining
        // is filled only for shared sides.
        if (c.turnCount == 0 && c.team[0] != nullptr && c.team[1] != nullptr) {
            c.sharedSides = c.team[0]->crossSwitchOnly != 0 || c.team[1]->crossSwitchOnly != 0;
        }
        for (int s = 0; s < 2; s++) {
            c.remaining[s] = uint8_t(AbleCount(s));
            if (c.sharedSides) {
                c.groupRemaining[s] = uint8_t(Announcer_CountAble(c.team[s]));
            }
        }
        const uint8_t weather = c.setup != nullptr ? c.setup->weather : 0;
        Sound_SendStageEvent(weather == 1 ? 27 : weather == 3 ? 28 : 0, 0);
        Announcer_BetweenTurns();
        // Snapshots are taken after the summary, so the summary still sees the previous turn's
        // values.
        for (int s = 0; s < 2; s++) {
            c.turnStartHp[s] = Hp(s);
            std::copy(std::begin(c.fighterCopy[s].statStages), std::end(c.fighterCopy[s].statStages),
                      c.statSnapshot[s]);
        }
        c.forcedOut = 0;
        return;
    }
    c.awaitingCommands = 0;
    c.idleFrames = 0;
    c.queueDrained = 0;
    c.moveCommentDone = c.switchCommented = c.switchExpected = c.damageCommented = c.keepQueue = 0;
    c.lastMove = 0;
    c.lastHitMove = 0;
    c.message40State = c.message40First = c.message131Seen = 0;
    c.repeatFlag = c.said155 = c.said74 = c.followUpA = c.followUpB = c.pendingRemark = 0;
    c.message83Seen = c.hitCommented = c.message35Seen = c.faintCount = c.sawMessage92 = c.smallHitSeen = 0;
    c.bigHitSeen = c.evaluationToggle = c.selfFaintSide = c.message141Flag = 0;
    // 255 matches neither side, so the turn's first move always counts as a change of acting side
    // and clears repeatFlag.
    c.lastActingSide = 255;
    Sound_StopStageEvent(0);
    // Drops what is left of the summary before any line for the new turn is queued.
    Announcer_ClearQueue();
    if (c.presentationStarted && !Announcer_IsSpeaking()) {
        if (Hp(0) == 0 || Hp(1) == 0) {
            Pause(5);
            Set(32);
        } else if (Announcer_Random() % 3 == 1) {
            Pause(5);
            Set(16);
        }
    }
    c.turnCount++;
    for (CommentarySide& s : c.side) {
        const int i = int(&s - c.side);
        c.turnsOut[i]++;
        for (uint8_t* v : {&s.cooldownD, &s.cooldownE, &s.cooldownC, &s.cooldownA, &s.cooldownB, &s.afterSleep}) {
            if (*v != 0) {
                (*v)--;
            }
        }
        // Values above 2 fall straight to 1, then to 0, so a state of 3 is gone after two turns,
        // just like a state of 2.
        if (s.statState > 2) {
            s.statState = 1;
        } else if (s.statState != 0) {
            s.statState--;
        }
        // 0 means not counting; a running counter stops at 126.
        if (s.sleepCounter >= 1 && s.sleepCounter <= 125) {
            s.sleepCounter++;
        }
        s.remarkMade = 0;
        s.markD = 0;
    }
}

void Announcer_OnPresentationStart() {
    CommentaryState& c = C();
    c.presentationStarted = 1;
    // Takes precedence over the stage type and argument, which are not looked at in that case.
    if (SoundHooks_ExtraStageTake() != 0) {
        Pair(0x3115, 0x3113);
        return;
    }
    const int32_t t = c.stageType, a = c.stageArg;
    auto intro = [](int32_t index) {
        const int32_t n = int32_t(sizeof AnnouncerBattleIntroLines / sizeof AnnouncerBattleIntroLines[0]);
        // An index outside the table uses entry 0, and an entry of 0 stays silent.
        const uint16_t line = AnnouncerBattleIntroLines[index >= 0 && index < n ? index : 0];
        if (line != 0) {
            Say(line);
        }
    };
    if (a == 40) {
        Say(0x3117);
    } else if (t >= 10 && t <= 15) {
        intro(Sound_StageMusicIndex(t, a));
    } else {
        if (a == 11) {
            Say(0x3116);
            Pause(6);
        } else if (a == 10) {
            Say(0x310C);
            Pause(6);
        }
        if (t == 17) {
            Say(0x3114);
        } else if (t == 16) {
            Say(0x3115);
        } else {
            // Argument 11 has had its own opening line above and shares the table entry of
            // argument 10.
            intro(Sound_StageMusicIndex(t, a == 11 ? 10 : a));
        }
    }
}

void Announcer_OnBattleWon() {
    CommentaryState& c = C();
    c.sharedSides = 0;
    const int32_t t = c.stageType, a = c.stageArg;
    if (t != 19) {
        Sound_SendStageEvent(70, 0);
    }
    Sound_SendStageEvent(3, 0);
    if (t != 19) {
        Music_Start(38);
    }
    uint32_t line = 0x20A6;
    // With no able member left on side 0, the default line stays whatever the stage.
    if (AbleCount(0) != 0) {
        if (t >= 0 && t <= 9) {
            line = a == 8 ? 0x20A7 : 0x20A6;
        } else if (t == 10) {
            // The mask holds one bit per stageArg from 0 to 23. For 4 the shifted mask is 0x92349,
            // which is odd, so 0x20A8 is said; for 5 it is even and the default stays. The bound
            // keeps the shift within the mask's width.
            line = a <= 23 && ((0x923492u >> a) & 1) != 0 ? 0x20A8 : 0x20A6;
        } else if (t == 12) {
            line = 0x20A9;
        } else if (t == 13) {
            line = 0x20A8;
        } else if (t == 14) {
            line = 0x20AA;
        }
    }
    Say(line);
}

// The turn bookkeeping has to run first: it stops the stage event and clears the queue, which
// would otherwise undo the event and the line sent after it.
void Announcer_OnBattleEndQuiet() {
    C().sharedSides = 0;
    Announcer_TurnEvent(0);
    Sound_SendStageEvent(3, 0);
    Say(0x2226);
}

// Made for polling: it answers true for at most 360 calls in a row, so a line that never finishes
// cannot hold up the end. The next answer is false and resets the count, after which a new run of
// waiting can begin.
bool Announcer_IsBusyAtEnd() {
    CommentaryState& c = C();
    const bool busy = Announcer_IsSpeaking() || Announcer_LinePending(1) ||
                      (Announcer_IsLive() && c.queueRead < c.queueWritten);
    if (busy && c.busyAnswers < 360) {
        c.busyAnswers++;
        return true;
    }
    c.busyAnswers = 0;
    return false;
}
