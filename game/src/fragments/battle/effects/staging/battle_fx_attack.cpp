// The attack motion of a move and the steps that every move and event handler shares.
#include "fragments/battle/effects/staging/battle_fx_attack.h"

#include <cstdio>

#include "data/creature.h"
#include "fragments/battle/cameras/battle_cam.h"
#include "fragments/battle/effects/actions/battle_fx_actions.h"
#include "fragments/battle/effects/machine/battle_fx_effects.h"
#include "fragments/battle/effects/fighters/battle_fx_fighters.h"
#include "fragments/battle/effects/actions/battle_fx_motions.h"
#include "fragments/battle/effects/fighters/battle_fx_poses.h"
#include "fragments/battle/base/battle_trace.h"
#include "fragments/battle/state/turn_records.h"
#include "game_link.h"
#include "models/animation.h"
#include "models/model_loader.h"
#include "models/objects.h"
#include "sound/commentary.h"
#include "sound/game_sound.h"
#include "fragments/battle/base/battle_hooks.h"

namespace {

// Carries a fighter's move from preparation to its last frame. BattleFx_PrepareMove requests the
// effect parts, BattleFx_StartMove waits for them and loads the timing row, and BattleFx_StepMove
// then runs one of two attack steps while actionPhase is 0. Those steps compare actionFrame with
// the row's frames to fire the animation, effect, sound, contact bit and body motion. They don't
// advance actionFrame themselves, so it has to move on by one between calls or the equality tests
// miss their frame. The turn record may be null, in which case the small readers at the top return
// 0.
BattleTurnRecord* Record() { return gBattleScene.record; }
int32_t RecordMove() { return Record() != nullptr ? Record()->moveId : 0; }
uint8_t Result() { return Record() != nullptr ? Record()->flags : 0; }
int32_t Side(const BattleFxFighter* f) { return Battle_IsOpponentSide(const_cast<BattleFxFighter*>(f)); }
bool StatusLow(const BattleFxFighter* f) { return (BattleFx_SideStatus(Side(f)) & 7) != 0; }
bool Locked(const BattleFxFighter* f) { return (f->model.tex_anim.pause & 1) != 0; }
bool InList(int32_t value, const uint8_t* list, int32_t bytes) { return BattleFx_ListHasValue(value, list, bytes) != 0; }
int32_t MoveSoundVariant() { return (Result() & 7) == 1 ? 2 : 0; }

// The moves whose contact bit comes later than the contact, by how much; with a motion that ends
// sooner the bit comes at the contact.
int32_t LateContact(int32_t move) {
    // A move needs both an entry in the list and a case below to get a delay; either one alone
    // gives 0.
    if (!InList(move, BattleFxLateContactMoves, sizeof BattleFxLateContactMoves)) return 0;
    switch (move) {
        case 120: case 153: return 30;
        case 135: return 70;
        case 208: return 54;
        case 234: case 235: case 236: return 95;
        default: return 0;
    }
}

// Reads the fighter's own part of a species row. The casts matter: a contactFrame byte of 0xF4
// means -12, a contact before the motion starts, which BattleFx_StartMove handles separately.
void SetOwnMotionFields(BattleFxFighter* f, const uint8_t* row) {
    f->motionAnim = row[0];
    f->motionTexAnim = int8_t(row[1]);
    f->anchorA = row[2];
    f->anchorB = row[3];
    f->motionStart = row[6];
    f->soundFrame = row[9];
    f->motionEnd = row[10];
    f->contactFrame = int8_t(row[11]);
    for (int i = 0; i < 3; i++) f->originOffset[i] = int8_t(row[12 + i]);
    f->scalePercent = row[15];
}

// Phase 4 stops BattleFx_StepMove from running the attack again, and the zero turn delay replaces
// the 600 set at the start. The action slot is not touched here, because BattleFx_StartMove has
// already released it.
void EndAttack(BattleFxFighter* f) {
    f->actionFlags &= uint8_t(~(kFxActionFlag0 | kFxKeepRaised));
    f->actionPhase = 4;
    BattleFx_TraceVisualActor(f);
    f->actionFrame = 0;
    BattleFx_SetTurnDelay(0);
    BattleFx_ClearFighterFx(f);
}

// The move effect at the contact, with the moves that show none for some species (and move 174,
// which shows nothing unless the result byte says so).
void ContactEffect(BattleFxFighter* f, int32_t move) {
    const int32_t species = f->model.model;
    // Each early return skips the move's sound as well as its effect.
    if (move == 110 && InList(species, BattleFxMove110Species, sizeof BattleFxMove110Species)) return;
    if (move == 122 && InList(species, BattleFxMove122Species, sizeof BattleFxMove122Species)) return;
    if (move == 205 && InList(species, BattleFxMove205Species, sizeof BattleFxMove205Species)) return;
    if (move == 174 && (Result() & 0x80) == 0) return;
    BattleFx_StartMoveEffect(move, f, Battle_GetOtherSide(f));
    Sound_PlayMoveEffect(move, f->shownModel, MoveSoundVariant());
}

}  // namespace

bool BattleFx_WaitForParts() { return BattleFx_InstallPartsWhenReady() != 0; }

void BattleFx_Done(BattleFxFighter* fighter) {
    // The slot to release is the one in gBattleFxSlotIndex, so this works on whichever action is
    // current; an index outside the slots changes nothing.
    if (gBattleFxSlotIndex >= 0 && gBattleFxSlotIndex < kFxActionSlots) fighter->slots[gBattleFxSlotIndex] = BattleFx_IdleSlot;
}

// Ends an action that still holds its slot: flags, effects, frame and delay are cleared first, and
// the slot goes idle last.
void BattleFx_FinishAction(BattleFxFighter* fighter) {
    fighter->actionFlags &= uint8_t(~(kFxActionFlag0 | kFxActionFlag1));
    BattleFx_ClearFighterFx(fighter);
    fighter->actionFrame = 0;
    BattleFx_SetTurnDelay(0);
    BattleFx_Done(fighter);
}

// Without a record the shiny test runs on a value of 0. Its result is only a suggestion to the
// hook, whose return value is what counts.
int32_t BattleFx_ColourChoice(BattleFxFighter* fighter) {
    const int32_t side = Side(fighter);
    const uint16_t dv = Record() != nullptr ? Record()->card[side].dvs : 0;
    return BattleHooks_HueBattleShiny(side, Creature_IsShinyDv(dv) ? 1 : 0);
}

void BattleFx_LoadWantedModel(BattleFxFighter* fighter, bool fromRecord) {
    const int32_t side = Side(fighter);
    // The wanted species is updated even when there is no loader to request it from.
    if (fromRecord && Record() != nullptr) fighter->wantedModel = int16_t(Record()->card[side].displaySpecies);
    if (fighter->loader == nullptr) return;
    const uint32_t variant = Record() != nullptr ? Record()->card[side].hue : 0;
    // This only issues the request; BattleFx_WantedModelLoaded has to be polled until it returns
    // true.
    ModelLoader_RequestModelEx(fighter->loader, fighter->wantedModel, variant, BattleFx_ColourChoice(fighter));
}

bool BattleFx_WantedModelLoaded(BattleFxFighter* fighter) {
    return fighter->loader != nullptr && ModelLoader_PollModel(fighter->loader) == 1;
}

void BattleFx_ColourSound(BattleFxFighter* fighter) { Sound_SendStageEvent(BattleFx_ColourChoice(fighter) == 1 ? 61 : 60, 0); }

void BattleFx_CameraProgram(BattleFxFighter* fighter, int32_t program, int32_t preset) {
    if (gBattleCamMain != nullptr) gBattleCamMain->preset = int16_t(preset);
    BattleCam_LoadFirst(fighter, program);
}

void BattleFx_MarkContact() { BattleFx_MarkTurnFlag1(nullptr); }

void BattleFx_TraceVisualActor(BattleFxFighter* fighter) {
    const BattleTraceHooks& trace = Battle_GetTraceHooks();
    if (trace.visualActor != nullptr) trace.visualActor(Side(fighter) == 0 ? 1 : 2);
}

void BattleFx_DecoyBack(BattleFxFighter* fighter) {
    if (fighter->shownModel == kDecoyModel) BattleFx_SwitchModel(fighter);
}

bool BattleFx_LoadRow(BattleFxFighter* fighter, int32_t row) {
    // A row outside the table would read past the species record, so it is refused and both
    // fighters keep their earlier values. Callers that ignore the result go on with those.
    if (row < 0 || row >= kSpeciesRecordRows || fighter->speciesRecord == nullptr) {
        std::fprintf(stderr, "[battlefx] species row %d is outside the record: nothing loaded\n", row);
        return false;
    }
    const BattleTraceHooks& trace = Battle_GetTraceHooks();
    if (trace.presentBegin != nullptr) trace.presentBegin(Side(fighter) == 0);
    const uint8_t* bytes = fighter->speciesRecord + row * kSpeciesRecordRowSize;
    SetOwnMotionFields(fighter, bytes);
    BattleFxFighter* other = Battle_GetOtherSide(fighter);
    // The row also holds the opponent's offsets and scale, in bytes 16 to 19, so loading a row for
    // one fighter changes the other one too.
    for (int i = 0; i < 3; i++) other->originOffset[i] = int8_t(bytes[16 + i]);
    other->scalePercent = bytes[19];
    return true;
}

int32_t BattleFx_MoveMotionType(int32_t move, int32_t species) {
    switch (move) {
        case 57: return 10;
        case 66: return 4;
        case 69: return 8;
        case 96: return 13;
        case 97: return 6;
        case 104: return 7;
        case 107: return 9;
        // The species that get no contact effect for move 110 get no special motion either; both
        // places test the same list and have to stay in step.
        case 110: return InList(species, BattleFxMove110Species, sizeof BattleFxMove110Species) ? 255 : 12;
        case 127: return 14;
        case 185: return 25;
        case 187: return 26;
        case 194: return 24;
        case 229: return 19;
        default: return 255;
    }
}

void BattleFx_LoadMoveRow(BattleFxFighter* fighter) {
    // With this bit set, the camera preset, motion type and row values already in place are kept.
    if ((fighter->stepFlags & 1) != 0) return;
    const int32_t move = fighter->shownMove;
    if (gBattleCamMain != nullptr) BattleCam_ChoosePreset(gBattleCamMain, BattleCam_MoveCode(move, false));
    fighter->motionType = uint8_t(BattleFx_MoveMotionType(move, fighter->model.model));
    BattleFx_LoadRow(fighter, BattleFx_MoveRow(move));
}

void BattleFx_PrepareMove(BattleFxFighter* fighter) {
    // The move is copied from the record here, and the later steps work from shownMove, so they
    // don't depend on the record's move staying the same.
    fighter->shownMove = uint8_t(RecordMove());
    BattleFx_EndEffects(1);
    Sound_StopMoveEffect();
    BattleFx_SetTurnDelay(-1);
    BattleFx_RequestEffectParts(fighter->shownMove);
    // Phase 5 keeps BattleFx_StepMove idle until BattleFx_StartMove sets phase 0.
    fighter->actionPhase = 5;
    fighter->actionFrame = 0;
    BattleFx_Done(fighter);
}

void BattleFx_StartMove(BattleFxFighter* fighter) {
    // Returning without BattleFx_Done leaves the slot filled, so the start can be tried again
    // until the parts are installed.
    if (!BattleFx_WaitForParts()) return;
    const int32_t move = fighter->shownMove;
    const int32_t actor = Record() != nullptr ? Record()->actor & 1 : 0;
    // Move 164 shows the decoy when bit 0 of the acting side's flags is set; in the other cases a
    // decoy still on show is swapped back before the move begins.
    if (move == 164 && (BattleFx_SideFlags(actor) & 1) != 0) {
        BattleFx_ShowDecoy(fighter);
    } else {
        BattleFx_DecoyBack(fighter);
    }
    BattleFx_LoadMoveRow(fighter);
    BattleFx_StepOtherToIdle(fighter);
    // This is read after BattleFx_LoadMoveRow because that call may choose the preset. A locked
    // preset keeps its camera, and no program is loaded.
    const bool locked = gBattleCamMain != nullptr && gBattleCamMain->preset == kCamLockedPreset;
    if (move == 19) fighter->actionFlags |= kFxKeepRaised;
    if (!locked) {
        switch (move) {
            case 19: BattleFx_CameraProgram(fighter, 5, 14); break;
            case 57: BattleCam_LoadFirst(fighter, 13); break;
            case 127: BattleCam_LoadFirst(fighter, 3); break;
            case 229: BattleCam_LoadFirst(fighter, 17); break;
            default: BattleCam_LoadFirst(fighter, 0); break;
        }
    }
    fighter->actionFrame = 0;
    // A contact before the motion gets a run-up: with contactFrame -12 the frame count starts at
    // -12 while row 251 plays, and the move's own animation starts at frame 0.
    if (fighter->contactFrame < 0) {
        fighter->actionFrame = fighter->contactFrame;
        BattleFx_StartRowAtLoop(fighter, 251, -fighter->contactFrame);
    }
    fighter->actionPhase = 0;
    // Frames in the row count from the start of the animation, but actionFrame counts from
    // motionStart. With motionStart 20, an end of 80 and a contact of 50 become 60 and 30. This
    // must follow the row load and happen once per load, or the values shift again.
    fighter->motionEnd = uint8_t(fighter->motionEnd - fighter->motionStart);
    fighter->contactFrame = int8_t(fighter->contactFrame - fighter->motionStart);
    // The long delay stands while the attack plays, and the end of the attack sets it to 0.
    BattleFx_SetTurnDelay(600);
    if (move == 173 && StatusLow(fighter)) BattleFx_StepHoldRow261(fighter);
    // Move 156 has no frame 0 animation start in its own step function, so its looping row is
    // started here, using the shifted contact frame.
    if (move == 156) BattleFx_StartRowAtLoop(fighter, 251, fighter->contactFrame);
    BattleFx_Done(fighter);
}

void BattleFx_StepMove(BattleFxFighter* fighter) {
    // Only phase 0 is an attack in progress. Waiting for busy parts keeps a move from playing
    // before its effects can be shown.
    if (BattleFx_PartsBusy() != 0 || fighter->actionPhase != 0) return;
    if (fighter->shownMove == 156) {
        BattleFx_StepAttack156(fighter);
    } else {
        BattleFx_StepAttack(fighter);
    }
}

void BattleFx_StepAttack(BattleFxFighter* f) {
    const int32_t f0 = f->actionFrame;
    const int32_t move = f->shownMove;
    const int32_t contact = f->contactFrame;
    const int32_t side = Side(f);
    if (f0 == 0) {
        Announcer_ReactToEvent(side, move, f->model.model, 0);
        BattleFx_StartAnimation(f, f->motionAnim);
        if (!Locked(f)) Obj3D_SetTexAnim(&f->model, f->motionTexAnim);
        // The animation is entered at motionStart, which matches the shift made in
        // BattleFx_StartMove.
        BattleFx_SetBlinkFrame(f, f->motionStart);
        BattleFx_CryAndFrame(f, f->motionStart);
        if (move == 185) BattleFx_StartMotion(f, f->motionType);
        if (move == 173 && StatusLow(f)) BattleFx_StepHoldRow261(f);
    }
    // soundFrame is compared as it stands in the row, without the motionStart shift, and has an
    // effect only when result bit 0x08 is set.
    if (f0 == f->soundFrame && (Result() & 0x08) != 0) {
        Sound_SendStageEvent(15, 0);
        BattleFx_QueueExtraEffect(252, f);
    }
    if (f0 == contact + 1) {
        if (gBattleCamMain != nullptr && gBattleCamMain->preset == 4) gBattleCamMain->fov = 60.0f;
        if (StatusLow(f) && move != 156) BattleFx_SuspendStatusParticles(f, 2);
    }
    if (f0 == contact) {
        if (move == 226 && StatusLow(f)) {
            BattleFx_RestartBlink(f);
            BattleFx_ReleaseFighterParticles(f);
        }
        // Moves 185 and 187 are left out because they start their motion at other times: 185 at
        // frame 0 and 187 at contact + 51.
        if (move != 185 && move != 187) BattleFx_StartMotion(f, f->motionType);
        // The shake is set to 0 for every move first, so a value from an earlier move does not
        // linger; the listed moves then set their own.
        BattleCam_Shake(0.0f);
        if (move == 89 || move == 90) BattleCam_Shake(45.0f);
        if (move == 175 || move == 216 || move == 218 || move == 222) BattleCam_Shake(55.0f);
        if (move == 106) f->model.env_mode = 1;
        if (InList(move, BattleFxContactFlagMoves, sizeof BattleFxContactFlagMoves)) f->model.node.option |= 0x02;
        ContactEffect(f, move);
    }
    if ((move == 243 && f0 == contact + 15) || ((move == 211 || move == 231 || move == 232) && f0 == contact + 1)) {
        f->model.env_mode = 2;
    }
    // The contact bit.
    if (const int32_t late = LateContact(move); late != 0) {
        const int32_t at = f->motionEnd < contact + late ? contact : contact + late;
        if (f0 == at) BattleFx_MarkContact();
    } else {
        // Other moves need at least 30 frames between contact and end, or the bit is set at frame
        // 0. Contact 40 with motionEnd 60 marks frame 0; with motionEnd 70 it marks frame 40. A
        // motionEnd of 0 also leads to frame 0 for any contact above -30.
        const int32_t at = contact > int32_t(f->motionEnd) - 30 ? 0 : contact;
        if (f0 == at) BattleFx_MarkContact();
    }
    // The body motion.
    if (move == 187) {
        if (f0 == contact + 51) BattleFx_StartMotion(f, f->motionType);
        if (f0 >= contact + 51) BattleFx_StepMotion(f, f->motionType);
    } else if (move == 185) {
        if (f0 >= 1) BattleFx_StepMotion(f, f->motionType);
    } else if (f0 >= contact) {
        BattleFx_StepMotion(f, f->motionType);
    }
    // The end.
    bool ended;
    // A motionEnd other than 0 fixes the length in frames, and an animation that finishes sooner
    // is followed by row 251 so the fighter doesn't freeze. With 0 the attack lasts as long as its
    // animation.
    if (f->motionEnd != 0) {
        if (move == 173 && StatusLow(f)) {
            BattleFx_StepLoopWhenDone(f);
        } else if (Anim_IsFinished(&f->model)) {
            BattleFx_StartRow(f, 251);
        }
        ended = f0 == f->motionEnd;
    } else {
        ended = Anim_IsFinished(&f->model);
    }
    if (ended) {
        EndAttack(f);
        // Full opacity is restored once these two moves are over.
        if (move == 104 || move == 185) f->model.fade = 255;
    }
}

// Runs move 156, which keeps the row started in BattleFx_StartMove going and does its one-time
// work at the contact frame.
void BattleFx_StepAttack156(BattleFxFighter* f) {
    const int32_t f0 = f->actionFrame;
    if (f0 == f->contactFrame) {
        if (Record() != nullptr) Record()->startFlags |= 1 | 4;
        if (gBattleCamMain != nullptr && gBattleCamMain->preset == 4) gBattleCamMain->fov = 60.0f;
        BattleFx_StartMoveEffect(f->shownMove, f, Battle_GetOtherSide(f));
        Sound_SendStageEvent(12, f->model.model);
        // A fighter for which BattleFx_HasNoBlinkA holds switches to row 261 entirely. Others keep
        // their current animation and take only the texture animation from that row, unless it is
        // locked.
        if (BattleFx_HasNoBlinkA(f)) {
            BattleFx_StartRow(f, 261);
        } else {
            f->actionFlags |= kFxActionFlag0;
            if (!Locked(f) && f->speciesRecord != nullptr) {
                // Byte 1 of a row is the texture animation, signed as in SetOwnMotionFields.
                Obj3D_SetTexAnim(&f->model, int8_t(f->speciesRecord[261 * kSpeciesRecordRowSize + 1]));
            }
        }
        BattleFx_QueueExtraEffect(256, f);
        f->actionFlags |= 0x40;
    }
    BattleFx_StepLoopWhenDone(f);
    if ((f->motionEnd == 0 && Anim_IsFinished(&f->model)) || f0 == f->motionEnd) {
        // Much like EndAttack, but kFxKeepRaised is not cleared here, and the 0x40 flag set at the
        // contact also stays on.
        f->actionFlags &= uint8_t(~kFxActionFlag0);
        f->actionPhase = 4;
        BattleFx_TraceVisualActor(f);
        f->actionFrame = 0;
        BattleFx_SetTurnDelay(0);
        BattleFx_ClearFighterFx(f);
    }
}

// Unlike ContactEffect, this applies no species or result test, so the effect and sound are
// started for whatever move is shown.
void BattleFx_StartMoveEffectAndSound(BattleFxFighter* fighter) {
    BattleFx_StartMoveEffect(fighter->shownMove, fighter, Battle_GetOtherSide(fighter));
    BattleFx_PlayShownMoveSound(fighter);
}

void BattleFx_PlayShownMoveSound(BattleFxFighter* fighter) {
    // The sound depends on shownModel, so a fighter showing its decoy is heard as the decoy; the
    // variant is 2 when the low three result bits equal 1.
    Sound_PlayMoveEffect(fighter->shownMove, fighter->shownModel, MoveSoundVariant());
}
