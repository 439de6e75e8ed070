// fragment32: the Vintalog book, the encyclopaedia of the cartridge chosen in the lab: a scrolling
// list of species in five orders (regional, number, the game's order, the letter forms as
// recorded and a-z), an entry page per species with its model and three tabs (area map, zoom,
// cry), a menu of list orders and a search by type. The book record and the shared routines are
// the book's library (fragments/lab_book_library/). Game main thread only.
//
// The book's state `gBook` (page mode, counters, panels, menu, wheels, the list) and every call.
#pragma once

#include <cstdint>

#include "fragments/lab_book_library/book_library.h"
#include "fragments/lab_library/lab_library.h"
#include "models/model_views.h"

struct BookPanel {
    int32_t state;  // 0 opening, 1 open, 2 closing
    uint8_t redraw;
    int8_t step;
    int16_t rect[4], target[4];  // x, y, width, height
};

struct BookMenu {
    uint8_t count, selected, target;
    int16_t bar, barTarget;
    int16_t positions[4];
    uint16_t angle;
    uint8_t moving;  // 0 still, 1 up, 2 down
};

struct Book {
    int32_t exitCode;  // 1 while running; 7 hub, 2 zoom, 3 area map
    uint16_t species, previous;
    int32_t pageMode;  // 0 list, 1 entry, 2 list-order menu, 3 type search
    uint8_t tab;       // 0 area map, 1 zoom, 2 cry
    uint8_t knownAbove, knownBelow;
    uint8_t cryDelay, cryHold, cryWasPlaying;
    uint8_t searchCountdown;
    int16_t messageTimer;  // > 0 no-match text shown, -1 waiting for a key, other negatives count up
    uint8_t waitFrame, blink;
    BookMenu menu;
    // Redraw counters.
    uint8_t whole, tabs[3], info, text, hints, arrows, scrollBar, title, settle;
    uint8_t highlightFrame;
    int16_t knob;
    BookPanel panels[4];
    int8_t panelSteps;  // N: 8 at 60 Hz, 6 at 50
    ModelView* small;
    ModelView* large;
    // The list: references into the record's species or form table.
    uint8_t length;
    uint16_t* list[251];
    LabScrollList cursor;  // the main list cursor
    LabScrollList* inUse;  // the main cursor or the record's secondary one
    int8_t wheel[2];       // wheel positions: 0-16 over 17 types, 0-17 over 18 (0 no second type)
    LabDial wheels[2];
    uint8_t titlePulseOn;
    LabPulse titlePulse;
    int32_t descriptionFile;
    int16_t rowUnderCursor;
};
extern Book gBook;

// The lab's cartridge slot the book reads (the selected port).
int32_t Book_Port();
bool Book_FirstGeneration();

// ---- The record and the lists (book_data.cpp)
void Book_ReadCartridge();
void Book_InitLists();
void Book_SetListOrder(int32_t order);
// False when a search found nothing (the list then stays as it was).
bool Book_SetTypeFilter(int32_t on);
void Book_SortList(int32_t order);
int Book_CompareBySortByte(const void* a, const void* b);
int Book_CompareByNumber(const void* a, const void* b);
int Book_CompareByOrder(const void* a, const void* b);
int32_t Book_CountKnownBefore(const LabScrollList* cursor);
int32_t Book_CountKnownAfter(const LabScrollList* cursor);
void Book_CountNeighbours();
void Book_UpdateScrollBar(const LabScrollList* cursor);
// The species (or form) the list shows at index i (0 outside the list).
int32_t Book_ListEntry(int32_t i);
int32_t Book_EntryUnderCursor();
// The list index of a number, or -1.
int32_t Book_IndexOf(int32_t number);

// ---- The wheels and the menu (book_menus.cpp)
void Book_InitWheels();
void Book_UpdateWheel();
bool Book_WheelsIdle();
// The type at the wheel's position + k (255 none).
int32_t Book_GetWheelType(int32_t wheel, int32_t k);
const char* Book_GetWheelTypeName(int32_t wheel, int32_t k);
void Book_OpenMenu(int16_t p0, int16_t p1, int16_t p2, int16_t p3, uint8_t count, uint8_t selected);
void Book_MenuUp(int32_t lowest);
void Book_MenuDown();
void Book_StepMenu();

// ---- The screen (book_screen.cpp)
// Start mode 0 fresh from the hub, 1 back from the zoom view, 2 back from the area map; the
// species is the one answered last (used when returning). Answers the current species and leaves
// the exit (7 hub, 2 zoom, 3 area map) in gLabStep.
uint32_t fragment32(uint64_t startMode, uint64_t species);
void Book_Init(int32_t startMode, int32_t species);
void Book_Update();
void Book_SetPage(int32_t mode);
// Direction 1 up, 2 down, by the steps to the known species that way.
void Book_StepEntry(int32_t direction, int32_t stepsUp, int32_t stepsDown);
void Book_ShowSpecies(int32_t species);
void Book_Leave();

// ---- Panels and drawing (book_panels.cpp, book_draw.cpp)
void Book_InitPanels();
void Book_StepPanels();
void Book_FlipPanel(int32_t n);
void Book_FlipPanels(int32_t f0, int32_t f1, int32_t f2, int32_t f3);
bool Book_PanelsOpen();
bool Book_AnyPanelRedraw();
// Mode 0 fading in, 1 running, 2 fading out.
void Book_Draw(int32_t mode);
// The frame's commands between its begin and its present (the views are rendered before).
void Book_DrawContent(int32_t mode);
void Book_DrawPanelFrame(int32_t x, int32_t y, int32_t w, int32_t h);
// Sprite file 264's pattern (picture 6) in (100, 110, 120) over the rectangle.
void Book_FillPattern(int32_t x, int32_t y, int32_t w, int32_t h);
// A bar of sprite file 455 in the colour; a highlight is blended with it as alpha.
void Book_DrawMenuBar(int32_t highlight, int32_t x, int32_t y, int32_t width, int32_t r, int32_t g, int32_t b);
void Book_DrawMenuMarker();
void Book_DrawWheels();
void Book_DrawSummary();
void Book_DrawLetter(int32_t x, int32_t y, int32_t letter);
// Alignment 0 left, 1 centred, 2 right; 19 pixels a letter.
void Book_DrawLetters(int32_t x, int32_t y, int32_t alignment, const char* text);
