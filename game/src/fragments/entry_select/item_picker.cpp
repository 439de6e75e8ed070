// The entry select's held-item chooser: the list in rows of two cells, opening on the initial item
// or the first free one after the last chosen, input with its glides, the answer, the three
// windows' rectangles and their drawing.
#include "fragments/entry_select/item_picker.h"

#include <algorithm>
#include <cstring>

#include "data/species.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/input.h"
#include "sound/game_sound.h"

namespace {

// The fade counter appear runs from 0 to 4 and back by MenuLib_GetTime60, whereas glides and
// scrolls are counted in calls of ItemPicker_Update.
constexpr float kAppear = 4.0f;
constexpr int32_t kVisibleRows = 4;
constexpr int32_t kFramesPerRow = 2;

// The item > 0 test keeps the no-item entry selectable whatever the set holds, and keeps negative
// numbers out of the bit lookup.
bool Blocked(const ItemPicker* p, int32_t item) {
    return item > 0 && MenuLib_TestBit(p->blocked, item);
}

// Entry 0 has the first row to itself, so later entries sit one cell further on: entry 1 is cell 2
// (row 1, left), entry 4 is cell 5 (row 2, right). A negative entry also gives cell 0.
// ItemPicker_CellEntry is the reverse mapping, and the two must change together.
int32_t CellOfEntry(int32_t n) {
    return n > 0 ? n + 1 : 0;
}

// row counts from the top of the visible window, so top_row is added first: column 1, row 2 and
// top_row 3 give cell 11.
int32_t CursorCell(const ItemPicker* p) {
    return p->column + 2 * (p->row + p->top_row);
}

// The new position counts at once; the previous one is kept for drawing the movement. Leaving the
// input state means no buttons are read until Update has counted length calls.
void Glide(ItemPicker* p, int32_t column, int32_t row, int32_t length) {
    p->previous_column = p->column;
    p->previous_row = p->row;
    p->column = int16_t(column);
    p->row = int16_t(row);
    p->glide_counter = 0;
    p->glide_length = uint8_t(length);
    p->state = kItemPickerGlide;
    Sound_PlayEventEffect(kSoundEventCursor);
}

// Takes any target and clamps it: with 10 rows the last top row is 6, so a jump from 4 to 8 ends
// at 6 and lasts 2 * 2 = 4 updates. A target equal to the present top returns early, with no sound
// and no change of state.
void Scroll(ItemPicker* p, int32_t top) {
    top = std::clamp(top, 0, std::max(0, p->rows - kVisibleRows));
    if (top == p->top_row) {
        return;
    }
    p->previous_top = p->top_row;
    p->scroll_length = uint8_t(std::abs(top - p->top_row) * kFramesPerRow);
    p->top_row = int16_t(top);
    p->scroll_counter = 0;
    p->state = kItemPickerScroll;
    Sound_PlayEventEffect(kSoundEventCursor);
}

// The factor the windows grow by: 1 in every state but the hidden one.
float Size(const ItemPicker* p) {
    return p->state == kItemPickerHidden ? 0.0f : std::clamp(p->appear / kAppear, 0.0f, 1.0f);
}

// Shrinks about the centre of the full rectangle, width and height on separate easing curves: a
// width of 148 eased to 74 starts at x + 37.
ScreenRect Grown(int32_t x, int32_t y, int32_t w, int32_t h, float f) {
    const int32_t gw = int32_t(float(w) * MenuLib_Ease3(f));
    const int32_t gh = int32_t(float(h) * MenuLib_Ease4(f));
    return ScreenRect{int16_t(x + (w - gw) / 2), int16_t(y + (h - gh) / 2), int16_t(gw), int16_t(gh)};
}

// The key comes from the chooser's address, and the windows use it plus 1, 2 and 3. Update and
// Draw must form it alike, and the chooser must stay in place between them.
uint32_t Key(const ItemPicker* p) {
    return uint32_t(reinterpret_cast<uintptr_t>(p));
}

}  // namespace

// Cell 1 is the gap beside the no-item entry. With 6 entries, cells 2 to 6 give entries 1 to 5 and
// cell 7 gives -1.
int32_t ItemPicker_CellEntry(const ItemPicker* p, int32_t cell) {
    if (cell == 0) {
        return 0;
    }
    if (cell == 1 || cell - 1 >= p->list.count) {
        return -1;
    }
    return cell - 1;
}

int32_t ItemPicker_GetCursorItem(const ItemPicker* p) {
    const int32_t n = ItemPicker_CellEntry(p, CursorCell(p));
    return n < 0 ? -1 : p->list.items[n];
}

void ItemPicker_Init(ItemPicker* p, int32_t x, int32_t y, int32_t controller, const uint32_t* set) {
    std::memset(static_cast<void*>(p), 0, sizeof *p);
    p->x = int16_t(x);
    p->y = int16_t(y);
    p->port = uint8_t(controller);
    MenuLib_BuildItemList(&p->list, set);
    // The gap makes count + 1 cells: 8 entries fill 9 cells, hence 5 rows. The minimum of four
    // keeps the scroll range at zero or more and the scroll bar's share at one or less.
    p->rows = uint8_t(std::max<int32_t>(kVisibleRows, p->list.count / 2 + 1));
    p->glide_length = 4;
    p->scroll_bar = 0.5f;
    // Entry 1 rather than 0, because Open skips its search when the last position is the no-item
    // entry.
    p->last_chosen = 1;
}

void ItemPicker_Open(ItemPicker* p, int32_t initial, const uint32_t* blocked, int32_t stay_open) {
    p->stay_open = stay_open;
    // The set is copied, so the caller's array need not outlive this call; null blocks nothing.
    if (blocked != nullptr) {
        std::memcpy(p->blocked, blocked, sizeof p->blocked);
    } else {
        std::memset(p->blocked, 0, sizeof p->blocked);
    }
    int32_t item = initial;
    if (initial == 0 || Blocked(p, initial)) {
        const int32_t count = p->list.count;
        // A last position at or past the count (a shorter list than last time) starts at entry 1.
        const int32_t last = p->last_chosen >= count ? 1 : p->last_chosen;
        // With a last position of 0, or a list holding just the no-item entry, there is no walk
        // and the cursor goes to the initial item's cell.
        if (last >= 1 && last < count) {
            for (int32_t n = last;;) {
                // The step after the last entry leads to entry 1, so the walk passes over the
                // no-item entry.
                const int32_t next = n + 1 >= count ? 1 : n + 1;
                if (next == last || p->list.items[n] == 0) {
                    break;
                }
                if (!Blocked(p, p->list.items[n])) {
                    item = p->list.items[n];
                    break;
                }
                n = next;
            }
        }
    }
    const int32_t cell = CellOfEntry(MenuLib_FindItemInList(&p->list, item));
    p->top_row = int16_t(cell / 2);
    p->column = int16_t(cell % 2);
    p->row = 0;
    // The item's row is first put at the top of the window; near the end of the list the surplus
    // moves into row. With 6 rows, cell 9 is in row 4, but the last top row is 2, so top_row
    // becomes 2 and row 2.
    const int32_t last_top = std::max(0, p->rows - kVisibleRows);
    if (p->top_row > last_top) {
        p->row = int16_t(p->top_row - last_top);
        p->top_row = int16_t(last_top);
    }
    // Equal previous and current positions make the first drawing start at rest instead of moving
    // from the last place.
    p->previous_column = p->column;
    p->previous_row = p->row;
    p->previous_top = p->top_row;
    p->scroll_bar = last_top > 0 ? float(p->top_row) / float(last_top) : 0.0f;
    p->glide_length = 4;
    p->scroll_length = 2;
    // A chooser already taking input stays fully open. One that is appearing or fading after an
    // answer comes back from its present appear value, and a hidden one starts from 0.
    if (p->state >= kItemPickerInput && p->state <= kItemPickerScroll) {
        p->state = kItemPickerInput;
        p->appear = kAppear;
    } else if (p->state == kItemPickerAppearing || p->state == kItemPickerAnswered) {
        p->state = kItemPickerAppearing;
    } else {
        p->state = kItemPickerAppearing;
        p->appear = 0.0f;
    }
}

// Closing goes through the answered state, so Update still runs the fade; clearing stay_open lets
// that fade end in the hidden state. The answer is left as it was.
void ItemPicker_Close(ItemPicker* p) {
    if (p->state >= kItemPickerInput && p->state <= kItemPickerScroll) {
        p->appear = kAppear;
    }
    if (p->state != kItemPickerHidden) {
        p->state = kItemPickerAnswered;
    }
    p->stay_open = 0;
}

int32_t ItemPicker_GetResult(ItemPicker* p) {
    if (p->state != kItemPickerAnswered && p->state != kItemPickerHidden) {
        return -1;
    }
    // The position is stored on a cancel too, and on every poll once answered or hidden. The empty
    // cell's -1 is stored as 0.
    p->last_chosen = int16_t(std::max(0, ItemPicker_CellEntry(p, CursorCell(p))));
    return p->answer;
}

// One button acts per call, in the order of the tests: a choice wins over a cancel, and both win
// over movement.
void ItemPicker_HandleInput(ItemPicker* p, uint16_t buttons) {
    const int32_t last_top = std::max(0, p->rows - kVisibleRows);
    if ((buttons & 0x8000) != 0) {
        const int32_t item = ItemPicker_GetCursorItem(p);
        // The empty cell and cells past the end give -1 and are refused, while item 0 passes as
        // the choice of no item.
        if (item >= 0 && !Blocked(p, item)) {
            p->answer = int16_t(item);
            p->appear = kAppear;
            p->state = kItemPickerAnswered;
        } else {
            Sound_PlayEventEffect(kSoundEventRefused);
        }
    } else if ((buttons & 0x4000) != 0) {
        // -2 marks a cancel, since -1 already means still open and 0 is no item.
        p->answer = -2;
        p->appear = kAppear;
        p->state = kItemPickerAnswered;
    } else if ((buttons & 0x0200) != 0) {
        if (p->column == 1) {
            Glide(p, 0, p->row, 4);
        }
    } else if ((buttons & 0x0100) != 0) {
        if (p->column == 0) {
            Glide(p, 1, p->row, 4);
        }
    } else if ((buttons & 0x0800) != 0) {
        // The cursor moves inside the window first; the list scrolls once the cursor is at the
        // window's edge.
        if (p->row > 0) {
            Glide(p, p->column, p->row - 1, 1);
        } else if (p->top_row > 0) {
            Scroll(p, p->top_row - 1);
        }
    } else if ((buttons & 0x0400) != 0) {
        if (p->row < kVisibleRows - 1) {
            Glide(p, p->column, p->row + 1, 1);
        } else if (p->top_row < last_top) {
            Scroll(p, p->top_row + 1);
        }
    } else if ((buttons & 0x0008) != 0) {
        if (p->top_row > 0) {
            // A page moves the list under the cursor, which keeps its row in the window; Scroll
            // cuts the jump short at the ends.
            Scroll(p, p->top_row - 4);
        }
    } else if ((buttons & 0x0004) != 0) {
        if (p->top_row < last_top) {
            Scroll(p, p->top_row + 4);
        }
    }
}

void ItemPicker_Update(ItemPicker* p, MenuRectList* lists) {
    const float t = MenuLib_GetTime60();
    switch (p->state) {
        case kItemPickerInput: ItemPicker_HandleInput(p, Input_Repeated(p->port)); break;
        case kItemPickerGlide:
            if (++p->glide_counter >= p->glide_length) {
                p->previous_column = p->column;
                p->previous_row = p->row;
                p->state = kItemPickerInput;
            }
            break;
        case kItemPickerScroll:
            if (++p->scroll_counter >= p->scroll_length) {
                p->previous_top = p->top_row;
                p->state = kItemPickerInput;
            }
            break;
        case kItemPickerAppearing:
            p->appear += t;
            if (p->appear >= kAppear) {
                p->appear = kAppear;
                p->state = kItemPickerInput;
            }
            break;
        case kItemPickerAnswered:
            p->appear -= t;
            if (p->appear <= 0.0f) {
                p->appear = 0.0f;
                // With stay_open set, the state remains answered at appear 0, so GetResult keeps
                // giving the answer until the next Open or Close.
                if (p->stay_open == 0) {
                    p->state = kItemPickerHidden;
                }
            }
            break;
        default: break;
    }
    if (lists == nullptr) {
        return;
    }
    // The rectangles keep their full-size request until the state is hidden, including after a
    // fade that ended with stay_open set.
    const float f = p->state == kItemPickerHidden ? 0.0f : 1.0f;
    const bool live = p->state >= kItemPickerInput && p->state <= kItemPickerScroll;
    const ScreenRect title = Grown(p->x, p->y, 148, 41, f);
    const ScreenRect list = Grown(p->x, p->y + 30, 440, 143, f);
    const ScreenRect text = Grown(p->x, p->y + 162, 302, 67, f);
    MenuLib_AddRect(lists, Key(p) + 1, 0, title.x, title.y, title.width, title.height);
    MenuLib_AddRect(lists, Key(p) + 2, live ? 1 : 0, list.x, list.y, list.width, list.height);
    MenuLib_AddRect(lists, Key(p) + 3, live ? 1 : 0, text.x, text.y, text.width, text.height);
}

void ItemPicker_Draw(ItemPicker* p, const MenuRectList* lists) {
    if (p->state == kItemPickerHidden) {
        return;
    }
    auto marked = [&](uint32_t k) { return lists == nullptr || MenuLib_IsRectMarked(lists, k) != 0; };
    // Size serves as a switch here: Grown receives 0 or 1, and a chooser waiting in the answered
    // state with appear at 0 gets 0.
    const float f = Size(p) > 0.0f ? 1.0f : 0.0f;
    const ScreenRect title = Grown(p->x, p->y, 148, 41, f);
    if (marked(Key(p) + 1) && title.height >= 16) {
        MenuLib_DrawFilledWindow(title.x, title.y, title.width, title.height);
        const char* t = Msg_Get(15, 0);
        Text_Begin();
        Text_SetFont(4, 0);
        Text_SetColor(255, 255, 255, 255);
        Text_DrawFormat(p->x + 12, p->y + 12, "%s", t != nullptr ? t : "");
        Text_End();
    }
    const ScreenRect list = Grown(p->x, p->y + 30, 440, 143, f);
    if (marked(Key(p) + 2) && list.height >= 16) {
        MenuLib_DrawFilledWindow(list.x, list.y, list.width, list.height);
        const int32_t x = list.x;
        const int32_t y = list.y;
        const int32_t last_top = std::max(0, p->rows - kVisibleRows);
        const float goal = last_top > 0 ? float(p->top_row) / float(last_top) : 0.0f;
        // Drawing moves the bar 35% of the remaining way per call, from 0 towards 1 by 0.35 and
        // then 0.5775, so its speed follows the number of Draw calls.
        p->scroll_bar += (goal - p->scroll_bar) * 0.35f;
        MenuLib_DrawScrollBar(x + 7, y + 7, 19, 126, p->scroll_bar, float(kVisibleRows) / float(p->rows));
        // The rows between the previous and the current top row by the scroll's progress.
        const float progress = p->state == kItemPickerScroll && p->scroll_length > 0
                                   ? float(p->scroll_counter) / float(p->scroll_length)
                                   : 1.0f;
        // Scrolling from 2 to 6, count 3 of 8 gives top 3.5: whole is 3 and fraction 0.5, which
        // lifts the rows by 14 pixels.
        const float top = float(p->previous_top) + (float(p->top_row) - float(p->previous_top)) * progress;
        const int32_t whole = int32_t(top);
        const float fraction = top - float(whole);
        MenuLib_SetScissorInsideFrame(&list);
        Text_Begin();
        Text_SetFont(8, 0);
        // One extra row on either side fills the edges during a scroll; the scissor cuts what lies
        // outside the frame.
        for (int32_t r = -1; r <= kVisibleRows; r++) {
            const int32_t row = whole + r;
            if (row < 0 || row >= p->rows) {
                continue;
            }
            for (int32_t column = 0; column < 2; column++) {
                const int32_t n = ItemPicker_CellEntry(p, column + 2 * row);
                if (n < 0) {
                    continue;
                }
                const int32_t item = p->list.items[n];
                if (Blocked(p, item)) {
                    Text_SetColor(128, 128, 128, 255);
                } else {
                    Text_SetColor(255, 255, 255, 255);
                }
                const char* name = n == 0 ? Msg_Get(15, 9) : Item_GetName(item);
                Text_DrawFormat(x + 38 + 172 * column, y + 18 + int32_t(28.0f * (float(r) - fraction)), "%s",
                                name != nullptr ? name : "");
            }
        }
        Text_End();
        const float g = p->state == kItemPickerGlide && p->glide_length > 0
                            ? float(p->glide_counter) / float(p->glide_length)
                            : 1.0f;
        // The corners travel between the two cells by the glide's progress, independently of the
        // rows' scroll offset.
        const float column = float(p->previous_column) + (float(p->column) - float(p->previous_column)) * g;
        const float row = float(p->previous_row) + (float(p->row) - float(p->previous_row)) * g;
        const uint8_t yellow[3] = {255, 230, 40};
        MenuLib_DrawCursorCorners(x + 38 + int32_t(172.0f * column) - 5, y + 18 + int32_t(28.0f * row) - 5, 157, 36,
                                  yellow);
        // Without this reset the description window below would be clipped to the list's frame.
        MenuLib_SetFullScreenScissor();
    }
    const ScreenRect text = Grown(p->x, p->y + 162, 302, 67, f);
    if (marked(Key(p) + 3) && text.height >= 16) {
        MenuLib_DrawFilledWindow(text.x, text.y, text.width, text.height);
        const int32_t item = ItemPicker_GetCursorItem(p);
        // The no-item entry and the empty cells leave this window blank.
        if (item > 0) {
            Text_Begin();
            Text_SetFont(4, 0);
            Text_SetLineSpacing(20);
            Text_SetColor(255, 255, 255, 255);
            Text_DrawFormat(text.x + 14, text.y + 14, "%s", MenuLib_GetItemDescription(item));
            Text_End();
        }
    }
}
