// The defender's reaction to a hit: prepare, start and the per-frame step by event, with the
// routines the steps share (the length rules, the cut after the HP bar has emptied, the shake, the
// hit sound, the contact bit). Handlers of the action rows, main game thread.
//
// The cut comes 50 frames after the shown HP empties. The overlay's lists are the data rows
// BattleFxReactionMotionMoves and BattleFxMove193Presets. Tests:
// tests/fx/battlefx_reactions_test.cpp; the special sequences' tests/fx/battlefx_special_test.cpp.
#pragma once

#include <cstdint>

#include "fragments/battle/effects/scene/battle_fx_scene.h"

// The defender's motion type for the move that hits it (255 none).
int32_t BattleFx_DefenderMotionType(int32_t move);
// Clears the HP-emptied flag (a new battle).
void BattleFx_ResetReactionState();

void BattleFx_PrepareReaction(BattleFxFighter* fighter);
void BattleFx_StartReaction(BattleFxFighter* fighter);
void BattleFx_LoadReactionRow(BattleFxFighter* fighter);
void BattleFx_SetReactionLength(BattleFxFighter* fighter, int32_t n);
void BattleFx_StartDefaultReaction(BattleFxFighter* fighter);
void BattleFx_CapReactionAtHpBar(BattleFxFighter* fighter);
void BattleFx_EndReactionWhenDue(BattleFxFighter* fighter);
void BattleFx_StrongHitCueAtContact(BattleFxFighter* fighter);
void BattleFx_ReactionLengthByMove(BattleFxFighter* fighter);
void BattleFx_ShakeOnHit(BattleFxFighter* fighter);
void BattleFx_FlinchUnlessSoft(BattleFxFighter* fighter);
void BattleFx_HitPoseUnlessSoft(BattleFxFighter* fighter);
void BattleFx_CameraAtPunch(BattleFxFighter* fighter);
void BattleFx_PlayHitSound(BattleFxFighter* fighter);
void BattleFx_ContactBitAtMoveFrame(BattleFxFighter* fighter);
int32_t BattleFx_IsLandingContact(BattleFxFighter* fighter);

void BattleFx_StepReaction(BattleFxFighter* fighter);
void BattleFx_StepReactionHidden(BattleFxFighter* fighter);
void BattleFx_StepReactionRaised(BattleFxFighter* fighter);
void BattleFx_StepReactionDefault(BattleFxFighter* fighter);
void BattleFx_StepReaction14(BattleFxFighter* fighter);
void BattleFx_StepReaction59(BattleFxFighter* fighter);
void BattleFx_StepReaction13(BattleFxFighter* fighter);
void BattleFx_StepReaction15(BattleFxFighter* fighter);
void BattleFx_StepReaction12(BattleFxFighter* fighter);
void BattleFx_StepReaction17(BattleFxFighter* fighter);
void BattleFx_StepReaction18(BattleFxFighter* fighter);
void BattleFx_StepReaction19(BattleFxFighter* fighter);
