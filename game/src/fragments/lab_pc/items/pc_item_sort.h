// The item sort dialog of the PC's item screens: an item list sorted in place one of two ways with
// the cursor kept on its item. Game main thread only.
//
// The two ways are the overlay's order tables (gPcItemOrderA, gPcItemOrderB) and the resident ones.
// Equal order values put the larger quantity first; equal quantities keep their order. A
// second-generation bag is sorted pocket by pocket, its items then its balls; a list of
// first-generation item numbers takes the resident second order. A sorted list is marked for the
// saving choice; a list of one is left unmarked. The overlay's order tables are its data, which the
// image gives only with the overlay's range: until then they are empty and way 0 orders by quantity
// alone.
#pragma once

#include <cstdint>

#include "fragments/lab_library/lab_library.h"

using PcItemOrder = int32_t (*)(int32_t id);

struct PcItemSortDlg {
    LabPanel* panel;
    LabTitledList content;
    LabMenu menu;
    const char* ways[2];
    char title[128];
    int32_t kind;
    LabScrollList* scroller;
    PcItemOrder order;
};
extern PcItemSortDlg* gPcItemSortDlg;
// The overlay's two item order tables (250 ids each; an id's index, 0 absent): A for the first
// group of item lists, B for the second.
extern uint8_t gPcItemOrderA[250];
extern uint8_t gPcItemOrderB[250];


// False when the scratch heap or the panels have no room (nothing opens, the screen keeps the focus).
bool PcItemSort_Open(int32_t kind, LabScrollList* scroller, const char* name);
void PcItemSort_Update();
void PcItemSort_Draw();
void PcItemSort_Opened();
void PcItemSort_Closed();
void PcItemSort_SortList(int32_t way);
int32_t PcItemSort_PositionA(int32_t id);
int32_t PcItemSort_PositionB(int32_t id);
// Order value, then the larger quantity first, then memory order.
int32_t PcItemSort_CompareEntries(const uint8_t* a, const uint8_t* b, PcItemOrder order);
void PcItemSort_InsertionSort(uint16_t** items, int32_t count, int32_t (*compare)(const uint16_t*, const uint16_t*));
void PcItemSort_Swap16(uint16_t* a, uint16_t* b);
