// The battle cameras: the two controls, their programs and presets, the per-frame step with the
// listener update, and the screen layouts.
#include "fragments/battle/cameras/battle_cam.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "fragments/battle/effects/scene/battle_fx_context.h"
#include "fragments/battle/effects/scene/battle_fx_scene.h"
#include "fragments/battle/base/battle_trace.h"
#include "fragments/battle/base/overlay_variables.h"
#include "fragments/battle/state/turn_records.h"
#include "game_link.h"
#include "kernel/heap.h"
#include "models/scene_graph.h"
#include "host/address/image_bytes.h"
#include "sound/game_sound.h"

// Steers two cameras through a pair of heap-allocated controls, each holding seven handler slots
// and a stored view rectangle. Mode 0 of BattleCam_Run creates the pair; until then the control
// pointers are null and the functions that take a control do nothing. Loading a program fills a
// control's slots, and each step runs the main control's slots, then the second's, then sends the
// sound sources the resulting camera positions. The layout functions store rectangles in the
// controls, push them to the camera nodes and switch the nodes' draw flags.
BattleCameraControl* gBattleCamMain;
BATTLE_OVERLAY_VARIABLE(gBattleCamMain);
BattleCameraControl* gBattleCamSecond;
BATTLE_OVERLAY_VARIABLE(gBattleCamSecond);
BattleCameraControl* gBattleCamCurrent;
BATTLE_OVERLAY_VARIABLE(gBattleCamCurrent);
// Shared by both controls and left at 6 once a step has finished, so it names a meaningful slot
// only while a handler is running.
int32_t gBattleCamSlotIndex;
BATTLE_OVERLAY_VARIABLE(gBattleCamSlotIndex);
uint8_t gBattleCamFreeSwitch;
BATTLE_OVERLAY_VARIABLE(gBattleCamFreeSwitch);

namespace {

constexpr uint8_t kCameraDraw = 0x10;
constexpr float kNear = 20.0f;
constexpr float kFar = 6400.0f;

// The preset groups of codes 40 to 50, one after another in the groups' row.
constexpr int32_t kGroupSizes[11] = {6, 4, 6, 4, 3, 3, 3, 3, 3, 4, 3};

bool Enabled(const CameraNode* node) { return node != nullptr && (node->node.flags & kCameraDraw) != 0; }

// A zero address skips the lookup. Callers replace a null result with a handler that can be
// called.
BattleCamHandler Resolve(uint32_t address) {
    if (address == 0) return nullptr;
    return reinterpret_cast<BattleCamHandler>(lift_find_code(address));
}

// A program number past the table returns before any slot is touched, so the shot already loaded
// goes on. The fighter pointer is kept in all seven slots and handed to the handlers on later
// frames.
void LoadProgram(BattleCameraControl* control, BattleFxFighter* fighter, int32_t program) {
    if (control == nullptr) return;
    constexpr int32_t kRows = int32_t(sizeof BattleCamProgramTable / kCamProgramRowSize);
    if (program < 0 || program >= kRows) return;
    // Rows are 28 bytes, one big-endian address per slot: slot 3 of program 2 is read at byte 2 *
    // 28 + 12 = 68.
    const uint8_t* row = &BattleCamProgramTable[program * kCamProgramRowSize];
    for (int32_t i = 0; i < kCamSlots; i++) {
        BattleCamHandler handler = Resolve(FxBe32(row + 4 * i));
        control->slots[i].handler = handler != nullptr ? handler : BattleCam_IdleHandler();
        control->slots[i].subject = fighter;
    }
}

// Only the handlers change; the subjects, angles, easing state and view rectangle keep their
// values.
void Clear(BattleCameraControl* control) {
    if (control == nullptr) return;
    for (BattleCamSlot& slot : control->slots) slot.handler = BattleCam_IdleHandler();
}

void StepControl(BattleCameraControl* control) {
    if (control == nullptr) return;
    for (int32_t i = 0; i < kCamSlots; i++) {
        gBattleCamSlotIndex = i;
        // Each handler is read when its turn comes, so a handler that changes the slots affects
        // the rest of this pass. If slot 2 loads a new program, that program's slots 3 to 6 run
        // this frame and its slots 0 to 2 wait for the next.
        BattleCamHandler handler = control->slots[i].handler;
        if (handler != nullptr) handler(control->node, control->slots[i].subject, control);
    }
}

void Pan(int32_t source, const Vec3f* from, const Vec3f* to) {
    float distance;
    int16_t pitch, yaw;
    Vec3f_DistAngles(from, to, &distance, &pitch, &yaw);
    // The unsigned cast keeps the angle's bits: a yaw of -16384 is passed as 49152. The pitch is
    // not used.
    Sound_SetEffectSource(source, uint16_t(yaw), BattleFx_TruncSaturated(distance));
}

void TraceLens(uint32_t view, CameraNode* node) {
    const BattleTraceHooks& hooks = Battle_GetTraceHooks();
    if (hooks.camera == nullptr || node == nullptr) return;
    // The hook receives pointers to the raw 32-bit words of the floats, so it sees exact bits, not
    // rounded values.
    hooks.camera(view, reinterpret_cast<const uint32_t*>(&node->fov), reinterpret_cast<const uint32_t*>(&node->eye),
                 reinterpret_cast<const uint32_t*>(&node->target));
}

// Feeds the node's own field of view, eye and target back in, so a viewport change keeps the
// current shot.
void SetLens(CameraNode* node) {
    Camera_SetPerspective(node, node->fov, kNear, kFar);
    Camera_LookAt(node, node->eye.x, node->eye.y, node->eye.z, node->target.x, node->target.y, node->target.z, 0);
}

// The rectangle is all zeros from creation until BattleCam_SetViewRect or a handler fills it, so
// it must be set before this is called.
void ApplyStored(BattleCameraControl* control) {
    if (control == nullptr || control->node == nullptr) return;
    BattleCam_ApplyLens(control->node, control->viewRectX, control->viewRectY, control->viewRectWidth,
                        control->viewRectHeight);
}

void Enable(CameraNode* node, bool on) {
    if (node == nullptr) return;
    if (on) {
        node->node.flags |= kCameraDraw;
    } else {
        node->node.flags &= uint8_t(~kCameraDraw);
    }
}

}  // namespace

// When there is no main control, out is left untouched.
bool BattleFx_GetMainViewAim(Vec3f* out) {
    if (gBattleCamMain == nullptr) return false;
    *out = gBattleCamMain->aim;
    return true;
}

void BattleCam_Idle(CameraNode*, BattleFxFighter*, BattleCameraControl*) {}

// Never returns null, which LoadProgram, Clear and BattleCam_EndSlot rely on when they fill slots.
// The cell is read again on each call.
BattleCamHandler BattleCam_IdleHandler() {
    BattleCamHandler cell = Resolve(FxBe32(BattleCamIdleCell));
    return cell != nullptr ? cell : BattleCam_Idle;
}

// The slot index does not say which control is running, so a handler must pass the control it was
// given.
void BattleCam_EndSlot(BattleCameraControl* control) {
    if (control != nullptr && gBattleCamSlotIndex >= 0 && gBattleCamSlotIndex < kCamSlots) {
        control->slots[gBattleCamSlotIndex].handler = BattleCam_IdleHandler();
    }
}

int32_t BattleCam_Run(int32_t mode, CameraNode* mainNode, CameraNode* secondNode) {
    switch (mode) {
        case 0: BattleCam_CreateControls(mainNode, secondNode); break;
        case 1:
        case 2: BattleCam_StepBoth(mainNode, secondNode); break;
        case 3: BattleCam_ResetLenses(mainNode, secondNode); break;
        default: break;
    }
    return 0;
}

void BattleCam_CreateControls(CameraNode* mainNode, CameraNode* secondNode) {
    gBattleCamMain = static_cast<BattleCameraControl*>(Heap_Alloc(sizeof(BattleCameraControl), 0));
    gBattleCamSecond = static_cast<BattleCameraControl*>(Heap_Alloc(sizeof(BattleCameraControl), 0));
    // Both controls exist or neither does: if one allocation fails both pointers become null, and
    // the null checks elsewhere then cover the pair.
    if (gBattleCamMain == nullptr || gBattleCamSecond == nullptr) {
        std::fprintf(stderr, "[camera] no memory for the camera controls\n");
        gBattleCamMain = gBattleCamSecond = nullptr;
        return;
    }
    // Zeroing comes first because it also wipes the node and the handlers, which are filled in
    // just below.
    std::memset(gBattleCamMain, 0, sizeof(BattleCameraControl));
    std::memset(gBattleCamSecond, 0, sizeof(BattleCameraControl));
    gBattleCamMain->node = mainNode;
    gBattleCamSecond->node = secondNode;
    Clear(gBattleCamMain);
    Clear(gBattleCamSecond);
    gBattleCamCurrent = gBattleCamMain;
}

void BattleCam_ResetLenses(CameraNode* mainNode, CameraNode* secondNode) {
    for (CameraNode* node : {mainNode, secondNode}) {
        if (node != nullptr) Camera_SetPerspective(node, 45.0f, kNear, kFar);
    }
    // With the handlers idled, no shot still loaded can change the reset lens on the next step.
    Clear(gBattleCamMain);
    Clear(gBattleCamSecond);
}

void BattleCam_StepBoth(CameraNode* mainNode, CameraNode* secondNode) {
    StepControl(gBattleCamMain);
    StepControl(gBattleCamSecond);
    // Runs after both controls so the sound sources use this frame's eye positions, not the last
    // frame's.
    BattleCam_UpdateListener(mainNode, secondNode);
}

void BattleCam_UpdateListener(CameraNode* mainNode, CameraNode* secondNode) {
    TraceLens(1, mainNode);
    TraceLens(2, secondNode);
    if (mainNode == nullptr || secondNode == nullptr) return;
    Pan(0, &gBattleScene.fighters[0].model.position, &mainNode->eye);
    const uint16_t event = gBattleScene.record != nullptr ? gBattleScene.record->event : 0;
    // Fighter 1 is heard from the second camera only during events 34 and 101, and only while that
    // view is drawn; fighter 0 is heard from the main camera in every case.
    const bool fromSecond = (event == 34 || event == 101) && Enabled(secondNode);
    Pan(1, &gBattleScene.fighters[1].model.position, fromSecond ? &secondNode->eye : &mainNode->eye);
    const Vec3f p{FxBeFloat(&BattleCamSoundPoints[0]), FxBeFloat(&BattleCamSoundPoints[4]), FxBeFloat(&BattleCamSoundPoints[8])};
    const Vec3f q{FxBeFloat(&BattleCamSoundPoints[12]), FxBeFloat(&BattleCamSoundPoints[16]), FxBeFloat(&BattleCamSoundPoints[20])};
    CameraNode* active = Enabled(secondNode) ? secondNode : mainNode;
    float d;
    int16_t pitch, stageYaw, viewYaw;
    Vec3f_DistAngles(&p, &q, &d, &pitch, &stageYaw);
    Vec3f_DistAngles(&active->target, &active->eye, &d, &pitch, &viewYaw);
    float distance;
    int16_t unusedYaw;
    Vec3f_DistAngles(&active->eye, &q, &distance, &pitch, &unusedYaw);
    // The third source's angle is the fixed bearing from p to q, turned by the active camera's
    // target-to-eye yaw, while its distance runs from that camera's eye to q. The cast wraps the
    // difference into 16 bits: 100 - 300 = -200 becomes 65336.
    Sound_SetEffectSource(2, uint16_t(stageYaw - viewYaw), BattleFx_TruncSaturated(distance));
}

// Any node other than the main control's own selects the second control. The choice is also
// remembered in gBattleCamCurrent, so a lookup changes shared state.
BattleCameraControl* BattleCam_ControlOf(CameraNode* node) {
    gBattleCamCurrent = gBattleCamMain != nullptr && node == gBattleCamMain->node ? gBattleCamMain : gBattleCamSecond;
    return gBattleCamCurrent;
}

void BattleCam_LoadFirst(BattleFxFighter* fighter, int32_t program) { LoadProgram(gBattleCamMain, fighter, program); }
void BattleCam_LoadSecond(BattleFxFighter* fighter, int32_t program) { LoadProgram(gBattleCamSecond, fighter, program); }
void BattleCam_ClearFirst() { Clear(gBattleCamMain); }
void BattleCam_ClearSecond() { Clear(gBattleCamSecond); }

bool BattleCam_ReadPreset(BattleCameraPreset* out, int32_t preset) {
    *out = BattleCameraPreset{};
    constexpr int32_t kRows = int32_t(sizeof BattleCamPresetTable / kCamPresetRowSize);
    if (preset < 0 || preset >= kRows) return false;
    // Preset 3 starts at byte 3 * 28 = 84. Pitches are read as signed 16-bit values, yaws as
    // unsigned ones.
    const uint8_t* row = &BattleCamPresetTable[preset * kCamPresetRowSize];
    out->openPitch = int16_t(FxBe16(row + 0));
    out->openYaw = FxBe16(row + 2);
    out->openFactor = FxBeFloat(row + 4);
    out->followPitch = int16_t(FxBe16(row + 8));
    out->followYaw = FxBe16(row + 10);
    out->followFactor = FxBeFloat(row + 12);
    out->fov = FxBeFloat(row + 16);
    out->easeTarget = FxBeFloat(row + 20);
    out->easeRate = FxBeFloat(row + 24);
    return true;
}

void BattleCam_ChoosePreset(BattleCameraControl* control, int32_t code) {
    if (control == nullptr) return;
    // Outside 40 to 50 the code is itself the preset number and no random number is drawn. It is
    // stored unchecked; BattleCam_ReadPreset does the range check.
    if (code < 40 || code > 50) {
        control->preset = int16_t(code);
        return;
    }
    // Code 42 skips the groups of 6 and 4, so first is 10. With a random value of 15 and a group
    // size of 6, n is 3, and entry 13 is read at byte 26.
    int32_t first = 0;
    for (int32_t g = 0; g < code - 40; g++) first += kGroupSizes[g];
    const int32_t size = kGroupSizes[code - 40];
    const uint32_t value = Rand_Next();
    // For an unsigned value the mask gives the same result as a remainder by 4.
    const int32_t n = size == 4 ? int32_t(value & 3) : int32_t(value % uint32_t(size));
    control->preset = int16_t(FxBe16(&BattleCamPresetGroups[2 * (first + n)]));
}

int32_t BattleCam_MoveCode(int32_t move, bool hit) {
    constexpr int32_t kRows = int32_t(sizeof BattleCamMoveTable / kCamMoveRowSize);
    if (move < 0 || move >= kRows) return 0;
    // The attack code is at the start of the 8-byte row and the hit code 4 bytes in: move 5 with
    // hit set reads byte 44.
    return FxBe16(&BattleCamMoveTable[move * kCamMoveRowSize + (hit ? 4 : 0)]);
}

int32_t BattleCam_ClosingPreset(int32_t event, int32_t n) {
    if (event == 95 && n >= 0 && n < 7) return FxBe16(&BattleCamClosingList95[2 * n]);
    if (event == 96 && n >= 0 && n < 6) return FxBe16(&BattleCamClosingList96[2 * n]);
    return 0;
}

// A new shake replaces the amplitude and restarts the phase; it does not add to one in progress.
void BattleCam_Shake(float amplitude) {
    if (gBattleCamMain == nullptr) return;
    gBattleCamMain->shakeAmplitude = amplitude;
    gBattleCamMain->shakePhase = 0;
}

// The rectangle given here is not stored in the control, so the next layout call that applies the
// stored one overrides it.
void BattleCam_ApplyLens(CameraNode* node, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (node == nullptr) return;
    Camera_SetViewport(node, x, y, width, height);
    SetLens(node);
}

// Only records the rectangle, narrowed to 16 bits; the camera node changes when a layout function
// applies it.
void BattleCam_SetViewRect(BattleCameraControl* control, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (control == nullptr) return;
    control->viewRectX = int16_t(x);
    control->viewRectY = int16_t(y);
    control->viewRectWidth = int16_t(width);
    control->viewRectHeight = int16_t(height);
}

void BattleCam_SplitTopBottom() {
    BattleCam_SetViewRect(gBattleCamMain, 0, 0, 320, 120);
    BattleCam_SetViewRect(gBattleCamSecond, 0, 120, 320, 120);
    BattleCam_RestoreSplit();
}

void BattleCam_SplitLeftRight() {
    BattleCam_SetViewRect(gBattleCamMain, 0, 0, 160, 240);
    BattleCam_SetViewRect(gBattleCamSecond, 160, 0, 160, 240);
    BattleCam_RestoreSplit();
}

// Uses whatever rectangles are stored, and switches on only the second view; the main view's draw
// flag is left as it was.
void BattleCam_RestoreSplit() {
    ApplyStored(gBattleCamMain);
    ApplyStored(gBattleCamSecond);
    Enable(gBattleScene.secondView, true);
}

void BattleCam_SingleFullScreen() {
    // The resize is needed only when leaving a split. It overwrites the main control's stored
    // half, so going back to a split takes one of the two split functions, not
    // BattleCam_RestoreSplit alone.
    if (Enabled(gBattleScene.secondView)) {
        BattleCam_SetViewRect(gBattleCamMain, 0, 0, 320, 240);
        ApplyStored(gBattleCamMain);
        Enable(gBattleScene.secondView, false);
        Enable(gBattleScene.mainView, true);
    }
    // Done even when the second view was already off, so its program stops and both fighters' draw
    // pass is set in either case.
    Clear(gBattleCamSecond);
    BattleFx_SetDrawPass0(&gBattleScene.fighters[0]);
    BattleFx_SetDrawPass0(&gBattleScene.fighters[1]);
}

// Neither this nor BattleCam_OnlyFirst sets a full-screen rectangle or switches on the view it
// keeps; each reapplies the stored rectangle, hides the other view and idles the other control.
void BattleCam_OnlySecond() {
    ApplyStored(gBattleCamSecond);
    Enable(gBattleScene.mainView, false);
    Clear(gBattleCamMain);
}

void BattleCam_OnlyFirst() {
    ApplyStored(gBattleCamMain);
    Enable(gBattleScene.secondView, false);
    Clear(gBattleCamSecond);
}
