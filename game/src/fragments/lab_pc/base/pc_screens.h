// The PC's screen table as every screen sees it: the screen indexes (the five sub-screens by their
// main-menu entry, the menu, leave), a sub-screen's input and draw steps, the current index, what
// the PC keeps for its whole run, and a sub-screen's close. The entry (entry/pc_entry.h) runs the
// table; the main menu (menu/pc_menu.h) opens the sub-screens. Game main thread only.
#pragma once

#include <cstdint>

#include "fragments/lab_library/lab_library.h"

struct ModelLoader;
struct ModelView;

constexpr int32_t kPcScreenList = 0;
constexpr int32_t kPcScreenCreatures = 1;
constexpr int32_t kPcScreenBoxes = 2;
constexpr int32_t kPcScreenItems = 3;
constexpr int32_t kPcScreenMail = 4;
constexpr int32_t kPcSubScreens = 5;
constexpr int32_t kPcScreenMenu = 5;
constexpr int32_t kPcScreenLeave = 6;

// A sub-screen's input and draw steps (screen index 0-4); null runs nothing.
struct PcScreenSteps {
    LabCallback update;
    LabCallback draw;
};

// The PC's current screen (0-4 the sub-screens, 5 the menu, 6 leave).
extern int32_t gPcScreen;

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

// A sub-screen's close: its widget array freed, its region popped (the lists it loaded forgotten
// first, with the chosen creature and item and the shown creature that point into them: the next
// screen finds no pointer into the freed region), the menu entered again from it. The entry does
// it (pc_hooks.h); nothing happens before the entry filled its hooks.
void Pc_CloseSubScreen(int32_t index, uint32_t region);
