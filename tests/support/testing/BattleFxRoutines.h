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

#include <cstdint>
#include <string>
#include <vector>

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

namespace Testing {

// The action frames the test routines act on.
constexpr int kFxTestContactFrame = 20;
constexpr int kFxTestMotionEndFrame = 40;
constexpr int kFxTestShortEndFrame = 24;
constexpr int16_t kFxTestMoveDelay = 600;

// The test routines' console addresses (battlefx_map/fragment79.json) and the rows' place.
constexpr uint32_t kFxTestHoldMove = 0x84108000;
constexpr uint32_t kFxTestContact = 0x84108010;
constexpr uint32_t kFxTestEndMotion = 0x84108020;
constexpr uint32_t kFxTestEndShort = 0x84108030;
constexpr uint32_t kFxTestCount = 0x84108040;
constexpr uint32_t kFxTestBegin = 0x84108050;
constexpr uint32_t kFxTestActionRows = 0x84180000;

constexpr uint32_t kCamTestA = 0x84108100;
constexpr uint32_t kCamTestB = 0x84108110;
constexpr uint32_t kCamTestLoad = 0x84108120;

// The camera test handlers' log since the last call (and cleared by it).
std::vector<std::string> CamTestLog();

// Runs of BattleFxTest_Count per side since the last ResetFxTestRuns.
int FxTestRuns(int side);
void ResetFxTestRuns();

}  // namespace Testing
