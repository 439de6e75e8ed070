// The two-list frame's picture and notices that the mail screen and the item sort ask for
// (pc_two_list.h): a titled list in its panel, a refusal's message box and the box rows, on the
// two-pane frame's drawing (pc_frame.h).
#include "fragments/lab_pc/frame/pc_two_list.h"

#include "fragments/lab_pc/frame/pc_frame.h"
#include "graphics/text.h"

namespace {

// The open panel whose content is the list, or null.
const LabPanel* PanelOf(const LabTitledList* list) {
    for (const LabPanel& p : gLabPanels) {
        if (p.content == list && p.kind == kLabTitledList && p.state != kLabPanelClosed) {
            return &p;
        }
    }
    return nullptr;
}

}  // namespace

// The PC's text box over the panel: its title and its choices where the panel's layout put them.
void PcTwoList_DrawTitledList(LabTitledList* list) {
    const LabPanel* p = list != nullptr ? PanelOf(list) : nullptr;
    if (p == nullptr || p->state != kLabPanelOpen) {
        return;
    }
    PcTextBox box{};
    box.x = p->drawX;
    box.y = p->drawY;
    box.w = int16_t(p->drawW);
    box.h = int16_t(p->drawH);
    box.title = list->title;
    box.titleFont = list->titleFont;
    box.titleX = list->titleX;
    box.titleY = list->titleY;
    box.strings = list->strings;
    box.count = list->count;
    box.listFont = list->listFont;
    box.listAlign = list->listAlign;
    box.listX = list->listX;
    box.listY = list->listY;
    box.cursor = -1;
    Pc_DrawTextBox(&box);
}

void PcTwoList_ShowRefusal(const char* text, uint8_t* busy) {
    if (Pc_OpenNoticeBox(text) && busy != nullptr) {
        *busy = 2;
    }
}

// A box row's label in font 8 with the second text style, its count right-aligned on x in font 4,
// each in the colour set.
void PcBox_DrawLabel(int32_t x, int32_t y, const char* text) {
    Text_SetFont(8, 1);
    Text_SetStyleFlags(1);
    Text_DrawFormat(x, y, "%s", text != nullptr ? text : "");
    Text_ClearStyleFlags(1);
}

void PcBox_DrawCount(int32_t x, int32_t y, int32_t count) {
    Text_SetFont(4, 1);
    Text_DrawAlignedFormat(x, y + 4, 2, "%d", int(count));
}
