// Fighter actions: an action is a row of seven handler routines that run one after another every
// frame. The turn record being played names an event, and the event starts an action of a side's
// fighter; the handlers switch actions on their own as a move unfolds. Main game thread only.
#pragma once

#include <cstdint>

#include "fragments/battle/effects/scene/battle_fx_scene.h"

constexpr int32_t kFxActionSlots = 7;
constexpr int32_t kFxActionCount = 35;

using FxActionRow = FighterSlot[kFxActionSlots];

// The action table the switch copies rows from (the overlay's rows once lifted); rows past the
// count, and an empty table, start nothing. A null slot of a row runs as the idle handler.
struct FxActionTable {
    const FxActionRow* rows;
    int32_t count;
};
extern FxActionTable gBattleFxActions;

// Binds the action table to rows of the overlay's image: `count` rows (at most kFxActionCount) of
// seven big-endian console addresses of handler routines. An address 0 is an idle slot; an address
// that names no routine of this build runs as the idle handler and is reported once, with its row
// and slot, on one "[battlefx]" line. Answers the rows bound (0 for a null image).
int32_t BattleFx_BindActionRows(const uint8_t* rows, int32_t count);
// How many slots of the bound rows named an address without a routine.
int32_t BattleFx_UnresolvedActionSlots();

// The slot being run; a handler may change it (the runner goes on with the slot after it).
extern int32_t gBattleFxSlotIndex;

// The routine every idle slot holds.
void BattleFx_IdleSlot(BattleFxFighter* fighter);

void BattleFx_SetFighterAction(BattleFxFighter* fighter, int32_t action);
// Row `action` copied into the fighter's slots as it stands, without the switch's reports.
void BattleFx_CopyAction(BattleFxFighter* fighter, int32_t action);
void BattleFx_RunFighterAction(BattleFxFighter* fighter);
// The action an event (and move, for event 0) starts; -1 for none, -2 for the events whose start
// is a routine of its own (send out, return, stop and idle).
int32_t BattleFx_ActionForEvent(BattleFxFighter* fighter, int32_t event, int32_t move);

void BattleFx_SetAllSlots(BattleFxFighter* fighter);
void BattleFx_StepOtherToIdle(BattleFxFighter* fighter);

// Step routines of the action rows (locked: bit 0 of the model's texture-animation pause byte;
// blinks: the model has texture animations; lists A and B are the overlay's species lists).
void BattleFx_StepBeginAction(BattleFxFighter* fighter);
void BattleFx_StepStopEffects(BattleFxFighter* fighter);
void BattleFx_StepStopEffectsAndSound(BattleFxFighter* fighter);
void BattleFx_StepStopEffectsQuiet(BattleFxFighter* fighter);
int32_t BattleFx_HasNoBlinkA(BattleFxFighter* fighter);
int32_t BattleFx_HasNoBlinkB(ModelObject* model);
void BattleFx_StartAnimation(BattleFxFighter* fighter, int32_t animation);
void BattleFx_StartBlink(BattleFxFighter* fighter, int32_t n);
int32_t BattleFx_BlinkDone(ModelObject* model);
void BattleFx_PauseBlink(ModelObject* model);
void BattleFx_CryAndFrame(BattleFxFighter* fighter, int32_t frame);
void BattleFx_StartRowAt(BattleFxFighter* fighter, int32_t row, int32_t frame);
void BattleFx_RestartBlink(BattleFxFighter* fighter);
void BattleFx_StepHoldRow261(BattleFxFighter* fighter);
void BattleFx_StepEntranceEnd(BattleFxFighter* fighter);
// The texture-animation frame unless locked, without blinks or in list B.
void BattleFx_SetBlinkFrame(BattleFxFighter* fighter, int32_t frame);
// Species 100, 110 and 169 animation 7, others row 254; cry and frame 0.
void BattleFx_StepEntrance(BattleFxFighter* fighter);
// The row from the frame that ends the loop the given frame falls in.
void BattleFx_StartRowAtLoop(BattleFxFighter* fighter, int32_t row, int32_t frame);
void BattleFx_StartAnimationAt(BattleFxFighter* fighter, int32_t animation, int32_t texAnimation, int32_t frame);
void BattleFx_StepRow261(BattleFxFighter* fighter);
void BattleFx_StepLoopWhenDone(BattleFxFighter* fighter);

// The camera curve set loaded for the battle (set 5 changes events 34 and 101).
extern int32_t gBattleFxCurveSet;

void BattleFx_ActionSide2(int32_t side);
void BattleFx_ActionSide3(int32_t side);
void BattleFx_ActionSide4(int32_t side);
void BattleFx_ActionSide5(int32_t side);
void BattleFx_ActionSide6(int32_t side);
void BattleFx_ActionSide7(int32_t side);
void BattleFx_ActionSide8(int32_t side);
void BattleFx_ActionSide9(int32_t side);
void BattleFx_ActionSide11(int32_t side);
void BattleFx_ActionSide12(int32_t side);
void BattleFx_ActionSide13(int32_t side);
void BattleFx_ActionSide15(int32_t side);
void BattleFx_ActionSide16(int32_t side);
void BattleFx_ActionSide17(int32_t side);
void BattleFx_ActionSide18(int32_t side);
void BattleFx_ActionSide19(int32_t side);
void BattleFx_ActionSide20(int32_t side);
void BattleFx_ActionSide21(int32_t side);
void BattleFx_ActionSide22(int32_t side);
void BattleFx_ActionSide23(int32_t side);
void BattleFx_ActionSide25(int32_t side);
void BattleFx_ActionSide28(int32_t side);
void BattleFx_ActionIdleByCurveSet(int32_t side);
