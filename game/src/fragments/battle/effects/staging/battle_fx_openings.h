// The grand entrance and the four openings of a battle: handlers of the action rows that steer
// both camera controls directly (the orbit steps count the player's fighter's frames). Main game
// thread.
#pragma once

#include <cstdint>

#include "fragments/battle/effects/scene/battle_fx_scene.h"

struct BattleCameraControl;

void BattleFx_PrepareGrandEntrance(BattleFxFighter* fighter);
void BattleFx_LoadGrandEntrance(BattleFxFighter* fighter);
void BattleFx_StepGrandEntrance(BattleFxFighter* fighter);
void BattleFx_OrbitUntil(BattleFxFighter* fighter, BattleCameraControl* control, int32_t frame);
void BattleFx_OrbitAt(BattleFxFighter* fighter, BattleCameraControl* control, int32_t frame);
void BattleFx_PrepareOpening(BattleFxFighter* fighter);
void BattleFx_StartOpeningWipe(BattleFxFighter* fighter);
void BattleFx_StepOpeningWipe(BattleFxFighter* fighter);
void BattleFx_StartOpeningCurves(BattleFxFighter* fighter);
void BattleFx_StepOpeningCurves(BattleFxFighter* fighter);
void BattleFx_PrepareOpeningSplit(BattleFxFighter* fighter);
void BattleFx_StartOpeningSplit(BattleFxFighter* fighter);
void BattleFx_StepOpeningSplit(BattleFxFighter* fighter);
void BattleFx_PrepareOpeningSolo(BattleFxFighter* fighter);
void BattleFx_StartOpeningSolo(BattleFxFighter* fighter);
void BattleFx_StepOpeningSolo(BattleFxFighter* fighter);
