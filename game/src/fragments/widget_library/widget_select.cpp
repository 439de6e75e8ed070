// Selection lists: the input that confirms, cancels and moves the cursor along the items' links
// (or, where they give out, toward the nearest item in the pressed direction), and the items
// drawn in their normal, highlighted and disabled variants under the cursor. The cursor byte and
// the disabled mask live in the screen's record at the selection's positions.
//
// Selections: confirm, cancel, the links and the free search, the disabled mask, the items'
// variants and the cursor.
#include <cmath>
#include <cstring>

#include "fragments/widget_library/widget.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/text.h"
#include "graphics/window.h"
#include "port/dl/dl.h"
#include "sound/game_sound.h"

namespace {

// Turns a page's buttons into a choice or a cursor move, and draws the items from the same stored
// state. HandleInput does the input work for the three entry points, which differ in what they
// answer: the choice made, or whether the page is busy. Item numbers run from 1, and 0 means none
// in links, in the cursor byte and in search results. The cursor and the mask are reached through
// the two getters, which check the position against the record's size first. Drawing leaves the
// record as it is; input and Widget_SelSetDefault write the cursor.
constexpr float kPi = 3.14159265358979f;
// The directions' angles (y grows downward): up, down, left, right.
constexpr float kDirectionAngles[4] = {-kPi / 2.0f, kPi / 2.0f, kPi, 0.0f};
// Within this of the best angle the nearer item wins; the best is taken below the limit.
constexpr float kAngleTolerance = kPi / 16.0f;
// About 1.571: an item at a right angle to the pressed direction, or behind it, does not qualify.
constexpr float kAngleLimit = kPi / 2.0f;
// The cursor shows once the content's alpha passes this.
constexpr float kCursorThreshold = 0.5f;
constexpr uint32_t kCursorSetupList = 0x80094E38;
// Same order as kDirectionAngles and an item's neighbours, since one direction index serves all
// three.
constexpr uint16_t kDirectionButtons[4] = {0x0800, 0x0400, 0x0200, 0x0100};

// Items above 32 have no bit in the mask.
bool Disabled(int32_t item, uint32_t mask) {
    // Item n is bit n - 1, so item 5 is 0x10. The range test also keeps the shift within 0 to 31;
    // a shift by 32 or more is undefined.
    return item >= 1 && item <= 32 && ((mask >> (item - 1)) & 1) != 0;
}

// A default of 0 or past the count becomes item 1.
int32_t DefaultItem(const WidgetSelection* s) {
    return s->default_item >= 1 && s->default_item <= s->count ? s->default_item : 1;
}

// No range check: n must already lie in 1..count.
const WidgetSelItem& Item(const WidgetSelection* s, int32_t n) {
    return s->items[n - 1];
}

WidgetVec Centre(const WidgetSelItem& item) {
    WidgetVec c;
    Widget_RectCentre(&c, &item.rect);
    return c;
}

// The nearest enabled item in the direction from the item's centre, 0 for none.
int32_t FreeSearch(const WidgetSelection* s, int32_t item, int32_t direction, uint32_t mask) {
    const WidgetVec from = Centre(Item(s, item));
    // 100 lies far beyond the angles compared, so the first candidate wins by angle and the
    // starting distance is never used.
    float best_angle = 100.0f, best_distance = 0.0f;
    int32_t best = 0;
    for (int32_t n = 1; n <= s->count; n++) {
        if (n == item || Disabled(n, mask)) {
            continue;
        }
        const WidgetVec to = Centre(Item(s, n));
        WidgetVec d;
        Widget_VecSub(&d, &to, &from);
        const float angle = std::fabs(Widget_AngleDifference(Widget_Atan2(float(d.y), float(d.x)),
                                                             kDirectionAngles[direction]));
        const float distance = Widget_VecLength(&d);
        // The tolerance is about 0.196. Against a best of 0.30 at distance 80, a candidate of 0.40
        // at 50 wins by being nearer, while one of 0.05 at 90 wins by angle. The winner's angle
        // becomes the next reference, and equal distances keep the earlier item.
        const bool take = std::fabs(angle - best_angle) <= kAngleTolerance ? distance < best_distance : angle < best_angle;
        if (take) {
            best = n;
            best_angle = angle;
            best_distance = distance;
        }
    }
    return best != 0 && best_angle < kAngleLimit ? best : 0;
}

// The input; acted is set when a button did something (a choice, or the cursor moved).
int32_t HandleInput(const WidgetSelection* s, WidgetPage* record, bool* acted) {
    *acted = false;
    if (!Widget_IsSettled(record)) {
        return 0;
    }
    const uint16_t buttons = record->repeat_buttons;
    // Confirm wins when both buttons are down: 0xC000 gives 1.
    const int32_t choice = (buttons & 0x8000) != 0 ? 1 : (buttons & 0x4000) != 0 ? -1 : 0;
    if (s->items == nullptr || s->count == 0) {
        if (choice != 0) {
            *acted = true;
            if (s->callback != nullptr) {
                s->callback(record, choice, nullptr);
            }
        }
        return choice;
    }
    // Stands in when the record has no usable cursor byte. It starts at 0, so the repair below
    // sets it to the default, and a move lasts for this call only.
    uint8_t own = 0;
    uint8_t* cursor = Widget_SelGetCursorByte(s, record);
    if (cursor == nullptr) {
        cursor = &own;
    }
    const uint32_t mask = Widget_SelGetMask(s, record);
    // Repaired in the record before it is used as an index. The default itself is not tested
    // against the mask.
    if (*cursor == 0 || *cursor > s->count ||
        ((s->flags & kWidgetSelSkipDisabled) != 0 && *cursor <= 31 && Disabled(*cursor, mask))) {
        *cursor = uint8_t(DefaultItem(s));
    }
    const WidgetSelItem* under = &Item(s, *cursor);
    // Cancel ignores the mask, so it works from a disabled item too.
    if (choice < 0) {
        *acted = true;
        if (s->callback != nullptr) {
            s->callback(record, -1, under);
        }
        return -1;
    }
    if (choice > 0) {
        *acted = true;
        if (s->callback != nullptr) {
            // A refused confirm still counts as acted and still returns the item's number; only
            // the callback is withheld.
            if (Disabled(*cursor, mask)) {
                Sound_PlayEventEffect(kSoundEventRefused);
            } else {
                s->callback(record, *cursor, under);
            }
        }
        return *cursor;
    }
    // One direction per call, the first pressed in table order. With up and left both down only up
    // is tried, even when it leads nowhere.
    for (int32_t direction = 0; direction < 4; direction++) {
        if ((buttons & kDirectionButtons[direction]) == 0) {
            continue;
        }
        const int32_t next = Widget_SelNavigate(s, *cursor, direction, mask);
        if (next != *cursor) {
            Sound_PlayEventEffect(kSoundEventCursor);
            *cursor = uint8_t(next);
            *acted = true;
        }
        break;
    }
    return 0;
}

// With blend id -2 the selection is drawn but takes no input.
bool Active(const WidgetStyle* s) {
    return s->selection != nullptr && s->blend_id != -2;
}

}  // namespace

bool Widget_PositionFits(int32_t position, uint32_t size, const WidgetPage* record) {
    // Summed in 64 bits so that a position near the int32 limit cannot wrap. The field must begin
    // after the WidgetPage header and end within the record.
    const int64_t at = int64_t(position) + kWidgetPositionBase;
    return at >= int64_t(sizeof(WidgetPage)) && at + int64_t(size) <= int64_t(record->record_size);
}

// Null means no cursor is stored. The const is cast away so that readers and writers share this
// lookup; callers that write hold a mutable record.
uint8_t* Widget_SelGetCursorByte(const WidgetSelection* s, const WidgetPage* record) {
    if (s->items == nullptr || s->cursor_position == 0 || !Widget_PositionFits(s->cursor_position, 1, record)) {
        return nullptr;
    }
    return const_cast<uint8_t*>(reinterpret_cast<const uint8_t*>(record)) + s->cursor_position + kWidgetPositionBase;
}

uint32_t Widget_SelGetMask(const WidgetSelection* s, const WidgetPage* record) {
    if (s->items == nullptr || s->mask_position == 0 || !Widget_PositionFits(s->mask_position, 4, record)) {
        return 0;
    }
    uint32_t mask;
    // Copied bytewise because the position need not be aligned for a 32-bit read.
    std::memcpy(&mask, reinterpret_cast<const uint8_t*>(record) + s->mask_position + kWidgetPositionBase, 4);
    return mask;
}

bool Widget_SelCursorDisabled(const WidgetSelection* s, const WidgetPage* record) {
    const uint8_t* cursor = Widget_SelGetCursorByte(s, record);
    return cursor != nullptr && Disabled(*cursor, Widget_SelGetMask(s, record));
}

void Widget_SelSetDefault(const WidgetSelection* s, WidgetPage* record) {
    if (uint8_t* cursor = Widget_SelGetCursorByte(s, record)) {
        *cursor = uint8_t(DefaultItem(s));
    }
}

// Falls back to the default without writing it, and keeps a cursor that rests on a disabled item.
int32_t Widget_SelCursorItem(const WidgetSelection* s, const WidgetPage* record) {
    const uint8_t* cursor = Widget_SelGetCursorByte(s, record);
    if (cursor == nullptr || *cursor == 0 || *cursor > s->count) {
        return DefaultItem(s);
    }
    return *cursor;
}

// Returns the item to move to and leaves storing it to the caller; the same number back means no
// move. Example with the skip flag: right links run 1, 2, 3, then 0, and mask 0x6 disables 2 and
// 3. The walk stops on 3, which is disabled, so the search starts again from 1 and may find 4;
// otherwise 1 is returned.
int32_t Widget_SelNavigate(const WidgetSelection* s, int32_t item, int32_t direction, uint32_t mask) {
    if (s->items == nullptr || item < 1 || item > s->count || direction < 0 || direction > 3) {
        return item;
    }
    const bool skip = (s->flags & kWidgetSelSkipDisabled) != 0;
    // Through disabled items at most once round the list: links may form a ring.
    int32_t reached = item;
    for (int32_t steps = 0; steps < s->count; steps++) {
        const int32_t next = Item(s, reached).neighbours[direction];
        // A link past the count ends the walk like a missing one, as Item would read beyond the
        // list.
        if (next == 0 || next > s->count) {
            break;
        }
        reached = next;
        if (!skip || !Disabled(next, mask)) {
            break;
        }
    }
    // Without the flag the walk took at most one step, and a disabled item is a valid place to
    // stop.
    if (!skip) {
        return reached;
    }
    if (reached == item || Disabled(reached, mask)) {
        if (const int32_t found = FreeSearch(s, item, direction, mask)) {
            reached = found;
        }
    }
    return Disabled(reached, mask) ? item : reached;
}

// 0 covers both no input and a cursor move; callers that must tell them apart need acted.
int32_t Widget_SelHandleInput(const WidgetSelection* s, WidgetPage* record) {
    bool acted = false;
    return HandleInput(s, record, &acted);
}

// Answers 1 while the page is unsettled or when a button did something, so an idle selection gives
// 0.
int32_t Widget_StepStateAnimation(Widget* widget, WidgetPage* page) {
    const WidgetStyle* s = Widget_FindStyle(widget, page->displayed_state);
    bool acted = false;
    if (Active(s)) {
        HandleInput(s->selection, page, &acted);
    }
    return !Widget_IsSettled(page) || acted ? 1 : 0;
}

// Unlike Widget_StepStateAnimation, an active selection answers 1 even when nothing was pressed.
int32_t Widget_HandleSelection(Widget* widget, WidgetPage* page) {
    const WidgetStyle* s = Widget_FindStyle(widget, page->displayed_state);
    if (Active(s)) {
        bool acted = false;
        HandleInput(s->selection, page, &acted);
        return 1;
    }
    const int32_t fade = Screen_GetFadeState();
    return !Widget_IsSettled(page) || fade == 2 || fade == 3 ? 1 : 0;
}

void Widget_SelDraw(const WidgetSelection* s, const WidgetRect* rect, const WidgetPage* record, float alpha,
                    bool focused) {
    if (s->items == nullptr) {
        return;
    }
    const uint32_t mask = Widget_SelGetMask(s, record);
    const int32_t cursor = Widget_SelCursorItem(s, record);
    // A disabled item under the cursor keeps its disabled variant. 0 matches no item, so then none
    // is highlighted.
    const int32_t lit = focused && !Disabled(cursor, mask) ? cursor : 0;
    for (int32_t n = 1; n <= s->count; n++) {
        if (n != lit) {
            Widget_DrawImageList(Item(s, n).images, rect, alpha, Disabled(n, mask) ? 2 : 0);
        }
    }
    // Drawn after the others so that its images lie on top where items overlap. Labels follow in a
    // second pass, above all the images.
    if (lit != 0) {
        Widget_DrawImageList(Item(s, lit).images, rect, alpha, 1);
    }
    Text_Begin();
    Text_SetColor(255, 255, 255, int32_t(255.0f * alpha));
    for (int32_t n = 1; n <= s->count; n++) {
        if (n != lit) {
            Widget_DrawLabelList(Item(s, n).labels, rect, alpha, Disabled(n, mask) ? 2 : 0);
        }
    }
    if (lit != 0) {
        Widget_DrawLabelList(Item(s, lit).labels, rect, alpha, 1);
    }
    Text_End();
}

void Widget_SelDrawCursor(const WidgetSelection* s, const WidgetRect* rect, int32_t item, float alpha, bool focused) {
    if (s->items == nullptr || item < 1 || item > s->count) {
        return;
    }
    Gfx_Append(&gGfxWritePos, 0xDE000000,
               uint64_t(reinterpret_cast<uintptr_t>(dl_resolve_display_list(kCursorSetupList))));
    // Masked to one byte so that it cannot spill into the colour: alpha 0.5 gives 127 and the word
    // 0xFFFFFF7F.
    const int32_t a = int32_t(255.0f * alpha) & 0xFF;
    Gfx_Append(&gGfxWritePos, 0xFB000000, 0xFFFFFF00u | uint32_t(a));
    const WidgetRect& r = Item(s, item).rect;
    const int32_t x = rect->x + r.x, y = rect->y + r.y;
    if ((s->flags & kWidgetSelPointer) != 0) {
        if (focused) {
            Window_DrawBobbingPointer(x, y);
        } else {
            Window_DrawPointerAt(x, y);
        }
    } else if (focused) {
        Window_DrawCursorCorners(x, y, r.width, r.height);
    } else {
        Window_DrawCornerMarks(x, y, r.width, r.height, 150, 150, 90, 0);
    }
}

void Widget_DrawShape(Widget* widget, WidgetPage* page, const WidgetRect* rect) {
    const WidgetStyle* s = Widget_FindStyle(widget, page->displayed_state);
    const WidgetSelection* sel = s->selection;
    if (sel == nullptr) {
        return;
    }
    const float alpha = Widget_GetBlendFactor(widget, page);
    // Items highlight only when the blend is practically complete.
    Widget_SelDraw(sel, rect, page, alpha, alpha > 0.99f && s->blend_id != -2);
    if (sel->items == nullptr || alpha <= kCursorThreshold) {
        return;
    }
    const int32_t item = Widget_SelCursorItem(sel, page);
    // With the skip flag no cursor is drawn on a disabled item; without it the cursor may rest
    // there and is shown.
    if ((sel->flags & kWidgetSelSkipDisabled) != 0 && Disabled(item, Widget_SelGetMask(sel, page))) {
        return;
    }
    Widget_SelDrawCursor(sel, rect, item, alpha, s->blend_id != -2 && Widget_IsSettled(page));
}
