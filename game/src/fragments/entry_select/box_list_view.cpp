// The entry select's box list on screen: opening and closing between its place and style rectangle
// 3; the picking input (A opens the card on an admissible candidate, B and START go through the
// team panel, L and R change boxes, the D-pad nudges and scrolls, C-up and C-down scroll, C-right
// changes the sort mode); the slide, scroll and nudge animations (a held shoulder or D-pad carries
// on); the card's answer; the redraw rectangles ("TEXT", "BOXS", "TB_L", "TB_R", "INDI" and the
// window) and the drawing of the header, tabs, arrows and rows (each candidate's frame at alpha
// 100, 50 for a refused one or one in the team). The arrows' push (6) and speed (1.5 a sixtieth)
// have no row in the map.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "data/rules.h"
#include "fragments/entry_select/box_list.h"
#include "fragments/entry_select/choice_window.h"
#include "fragments/entry_select/entry_context.h"
#include "fragments/entry_select/team_panel.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/input.h"
#include "graphics/sprite.h"
#include "pending/pending.h"
#include "sound/game_sound.h"

namespace {

// Runs the box list as a state machine and draws it. BoxList_Update makes one step of the current
// state, moves the eased values on and registers the screen rectangles; BoxList_Draw then paints
// the parts whose rectangles are marked, so both must compute the same geometry. The team panel
// drives the idle state through BoxList_RequestInput and BoxList_RequestClose, which leave a
// pending state for the next update. The animations share offset and target, whose sign is the
// direction, and the ring of rows is moved before its animation starts. The constant here is the
// value of open at which the window is fully open.
constexpr float kOpen = 16.0f;
constexpr int32_t kWidth = 548;
constexpr int32_t kHeight = 159;
constexpr int32_t kColumnStep = 128;
constexpr int32_t kRowStep = 47;
// Three column steps and one cell 117 wide: 3 * 128 + 117 = 501. The height below follows the same
// way from two row steps and a cell 40 high: 2 * 47 + 40 = 134.
constexpr int32_t kInnerWidth = 501;
constexpr int32_t kInnerHeight = 134;
// The arrows' push and its speed per sixtieth.
constexpr float kArrowDisplacement = 6.0f;
// At this speed an arrow takes four sixtieths to go out 6 and four more to come back.
constexpr float kArrowSpeed = 1.5f;

// Packs four letters with the first in the top byte, so "TEXT" becomes 0x54455854. The array
// reference of size 5 admits just literals of four letters and their closing zero.
constexpr uint32_t Code(const char (&c)[5]) {
    return uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 | uint32_t(uint8_t(c[2])) << 8 |
           uint32_t(uint8_t(c[3]));
}
constexpr uint32_t kTextKey = Code("TEXT");
constexpr uint32_t kTabsKey = Code("BOXS");
constexpr uint32_t kLeftKey = Code("TB_L");
constexpr uint32_t kRightKey = Code("TB_R");
constexpr uint32_t kIndicatorKey = Code("INDI");

// The low 32 bits of the list's address serve as the window's key, so the update and the drawing
// have to be given the same list object.
uint32_t WindowKey(const BoxList* list) {
    return uint32_t(reinterpret_cast<uintptr_t>(list));
}

bool Registering(const BoxList* list) {
    const TeamPanel* p = BoxList_Panel(list);
    return p != nullptr && TeamPanel_IsRegistering(p);
}

// Without a panel any non-empty entry is admitted; with one, the panel decides.
bool Admits(const BoxList* list, const MemberEntry* e) {
    const TeamPanel* p = BoxList_Panel(list);
    return e != nullptr && e->creature.species != 0 && (p == nullptr || TeamPanel_CanAdd(p, e));
}

// Row 3 is a valid request too: it is the buffer just below the three visible ones, which
// ScrollDown fills before it comes into view.
BoxListRow* VisibleRow(const BoxList* list, int32_t r) {
    BoxListRow* row = list->top;
    for (int32_t i = 0; i < r; i++) {
        row = row->next;
    }
    return row;
}

// Signed eased fraction of the running animation.
float Fraction(const BoxList* list) {
    // A zero target means no animation and would otherwise be a division by zero. An offset of 9
    // towards a target of -18 gives the eased value of 0.5 with a minus sign.
    if (list->target == 0) {
        return 0.0f;
    }
    const float f = std::clamp(float(list->offset) / float(list->target), 0.0f, 1.0f);
    const float eased = MenuLib_Ease0(f);
    return list->target < 0 ? -eased : eased;
}

// Here t is the length of the scroll in sixtieths, so a smaller value is faster. The buffer above
// the window is filled first, and if nothing could be loaded the top row is put back and the list
// stays as it was, without a sound.
void ScrollUp(BoxList* list, int32_t t, bool continuing) {
    if (list->top_row == 0) {
        return;
    }
    BoxListRow* above = list->top->previous;
    const uint8_t saved_row = list->top_row;
    list->top_row = uint8_t(saved_row - 1);
    if (BoxList_FillRow(list, above, list->top_row) == 0) {
        list->top_row = saved_row;
        return;
    }
    Sound_PlayEventEffect(kSoundEventCursor);
    list->top = above;
    // On arrival offset equals target, so carrying on at the same speed starts again from 0: -8 +
    // 8. Any state set by the caller is replaced by the scrolling state below.
    list->offset = int16_t(continuing ? list->offset + t : 0);
    list->target = int16_t(-t);
    list->state = kBoxListScrolling;
}

// No row count is compared: the row after the last visible one is loaded into the hidden buffer,
// and zero filled cells mean the end has been reached. The top moves only after that, so a failed
// load leaves the visible rows untouched.
void ScrollDown(BoxList* list, int32_t t, bool continuing) {
    BoxListRow* below = VisibleRow(list, 3);
    if (BoxList_FillRow(list, below, list->top_row + 3) == 0) {
        return;
    }
    Sound_PlayEventEffect(kSoundEventCursor);
    list->top_row++;
    list->top = list->top->next;
    list->offset = int16_t(continuing ? list->offset - t : 0);
    list->target = int16_t(t);
    list->state = kBoxListScrolling;
}

// By the time the slide begins, current, the top row and the visible buffers already belong to the
// new box. The slide runs 18 sixtieths, and the sign of the target tells the drawing from which
// side the new box comes.
void ChangeBox(BoxList* list, int32_t direction) {
    if (!BoxList_ChangeBox(list, direction)) {
        return;
    }
    Sound_PlayEventEffect(kSoundEventBoxChange);
    list->offset = 0;
    list->target = int16_t(direction > 0 ? 18 : -18);
    list->state = kBoxListSliding;
    if (direction > 0) {
        list->right_pressed = 1;
    } else {
        list->left_pressed = 1;
    }
}

// Callers move column or row first, so the animation shows the cursor catching up with a position
// already taken. They pass a starting offset of 1 or -1 rather than 0 because the drawing reads
// the direction from the sign of the fraction.
void Nudge(BoxList* list, uint8_t state, int32_t offset, int32_t target) {
    list->offset = int16_t(offset);
    list->target = int16_t(target);
    list->state = state;
    Sound_PlayEventEffect(kSoundEventCursor);
}

void OpenCard(BoxList* list) {
    const MemberEntry* e = BoxList_CursorEntry(list);
    TeamPanel* p = BoxList_Panel(list);
    if (!Admits(list, e)) {
        Sound_PlayEventEffect(kSoundEventRefused);
        return;
    }
    // The card and the later TeamPanel_AddMember both work on this copy, so the choice does not
    // depend on what the row buffers hold by then.
    std::memcpy(static_cast<void*>(&list->candidate), e, sizeof list->candidate);
    uint32_t blocked[kMenuItemSetWords] = {};
    if (p != nullptr) {
        TeamPanel_BuildItemBlockSet(p, blocked, p->party.cursor);
    }
    const ScreenRect place = BoxList_Place(list);
    // The card is given the cell under the cursor as its starting rectangle. Column 2 of row 1
    // lies at x + 31 + 256 and y + 11 + 47, the same origin DrawRow uses.
    const ScreenRect from{int16_t(place.x + 31 + kColumnStep * list->column), int16_t(place.y + 11 + kRowStep * list->row),
                          117, 40};
    CreatureCard_Open(list->screen, 0, &list->candidate, blocked, &from, Registering(list) ? kSoundEventCardFlash : kSoundEventFinish);
    Sound_PlayEventEffect(kSoundEventEntryChosen);
    list->state = kBoxListCardWait;
}

// A press makes the goal 6; reaching it clears the flag, so from the next call the goal is 0 and
// the arrow returns by itself. The min and max keep a long frame from overshooting either end.
void StepArrow(float* displacement, uint32_t* pressed, float t) {
    const float goal = *pressed != 0 ? kArrowDisplacement : 0.0f;
    if (*displacement < goal) {
        *displacement = std::min(goal, *displacement + kArrowSpeed * t);
    } else if (*displacement > goal) {
        *displacement = std::max(goal, *displacement - kArrowSpeed * t);
    }
    if (*pressed != 0 && *displacement >= goal) {
        *pressed = 0;
    }
}

// The animations of states 7-10; on arrival a held button carries on.
void Animate(BoxList* list, int32_t t, uint16_t buttons, uint16_t held) {
    // The step is clamped to the target so that the equality test below is sure to succeed, even
    // when t is larger than what is left.
    if (list->target <= 0) {
        list->offset = int16_t(std::max<int32_t>(list->offset - t, list->target));
    } else {
        list->offset = int16_t(std::min<int32_t>(list->offset + t, list->target));
    }
    if (list->offset != list->target) {
        return;
    }
    const uint8_t was = list->state;
    // Input is set before the follow-ups because ScrollUp, ScrollDown and ChangeBox leave the
    // state alone when they cannot move. At the end of the list the animation therefore falls back
    // to taking input. The nudges have no follow-up here.
    list->state = kBoxListInput;
    if (was == kBoxListSliding) {
        if ((held & 0x0020) != 0) {
            ChangeBox(list, -1);
        } else if ((held & 0x0010) != 0) {
            ChangeBox(list, 1);
        }
    } else if (was == kBoxListScrolling) {
        // The C buttons scroll in 2 sixtieths a row and the D-pad in 8, the same lengths as in
        // BoxList_HandleInput.
        if ((buttons & 0x0008) != 0) {
            ScrollUp(list, 2, true);
        } else if ((buttons & 0x0800) != 0) {
            ScrollUp(list, 8, true);
        } else if ((buttons & 0x0004) != 0) {
            ScrollDown(list, 2, true);
        } else if ((buttons & 0x0400) != 0) {
            ScrollDown(list, 8, true);
        }
    }
}

}  // namespace

TeamPanel* BoxList_Panel(const BoxList* list) {
    return EntrySelect_Panel(list->screen);
}

// The cursor's row counts from the top visible row, not from the start of the box, so scrolling
// changes the entry under an unmoved cursor.
const MemberEntry* BoxList_CursorEntry(const BoxList* list) {
    const MemberEntry& e = VisibleRow(list, list->row)->entries[list->column];
    return e.creature.species != 0 ? &e : nullptr;
}

// The rows are filled here because the opening animation already draws them. Input does not follow
// by itself: the opening ends in the idle state, where the list waits for the panel.
int32_t BoxList_Open(BoxList* list, int32_t close_to_style8, int32_t close_to_panel, const ScreenRect* place) {
    list->state = kBoxListOpening;
    list->open = 0.0f;
    list->scroll_bar = 0.0f;
    list->shown_box = float(list->current);
    list->left_arrow = list->right_arrow = 0.0f;
    list->left_pressed = list->right_pressed = 0;
    list->place = place != nullptr ? *place : *MenuLib_GetStyleEntry(3);
    list->close_to_style8 = uint32_t(close_to_style8);
    list->close_to_panel = uint32_t(close_to_panel);
    BoxList_FillVisibleRows(list);
    const ScreenRect shown = *MenuLib_GetStyleEntry(3);
    func_81609A90(&list->place, &shown);
    return 1;
}

int32_t BoxList_RequestClose(BoxList* list, int32_t close_to_panel) {
    if (list == nullptr || list->state != kBoxListIdle) {
        return 0;
    }
    list->close_to_panel = uint32_t(close_to_panel);
    // The request is only noted; BoxList_Update takes it over in its idle case. A second request
    // made before that update replaces the first.
    list->pending = kBoxListClosing;
    const ScreenRect shown = *MenuLib_GetStyleEntry(3);
    // These are the same destinations BoxList_Place picks while closing, so the two have to be
    // changed together.
    const ScreenRect* to = close_to_panel != 0 ? MenuLib_GetStyleEntry(Registering(list) ? 2 : 4) : &list->place;
    func_81609A90(&shown, to);
    return 1;
}

// The search starts at the cursor's own cell and wraps from the last visible cell to the first. It
// never scrolls; if none of the twelve cells is admitted, twelve steps bring the cursor back to
// where it began.
void BoxList_SeekAdmissible(BoxList* list) {
    for (int32_t step = 0; step < 12; step++) {
        if (Admits(list, BoxList_CursorEntry(list))) {
            return;
        }
        if (++list->column > 3) {
            list->column = 0;
            if (++list->row > 2) {
                list->row = 0;
            }
        }
    }
}

int32_t BoxList_RequestInput(BoxList* list) {
    if (list == nullptr || list->state != kBoxListIdle) {
        return 0;
    }
    BoxList_SeekAdmissible(list);
    list->pending = kBoxListInput;
    return 1;
}

void BoxList_MarkChanged(BoxList* list) {
    if (list != nullptr) {
        list->changed = 1;
    }
}

// True once a closing has run to its end (state 2). A list that has not been opened yet is in
// state 1 and gives false.
bool BoxList_IsHidden(const BoxList* list) {
    return list->state == kBoxListClosed;
}

// One action is taken a frame: the tests form a chain, so A wins over B, B over START, and the
// shoulders over the D-pad.
void BoxList_HandleInput(BoxList* list, uint16_t buttons, uint16_t held) {
    (void)held;
    TeamPanel* p = BoxList_Panel(list);
    // This outlasts the input state: if the action leads to idle or to the card, BoxList_Update
    // marks the window once more, which removes or keeps the cursor as that state wants.
    list->changed = 1;
    list->open = kOpen;
    if ((buttons & 0x8000) != 0) {
        OpenCard(list);
    } else if ((buttons & 0x4000) != 0) {
        // A result of 1 hands control back to the panel through the idle state, and -1, also used
        // when there is no panel, closes the list. Any other result leaves it taking input.
        const int32_t r = p != nullptr ? TeamPanel_RemoveLast(p) : -1;
        if (r == 1) {
            list->state = kBoxListIdle;
            Sound_PlayEventEffect(kSoundEventBack);
        } else if (r == -1) {
            // With the flag cleared, BoxList_Place shrinks the window back to its own place, or to
            // style 8 after the closing if that was asked for.
            list->close_to_panel = 0;
            list->open = kOpen;
            list->state = kBoxListClosing;
            Sound_PlayEventEffect(kSoundEventBack);
        }
    } else if ((buttons & 0x1000) != 0) {
        if (p != nullptr && TeamPanel_FinishShort(p) != 0) {
            list->state = kBoxListIdle;
            Sound_PlayEventEffect(kSoundEventConfirm);
        }
    } else if ((buttons & 0x0010) != 0) {
        ChangeBox(list, 1);
    } else if ((buttons & 0x0020) != 0) {
        ChangeBox(list, -1);
    } else if ((buttons & 0x0200) != 0) {
        if (list->column > 0) {
            list->column--;
            Nudge(list, kBoxListNudgeColumn, -1, -7);
        }
    } else if ((buttons & 0x0100) != 0) {
        if (list->column <= 2) {
            list->column++;
            Nudge(list, kBoxListNudgeColumn, 1, 7);
        }
    } else if ((buttons & 0x0800) != 0) {
        if (list->row > 0) {
            list->row--;
            Nudge(list, kBoxListNudgeRow, -1, -2);
        } else {
            ScrollUp(list, 8, false);
        }
    } else if ((buttons & 0x0400) != 0) {
        // The cursor walks down to the third visible row first; from there the rows move under it
        // instead.
        if (list->row <= 1) {
            list->row++;
            Nudge(list, kBoxListNudgeRow, 1, 2);
        } else {
            ScrollDown(list, 8, false);
        }
    } else if ((buttons & 0x0008) != 0) {
        ScrollUp(list, 2, false);
    } else if ((buttons & 0x0004) != 0) {
        ScrollDown(list, 2, false);
    } else if ((buttons & 0x0001) != 0) {
        // The modes go 1, 2, 3 and back to 1. The cursor and top row start over because the old
        // position would point at an unrelated creature, and the visible rows must be filled again
        // in the new order.
        gBoxListSortMode = uint8_t(gBoxListSortMode >= 3 ? 1 : gBoxListSortMode + 1);
        list->column = 0;
        list->row = 0;
        list->top_row = 0;
        BoxList_FillVisibleRows(list);
        Sound_PlayEventEffect(kSoundEventToggle);
    }
}

void BoxList_Update(BoxList* list, MenuRectList* lists) {
    const float t60 = MenuLib_GetTime60();
    // The integer animations need whole steps of at least 1, or a very short frame would stall
    // them: 0.3 rounds to 0 and is raised to 1, and 2.6 becomes 3.
    const int32_t t = std::max(1, int32_t(t60 + 0.5f));
    const uint16_t buttons = Input_Repeated(list->port);
    const uint16_t held = Input_Held(list->port);
    // Both are taken before the step, so the header can be marked in the very frame that changes
    // them.
    const uint8_t sort_before = gBoxListSortMode;
    const uint8_t state_before = list->state;
    switch (list->state) {
        case kBoxListInput: BoxList_HandleInput(list, buttons, held); break;
        case kBoxListIdle:
            if (list->pending != 0) {
                list->state = list->pending;
                list->pending = 0;
            }
            break;
        case kBoxListOpening:
            list->open += t60;
            if (list->open >= kOpen) {
                list->open = kOpen;
                list->state = kBoxListIdle;
            }
            break;
        case kBoxListClosing:
            list->open -= t60;
            if (list->open <= 0.0f) {
                list->open = 0.0f;
                list->state = kBoxListClosed;
            }
            break;
        case kBoxListSliding:
        case kBoxListScrolling:
        case kBoxListNudgeColumn:
        case kBoxListNudgeRow: Animate(list, t, buttons, held); break;
        case kBoxListCardWait: {
            int32_t item = 0;
            const int32_t r = CreatureCard_GetResult(list->screen, &item);
            // A 2 returns to picking with the cursor in place. A 1 carries the chosen item and
            // ends in idle whether or not the panel took the member; other values keep waiting.
            if (r == 2) {
                list->state = kBoxListInput;
            } else if (r == 1) {
                TeamPanel* p = BoxList_Panel(list);
                if (p != nullptr && TeamPanel_AddMember(p, &list->candidate, item) != 0) {
                    list->changed = 1;
                }
                list->state = kBoxListIdle;
            }
            break;
        }
        default: break;
    }
    // Each update closes 40 percent of the gap whatever the frame time: from 0 towards 5 it goes
    // 2, 3.2, 3.92.
    list->shown_box += (float(list->current) - list->shown_box) * 0.4f;
    StepArrow(&list->left_arrow, &list->left_pressed, t60);
    StepArrow(&list->right_arrow, &list->right_pressed, t60);
    if (lists == nullptr || list->state == kBoxListHidden || list->state == kBoxListClosed) {
        list->drawn_sort = gBoxListSortMode;
        list->drawn_state = list->state;
        return;
    }
    const ScreenRect place = BoxList_Place(list);
    const int32_t x = place.x;
    const int32_t y = place.y;
    // The argument runs from 1 when closed to 0 when fully open, and the eased value shifts the
    // tabs and arrows by 23 times itself. BoxList_Draw repeats the formula.
    const float s = MenuLib_Ease4((kOpen - list->open) / kOpen);
    // The narrow form moves the left end in by 39 and the right end by 37, which is why its tabs
    // are 76 narrower: 452 - 76 = 376.
    const int32_t n = list->wide == 0 ? 39 : 0;
    // This range test and the window test below depend on the numeric order of the state values.
    const bool animating = list->state >= kBoxListSliding && list->state <= kBoxListNudgeRow;
    if (list->open >= kOpen && (list->state == kBoxListInput || animating)) {
        const bool marked = gBoxListSortMode != sort_before || list->state != state_before ||
                            gBoxListSortMode != list->drawn_sort || list->state != list->drawn_state ||
                            list->state == kBoxListSliding;
        MenuLib_AddRect(lists, kTextKey, marked ? 1 : 0, x - 47, y - 55, 640, 16);
    }
    const int32_t arrows_y = y + int32_t(23.0f * s) - 35;
    MenuLib_AddRect(lists, kTabsKey, list->state == kBoxListSliding ? 1 : 0, x + n + 48, y + int32_t(23.0f * s) - 32,
                    list->wide != 0 ? 452 : 376, 23);
    MenuLib_AddRect(lists, kLeftKey, list->left_arrow != 0.0f ? 1 : 0, x + n + 7 - int32_t(list->left_arrow), arrows_y,
                    32, 24);
    MenuLib_AddRect(lists, kRightKey, list->right_arrow != 0.0f ? 1 : 0,
                    x - (list->wide != 0 ? 0 : 37) + 505 + int32_t(list->right_arrow), arrows_y, 32, 24);
    const ScreenRect ind =
        MenuLib_GetIndicatorRect(x + n + 48, y + int32_t(23.0f * s) - 32, list->wide != 0 ? 452 : 376, list->shown_box);
    // The easing only creeps closer, so a gap below 0.01 counts as arrived. A move of one box gets
    // there after ten updates, as 0.6 to the tenth is about 0.006.
    MenuLib_AddRect(lists, kIndicatorKey, std::fabs(list->shown_box - float(list->current)) > 0.01f ? 1 : 0, ind.x,
                    ind.y, ind.width, ind.height);
    bool window = list->state == kBoxListInput || (list->state >= kBoxListOpening && list->state <= kBoxListNudgeRow);
    // In these quiet states the window is marked once per change, and the flag is used up. The
    // early return above leaves it set while the list is not registered.
    if ((list->state == kBoxListIdle || list->state == kBoxListCardWait) && list->changed != 0) {
        window = true;
        list->changed = 0;
    }
    MenuLib_AddRect(lists, WindowKey(list), window ? 1 : 0, x, y, kWidth, kHeight);
    list->drawn_sort = gBoxListSortMode;
    list->drawn_state = list->state;
}

ScreenRect BoxList_Place(const BoxList* list) {
    // This picks the rectangle that stands for closed. When both flags are set, style 8 wins in
    // the closed state, because its test comes second. An open value of 8 then puts the eased
    // fraction of 0.5 between that rectangle and style 3.
    ScreenRect closed = list->place;
    const bool hidden = list->state == kBoxListHidden || list->state == kBoxListClosed || list->state == kBoxListClosing;
    if (hidden && list->close_to_panel != 0) {
        closed = *MenuLib_GetStyleEntry(Registering(list) ? 2 : 4);
    }
    if ((list->state == kBoxListClosed || list->state == kBoxListOpening) && list->close_to_style8 != 0) {
        closed = *MenuLib_GetStyleEntry(8);
    }
    ScreenRect r;
    MenuLib_LerpRect(&r, &closed, MenuLib_GetStyleEntry(3), MenuLib_Ease2(list->open / kOpen));
    return r;
}

namespace {

// Frames, pictures and icons go first, and the texts follow in a second pass inside a single
// Text_Begin and Text_End pair.
void DrawRow(const BoxList* list, const BoxListRow* row, int32_t x, int32_t y, float alpha) {
    const TeamPanel* p = BoxList_Panel(list);
    const char* level_label = Msg_Get(13, 21);
    for (int32_t k = 0; k < 4; k++) {
        const MemberEntry& e = row->entries[k];
        const int32_t cx = x + kColumnStep * k;
        if (e.creature.species == 0) {
            continue;
        }
        const bool in_team = p != nullptr && TeamPanel_HasIndividual(p, &e);
        const bool admissible = Admits(list, &e) && !in_team;
        // The frame's alpha: 100 for an admissible candidate, 50 for another or one in the team.
        const uint32_t a = uint32_t((admissible ? 100.0f : 50.0f) * alpha);
        // The low byte of each colour is its alpha, which is why a can be combined in by OR: 50
        // turns 0x283C7800 into 0x283C7832.
        MenuLib_DrawGradientQuadTranslucent(cx, y, 133, 52, 0x283C7800u | a, 0x141E3C00u | a);
        MenuLib_DrawCreaturePicture(cx + 4, y + 6, e.picture, alpha * (admissible ? 1.0f : 0.5f));
        // A creature already in the team gets the mark where the item icon would be, and the text
        // pass below skips its name and level.
        if (in_team) {
            MenuLib_DrawItemMark(cx + 110, y + 30, alpha);
            continue;
        }
        const bool usable = MenuLib_IsItemUsableBySpecies(e.creature.held_item, e.creature.species) &&
                            (p == nullptr || !TeamPanel_IsItemHeld(p, e.creature.held_item));
        MenuLib_DrawItemIcon(cx + 112, y + 34, e.creature.held_item, usable ? 1 : 0, alpha);
    }
    Text_Begin();
    Text_SetFont(8, 0);
    for (int32_t k = 0; k < 4; k++) {
        const MemberEntry& e = row->entries[k];
        if (e.creature.species == 0 || (p != nullptr && TeamPanel_HasIndividual(p, &e))) {
            continue;
        }
        const int32_t grey = Admits(list, &e) ? 255 : 150;
        Text_SetColor(grey, grey, grey, int32_t(255.0f * alpha));
        // The extra byte guarantees a closing zero even when the nickname fills its whole field.
        char name[sizeof e.creature.nickname + 1];
        std::memcpy(name, e.creature.nickname, sizeof e.creature.nickname);
        name[sizeof e.creature.nickname] = 0;
        Text_DrawFormat(x + kColumnStep * k + 48, y + 6, "%s", name);
        Text_DrawFormat(x + kColumnStep * k + 48, y + 26, "%s %d", level_label != nullptr ? level_label : "",
                        e.creature.level);
    }
    Text_End();
}

}  // namespace

void BoxList_Draw(BoxList* list, const MenuRectList* lists) {
    if (list->state == kBoxListHidden || list->state == kBoxListClosed) {
        return;
    }
    const ScreenRect place = BoxList_Place(list);
    const int32_t x = place.x;
    const int32_t y = place.y;
    const float s = MenuLib_Ease4((kOpen - list->open) / kOpen);
    const int32_t n = list->wide == 0 ? 39 : 0;
    const int32_t tabs_width = list->wide != 0 ? 452 : 376;
    const void* background = EntrySelect_Background(list->screen);
    // Without rectangle lists everything counts as marked, which is how a whole frame is drawn.
    auto marked = [&](uint32_t key) { return lists == nullptr || MenuLib_IsRectMarked(lists, key) != 0; };
    if (marked(kTextKey) && list->open >= kOpen) {
        if (background != nullptr) {
            // The strip of background is painted over the old header before the new one, with the
            // same rectangle that was registered for it.
            MenuLib_DrawBackgroundRect(static_cast<const uint16_t*>(background), x - 47, y - 55, 640, 16);
        }
        // Mode 4 stands for the species order here, matching the exception BoxList_Order makes for
        // rentals in mode 1.
        const int32_t mode = list->current == list->rental_box && gBoxListSortMode == 1 ? 4 : gBoxListSortMode;
        MenuLib_DrawBoxHeader(x - 37, y - 55, list->current, list->slot, mode);
    }
    // The indicator is drawn along with the tabs, so a mark on either one redraws both.
    if (marked(kTabsKey) || marked(kIndicatorKey)) {
        MenuLib_DrawBoxTabs(x + n + 48, y + int32_t(23.0f * s) - 32, tabs_width, list->mask, list->shown_box);
    }
    const int32_t arrows_y = y + int32_t(23.0f * s) - 35;
    const uint32_t arrow = 0xFFE628FFu;
    if (marked(kLeftKey)) {
        // The 16 by 16 arrow sits centred in its registered 32 by 24 rectangle, hence the offsets
        // 8 and 4.
        MenuLib_DrawGradientQuad(x + n + 7 - int32_t(list->left_arrow) + 8, arrows_y + 4, 16, 16, 0, arrow, arrow);
    }
    if (marked(kRightKey)) {
        MenuLib_DrawGradientQuad(x - (list->wide != 0 ? 0 : 37) + 505 + int32_t(list->right_arrow) + 8, arrows_y + 4,
                                 16, 16, 0, arrow, arrow);
    }
    if (!marked(WindowKey(list))) {
        return;
    }
    MenuLib_DrawFilledWindow(x, y, kWidth, kHeight);
    const float alpha = std::clamp(list->open / kOpen, 0.0f, 1.0f);
    const ScreenRect inner{int16_t(x + 31), int16_t(y + 11), kInnerWidth, kInnerHeight};
    MenuLib_SetScissorToRect(&inner);
    const float f = Fraction(list);
    if (list->state == kBoxListScrolling) {
        // Down: the old top row leaves upwards; up: the new top row comes in from above.
        const BoxListRow* row = list->target > 0 ? list->top->previous : list->top;
        // Going up, f runs from 0 to -1 and the shift from 1 to 0: at f = -0.25 the new top row is
        // still 35 pixels above its place. A fourth row is needed because two are partly visible
        // while scrolling.
        const float shift = list->target > 0 ? f : 1.0f + f;
        for (int32_t r = 0; r < 4; r++, row = row->next) {
            DrawRow(list, row, x + 31, y + 11 + int32_t(float(kRowStep) * (float(r) - shift)), alpha);
        }
    } else if (list->state == kBoxListSliding) {
        const int32_t direction = list->target > 0 ? 1 : -1;
        const float g = std::fabs(f);
        const BoxListRow* old_top = list->top;
        // Going three rows against the direction finds the buffers BoxList_ChangeBox left behind
        // with the old box.
        for (int32_t i = 0; i < 3; i++) {
            old_top = direction > 0 ? old_top->previous : old_top->next;
        }
        // Both boxes move as one strip. Halfway to the right-hand box the old rows are at x - 219
        // and the new ones at x + 282, and the separator straddles the seam between them.
        const int32_t old_x = x + 31 - direction * int32_t(float(kInnerWidth) * g);
        const int32_t new_x = old_x + direction * kInnerWidth;
        const BoxListRow* a = old_top;
        const BoxListRow* b = list->top;
        for (int32_t r = 0; r < 3; r++, a = a->next, b = b->next) {
            DrawRow(list, a, old_x, y + 11 + kRowStep * r, alpha);
            DrawRow(list, b, new_x, y + 11 + kRowStep * r, alpha);
        }
        const uint32_t sep = 0x000000B0u;
        MenuLib_DrawGradientQuad(std::min(old_x, new_x) + kInnerWidth - 3, y + 11, 6, kInnerHeight, 0, sep, sep);
    } else {
        const BoxListRow* row = list->top;
        for (int32_t r = 0; r < 3; r++, row = row->next) {
            DrawRow(list, row, x + 31, y + 11 + kRowStep * r, alpha);
        }
    }
    MenuLib_SetFullScreenScissor();
    const BoxDescriptor& d = list->boxes[list->current];
    // Rounds up to whole rows, with at least one so the bar's size below has a divisor. For 30
    // creatures that is 8 rows, so the last top row is 5 and gives a goal of 1.
    const int32_t rows = std::max(1, (d.count + 3) / 4);
    const float goal = rows > 3 ? float(list->top_row) / float(rows - 3) : 0.0f;
    // The bar's position moves on while drawing, so it advances only in frames that redraw the
    // window.
    list->scroll_bar += (goal - list->scroll_bar) * 0.35f;
    MenuLib_DrawScrollBar(x + 7, y + 7, 19, 142, list->scroll_bar, std::min(1.0f, 3.0f / float(rows)));
    if (list->state == kBoxListInput || list->state == kBoxListNudgeColumn || list->state == kBoxListNudgeRow ||
        list->state == kBoxListCardWait) {
        int32_t cx = x + 31 + kColumnStep * list->column;
        int32_t cy = y + 11 + kRowStep * list->row;
        if (list->state == kBoxListNudgeColumn) {
            // The column has already changed, so the cursor is drawn short of it: moving right at
            // f = 0.5 it is 64 pixels to the left, and at f = 1 it has arrived. Moving left
            // mirrors this, and the row case below works the same way.
            cx += int32_t((f <= 0.0f ? f + 1.0f : f - 1.0f) * float(kColumnStep));
        } else if (list->state == kBoxListNudgeRow) {
            cy += int32_t((f <= 0.0f ? f + 1.0f : f - 1.0f) * float(kRowStep));
        }
        const uint8_t yellow[3] = {255, 230, 40};
        MenuLib_DrawCursorCorners(cx, cy, 117, 40, yellow);
    }
}
