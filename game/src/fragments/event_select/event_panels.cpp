// fragment24: the twenty panels (records, geometry by type, slide-in, move and slide-out), the
// slide sounds, the message box's cross-fade and the redraw regions.
//
// The panels by type (home, size, offsets, colours, region tags), slide-in, move and slide-out with
// one slide sound per direction and frame (a length of 0 ends at once), the message box's
// cross-fade, the region list with its "FULL" row, and the category panels dimmed when a player
// cannot enter them.
#include <algorithm>
#include <cstring>

#include "fragments/event_select/event_select.h"
#include "fragments/menu_library/menu_library.h"
#include "game_link.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "sound/game_sound.h"

namespace {

// Packs four characters with the first in the highest byte: "FULL" becomes 0x46554C4C. The casts
// through uint8_t keep a signed char from spreading its sign bit over the other bytes.
constexpr uint32_t Tag(const char (&t)[5]) {
    return uint32_t(uint8_t(t[0])) << 24 | uint32_t(uint8_t(t[1])) << 16 | uint32_t(uint8_t(t[2])) << 8 |
           uint32_t(uint8_t(t[3]));
}

constexpr uint32_t kFullTag = Tag("FULL");

// Entries go to offsets 0 to 3 and exits to 4 to 7, the same numbers that the slide functions take
// as direction and exit. Neither list may hold more than four.
void SetOffsets(EventPanel* p, std::initializer_list<EventPoint> entries, std::initializer_list<EventPoint> exits) {
    int32_t i = 0;
    for (const EventPoint& e : entries) {
        p->offsets[i++] = e;
    }
    i = 4;
    for (const EventPoint& e : exits) {
        p->offsets[i++] = e;
    }
}

void SameOffsets(EventPanel* p, EventPoint entry, EventPoint exit) {
    SetOffsets(p, {entry, entry, entry, entry}, {exit, exit, exit, exit});
}

void Colour(EventPanel* p, const uint8_t* rgb) {
    std::memcpy(p->colour, rgb, 3);
}

// Width of the widest text from first to last, both included. Missing texts are passed over, and 0
// is returned if none exists.
int16_t WidestMessage(int32_t first, int32_t last) {
    int32_t widest = 0;
    for (int32_t e = first; e <= last; e++) {
        if (const char* text = Msg_Get(27, e)) {
            widest = std::max(widest, Text_MeasureString(8, 0, text));
        }
    }
    return int16_t(widest);
}

void PlaySlideSound(EventSelectMachine* m, EventPoint offset, int32_t negative_sound, int32_t positive_sound) {
    // Vertical slides are silent; only sideways ones have a sound, chosen by the sign of x.
    if (offset.y != 0) {
        return;
    }
    // Slides in and out share these two flags, so whichever starts first in a frame takes the
    // sound for its side.
    bool& played = offset.x < 0 ? m->slide_sound_negative : m->slide_sound_positive;
    if (!played) {
        played = true;
        Sound_PlayEventEffect(offset.x < 0 ? negative_sound : positive_sound);
    }
}

}  // namespace

// The place where the panel stands now: home moves only for the list heading, and the offset is
// zero at rest.
EventPoint EventSelect_PanelCorner(const EventPanel* p) {
    return EventPoint{int16_t(p->home.x + p->offset.x), int16_t(p->home.y + p->offset.y)};
}

// Wipes the panel and sets it up for its type, hidden at its first entry offset. Offsets are
// relative to home, with negative x to the left and negative y upwards.
void EventSelect_InitPanel(EventPanel* p, int32_t type, int32_t index) {
    std::memset(p, 0, sizeof *p);
    p->type = int16_t(type);
    p->index = int16_t(index);
    p->flags = kEventPanelSelectable | kEventPanelAvailable;
    switch (type) {
        case kEventPanelCategory: {
            static constexpr char kTags[5][5] = {"CUP0", "CUP1", "CUP2", "CUP3", "CUP4"};
            // The upper row comes in from the right and the lower row from the left; exit 4
            // carries each across to the other side, and entry 1 brings it back from there.
            const int16_t b = index < 3 ? 640 : -640;
            // Three columns 153 apart and two rows 138 apart: index 4 is column 1, row 1, so its
            // corner is (251, 220).
            p->home = {int16_t(98 + 153 * (index % 3)), int16_t(82 + 138 * (index / 3))};
            p->width = 141;
            p->height = 130;
            // Exit 5 goes upwards instead of sideways; StepList uses it for the chosen category
            // when a level class or custom set is accepted.
            SetOffsets(p, {{b, 0}, {int16_t(-b), 0}, {b, 0}, {b, 0}},
                       {{int16_t(-b), 0}, {0, -480}, {int16_t(-b), 0}, {int16_t(-b), 0}});
            p->tag = Tag(kTags[std::clamp(index, 0, 4)]);
            break;
        }
        case kEventPanelSettingsButton:
            // Fills the sixth place of the grid, after the five categories.
            p->home = {423, 240};
            p->width = 103;
            p->height = 90;
            SetOffsets(p, {{-640, 0}, {640, 0}, {-640, 0}, {-640, 0}}, {{640, 0}, {640, 0}, {640, 0}, {640, 0}});
            Colour(p, gEventSettingsColour);
            p->tag = Tag("CNFG");
            break;
        case kEventPanelMessage:
            p->home = {76, 358};
            p->width = 491;
            p->height = 88;
            SameOffsets(p, {0, 480}, {0, 480});
            Colour(p, gEventMessageColour);
            p->tag = Tag("MSSG");
            p->wanted = p->shown = 0;
            break;
        case kEventPanelSettingsTitle:
            p->home = {97, 139};
            p->width = 449;
            p->height = 46;
            SameOffsets(p, {0, -480}, {0, -480});
            Colour(p, gEventSettingsColour);
            p->tag = Tag("SPC1");
            break;
        case kEventPanelSettings:
            p->home = {97, 180};
            p->width = 449;
            p->height = 166;
            SameOffsets(p, {0, -480}, {0, -480});
            Colour(p, gEventSettingsColour);
            p->tag = Tag("SPC2");
            break;
        case kEventPanelLevelList:
            p->home = {255, 154};
            // Fits the four level-class texts, with 22 added to the widest.
            p->width = int16_t(WidestMessage(34, 37) + 22);
            p->height = 124;
            // Exit 4 drops the list downwards when an entry is accepted; exit 5 lifts it back up
            // when the player cancels.
            SetOffsets(p, {{0, -480}, {0, -480}, {0, -480}, {0, -480}}, {{0, 480}, {0, -480}, {0, 480}, {0, 480}});
            p->tag = Tag("CHLG");
            break;
        case kEventPanelCustomList:
            p->home = {255, 102};
            // Only the margin: the names are not known here, so EventSelect_BuildPanels puts in
            // the real width.
            p->width = 22;
            p->height = 228;
            SetOffsets(p, {{0, -480}, {0, -480}, {0, -480}, {0, -480}}, {{0, 480}, {0, -480}, {0, 480}, {0, 480}});
            p->tag = Tag("EDIT");
            break;
        case kEventPanelPlayer: {
            // The two players enter from opposite sides, the first from the right and the second
            // from the left.
            const int16_t w = index == 0 ? 640 : -640;
            p->home = {64, int16_t(index == 0 ? 87 : 239)};
            p->width = 515;
            p->height = 106;
            SetOffsets(p, {{w, 0}, {int16_t(-w), 0}, {w, 0}, {w, 0}},
                       {{int16_t(-w), 0}, {w, 0}, {int16_t(-w), 0}, {int16_t(-w), 0}});
            Colour(p, index == 0 ? gEventPlayer1Colour : gEventPlayer2Colour);
            p->tag = index == 0 ? Tag("VNT0") : Tag("VNT1");
            break;
        }
        case kEventPanelButton: {
            static constexpr char kTags[3][5] = {"BTL0", "BTL1", "BTL2"};
            // The left edges are 70, 241 and 412, which leaves 10 between buttons 161 wide.
            p->home = {int16_t(70 + 171 * index), 383};
            p->width = 161;
            p->height = 54;
            SameOffsets(p, {0, 480}, {0, 480});
            Colour(p, gEventButtonColour);
            p->tag = Tag(kTags[std::clamp(index, 0, 2)]);
            break;
        }
        case kEventPanelError:
            p->home = {120, 180};
            p->width = 404;
            p->height = 160;
            SameOffsets(p, {0, -480}, {0, -480});
            Colour(p, gEventErrorColour);
            p->tag = Tag("EROR");
            break;
        default: break;
    }
    // Kept apart from home because the move beside a list changes home; this copy is what brings
    // the panel back.
    p->saved_home = p->home;
    p->motion = kEventPanelHidden;
    p->offset = p->offsets[0];
    p->entry_in_use = p->offsets[0];
    p->exit_in_use = p->offsets[4];
}

// A row beyond the table's capacity is dropped silently, and EventSelect_FindRegion then returns
// null for its tag.
void EventSelect_AddRegion(EventSelectMachine* m, uint32_t tag, int16_t counter, int32_t left, int32_t top,
                           int32_t right, int32_t bottom) {
    if (m->region_count >= kEventRegionRows) {
        return;
    }
    // The record holds right and bottom before top, unlike the parameters, so the order here
    // matters.
    m->regions[m->region_count++] =
        EventRegion{tag, counter, int16_t(left), int16_t(right), int16_t(bottom), int16_t(top)};
}

EventRegion* EventSelect_FindRegion(EventSelectMachine* m, uint32_t tag) {
    for (int32_t i = 0; i < m->region_count; i++) {
        if (m->regions[i].tag == tag) {
            return &m->regions[i];
        }
    }
    return nullptr;
}

// Sets the scissor to the region and returns true, or returns false when there is nothing to draw.
bool EventSelect_ClipToRegion(EventRegion* r) {
    if (r == nullptr) {
        return false;
    }
    // A negative counter never changes and keeps the region live. A positive one is lowered before
    // the test, so 2 gives one successful call, when it becomes 1, and the next call makes it 0
    // and is refused, as are all later ones.
    if (r->counter > 0) {
        r->counter--;
    }
    if (r->counter == 0) {
        return false;
    }
    const int32_t left = std::clamp<int32_t>(r->left, 0, 639), right = std::clamp<int32_t>(r->right, 0, 639);
    const int32_t top = std::clamp<int32_t>(r->top, 0, 479), bottom = std::clamp<int32_t>(r->bottom, 0, 479);
    if (right < left || bottom < top) {
        return false;
    }
    // The edges are inclusive, hence the added 1: 0 to 639 is a width of 640.
    MenuLib_SetScissorNonNegative(left, top, right - left + 1, bottom - top + 1);
    return true;
}

void EventSelect_SetFullCounter(EventSelectMachine* m, int16_t counter) {
    if (EventRegion* r = EventSelect_FindRegion(m, kFullTag)) {
        r->counter = counter;
    }
}

int16_t EventSelect_GetFullCounter(const EventSelectMachine* m) {
    // Reads row 0 without a search, which relies on EventSelect_BuildPanels adding the full row
    // first.
    return m->region_count > 0 ? m->regions[0].counter : 0;
}

// Needs the names from EventSelect_InitState and the players from EventSelect_SetPlayers. Creates
// each panel with a region row of its own, then dims categories and stores the grid list.
void EventSelect_BuildPanels(EventSelectMachine* m) {
    if ((m->flags & kEventActive) == 0) {
        return;
    }
    m->region_count = 0;
    // Must stay the first row, because EventSelect_GetFullCounter looks only there.
    EventSelect_AddRegion(m, kFullTag, -1, 0, 0, 639, 479);
    int32_t slot = 0;
    // Takes the next free slot. The slot index is kept between calls, so panels lie in the order
    // they are added; null is returned when the table is full.
    auto add = [&](int32_t type, int32_t index) {
        while (slot < kEventPanelSlots && m->panels[slot].type != kEventPanelNone) {
            slot++;
        }
        if (slot >= kEventPanelSlots) {
            return static_cast<EventPanel*>(nullptr);
        }
        EventPanel* p = &m->panels[slot];
        EventSelect_InitPanel(p, type, index);
        // The counter of 0 makes EventSelect_ClipToRegion refuse the row until it is given
        // another.
        EventSelect_AddRegion(m, p->tag, 0, 0, 0, -1, -1);
        return p;
    };
    add(kEventPanelMessage, 0);
    add(kEventPanelSettingsTitle, 0);
    add(kEventPanelSettings, 0);
    for (int32_t c = 0; c < 5; c++) {
        add(kEventPanelCategory, c);
    }
    add(kEventPanelSettingsButton, 0);
    add(kEventPanelLevelList, 0);
    if (EventPanel* list = add(kEventPanelCustomList, 0)) {
        int32_t widest = 0;
        // Measures every slot, including the filler names of empty ones, so no row can be wider
        // than the panel's text area.
        for (int32_t i = 0; i < kEventCustomMax; i++) {
            widest = std::max(widest, Text_MeasureString(8, 0, m->custom_names[i]));
        }
        list->width = int16_t(widest + 22);
        if (m->custom_count == 0) {
            list->flags &= uint16_t(~kEventPanelAvailable);
        }
    }
    for (int32_t b = 0; b < 3; b++) {
        add(kEventPanelButton, b);
    }
    add(kEventPanelPlayer, 0);
    add(kEventPanelPlayer, 1);
    add(kEventPanelError, 0);
    // Categories 0-2 dim when a player cannot enter them, the custom sets' when there is none; a
    // dimmed category can still be chosen.
    for (int32_t c = 0; c < 5; c++) {
        EventPanel* p = EventSelect_FindPanel(m, kEventPanelCategory, c);
        bool dim = c == 4 && m->custom_count == 0;
        if (c <= 2) {
            const RulesRecord* rules = EventSelect_GetCategoryRules(c, 0);
            for (const EventPlayerView& v : m->views) {
                // Passing null for the marks asks only for the verdict. A player with a nonzero
                // status dims the category without a party check, and one without a party is not
                // checked.
                dim = dim || v.status != 0 ||
                      (v.party != nullptr && EventSelect_CheckParty(nullptr, nullptr, rules, v.count, v.party) != 0);
            }
        }
        if (p != nullptr && dim) {
            p->flags &= uint16_t(~kEventPanelAvailable);
        }
    }
    // The grid panels in a null-terminated list, used to bring the grid in and send it out as one.
    // The message box is left out because it has its own timing.
    int32_t n = 0;
    for (int32_t c = 0; c < 5; c++) {
        m->saved[n++] = EventSelect_FindPanel(m, kEventPanelCategory, c);
    }
    m->saved[n++] = EventSelect_FindPanel(m, kEventPanelSettingsButton, 0);
    m->saved[n] = nullptr;
}

// Returns null when no panel matches. The three start functions accept null, so a result can be
// passed to them directly.
EventPanel* EventSelect_FindPanel(EventSelectMachine* m, int32_t type, int32_t index) {
    for (EventPanel& p : m->panels) {
        if (p.type == type && p.index == index) {
            return &p;
        }
    }
    return nullptr;
}

void EventSelect_StartSlideIn(EventSelectMachine* m, EventPanel* p, int32_t direction) {
    // Only a hidden panel may start, which lets callers ask for a whole list without disturbing
    // panels already on screen.
    if (p == nullptr || p->motion != kEventPanelHidden) {
        return;
    }
    // Undoes an earlier move beside a list, so a category that left from there comes back in its
    // grid place.
    p->home = p->saved_home;
    // A direction outside 0 to 3 keeps the entry used last.
    if (direction >= 0 && direction <= 3) {
        p->entry_in_use = p->offsets[direction];
    }
    p->offset = p->entry_in_use;
    p->motion = kEventPanelSlidingIn;
    p->frame = 0;
    PlaySlideSound(m, p->entry_in_use, kSoundEventWindowInLeft, kSoundEventWindowInRight);
}

// Moves a shown panel beside the list or, with back set, to its saved home. This changes home
// itself, not the offset, so the new place holds once the move ends.
void EventSelect_StartMove(EventSelectMachine*, EventPanel* p, bool back) {
    if (p == nullptr || p->motion != kEventPanelShown) {
        return;
    }
    p->motion = kEventPanelMoving;
    p->frame = 0;
    const EventPoint target{gEventListTarget[0], gEventListTarget[1]};
    if (!back) {
        p->move_start = p->home;
        p->move_target = target;
    } else {
        p->move_start = p->home;
        p->move_target = p->saved_home;
    }
}

void EventSelect_StartSlideOut(EventSelectMachine* m, EventPanel* p, int32_t exit) {
    if (p == nullptr || p->motion != kEventPanelShown) {
        return;
    }
    // An exit outside 4 to 7 falls back to 4.
    p->exit_in_use = p->offsets[exit >= 4 && exit <= 7 ? exit : 4];
    p->motion = kEventPanelSlidingOut;
    p->frame = 0;
    PlaySlideSound(m, p->exit_in_use, kSoundEventWindowOutLeft, kSoundEventWindowOutRight);
}

// Advances one panel by one frame. The frame count is raised before it is compared, so a motion of
// n frames ends on the nth call, and the last frame sets the exact end value, free of rounding.
void EventSelect_AnimatePanel(EventSelectMachine* m, EventPanel* p) {
    if (p->type == kEventPanelNone) {
        return;
    }
    switch (p->motion) {
        case kEventPanelSlidingIn: {
            const int32_t n = gEventSlideInFrames, k = ++p->frame;
            if (k < n) {
                // The entry offset shrinks evenly: with 640 and 10 frames the first gives 640 - 64
                // = 576 and the ninth 64. Multiplying before dividing keeps the fraction from
                // being lost at each step.
                p->offset.x = int16_t(p->entry_in_use.x - k * p->entry_in_use.x / n);
                p->offset.y = int16_t(p->entry_in_use.y - k * p->entry_in_use.y / n);
            } else {
                p->motion = kEventPanelShown;
                p->offset = {0, 0};
            }
            break;
        }
        case kEventPanelMoving: {
            const int32_t n = gEventMoveFrames, k = ++p->frame;
            if (k < n) {
                p->home.x = int16_t(p->move_start.x + (p->move_target.x - p->move_start.x) * k / n);
                p->home.y = int16_t(p->move_start.y + (p->move_target.y - p->move_start.y) * k / n);
            } else {
                p->motion = kEventPanelShown;
                p->home = p->move_target;
            }
            break;
        }
        case kEventPanelSlidingOut: {
            const int32_t n = gEventSlideOutFrames, k = ++p->frame;
            if (k < n) {
                p->offset.x = int16_t(k * p->exit_in_use.x / n);
                p->offset.y = int16_t(k * p->exit_in_use.y / n);
            } else {
                p->motion = kEventPanelHidden;
                // Parks the hidden panel at its entry offset instead of where it left.
                p->offset = p->entry_in_use;
            }
            break;
        }
        default: break;
    }
    if (p->type == kEventPanelMessage) {
        // The message follows the grid cursor in every state, and also in the middle of a fade, so
        // the fade ends on the latest cell without starting a second one.
        p->wanted = m->grid_cursor;
        if (p->fading == 0 && p->wanted != p->shown) {
            p->fading = 1;
            p->fade_counter = 0;
            p->fade_alpha = 0;
        }
        if (p->fading != 0) {
            p->fade_counter++;
            if (p->fade_counter < gEventFadeFrames) {
                // With 10 frames the first step gives 255 / 10 = 25 and the ninth 229; the tenth
                // makes the wanted text the shown one and puts alpha back to 0.
                p->fade_alpha = int16_t(p->fade_counter * 255 / gEventFadeFrames);
            } else {
                p->fading = 0;
                p->fade_alpha = 0;
                p->shown = p->wanted;
            }
        }
    }
}

// True when every active panel is at rest on screen, and also for an empty list, so a state
// without panels does not wait forever.
bool EventSelect_AllShown(const EventSelectMachine* m) {
    for (EventPanel* const* p = m->active; *p != nullptr; p++) {
        if ((*p)->motion != kEventPanelShown) {
            return false;
        }
    }
    return true;
}

// The counterpart for leaving: a panel still sliding out counts as not hidden. An empty list is
// true here as well.
bool EventSelect_AllHidden(const EventSelectMachine* m) {
    for (EventPanel* const* p = m->active; *p != nullptr; p++) {
        if ((*p)->motion != kEventPanelHidden) {
            return false;
        }
    }
    return true;
}

// Looks for the terminating null among the first n entries and returns its address. For {A, B,
// null}, n = 3 gives the address of the third entry, while n = 2 gives nullptr because both
// entries are filled; n of 0 or less also gives nullptr.
EventPanel* const* EventSelect_NthEntry(EventPanel* const* list, int32_t n) {
    if (n <= 0) {
        return nullptr;
    }
    for (int32_t i = 0; i < n; i++) {
        if (list[i] == nullptr) {
            return &list[i];
        }
    }
    return nullptr;
}
