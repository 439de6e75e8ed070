// The entry select's choice window: layout from the definition's texts (number variable 3 when
// given), the open, poll and close, the frame step (the open amount in sixtieths up to 16; A, B,
// and up and down with wrap-around only when the lines carry different values), its redraw-list
// rectangle and the drawing of the frame, shaded fill, lines, pointer and icon. A definition whose
// lines run past the span given to EntrySelect_ChoiceSetData is refused: the window stays closed
// and answers the cancel value.
#include <algorithm>
#include <cstddef>

#include "fragments/entry_select/entry_select.h"
#include "fragments/menu_library/menu_library.h"
#include "game_link.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/input.h"
#include "graphics/sprite.h"
#include "sound/game_sound.h"

namespace {

// Runs a small menu window as a state machine: closed, opening, open, closing, answered, and
// closed again once the answer is collected. The caller polls with a menu, which lays out and
// opens the window, while the update step moves the open amount and turns button presses into a
// cursor position. Poll gives 0 until the closing has finished, then the chosen line's value or
// the cancel value once. The menu record is referred to, not copied, so it must outlive the
// window's use of it.
constexpr uint32_t kRectKey = 0x43484F49;  // "CHOI"
constexpr uint8_t kSelected[4] = {255, 255, 0, 255};

// Bounds of the data that menus must lie in, the end being one past the last byte. While either is
// null, EntrySelect_ChoiceFits only checks that the line count is not negative.
const uint8_t* gDataBegin = nullptr;
const uint8_t* gDataEnd = nullptr;
char gLineBuffer[256];

// A negative number means the text has no variable. Formatted lines share one buffer, so a text
// must be used before the next call. A missing message becomes an empty string.
const char* LineText(const ChoiceMenu* menu, int32_t line, int32_t number) {
    const ChoiceLine& l = menu->lines[line];
    if (number >= 0) {
        Msg_SetNumberVar(3, number);
        const char* t = Msg_FormatInto(gLineBuffer, sizeof(gLineBuffer), menu->message_file, l.entry);
        return t != nullptr ? t : "";
    }
    const char* t = Msg_Get(menu->message_file, l.entry);
    return t != nullptr ? t : "";
}

// Starts from zero only when closed or answered. A window caught while closing turns round at its
// current amount, so it does not jump.
void Open(ChoiceWindow* w) {
    if (w->state == kChoiceClosed || w->state == kChoiceAnswered) {
        w->open = 0.0f;
        w->state = kChoiceOpening;
    } else if (w->state == kChoiceOpen) {
        w->open = kChoiceOpenAmount;
    } else {
        w->state = kChoiceOpening;
    }
}

}  // namespace

void EntrySelect_ChoiceSetData(const void* begin, const void* end) {
    gDataBegin = static_cast<const uint8_t*>(begin);
    gDataEnd = static_cast<const uint8_t*>(end);
}

bool EntrySelect_ChoiceFits(const ChoiceMenu* menu) {
    if (menu == nullptr) {
        return false;
    }
    if (gDataBegin == nullptr || gDataEnd == nullptr) {
        return menu->line_count >= 0;
    }
    const auto* at = reinterpret_cast<const uint8_t*>(menu);
    const size_t header = offsetof(ChoiceMenu, lines);
    // The order matters: the position is tested before the subtraction, which could otherwise
    // wrap, and the line count is read only once the header is known to lie inside.
    if (at < gDataBegin || at > gDataEnd || size_t(gDataEnd - at) < header || menu->line_count < 0) {
        return false;
    }
    return size_t(gDataEnd - at) - header >= size_t(menu->line_count) * sizeof(ChoiceLine);
}

void EntrySelect_ChoiceReset(ChoiceWindow* w) {
    *w = ChoiceWindow{};
    w->state = kChoiceClosed;
    w->cursor = -1;
    w->controller = 0;
    w->number = -1;
}

// Needs a menu that passed EntrySelect_ChoiceFits, as it reads the lines unchecked.
void EntrySelect_ChoiceLayout(ChoiceWindow* w, const ChoiceMenu* menu, int32_t number) {
    w->menu = menu;
    w->number = int16_t(number);
    int32_t widest = 0;
    int32_t lines = 0;
    w->several_values = 0;
    for (int32_t i = 0; i < menu->line_count; i++) {
        const char* text = LineText(menu, i, number);
        widest = std::max(widest, std::max(0, Text_MeasureFormat(menu->font, menu->letter_spacing + 2, "%s", text)));
        lines += Text_CountLines(text);
        // Comparing neighbours is enough, since any difference in the list shows up between some
        // adjacent pair. Answers 1, 3, 4 give a cursor; a single line does not.
        if (i > 0 && menu->lines[i].value != menu->lines[i - 1].value) {
            w->several_values = 1;
        }
    }
    w->width = int16_t(menu->margin_left + widest + menu->margin_right);
    // Counts lines of text, not entries, and the last one adds no line height: three lines at a
    // height of 30 add 60 to the margins.
    w->height = int16_t(menu->extra_height + menu->margin_top + menu->margin_bottom + menu->line_height * lines -
                        menu->line_height);
    // The anchor's sign picks which edge sits on the anchor point: negative left, positive right,
    // zero the middle. A width of 200 centred on 320 gives x 220. The vertical anchor works
    // likewise with top and bottom.
    w->x = int16_t(menu->h_anchor < 0 ? menu->anchor_x
                   : menu->h_anchor > 0 ? menu->anchor_x - w->width
                                        : menu->anchor_x - w->width / 2);
    w->y = int16_t(menu->v_anchor < 0 ? menu->anchor_y
                   : menu->v_anchor > 0 ? menu->anchor_y - w->height
                                        : menu->anchor_y - w->height / 2);
    w->cursor = w->several_values != 0 ? 0 : -1;
}

int32_t EntrySelect_ChoiceOpen(ChoiceWindow* w, const ChoiceMenu* menu, int32_t controller, int32_t number) {
    const int32_t previous = w->state;
    if (!EntrySelect_ChoiceFits(menu)) {
        return previous;
    }
    // A repeated open with the same menu and number keeps the place and the cursor; a new layout
    // would put the cursor back at its start.
    if (menu != w->menu || number != w->number) {
        EntrySelect_ChoiceLayout(w, menu, number);
    }
    Open(w);
    w->controller = int8_t(controller);
    return previous;
}

// Meant to be called repeatedly until it returns something other than 0.
int32_t EntrySelect_ChoicePoll(ChoiceWindow* w, const ChoiceMenu* menu, int32_t controller, int32_t number) {
    if (!EntrySelect_ChoiceFits(menu)) {
        if (menu == nullptr) {
            return -1;
        }
        const auto* at = reinterpret_cast<const uint8_t*>(menu);
        // A refused menu still answers, so the caller does not wait forever. Its cancel value is
        // read only if the header lies inside the data; otherwise the answer is -1.
        const bool header_inside = gDataBegin == nullptr ||
                                   (at >= gDataBegin && at <= gDataEnd &&
                                    size_t(gDataEnd - at) >= offsetof(ChoiceMenu, lines));
        return header_inside ? menu->cancel_value : -1;
    }
    // Only the menu that was asked collects the answer, and closing the state here makes it
    // available once. A negative cursor stands for cancel.
    if (w->menu == menu && w->state == kChoiceAnswered) {
        w->state = kChoiceClosed;
        return w->cursor < 0 ? menu->cancel_value : menu->lines[w->cursor].value;
    }
    // Opening now would turn the closing window back to opening, and the answer would never be
    // reached.
    if (w->state == kChoiceClosing) {
        return 0;
    }
    EntrySelect_ChoiceOpen(w, menu, controller, number);
    return 0;
}

int32_t EntrySelect_ChoiceClose(ChoiceWindow* w) {
    const int32_t previous = w->state;
    // Clearing the cursor makes a forced close count as cancel.
    w->cursor = -1;
    if (w->state == kChoiceClosed) {
        w->open = 0.0f;
    } else if (w->state == kChoiceOpen) {
        w->open = kChoiceOpenAmount;
    }
    w->state = kChoiceClosing;
    return previous;
}

// Buttons count only in the open state, so a press during the opening or closing is ignored. With
// 2 sixtieths per call, the opening takes eight calls.
void EntrySelect_ChoiceStep(ChoiceWindow* w, float elapsed, uint16_t pressed) {
    switch (w->state) {
        case kChoiceClosed:
            // Forgetting the menu forces a fresh layout, and with it a fresh cursor, at the next
            // open.
            w->menu = nullptr;
            w->open = 0.0f;
            break;
        case kChoiceOpening:
            w->open += elapsed;
            if (w->open >= kChoiceOpenAmount) {
                w->open = kChoiceOpenAmount;
                w->state = kChoiceOpen;
            }
            break;
        case kChoiceOpen: {
            const ChoiceMenu* m = w->menu;
            if ((pressed & 0x8000) != 0) {
                w->state = kChoiceClosing;
                // A leaves the cursor on the chosen line, because Poll reads the answer through it
                // after the closing.
                if (w->several_values != 0 && w->cursor >= 0) {
                    Sound_PlayEventEffect(m->lines[w->cursor].sound);
                } else if (w->cursor < 0) {
                    // No cursor: the lines share one value; A answers it.
                    w->cursor = 0;
                }
            } else if ((pressed & 0x4000) != 0) {
                Sound_PlayEventEffect(m->cancel_sound);
                w->state = kChoiceClosing;
                w->cursor = -1;
            } else if (w->several_values != 0 && m->line_count > 0) {
                if ((pressed & 0x0800) != 0) {
                    Sound_PlayEventEffect(kSoundEventCursor);
                    // With three lines, up from 0 goes to 2, and down from 2 goes to 0.
                    w->cursor = int8_t(w->cursor <= 0 ? m->line_count - 1 : w->cursor - 1);
                } else if ((pressed & 0x0400) != 0) {
                    Sound_PlayEventEffect(kSoundEventCursor);
                    w->cursor = int8_t(w->cursor + 1 >= m->line_count ? 0 : w->cursor + 1);
                }
            }
            w->open = kChoiceOpenAmount;
            break;
        }
        case kChoiceClosing:
            w->open -= elapsed;
            if (w->open <= 0.0f) {
                w->open = 0.0f;
                // The answer waits in this state until Poll collects it or another open replaces
                // it.
                w->state = kChoiceAnswered;
            }
            break;
        default:
            w->open = 0.0f;
            break;
    }
}

void EntrySelect_ChoiceUpdate(ChoiceWindow* w, MenuRectList* lists) {
    EntrySelect_ChoiceStep(w, MenuLib_GetTime60(), Input_Pressed(w->controller));
    if (lists != nullptr) {
        // An open window needs redrawing only for its moving pointer, so one without a cursor
        // counts as unchanged. The rectangle is the full-size one even during the animation.
        const int32_t changed = w->state == kChoiceOpening || w->state == kChoiceClosing ||
                                (w->state == kChoiceOpen && w->several_values != 0);
        MenuLib_AddRect(lists, kRectKey, changed, w->x, w->y, w->width, w->height);
    }
}

void EntrySelect_ChoiceDraw(ChoiceWindow* w, const MenuRectList* lists) {
    const ChoiceMenu* m = w->menu;
    if (m == nullptr || w->state == kChoiceClosed || (lists != nullptr && !MenuLib_IsRectMarked(lists, kRectKey))) {
        return;
    }
    const float f = std::clamp(w->open / kChoiceOpenAmount, 0.0f, 1.0f);
    const int16_t opened = int16_t(Menu_EaseB(f) * float(w->height));
    // The window unfolds from its middle line: at a height of 100 with 40 opened, the top lies 30
    // below its final place.
    ScreenRect r{w->x, int16_t(w->y + (w->height - opened) / 2), w->width, opened};
    MenuLib_CollapseTinyRect(&r);
    MenuLib_DrawWindowFrame(r.x, r.y, r.width, r.height);
    MenuLib_FillRectShaded(r.x + 8, r.y + 8, r.width - 19, r.height - 19, 1.0f - f, gMenuWindowFill);
    // Text waits until the window is nine tenths open: an amount of 14 of 16 still returns here,
    // 15 goes on. Returning before the scissor is set leaves nothing to restore.
    if (1.0f - f > 0.1f) {
        return;
    }
    // The lines are placed by the full-size window, so the frame still growing has to clip them.
    MenuLib_SetScissorInsideFrame(&r);
    Text_Begin();
    Text_SetFont(m->font, 0);
    Text_SetLetterSpacing(m->letter_spacing);
    for (int32_t i = 0; i < m->line_count; i++) {
        const bool selected = w->several_values != 0 && i == w->cursor;
        const uint8_t* c = selected ? kSelected : nullptr;
        Text_SetColor(c != nullptr ? c[0] : 255, c != nullptr ? c[1] : 255, c != nullptr ? c[2] : 255, 255);
        const int32_t y = w->y + m->margin_top + m->line_height * i;
        const ChoiceLine& line = m->lines[i];
        if (line.align == 0) {
            Text_DrawAligned(w->x + m->margin_left, y, 0, LineText(m, i, w->number));
        } else {
            // Other alignments are measured from the window's middle, not from the left margin.
            Text_DrawAligned(w->x + w->width / 2, y, line.align, LineText(m, i, w->number));
        }
    }
    Text_End();
    if (w->several_values != 0 && w->cursor >= 0) {
        MenuLib_DrawBobbingPointer(w->x + m->margin_left - 42, w->y + m->margin_top + m->line_height * w->cursor,
                                   &w->pointer_phase);
    }
    if (m->icon != 0) {
        if (SpriteImage* icon = Sprite_Get(283, 0)) {
            Sprite_Draw(w->x + 17, w->y + w->height / 2 - Sprite_GetHeight(icon), icon, 0, 0);
        }
    }
    // Undoes the clipping, which would otherwise cut off whatever is drawn next.
    MenuLib_SetFullScreenScissor();
}
