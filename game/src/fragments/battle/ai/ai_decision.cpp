// The computer player's decision: the candidates a side may choose, their stay-or-switch values,
// the choice with its tie-breaks and the planned command for the side's input.
#include <cstdint>
#include <cstring>

#include "data/species.h"
#include "fragments/battle/ai/battle_ai.h"
#include "battle_records/battle_records.h"
#include "fragments/battle/base/overlay_variables.h"
#include "graphics/vectors.h"

namespace {

// Turns the marked candidates of one side into a single planned command. Candidates lie in one
// table of 24, indexed 4 * member + move slot, so index / 4 names the member and index % 4 the
// slot. BattleAi_Decide runs the whole chain: it refreshes what is known, marks the enabled
// candidates, has them simulated, adds the effect and stay values, sums a total for each and hands
// over to BattleAi_ChooseAction, which writes the command into the side's input. The flags written
// while marking steer every later step, so marking has to come first. The random word drawn here
// holds until the next decision.
uint32_t gRandomWord;
BATTLE_OVERLAY_VARIABLE(gRandomWord);

// any_move waives only the PP test, for a fighter with no usable move left; an empty slot and the
// disabled move stay refused.
bool SlotUsable(const BattleFighter& f, int32_t slot, bool any_move) {
    uint8_t move = f.moves[slot];
    if (move == 0) return false;
    // The PP byte's top two bits count PP-ups: a slot whose low six bits are 0 has no PP left
    // even with PP-ups, as the command input (which refuses it) and the turn's move resolution
    // (which uses move 165 for it) read it. Taken as usable, it would plan a move the input refuses.
    if ((f.pp[slot] & 0x3F) == 0 && !any_move) return false;
    return move != f.disabledMove;
}

// Effects that BattleAi_MarkCandidates withholds in its first pass from a side with no other able
// fighter; its second pass lets them through if nothing else was enabled.
bool LastFighterMove(int32_t move) {
    int32_t e = Move_GetEffect(move);
    return e == 7 || e == 98 || e == 114;
}

// The meaning sits in the high four bits of both bytes and the low three bits are random, so
// readers have to mask them off. Kind 0x20 with value 2 gives a menu byte of 0x20 to 0x27 and a
// choice byte of 0x20 to 0x27.
void WriteCommand(int32_t side, uint8_t kind, int32_t value) {
    BattleSideInput& input = gBattle.input[side];
    input.plannedMenu = uint8_t(kind | (Rand_Next() & 7));
    input.plannedChoice = uint8_t((value << 4) | (Rand_Next() & 7));
}

// The first member a replacement may send in; 0 outside a replacement or when there is none.
int32_t FirstReplacement(int32_t side) {
    const BattleTeamFields& team = *gBattle.team[side];
    if (gBattle.input[side].commandKind != 5) return 0;
    // A fainted member, an empty entry and the fighter in play are passed over. The result 0 can
    // also mean that member 0 was found.
    for (int32_t e = 0; e < team.broughtCount && e < 6; e++) {
        if (e != team.activeIndex && team.members[e].species != 0 && team.members[e].hp != 0) return e;
    }
    return 0;
}

// Each ordinary move slot gets a random draw and the highest wins. A low-value slot is taken only
// while nothing else has been found, without a draw, and the first ordinary slot after it replaces
// it whatever its draw.
int32_t RandomSlot(int32_t side) {
    const BattleTeamFields& team = *gBattle.team[side];
    int32_t chosen = -1;
    uint32_t best_draw = 0;
    bool chosen_low = false;
    for (int32_t i = 0; i < 4; i++) {
        const AiCandidate& c = *BattleAi_GetCandidate(4 * team.activeIndex + i);
        if ((c.flags & kAiEnabled) == 0 || (c.flags & kAiSwitch) != 0) continue;
        if (c.flags & kAiLowValue) {
            if (chosen < 0) {
                chosen = i;
                chosen_low = true;
            }
            continue;
        }
        uint32_t draw = Rand_Next();
        if (chosen < 0 || chosen_low || draw > best_draw || (draw == best_draw && (Rand_Next() & 1) != 0)) {
            chosen = i;
            chosen_low = false;
            best_draw = draw;
        }
    }
    return chosen < 0 ? 0 : chosen;
}

}  // namespace

uint32_t BattleAi_GetRandomWord() { return gRandomWord; }

void BattleAi_Reset() {
    BattleAi_ClearView();
    for (int32_t n = 0; n < 24; n++) *BattleAi_GetCandidate(n) = AiCandidate{};
    BattleAi_SetSwitchPrediction(0, 0);
    std::memset(BattleAi_GetKnowledge(0), 0, sizeof(AiKnowledgeSide));
    std::memset(BattleAi_GetKnowledge(1), 0, sizeof(AiKnowledgeSide));
    // Runs after the clearing above, which would otherwise wipe whatever it sets up.
    BattleAi_InitKnowledge();
}

void BattleAi_MarkCandidates(int32_t side) {
    side &= 1;
    const BattleTeamFields& team = *gBattle.team[side];
    const BattleTeamFields& other = *gBattle.team[1 - side];
    const BattleFighter& f = team.fighter;
    uint8_t kind = gBattle.input[side].commandKind;
    uint8_t other_kind = gBattle.input[1 - side].commandKind;
    // Flags left from an earlier decision would keep dead candidates alive, so all 24 are cleared
    // before any is set.
    for (int32_t n = 0; n < 24; n++) BattleAi_GetCandidate(n)->flags = 0;
    bool any_move = !BattleFighter_HasUsableMove(side);
    bool enabled = false;
    int32_t active = team.activeIndex;
    if (kind != 5 && active < 6) {
        for (int32_t slot = 0; slot < 4; slot++) {
            if (!SlotUsable(f, slot, any_move)) continue;
            if (team.ableCount > 1 || !LastFighterMove(f.moves[slot])) {
                BattleAi_GetCandidate(4 * active + slot)->flags = kAiEnabled;
                enabled = true;
            }
        }
    }
    // Reasons not to switch by choice. They don't hold back a replacement, because kind 5 is
    // tested before this value is looked at.
    bool blocked = (other.fighter.substatus17 & kSub17HoldsFoe) != 0 || f.trapTurns != 0 ||
                   BattleAi_PersonalityFlag(side, kAiNeverSwitch);
    if (kind != 2) {
        for (int32_t e = 0; e < 6 && e < team.broughtCount; e++) {
            if (e == active || team.members[e].hp == 0) continue;
            for (int32_t slot = 0; slot < 4; slot++) {
                // A switch is entered once for each move the member has, without a PP test; a
                // member with no moves gets no candidate at all.
                if (team.members[e].moves[slot] == 0) continue;
                uint8_t flags;
                if (kind == 5) {
                    flags = other_kind == 5 ? 15 : 7;
                } else if (!blocked) {
                    flags = 3;
                } else {
                    continue;
                }
                BattleAi_GetCandidate(4 * e + slot)->flags = flags;
                enabled = true;
            }
        }
    }
    // The second pass leaves a replacement alone: the fighter in play has fainted, and the party
    // menu the replacement is chosen in would read a planned move slot as a party entry.
    if (!enabled && kind != 5 && active < 6) {
        for (int32_t slot = 0; slot < 4; slot++) {
            if (SlotUsable(f, slot, any_move)) BattleAi_GetCandidate(4 * active + slot)->flags = kAiEnabled;
        }
    }
}

// Works in two steps: the first scores the active fighter's own moves and finds the least damage
// it can expect, the second gives each member one value that is added to all its enabled slots.
void BattleAi_AddStayValues(int32_t side) {
    side &= 1;
    const BattleTeamFields& team = *gBattle.team[side];
    const BattleTeamFields& other = *gBattle.team[1 - side];
    const BattleFighter& f = team.fighter;
    const CreatureRecord& me = team.members[team.activeIndex % 12];
    uint32_t s = BattleAi_StayScale();
    int32_t k = 255 - BattleAi_PersonalityByte(side, 6);
    uint32_t my_max = me.max_hp != 0 ? me.max_hp : 1;
    int32_t h_own = uint8_t(uint32_t(me.hp) * 255 / my_max);
    // Ends as the smallest expected damage among the enabled moves, on a scale where 255 is full
    // HP; it stays 255 when none is enabled.
    int32_t m = 255;
    for (int32_t slot = 0; slot < 4; slot++) {
        AiCandidate& c = *BattleAi_GetCandidate(4 * team.activeIndex + slot);
        if ((c.flags & kAiEnabled) == 0 || team.activeIndex >= 6) continue;
        // The sums are made in unsigned arithmetic, where wrapping is defined, and converted back,
        // so negative parts still add correctly.
        c.scoreStay = int32_t(uint32_t(c.scoreStay) + s * uint32_t(k) * c.koShare[side] / 255);
        int32_t r = BattleAi_RatioTo255(c.takenExpected, me.max_hp);
        if (r < m) m = r;
    }
    for (int32_t e = 0; e < team.broughtCount && e < 6; e++) {
        bool have = false;
        int32_t v = 0;
        for (int32_t slot = 0; slot < 4; slot++) {
            AiCandidate& c = *BattleAi_GetCandidate(4 * e + slot);
            if ((c.flags & kAiEnabled) == 0) continue;
            // The value is worked out at the member's first enabled slot only and reused for the
            // rest.
            if (!have) {
                have = true;
                if (c.flags & kAiSwitch) {
                    const CreatureRecord& entry = team.members[e];
                    int32_t r = BattleAi_RatioTo255(c.takenExpected, entry.max_hp);
                    uint32_t entry_max = entry.max_hp != 0 ? entry.max_hp : 1;
                    int32_t h = int32_t(uint32_t(entry.hp) * 255 / entry_max);
                    int32_t fac = h < 64 ? 3 : h < 128 ? 2 : h < 192 ? 1 : 0;
                    // Counts only while the fighter in play is below about half HP. With m 200, r
                    // 20, k 10 and an entry at h 100, fac is 2 and the value is 2 * (200 - 127 -
                    // 20 - 10) = 86 times the scale; from h 192 up it is 0.
                    v = h_own < 128 ? int32_t(uint32_t(fac * (m - 127 - r - k)) * s) : 0;
                } else {
                    uint32_t status = 0;
                    if (me.status & kStatusFreeze) {
                        status = s * 255;
                    } else if (me.status & kStatusSleep) {
                        status = s * 128;
                    } else if ((me.status & kStatusPoison) != 0 && (f.substatus17 & kSub17BadPoison) != 0) {
                        status = uint32_t(-32 * int32_t(s) * f.badPoisonCount);
                    }
                    uint32_t countdown = 0;
                    if (f.substatus13 & kSub13FaintCountdown) {
                        // With both fighters counting down and the foe held, staying gains 512
                        // times the scale until the own count reaches 1, where it turns into a
                        // loss of the same size.
                        bool both = (f.substatus17 & kSub17HoldsFoe) != 0 &&
                                    (other.fighter.substatus13 & kSub13FaintCountdown) != 0;
                        if (both) {
                            countdown = f.faintCountdown == 1 ? uint32_t(-512 * int32_t(s)) : 512 * s;
                        } else {
                            // The loss grows as the count runs down: 128 times the scale at 3, 384
                            // times at 1.
                            countdown = uint32_t(-128 * int32_t(s) * (4 - f.faintCountdown));
                        }
                    }
                    // Stage 7 is neutral, so stage 9 adds 2 * 64 = 128 times the scale.
                    uint32_t evasion = f.statStages[6] >= 8 ? uint32_t((f.statStages[6] - 7) * 64) * s : 0;
                    v = int32_t(status + countdown + evasion);
                }
            }
            c.scoreStay = int32_t(uint32_t(c.scoreStay) + uint32_t(v));
        }
    }
}

int32_t BattleAi_ChooseAction(int32_t side) {
    side &= 1;
    const BattleTeamFields& team = *gBattle.team[side];
    int32_t best = -1, best_low = -1;
    for (int32_t n = 0; n < 24; n++) {
        const AiCandidate& c = *BattleAi_GetCandidate(n);
        if ((c.flags & kAiEnabled) == 0) continue;
        // A reference to one of the two leaders, so assigning to it below updates best or best_low
        // itself.
        int32_t& slot = (c.flags & kAiLowValue) ? best_low : best;
        if (slot < 0) {
            slot = n;
            continue;
        }
        int32_t current = BattleAi_GetCandidate(slot)->total;
        // The random bit is drawn only on a tie. Among three equal totals the last wins half the
        // time and the first two a quarter each.
        if (c.total > current || (c.total == current && (Rand_Next() & 1) != 0)) slot = n;
    }
    // A low-value candidate wins only when no ordinary one is enabled, however high its total.
    int32_t g = best >= 0 ? best : best_low;
    if (g < 0) {
        // Nothing enabled: the move menu and slot 0, whose use the input's checks settle; for a
        // replacement (the other members have no moves) the first member that can come in, as the
        // party menu refuses the fighter in play and a fainted member.
        WriteCommand(side, gBattle.input[side].commandKind == 5 ? 0x50 : 0x20, FirstReplacement(side));
        return -1;
    }
    if (g / 4 == team.activeIndex) {
        int32_t slot = g % 4;
        int32_t first = 4 * team.activeIndex;
        // Plays slot 0 one time, if it is enabled, and remembers that in the side's knowledge
        // flags; afterwards the random-move trait or the best total decides.
        if (BattleAi_PersonalityFlag(side, kAiFirstSlotOnce) &&
            (BattleAi_GetCandidate(first)->flags & kAiEnabled) != 0 && !BattleAi_TestSideKnowledgeFlags(side, 1)) {
            BattleAi_SetSideKnowledgeFlags(side, 1);
            slot = 0;
        } else if (BattleAi_PersonalityFlag(side, kAiRandomMove)) {
            slot = RandomSlot(side);
        }
        WriteCommand(side, 0x20, slot);
    } else {
        WriteCommand(side, 0x50, g / 4);
    }
    // This is the candidate with the best total, which can differ from the slot just written when
    // one of the two traits above replaced it.
    return g;
}

void BattleAi_Decide(int32_t side) {
    side &= 1;
    BattleAi_ForgetDecisionCaches();
    BattleAi_RefreshKnownStatsBoth();
    BattleAi_BuildView(side);
    gRandomWord = Rand_Next();
    BattleAi_MarkCandidates(side);
    BattleAi_SimulateCandidates();
    bool never_switch = BattleAi_PersonalityFlag(side, kAiNeverSwitch);
    for (int32_t n = 0; n < 24; n++) {
        AiCandidate& c = *BattleAi_GetCandidate(n);
        // Under the never-switch trait only replacements still carry switch candidates here; they
        // skip this adjustment but keep their other scores and are still totalled.
        if ((c.flags & kAiEnabled) == 0 || ((c.flags & kAiSwitch) != 0 && never_switch)) continue;
        BattleAi_AdjustByEffect(&c);
    }
    BattleAi_AddStayValues(side);
    for (int32_t n = 0; n < 24; n++) {
        AiCandidate& c = *BattleAi_GetCandidate(n);
        if ((c.flags & kAiEnabled) == 0) continue;
        c.total = int32_t(uint32_t(c.scoreStay) + uint32_t(c.scoreHp) + uint32_t(c.scoreEffect) + uint32_t(c.scoreAdjust));
    }
    BattleAi_ChooseAction(side);
}
