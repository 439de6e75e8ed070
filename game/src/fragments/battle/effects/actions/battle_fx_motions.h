// Fighter motions: whole-fighter movements of types 3 to 26 (rising, spins, shakes, wobbles,
// springs, toppling, floating, echo trails), each an init run once and a step run every frame, and
// the routines that put a fighter back after a motion or a camera shot. The halves are installed
// into fighter slots by the overlay's action rows (BattleFx_MotionInitN / BattleFx_MotionStepN) and
// run by type through BattleFx_StartMotion / BattleFx_StepMotion; both reach the same code. Main
// game thread, one fighter at a time.
#pragma once

#include <cstdint>

#include "fragments/battle/effects/scene/battle_fx_scene.h"

// The spring motions' constants, one set for both fighters (the last spring init's).
struct FxSpring {
    float force, reach, damping, decay;
};
extern FxSpring gBattleFxSpring;

// Types outside 3-26 (and types without that half) do nothing.
void BattleFx_StartMotion(BattleFxFighter* fighter, int32_t type);
void BattleFx_StepMotion(BattleFxFighter* fighter, int32_t type);
void BattleFx_LaunchStep(BattleFxFighter* fighter, float cap, float step, int32_t angle, float sink);
void BattleFx_UpdateEchoes(BattleFxFighter* fighter, int32_t yawBase);
int32_t BattleFx_SpinYawStep(BattleFxFighter* fighter, int32_t step, int32_t mark);
// The crossing test of the spins: after the angle moved by d to y, whether it passed the mark.
bool BattleFx_SpinCrossed(int16_t y, int32_t d, int16_t mark);

void BattleFx_ShowEchoes(BattleFxFighter* fighter);
void BattleFx_HideEchoes(BattleFxFighter* fighter);
void BattleFx_ClearFighterFx(BattleFxFighter* fighter);
void BattleFx_ResetFighterLook(BattleFxFighter* fighter);
void BattleFx_RestoreFighter(BattleFxFighter* fighter);

// The installed halves.
void BattleFx_MotionNoInit(BattleFxFighter* fighter);
#define BATTLEFX_MOTION_HALVES(n) \
    void BattleFx_MotionInit##n(BattleFxFighter* fighter); \
    void BattleFx_MotionStep##n(BattleFxFighter* fighter);
BATTLEFX_MOTION_HALVES(3)
BATTLEFX_MOTION_HALVES(4)
BATTLEFX_MOTION_HALVES(5)
BATTLEFX_MOTION_HALVES(6)
BATTLEFX_MOTION_HALVES(7)
BATTLEFX_MOTION_HALVES(8)
BATTLEFX_MOTION_HALVES(10)
BATTLEFX_MOTION_HALVES(11)
BATTLEFX_MOTION_HALVES(13)
BATTLEFX_MOTION_HALVES(14)
BATTLEFX_MOTION_HALVES(15)
BATTLEFX_MOTION_HALVES(18)
BATTLEFX_MOTION_HALVES(19)
BATTLEFX_MOTION_HALVES(20)
BATTLEFX_MOTION_HALVES(21)
BATTLEFX_MOTION_HALVES(22)
BATTLEFX_MOTION_HALVES(23)
BATTLEFX_MOTION_HALVES(24)
BATTLEFX_MOTION_HALVES(25)
BATTLEFX_MOTION_HALVES(26)
#undef BATTLEFX_MOTION_HALVES
void BattleFx_MotionStep9(BattleFxFighter* fighter);
void BattleFx_MotionStep12(BattleFxFighter* fighter);
void BattleFx_MotionStep16(BattleFxFighter* fighter);
