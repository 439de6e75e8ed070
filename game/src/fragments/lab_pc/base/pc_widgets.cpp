// The PC's caller-held widget records and the menu's region.
#include "fragments/lab_pc/base/pc_widgets.h"

#include <cstring>

#include "graphics/sprite.h"

namespace {

// Keeps a single array of panel records and its length, and reaches records by index through a
// bounds check. A record is allocated closed, opened, drawn each frame while it isn't closed, and
// asked to close by raising its counter; the draw call then carries the close out.
LabPanel* g_records;
int32_t g_recordCount;

}  // namespace

LabPanel* Pc_AllocWidgetRecords(int32_t n) {
    g_records = n > 0 ? static_cast<LabPanel*>(Heap_AllocScratch(uint32_t(sizeof(LabPanel)) * uint32_t(n))) : nullptr;
    // A failed or empty allocation sets the count to 0, which keeps the loop below and later
    // lookups off the null pointer.
    g_recordCount = g_records != nullptr ? n : 0;
    for (int32_t i = 0; i < g_recordCount; i++) {
        std::memset(&g_records[i], 0, sizeof(LabPanel));
        g_records[i].index = uint8_t(i);
        g_records[i].state = kLabPanelClosed;
    }
    return g_records;
}

void Pc_FreeWidgetRecords() {
    if (g_records != nullptr) {
        Heap_FreeScratch(g_records);
    }
    g_records = nullptr;
    g_recordCount = 0;
}

LabPanel* Pc_GetWidgetRecord(int32_t i) {
    return i >= 0 && i < g_recordCount ? &g_records[i] : nullptr;
}

int32_t Pc_WidgetRecordCount() {
    return g_recordCount;
}

void Pc_OpenWidgetRecord(int32_t i, int16_t x, int16_t y, uint16_t width, uint16_t height, LabCallback opened,
                         LabCallback closed, uint8_t delay) {
    LabPanel* r = Pc_GetWidgetRecord(i);
    if (r == nullptr) {
        return;
    }
    LabUi_PreparePanel(nullptr, 3, x, y, 0, 1, 220, 220, 180, nullptr, nullptr, opened, closed, delay, 0, r);
    r->index = uint8_t(i);
    r->drawX = r->drawY = 0;
    r->drawW = r->drawH = 0;
    r->w = width;
    r->h = height;
}

void Pc_CloseWidgetRecord(int32_t i, uint8_t delay) {
    LabPanel* r = Pc_GetWidgetRecord(i);
    if (r != nullptr && r->state != kLabPanelClosed) {
        // The added 1 makes a delay of 0 still move the counter; a delay of 4 adds 5. The sum is
        // narrowed to int8_t, so it must stay at 127 or below.
        r->counter = int8_t(r->counter + delay + 1);
    }
}

void Pc_DrawWidgetRecord(int32_t i) {
    LabPanel* r = Pc_GetWidgetRecord(i);
    if (r == nullptr || r->state == kLabPanelClosed) {
        return;
    }
    LabUi_StepClosingPanel(r);
    // Tested again because the step above may have just closed the record, and then no frame is
    // drawn.
    if (r->state == kLabPanelClosed) {
        return;
    }
    Sprite_LoadTextureEx(gLabShared.frameTexture, 128, 1);
    LabUi_SetFrameColor(220, 220, 180);
    LabUi_DrawFrame(r->drawX, r->drawY, r->drawW, r->drawH);
}

void Pc_LeaveMenuRegion() {
    Pc_FreeWidgetRecords();
    Heap_PopRegion(kPcMenuRegion);
}

