#include "fragments/lab_pc/menu/pc_menu.h"

#include <cmath>
#include <cstring>

#include "fragments/lab_pc/base/pc_widgets.h"
#include "kernel/input.h"
#include "kernel/assets.h"
#include "kernel/video.h"
#include "sound/game_sound.h"

PcMenu gPcMenu;
PcScreenOpener gPcMenuOpeners[kPcMenuEntries];

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000;
constexpr int32_t kMenuFile = 31;
constexpr uint32_t kNameFont = 16, kHelpFont = 8;
uint8_t g_disabled[kPcMenuEntries];

int16_t RoundDown(int16_t offset, int16_t speed) {
    return speed > 0 ? int16_t(offset / speed * speed) : offset;
}

// A speed that is a constant over the rate, rounded to nearest.
int16_t PerRate(int32_t constant) {
    return int16_t(std::lround(double(constant) / double(Video_GetFrameRate())));
}

void CloseHelpBox() {
    Pc_CloseWidgetRecord(0, 0);
}

void OpenHelpBox() {
    Pc_OpenWidgetRecord(0, gPcMenu.help_x, 321, gPcMenu.help_w, 96, nullptr, Pc_OnMenuHelpClosed, 0);
}

bool HelpBoxOpen() {
    const LabPanel* help = Pc_GetWidgetRecord(0);
    return help != nullptr && help->state == kLabPanelOpen;
}

void StartPulses() {
    LabUi_InitPulse(&gPcMenu.title_pulse, Pc_ScaleFrames(28), 0, 255, uint8_t(Pc_ScaleFrames(13)),
                    uint8_t(Pc_ScaleFrames(10)), uint8_t(Pc_ScaleFrames(5)), uint8_t(Pc_ScaleFrames(7)));
    LabUi_InitPulse(&gPcMenu.icon_pulse, Pc_ScaleFrames(43), 50, 150, uint8_t(Pc_ScaleFrames(20)),
                    uint8_t(Pc_ScaleFrames(15)), uint8_t(Pc_ScaleFrames(8)), uint8_t(Pc_ScaleFrames(11)));
}

void Waiting() {
    if (LabPanel* help = Pc_GetWidgetRecord(0)) {
        LabUi_AnimatePanel(help);
    }
    if (!HelpBoxOpen() || gPcMenu.pending_state != 0) {
        return;
    }
    const uint16_t pressed = Input_Pressed(0);
    if ((pressed & kA) != 0) {
        Sound_PlayEventEffect(307);
        gPcMenu.chosen = gPcMenu.cursor;
        gPcMenu.opener = gPcMenuOpeners[gPcMenu.cursor];
        gPcMenu.pending_state = 6;
        CloseHelpBox();
    } else if ((pressed & kB) != 0) {
        Sound_PlayEventEffect(86);
        gPcMenu.chosen = kPcScreenLeave;
        gPcMenu.opener = nullptr;
        gPcMenu.pending_state = 7;
        gPcMenu.side_speed = PerRate(2880);
        CloseHelpBox();
    } else {
        LabUi_StepListCursor(&gPcMenu.cursor, kPcMenuEntries, &gPcMenu.disabled);
    }
}

}  // namespace

int16_t Pc_ScaleFrames(int32_t frames60) {
    return int16_t(std::lround(double(frames60) * double(Video_GetFrameRate()) / 60.0));
}

int32_t Pc_FadeFrames() {
    return int32_t(double(Video_GetFrameRate()) * 0.3 * 0.5);
}

void Pc_MenuInit() {
    gPcMenu = PcMenu{};
    gPcMenu.top_offset = kPcTopBarHidden;
    gPcMenu.side_offset = kPcSideBarHidden;
    gPcMenu.top_speed = PerRate(600);
    gPcMenu.side_speed = PerRate(3000);
    const bool first_gen = LabUi_IsFirstGenCart();
    std::memset(g_disabled, 0, sizeof g_disabled);
    g_disabled[4] = first_gen ? 1 : 0;
    gPcMenu.disabled = {first_gen ? 1u : 0u, g_disabled};
    const char* names[kPcMenuEntries];
    const char* helps[kPcMenuEntries];
    for (int32_t i = 0; i < kPcMenuEntries; i++) {
        names[i] = Msg_Get(kMenuFile, 1 + i);
        helps[i] = Msg_Get(kMenuFile, 6 + i);
    }
    gPcMenu.cursor_w = LabUi_MeasureTextListWidth(names, kPcMenuEntries, kNameFont, 1);
    const uint16_t w = LabUi_MeasureTextListWidth(helps, uint16_t(first_gen ? 4 : 5), kHelpFont, 1);
    gPcMenu.help_x = int16_t(555 - w);
    gPcMenu.help_w = uint16_t(w + 33);
}

void Pc_MenuResume() {
    gPcMenu.state = 2;
    gPcMenu.pending_state = 0;
    gPcMenu.side_speed = PerRate(3000);
}

bool Pc_MenuIsIdle() {
    return gPcMenu.state == 3;
}

void Pc_OnMenuHelpClosed() {
    Sound_PlayEventEffect(306);
    gPcMenu.state = gPcMenu.pending_state;
}

void Pc_MenuUpdate() {
    PcMenu& m = gPcMenu;
    switch (m.state) {
        case 0:
            m.state = 1;
            m.top_offset = RoundDown(m.top_offset, m.top_speed);
            Sound_PlayEventEffect(303);
            break;
        case 1:
            m.top_offset = int16_t(m.top_offset - m.top_speed);
            if (m.top_offset <= 0) {
                m.top_offset = 0;
                m.state = 2;
                m.side_offset = RoundDown(m.side_offset, m.side_speed);
                Sound_PlayEventEffect(304);
            }
            break;
        case 2:
            m.side_offset = int16_t(m.side_offset - m.side_speed);
            if (m.side_offset <= 0) {
                m.side_offset = 0;
                m.state = 3;
                m.pending_state = 0;
                Input_RestartDpadRepeat();
                OpenHelpBox();
                StartPulses();
            }
            break;
        case 3: Waiting(); break;
        case 4:
            if (m.countdown > 0) {
                m.countdown--;
            }
            if (m.countdown == 0) {
                gPcScreen = m.chosen;
                Pc_LeaveMenuRegion();
                if (m.opener != nullptr) {
                    // A sub-screen starts as a screen does, with controller 1's D-pad repeat restarted.
                    Input_SetRepeatSource(0);
                    m.opener();
                }
                m.state = 5;
            }
            break;
        case 5: m.state = 2; break;
        case 6:
            m.side_offset = int16_t(m.side_offset + m.side_speed);
            if (m.side_offset >= kPcSideBarHalf) {
                m.side_offset = kPcSideBarHalf;
                m.state = 4;
                m.countdown = 2;
            }
            break;
        case 7:
            m.side_offset = int16_t(m.side_offset + m.side_speed);
            if (m.side_offset >= kPcSideBarHidden) {
                m.side_offset = kPcSideBarHidden;
                m.state = 8;
                Sound_PlayEventEffect(305);
            }
            break;
        case 8:
            m.top_offset = int16_t(m.top_offset + m.top_speed);
            if (m.top_offset >= kPcTopBarHidden) {
                m.top_offset = kPcTopBarHidden;
                Pc_LeaveMenuRegion();
                gPcScreen = m.chosen;
                m.state = 0;
            }
            break;
        default: break;
    }
}
