// The presentation tests' routines at console addresses (BattleFxRoutines.h); also linked by the
// battle picture program, whose action rows name none of them.
#include "testing/BattleFxRoutines.h"

#include <string>
#include <vector>

#include "fragments/battle/cameras/battle_cam.h"
#include "fragments/battle/effects/actions/battle_fx_actions.h"
#include "fragments/battle/effects/fighters/battle_fx_fighters.h"
#include "fragments/battle/effects/scene/battle_fx_scene.h"

namespace {

// Indexed by SideOf, so index 1 is the side Battle_IsOpponentSide reports. The counts carry over
// from one test to the next until ResetFxTestRuns zeroes both.
int gRuns[2];

int SideOf(BattleFxFighter* fighter) { return Battle_IsOpponentSide(fighter) != 0 ? 1 : 0; }

// The slot being run goes idle (a one-time handler's end).
void IdleOwnSlot(BattleFxFighter* fighter) { fighter->slots[gBattleFxSlotIndex] = BattleFx_IdleSlot; }

}  // namespace

void BattleFxTest_Begin(BattleFxFighter* fighter) {
    BattleFx_StepBeginAction(fighter);
    IdleOwnSlot(fighter);
}

// The slot idles after one run whatever the frame is, so the delay is set only if that run falls
// on action frame 0.
void BattleFxTest_HoldMove(BattleFxFighter* fighter) {
    if (fighter->actionFrame == 0) BattleFx_SetTurnDelay(Testing::kFxTestMoveDelay);
    IdleOwnSlot(fighter);
}

void BattleFxTest_Contact(BattleFxFighter* fighter) {
    // The two marks fall on frames 20 and 30. The slot has to stay live between them, so it idles
    // only in the second branch.
    if (fighter->actionFrame == Testing::kFxTestContactFrame) BattleFx_MarkTurnFlag1(fighter);
    if (fighter->actionFrame == Testing::kFxTestContactFrame + 10) {
        BattleFx_MarkTurnFlag4(fighter);
        IdleOwnSlot(fighter);
    }
}

void BattleFxTest_EndMotion(BattleFxFighter* fighter) {
    // Returning early leaves the routine in its slot, so it is run again until frame 40 comes.
    if (fighter->actionFrame != Testing::kFxTestMotionEndFrame) return;
    BattleFx_SetTurnDelay(0);
    IdleOwnSlot(fighter);
}

void BattleFxTest_EndShort(BattleFxFighter* fighter) {
    if (fighter->actionFrame != Testing::kFxTestShortEndFrame) return;
    BattleFx_SetTurnDelay(0);
    IdleOwnSlot(fighter);
}

void BattleFxTest_Count(BattleFxFighter* fighter) { gRuns[SideOf(fighter)]++; }

namespace {

std::vector<std::string> gCamLog;

// The letter comes first, then the slot being run: 'A' in slot 2 logs "A2".
void CamNote(char letter) {
    std::string note(1, letter);
    note += std::to_string(gBattleCamSlotIndex);
    gCamLog.push_back(note);
}

}  // namespace

void BattleCamTest_A(CameraNode*, BattleFxFighter*, BattleCameraControl*) { CamNote('A'); }
void BattleCamTest_B(CameraNode*, BattleFxFighter*, BattleCameraControl*) { CamNote('B'); }

void BattleCamTest_Load(CameraNode*, BattleFxFighter* subject, BattleCameraControl* control) {
    CamNote('L');
    // Any control other than gBattleCamMain takes the second loader.
    if (control == gBattleCamMain) {
        BattleCam_LoadFirst(subject, 1);
    } else {
        BattleCam_LoadSecond(subject, 1);
    }
}

// Swapping with an empty vector hands over the notes and clears the log in one step.
std::vector<std::string> Testing::CamTestLog() {
    std::vector<std::string> log;
    log.swap(gCamLog);
    return log;
}


namespace Testing {

// The mask keeps the index in range: side 2 reads side 0's count.
int FxTestRuns(int side) { return gRuns[side & 1]; }
void ResetFxTestRuns() { gRuns[0] = gRuns[1] = 0; }

}  // namespace Testing
