// The frame step the PC's two-pane arrangements (creatures, boxes, items) share. Nothing but the
// panels' step while the panels swap, the left panel is not open, a countdown runs, the screen
// lacks the focus or the screen says it is blocked. While browsing with neither list scrolling,
// L and R make the other pane active and C-left or C-right cycle the active pane's list (on the
// screens that have lists to cycle). Then the command bar takes the input, or A and B finish a
// scroll list's move, or the sub-state's input runs. Game main thread only.
#pragma once

#include <cstdint>

#include "fragments/lab_library/lab_library.h"
#include "fragments/lab_pc/frame/pc_frame.h"
#include "fragments/lab_pc/base/pc_widgets.h"
#include "sound/game_sound.h"

struct PcTwoPaneSteps {
    uint32_t browse_state;
    uint16_t (*pressed)();
    bool (*neither_scrolling)();
    void (*cycle_list)(int32_t step);  // null: C-left and C-right do nothing here
    void (*bar_input)();
    void (*state_input)(uint32_t sub_state);
};

template <typename Screen>
void Pc_RunTwoPaneFrame(Screen* s, bool blocked, const PcTwoPaneSteps& steps) {
    constexpr uint16_t kA = 0x8000, kB = 0x4000, kL = 0x0020, kR = 0x0010, kCLeft = 0x0002, kCRight = 0x0001;
    if (s == nullptr) {
        return;
    }
    const LabPanel* left = gLabSwapFx.kind != 0 ? nullptr : Pc_GetWidgetRecord(kPcFrameLeft);
    if (left == nullptr || left->state != kLabPanelOpen || s->countdown != 0 || gLabShared.screenHasFocus == 0 ||
        blocked) {
        Pc_StepFramePanels();
        return;
    }
    const uint16_t pressed = steps.pressed();
    if (steps.neither_scrolling() && gPcFrameSubState == steps.browse_state) {
        if (((pressed & kL) != 0 && s->active == 1) || ((pressed & kR) != 0 && s->active == 0)) {
            Sound_PlayEventEffect(kSoundEventPcSwitchPane);
            s->active = uint8_t(1 - s->active);
            LabUi_ResetScrollRepeat();
            Pc_StepFramePanels();
            return;
        }
        if (steps.cycle_list != nullptr && (pressed & (kCLeft | kCRight)) != 0) {
            Sound_PlayEventEffect(kSoundEventPcCycle);
            steps.cycle_list((pressed & kCRight) != 0 ? 1 : -1);
            Pc_StepFramePanels();
            return;
        }
    }
    if (s->barFocus != 0) {
        steps.bar_input();
    } else if (!steps.neither_scrolling() && (pressed & (kA | kB)) != 0) {
        LabUi_UpdateScrollList(&s->lists[s->active]);
    } else {
        steps.state_input(gPcFrameSubState);
    }
    Pc_StepFramePanels();
}
