// The entry select's source chooser: the slots read every frame, the places offered, the cursor's
// moves by the table and by angle, input with its notices, the place, the title bar and the
// places window.
#include "fragments/entry_select/source_picker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "fragments/entry_select/entry_menus.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/input.h"
#include "gbcart/gbcart.h"
#include "pending/pending.h"
#include "sound/game_sound.h"
#include "fragments/entry_select/entry_select_hooks.h"

namespace {

// Runs the chooser as a state machine. Open and Start set it up, Update rereads the four slots and
// steps the opening, notice, input and closing states, and GetResult reports the outcome a few
// updates after the close. One open amount from 0 to 16 drives the window's place, the title bar
// and the fade of the contents. Open comes before Start, which relies on the has_box,
// rental_place, colour and background stored there. When a rectangle list is used, Update must run
// before Draw, because Draw looks up the keys that Update added.
constexpr float kOpen = 16.0f;
constexpr float kPi = 3.1415927f;
// The angles of up, right, down and left, in the order of SourcePlace's next. Screen y grows
// downwards, so up is the negative quarter turn.
constexpr float kDirections[4] = {-1.570796f, 0.0f, 1.570796f, 3.141593f};

// The positions suit a window whose corner is at 58, 165; Draw swaps that corner for the window's
// present one, so the contents travel with it. Following one direction through the table never
// comes back to a place already passed, and that is what ends the loop in SourcePicker_Move, so a
// changed row has to keep it. Up and down are not mirror images: 2 and 3 both lead down to 6, but
// 6 leads up to 2.
const SourcePlace kPlaces[kSourcePlaces] = {
    {104, 193, -1, -1, 134, 265, {-1, 1, 4, -1}}, {228, 193, -1, -1, 258, 265, {-1, 2, 5, 0}},
    {352, 193, -1, -1, 382, 265, {-1, 3, 5, 1}}, {476, 193, -1, -1, 506, 265, {-1, -1, 6, 2}},
    {126, 322, 9, 53, 164, 385, {0, 5, -1, -1}}, {276, 322, 9, 54, 314, 385, {1, 6, -1, 4}},
    {423, 320, 8, 55, 471, 385, {2, -1, -1, 5}},
};

const uint8_t kParticipantTabs[4][3] = {{140, 140, 255}, {60, 210, 90}, {255, 100, 70}, {255, 240, 0}};

// Works out both ends of the movement by asking SourcePicker_Place about two copies, one with the
// open amount at 0 and one at 16. Place picks the closed end by the state, so callers set the new
// state before calling this.
void SourcePicker_ReportMove(const SourcePicker* s, bool opening) {
    SourcePicker a = *s;
    a.open = 0.0f;
    SourcePicker b = *s;
    b.open = kOpen;
    const ScreenRect closed = SourcePicker_Place(&a);
    const ScreenRect open = SourcePicker_Place(&b);
    if (opening) {
        func_81609A90(&closed, &open);
    } else {
        func_81609A90(&open, &closed);
    }
}

// The result goes straight to a %s format, so a missing message becomes an empty string instead of
// a null pointer.
const char* Text(int32_t file, int32_t entry) {
    const char* t = Msg_Get(file, entry);
    return t != nullptr ? t : "";
}

// The empty case is tested first because the cursor is -1 by then and names no slot.
const ChoiceMenu* NoticeFor(const SourcePicker* s) {
    if (s->selectable == 0) {
        return EntrySelect_GetMenu(kMenuNothingSelectable);
    }
    if (s->cursor >= 0 && s->cursor <= 3 && s->status[s->cursor] == 6) {
        return EntrySelect_GetMenu(kMenuSlotUnreadable);
    }
    return EntrySelect_GetMenu(kMenuSlotError);
}

uint32_t Rgba(const uint8_t* c, float alpha) {
    return uint32_t(c[0]) << 24 | uint32_t(c[1]) << 16 | uint32_t(c[2]) << 8 |
           uint32_t(std::clamp(alpha, 0.0f, 1.0f) * 255.0f);
}

}  // namespace

// An index out of range is pulled to the nearest row, so -1 gives the row of place 0 and not an
// error.
const SourcePlace& SourcePicker_GetPlace(int32_t place) {
    return kPlaces[std::clamp(place, 0, kSourcePlaces - 1)];
}

float TeamSelect_Atan2(float dy, float dx) {
    if (dx == 0.0f) {
        return dy > 0.0f ? 1.5707963f : dy < 0.0f ? -1.5707963f : 0.0f;
    }
    const float x = dy / dx;
    const float x2 = x * x;
    // x / (1 + x^2 / (3 + 4 x^2 / (5 + ... + 196 x^2 / 29)))
    float d = 29.0f;
    // Works from the innermost term outwards, with d starting as the last denominator. Each pass
    // adds a non-negative term to a positive one, so d stays positive and the divisions are sound
    // for finite input.
    for (int32_t n = 14; n >= 1; n--) {
        d = float(2 * n - 1) + float(n * n) * x2 / d;
    }
    float a = x / d;
    // The quotient loses the quadrant, so a half turn is added for points on the left. From place
    // 1 to place 0, dy is 0 and dx is 134 - 258 = -124, which gives pi, the angle of the left
    // direction.
    if (dx < 0.0f) {
        a += dy >= 0.0f ? kPi : -kPi;
    }
    return a;
}

// Fills the per-slot arrays from the cartridges and then derives selectable. The registering,
// has_box and rental_place fields have to be current before the call, since the flag depends on
// them.
void SourcePicker_ReadSlots(SourcePicker* s) {
    for (int32_t slot = 0; slot < 4; slot++) {
        s->status[slot] = uint8_t(MenuLib_CheckSlotCartError(slot, 4));
        if (s->status[slot] == 0) {
            uint16_t id = 0;
            char name[12] = {};
            GbCart_CopyTrainerIdAndName(slot, &id, name);
            // The precision stops at 11 characters, which leaves room for the terminator in the 12
            // bytes.
            std::snprintf(s->names[slot], sizeof s->names[slot], "%.11s", name);
            // The id is kept in a signed field, so 40000 is stored as -25536; Draw casts it back
            // to unsigned before printing.
            s->ids[slot] = int16_t(id);
            s->icons[slot] = MenuLib_GetSlotCartIconIndex(slot);
        } else if (s->status[slot] == 2 || s->status[slot] == 3) {
            s->names[slot][0] = 0;
            s->ids[slot] = -1;
            s->icons[slot] = 7;
        } else {
            // For the other statuses only the icon is refreshed. The name and id keep their
            // earlier values, and Draw does not show them unless the status is 0.
            s->icons[slot] = MenuLib_GetSlotCartIconIndex(slot);
        }
    }
    bool any = s->rental_place != 0 || (s->has_box != 0 && s->registering == 0);
    for (uint8_t st : s->status) {
        // Only status 2 rules a slot out here. A slot with an error still counts, so the cursor
        // can stand on it and A can bring up its notice.
        any = any || st != 2;
    }
    s->selectable = any ? 1 : 0;
}

// Answers false for -1 and for any other number outside the table, so callers may pass a cursor
// that names no place.
bool SourcePicker_IsValid(const SourcePicker* s, int32_t place) {
    if (place >= 0 && place <= 3) {
        return s->status[place] != 2;
    }
    if (place == kSourceBoxPlace || place == kSourceRegisterPlace) {
        return s->has_box != 0 && s->registering == 0;
    }
    return place == kSourceRentalPlace && s->rental_place != 0;
}

// Leaves a valid cursor alone. Otherwise it prefers the first usable slot, then the first slot
// that is merely not left out, then the box, then the rentals. With nothing selectable the cursor
// is not touched, so it can stay at -1.
void SourcePicker_ValidateCursor(SourcePicker* s) {
    if (s->selectable == 0 || SourcePicker_IsValid(s, s->cursor)) {
        return;
    }
    for (int32_t slot = 0; slot < 4; slot++) {
        if (s->status[slot] == 0) {
            s->cursor = slot;
            return;
        }
    }
    for (int32_t slot = 0; slot < 4; slot++) {
        if (s->status[slot] != 2) {
            s->cursor = slot;
            return;
        }
    }
    // Selectable is set and no slot qualified, so if the box is not on offer the rentals must be.
    s->cursor = s->has_box != 0 && s->registering == 0 ? kSourceBoxPlace : kSourceRentalPlace;
}

// Tries the table first and falls back on geometry when the table leads nowhere. Getting p back
// means no move, which the caller uses to stay silent.
int32_t SourcePicker_Move(const SourcePicker* s, int32_t p, int32_t d) {
    int32_t q = kPlaces[p].next[d];
    // Steps over places not on offer in the same direction: right from 0 with slot 1 left out
    // reaches 2.
    while (q >= 0 && !SourcePicker_IsValid(s, q)) {
        q = kPlaces[q].next[d];
    }
    if (q >= 0 && q != p && SourcePicker_IsValid(s, q)) {
        return q;
    }
    int32_t best = -1;
    float best_diff = 0.0f, best_distance = 0.0f;
    for (int32_t c = 0; c < kSourcePlaces; c++) {
        if (c == p) {
            continue;
        }
        // The rentals are the last index, so leaving the loop here skips nothing else.
        if (c == kSourceRentalPlace && s->rental_place == 0) {
            break;
        }
        if (!SourcePicker_IsValid(s, c)) {
            continue;
        }
        const float dx = float(kPlaces[c].label_x - kPlaces[p].label_x);
        const float dy = float(kPlaces[c].label_y - kPlaces[p].label_y);
        float diff = TeamSelect_Atan2(dy, dx) - kDirections[d];
        // Brings the difference back into half a turn either way, because left sits at the seam of
        // the angle range. Left from place 6 to place 0 has dx -337 and dy -120, an angle of about
        // -2.80; taking off pi gives -5.94, and the wrap turns that into 0.34.
        if (diff > kPi) {
            diff -= 6.2831855f;
        } else if (diff < -kPi) {
            diff += 6.2831855f;
        }
        diff = std::fabs(diff);
        const float distance = dx * dx + dy * dy;
        // The smallest angle wins, and distance counts only between angles that agree within
        // 0.0001. In registration mode, left from place 6 therefore goes to slot 0 at 0.34 and not
        // to the nearer slot 2 at 0.93, if both are on offer.
        if (best < 0 || diff < best_diff - 0.0001f ||
            (std::fabs(diff - best_diff) <= 0.0001f && distance < best_distance)) {
            best = c;
            best_diff = diff;
            best_distance = distance;
        }
    }
    return best >= 0 && best_diff < 1.5707964f ? best : p;
}

// The colour and background are kept as pointers and not copied, so both must outlive the
// chooser's use. Update steps the colour through its pointer, and Draw reads the background as
// 16-bit data.
void SourcePicker_Open(SourcePicker* s, int32_t has_box, int32_t rental_place, uint8_t* colour,
                       const void* background) {
    EntrySelect_ChoiceReset(&s->choice);
    s->state = kSourceHidden;
    s->open = 0.0f;
    s->registering = 0;
    s->hidden_frames = 0;
    s->has_box = has_box;
    s->rental_place = rental_place;
    s->colour = colour;
    s->background = background;
    SourcePicker_ReadSlots(s);
    SourcePicker_ValidateCursor(s);
}

void SourcePicker_Start(SourcePicker* s, int32_t port, int32_t initial, int32_t controller_byte, int32_t participant,
                        int32_t first_time, const ScreenRect* closed, const ScreenRect* open, int32_t registering,
                        int32_t box_teams) {
    s->port = uint8_t(port);
    s->controller_byte = int8_t(controller_byte);
    s->participant = uint8_t(participant);
    s->first_time = first_time;
    s->closed_place = closed != nullptr ? *closed : *MenuLib_GetStyleEntry(7);
    s->open_place = open != nullptr ? *open : *MenuLib_GetStyleEntry(7);
    // Stored ahead of ReadSlots and ValidateCursor, because registration mode takes the box places
    // off the offer and so changes both the flag and the cursor's fallback.
    s->registering = registering;
    s->box_teams = box_teams;
    SourcePicker_ReadSlots(s);
    // An initial place out of range becomes -1, which ValidateCursor then replaces if there is
    // anything to choose.
    s->cursor = initial >= 0 && initial < kSourcePlaces ? initial : -1;
    SourcePicker_ValidateCursor(s);
    if (first_time != 0) {
        Sound_PlayEventEffect(kSoundEventWindowInLeft);
    }
    // Only a hidden window starts from nothing; one caught while closing opens again from its
    // present amount.
    if (s->state == kSourceHidden) {
        s->open = 0.0f;
    }
    s->state = kSourceOpening;
    SourcePicker_ReportMove(s, true);
}

// Leaves the cursor as it is, so GetResult will later report the place it stood on.
void SourcePicker_Close(SourcePicker* s) {
    if (s->state == kSourceHidden) {
        s->open = 0.0f;
    }
    s->state = kSourceClosing;
    SourcePicker_ReportMove(s, false);
}

int32_t SourcePicker_GetResult(const SourcePicker* s) {
    // The update that finishes the close sets the counter to 0 and each later one adds 1, so the
    // result appears after the third update that follows.
    if (s->state != kSourceClosed || s->hidden_frames < 3) {
        return -2;
    }
    return s->selectable != 0 ? s->cursor : -1;
}

void SourcePicker_HandleInput(SourcePicker* s, uint16_t pressed, uint16_t buttons) {
    s->open = kOpen;
    if (s->selectable == 0) {
        Sound_PlayEventEffect(kSoundEventRefused);
        s->state = kSourceNotice;
        // With the cursor at -1 and nothing selectable, Update turns the answered notice into a
        // close, and the result is -1.
        s->cursor = -1;
        return;
    }
    // A cursor that names no place is given one first, and the directions are ignored for this
    // frame because Move needs a valid row to start from.
    if (s->cursor < 0) {
        s->cursor = 0;
        SourcePicker_ValidateCursor(s);
    } else {
        // The masks follow the order of next. The first one held wins, so up with right counts as
        // up, even when up leads nowhere.
        static const uint16_t kPad[4] = {0x0800, 0x0100, 0x0400, 0x0200};
        for (int32_t d = 0; d < 4; d++) {
            if ((buttons & kPad[d]) != 0) {
                const int32_t to = SourcePicker_Move(s, s->cursor, d);
                if (to != s->cursor) {
                    s->cursor = to;
                    Sound_PlayEventEffect(kSoundEventCursor);
                }
                break;
            }
        }
    }
    // A is taken from the newly pressed word, while the directions and B also accept repeats.
    if ((pressed & 0x8000) != 0) {
        // An unusable slot is never taken. Statuses 3 and 6 lead to a notice and the rest do
        // nothing; the return also keeps a B press in the same frame from closing the window.
        if (s->cursor >= 0 && s->cursor <= 3 && s->status[s->cursor] != 0) {
            if (s->status[s->cursor] == 3 || s->status[s->cursor] == 6) {
                s->state = kSourceNotice;
            }
            return;
        }
        Sound_PlayEventEffect(kSoundEventPickerClose);
        s->state = kSourceClosing;
        SourcePicker_ReportMove(s, false);
    } else if ((buttons & 0x4000) != 0) {
        s->state = kSourceClosing;
        SourcePicker_ReportMove(s, false);
        s->cursor = -1;
        Sound_PlayEventEffect(kSoundEventBack);
    }
}

void SourcePicker_Update(SourcePicker* s, MenuRectList* lists) {
    const float t = MenuLib_GetTime60();
    // Read before the input is handled, so a slot whose cartridge went since the last update no
    // longer has status 0 when A is tested.
    SourcePicker_ReadSlots(s);
    const uint8_t state_before = s->state;
    switch (s->state) {
        case kSourceOpening:
            s->open += t;
            if (s->open >= kOpen) {
                s->open = kOpen;
                s->state = kSourceInput;
            }
            break;
        case kSourceNotice:
            if (EntrySelect_ChoicePoll(&s->choice, NoticeFor(s), s->port, -1) != 0) {
                s->state = s->selectable != 0 ? kSourceInput : kSourceClosing;
            }
            break;
        case kSourceInput: {
            InputPad* pad = s->port < 4 ? Input_PlayerPad[s->port] : nullptr;
            // The check on the port above keeps the pad array in range. When the hook answers
            // nonzero, the pad's words are cleared before the chooser reads its input.
            if (pad != nullptr && EntrySelectHooks_MemoryScreenFrame(s->port) != 0) {
                pad->pressed = 0;
                pad->repeat = 0;
            }
            SourcePicker_HandleInput(s, Input_Pressed(s->port), Input_Repeated(s->port));
            if (s->cursor >= 0 && !SourcePicker_IsValid(s, s->cursor)) {
                SourcePicker_ValidateCursor(s);
            }
            break;
        }
        case kSourceClosing:
            s->open -= t;
            if (s->open <= 0.0f) {
                s->open = 0.0f;
                s->state = kSourceClosed;
                s->hidden_frames = 0;
            }
            break;
        case kSourceClosed:
            s->open = 0.0f;
            // Stops at 255, since a wrap to 0 would make GetResult answer -2 again.
            if (s->hidden_frames < 255) {
                s->hidden_frames++;
            }
            break;
        default: break;
    }
    bool colour = false;
    if (s->colour != nullptr) {
        colour = MenuLib_StepColorToward(s->colour, MenuLib_GetPlayerColour(s->participant));
    }
    if (lists != nullptr) {
        const uint32_t key = uint32_t(reinterpret_cast<uintptr_t>(s));
        const bool animated = s->state == kSourceOpening || s->state == kSourceClosing || s->state != state_before;
        // The strip is fixed and holds the bar's whole range in height: the background piece
        // starts at 91 - 17 = 74, and the bar at its tallest ends at 91 + 143 = 234. It is also
        // marked in the frame of a state change, not only while moving.
        MenuLib_AddRect(lists, key + 1, animated || colour ? 1 : 0, 0, 74, 640, 161);
        const ScreenRect p = SourcePicker_Place(s);
        MenuLib_AddRect(lists, key + 2, 1, p.x, p.y, p.width, p.height);
    }
    EntrySelect_ChoiceUpdate(&s->choice, lists);
}

ScreenRect SourcePicker_Place(const SourcePicker* s) {
    ScreenRect closed = s->closed_place;
    // While closing, the far end depends on what was chosen, so the window runs into the next one:
    // style 1 is where the team list stands open, and style 3 is the place TeamBuilding_Open gives
    // the box list. Despite its name, open_place is used for backing out.
    if (s->state == kSourceClosing || s->state == kSourceClosed) {
        switch (s->cursor) {
            case 4: closed = *MenuLib_GetStyleEntry(1); break;
            case 5: closed = *MenuLib_GetStyleEntry(2); break;
            case -1: closed = s->registering == 0 ? s->open_place : *MenuLib_GetStyleEntry(2); break;
            default: closed = *MenuLib_GetStyleEntry(3); break;
        }
    }
    ScreenRect r;
    MenuLib_LerpRect(&r, &closed, MenuLib_GetStyleEntry(0), MenuLib_Ease1(s->open / kOpen));
    return r;
}

void SourcePicker_Draw(SourcePicker* s, const MenuRectList* lists) {
    const uint32_t key = uint32_t(reinterpret_cast<uintptr_t>(s));
    auto marked = [&](uint32_t k) { return lists == nullptr || MenuLib_IsRectMarked(lists, k) != 0; };
    const float f = s->open / kOpen;
    if (s->state != kSourceHidden && marked(key + 1)) {
        // The title bar: sliding in and out, or turning into the team panel's frame.
        ScreenRect bar{85, 91, 473, 61};
        // The bar slides in from the left on the first opening and out to the right for the box
        // places or a back-out. On a later opening, and when a slot or the rentals were taken, it
        // changes height instead. The comparisons with kSourceClosing rely on closing and closed
        // being the highest states.
        const bool slides = (s->first_time != 0 || s->state != kSourceOpening) &&
                            (s->cursor == -1 || s->cursor == 4 || s->cursor == 5 || s->state < kSourceClosing);
        if (slides) {
            const ScreenRect out = s->state >= kSourceClosing ? ScreenRect{640, 91, 473, 61}
                                                              : ScreenRect{-473, 91, 473, 61};
            MenuLib_LerpRect(&bar, &out, &bar, MenuLib_Ease2(f));
        } else {
            const ScreenRect panel{85, 91, 473, 143};
            const ScreenRect thin{85, 91, 473, 61};
            // The height changes over the last 7 units of the open amount: at 9 the bar is 143
            // high, at 12.5 the easing is given 0.5, and at 16 it is 61.
            MenuLib_LerpRect(&bar, &panel, &thin, MenuLib_Ease4((s->open - 9.0f) / 7.0f));
        }
        if (s->background != nullptr) {
            MenuLib_DrawBackgroundRect(static_cast<const uint16_t*>(s->background), 0, bar.y - 17, 640, 17);
        }
        const uint8_t white[3] = {255, 255, 255};
        const uint8_t reg_bar[3] = {255, 190, 220};
        const uint8_t reg_tab[3] = {255, 160, 255};
        const uint8_t* bar_colour = s->registering != 0 ? reg_bar : s->colour != nullptr ? s->colour : white;
        const uint8_t* tab = s->registering != 0 ? reg_tab : kParticipantTabs[s->participant & 3];
        MenuLib_DrawGradientQuad(bar.x - 6, bar.y - 9, 289, 40, 0, Rgba(tab, 1.0f), Rgba(tab, 1.0f));
        MenuLib_DrawGradientQuad(bar.x, bar.y, bar.width, bar.height, 0, Rgba(bar_colour, 1.0f),
                                 Rgba(bar_colour, 0.8f));
        if (s->registering != 0) {
            // Shows the number the new team would take, so 5 when the box holds four.
            MenuLib_DrawCountBubble(bar.x - 1, bar.y - 18, s->box_teams + 1, 1.0f);
        } else {
            MenuLib_DrawBadge(bar.x - 1, bar.y - 18, s->controller_byte, white, 1.0f);
        }
        Text_Begin();
        Text_SetFont(16, 0);
        Text_SetColor(255, 255, 255, int32_t(255.0f * MenuLib_Ease2(f)));
        Text_DrawAlignedFormat(bar.x + 235, bar.y + 17, 1, "%s", Text(15, s->registering != 0 ? 52 : 51));
        Text_End();
    }
    if (s->state == kSourceHidden || !marked(key + 2)) {
        // The notice is a window of its own, so it is still drawn when the chooser's own area is
        // skipped.
        EntrySelect_ChoiceDraw(&s->choice, lists);
        return;
    }
    const ScreenRect p = SourcePicker_Place(s);
    MenuLib_DrawFilledWindow(p.x, p.y, p.width, p.height);
    const float eased = MenuLib_Ease1(f);
    // The contents appear in the last tenth of the eased opening: 0.9 gives 0, 0.95 gives a half
    // and 1 gives full alpha.
    const float alpha = eased > 0.9f ? (eased - 0.9f) * 10.0f : 0.0f;
    for (int32_t place = 0; place < kSourcePlaces; place++) {
        if (!SourcePicker_IsValid(s, place)) {
            continue;
        }
        const SourcePlace& row = kPlaces[place];
        const int32_t icon = place <= 3 ? s->icons[place] : row.icon;
        MenuLib_DrawIconFaded(p.x + row.icon_x - 58, p.y + row.icon_y - 165, icon, 0, alpha);
    }
    Text_Begin();
    Text_SetFont(16, 0);
    Text_SetColor(255, 255, 255, int32_t(255.0f * alpha));
    if (s->state == kSourceClosed && s->cursor >= 0 && s->cursor <= 3) {
        Text_DrawAlignedFormat(320, 361, 1, "%s", Text(15, 94));
    }
    Text_SetFont(8, 0);
    Text_SetLineSpacing(24);
    for (int32_t place = 0; place < kSourcePlaces; place++) {
        if (!SourcePicker_IsValid(s, place)) {
            continue;
        }
        const SourcePlace& row = kPlaces[place];
        const int32_t x = p.x + row.label_x - 58;
        const int32_t y = p.y + row.label_y - 165;
        if (place == kSourceRentalPlace) {
            Text_DrawAlignedFormat(x, y, 1, "%s", Text(15, s->registering != 0 ? 56 : 55));
        } else if (place >= 4) {
            Text_DrawAlignedFormat(x, y, 1, "%s", Text(15, row.message));
        } else if (s->status[place] == 0) {
            // One byte longer than the stored name and zeroed, so the copy is terminated whatever
            // the 12 bytes hold.
            char name[13] = {};
            std::memcpy(name, s->names[place], sizeof s->names[place]);
            Text_DrawAlignedFormat(x, y, 1, "%s", name);
            Text_DrawAlignedFormat(x, y + 24, 1, "%s %05d", Text(13, 9), int32_t(uint16_t(s->ids[place])));
        } else if (s->status[place] == 6) {
            Text_DrawAlignedFormat(x, y, 1, "%s", Text(23, 64));
            Text_DrawAlignedFormat(x, y + 24, 1, "%s %s", Text(13, 9), Text(23, 65));
        }
    }
    if (s->registering == 0 && s->has_box != 0) {
        Msg_SetNumberVar(4, s->box_teams);
        char line[128] = {};
        const char* text = Msg_FormatInto(line, sizeof line, 15, 92);
        Text_DrawAlignedFormat(221, 365, 2, "%s", text != nullptr ? text : "");
    }
    Text_End();
    // The test of the cursor guards the table, which has no row for -1.
    if (eased > 0.98f && s->selectable != 0 && s->cursor >= 0) {
        const SourcePlace& row = kPlaces[s->cursor];
        MenuLib_DrawBobbingPointer(p.x + row.icon_x - 78, p.y + row.icon_y - 135, &s->pointer_phase);
    }
    EntrySelect_ChoiceDraw(&s->choice, lists);
}
