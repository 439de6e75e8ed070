// The PC (fragment31): its entry, the screen loop that runs the current screen (the five
// sub-screens and the main menu), the caller-held widget records the PC's windows animate in, and
// the frame. The main menu is pc_menu.h; a sub-screen opens from its menu entry, owns its own heap
// region and hands back with Pc_EnterMenu (its index) and the screen index 5. Game main thread only.
//
//     fragment31: PCTE pushed, a 640 x 480 screen with two frame buffers, Pc_EnterMenu(6), fade in,
//     Pc_RunScreens until the menu leaves (screen index 6), fade out, PCTE popped; answers 7.
#pragma once

#include <cstdint>

#include "fragments/lab_library/lab_library.h"
#include "fragments/lab_pc/entry/pc_widgets.h"

struct ModelLoader;
struct ModelView;

constexpr int32_t kPcScreenList = 0;
constexpr int32_t kPcScreenCreatures = 1;
constexpr int32_t kPcScreenBoxes = 2;
constexpr int32_t kPcScreenItems = 3;
constexpr int32_t kPcScreenMail = 4;
constexpr int32_t kPcSubScreens = 5;

// A sub-screen's input and draw steps (screen index 0-4); null runs nothing.
struct PcScreenSteps {
    LabCallback update;
    LabCallback draw;
};
extern PcScreenSteps gPcScreenSteps[kPcSubScreens];

// What the PC keeps for its whole run (the model loader, the sprites of its first entry) and for
// each stay in the menu (the icons, the model view).
struct PcRun {
    ModelLoader* loader;
    ModelView* view;  // only while the PC is unlocked
    SpriteImage* wallpaper;  // file 337 image 1
    SpriteImage* emblem;     // file 337 image 0
    SpriteImage* icons[4];   // file 251 images 0-3
    const char* entryNames[5];
};
extern PcRun gPcRun;

uint32_t fragment31(uint64_t, uint64_t);
// Enters the main menu: from 6 on the PC's first entry, else the index of the closing sub-screen.
void Pc_EnterMenu(int32_t from);
// Runs the current screen until the screen index is 6; answers 6.
int32_t Pc_RunScreens();
void Pc_DrawFrame();
void Pc_DrawMenuScreen();

// A sub-screen's close: its widget array freed, its region popped (the lists it loaded forgotten
// first, with the chosen creature and item and the shown creature that point into them: the next
// screen finds no pointer into the freed region), the menu entered again from it.
void Pc_CloseSubScreen(int32_t index, uint32_t region);
