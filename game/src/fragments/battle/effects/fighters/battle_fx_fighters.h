// The fighter module: the fighters' set-up from the opening turn record, their model switches (a
// new creature, another form, the decoy model 252), the species and per-species records they
// load, the camera curve set of the battle and the per-frame passes that run both fighters' action
// slots. Main game thread.
//
// The module answers events 0, 1/2, 3, 5 and 30 (allocation, the normal and the pausable pass, the
// set-up, the curve set). The species animation records are read from archive 0 into 5,600-byte
// buffers, bounded; the per-species records of the battle data block at cartridge 0x49B780 are
// swapped to host order; the icon camera's record has its mirror and alternate. The stop of a turn
// event uses the single full-screen camera.
#pragma once

#include <cstdint>

#include "fragments/battle/effects/scene/battle_fx_scene.h"

struct FighterModuleRecord {
    int16_t moduleAnim;
};
extern FighterModuleRecord gFighterModule;

int32_t BattleFx_FighterModule(int32_t event);
void BattleFx_RunFighterSlots(BattleFxFighter* fighter);
void BattleFx_StepFighters();
void BattleFx_StepFightersPausable();
void BattleFx_SetUpFighter(BattleFxFighter* fighter);
void BattleFx_SetUpFighters();
// The set the battle loads (0-4 at random, or 5 by mode and stage).
int32_t BattleFx_ChooseCurveSet();
void BattleFx_StepReturnToStand(BattleFxFighter* fighter);
void BattleFx_StepStartModuleAnim(BattleFxFighter* fighter);
void BattleFx_StepBlinkEnd(BattleFxFighter* fighter);
// The action for the event of the played record, once per frame before the slots run, with the
// starts of a send-out, a return and a stop (the cameras' programs and layouts with the actions).
void BattleFx_StartTurnEvent();
void BattleFx_StartSendOut(int32_t side);
void BattleFx_StartReturn(int32_t side);
void BattleFx_StopAndIdle(int32_t side);

// Model switching.
void BattleFx_LoadSpeciesRecord(BattleFxFighter* fighter);
void BattleFx_LoadSideRecords(BattleFxFighter* fighter);
void BattleFx_CopyPlacement(BattleFxFighter* fighter);
void BattleFx_ShowDecoy(BattleFxFighter* fighter);
void BattleFx_SwitchModel(BattleFxFighter* fighter);
// Both echo models on the fighter's shown model, hidden: added to the scene (set-up) or in place
// with animation frame 0 (reset).
void BattleFx_SetUpEchoModels(BattleFxFighter* fighter);
void BattleFx_ResetEchoModels(BattleFxFighter* fighter);
void BattleFx_InitFighterModel(BattleFxFighter* fighter);
void BattleFx_UpdateModel(BattleFxFighter* fighter);
void BattleFx_LeaveDecoy(BattleFxFighter* fighter);
void BattleFx_StartRow(BattleFxFighter* fighter, int32_t row);
void BattleFx_SwapCloseupRecord(FxCloseUpCamera* record);
void BattleFx_SwapPlacementRecord(FxPlacement* record);
void BattleFx_SwapIconCameraRecord(FxIconCamera* record);
// The icon view's set-up after a model change (the scene's; the icons ask for one render).
void BattleFx_SetUpIconView(CameraNode* camera, BattleFxFighter* fighter);
