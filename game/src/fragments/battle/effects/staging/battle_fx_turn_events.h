// The actions that turn events start: entrances after side events, the row-253 action, the
// delay-timed action, model changes, the special move that copies a model, the decoy's arrival and
// end, the cue-294 event, the switch-in of a new fighter, the camera's sweep to the winner and the
// row-252 line. Handlers of the action rows, main game thread.
#pragma once

#include "fragments/battle/effects/scene/battle_fx_scene.h"

void BattleFx_StartSideEntrance(BattleFxFighter* fighter);
void BattleFx_StepSideEntrance(BattleFxFighter* fighter);
void BattleFx_StartSideEntranceQuick(BattleFxFighter* fighter);
void BattleFx_StartAppear(BattleFxFighter* fighter);
void BattleFx_StepAppear(BattleFxFighter* fighter);
void BattleFx_PrepareRow253(BattleFxFighter* fighter);
void BattleFx_RequestRow253Parts(BattleFxFighter* fighter);
void BattleFx_StartRow253(BattleFxFighter* fighter);
void BattleFx_StepRow253(BattleFxFighter* fighter);
void BattleFx_LoadRow253Shot(BattleFxFighter* fighter);
void BattleFx_HoldLastFrame(BattleFxFighter* fighter);
void BattleFx_StartDelay80(BattleFxFighter* fighter);
void BattleFx_StepDelay80(BattleFxFighter* fighter);
void BattleFx_StartModelChange(BattleFxFighter* fighter);
void BattleFx_FinishModelChange(BattleFxFighter* fighter);
void BattleFx_EndModelChange(BattleFxFighter* fighter);
void BattleFx_StartSideModelChange(BattleFxFighter* fighter);
void BattleFx_FinishSideModelChange(BattleFxFighter* fighter);
void BattleFx_EndSideModelChange(BattleFxFighter* fighter);
void BattleFx_StepRow252Once(BattleFxFighter* fighter);
void BattleFx_PrepareSpecialMove(BattleFxFighter* fighter);
void BattleFx_StartSpecialMove(BattleFxFighter* fighter);
void BattleFx_StepSpecialMoveContact(BattleFxFighter* fighter);
void BattleFx_StepSpecialMove(BattleFxFighter* fighter);
void BattleFx_LoadSideModel(BattleFxFighter* fighter);
void BattleFx_FinishModelCopy(BattleFxFighter* fighter);
void BattleFx_LoadShownMoveRow(BattleFxFighter* fighter);
void BattleFx_PrepareDecoy(BattleFxFighter* fighter);
void BattleFx_StartDecoy(BattleFxFighter* fighter);
void BattleFx_StepDecoy(BattleFxFighter* fighter);
void BattleFx_PrepareDecoyEnd(BattleFxFighter* fighter);
void BattleFx_StartDecoyEnd(BattleFxFighter* fighter);
void BattleFx_StepDecoyEnd(BattleFxFighter* fighter);
void BattleFx_PrepareCue294(BattleFxFighter* fighter);
void BattleFx_StartCue294(BattleFxFighter* fighter);
void BattleFx_StepCue294(BattleFxFighter* fighter);
void BattleFx_TakeSideSpecies(BattleFxFighter* fighter);
void BattleFx_StartSwitchIn(BattleFxFighter* fighter);
void BattleFx_ShowSwitchIn(BattleFxFighter* fighter);
void BattleFx_StepSwitchIn(BattleFxFighter* fighter);
void BattleFx_StartCameraSweep(BattleFxFighter* fighter);
void BattleFx_StepCameraSweep(BattleFxFighter* fighter);
void BattleFx_StartRow252Line(BattleFxFighter* fighter);
void BattleFx_StepRow252Line(BattleFxFighter* fighter);
