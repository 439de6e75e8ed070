// The PC (fragment31): its entry, the screen loop that runs the current screen (the five
// sub-screens and the main menu) over the screen table (base/pc_screens.h), and the frame. The main
// menu is menu/pc_menu.h; a sub-screen opens from its menu entry, owns its own heap region and
// hands back with Pc_CloseSubScreen (its index), which enters the menu again (Pc_EnterMenu) and
// sets the screen index 5. The entry fills the tables the lower sections call the upper ones
// through: the PC's hooks (base/pc_hooks.h), the menu's openers and the other share's hand-overs
// (base/pc_share.h). Game main thread only.
//
//     fragment31: the hooks filled, PCTE pushed, a 640 x 480 screen with two frame buffers,
//     Pc_EnterMenu(6), fade in, Pc_RunScreens until the menu leaves (screen index 6), fade out,
//     PCTE popped; answers 7.
//
// Pc_EnterMenu loads on the PC's first entry the save banks, sprites, inline images, message files
// and the model loader; on every entry it pushes the menu's region PCSE and sets up its widget
// record and icons, decides the unlock and, while unlocked, shows the turning model of species 172.
// The screen indexes: 0 the list, 1 the creature arrangement, 2 the box arrangement, 3 the item
// arrangement, 4 the mail screen, 5 the menu. The list and the mail screen go back to the menu when
// their opening finds no room, and hand back through Pc_CloseSubScreen once their window has
// closed. Whatever pops a region with lists in it forgets them first (Pc_ForgetLists,
// model/pc_model.h), so that no pointer into the freed region is left for the next screen.
#pragma once

#include <cstdint>

#include "fragments/lab_library/lab_library.h"
#include "fragments/lab_pc/base/pc_screens.h"
#include "fragments/lab_pc/base/pc_share.h"
#include "fragments/lab_pc/base/pc_widgets.h"

// The sub-screens' steps by screen index.
extern PcScreenSteps gPcScreenSteps[kPcSubScreens];

uint32_t fragment31(uint64_t, uint64_t);
// Enters the main menu: from 6 on the PC's first entry, else the index of the closing sub-screen.
void Pc_EnterMenu(int32_t from);
// Runs the current screen until the screen index is 6; answers 6.
int32_t Pc_RunScreens();
void Pc_DrawFrame();
void Pc_DrawMenuScreen();

// Fills the PC's hooks with the sections above them, the menu's openers with the sub-screens'
// openers and the other share's hook table with the hand-overs (pc_handovers.cpp).
void Pc_InstallHooks();
PcShareHooks Pc_ShareHandovers();
