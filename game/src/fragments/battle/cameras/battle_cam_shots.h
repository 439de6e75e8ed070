// The camera handlers that camera programs name (each handler (node, subject, control); the
// one-frame set-ups end their own slot). Main game thread.
//
// The handlers are registered at their console addresses. With them: the curve sets (a set outside
// 0-5 loads nothing, with one "[camera]" line; each load reads the set's own byte size into a
// buffer of its own; a channel past its data reads its last value), the zoom shots, the entry shot,
// the free camera, and the shot resets the handlers start from (which fighters show, restored to
// their rest, the shake stopped; the hit reactions reset a shot too). The camera data are data rows
// of game/link/fragment79.json without addresses: zeros on a real image until their addresses are
// known.
#pragma once

#include "fragments/battle/cameras/battle_cam.h"

void BattleCam_HandleAimAtFocus(CameraNode* node, BattleFxFighter* subject, BattleCameraControl* control);
void BattleCam_HandleResetEase(CameraNode* node, BattleFxFighter* subject, BattleCameraControl* control);
void BattleCam_HandleRaiseEye(CameraNode* node, BattleFxFighter* subject, BattleCameraControl* control);
void BattleCam_SpeciesShot(CameraNode* node, BattleFxFighter* subject, BattleCameraControl* control);
void BattleCam_ZoomStart(CameraNode* node, BattleFxFighter* subject, BattleCameraControl* control);
void BattleCam_ZoomStep(CameraNode* node, BattleFxFighter* subject, BattleCameraControl* control);
void BattleCam_RiseShot(CameraNode* node, BattleFxFighter* subject, BattleCameraControl* control);
void BattleCam_EntrySetUp(CameraNode* node, BattleFxFighter* subject, BattleCameraControl* control);
void BattleCam_EntryStep(CameraNode* node, BattleFxFighter* subject, BattleCameraControl* control);
void BattleCam_MeasureOrbit(CameraNode* node, BattleFxFighter* subject, BattleCameraControl* control);
void BattleCam_TurnToBack(CameraNode* node, BattleFxFighter* subject, BattleCameraControl* control);
void BattleCam_MeasureAndTurn(CameraNode* node, BattleFxFighter* subject, BattleCameraControl* control);
void BattleCam_TurnToSide(CameraNode* node, BattleFxFighter* subject, BattleCameraControl* control);
void BattleCam_NarrowSplit(CameraNode* node, BattleFxFighter* subject, BattleCameraControl* control);
void BattleCam_MirrorShot(CameraNode* node, BattleFxFighter* subject, BattleCameraControl* control);
void BattleCam_WideAttack(CameraNode* node, BattleFxFighter* subject, BattleCameraControl* control);
void BattleCam_SettleFollowAim(CameraNode* node, BattleFxFighter* subject, BattleCameraControl* control);
void BattleCam_ArenaShot(CameraNode* node, BattleFxFighter* subject, BattleCameraControl* control);
void BattleCam_ArenaOrbit(CameraNode* node, BattleFxFighter* subject, BattleCameraControl* control);
void BattleCam_ArenaOrbitHigh(CameraNode* node, BattleFxFighter* subject, BattleCameraControl* control);
void BattleCam_ArenaOrbitLow(CameraNode* node, BattleFxFighter* subject, BattleCameraControl* control);
void BattleCam_CircleAboveFloor(CameraNode* node, BattleFxFighter* subject, BattleCameraControl* control);
void BattleCam_Circle(CameraNode* node, BattleFxFighter* subject, BattleCameraControl* control);
void BattleCam_CircleNarrow(CameraNode* node, BattleFxFighter* subject, BattleCameraControl* control);
void BattleCam_StageShot(CameraNode* node, BattleFxFighter* subject, BattleCameraControl* control);
void BattleCam_AttackFromBehind(CameraNode* node, BattleFxFighter* subject, BattleCameraControl* control);
void BattleCam_SoloReset(CameraNode* node, BattleFxFighter* subject, BattleCameraControl* control);
void BattleCam_SoloAttack(CameraNode* node, BattleFxFighter* subject, BattleCameraControl* control);
void BattleCam_HomeAttack(CameraNode* node, BattleFxFighter* subject, BattleCameraControl* control);
void BattleCam_SideShot(CameraNode* node, BattleFxFighter* subject, BattleCameraControl* control);
void BattleCam_BothAttack(CameraNode* node, BattleFxFighter* subject, BattleCameraControl* control);
void BattleCam_DefenderBody(CameraNode* node, BattleFxFighter* subject, BattleCameraControl* control);
void BattleCam_IdleOtherReset(CameraNode* node, BattleFxFighter* subject, BattleCameraControl* control);
void BattleCam_GroundReset(CameraNode* node, BattleFxFighter* subject, BattleCameraControl* control);
void BattleCam_PresetShot(CameraNode* node, BattleFxFighter* subject, BattleCameraControl* control);
void BattleCam_FollowShot(CameraNode* node, BattleFxFighter* subject, BattleCameraControl* control);
void BattleCam_PullInWide(CameraNode* node, BattleFxFighter* subject, BattleCameraControl* control);
void BattleCam_TrackAboveFloorWide(CameraNode* node, BattleFxFighter* subject, BattleCameraControl* control);
void BattleCam_TrackLow(CameraNode* node, BattleFxFighter* subject, BattleCameraControl* control);
void BattleCam_TrackFollowTarget(CameraNode* node, BattleFxFighter* subject, BattleCameraControl* control);
void BattleCam_SplitAttack(CameraNode* node, BattleFxFighter* subject, BattleCameraControl* control);
void BattleCam_PairAttack(CameraNode* node, BattleFxFighter* subject, BattleCameraControl* control);
void BattleCam_HandleShake(CameraNode* node, BattleFxFighter* subject, BattleCameraControl* control);
void BattleCam_FreeCamera(CameraNode* node, BattleFxFighter* subject, BattleCameraControl* control);
void BattleCam_TrackFollowUnlessRaised(CameraNode* node, BattleFxFighter* subject, BattleCameraControl* control);
void BattleCam_AimAtFixedPoint(CameraNode* node, BattleFxFighter* subject, BattleCameraControl* control);
void BattleCam_SoloHomeAttack(CameraNode* node, BattleFxFighter* subject, BattleCameraControl* control);
void BattleCam_HandleTrackHeight(CameraNode* node, BattleFxFighter* subject, BattleCameraControl* control);
void BattleCam_SoloAttackThenHome(CameraNode* node, BattleFxFighter* subject, BattleCameraControl* control);
void BattleCam_PullToBodyFollowHome(CameraNode* node, BattleFxFighter* subject, BattleCameraControl* control);
void BattleCam_Fov45FollowAim(CameraNode* node, BattleFxFighter* subject, BattleCameraControl* control);
void BattleCam_Empty(CameraNode* node, BattleFxFighter* subject, BattleCameraControl* control);

// The shot resets the handlers start from (camera node and subject; the side reset only the
// subject): which fighters show, restored to their rest, and the shake stopped.
void BattleFx_ResetShotBoth(CameraNode* node, BattleFxFighter* fighter);
void BattleFx_ResetShotDefender(CameraNode* node, BattleFxFighter* fighter);
void BattleFx_ResetShotBoth2(CameraNode* node, BattleFxFighter* fighter);
void BattleFx_ResetShotSolo(CameraNode* node, BattleFxFighter* fighter);
void BattleFx_ResetShotHome(CameraNode* node, BattleFxFighter* fighter);
void BattleFx_ResetShotIdleOther(CameraNode* node, BattleFxFighter* fighter);
void BattleFx_ResetShotGround(CameraNode* node, BattleFxFighter* fighter);
void BattleFx_ResetShotSide(BattleFxFighter* fighter);
