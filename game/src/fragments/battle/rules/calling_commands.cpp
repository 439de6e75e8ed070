// Effect commands for calling, charging, multi-hit and healing moves, and the party counts.
#include <cstring>
#include <initializer_list>

#include "data/species.h"
#include "fragments/battle/state/knowledge_records.h"
#include "fragments/battle/rules/effect_commands_internal.h"
#include "fragments/battle/rules/fighter_switching.h"
#include "fragments/battle/rules/hp_changes.h"
#include "fragments/battle/messages/messages.h"
#include "fragments/battle/rules/move_messages.h"
#include "fragments/battle/rules/stat_stages.h"
#include "fragments/battle/state/turn_records.h"
#include "kernel/assets.h"
#include "models/model_loader.h"
#include "pending/pending.h"

using namespace effect_commands;

namespace {

// Carries out effect commands of the move script: each tests its conditions, changes the fighter,
// member or team state, and writes turn records for the presentation to play. Failing commands
// usually say a message and return before changing the fighters. Random choices go through
// DrawUntil with a test, where a negative result means that nothing was found, and the byte is
// masked the same way in the test and afterwards. Effects over several turns keep a substatus15
// bit and share multiHitLeft as their counter, while gBattleMove carries the damage, the failure
// flag and the script position between commands.
constexpr uint32_t kRandomMoveExclusions = 0x8418548C;

// A message of the attacker, its idle pose, the record closed.
void SayIdle(int32_t message) {
    Say(A(), message);
    Battle_SetIdlePose(A());
    TurnRec_Next();
}

// Called first by the commands that call or copy a move, so even a failed attempt leaves 0 behind.
// Commands that later look at lastMoveTaken treat 0 as no move and fail.
void ClearLastMoves() { Fa()->lastMoveTaken = Fa()->lastMoveUsed = 0; }

// Looks at all slots, including empty ones, so move 0 matches when a slot is free. Callers
// therefore test for 0 themselves.
bool IsOwnMove(int32_t move) {
    for (uint8_t m : Fa()->moves) {
        if (m == move) return true;
    }
    return false;
}

// The slot of a move among the fighter's moves before an empty one, or -1.
int32_t SlotOf(const BattleFighter* f, int32_t move) {
    for (int32_t slot = 0; slot < 4 && f->moves[slot] != 0; slot++) {
        if (f->moves[slot] == move) return slot;
    }
    return -1;
}

// The called move replaces the move in use: its script starts from the beginning.
void UseMove(int32_t move) {
    BattleTeamFields* team = gBattle.team[A()];
    team->command = 255;
    team->chosenMove = uint8_t(move);
    Battle_LoadMove(move);
    BattleCmd_RestartScript();
}

// A draw that found nothing: the move fails.
void GiveUp() {
    gBattleMove.moveFailed = 1;
    SayIdle(181);
    Battle_EndScript();
}

}  // namespace

// ---- Party counts.

int32_t Battle_CountAbleInRange(int32_t side, int32_t from, int32_t to) {
    const BattleTeamFields* team = gBattle.team[side & 1];
    int32_t count = 0;
    for (int32_t i = from; i < to && i < 12; i++) count += team->members[i].hp != 0 ? 1 : 0;
    return count;
}

// Also refreshes team->ableCount, which BattleCmd_MultiHitLoop reads as its hit count for effect
// 154. The group counts below leave that field alone.
int32_t Battle_CountAbleMembers(int32_t side) {
    BattleTeamFields* team = gBattle.team[side & 1];
    team->ableCount = uint8_t(Battle_CountAbleInRange(side, 0, team->broughtCount));
    return team->ableCount;
}

// The group is the half of the team that holds the active member. With a firstGroupSize of 3 and 6
// brought, active member 4 gives the range 3 to 5.
int32_t Battle_CountAbleInOwnGroup(int32_t side) {
    const BattleTeamFields* team = gBattle.team[side & 1];
    return team->activeIndex < team->firstGroupSize ? Battle_CountAbleInRange(side, 0, team->firstGroupSize)
                                                    : Battle_CountAbleInRange(side, team->firstGroupSize, team->broughtCount);
}

int32_t Battle_CountAbleInOtherGroup(int32_t side) {
    const BattleTeamFields* team = gBattle.team[side & 1];
    return team->activeIndex < team->firstGroupSize ? Battle_CountAbleInRange(side, team->firstGroupSize, team->broughtCount)
                                                    : Battle_CountAbleInRange(side, 0, team->firstGroupSize);
}

// Inside the whole team the active member is normally counted too, so more than one is needed. In
// the other group it cannot be counted, so one able member is enough.
int32_t Battle_HasSwitchTarget(int32_t side) {
    if (gBattle.team[side & 1]->crossSwitchOnly != 0) return Battle_CountAbleInOtherGroup(side) > 0 ? 1 : 0;
    return Battle_CountAbleMembers(side) > 1 ? 1 : 0;
}

int32_t Battle_CountAbleForSide(int32_t side) {
    if (gBattle.team[side & 1]->crossSwitchOnly != 0) return Battle_CountAbleInOwnGroup(side);
    return Battle_CountAbleMembers(side);
}

int32_t Battle_CanForceSwitch(int32_t side) {
    if (Battle_AttackerMovesFirst()) return 0;
    return Battle_HasSwitchTarget(side);
}

// Returns 1 when the member cannot come in. With crossSwitchOnly the target must be in the other
// group: with a firstGroupSize of 3 and member 4 active, member 5 is refused and member 1
// accepted.
int32_t Battle_IsInvalidSwitchTarget(int32_t side, int32_t member) {
    const BattleTeamFields* team = gBattle.team[side & 1];
    if (member == team->activeIndex || member >= team->broughtCount || member >= 12) return 1;
    if (team->members[member].hp == 0) return 1;
    if (team->crossSwitchOnly != 0 &&
        (member < team->firstGroupSize) == (team->activeIndex < team->firstGroupSize)) {
        return 1;
    }
    return 0;
}

// ---- Calling other moves.

void BattleCmd_UseFoesLastMove() {
    ClearLastMoves();
    int32_t move = Fd()->lastMoveTaken;
    if (move == 0 || IsOwnMove(move)) {
        SayIdle(140);
        Battle_EndScript();
        return;
    }
    UseMove(move);
}

// The range is tested before the list: 0 and everything from 252 up are refused at once. Moves
// that Fa() already has are refused as well.
int32_t Battle_IsForbiddenRandomMove(int32_t move) {
    if (move == 0 || move >= 252) return 1;
    if (Battle_ListContains(move, Battle_OverlayBytes(kRandomMoveExclusions))) return 1;
    return IsOwnMove(move) ? 1 : 0;
}

void BattleCmd_CallRandomMove() {
    ClearLastMoves();
    int32_t move = DrawUntil([](uint8_t b) { return Battle_IsForbiddenRandomMove(b) == 0; });
    if (move < 0) {
        GiveUp();
        return;
    }
    UseMove(move);
}

// Refuses empty slots, move 214, moves with a charging effect and the disabled move. The slot is
// masked to 0 to 3, so a raw random byte can be reduced to it.
int32_t Battle_IsUsableSleepMove(int32_t slot) {
    const BattleFighter* f = Fa();
    int32_t move = f->moves[slot & 3];
    return move != 0 && move != 214 && Battle_IsChargingEffect(move) == 0 && move != f->disabledMove ? 1 : 0;
}

int32_t Battle_HasUsableSleepMove() {
    if (gBattleMove.moveFailed != 0 || !Asleep(A())) return 0;
    for (int32_t slot = 0; slot < 4; slot++) {
        // The search overwrites gBattleMove.moveId with each slot's move and leaves it at the last
        // one looked at. The first empty slot ends the search, as moves are expected without gaps.
        gBattleMove.moveId = Fa()->moves[slot];
        if (Fa()->moves[slot] == 0) return 0;
        if (Battle_IsUsableSleepMove(slot)) return 1;
    }
    return 0;
}

void BattleCmd_UseRandomOwnMove() {
    ClearLastMoves();
    // Making sure that at least one slot is usable before drawing keeps the draw from looking for
    // something that does not exist.
    if (Battle_HasUsableSleepMove() == 0) {
        SayIdle(181);
        return;
    }
    int32_t byte = DrawUntil([](uint8_t b) { return Battle_IsUsableSleepMove(b & 3) != 0; });
    if (byte < 0) {
        GiveUp();
        return;
    }
    UseMove(Fa()->moves[byte & 3]);
}

// ---- Copying, repeating and disabling.

int32_t Battle_CanCopyLastMove() {
    int32_t move = Fd()->lastMoveTaken;
    return gBattleMove.moveFailed == 0 && !OutOfReach(Fd()) && move != 0 && move != 165 && !IsOwnMove(move) ? 1 : 0;
}

// The move goes into the slot of the move in use, with 5 PP. Only the fighter's moves and PP are
// written here, not the member's stored ones.
void BattleCmd_CopyLastMove() {
    ClearLastMoves();
    if (Battle_CanCopyLastMove() == 0) {
        SayIdle((Fd()->substatus13 & kSub13Shielded) != 0 ? 182 : 181);
        return;
    }
    int32_t move = Fd()->lastMoveTaken;
    int32_t slot = gBattleMove.moveSlot & 3;
    Fa()->moves[slot] = uint8_t(move);
    Fa()->pp[slot] = 5;
    Msg_SetStringVar(30, Move_GetName(move));
    SayIdle(133);
}

void BattleCmd_CopyForm() {
    ClearLastMoves();
    BattleFighter* a = Fa();
    const BattleFighter* d = Fd();
    // A fighter that is itself a copy cannot be copied, nor can one that is out of reach.
    if ((d->substatus17 & kSub17Copied) != 0 || OutOfReach(d)) {
        TurnRec_SetRememberedMotion(0, 1);
        SayPrev(A(), 181);
        return;
    }
    // BattleCmd_DrainPp tests this bit to leave the stored PP alone, because the fighter's slots
    // no longer match the member's own moves. The disable is dropped for the same reason: it
    // refers to a slot of the old move list.
    a->substatus17 |= kSub17Copied;
    a->disableTurns = 0;
    a->disabledMove = 0;
    a->species = d->species;
    a->displaySpecies = d->displaySpecies;
    a->dvs = d->dvs;
    a->shrunk = d->shrunk;
    std::memcpy(a->moves, d->moves, sizeof a->moves);
    a->type1 = d->type1;
    a->type2 = d->type2;
    std::memcpy(a->baseStats, d->baseStats, sizeof a->baseStats);
    std::memcpy(a->stats, d->stats, sizeof a->stats);
    std::memcpy(a->statStages, d->statStages, sizeof a->statStages);
    a->hueShift = uint32_t(Model_GetHueShiftFor(Ma(), d->species));
    for (int32_t slot = 0; slot < 4; slot++) {
        // PP are not taken from the target: an empty slot gets 0, move 166 gets 1 and any other
        // move 5.
        a->pp[slot] = a->moves[slot] == 0 ? 0 : a->moves[slot] == 166 ? 1 : 5;
    }
    SayPrev(A(), 61);
    TurnRec_RefreshCardPrev(A());
}

void BattleCmd_ForceRepeat() {
    BattleFighter* d = Fd();
    int32_t move = d->lastMoveUsed;
    int32_t slot = SlotOf(d, move);
    // SlotOf returns -1 for a move that is not among the fighter's own, so the slot test must come
    // before the PP array is read. The lower six bits of a PP byte hold the remaining points,
    // hence the mask.
    bool usable = slot >= 0 && move != 0 && move != 119 && move != 165 && move != 227 &&
                  (d->pp[slot] & 0x3F) != 0 && (d->substatus17 & kSub17ForcedRepeat) == 0;
    if (!usable) {
        Battle_FailOnTargetMissed(A(), D(), 0);
        return;
    }
    if (gBattleMove.moveFailed != 0) {
        Battle_FailOnTargetFailed(A(), D(), 1);
        return;
    }
    d->substatus17 |= kSub17ForcedRepeat;
    // Gives 3 to 6 turns: the two random bits are 0 to 3, plus 3.
    d->repeatLockTurns = uint8_t((Battle_RandomByte() & 3) + 3);
    // When the attacker goes first, the target's choice for this turn is replaced at once, in the
    // team and in the fighter, so the repeat already holds this turn.
    if (Battle_AttackerMovesFirst()) {
        gBattle.team[D()]->chosenMove = uint8_t(move);
        d->moveInUse = uint8_t(move);
        d->moveSlot = uint8_t(slot);
    }
    Say(A(), 50);
    Battle_TargetReaction(D(), gBattleMove.moveId);
    TurnRec_SetMotion(5);
    TurnRec_Next();
}

void BattleCmd_DisableMove() {
    BattleFighter* d = Fd();
    int32_t move = d->lastMoveTaken;
    if (d->disableTurns != 0 || move == 0 || move == 165 || (d->pp[d->moveSlot & 3] & 0x3F) == 0) {
        Battle_FailOnTargetShielded(A());
        return;
    }
    if (gBattleMove.moveFailed != 0) {
        Battle_FailOnTargetFailed(A(), D(), 1);
        return;
    }
    int32_t byte = DrawUntil([](uint8_t b) { return (b & 7) != 0; });
    // Packs two values into one byte: the slot plus 1 in the upper four bits and a count of 2 to 8
    // in the lower four. Slot 2 with a random value of 5 gives 0x36. The draw refuses 0, so the
    // count is at least 2.
    d->disableTurns = uint8_t((((d->moveSlot & 3) + 1) << 4) + (byte & 7) + 1);
    d->disabledMove = uint8_t(move);
    Msg_SetStringVar(30, Move_GetName(move));
    Battle_SpeechPair(8, false);
    Say(A(), 82);
    Battle_TargetReaction(D(), gBattleMove.moveId);
    TurnRec_SetMotion(5);
    TurnRec_Next();
}

void BattleCmd_DrainPp() {
    BattleFighter* d = Fd();
    int32_t move = d->lastMoveTaken;
    int32_t slot = SlotOf(d, move);
    if (move == 0 || move == 165 || slot < 0 || (d->pp[slot] & 0x3F) == 0) {
        Battle_FailOnTargetMissed(A(), D(), 0);
        return;
    }
    if (gBattleMove.moveFailed != 0) {
        Battle_FailOnTargetFailed(A(), D(), 1);
        return;
    }
    Msg_SetStringVar(30, Move_GetName(move));
    // Takes 2 to 5 points, but no more than are left. With 3 left and a draw of 5, n becomes 3,
    // which is also the number given to the message.
    int32_t n = (Battle_RandomByte() & 3) + 2;
    int32_t left = d->pp[slot] & 0x3F;
    if (left < n) {
        n = left;
        d->pp[slot] = uint8_t(left);
    }
    d->pp[slot] = uint8_t(d->pp[slot] - n);
    // The member's stored PP follow the fighter's, unless the fighter is a copy with borrowed
    // moves. The upper two bits are kept: a stored 0x4A minus 4 becomes 0x46, and too few points
    // leave just 0x40.
    if ((d->substatus17 & kSub17Copied) == 0) {
        uint8_t& stored = Md()->pp[slot];
        stored = uint8_t((stored & 0x3F) < n ? stored & 0xC0 : stored - n);
    }
    Msg_SetNumberVar(1, n);
    Say(A(), 152);
    TurnRec_SetMotion(5);
    Battle_TargetReaction(D(), gBattleMove.moveId);
    TurnRec_Next();
}

// ---- Type changes.

int32_t Battle_HasChangeableType() {
    for (int32_t slot = 0; slot < 4 && Fa()->moves[slot] != 0; slot++) {
        if (Battle_FighterHasOtherMoveType(slot)) return 1;
    }
    return 0;
}

void BattleCmd_ChangeTypeToMove() {
    // Proves that some slot qualifies before the draw starts, with the same test that the draw
    // uses on each byte.
    if (Battle_HasChangeableType() == 0) {
        SayPrev(A(), 181);
        return;
    }
    int32_t byte = DrawUntil([](uint8_t b) { return Battle_FighterHasOtherMoveType(b & 3) != 0; });
    if (byte < 0) {
        SayPrev(A(), 181);
        return;
    }
    int32_t type = Move_GetType(Fa()->moves[byte & 3]);
    Fa()->type1 = Fa()->type2 = uint8_t(type);
    Msg_SetStringVar(47, Type_GetName(type));
    SayPrev(A(), 60);
}

int32_t Battle_IsResistingType(int32_t attack_type, int32_t type) {
    // Only 0 to 9 and 20 to 27 count as types here. The caller draws 0 to 31, so the values
    // between and above must be refused before the effectiveness lookup.
    if (!((type >= 0 && type <= 9) || (type >= 20 && type <= 27))) return 0;
    int32_t identified = (Fd()->substatus13 & kSub13Identified) != 0 ? 1 : 0;
    // The candidate is passed as both defending types, since the fighter will carry it in both
    // type fields. Only a result below 10 counts as resisting.
    return Type_GetEffectiveness(attack_type, type, type, identified) < 10 ? 1 : 0;
}

void BattleCmd_ChangeTypeToResist() {
    const bool shielded = (Fd()->substatus13 & kSub13Shielded) != 0;
    int32_t move = Fd()->lastMoveTaken;
    int32_t type = Move_GetType(move);
    // Having no last move, or one of type 19, fails before moveFailed is looked at, and the two
    // cases use different messages. The shield only selects the wording here.
    if (move == 0 || type == 19) {
        SayPrev(A(), shielded ? 182 : 181);
        return;
    }
    if (gBattleMove.moveFailed != 0) {
        SayPrev(A(), shielded ? 86 : 85);
        return;
    }
    int32_t byte = DrawUntil([type](uint8_t b) { return Battle_IsResistingType(type, b & 31) != 0; });
    if (byte < 0) {
        gBattleMove.moveFailed = 1;
        SayPrev(A(), 181);
        return;
    }
    Fa()->type1 = Fa()->type2 = uint8_t(byte & 31);
    Msg_SetStringVar(47, Type_GetName(byte & 31));
    SayPrev(A(), 60);
}

// ---- Storing energy, two-turn moves, rampages.

void BattleCmd_StartStoringEnergy() {
    Fa()->substatus15 |= kSub15Storing;
    Fa()->storedDamage = 0;
    // Gives 2 or 3, which BattleCmd_StoreEnergy counts down. The script ends here, so nothing more
    // of the move runs this turn.
    Fa()->multiHitLeft = uint8_t((Battle_RandomByte() & 1) | 2);
    Battle_EndScript();
}

void BattleCmd_StoreEnergy() {
    BattleFighter* a = Fa();
    if ((a->substatus15 & kSub15Storing) == 0) return;
    // A count of 2 says message 53 once and releases on the second call; a count of 3 waits one
    // turn longer. Without the storing bit the command does nothing and the script goes on.
    if (--a->multiHitLeft != 0) {
        SayIdle(53);
        Battle_EndScript();
        return;
    }
    a->substatus15 &= uint8_t(~kSub15Storing);
    Say(A(), 54);
    BattleMoveState& state = gBattleMove;
    state.movePower = 1;
    uint32_t stored = a->storedDamage;
    // Twice the stored damage, kept within 16 bits: 32767 gives 65534, and anything above that
    // gives 65535.
    state.damage = stored > 32767 ? 65535 : int32_t(2 * stored);
    a->storedDamage = 0;
    a->calledMove = 0;
    state.moveId = 117;
    // With nothing stored there is nothing to return, so the release counts as a failed move.
    if (stored == 0) state.moveFailed = 1;
    SkipUnlessAt(27);
}

void BattleCmd_ChargeTurn() {
    BattleMoveState& state = gBattleMove;
    BattleFighter* a = Fa();
    if (Asleep(A())) {
        Battle_FailOnTarget(A());
        Battle_EndScript();
        return;
    }
    // A move called by another one is not entered as the last move, and no record is closed for it
    // here.
    if (a->calledMove == 0) {
        a->lastMoveTaken = a->lastMoveUsed = state.moveId;
        TurnRec_Next();
    }
    state.damage = 0;
    TurnRec_SetMessageSide(A(), -1);
    TurnRec_SetMoveArg(state.moveId);
    // Each row holds a move, its message and its event. A move without a row still charges, but
    // adds no message and sets no event.
    static constexpr uint8_t kCharges[][3] = {{13, 81, 22}, {19, 105, 26}, {76, 170, 23},
                                             {91, 36, 27},  {130, 158, 24}, {143, 55, 25}};
    for (const auto& c : kCharges) {
        if (state.moveId == c[0]) {
            TurnRec_AddMessage(c[1]);
            TurnRec_SetEvent(A(), c[2]);
        }
    }
    a->substatus15 |= kSub15Charging;
    if (state.moveId == 19) a->substatus15 |= kSub15Airborne;
    if (state.moveId == 91) a->substatus15 |= kSub15Underground;
    TurnRec_Next();
    // Effect 145 moves to the script's end marker itself instead of calling Battle_EndScript. If
    // the first value from 254 up stands at position 9, scriptPos becomes 8. The bound keeps the
    // search inside the script, and a script already at its end is not moved.
    if (state.moveEffect == 145 && CurrentCommand() <= 253) {
        int32_t pos = state.scriptPos;
        while (pos < kBattleScriptLength - 1 && state.script[pos] < 254) pos++;
        state.scriptPos = pos - 1;  // the driver reads the end next
    } else {
        Battle_EndScript();
    }
}

void BattleCmd_SkipIfCharged() {
    BattleFighter* a = Fa();
    if ((a->substatus15 & kSub15Charging) == 0) return;
    // The second turn clears both hiding bits together with the charge, so the fighter can be
    // reached again. On the first turn the command returns early and the script goes on to the
    // charge.
    a->substatus15 &= uint8_t(~(kSub15Charging | kSub15Underground | kSub15Airborne));
    SkipUnlessAt(49);
}

void BattleCmd_StartRampage() {
    if (Asleep(A())) return;
    Fa()->substatus15 |= kSub15Rampaging;
    // Counts 1 or 2 further turns. BattleCmd_ContinueRampage takes one off each time and ends the
    // rampage at 0.
    Fa()->multiHitLeft = uint8_t((Battle_RandomByte() & 1) + 1);
}

void BattleCmd_ContinueRampage() {
    BattleFighter* a = Fa();
    if ((a->substatus15 & kSub15Rampaging) == 0) return;
    if (--a->multiHitLeft == 0) {
        a->substatus15 &= uint8_t(~kSub15Rampaging);
        // The end of a rampage confuses for 2 or 3 turns, unless bit 0x04 of the side's conditions
        // prevents it.
        if ((gBattle.team[A()]->sideConditions & 0x04) == 0) {
            a->substatus15 |= kSub15Confused;
            a->confusionTurns = uint8_t((Battle_RandomByte() & 1) | 2);
        }
    }
    SkipUnlessAt(52);
}

// ---- Multiple hits and trapping.

void BattleCmd_MultiHitLoop() {
    BattleMoveState& state = gBattleMove;
    BattleFighter* a = Fa();
    if ((a->substatus15 & kSub15MultiHit) != 0) {
        if (--a->multiHitLeft == 0) {
            a->substatus15 &= uint8_t(~kSub15MultiHit);
            a->storedDamage = 0;
            if (state.moveId == 251) {
                TurnRec_SetHitCountsPrev(0, 0);
                TurnRec_SetEvent(A(), 40);
                TurnRec_SetMoveArg(state.moveId);
                TurnRec_Next();
            }
            return;
        }
    } else {
        a->substatus15 |= kSub15MultiHit;
        int32_t hits = 0;
        switch (state.moveEffect) {
            case 44: case 77:
                a->multiHitLeft = 1;
                hits = 2;
                break;
            case 104: {
                int32_t byte = DrawUntil([](uint8_t b) { return (b & 3) != 0; });
                // Gives 1 to 3 hits, with a failed draw counting as 1. A single hit needs no loop,
                // so the bit is taken off again and the function returns without jumping back.
                int32_t n = byte < 0 ? 1 : byte & 3;
                if (n == 1) {
                    a->substatus15 &= uint8_t(~kSub15MultiHit);
                    a->storedDamage = 1;
                    TurnRec_SetHitCountsRemembered(1, 0, 0);
                    return;
                }
                a->multiHitLeft = uint8_t(n - 1);
                hits = n;
                break;
            }
            case 154: {
                const BattleTeamFields* team = gBattle.team[A()];
                // With only one member brought there is no second pass, so the loop ends here,
                // with a failure shown if no member has hit. Otherwise the passes follow
                // broughtCount, while the total kept for the hits is ableCount.
                if (team->broughtCount <= 1) {
                    a->substatus15 &= uint8_t(~kSub15MultiHit);
                    TurnRec_SetHitCountsPrev(0, 0);
                    if (state.memberHitFlag == 0) Battle_FailOnTarget(A());
                    Battle_EndScript();
                    return;
                }
                a->multiHitLeft = uint8_t(team->broughtCount - 1);
                hits = team->ableCount;
                break;
            }
            default: {
                // 2 and 3 hits three times in eight, 4 and 5 once in eight each.
                int32_t n = Battle_RandomByte() & 3;
                // A first draw of 2 or 3 is replaced by a second one. Drawing 3 and then 1 gives
                // three hits: multiHitLeft is 2 after the hit already made.
                if (n >= 2) n = Battle_RandomByte() & 3;
                a->multiHitLeft = uint8_t(n + 1);
                hits = n + 2;
                break;
            }
        }
        a->storedDamage = uint32_t(hits);
    }
    Battle_JumpBackToCommand(3);
}

void BattleCmd_FailUnlessPartyHit() {
    if (gBattleMove.memberHitFlag != 0) return;
    gBattleMove.moveFailed = 1;
    Battle_FailOnTarget(A());
    Battle_EndScript();
}

void BattleCmd_TrapTarget() {
    BattleFighter* d = Fd();
    // An active trap is not extended or replaced, and a decoy keeps the fighter from being
    // trapped. The trap lasts 3 to 6 turns.
    if (d->trapTurns != 0 || HasDecoy(d)) return;
    d->trapTurns = uint8_t((Battle_RandomByte() & 3) + 3);
    d->trapMove = gBattleMove.moveId;
}

// ---- Forced switches.

void Battle_SwitchInForced(int32_t side, int32_t member) {
    side &= 1;
    Battle_ClearFighterLinks(side);
    Battle_LoadFighter(side, member);
    Battle_ClearFighterOnLeave(side);
    // memset fills bytes, so this relies on each stage being one byte wide; every stage becomes 7.
    std::memset(gBattle.fighter[side]->statStages, 7, sizeof gBattle.fighter[side]->statStages);
    // The bit is taken from both fighters, since the one that stays was tied to the one that left.
    gBattle.fighter[0]->substatus13 &= uint8_t(~kSub13Infatuated);
    gBattle.fighter[1]->substatus13 &= uint8_t(~kSub13Infatuated);
}

void BattleCmd_ForceSwitch() {
    const int32_t d = D();
    // Besides refusing the switch, this makes sure that some member qualifies, so the draw below
    // has something to find.
    if (Battle_CanForceSwitch(d) == 0) {
        Battle_FailOnTarget(A());
        return;
    }
    if (gBattleMove.moveFailed != 0) {
        Battle_FailOnTargetFailed(A(), d, 1);
        return;
    }
    int32_t byte = DrawUntil([d](uint8_t b) { return Battle_IsInvalidSwitchTarget(d, b & 7) == 0; });
    if (byte < 0) {
        Battle_FailOnTarget(A());
        return;
    }
    TurnRec_SetMoveArg(gBattleMove.moveId);
    TurnRec_SetEvent(d, Battle_StatusEvent(d, 11, 13, 10));
    if (gBattleMove.decoyResult != 0) TurnRec_SetSideFlag(d, 1);
    // The leaving is closed as its own record before the fighter's data is replaced; the arrival
    // then gets a second record with the new nickname. Entry damage comes last because it must
    // strike the new fighter.
    TurnRec_Next();
    Battle_SwitchInForced(d, byte & 7);
    TurnRec_SetMessageSide(d, -1);
    Msg_SetStringVar(28, gBattle.member[d]->nickname);
    TurnRec_AddMessage(69);
    TurnRec_SetEvent(d, Battle_StatusEvent(d, 47, 46, 45));
    TurnRec_Next();
    Battle_EntryHazardDamage(d);
}

// ---- Field and self effects.

void BattleCmd_SetScreen() {
    BattleTeamFields* team = gBattle.team[A()];
    // Effect 65 sets the physical screen and effect 35 the special one, each for 5 turns. A screen
    // that is already up is neither renewed nor extended.
    if (gBattleMove.moveEffect == 65) {
        if (team->sideConditions & 0x10) {
            Say(A(), 181);
        } else {
            team->sideConditions |= 0x10;
            team->physicalScreenTurns = 5;
            Say(A(), 76);
        }
    } else if (gBattleMove.moveEffect == 35) {
        if (team->sideConditions & 0x08) {
            Say(A(), 181);
        } else {
            team->sideConditions |= 0x08;
            team->specialScreenTurns = 5;
            Say(A(), 75);
        }
    }
    Battle_SetIdlePose(A());
    TurnRec_Next();
}

void BattleCmd_SetStatGuard() {
    BattleFighter* a = Fa();
    if (a->substatus16 & kSub16StatGuard) {
        SayPrev(A(), 181);
        return;
    }
    a->substatus16 |= kSub16StatGuard;
    SayPrev(A(), 47);
}

void BattleCmd_SetFocus() {
    BattleFighter* a = Fa();
    if (a->substatus16 & kSub16Focused) {
        Say(A(), 181);
    } else {
        a->substatus16 |= kSub16Focused;
        Say(A(), 88);
    }
    Battle_SetIdlePose(A());
    TurnRec_Next();
}

void BattleCmd_MakeDecoy() {
    BattleFighter* a = Fa();
    const CreatureRecord* m = Ma();
    if (HasDecoy(a)) {
        SayIdle(126);
        return;
    }
    int32_t quarter = m->max_hp / 4;
    // The price is a quarter of maximum HP, rounded down, and it must leave at least 1 HP: with a
    // maximum of 100, 25 HP is refused and 26 is enough.
    if (quarter >= m->hp) {
        SayIdle(127);
        return;
    }
    a->substatus16 |= kSub16Decoy;
    a->decoyHp = uint16_t(quarter);
    // Making a decoy also frees the fighter from a trap.
    a->trapTurns = 0;
    a->trapMove = 0;
    int32_t taken = Battle_TakeHp(A(), quarter);
    TurnRec_AddHpChange(A(), -1, float(-taken), 1);
    Say(A(), 124);
    TurnRec_SetEvent(A(), 0);
    TurnRec_SetMoveArg(gBattleMove.moveId);
    TurnRec_Next();
}

void BattleCmd_MustRecharge() { Fa()->substatus16 |= kSub16Recharge; }

void BattleCmd_HealSelf() {
    CreatureRecord* m = Ma();
    if (m->hp >= m->max_hp) {
        Say(A(), 118);
        Battle_SetIdlePose(A());
        TurnRec_Next();
        return;
    }
    if (gBattleMove.moveId == 156) {
        Fa()->substatus17 &= uint8_t(~kSub17BadPoison);
        AiKnowledgeEntry* knowledge = BattleAi_GetKnowledgeEntry(A(), gBattle.team[A()]->activeIndex);
        knowledge->flags |= 32;
        knowledge->sleepTurns = 0;
        // The message depends on the old status, so it must be chosen before the status is
        // overwritten with 3. The stats are then worked out again for the new status.
        Say(A(), m->status != 0 ? 79 : 78);
        m->status = 3;
        Battle_RecalcStats(Fa(), m->status);
        // The gain is taken before HP is filled up, as the record needs the difference and not the
        // new value.
        int32_t gained = m->max_hp - m->hp;
        m->hp = m->max_hp;
        TurnRec_AddHpChange(A(), -1, float(gained), 1);
        TurnRec_AddStatusChange(A(), -1, 7);
    } else {
        // Other healing moves ask for half the maximum, rounded down, and record what
        // Battle_RestoreHp returns.
        int32_t gained = Battle_RestoreHp(A(), m->max_hp / 2);
        TurnRec_AddHpChange(A(), -1, float(gained), 1);
    }
    Say(A(), 80);
    TurnRec_SetEvent(A(), 0);
    TurnRec_SetMoveArg(gBattleMove.moveId);
    TurnRec_Next();
}

void BattleCmd_ShareHp() {
    if (HasDecoy(Fd())) {
        Battle_FailOnTargetMissed(A(), D(), 0);
        return;
    }
    if (gBattleMove.moveFailed != 0) {
        Battle_FailOnTargetFailed(A(), D(), 1);
        return;
    }
    // The average is rounded down, and each side is held to its own maximum: 30 and 101 HP give
    // 65, but a member with a maximum of 40 gets 40. The change is recorded before hp is
    // overwritten, because it is the difference between the two.
    uint16_t average = uint16_t((Ma()->hp + Md()->hp) / 2);
    for (int32_t side : {A(), D()}) {
        CreatureRecord* m = gBattle.member[side];
        int32_t hp = average < m->max_hp ? average : m->max_hp;
        TurnRec_AddHpChange(side, -1, float(hp - m->hp), 1);
        m->hp = uint16_t(hp);
    }
    gBattleMove.damage = 0;
    Say(A(), 70);
    TurnRec_SetMoveArg(gBattleMove.moveId);
    TurnRec_SetEvent(A(), 0);
    TurnRec_Next();
}

void BattleCmd_Seed() {
    BattleFighter* d = Fd();
    // Type 22 is immune and gets its own message; a target already seeded or behind a decoy gets
    // the general one. These come before moveFailed, so they also decide the message when the move
    // has missed.
    if (Battle_FighterHasType(D(), 22) || (d->substatus16 & kSub16Seeded) != 0 || HasDecoy(d)) {
        Say(D(), Battle_FighterHasType(D(), 22) ? 102 : 87);
        Battle_MissPresentation(D(), gBattleMove.moveId);
        TurnRec_Next();
        return;
    }
    if (gBattleMove.moveFailed != 0) {
        Battle_FailOnTargetFailed(A(), D(), 1);
        return;
    }
    d->substatus16 |= kSub16Seeded;
    Say(A(), 186);
    Battle_SpeechPair(13, false);
    Battle_TargetReaction(D(), gBattleMove.moveId);
    TurnRec_Next();
}

void BattleCmd_Bond() {
    // Needs a second able member on the side. With crossSwitchOnly only the active member's own
    // group is counted.
    if (Battle_CountAbleForSide(A()) < 2) {
        Battle_FailOnTarget(A());
        return;
    }
    Fa()->substatus17 |= kSub17Bonded;
    SayPrev(A(), 130);
}

void BattleCmd_RequireSleep() {
    if (Asleep(A())) return;
    // Damage is cleared along with setting the failure, so no earlier value is left over when the
    // script ends.
    gBattleMove.damage = 0;
    gBattleMove.moveFailed = 1;
    Battle_FailOnTargetShielded(A());
    Battle_EndScript();
}

void BattleCmd_NothingHappens() {
    Say(A(), 135);
    TurnRec_SetEvent(A(), 0);
    TurnRec_SetMoveArg(gBattleMove.moveId);
    TurnRec_Next();
}

void BattleCmd_NothingHappensClear() {
    ClearLastMoves();
    BattleCmd_NothingHappens();
}

void BattleCmd_Nothing() {}
