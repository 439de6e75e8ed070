// The entry select's registration menu: the window that manages the teams of the cup's team box
// (register a new one, look at them, delete them, back; the box-full notice at ten teams), reached
// from the source chooser.
#pragma once

#include <cstdint>

#include "fragments/menu_library/menu_library.h"

struct EntrySelectContext;
struct MenuRectList;

struct RegMenu {
    EntrySelectContext* screen;
    ScreenRect start;
    float open;  // 0-16
    float pointer_phase;
    uint8_t cursor;  // 0-3
    uint8_t port;
    uint8_t state;
};

enum : uint8_t {
    kRegMenuHidden = 0,
    kRegMenuOpening = 1,
    kRegMenuInput = 2,
    kRegMenuBoxFull = 3,
    kRegMenuClosing = 4,
    kRegMenuClosed = 5,
};

void RegMenu_Init(RegMenu* menu, EntrySelectContext* screen, int32_t controller);
// A given place becomes the start place; from states 0 and 5 the amount restarts, from 0, 4 and 5
// the menu opens with the cursor on entry 0.
void RegMenu_Open(RegMenu* menu, const ScreenRect* place);
void RegMenu_Update(RegMenu* menu, MenuRectList* lists);
// One frame's input (the controller's pressed-or-repeated word) in state 2.
void RegMenu_HandleInput(RegMenu* menu, uint16_t buttons);
void RegMenu_Draw(RegMenu* menu, const MenuRectList* lists);
ScreenRect RegMenu_Place(const RegMenu* menu);
// 0 until closed; then 1, 2 or 3 for entries 0-2, -1 for entry 3 (back).
int32_t RegMenu_GetResult(const RegMenu* menu);
