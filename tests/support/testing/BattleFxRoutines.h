// The presentation tests' routines at console addresses (battlefx_map/fragment79.json), for the
// synthetic action rows of testing/BattleFxHarness.h. Each runs as one slot of a fighter's action
// and acts on the action frame it is run in (the frames are kFxTest* in BattleFxHarness.h):
//   Begin       the game's begin-action step once (action frame and delay 0), then its slot idles
//   HoldMove    frame 0: the turn delay 600 (a move plays)
//   Contact     kFxTestContactFrame: flags bit 0; ten frames later bit 2; then its slot idles
//   EndMotion   kFxTestMotionEndFrame: delay 0 (the motion has ended), then its slot idles
//   EndShort    kFxTestShortEndFrame: delay 0, then its slot idles
//   Count       every frame: counts the runs of each side (Testing::FxTestRuns)
//
// Camera handlers for the camera programs' tests (each logs its letter and slot, Testing::CamTestLog):
//   CamA, CamB  log "A<slot>" or "B<slot>"
//   CamLoad     logs "L<slot>" and loads program 1 into its own control
#pragma once

struct BattleFxFighter;
struct BattleCameraControl;
struct CameraNode;

void BattleFxTest_Begin(BattleFxFighter* fighter);
void BattleFxTest_HoldMove(BattleFxFighter* fighter);
void BattleFxTest_Contact(BattleFxFighter* fighter);
void BattleFxTest_EndMotion(BattleFxFighter* fighter);
void BattleFxTest_EndShort(BattleFxFighter* fighter);
void BattleFxTest_Count(BattleFxFighter* fighter);

void BattleCamTest_A(CameraNode* node, BattleFxFighter* subject, BattleCameraControl* control);
void BattleCamTest_B(CameraNode* node, BattleFxFighter* subject, BattleCameraControl* control);
void BattleCamTest_Load(CameraNode* node, BattleFxFighter* subject, BattleCameraControl* control);
