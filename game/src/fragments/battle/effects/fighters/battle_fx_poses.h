// Fighter idle and status poses: the idle stance, the raised and hidden poses, the pose a side's
// state demands (raised, hidden, a status, fainted), dropping status objects that no longer apply,
// and the effect parts an effect needs loaded before it starts. Main game thread.
#pragma once

#include <cstdint>

#include "fragments/battle/effects/scene/battle_fx_scene.h"
#include "models/objects.h"

// The presentation's one parts request: busy while its state has bits 0xD0, ready below 64.
extern ModelPartsRequest gBattleFxParts;

int32_t BattleFx_PartsBusy();
int32_t BattleFx_PollParts();
int32_t BattleFx_InstallPartsWhenReady();
void BattleFx_RequestPartsOfList0(BattleFxFighter* fighter);
void BattleFx_RequestPartsOfShownMove(BattleFxFighter* fighter);
void BattleFx_RequestPartsForMultiHit(BattleFxFighter* fighter);
void BattleFx_RequestEffectParts(int32_t effect);

void BattleFx_DropStaleStatusObjects(BattleFxFighter* fighter);
void BattleFx_StepIdle(BattleFxFighter* fighter);
void BattleFx_StepRaisedIdle(BattleFxFighter* fighter);
void BattleFx_StepHiddenPose(BattleFxFighter* fighter);
int32_t BattleFx_StepStatusPose(BattleFxFighter* fighter);
void BattleFx_SettleToIdle(BattleFxFighter* fighter);
void BattleFx_SettleToIdleShrunk(BattleFxFighter* fighter);
void BattleFx_StepIdleUnlessStatus(BattleFxFighter* fighter);
void BattleFx_KeepIdle(BattleFxFighter* fighter);
void BattleFx_RequestSideConditionParts(BattleFxFighter* fighter);
void BattleFx_CreateFighters();
