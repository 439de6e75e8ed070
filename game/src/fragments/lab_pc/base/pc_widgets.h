// The PC's caller-held widget records: one array at a time from the scratch heap, each record a lab
// panel the PC's screens animate with LabUi_AnimatePanel and draw themselves; and the menu's heap
// region, which the menu leaves when a sub-screen opens or the PC is left. Game main thread only.
#pragma once

#include <cstdint>

#include "fragments/lab_library/lab_library.h"
#include "kernel/heap.h"

constexpr uint32_t kPcMenuRegion = HeapTag("PCSE");

// The PC's current widget records (one array at a time; the maker frees it). Null, with no array
// kept, when the scratch heap has no room.
LabPanel* Pc_AllocWidgetRecords(int32_t n);
void Pc_FreeWidgetRecords();
// Record i of the current array, or null.
LabPanel* Pc_GetWidgetRecord(int32_t i);
int32_t Pc_WidgetRecordCount();
// Opens record i at the rectangle after delay frames: opened runs once it is open, closed once it
// has closed.
void Pc_OpenWidgetRecord(int32_t i, int16_t x, int16_t y, uint16_t width, uint16_t height, LabCallback opened,
                         LabCallback closed, uint8_t delay);
// An open record starts closing after delay further frames.
void Pc_CloseWidgetRecord(int32_t i, uint8_t delay);
// Finishes a due close and draws the record's window frame at its current box.
void Pc_DrawWidgetRecord(int32_t i);

// The menu's widget records freed and its region popped.
void Pc_LeaveMenuRegion();
