// The entry select's registered-team list: the rows in their ring, input, scrolling, the preview
// with the creature card, deleting a team, the place, the rectangles and the drawing.
#include "fragments/entry_select/team_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "data/rules.h"
#include "data/session.h"
#include "fragments/entry_select/entry_menus.h"
#include "fragments/entry_select/choice_window.h"
#include "fragments/entry_select/entry_context.h"
#include "fragments/entry_select/reg_menu.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/input.h"
#include "pending/pending.h"
#include "sound/game_sound.h"

namespace {

// Shows the box's teams through a small ring of row buffers. A row of the cursor and a top team
// together name the chosen team, and scrolling turns the ring so that one buffer is reloaded per
// step. TeamList_Open builds the ring, TeamList_Start begins the opening, and TeamList_Update then
// runs one state per frame and afterwards brings the rows in line with the eased scroll. Place and
// Draw derive the picture from the state and the open, preview and deletion amounts.
// TeamList_GetResult stays at 0 until the list has closed.
constexpr float kOpen = 16.0f;
constexpr int32_t kRowStep = 166;
constexpr int32_t kRowX = 95;

// The box number is read from the entry's byte as a signed value, so 0xFF means -1, the same
// answer as having no entry.
int32_t TeamBox(const TeamList* l) {
    return EntrySelect_Entry(l->screen) != nullptr ? int8_t(EntrySelect_Entry(l->screen)->unused) : -1;
}

// The teams the list may show: the box's count, never above its ten slots.
int32_t Teams(const TeamList* l) {
    return std::min(TeamSelect_CountBoxTeams(l->screen), 10);
}

// Counts from the ring's present top, so k is a position on the screen and not an index into rows.
TeamPanel* RowAt(const TeamList* l, int32_t k) {
    TeamPanel* r = l->top;
    for (int32_t i = 0; i < k; i++) {
        r = r->next;
    }
    return r;
}

TeamPanel* CursorRow(const TeamList* l) {
    return RowAt(l, l->row);
}

// Judges by the first member alone, so a team whose first entry has been emptied counts as absent
// even if others remain.
bool HoldsTeam(const TeamPanel* p) {
    return p->party.members[0].creature.species != 0;
}

// The preview amount is zeroed in both copies because TeamList_Place would otherwise return the
// preview's rectangle. The copies' row links still point into the original list, which does no
// harm since Place does not follow them.
void ReportMove(const TeamList* l, bool opening) {
    TeamList copy_closed = *l;
    copy_closed.open = 0.0f;
    copy_closed.preview = 0.0f;
    TeamList copy_open = *l;
    copy_open.open = kOpen;
    copy_open.preview = 0.0f;
    const ScreenRect closed = TeamList_Place(&copy_closed);
    const ScreenRect open = TeamList_Place(&copy_open);
    if (opening) {
        func_81609A90(&closed, &open);
    } else {
        func_81609A90(&open, &closed);
    }
}

// Lands exactly on the target and never passes it, which lets the callers test for arrival with a
// plain equality.
void Toward(float* value, float target, float step) {
    if (*value < target) {
        *value = std::min(target, *value + step);
    } else {
        *value = std::max(target, *value - step);
    }
}

void Scroll(TeamList* l, int32_t by) {
    // Calculated in a signed int, so going up from 0 gives -1 and is refused instead of wrapping
    // to 255 in the byte.
    const int32_t target = l->scroll_target + by;
    if (target < 0 || target > kTeamListTopMax) {
        return;
    }
    l->scroll_target = uint8_t(target);
    l->state = kTeamListScroll;
    Sound_PlayEventEffect(kSoundEventCursor);
}

// Each row has its own menu, numbered one after the other from the base, so the entry for row 1
// must directly follow that for row 0. Answers not listed keep the menu waiting.
void Menu(TeamList* l) {
    const int32_t base = l->mode == 0 ? kMenuListTake0 : kMenuListManage0;
    const int32_t r =
        EntrySelect_ChoicePoll(EntrySelect_Choice(l->screen), EntrySelect_GetMenu(base + l->row), l->port, -1);
    switch (r) {
        case 2:
            l->delete_timer = 0.0f;
            l->state = kTeamListDeleting;
            break;
        case 3:
            if (HoldsTeam(CursorRow(l))) {
                // An earlier back-out may have left the mark set, and GetResult would then give -1
                // for a team that was taken.
                l->cancelled = 0;
                l->state = kTeamListClosing;
                ReportMove(l, false);
            }
            break;
        case 4: l->state = kTeamListPreviewOpening; break;
        case -1: l->state = kTeamListInput; break;
        default: break;
    }
}

// Empties the members on a timer, waits for their flashes to end and only then deletes the team
// from the box. The row buffers are not reloaded here, so the old row stays in place for the
// animation that follows.
void Delete(TeamList* l, float t) {
    TeamPanel* row = CursorRow(l);
    l->delete_timer += t;
    if (l->delete_timer < 120.0f) {
        // One more member goes about every 13.3 units, from the last to the first. At 40 the count
        // is 3, so members 5, 4 and 3 are emptied; all six are gone at 80, and the remaining time
        // up to 120 is a pause.
        const int32_t k = std::min(6, int32_t(l->delete_timer * 9.0f / 120.0f));
        for (int32_t n = 5; n >= 6 - k; n--) {
            // The loop covers the earlier members again in each frame, so the test skips those
            // that hold nothing.
            if (row->party.members[n].creature.species != 0) {
                MenuLib_EmptyListEntry(&row->party, n, 1);
            }
        }
        return;
    }
    if (MenuLib_AnyEntryFlashes(&row->party)) {
        return;
    }
    l->delete_anim = 0.0f;
    l->state = kTeamListDeleteAnim;
    Sound_PlayEventEffect(kSoundEventWindowOutRight);
    MenuLib_DeleteBoxTeam(TeamBox(l), TeamList_CursorTeam(l));
}

}  // namespace

int32_t TeamList_CursorTeam(const TeamList* l) {
    return l->top_team + l->row;
}

// A number outside the box's count clears the buffer, so rows past the last team show as empty.
// The panel is reset in both cases.
void TeamList_LoadRow(TeamList* l, TeamPanel* row, int32_t n) {
    row->screen = l->screen;
    if (n >= 0 && n < Teams(l)) {
        MenuLib_LoadBoxTeam(&row->party, TeamBox(l), n);
    } else {
        MenuLib_ClearParty(&row->party);
    }
    MenuLib_ResetPartyPanel(&row->party, l->port, nullptr);
}

void TeamList_LoadRows(TeamList* l) {
    for (int32_t k = 0; k < kTeamListRows; k++) {
        TeamList_LoadRow(l, RowAt(l, k), l->top_team + k);
    }
}

void TeamList_Open(TeamList* l, EntrySelectContext* screen, int32_t controller, int32_t a) {
    std::memset(static_cast<void*>(l), 0, sizeof *l);
    for (int32_t k = 0; k < kTeamListRows; k++) {
        // The links point into the list itself, so a list must stay at its address after this.
        // Adding the row count before the modulo keeps the previous index from going negative at k
        // = 0.
        l->rows[k].next = &l->rows[(k + 1) % kTeamListRows];
        l->rows[k].previous = &l->rows[(k + kTeamListRows - 1) % kTeamListRows];
        l->rows[k].registration = -1;
    }
    l->top = &l->rows[0];
    l->screen = screen;
    l->port = uint8_t(controller);
    l->state = kTeamListHidden;
    l->mode = 0;
    // Puts the wanted team on the second row where it can: 5 gives a top of 4 and row 1, 1 gives a
    // top of 0 and row 1, and 0 gives row 0. The top has to be set before the rows are loaded from
    // it.
    l->top_team = uint8_t(std::clamp(a < 2 ? 0 : a - 1, 0, kTeamListTopMax));
    TeamList_LoadRows(l);
    // Both scroll values start equal to the top team, so the first update finds nothing to follow.
    l->scroll_target = l->top_team;
    l->eased_scroll = float(l->top_team);
    l->row = a > 0 ? 1 : 0;
    l->eased_row = float(l->row);
    l->start = ScreenRect{53, 70, 537, 384};
}

void TeamList_Start(TeamList* l, const ScreenRect* place, int32_t mode, int32_t last) {
    l->mode = uint8_t(mode);
    l->last = last;
    if (l->state == kTeamListHidden || l->state == kTeamListClosed) {
        l->open = 0.0f;
        l->state = kTeamListOpening;
    } else if (l->state == kTeamListClosing) {
        l->state = kTeamListOpening;
    }
    if (place != nullptr) {
        l->start = *place;
    }
    ReportMove(l, true);
}

void TeamList_OpenCard(TeamList* l, int32_t only_when_changed) {
    TeamPanel* row = CursorRow(l);
    const int32_t n = row->party.cursor;
    // Lets the preview call this in every frame without opening the same card again.
    if (only_when_changed != 0 && row->party.shown_cursor == n) {
        return;
    }
    // The same spacing as in Draw: row 0 is at 128 and row 1 at 294.
    const int32_t y = 128 + kRowStep * l->row;
    const ScreenRect cell = MenuLib_GetGridCellPos(&row->party, kRowX, y);
    uint32_t blocked[kMenuItemSetWords] = {};
    CreatureCard_Open(l->screen, 2, &row->party.members[n], blocked, &cell, kSoundEventCardFlash);
}

void TeamList_HandleInput(TeamList* l, uint16_t buttons) {
    // Input is taken only at rest, so the animated values are pinned to their ends first.
    l->open = kOpen;
    l->preview = 0.0f;
    l->eased_row = float(l->row);
    l->eased_scroll = float(l->scroll_target);
    if ((buttons & 0x8000) != 0) {
        if (HoldsTeam(CursorRow(l))) {
            Sound_PlayEventEffect(kSoundEventEntryChosen);
            // Mode 2 goes straight to the preview, without the menu and its choices to take or
            // delete.
            l->state = l->mode == 2 ? kTeamListPreviewOpening : kTeamListMenu;
        } else {
            Sound_PlayEventEffect(kSoundEventRefused);
        }
    } else if ((buttons & 0x0800) != 0) {
        // The cursor first moves within the two visible rows, and the list scrolls only when it is
        // already at the edge. The C buttons further down scroll by one without moving the cursor.
        if (l->row == 1) {
            l->row = 0;
            l->state = kTeamListRowGlide;
            Sound_PlayEventEffect(kSoundEventCursor);
        } else {
            Scroll(l, -1);
        }
    } else if ((buttons & 0x0400) != 0) {
        if (l->row == 0) {
            l->row = 1;
            l->state = kTeamListRowGlide;
            Sound_PlayEventEffect(kSoundEventCursor);
        } else {
            Scroll(l, 1);
        }
    } else if ((buttons & 0x0008) != 0) {
        Scroll(l, -1);
    } else if ((buttons & 0x0004) != 0) {
        Scroll(l, 1);
    } else if ((buttons & 0x4000) != 0) {
        Sound_PlayEventEffect(kSoundEventBack);
        l->cancelled = 1;
        l->state = kTeamListClosing;
    }
}

namespace {

// One team down: the old top row's buffer takes the new bottom row.
void TeamList_ScrollDown(TeamList* l) {
    // The old top is kept before the ring turns, since it has become the last buffer. With a top
    // team of 3 the new top is 4, and the freed buffer takes team 6.
    TeamPanel* old_top = l->top;
    l->top = l->top->next;
    l->top_team++;
    TeamList_LoadRow(l, old_top, l->top_team + 2);
}

// One team up: the ring's previous buffer takes the new top row.
void TeamList_ScrollUp(TeamList* l) {
    l->top = l->top->previous;
    l->top_team--;
    TeamList_LoadRow(l, l->top, l->top_team);
}

}  // namespace

void TeamList_FollowScroll(TeamList* l) {
    // Cutting off the fraction makes the two directions differ. Scrolling up from 4 gives 3.875
    // and so a top of 3 at once, which loads the row that is about to appear; scrolling down the
    // top changes only on arrival, as the buffer below the visible rows already holds the next
    // team.
    const int32_t whole = std::clamp(int32_t(l->eased_scroll), 0, kTeamListTopMax);
    // At a distance of three no loaded team would still be in the rows, so everything is loaded
    // anew.
    if (std::abs(whole - l->top_team) >= 3) {
        l->top_team = uint8_t(whole);
        TeamList_LoadRows(l);
        return;
    }
    while (l->top_team < whole) {
        TeamList_ScrollDown(l);
    }
    while (l->top_team > whole) {
        TeamList_ScrollUp(l);
    }
}

void TeamList_Update(TeamList* l, MenuRectList* lists) {
    const float t = MenuLib_GetTime60();
    const uint16_t buttons = Input_Repeated(l->port);
    switch (l->state) {
        case kTeamListOpening:
            l->preview = 0.0f;
            l->open += t;
            if (l->open >= kOpen) {
                l->open = kOpen;
                l->state = kTeamListInput;
            }
            break;
        case kTeamListInput: TeamList_HandleInput(l, buttons); break;
        case kTeamListRowGlide:
            // A full row takes 4 units of time here, while a scroll step in the case below takes
            // 8.
            Toward(&l->eased_row, float(l->row), t / 4.0f);
            if (l->eased_row == float(l->row)) {
                l->state = kTeamListInput;
            }
            break;
        case kTeamListMenu: Menu(l); break;
        case kTeamListScroll:
            Toward(&l->eased_scroll, float(l->scroll_target), t / 8.0f);
            if (l->eased_scroll == float(l->scroll_target)) {
                l->state = kTeamListInput;
            }
            break;
        case kTeamListPreviewOpening:
            l->open = kOpen;
            l->preview += t;
            if (l->preview >= kOpen) {
                l->preview = kOpen;
                TeamList_OpenCard(l, 0);
                l->state = kTeamListPreview;
            }
            break;
        case kTeamListPreview: {
            l->open = kOpen;
            l->preview = kOpen;
            TeamPanel* row = CursorRow(l);
            const bool moved = MenuLib_MovePartyCursor(&row->party, buttons);
            // A and B close the preview unless the card has them for its move detail.
            if (moved || (buttons & 0xC000) == 0 || CreatureCard_InMoveDetail(l->screen)) {
                TeamList_OpenCard(l, 1);
                MenuLib_StepPartyCursor(&row->party);
            } else {
                Sound_PlayEventEffect(kSoundEventBack);
                l->state = kTeamListPreviewClosing;
            }
            break;
        }
        case kTeamListPreviewClosing:
            l->open = kOpen;
            l->preview -= t;
            CreatureCard_Close(l->screen);
            if (l->preview <= 0.0f) {
                l->preview = 0.0f;
                l->state = kTeamListInput;
            }
            break;
        case kTeamListDeleteAnim:
            l->delete_anim += t;
            if (l->delete_anim >= kOpen) {
                l->delete_anim = kOpen;
                // The team left the box when this animation began, so this reload brings the later
                // teams up a place just as the drawn rows finish moving. With no team left the
                // question is skipped.
                TeamList_LoadRows(l);
                if (Teams(l) == 0) {
                    l->state = kTeamListInput;
                } else {
                    l->state = kTeamListQuestion;
                    Sound_PlayEventEffect(kSoundEventSaved);
                }
            }
            break;
        case kTeamListDeleting: Delete(l, t); break;
        case kTeamListQuestion: {
            const int32_t r =
                EntrySelect_ChoicePoll(EntrySelect_Choice(l->screen), EntrySelect_GetMenu(kMenuAfterDeletion), l->port, -1);
            if (r == -1) {
                l->state = kTeamListClosing;
                ReportMove(l, false);
            } else if (r == 1) {
                l->state = kTeamListInput;
            }
            break;
        }
        case kTeamListClosing:
            l->preview = 0.0f;
            CreatureCard_Close(l->screen);
            l->open -= t;
            if (l->open <= 0.0f) {
                l->open = 0.0f;
                l->state = kTeamListClosed;
            }
            break;
        default: break;
    }
    // Runs after the state step, so the buffers match this frame's scroll amount before Draw takes
    // its fraction.
    TeamList_FollowScroll(l);
    bool colour = false;
    if (uint8_t* frame = EntrySelect_Colour(l->screen)) {
        colour = MenuLib_StepColorToward(frame, MenuLib_GetPlayerColour(EntrySelect_Participant(l->screen)));
    }
    for (TeamPanel& r : l->rows) {
        MenuLib_StepEntryFlashes(&r.party);
    }
    l->phase += t;
    if (lists != nullptr) {
        const ScreenRect p = TeamList_Place(l);
        const uint32_t key = uint32_t(reinterpret_cast<uintptr_t>(l));
        const bool marked = l->state == kTeamListInput || l->state == kTeamListRowGlide || l->state == kTeamListScroll;
        MenuLib_AddRect(lists, key, marked ? 1 : 0, p.x, p.y, p.width, p.height);
        MenuLib_AddRect(lists, key + 1, colour || l->state != kTeamListClosed ? 1 : 0, p.x + 7, p.y + 7,
                        p.width - 17, p.height - 17);
    }
}

ScreenRect TeamList_Place(const TeamList* l) {
    ScreenRect r;
    // The preview has its own pair of rectangles and takes precedence over the opening.
    if (l->preview > 0.0f) {
        MenuLib_LerpRect(&r, MenuLib_GetStyleEntry(1), MenuLib_GetStyleEntry(6), MenuLib_Ease4(l->preview / kOpen));
        return r;
    }
    ScreenRect from = l->start;
    // When a team was taken in mode 0 the window shrinks towards the view that follows; style 3 is
    // the same place the box list opens from. Any other close goes back to the start place.
    if ((l->state == kTeamListClosing || l->state == kTeamListClosed) && l->mode == 0 && l->cancelled == 0) {
        from = *MenuLib_GetStyleEntry(l->last != 0 ? 10 : 3);
    }
    MenuLib_LerpRect(&r, &from, MenuLib_GetStyleEntry(1), MenuLib_Ease2(l->open / kOpen));
    return r;
}

int32_t TeamList_GetResult(const TeamList* l) {
    if (l->state != kTeamListClosed) {
        return 0;
    }
    // One is added so that team 0 is not mistaken for the 0 of a list that is still open.
    return l->cancelled != 0 ? -1 : TeamList_CursorTeam(l) + 1;
}

void TeamList_Draw(TeamList* l, const MenuRectList* lists) {
    const uint32_t key = uint32_t(reinterpret_cast<uintptr_t>(l));
    if (l->state == kTeamListHidden || l->state == kTeamListClosed ||
        (lists != nullptr && MenuLib_IsRectMarked(lists, key) == 0 && MenuLib_IsRectMarked(lists, key + 1) == 0)) {
        return;
    }
    const ScreenRect p = TeamList_Place(l);
    const float open_f = MenuLib_Ease2(l->open / kOpen);
    const float preview_f = MenuLib_Ease4(l->preview / kOpen);
    MenuLib_DrawFilledWindow(p.x, p.y, p.width, p.height);
    // The title bar grows to 30 pixels as the list opens and shrinks away again in a preview.
    const float b = l->preview > 0.0f ? 30.0f * (1.0f - preview_f) : 30.0f * open_f;
    const int32_t bar_y = p.y + 7 + int32_t(b);
    // Early in the opening the window can be too low for the bar, so the height is held at 0 or
    // more.
    const int32_t bar_h = std::max(0, p.y + p.height - 17 - bar_y);
    MenuLib_DrawScrollBar(p.x + 7, bar_y, 19, bar_h, l->open >= kOpen ? l->eased_scroll / 8.0f : 0.0f, 0.2f);
    const uint32_t title = 0x2840A0FFu;
    MenuLib_DrawGradientQuad(p.x + 7, p.y + 7, p.width - 17, int32_t(b), 0, title, title);
    MenuLib_SetScissorInsideFrame(&p);
    // The rows: sliding in from the right as the list opens, the cursor row alone in a preview.
    const float f = l->preview > 0.0f ? 1.0f : open_f;
    const int32_t right = p.x + p.width - 8;
    const float frac = l->eased_scroll - std::floor(l->eased_scroll);
    for (int32_t k = 0; k < kTeamListRows; k++) {
        const TeamPanel* row = RowAt(l, k);
        const bool is_cursor = k == l->row;
        if (l->preview > 0.0f && !is_cursor) {
            continue;
        }
        float row_f = f;
        if (l->state == kTeamListDeleteAnim && is_cursor) {
            // Runs the opening slide backwards, so the deleted row leaves to the right.
            row_f = 1.0f - MenuLib_Ease2(l->delete_anim / kOpen);
        }
        int32_t x = kRowX + int32_t((1.0f - row_f) * float(right - kRowX));
        // The fraction shifts the rows by part of a step: at a scroll of 3.875 the top row is team
        // 3 at 128 - 166 * 0.875, about -17, mostly out of view.
        float y = 128.0f + float(kRowStep) * (float(k) - frac);
        if (l->preview > 0.0f) {
            y += (101.0f - y) * preview_f;
        }
        // The rows below the deleted one rise by a full step of 166 and end where the reloaded
        // rows will stand.
        if (l->state == kTeamListDeleteAnim && k > l->row) {
            y -= float(kRowStep) * MenuLib_Ease1(l->delete_anim / kOpen);
        }
        if (l->state == kTeamListClosing && l->mode == 0 && l->cancelled == 0 && is_cursor) {
            x = kRowX;
            // The taken row leaves the list on its own: it travels to y 91, where the source
            // chooser's bar and panel frame sit, or to -143, one panel height above the screen.
            y += ((l->last != 0 ? -143.0f : 91.0f) - y) * (1.0f - l->open / kOpen);
        }
        if (y + 143.0f < float(p.y) || y > float(p.y + p.height)) {
            continue;
        }
        // Once its first member is emptied the row no longer counts as holding a team, so this
        // keeps it drawn as a panel until the animation ends.
        const bool deleting = is_cursor && (l->state == kTeamListDeleteAnim || l->state == kTeamListDeleting);
        if (HoldsTeam(row) || deleting) {
            PartyPanelLook look{};
            look.registration = -1;
            look.alpha = 1.0f;
            look.cursor = l->state == kTeamListPreview && is_cursor ? 1 : 0;
            MenuLib_DrawPartyPanel(x, int32_t(y), &row->party, look);
        } else {
            MenuLib_DrawEmptyPartyPanel(x, int32_t(y), 1.0f);
        }
    }
    // The range test relies on the order of the state numbers. The corners follow the eased row,
    // so halfway through a glide they are at 128 + 83 - 2 = 209.
    if ((l->state >= kTeamListInput && l->state <= kTeamListScroll) || l->state == kTeamListQuestion) {
        const int32_t cy = 128 + int32_t(float(kRowStep) * l->eased_row) - 2;
        const uint8_t corners[3] = {255, 230, 40};
        const uint8_t marks[3] = {150, 150, 90};
        const bool asking = l->state == kTeamListMenu || l->state == kTeamListQuestion;
        MenuLib_DrawCursorCorners(kRowX - 2, cy, 470 + 4, 146, asking ? marks : corners);
    }
    // The clipping to the window has to end before the header text, which is placed from the
    // window's top edge and would still be cut by it.
    MenuLib_SetFullScreenScissor();
    if (b > 3.0f) {
        const char* cup = "";
        const EntrySetup* entry = EntrySelect_Entry(l->screen);
        if (entry != nullptr && entry->rules != nullptr) {
            const RulesRecord* r = entry->rules;
            // The message number is stored as two bytes, high one first: 1 and 44 give 300.
            const char* t = Msg_Get(15, int16_t(r->extra[0] << 8 | r->extra[1]));
            cup = t != nullptr ? t : "";
        }
        // A period of 0 or less falls back to 60, which keeps the division below defined.
        const int32_t period = gMenuPromptPeriod > 0 ? gMenuPromptPeriod : 60;
        const float s = 0.5f + 0.5f * std::sin(6.2831855f * l->phase / float(period));
        const char* title_text = Msg_Get(15, l->mode == 0 ? 86 : l->mode == 1 ? 76 : 85);
        Text_Begin();
        Text_SetFont(8, 0);
        Text_SetColor(255, 255, 255, int32_t(255.0f * open_f));
        Msg_SetStringVar(20, cup);
        char header[128] = {};
        const char* formatted = Msg_FormatInto(header, sizeof header, 15, 77);
        Text_DrawAlignedFormat(p.x + p.width - 24, p.y - 16 + int32_t(b), 2, "%s", formatted != nullptr ? formatted : "");
        // Only blue follows the wave, so the title pulses between white and yellow.
        Text_SetColor(255, 255, int32_t(255.0f * s), int32_t(255.0f * open_f));
        Text_DrawFormat(p.x + 20, p.y - 16 + int32_t(b), "%s", title_text != nullptr ? title_text : "");
        Text_End();
    }
}
