// The entry select's registration menu: opening from the window before it, the four entries with
// the box-full notice, the place, the rectangle and the drawing.
#include "fragments/entry_select/reg_menu.h"

#include <algorithm>
#include <cstring>

#include "data/rules.h"
#include "data/save_records.h"
#include "data/session.h"
#include "fragments/entry_select/entry_menus.h"
#include "fragments/entry_select/choice_window.h"
#include "fragments/entry_select/entry_context.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/input.h"
#include "sound/game_sound.h"

namespace {

// The two halves of the count do different work: up to 8 the window travels to its full rectangle,
// from 8 to 16 its contents come in. Closing runs the same way backwards.
constexpr float kOpen = 16.0f;
constexpr int32_t kMessages = 15;

// Finds both ends of the movement by asking RegMenu_Place about a copy with open at 0 and at 16,
// leaving the menu itself untouched. Place and the direction depend on state and cursor, so
// callers set those first.
void ReportMove(const RegMenu* m) {
    RegMenu copy = *m;
    copy.open = 0.0f;
    const ScreenRect closed = RegMenu_Place(&copy);
    copy.open = kOpen;
    const ScreenRect open = RegMenu_Place(&copy);
    if (m->state == kRegMenuClosing) {
        func_81609A90(&open, &closed);
    } else {
        func_81609A90(&closed, &open);
    }
}

const char* Text(int32_t entry) {
    const char* t = Msg_Get(kMessages, entry);
    return t != nullptr ? t : "";
}

const char* CupName(const EntrySelectContext* c) {
    const EntrySetup* entry = EntrySelect_Entry(c);
    const RulesRecord* rules = entry != nullptr ? entry->rules : nullptr;
    if (rules == nullptr) {
        return "";
    }
    // The two bytes form a message number, high byte first: 1 and 44 give 300.
    return Text(int16_t(rules->extra[0] << 8 | rules->extra[1]));
}

}  // namespace

// The start rectangle and the cursor are not set here; RegMenu_Open supplies them.
void RegMenu_Init(RegMenu* m, EntrySelectContext* screen, int32_t controller) {
    m->state = kRegMenuHidden;
    m->screen = screen;
    m->port = uint8_t(controller);
    m->open = 0.0f;
    m->pointer_phase = 0.0f;
}

void RegMenu_Open(RegMenu* m, const ScreenRect* place) {
    if (place != nullptr) {
        m->start = *place;
    }
    // A menu reopened while closing keeps its open value and grows again from there; a hidden or
    // closed one starts from 0.
    if (m->state == kRegMenuHidden || m->state == kRegMenuClosed) {
        m->open = 0.0f;
    }
    // In the other states the cursor and the state are kept, so a second call does not restart the
    // menu.
    if (m->state == kRegMenuHidden || m->state == kRegMenuClosing || m->state == kRegMenuClosed) {
        m->state = kRegMenuOpening;
        m->cursor = 0;
    }
    ReportMove(m);
}

void RegMenu_HandleInput(RegMenu* m, uint16_t buttons) {
    m->open = kOpen;
    if ((buttons & 0x8000) != 0) {
        // Ten or more box teams refuse the first entry; with nine it still goes through. The
        // notice then holds the menu until it is answered.
        if (m->cursor == 0 && TeamSelect_CountBoxTeams(m->screen) > 9) {
            Sound_PlayEventEffect(kSoundEventRefused);
            m->state = kRegMenuBoxFull;
            return;
        }
        Sound_PlayEventEffect(m->cursor == 3 ? kSoundEventBack : kSoundEventOpenPanel);
        m->state = kRegMenuClosing;
        ReportMove(m);
    } else if ((buttons & 0x4000) != 0) {
        // Cancelling moves to the last entry, so it ends in the same result and the same closing
        // rectangle as choosing that entry.
        m->cursor = 3;
        Sound_PlayEventEffect(kSoundEventBack);
        m->state = kRegMenuClosing;
        ReportMove(m);
    } else if ((buttons & 0x0400) != 0) {
        if (m->cursor < 3) {
            m->cursor++;
            Sound_PlayEventEffect(kSoundEventCursor);
        }
    } else if ((buttons & 0x0800) != 0) {
        if (m->cursor > 0) {
            m->cursor--;
            Sound_PlayEventEffect(kSoundEventCursor);
        }
    }
}

void RegMenu_Update(RegMenu* m, MenuRectList* lists) {
    const float t = MenuLib_GetTime60();
    switch (m->state) {
        case kRegMenuOpening:
            m->open += t;
            if (m->open >= kOpen) {
                m->open = kOpen;
                m->state = kRegMenuInput;
            }
            break;
        case kRegMenuInput: RegMenu_HandleInput(m, Input_Repeated(m->port)); break;
        case kRegMenuBoxFull:
            // Polls the notice on the screen's shared choice window; a nonzero answer returns to
            // input with the cursor still on the first entry.
            if (m->screen != nullptr &&
                EntrySelect_ChoicePoll(EntrySelect_Choice(m->screen), EntrySelect_GetMenu(kMenuNotRegistered), m->port, -1) != 0) {
                m->open = kOpen;
                m->state = kRegMenuInput;
            }
            break;
        case kRegMenuClosing:
            m->open -= t;
            if (m->open <= 0.0f) {
                m->open = 0.0f;
                m->state = kRegMenuClosed;
            }
            break;
        default: break;
    }
    if (lists != nullptr) {
        const ScreenRect r = RegMenu_Place(m);
        // A numeric range test, so it depends on the order of the state values.
        const bool marked = m->state >= kRegMenuOpening && m->state <= kRegMenuClosing;
        MenuLib_AddRect(lists, uint32_t(reinterpret_cast<uintptr_t>(m)), marked ? 1 : 0, r.x, r.y, r.width, r.height);
    }
}

ScreenRect RegMenu_Place(const RegMenu* m) {
    const float f = m->state == kRegMenuInput ? 1.0f : m->open / kOpen;
    ScreenRect closed = m->start;
    // Opening grows out of the rectangle handed to Open. Afterwards the closed end depends on the
    // cursor: style entry 1 for the two middle entries, 0 for the first and last.
    if (m->state != kRegMenuOpening && m->state != kRegMenuInput) {
        closed = *MenuLib_GetStyleEntry(m->cursor == 1 || m->cursor == 2 ? 1 : 0);
    }
    ScreenRect r;
    // Doubling the factor completes the movement at half time: open at 4 is a quarter of the count
    // but half of the way.
    MenuLib_LerpRect(&r, &closed, MenuLib_GetStyleEntry(2), std::min(2.0f * f, 1.0f));
    return r;
}

int32_t RegMenu_GetResult(const RegMenu* m) {
    if (m->state != kRegMenuClosed) {
        return 0;
    }
    // 0 is kept for a menu not yet closed, so the entries answer 1, 2 and 3, and the last one -1.
    return m->cursor == 3 ? -1 : m->cursor + 1;
}

void RegMenu_Draw(RegMenu* m, const MenuRectList* lists) {
    if (m->state == kRegMenuHidden ||
        (lists != nullptr && MenuLib_IsRectMarked(lists, uint32_t(reinterpret_cast<uintptr_t>(m))) == 0)) {
        return;
    }
    const ScreenRect r = RegMenu_Place(m);
    const float f = m->state == kRegMenuInput ? 1.0f : m->open / kOpen;
    // Contents stay at 0 until the window has its full size: open at 12 gives f 0.75 and c 0.5.
    const float c = f > 0.5f ? 2.0f * (f - 0.5f) : 0.0f;
    const int32_t x = r.x, y = r.y, w = r.width, h = r.height;
    MenuLib_DrawFilledWindow(x, y, w, h);
    MenuLib_SetScissorInsideFrame(&r);
    const uint32_t title = 0x2840A0FFu;
    MenuLib_DrawGradientQuad(x + 7, y + 7, w - 17, int32_t(34.0f * c), 0, title, title);
    // The low byte is the opacity, 127 at c 0.5; the clamp keeps it from spilling into the colour
    // bytes.
    const uint32_t band = 0x78A0FF00u | uint32_t(std::clamp(c, 0.0f, 1.0f) * 255.0f);
    // The band's lower edge stays 12 above the window's bottom while its top rises with c.
    MenuLib_DrawGradientQuad(x + 7, y + h - int32_t(122.0f * c) - 12, w - 17, int32_t(122.0f * c), 0, band, band);
    MenuLib_DrawIconFaded(106, 185, 9, 0, c);
    Text_Begin();
    Text_SetFont(8, 0);
    Text_SetLineSpacing(28);
    Text_SetColor(255, 255, 255, int32_t(255.0f * c));
    if (34.0f * c > 3.0f) {
        // The title slides down with its strip, from y - 3 at c 0.5 to y + 14 when fully open.
        const int32_t ty = y + 14 - int32_t(34.0f * (1.0f - c));
        Text_DrawFormat(x + 20, ty, "%s", Text(75));
        Text_DrawAlignedFormat(x + w - 24, ty, 2, "%s", CupName(m->screen));
        Text_DrawFormat(x + 53, y + h - int32_t(122.0f * c), "%s", Text(74));
    }
    Text_SetFont(16, 0);
    for (int32_t n = 0; n < 4; n++) {
        // The entries are placed from the right edge, so they move with it while the width
        // changes.
        Text_DrawFormat(x + w - 323, y + 53 + 32 * n, "%s", Text(70 + n));
    }
    Text_End();
    // The pointer waits until the contents have fully arrived, and disappears as soon as closing
    // takes c to 0.99 or less.
    if (c > 0.99f) {
        MenuLib_DrawBobbingPointer(x + w - 363, y + 53 + 32 * m->cursor, &m->pointer_phase);
    }
    MenuLib_SetFullScreenScissor();
}
