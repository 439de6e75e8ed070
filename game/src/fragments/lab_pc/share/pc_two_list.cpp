// The two-list frame's picture and notices that the mail screen and the item sort ask for
// (pc_share.h): a titled list in its panel, a refusal's message box and the mail screen's cursor,
// on the two-pane frame's drawing (frame/pc_frame.h).
#include "fragments/lab_pc/frame/pc_frame.h"
#include "fragments/lab_pc/mail/pc_mail.h"
#include "fragments/lab_pc/share/pc_share.h"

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

void PcTwoList_DrawCursor() {
    const PcMailScreen* s = gPcMailScreen;
    if (s == nullptr) {
        return;
    }
    Pc_DrawPaneCursor(s->side, s->menuMode != 0, s->command, &s->lists[0], &s->lists[1], true);
}
