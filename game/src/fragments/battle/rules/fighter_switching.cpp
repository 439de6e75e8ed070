// Fainting, withdrawing and sending out.
#include "fragments/battle/rules/fighter_switching.h"

#include <cstring>

#include "data/creature.h"
#include "data/model_table.h"
#include "data/species.h"
#include "fragments/battle/state/knowledge_records.h"
#include "battle_records/battle_records.h"
#include "fragments/battle/thread/battle_thread.h"
#include "fragments/battle/rules/hp_changes.h"
#include "fragments/battle/messages/messages.h"
#include "fragments/battle/rules/move_messages.h"
#include "fragments/battle/state/move_state.h"
#include "fragments/battle/messages/speech.h"
#include "fragments/battle/rules/stat_stages.h"
#include "fragments/battle/rules/status_conditions.h"
#include "fragments/battle/rules/move_execution.h"
#include "fragments/battle/state/turn_records.h"
#include "kernel/assets.h"
#include "pending/pending.h"
#include "fragments/battle/base/battle_hooks.h"

namespace {

bool Speaks(int32_t side) { return Battle_IsTrainerSpeechArmed(side) != 0; }

// What a fighter leaving play loses, the other fighter's links to it and the side's action count.
void ClearLeaving(int32_t side) {
    // The side's BattleFighter is reused for the next member, so whatever is not zeroed here or
    // overwritten by BattleFighter_CopyMember carries over to it. Stat stages are not touched;
    // Battle_SendInChosen resets them separately.
    BattleFighter* f = gBattle.fighter[side];
    f->lastMoveTaken = f->lastMoveUsed = 0;
    f->substatus13 = f->substatus14 = f->substatus15 = f->substatus16 = f->substatus17 = 0;
    f->disableTurns = f->chainCount = f->guardChain = f->angerCount = f->disabledMove = 0;
    f->shrunk = f->trapTurns = 0;
    BattleFighter* other = gBattle.fighter[1 - side];
    other->lastMoveTaken = other->trapTurns = 0;
    // Just this one bit goes: it ties the other fighter to the one leaving, while its remaining
    // sub-statuses are its own and must survive the change.
    other->substatus17 &= uint8_t(~kSub17HoldsFoe);
    gBattle.team[side]->actionCount = 0;
}

// l is the side that fainted and w the one facing it. The stored damage and w's multi-hit bit are
// cleared here because ClearLeaving covers neither, and it also serves departures without a faint.
void ClearFainted(int32_t l, int32_t w) {
    gBattle.fighter[w]->substatus15 &= uint8_t(~kSub15MultiHit);
    gBattle.fighter[l]->storedDamage = 0;
    ClearLeaving(l);
}

void ReportFaint(int32_t l, int32_t w) {
    Battle_LogFaint(l, gBattle.team[l]->activeIndex);
    // The name variables are shared, so they are set to w for its speech and then to l before
    // message 111; swapping the two would put the wrong names in the text.
    Battle_SetNameVariables(w);
    TurnRec_AddSpeech(w, -1, 60, 2, 0);
    Battle_SetNameVariables(l);
    TurnRec_SetMessageSide(l, -1);
    TurnRec_AddMessage(111);
    TurnRec_SetEvent(l, 28);
    TurnRec_Next();
}

// Input modes asking `side` for a member (5) while the other waits (12).
void AskReplacement(int32_t side, uint8_t flag) {
    // The first argument is side 0's mode and the second side 1's, so asking side 1 passes (12,
    // 5).
    Battle_WaitForCommands(side == 0 ? 5 : 12, side == 0 ? 12 : 5, flag);
}

}  // namespace

void BattleFighter_CopyMember(BattleFighter* fighter, CreatureRecord* member) {
    fighter->species = member->species;
    fighter->displaySpecies = uint16_t(Creature_GetDisplaySpecies(member));
    fighter->type1 = uint8_t(Species_GetType1(member->species));
    fighter->type2 = uint8_t(Species_GetType2(member->species));
    std::memcpy(fighter->moves, member->moves, 4);
    std::memcpy(fighter->pp, member->pp, 4);
    fighter->dvs = member->dv;
    // The array order has to match the kStat indices used on stats, since both copies below are
    // raw and Battle_LoadFighter then picks out speed and attack by index.
    const uint16_t stats[5] = {member->attack, member->defence, member->speed, member->special_attack,
                               member->special_defence};
    std::memcpy(fighter->baseStats, stats, sizeof stats);
    // Both arrays start equal; status cuts are later applied to stats alone, which leaves
    // baseStats as the untouched values.
    std::memcpy(fighter->stats, stats, sizeof stats);
    fighter->hueShift = uint32_t(Model_GetHueShift(member));
}

void Battle_LoadFighter(int32_t side, int32_t n) {
    side &= 1;
    BattleTeamFields* team = gBattle.team[side];
    // A slot outside 0 to 11 falls back to slot 0, so the pointer taken below stays inside the
    // twelve slots.
    n = n >= 0 && n < 12 ? n : 0;
    team->activeIndex = uint8_t(n);
    CreatureRecord* member = &team->members[n];
    // This points into the team's own array, so HP, status and item changes made through
    // gBattle.member land directly on the team member and outlast its time in play.
    gBattle.member[side] = member;
    BattleFighter* fighter = gBattle.fighter[side];
    BattleFighter_CopyMember(fighter, member);
    // Baseline for the HP percentage by which Battle_WithdrawFighter picks its message.
    fighter->hpAtEntry = member->hp;
    BattleHooks_CheatBattleStats(side);
    // The cuts must follow the copy, which would overwrite them. Paralysis quarters speed (120
    // becomes 30) and burn halves attack (101 becomes 50), both rounding down.
    if (member->status & kStatusParalysis) fighter->stats[kStatSpeed] = uint16_t(fighter->stats[kStatSpeed] >> 2);
    if (member->status & kStatusBurn) fighter->stats[kStatAttack] = uint16_t(fighter->stats[kStatAttack] >> 1);
    BattleAi_NoteFighterLoaded(side, n);
    Battle_SetNameVariables(side);
    // With kind 4 the value passed is the member's slot, not an amount of HP.
    TurnRec_AddHpChange(side, 0, float(n), 4);
}

// Switch commands are offset by 4: command 4 is slot 0 and 15 is slot 11. Anything outside that
// range ends up as slot 0 through the check in Battle_LoadFighter.
void Battle_LoadChosenFighter(int32_t side) { Battle_LoadFighter(side, gBattle.team[side & 1]->command - 4); }

// Returns 1 when the leaving member has no HP, whether it had already fainted or the strike
// brought it down, and 0 when it leaves with HP left.
int32_t Battle_StrikeOnSwitchOut(int32_t side) {
    side &= 1;
    int32_t other = 1 - side;
    if (gBattle.member[side]->hp == 0) return 1;
    BattleTeamFields* foe = gBattle.team[other];
    // Effect 128 is the one that hits a fighter on its way out, so the opponent's move is executed
    // now, while the old member is still loaded.
    if (Move_GetEffect(foe->chosenMove) != 128) return 0;
    Battle_ExecuteMove(other);
    // The move has just been played, so it must not stay chosen for the rest of the turn.
    foe->chosenMove = 0;
    if (gBattle.member[side]->hp != 0) return 0;
    Battle_LogFaint(side, gBattle.team[side]->activeIndex);
    Battle_SetNameVariables(other);
    TurnRec_AddSpeech(other, -1, 60, 2, 0);
    TurnRec_SetMessageSide(side, -1);
    TurnRec_AddMessage(111);
    TurnRec_SetEvent(side, 28);
    TurnRec_Next();
    return 1;
}

void Battle_WithdrawFighter(int32_t side) {
    side &= 1;
    int32_t other = 1 - side;
    TurnRec_Next();
    // The result is not needed: HP is read after this call, so a faint caused by the strike is
    // seen by the check below. For a member already at 0 HP the call does nothing.
    Battle_StrikeOnSwitchOut(side);
    const CreatureRecord* member = gBattle.member[side];
    const CreatureRecord* foe = gBattle.member[other];
    bool fainted = member->hp == 0;
    BattleHooks_ReaderNoteSwitch(side, fainted ? 0 : 1);
    TurnRec_SetMessageSide(side, -1);
    Battle_SetNameVariables(side);
    int32_t lost = (int32_t(gBattle.fighter[other]->hpAtEntry) - foe->hp) * 100 / (foe->max_hp != 0 ? foe->max_hp : 1);
    int32_t message = 21, line = 11;
    if (lost <= 0) {
        message = 20, line = 8;
    } else if (lost < 30) {
        message = 19, line = 9;
    } else if (lost < 70) {
        message = 17, line = 10;
    }
    if (Speaks(side)) {
        // A faint overrides the choice by percentage, for the message as well as the remark.
        if (fainted) message = 21, line = 20;
        // The remark is a fallback, added when TurnRec_AddSpeech returns 0.
        if (!TurnRec_AddSpeech(side, -1, 60, 1, 0)) TurnRec_AddAcademyRemark(side, -1, 60, line);
    } else if (Speaks(other) && fainted && Battle_AbleCount(side) == 0) {
        // The opposing trainer remarks on the side's last able member going down. The names are
        // switched for that remark and restored, because the message below is about the leaving
        // side.
        Battle_SetNameVariables(other);
        TurnRec_AddAcademyRemark(other, -1, 60, 19);
        Battle_SetNameVariables(side);
    }
    TurnRec_AddMessage(message);
    Battle_SetDownPose(side);
    TurnRec_Next();
}

void Battle_AnnounceSendOut(int32_t side, int32_t fainted, int32_t variant) {
    side &= 1;
    int32_t other = 1 - side;
    TurnRec_SetMessageSide(side, -1);
    Battle_SetNameVariables(side);
    int32_t message = 22, line = 3;
    if (gBattle.setup->openingFlag != 0) {
        TurnRec_SetEvent(side, 34);
    } else {
        BattleFighter* foe = gBattle.fighter[other];
        const CreatureRecord* foe_member = gBattle.member[other];
        // The opponent's baseline restarts with each new fighter it faces, so the percentage on
        // the next withdrawal covers this matchup alone. The opening branch skips this.
        foe->hpAtEntry = foe_member->hp;
        if (gBattle.fighter[side]->hpAtEntry == 0) gBattle.fighter[side]->hpAtEntry = gBattle.member[side]->hp;
        line = 4;
        if (foe_member->hp != 0) {
            int32_t quarter = foe_member->max_hp / 4;
            int32_t q = foe_member->hp * 25 / (quarter != 0 ? quarter : 1);
            if (q < 10) {
                message = 39, line = 7;
            } else if (q < 40) {
                message = 16, line = 6;
            } else if (q < 70) {
                message = 18, line = 5;
            }
        }
        Battle_SetPoseByKind(side, fainted, variant);
    }
    TurnRec_AddMessage(message);
    if (Speaks(side)) TurnRec_AddAcademyRemark(side, -1, 60, line);
    TurnRec_Next();
}

void Battle_SendInChosen(int32_t side) {
    side &= 1;
    gBattle.fighter[side]->substatus16 &= uint8_t(~kSub16Anger);
    // Must be read before the load, which points gBattle.member at the new member; afterwards it
    // could no longer tell whether the old one fainted.
    bool had_hp = gBattle.member[side]->hp != 0;
    Battle_LoadChosenFighter(side);
    Battle_ResetStatStages(side);
    Battle_AnnounceSendOut(side, had_hp ? 0 : 1, 0);
    // Clears what the previous member left in the reused fighter. The fields filled by the load
    // are not among those zeroed, so running after it is harmless to them.
    ClearLeaving(side);
    Battle_ClearInfatuation();
    gBattle.team[side]->chosenMove = 0;
    gBattleMove.effectiveness = 0;
    Battle_LoadMove(0);
    // Comes last because it needs the new member's types and HP, and its record belongs after the
    // announcement.
    Battle_EntryHazardDamage(side);
}

// The strike during the withdrawal may make the leaving member faint; the chosen replacement still
// comes in, so no separate faint handling follows.
void Battle_SwitchFighter(int32_t side) {
    gBattle.team[side & 1]->switchedThisTurn = 1;
    Battle_WithdrawFighter(side);
    Battle_SendInChosen(side);
}

// Reduces side to 0 or 1 first, as ClearLeaving indexes with side and 1 - side unchecked.
void Battle_ClearFighterOnLeave(int32_t side) { ClearLeaving(side & 1); }

// Narrower than ClearLeaving: sub-statuses, counters and the action count stay, but the opponent's
// lastMoveUsed is dropped too.
void Battle_ClearFighterLinks(int32_t side) {
    side &= 1;
    BattleFighter* f = gBattle.fighter[side];
    BattleFighter* foe = gBattle.fighter[1 - side];
    f->lastMoveTaken = f->trapTurns = 0;
    foe->lastMoveTaken = foe->lastMoveUsed = 0;
    gBattle.team[side]->chosenMove = 0;
}

// Unlike Battle_SendInChosen this neither resets stages nor calls ClearLeaving, so the newcomer
// inherits the stages and sub-statuses held in the fighter.
void Battle_PassSwitchIn(int32_t side) {
    side &= 1;
    Battle_WaitForPresentation();
    AskReplacement(side, 1);
    bool had_hp = gBattle.member[side]->hp != 0;
    Battle_LoadChosenFighter(side);
    // The load has just replaced stats with the member's plain values, so they have to be
    // recalculated for the inherited stages.
    Battle_RecalcFighterStats(side);
    Battle_AnnounceSendOut(side, had_hp ? 0 : 1, 1);
    gBattle.team[side]->chosenMove = 0;
    gBattle.fighter[0]->lastMoveTaken = gBattle.fighter[1]->lastMoveTaken = 0;
    gBattle.fighter[side]->lastMoveUsed = 0;
    gBattleMove.effectiveness = 0;
    Battle_EntryHazardDamage(side);
}

void Battle_HandleFaint(int32_t w) {
    w &= 1;
    int32_t l = 1 - w;
    ClearFainted(l, w);
    ReportFaint(l, w);
    Battle_WithdrawFighter(l);
    // Counted before the branch, since both the single and the double faint use it to decide
    // whether the battle ends.
    int32_t able_l = Battle_AbleCount(l);
    // With HP left on w this is a single faint: l alone is asked for a replacement. Otherwise both
    // members are down and w goes through the same steps with the roles swapped.
    if (gBattle.member[w]->hp != 0) {
        Battle_WaitForPresentation();
        if (able_l == 0) Battle_Finish(uint8_t(w));
        AskReplacement(l, 0);
        Battle_SendInChosen(l);
        return;
    }
    ClearFainted(w, l);
    ReportFaint(w, l);
    Battle_WithdrawFighter(w);
    Battle_WaitForPresentation();
    int32_t able_w = Battle_AbleCount(w);
    // The counts are by role, while Battle_Finish takes a side number, so they are sorted by side
    // first. With w = 1, able0 is able_l.
    int32_t able0 = w == 0 ? able_w : able_l;
    int32_t able1 = w == 0 ? able_l : able_w;
    // With nobody left on either side the result is 2, which names neither side, except after a
    // move of effect 7, when side l is passed. The two checks below pass the side that still has
    // members.
    if (able0 == 0 && able1 == 0) Battle_Finish(gBattleMove.moveEffect == 7 ? uint8_t(1 - w) : 2);
    if (able0 == 0) Battle_Finish(1);
    if (able1 == 0) Battle_Finish(0);
    // Both sides choose in the same wait, so neither sees the other's replacement before picking
    // its own.
    Battle_WaitForCommands(5, 5, 0);
    Battle_SendInChosen(w);
    Battle_SendInChosen(l);
}
