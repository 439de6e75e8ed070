// Command input.
#include "fragments/battle/presentation/command_input.h"

#include "battle_records/battle_records.h"
#include "fragments/battle/base/battle_trace.h"
#include "fragments/battle/hud/battle_hud.h"
#include "graphics/vectors.h"
#include "kernel/input.h"
#include "pending/pending.h"
#include "sound/game_sound.h"
#include "fragments/battle/base/battle_hooks.h"

namespace {

// The menus' HUD rows: the main menu's three, the move menu's and the party menu's (the second
// player's party rows beside the first's).
constexpr int32_t kHudMainRows[] = {4, 5, 6};
constexpr int32_t kHudMoveRows[] = {9, kHudMoveCursor};
constexpr int32_t kHudPartyRows[] = {11, 12, kHudMemberCursor};
// Opened only for a side with two players, but closed together with the other party rows in
// CloseOpenMenu.
constexpr int32_t kHudSecondPartyRows[] = {14};

struct Buttons {
    uint16_t held = 0;
    uint16_t pressed = 0;
};

// A missing pad reads as nothing held and nothing pressed, so callers need no null check.
Buttons PadOf(int32_t side, int32_t which) {
    const InputPad* pad = static_cast<const InputPad*>(gBattle.input[side].pads[which & 1]);
    if (pad == nullptr) return {};
    return {pad->held, pad->pressed};
}

Buttons MenuPad(int32_t side) { return PadOf(side, gBattle.input[side].useSecondPad); }

bool TwoPlayers(int32_t side) { return gBattle.team[side]->controllerCount == 2; }

// Newly pressed on the menu's pad, or on either pad of a side shared by two players.
uint16_t PressedAny(int32_t side) {
    uint16_t pressed = MenuPad(side).pressed;
    if (TwoPlayers(side)) pressed |= PadOf(side, 0).pressed | PadOf(side, 1).pressed;
    return pressed;
}

// Sends 5 to open or 4 to close to each listed HUD element of the side.
template <size_t N>
void Rows(const int32_t (&rows)[N], int32_t side, bool open) {
    for (int32_t row : rows) BattleHud_ApplyToElement(row, side, 0, open ? 5 : 4, 3);
}

// Goes by the current menu state, so it has to run before the state is changed: after
// SetMenuState(side, 9), for example, it would close nothing and leave the rows on screen. The
// main menu's rows are not its business.
void CloseOpenMenu(int32_t side) {
    uint8_t state = gBattle.input[side].menuState;
    if (state >= 2 && state <= 4) Rows(kHudMoveRows, side, false);
    if (state >= 5 && state <= 7) {
        Rows(kHudPartyRows, side, false);
        Rows(kHudSecondPartyRows, side, false);
    }
}

// States as used here: 1 main menu; 2 to 4 move menu (plain, R held, slot highlighted); 5 to 7
// party menu in the same order; 8 give-up question; 9 refusal shown; 11 command confirmed.
void SetMenuState(int32_t side, int32_t state) { gBattle.input[side].menuState = uint8_t(state); }

void Highlight(int32_t side, int32_t cursor_element, int32_t state, int32_t index) {
    SetMenuState(side, state);
    // Compared before the new index is applied, so a direction held for many frames sounds once,
    // when the cursor moves, and not on each frame.
    if (BattleHud_GetElementValue(cursor_element, side, 0) != uint32_t(index)) Sound_PlayEventEffect(kSoundEventHighlight);
    BattleHud_ApplyToElement(cursor_element, side, 0, 7, index);
}

void Unhighlighted(int32_t side, uint16_t held, int32_t held_state, int32_t plain_state) {
    SetMenuState(side, (held & kPadR) ? held_state : plain_state);
}

void TraceParty(int32_t side) {
    if (const auto party = Battle_GetTraceHooks().party) party(gBattle.input[side].partyRow);
}

void GiveUp(int32_t side) {
    Sound_PlayEventEffect(kSoundEventGiveUp);
    // Side 0 gives outcome 3 and side 1 gives 4.
    gBattle.setup->outcome = uint8_t(3 + side);
    if (gBattle.setup->replayMode == 1 && gBattle.turnCounter < 104) {
        gBattle.replay->turnCount = uint8_t(gBattle.turnCounter);
    }
    BattleFx_FadeOutToEnd(20);
}

// An empty slot, a fainted member and the one already in battle are ruled out.
bool MemberCanComeIn(int32_t side, int32_t member) {
    const BattleTeamFields* team = gBattle.team[side];
    const CreatureRecord& record = team->members[member];
    return record.species != 0 && record.hp != 0 && member != team->activeIndex;
}

// A countdown of the computer's or the replay's pacing: set when it is 0, else true when it ends.
bool Paced(int32_t side, int32_t frames) {
    // The counter is shared by the menus of a side, and the frames argument is read only while it
    // is 0. With 18 frames the first call stores 18 and answers false, the next 17 count down to
    // 1, and the 19th call answers true.
    uint8_t& think = gBattle.input[side].thinkFrames;
    if (think == 0) {
        think = uint8_t(frames);
        return false;
    }
    return --think == 0;
}

}  // namespace

// Settles the side's choice. Commands 0 to 3 are move slots and 4 upward are party members, so
// member 2 is command 6. The open menu is closed while the state still tells which one it is, and
// clearing inputEnabled makes BattleInput_Update pass the side over until it is set again.
void BattleInput_Confirm(int32_t side, int32_t command) {
    side &= 1;
    if (const auto choice = Battle_GetTraceHooks().partyChoice) choice(uint32_t(command));
    CloseOpenMenu(side);
    if (!BattleHud_TestElementFlag(kHudCommandClock, side, 0, kHudHidden)) {
        BattleHud_ApplyToElement(kHudCommandClock, side, 0, 4, 3);
    }
    if (gBattle.demoFlag == 0) Sound_PlayEventEffect(kSoundEventConfirm);
    gBattle.team[side]->command = uint8_t(command);
    gBattle.input[side].inputEnabled = 0;
    gBattle.input[side].menuState = 11;
}

void BattleInput_Refuse(int32_t side, int32_t reason) {
    side &= 1;
    CloseOpenMenu(side);
    // The reason is put into the element before it opens, and it stays there as the only note of
    // which menu was refused; BattleInput_AfterRefusal reads it back.
    BattleHud_ApplyToElement(kHudRefusal, side, 0, 7, reason);
    BattleHud_ApplyToElement(kHudRefusal, side, 0, 5, 3);
    Sound_PlayEventEffect(kSoundEventRefused);
    SetMenuState(side, 9);
}

void BattleInput_AfterRefusal(int32_t side) {
    side &= 1;
    BattleHud_ApplyToElement(kHudRefusal, side, 0, 4, 3);
    uint32_t reason = BattleHud_GetElementValue(kHudRefusal, side, 0);
    // Reasons 0 and 1 come from the move menu and the higher ones from the party menu, so a new
    // move reason has to stay within this test or the wrong menu reopens.
    if (reason <= 1) {
        Rows(kHudMoveRows, side, true);
        SetMenuState(side, 2);
    } else {
        Rows(kHudPartyRows, side, true);
        SetMenuState(side, 5);
    }
}

// An empty slot only sounds and leaves the menu open, while a move without PP or a disabled one
// closes it and shows the reason.
void BattleInput_ChooseMove(int32_t side, int32_t slot) {
    side &= 1;
    slot &= 3;
    const BattleFighter* fighter = gBattle.fighter[side];
    // With nothing choosable, the PP and disable checks would refuse each slot and trap the player
    // in the menu, so a filled slot settles command 0 instead.
    if (!BattleFighter_HasChoosableMove(side)) {
        if (fighter->moves[slot] != 0) {
            BattleInput_Confirm(side, 0);
        } else {
            Sound_PlayEventEffect(kSoundEventRefused);
        }
        return;
    }
    if (fighter->moves[slot] == 0) {
        Sound_PlayEventEffect(kSoundEventRefused);
    } else if ((fighter->pp[slot] & 0x3F) == 0) {
        BattleInput_Refuse(side, kRefuseNoPp);
    } else if (fighter->moves[slot] == fighter->disabledMove) {
        BattleInput_Refuse(side, kRefuseDisabled);
    } else {
        BattleInput_Confirm(side, slot);
    }
}

// The checks run from the range to the group rule and the first that fails gives the reason, so a
// fainted member reports no HP even while the side is held. The range is tested first because
// members[] is indexed right after.
void BattleInput_ChooseMember(int32_t side, int32_t member) {
    side &= 1;
    const BattleTeamFields* team = gBattle.team[side];
    if (member < 0 || member >= team->broughtCount || member >= 12) {
        Sound_PlayEventEffect(kSoundEventRefused);
        return;
    }
    bool held = (gBattle.fighter[1 - side]->substatus17 & 0x80) != 0 || gBattle.fighter[side]->trapTurns != 0;
    if (team->members[member].hp == 0) {
        BattleInput_Refuse(side, kRefuseNoHp);
    } else if (member == team->activeIndex) {
        BattleInput_Refuse(side, kRefuseInBattle);
    } else if (held && gBattle.input[side].commandKind != 5) {
        BattleInput_Refuse(side, kRefuseHeld);
    } else if (!BattleInput_CanSwitchTo(side, member)) {
        BattleInput_Refuse(side, kRefuseSameGroup);
    } else {
        BattleInput_Confirm(side, 4 + member);
    }
}

// State 5 opens the party menu; other values open the move menu.
void BattleInput_OpenMenu(int32_t side, int32_t state) {
    side &= 1;
    Sound_PlayEventEffect(kSoundEventConfirm);
    Rows(kHudMainRows, side, false);
    if (state == 5) {
        Rows(kHudPartyRows, side, true);
        if (TwoPlayers(side)) Rows(kHudSecondPartyRows, side, true);
    } else {
        Rows(kHudMoveRows, side, true);
    }
    // Row 0 means no row chosen yet, so the six-member menu does not start on a row left from the
    // last visit.
    gBattle.input[side].partyRow = 0;
    SetMenuState(side, state);
}

void BattleInput_BackToMain(int32_t side) {
    side &= 1;
    CloseOpenMenu(side);
    Rows(kHudMainRows, side, true);
    Sound_PlayEventEffect(kSoundEventBack);
    SetMenuState(side, 1);
}

void BattleInput_OpenGiveUp(int32_t side) {
    side &= 1;
    // Only one side at a time can have the question open.
    if (gBattle.input[1 - side].menuState == 8) return;
    SetMenuState(side, 8);
    // The cursor is set to 0, the answer that just closes the question, before it is shown, so
    // pressing A twice by accident does not give up.
    BattleHud_ApplyToElement(kHudGiveUp, side, 0, 7, 0);
    BattleHud_ApplyToElement(kHudGiveUp, side, 0, 5, 3);
    Sound_PlayEventEffect(kSoundEventConfirm);
}

// The main menu's rows stayed open under the question, so only the question itself is closed.
void BattleInput_CloseGiveUp(int32_t side) {
    side &= 1;
    BattleHud_ApplyToElement(kHudGiveUp, side, 0, 4, 3);
    SetMenuState(side, 1);
    Sound_PlayEventEffect(kSoundEventBack);
}

// Takes back a confirmed command by returning to the state the command kind starts in. The state
// falls below 11, so the side no longer counts as settled, though the old value stays in the
// team's command.
void BattleInput_Cancel(int32_t side) {
    side &= 1;
    BattleSideInput& input = gBattle.input[side];
    input.menuState = input.commandKind;
    if (input.commandKind == 1) Rows(kHudMainRows, side, true);
    if (gBattle.timers.flags & kTimerCommand) BattleHud_ApplyToElement(kHudCommandClock, side, 0, 5, 3);
    Sound_PlayEventEffect(kSoundEventBack);
}

// Takes the lowest slot that has PP and is not disabled, stopping at the first empty slot. With
// slot 0 out of PP and slot 1 disabled, slot 2 is confirmed; if none is left, command 0 is.
void BattleInput_ConfirmFirstMove(int32_t side) {
    side &= 1;
    const BattleFighter* fighter = gBattle.fighter[side];
    for (int32_t slot = 0; slot < 4 && fighter->moves[slot] != 0; slot++) {
        if (fighter->moves[slot] == fighter->disabledMove || (fighter->pp[slot] & 0x3F) == 0) continue;
        BattleInput_Confirm(side, slot);
        return;
    }
    BattleInput_ConfirmFallbackMove(side);
}

void BattleInput_ConfirmFallbackMove(int32_t side) { BattleInput_Confirm(side, 0); }

void BattleInput_ConfirmFirstMember(int32_t side) {
    side &= 1;
    const BattleTeamFields* team = gBattle.team[side];
    // The lowest member that can come in is taken; with none, no command is set and the menu state
    // stays as it was.
    for (int32_t member = 0; member < team->broughtCount && member < 12; member++) {
        if (!MemberCanComeIn(side, member)) continue;
        BattleInput_Confirm(side, 4 + member);
        return;
    }
}

void BattleInput_MainMenuStep(int32_t side) {
    uint16_t pressed = MenuPad(side).pressed;
    // One button acts per frame, A before B before Start when they are pressed together.
    if (pressed & kPadA) {
        BattleInput_OpenMenu(side, 2);
    } else if (pressed & kPadB) {
        BattleInput_OpenMenu(side, 5);
    } else if (pressed & kPadStart) {
        BattleInput_OpenGiveUp(side);
    }
}

// Holding a direction highlights a slot and a C button chooses one, independently of the
// highlight. Both use the same clockwise order: up 0, right 1, down 2, left 3.
void BattleInput_MoveMenuStep(int32_t side) {
    Buttons pad = MenuPad(side);
    const BattleFighter* fighter = gBattle.fighter[side];
    int32_t slot = (pad.held & kPadUp) ? 0 : (pad.held & kPadRight) ? 1 : (pad.held & kPadDown) ? 2 : (pad.held & kPadLeft) ? 3 : -1;
    if (slot >= 0 && fighter->moves[slot] != 0) {
        Highlight(side, kHudMoveCursor, 4, slot);
    } else {
        Unhighlighted(side, pad.held, 3, 2);
    }
    // Command kinds of 2 and above have no main menu to go back to.
    if ((pad.pressed & kPadL) && gBattle.input[side].commandKind < 2) {
        BattleInput_BackToMain(side);
        return;
    }
    constexpr uint16_t kChoose[4] = {kPadCUp, kPadCRight, kPadCDown, kPadCLeft};
    for (int32_t i = 0; i < 4; i++) {
        if (pad.pressed & kChoose[i]) {
            BattleInput_ChooseMove(side, i);
            return;
        }
    }
}

void BattleInput_PartyMenuStep3(int32_t side) {
    Buttons pad = MenuPad(side);
    // Left, up and right stand for members 0, 1 and 2, as do the C buttons below. A button for a
    // member that was not brought is turned away by BattleInput_ChooseMember.
    int32_t member = (pad.held & kPadLeft) ? 0 : (pad.held & kPadUp) ? 1 : (pad.held & kPadRight) ? 2 : -1;
    if (member >= 0) {
        Highlight(side, kHudMemberCursor, 7, member);
    } else {
        Unhighlighted(side, pad.held, 6, 5);
    }
    constexpr uint16_t kChoose[3] = {kPadCLeft, kPadCUp, kPadCRight};
    for (int32_t i = 0; i < 3; i++) {
        if (pad.pressed & kChoose[i]) {
            BattleInput_ChooseMember(side, i);
            return;
        }
    }
}

// Shows six members as two rows of three: up selects members 0 to 2, down 3 to 5, and left or
// right the ends of the row. The buttons below choose a member directly, whatever row is selected.
void BattleInput_PartyMenuStep6(int32_t side) {
    Buttons pad = MenuPad(side);
    uint8_t& row = gBattle.input[side].partyRow;
    if (pad.held & kPadUp) {
        row = 1;
    } else if (pad.held & kPadDown) {
        row = 2;
    } else if (!(pad.held & (kPadLeft | kPadRight))) {
        row = 0;
    }
    int32_t member = -1;
    if (row == 1) {
        member = (pad.held & kPadLeft) ? 0 : (pad.held & kPadRight) ? 2 : 1;
    } else if (row == 2) {
        member = (pad.held & kPadLeft) ? 3 : (pad.held & kPadRight) ? 5 : 4;
    }
    if (member >= 0) {
        Highlight(side, kHudMemberCursor, 7, member);
    } else {
        Unhighlighted(side, pad.held, 6, 5);
    }
    constexpr uint16_t kChoose[6] = {kPadB, kPadCLeft, kPadCUp, kPadA, kPadCDown, kPadCRight};
    for (int32_t i = 0; i < 6; i++) {
        if (pad.pressed & kChoose[i]) {
            BattleInput_ChooseMember(side, i);
            return;
        }
    }
}

// Each player steers only their own group. With 6 brought and a first group of 3, the groups start
// at 0 and 3, so the second player's up is member 3 + 1 = 4.
void BattleInput_PartyMenuStepShared(int32_t side) {
    const BattleTeamFields* team = gBattle.team[side];
    int32_t first_size = team->firstGroupSize;
    int32_t group_start[2] = {0, first_size};
    int32_t group_size[2] = {first_size, team->broughtCount - first_size};
    int32_t page = BattleHud_GetDetailSub(side) & 1;
    // The player whose page the HUD shows is asked first and wins when both highlight or choose in
    // the same frame.
    int32_t order[2] = {page, 1 - page};
    bool highlighted = false;
    uint16_t held_any = 0;
    for (int32_t player : order) {
        Buttons pad = PadOf(side, player);
        held_any |= pad.held;
        int32_t n = (pad.held & kPadLeft) ? 0 : (pad.held & kPadUp) ? 1 : (pad.held & kPadRight) ? 2 : -1;
        // Bounded by the player's own group, so a direction past its end neither highlights nor
        // reaches into the other group.
        if (!highlighted && n >= 0 && n < group_size[player]) {
            Highlight(side, kHudMemberCursor, 7, group_start[player] + n);
            highlighted = true;
        }
    }
    if (!highlighted) Unhighlighted(side, held_any, 6, 5);
    constexpr uint16_t kChoose[3] = {kPadCLeft, kPadCUp, kPadCRight};
    for (int32_t player : order) {
        Buttons pad = PadOf(side, player);
        for (int32_t i = 0; i < 3; i++) {
            if ((pad.pressed & kChoose[i]) && i < group_size[player]) {
                BattleInput_ChooseMember(side, group_start[player] + i);
                return;
            }
        }
    }
}

void BattleInput_PartyMenuStep(int32_t side) {
    TraceParty(side);
    // On a shared side either player may leave the menu.
    uint16_t pressed = TwoPlayers(side) ? uint16_t(PadOf(side, 0).pressed | PadOf(side, 1).pressed) : MenuPad(side).pressed;
    if ((pressed & kPadL) && gBattle.input[side].commandKind < 2) {
        if (TwoPlayers(side)) Sound_PlayEventEffect(kSoundEventBack);
        BattleInput_BackToMain(side);
        return;
    }
    if (TwoPlayers(side)) {
        BattleInput_PartyMenuStepShared(side);
    } else if (gBattle.team[side]->broughtCount < 4) {
        BattleInput_PartyMenuStep3(side);
    } else {
        BattleInput_PartyMenuStep6(side);
    }
}

void BattleInput_GiveUpStep(int32_t side) {
    uint16_t pressed = MenuPad(side).pressed;
    uint32_t cursor = BattleHud_GetElementValue(kHudGiveUp, side, 0);
    // A acts on the cursor as it stands, and a left or right press in the same frame is ignored.
    if (pressed & kPadA) {
        if (cursor == 0) {
            BattleInput_CloseGiveUp(side);
        } else {
            GiveUp(side);
        }
    } else if (pressed & (kPadLeft | kPadRight)) {
        BattleHud_ApplyToElement(kHudGiveUp, side, 0, 7, cursor == 0 ? 1 : 0);
        Sound_PlayEventEffect(kSoundEventCursor);
    }
}

void BattleInput_AnyButton(int32_t side) {
    // The press that dismisses the refusal does nothing else; the reopened menu reads the pads
    // from the next frame on.
    if (PressedAny(side) != 0) BattleInput_AfterRefusal(side);
}

void BattleInput_CancelStep(int32_t side) {
    if (PressedAny(side) & kPadL) BattleInput_Cancel(side);
}

void BattleInput_HumanStep(int32_t side) {
    switch (gBattle.input[side].menuState) {
        case 1: BattleInput_MainMenuStep(side); break;
        case 2: case 3: case 4: BattleInput_MoveMenuStep(side); break;
        case 5: case 6: case 7: BattleInput_PartyMenuStep(side); break;
        case 8: BattleInput_GiveUpStep(side); break;
        case 9: BattleInput_AnyButton(side); break;
        case 10: gBattle.computerInput[side] = 0; break;
        case 11: BattleInput_CancelStep(side); break;
        default: break;
    }
}

// Plays out a plan packed in two bytes, the choice in the high four bits and the pace in the low
// four. A plannedMenu of 0x25 waits 5 * 3 + 3 = 18 frames and opens state 2; a plannedChoice of
// 0x32 then waits 9 frames and picks slot 3. The longest wait, 15 * 4 + 4 = 64, fits the byte
// counter.
void BattleInput_ComputerStep(int32_t side) {
    const BattleSideInput& input = gBattle.input[side];
    switch (input.menuState) {
        case 1:
            if (Paced(side, (input.plannedMenu & 15) * 3 + 3)) BattleInput_OpenMenu(side, input.plannedMenu >> 4);
            break;
        case 2:
            if (Paced(side, (input.plannedChoice & 15) * 3 + 3)) BattleInput_ChooseMove(side, input.plannedChoice >> 4);
            break;
        case 5:
            if (Paced(side, (input.plannedChoice & 15) * 4 + 4)) BattleInput_ChooseMember(side, input.plannedChoice >> 4);
            break;
        default: break;
    }
}

// Shows the stored command as if a player entered it: the main menu opens the menu the command
// belongs to, then after a second wait that menu confirms it. The confirm goes past the choice
// checks, as the command is replayed and not chosen anew.
void BattleInput_ReplayStep(int32_t side) {
    uint8_t state = gBattle.input[side].menuState;
    if (state != 1 && state != 2 && state != 5) return;
    uint8_t& think = gBattle.input[side].thinkFrames;
    if (think == 0) {
        // A remainder of 5, for instance, waits 18 frames.
        think = uint8_t((Rand_Next() % 16) * 3 + 3);
        return;
    }
    if (--think != 0) return;
    uint8_t command = BattleReplay_GetCommand(side);
    if (state != 1) {
        BattleInput_Confirm(side, command);
    } else if (gBattle.turnCounter <= 102 && command <= 9) {
        BattleInput_OpenMenu(side, command <= 3 ? 2 : 5);
    }
}

// Acts only once the time has run out, and ends the battle by a fade after two turns.
void BattleInput_DemoStep(int32_t side) {
    if (gBattle.timedOut == 0) return;
    if (gBattle.turnsPlayed > 1) {
        BattleFx_FadeOutToEnd(20);
        return;
    }
    if (gBattle.input[side].menuState > 10) return;
    if (gBattle.member[side]->hp == 0) {
        // The replacement is the member numbered like the turns played: after one turn it is
        // member 1, command 5.
        BattleInput_Confirm(side, 4 + gBattle.turnsPlayed);
        return;
    }
    const BattleFighter* fighter = gBattle.fighter[side];
    // The slot follows the turns played, moved on by one when bit 3 of substatus17 is set: turn
    // count 1 with the bit set gives slot 2. An empty slot falls back to slot 0.
    int32_t slot = (gBattle.turnsPlayed + ((fighter->substatus17 >> 3) & 1)) & 3;
    BattleInput_Confirm(side, fighter->moves[slot] != 0 ? slot : 0);
}

// Takes one menu step per call, so a command may need several frames. From the party menu with
// command kind 1 it goes back to the main menu, then into the move menu, and confirms a move on
// the third call.
void BattleInput_AutoStep(int32_t side) {
    switch (gBattle.input[side].menuState) {
        case 1: BattleInput_OpenMenu(side, 2); break;
        case 2: case 3: case 4: BattleInput_ConfirmFirstMove(side); break;
        case 5: case 6: case 7:
            // Kinds above 4 need a member, so there the first that can come in is confirmed;
            // otherwise the party menu is left and a move is used.
            if (gBattle.input[side].commandKind <= 4) {
                BattleInput_BackToMain(side);
            } else {
                BattleInput_ConfirmFirstMember(side);
            }
            break;
        case 8: BattleInput_CloseGiveUp(side); break;
        case 9: BattleInput_AfterRefusal(side); break;
        default: break;
    }
}

// The order of the tests is the order of precedence: a replay ignores the pads and the time-out,
// and the time-out takes over from the computer trainer as well as from a player.
void BattleInput_Update() {
    for (int32_t side = 0; side < 2; side++) {
        if (gBattle.input[side].inputEnabled == 0) continue;
        if (gBattle.setup->replayMode == 2) {
            BattleInput_ReplayStep(side);
        } else if (gBattle.demoFlag != 0) {
            BattleInput_DemoStep(side);
        } else if (gBattle.timedOut != 0) {
            BattleInput_AutoStep(side);
        } else if (gBattle.team[side]->trainerSpeech != 0 && gBattle.computerInput[side] != 0) {
            BattleInput_ComputerStep(side);
        } else {
            BattleHooks_OrderQueueCommandInput(side);
            BattleInput_HumanStep(side);
        }
    }
}
