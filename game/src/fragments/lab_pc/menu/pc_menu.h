// The PC's main menu (screen 5 of the PC): a top bar and a side bar that slide in, five command
// entries with a help box, then a slide out that opens the chosen sub-screen or leaves the PC.
// States: 0 start, 1 top bar in, 2 side bar in, 3 waiting, 4 countdown, 5 a sub-screen runs,
// 6 side bar half out, 7 side bar out, 8 top bar out. First entry 0-1-2-3; return from a
// sub-screen 2-3; open one 3-6-4-5; leave 3-7-8-0 with the screen index 6. Game main thread only.
//
// The bars slide in at 600 / rate and 3000 / rate pixels a frame and out after B at 2880 / rate;
// the menu takes input only while the help box is fully open; the mail entry is skipped on a
// first-generation cartridge; a choice runs the chosen entry's opener.
#pragma once

#include <cstdint>

#include "fragments/lab_library/lab_library.h"
#include "fragments/lab_pc/base/pc_screens.h"

constexpr int16_t kPcTopBarHidden = 68;
constexpr int16_t kPcSideBarHidden = 312;
constexpr int16_t kPcSideBarHalf = 245;
constexpr int32_t kPcMenuEntries = 5;

using PcScreenOpener = void (*)();

struct PcMenu {
    int16_t top_offset, top_speed;
    int16_t side_offset, side_speed;
    int16_t cursor;
    uint32_t state;
    LabDisabledSet disabled;
    uint32_t pending_state;
    int32_t chosen;  // the screen index the choice leads to (6 leave)
    PcScreenOpener opener;
    uint8_t countdown;
    int16_t help_x;
    uint16_t help_w;
    uint16_t cursor_w;
    LabPulse title_pulse, icon_pulse;
};
extern PcMenu gPcMenu;
// The sub-screens' openers by entry, which the entry fills (entry/pc_entry.h; an entry without an
// opener leaves the menu for its screen index with nothing opened). The help box is the PC's
// widget record 0 (base/pc_widgets.h).
extern PcScreenOpener gPcMenuOpeners[kPcMenuEntries];
// The overlay's data the menu's icons are drawn from (game_link.h): gPcMenuIconPlaces (x, y of
// each icon) and gPcMenuIconColours (r, g, b of each); their address is not known, so they are
// zero until a test or the lab's test map fills them.

// Frames at 60 Hz scaled to the television's rate, rounded half away from zero.
int16_t Pc_ScaleFrames(int32_t frames60);
// The fades of the PC's entry and exit: the integer part of rate x 0.3 x 0.5 (9 at 60 Hz, 7 at 50).
int32_t Pc_FadeFrames();

void Pc_MenuInit();
void Pc_MenuResume();
void Pc_MenuUpdate();
bool Pc_MenuIsIdle();
void Pc_OnMenuHelpClosed();
// Draws the bars, the header texts, the entries, the help box, the icons and the cursor as the
// state has them; nothing in state 0.
void Pc_MenuDraw();
// The wallpaper tile in rows of 128 x 64 (odd rows 64 to the left) and the emblem.
void Pc_DrawBackground();

