// fragment24: the panel machine. Ten states, stepped once a frame from the first controller's
// pad: entering the grid, the grid of five categories and the settings button, the settings
// editor, the level-class and custom-set lists, the confirmation with both parties, the error
// panel, the way out to the rule viewer and the final state whose decision the entry takes.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "fragments/balloons/balloons.h"
#include "fragments/event_select/event_select.h"
#include "game_link.h"
#include "kernel/assets.h"
#include "graphics/sprite.h"
#include "libultra/os_cont.h"
#include "sound/game_sound.h"

namespace {

// Message file number used for the help texts and for the filler name of an empty custom slot.
constexpr int32_t kMessageFile = 27;
// Files that EventSelect_InitState must load in full; if one of them fails the machine stays
// inactive.
constexpr uint16_t kSpriteFiles[] = {66, 65, 79, 27, 342, 246, 261, 262, 154, 333, 80, 71};

// The state lives in a 16-bit field, and kGrid and kConfirm are also stored in return_state, which
// tells EventSelect_Resume where to come back in. kIdle is entered only through
// EventSelect_InitState.
enum State : int16_t {
    kIdle = 0,
    kEntering = 1,
    kGrid = 2,
    kSettings = 3,
    kLevelList = 4,
    kCustomList = 5,
    kConfirm = 6,
    kError = 7,
    kLeaving = 8,
    kDone = 9,
};

// The one instance, handed out by EventSelect_Machine. Static storage starts it zeroed, so
// kEventActive is clear until EventSelect_InitState succeeds.
EventSelectMachine g_machine;

// Replaces the list that EventSelect_AllShown and EventSelect_AllHidden wait on. Null panels are
// dropped, because the lists end at their first null and a gap would hide what follows. The
// terminator takes one entry beyond the panels stored.
void SetActive(EventSelectMachine* m, std::initializer_list<EventPanel*> panels) {
    int32_t n = 0;
    for (EventPanel* p : panels) {
        if (p != nullptr && n < kEventPanelSlots) {
            m->active[n++] = p;
        }
    }
    m->active[n] = nullptr;
}

EventPanel* Find(EventSelectMachine* m, int32_t type, int32_t index = 0) {
    return EventSelect_FindPanel(m, type, index);
}

// Balloon 1's help text; a text that differs from the one shown replays the opening.
void SetHelp(int32_t entry) {
    // A negative entry, or one without text, leaves the balloon as it is.
    const char* text = entry >= 0 ? Msg_Get(kMessageFile, entry) : nullptr;
    if (text != nullptr && Balloon_SetText(1, text) != 0) {
        Balloon_Restart(1);
    }
}

// Only panels at rest on screen react: EventSelect_StartSlideOut ignores one that is hidden or
// already in motion, so the whole list can be passed without checking.
void SlideOutShown(EventSelectMachine* m, EventPanel* const* list, int32_t exit = 4) {
    for (EventPanel* const* p = list; *p != nullptr; p++) {
        EventSelect_StartSlideOut(m, *p, exit);
    }
}

// The message box is not in the saved list of grid panels, since it stays on screen beside the
// lists, so it has to be sent out separately.
void SlideOutSavedAndMessage(EventSelectMachine* m) {
    SlideOutShown(m, m->saved);
    EventSelect_StartSlideOut(m, Find(m, kEventPanelMessage), 4);
}

// Clears sub as well, because each state counts from 0 there: StepConfirm and StepError use it for
// their first-frame work, and kLeaving counts frames with it.
void Enter(EventSelectMachine* m, int16_t state) {
    m->state = state;
    m->sub = 0;
}

// The error code of a player's status: the first check knows only the missing controller, a
// choice every reason.
int16_t ChoiceCode(uint8_t status) {
    // Statuses 1 to 5 are passed through as their own code; 0 and anything above 5 give 0, meaning
    // no error.
    return status >= 1 && status <= 5 ? int16_t(status) : 0;
}

// Fills the error panel with both players' codes, whether or not there is an error, and returns
// true when neither has one. Callers go to EventSelect_EnterError on false.
bool ChoiceCheck(EventSelectMachine* m) {
    EventPanel* error = Find(m, kEventPanelError);
    const int16_t a = ChoiceCode(m->views[0].status), b = ChoiceCode(m->views[1].status);
    if (error != nullptr) {
        error->error_codes[0] = a;
        error->error_codes[1] = b;
    }
    // Mode 1 makes StepError return to the grid on B; mode 0, set by the first check in
    // EventSelect_EnterGrid, makes it leave the screen.
    m->error_mode = 1;
    return a == 0 && b == 0;
}

// Walks from the cursor in one direction to the next enabled entry, without wrapping. With rows
// {on, off, off, on}, going down from 0 gives 3; going down from 3 runs off the end and gives 3
// again, so the caller sees no change and plays no sound.
int16_t NearestEnabled(const bool* enabled, int32_t count, int32_t from, int32_t step) {
    for (int32_t i = from + step; i >= 0 && i < count; i += step) {
        if (enabled[i]) {
            return int16_t(i);
        }
    }
    return int16_t(from);
}

// Rows 1 and 2 hold the two numbers and can be reached only while the event's flag is set. Rows 0
// and 3, the toggle and the save, stay reachable even without an event, so the cursor has
// somewhere to stand.
void SetRowFlags(EventSelectMachine* m) {
    const bool on = m->event != nullptr && m->event->settings_flag != 0;
    m->row_enabled[0] = true;
    m->row_enabled[1] = on;
    m->row_enabled[2] = on;
    m->row_enabled[3] = true;
}

void EnterSettings(EventSelectMachine* m) {
    Enter(m, kSettings);
    SetHelp(65);
    // A counter of -1 never runs down, so the full region stays live while panels slide.
    EventSelect_SetFullCounter(m, -1);
    m->row_cursor = 0;
    if (m->event != nullptr) {
        // The editor writes straight into the event, so the values are copied here first for B to
        // restore.
        m->saved_flag = m->event->settings_flag;
        m->saved_first = m->event->first_number;
        m->saved_second = m->event->second_number;
    }
    SetRowFlags(m);
    SlideOutSavedAndMessage(m);
    SetActive(m, {Find(m, kEventPanelSettingsTitle), Find(m, kEventPanelSettings)});
    for (EventPanel* const* p = m->active; *p != nullptr; p++) {
        EventSelect_StartSlideIn(m, *p, 0);
    }
}

// Handles cell 3, the level classes, and cell 4, the custom sets. Only cell 4 needs the players
// checked first: for cell 3 EventSelect_EnterConfirm uses placeholder parties instead of the
// players' own.
void EnterList(EventSelectMachine* m, int32_t cell) {
    if (cell == 4 && !ChoiceCheck(m)) {
        EventSelect_EnterError(m);
        return;
    }
    const bool levels = cell == 3;
    // The cursor starts at the top each time a list opens, so the cursors given to
    // EventSelect_InitState matter only when the confirmation is resumed directly.
    if (levels) {
        m->level_cursor = 0;
    } else {
        m->custom_cursor = 0;
    }
    m->flags &= uint16_t(~kEventRulesHint);
    Enter(m, levels ? kLevelList : kCustomList);
    SetHelp(levels ? 63 : 64);
    for (EventPanel* const* p = m->saved; *p != nullptr; p++) {
        // The chosen category is kept back from the slide-out because it moves beside the list as
        // its heading.
        if (!((*p)->type == kEventPanelCategory && (*p)->index == cell)) {
            EventSelect_StartSlideOut(m, *p, 4);
        }
    }
    EventSelect_StartMove(m, Find(m, kEventPanelCategory, cell), false);
    EventPanel* list = Find(m, levels ? kEventPanelLevelList : kEventPanelCustomList);
    // The list must be the first active panel, since StepList reads it back from there.
    SetActive(m, {list});
    EventSelect_StartSlideIn(m, list, 0);
}

// Needs no check that the panels are at rest, because kGrid is entered from kEntering only after
// EventSelect_AllShown. The six cells form two rows of three, without wrapping, and both axes can
// change in one frame: right and down from cell 1 give column 2, row 1, which is cell 5.
void StepGrid(EventSelectMachine* m, uint16_t pressed, uint16_t repeat) {
    int32_t col = m->grid_cursor % 3, row = m->grid_cursor / 3;
    const int32_t before = m->grid_cursor;
    if ((repeat & L_JPAD) != 0 && col > 0) {
        col--;
    } else if ((repeat & R_JPAD) != 0 && col < 2) {
        col++;
    }
    if ((repeat & U_JPAD) != 0 && row > 0) {
        row--;
    } else if ((repeat & D_JPAD) != 0 && row < 1) {
        row++;
    }
    m->grid_cursor = int16_t(row * 3 + col);
    if (m->grid_cursor != before) {
        Sound_PlayEventEffect(kSoundEventCursor);
    }
    const int32_t cell = m->grid_cursor;
    // The hint is settled before the buttons are read, so R already follows the cell the cursor
    // reached in this frame.
    if (gEventCellHints[2 * cell] != 0) {
        m->flags |= kEventRulesHint;
    } else {
        m->flags &= uint16_t(~kEventRulesHint);
    }
    if ((pressed & A_BUTTON) != 0) {
        const EventPanel* panel = cell == 5 ? Find(m, kEventPanelSettingsButton) : Find(m, kEventPanelCategory, cell);
        // Tests the selectable flag, not the available one that EventSelect_BuildPanels clears for
        // dimming, so a dimmed category gets through to the checks below.
        if (panel == nullptr || (panel->flags & kEventPanelSelectable) == 0) {
            Sound_PlayEventEffect(kSoundEventRefused);
        } else {
            Sound_PlayEventEffect(cell == 5 ? kSoundEventProceed : kSoundEventPick);
            if (cell == 5) {
                EnterSettings(m);
            } else if (cell >= 3) {
                EnterList(m, cell);
            } else if (ChoiceCheck(m)) {
                EventSelect_EnterConfirm(m, false);
            } else {
                EventSelect_EnterError(m);
            }
        }
    } else if ((pressed & B_BUTTON) != 0) {
        m->decision = kEventBack;
        Enter(m, kDone);
        Sound_PlayEventEffect(kSoundEventBack);
    } else if ((pressed & R_TRIG) != 0 && (m->flags & kEventRulesHint) != 0) {
        // The decision carries the cell and the view flag together, but EventSelect_GetDecision
        // withholds it until kLeaving has ended.
        m->decision = int16_t(cell | kEventViewRules);
        m->return_state = kGrid;
        m->flags |= kEventRulesHint | kEventViewPending;
        Enter(m, kLeaving);
        Sound_PlayEventEffect(kSoundEventRulesOpen);
        // kLeaving waits for the active list to be hidden, so it has to name the grid panels and
        // the message box together.
        int32_t n = 0;
        for (EventPanel* const* p = m->saved; *p != nullptr; p++) {
            m->active[n++] = *p;
        }
        m->active[n++] = Find(m, kEventPanelMessage);
        m->active[n] = nullptr;
        SlideOutShown(m, m->active);
    }
    // Covers every way out of the grid in one place: the counter goes back to -1 so the full
    // region stays live while the panels move.
    if (m->state != kGrid) {
        EventSelect_SetFullCounter(m, -1);
    }
}

void StepSettings(EventSelectMachine* m, uint16_t pressed, uint16_t repeat, uint16_t held) {
    EventRecord* e = m->event;
    // Up and down are ignored while left or right is held, so that adjusting a number cannot slip
    // to another row.
    if ((held & (L_JPAD | R_JPAD)) == 0 && (repeat & (U_JPAD | D_JPAD)) != 0) {
        const int16_t before = m->row_cursor;
        m->row_cursor = NearestEnabled(m->row_enabled, 4, m->row_cursor, (repeat & U_JPAD) != 0 ? -1 : 1);
        if (m->row_cursor != before) {
            Sound_PlayEventEffect(kSoundEventCursor);
        }
    }
    // Handled before the null test on the event, so the editor can be left even when there is none
    // to edit.
    if ((pressed & B_BUTTON) != 0) {
        if (e != nullptr) {
            e->settings_flag = m->saved_flag;
            e->first_number = m->saved_first;
            e->second_number = m->saved_second;
        }
        SetRowFlags(m);
        Sound_PlayEventEffect(kSoundEventBack);
        SlideOutShown(m, m->active);
        EventSelect_EnterGrid(m, 1);
        return;
    }
    if (e == nullptr) {
        return;
    }
    switch (m->row_cursor) {
        case 0:
            if ((repeat & A_BUTTON) != 0) {
                const uint16_t before = e->settings_flag;
                e->settings_flag = e->settings_flag != 0 ? 0 : 1;
                if (e->settings_flag != before) {
                    Sound_PlayEventEffect(kSoundEventToggle);
                }
                SetRowFlags(m);
            }
            break;
        case 1:
        // Row 1 runs from 5 to 90 in steps of 5, row 2 from 10 to 90 in steps of 10. The lower
        // limit equals the step, so neither reaches 0: row 1 at 5 going left would give 0, which
        // is below 5, and stays. The sums are done as int, so the 16-bit value cannot wrap before
        // the test.
        case 2: {
            if (!m->row_enabled[m->row_cursor]) {
                break;
            }
            uint16_t& value = m->row_cursor == 1 ? e->first_number : e->second_number;
            const int32_t step = m->row_cursor == 1 ? 5 : 10, low = step;
            const uint16_t before = value;
            if ((repeat & L_JPAD) != 0 && value - step >= low) {
                value = uint16_t(value - step);
            } else if ((repeat & R_JPAD) != 0 && value + step <= 90) {
                value = uint16_t(value + step);
            }
            if (value != before) {
                Sound_PlayEventEffect(kSoundEventValueStep);
            }
            break;
        }
        // Nothing is copied on saving, since the edits are already in the event; leaving without
        // the restore is what keeps them.
        case 3:
            if ((pressed & A_BUTTON) != 0) {
                Sound_PlayEventEffect(kSoundEventSaved);
                SlideOutShown(m, m->active);
                EventSelect_EnterGrid(m, 1);
            }
            break;
        default: break;
    }
}

void StepList(EventSelectMachine* m, uint16_t pressed, uint16_t repeat) {
    const bool levels = m->state == kLevelList;
    // A reference, so the moves below write straight to the cursor of whichever list is open.
    int16_t& cursor = levels ? m->level_cursor : m->custom_cursor;
    const int32_t count = levels ? 4 : m->custom_count;
    const int16_t before = cursor;
    if ((repeat & U_JPAD) != 0 && cursor > 0) {
        cursor--;
    } else if ((repeat & D_JPAD) != 0 && cursor + 1 < count) {
        cursor++;
    }
    if (cursor != before) {
        Sound_PlayEventEffect(kSoundEventCursor);
    }
    EventPanel* chosen = Find(m, kEventPanelCategory, m->grid_cursor);
    EventPanel* list = m->active[0];
    if ((pressed & A_BUTTON) != 0) {
        // With no custom sets the cursor stays at 0 and the count is 0, so A is refused and no
        // missing set reaches the confirmation.
        if (!levels && cursor >= m->custom_count) {
            Sound_PlayEventEffect(kSoundEventRefused);
            return;
        }
        // These two must start before EventSelect_EnterConfirm. It sends every shown grid panel
        // out by exit 4 and replaces the active list; the chosen category, already sliding, is
        // skipped there and keeps its own exit 5, upwards.
        EventSelect_StartSlideOut(m, chosen, 5);
        EventSelect_StartSlideOut(m, list, 4);
        EventSelect_EnterConfirm(m, false);
        Sound_PlayEventEffect(kSoundEventAccept);
    } else if ((pressed & B_BUTTON) != 0) {
        // The move home starts before EventSelect_EnterGrid, which slides in hidden panels only
        // and so leaves this one to finish its move, while kEntering still waits for it.
        EventSelect_StartMove(m, chosen, true);
        EventSelect_StartSlideOut(m, list, 5);
        EventSelect_EnterGrid(m, 1);
        Sound_PlayEventEffect(kSoundEventBack);
    }
}

void StepConfirm(EventSelectMachine* m, uint16_t pressed, uint16_t repeat) {
    // Runs once the panels have come to rest: -1 becomes 2 and then counts down. Since it does not
    // return to -1 by itself, it is not set again on later frames.
    if (EventSelect_GetFullCounter(m) == -1) {
        EventSelect_SetFullCounter(m, 2);
    }
    if (m->sub == 0) {
        m->sub = 1;
        if ((m->flags & kEventInvalid) != 0 && !m->invalid_sounded) {
            m->invalid_sounded = true;
            Sound_PlayEventEffect(kSoundEventRefused);
        }
    }
    if ((repeat & (L_JPAD | R_JPAD)) != 0) {
        const int16_t before = m->button_cursor;
        m->button_cursor =
            NearestEnabled(m->button_enabled, 3, m->button_cursor, (repeat & L_JPAD) != 0 ? -1 : 1);
        if (m->button_cursor != before) {
            Sound_PlayEventEffect(kSoundEventCursor);
        }
    }
    // The third button does the same as B.
    const bool back = (pressed & B_BUTTON) != 0 || ((pressed & A_BUTTON) != 0 && m->button_cursor == 2);
    // The enabled test repeats what the cursor movement already respects, so an invalid party
    // cannot be confirmed.
    if ((pressed & A_BUTTON) != 0 && m->button_cursor == 0 && m->button_enabled[0]) {
        m->decision = m->grid_cursor;
        Sound_PlayEventEffect(kSoundEventResume);
        Enter(m, kDone);
    } else if ((pressed & A_BUTTON) != 0 && m->button_cursor == 1) {
        m->decision = int16_t(m->grid_cursor | kEventViewRules);
        m->return_state = kConfirm;
        // The verdict flags are dropped because EventSelect_EnterConfirm checks the parties again
        // on return.
        m->flags = uint16_t((m->flags & ~(kEventReady | kEventInvalid)) | kEventViewPending);
        Enter(m, kLeaving);
        Sound_PlayEventEffect(kSoundEventRulesOpen);
        SlideOutShown(m, m->active);
    } else if (back) {
        Sound_PlayEventEffect(kSoundEventBack);
        m->flags &= uint16_t(~(kEventReady | kEventInvalid));
        for (EventPanel* const* p = m->active; *p != nullptr; p++) {
            // Exit 5 takes a player panel back to the side it enters from by default, while exit 4
            // would carry it across; the buttons drop off the bottom.
            EventSelect_StartSlideOut(m, *p, (*p)->type == kEventPanelPlayer ? 5 : 4);
        }
        EventSelect_EnterGrid(m, 1);
    }
}

void StepError(EventSelectMachine* m, uint16_t pressed) {
    // Sounds the refusal once, on the first frame after the panel has come to rest.
    if (m->sub == 0) {
        m->sub = 1;
        Sound_PlayEventEffect(kSoundEventRefused);
    }
    if ((pressed & B_BUTTON) == 0) {
        return;
    }
    Sound_PlayEventEffect(kSoundEventBack);
    // Mode 1 came from a choice in the grid and goes back there. Otherwise the error was found on
    // entry, before the grid was shown, so the only way is out.
    if (m->error_mode == 1) {
        SlideOutShown(m, m->active);
        EventSelect_EnterGrid(m, 1);
    } else {
        m->decision = kEventBack;
        Enter(m, kDone);
    }
}

}  // namespace

EventSelectMachine* EventSelect_Machine() {
    return &g_machine;
}

// Must run before the panels are built, since they measure the names filled in here. The event and
// the custom sets are kept as pointers and must outlive the machine's use of them. On failure
// kEventActive stays clear, which makes start, resume, update and the panel build do nothing.
bool EventSelect_InitState(EventSelectMachine* m, uint32_t previous_answer, EventRecord* event, int32_t custom_count,
                           const RulesRecord* custom_sets, int32_t level_cursor, int32_t custom_cursor) {
    std::memset(m, 0, sizeof *m);
    m->event = event;
    bool all = true;
    for (uint16_t file : kSpriteFiles) {
        // The load stands on the left of the && so that the remaining files are still loaded after
        // one has failed.
        all = Sprite_LoadFile(file) != 0 && all;
    }
    if (!all) {
        return false;
    }
    m->flags = kEventActive;
    m->state = kIdle;
    m->return_state = -1;
    m->level_cursor = int16_t(std::clamp(level_cursor, 0, 3));
    m->custom_cursor = int16_t(std::clamp(custom_cursor, 0, kEventCustomMax - 1));
    // The upper half of the earlier answer is the cell plus one: 0x30000 gives 3 - 1 = 2. Values
    // outside 0x10000 to 0x5FFFF start at cell 0, so the settings button is never the starting
    // cell.
    m->grid_cursor = previous_answer >= 0x10000 && previous_answer <= 0x5FFFF ? int16_t((previous_answer >> 16) - 1) : 0;
    m->decision = kEventNoDecision;
    m->custom_count = int16_t(std::clamp(custom_count, 0, kEventCustomMax));
    m->custom_sets = custom_sets;
    for (int32_t i = 0; i < kEventCustomMax; i++) {
        if (i < m->custom_count && custom_sets != nullptr) {
            // Copies 20 bytes and then forces the last to zero, so a name that fills its field is
            // cut to 19 characters but still ends.
            std::memcpy(m->custom_names[i], custom_sets[i].name, 20);
            m->custom_names[i][19] = 0;
        } else if (const char* empty = Msg_Get(kMessageFile, 57)) {
            std::snprintf(m->custom_names[i], sizeof m->custom_names[i], "%s", empty);
        }
    }
    return true;
}

// Call before the panels are built, as dimming depends on the status and party. The party is kept
// as a pointer, so it must stay valid while the screen runs.
void EventSelect_SetPlayers(EventSelectMachine* m, const EventPlayer* players) {
    for (int32_t i = 0; i < 2; i++) {
        EventPlayerView& v = m->views[i];
        v.status = players[i].status;
        v.trainer_id = players[i].trainer_id;
        v.count = int16_t(players[i].party_count);
        v.name = players[i].name;
        v.party = players[i].party;
        v.pictures = players[i].status == 0 ? players[i].pictures : nullptr;
    }
}

void EventSelect_Start(EventSelectMachine* m) {
    if ((m->flags & kEventActive) != 0) {
        EventSelect_EnterGrid(m, 0);
    }
}

// Returning to the confirmation skips the entry check in EventSelect_EnterGrid; every other return
// state, including the initial -1, goes to the grid from the opposite side.
void EventSelect_Resume(EventSelectMachine* m, int32_t return_state) {
    if ((m->flags & kEventActive) == 0) {
        return;
    }
    if (return_state == kConfirm) {
        EventSelect_EnterConfirm(m, true);
    } else {
        EventSelect_EnterGrid(m, 1);
    }
}

// Brings the grid in, from direction 0 at first and 1 on a return. Does nothing if the grid is
// already up or on its way. Coming from kIdle it first looks for status 2 in either player, and
// shows the error panel instead if it finds one.
void EventSelect_EnterGrid(EventSelectMachine* m, int32_t direction) {
    if (m->state == kEntering || m->state == kGrid) {
        return;
    }
    if (m->state == kIdle) {
        EventPanel* error = Find(m, kEventPanelError);
        const int16_t a = m->views[0].status == 2 ? 2 : 0, b = m->views[1].status == 2 ? 2 : 0;
        if (error != nullptr) {
            error->error_codes[0] = a;
            error->error_codes[1] = b;
        }
        if (a != 0 || b != 0) {
            m->error_mode = 0;
            EventSelect_EnterError(m);
            return;
        }
    }
    Enter(m, kEntering);
    SetHelp(59);
    int32_t n = 0;
    for (EventPanel* const* p = m->saved; *p != nullptr; p++) {
        m->active[n++] = *p;
    }
    // The message box is added to the awaited panels, so kEntering ends only when it too is in
    // place.
    m->active[n++] = Find(m, kEventPanelMessage);
    m->active[n] = nullptr;
    for (EventPanel* const* p = m->active; *p != nullptr; p++) {
        // Panels still shown or moving, such as the message box after a list, keep their place;
        // only hidden ones slide in.
        if ((*p)->motion == kEventPanelHidden) {
            EventSelect_StartSlideIn(m, *p, (*p)->type == kEventPanelMessage ? 0 : direction);
        }
    }
}

// Checks both parties against the chosen category, then shows them with the three buttons. The
// resume flag marks a return from the rule viewer: it changes the side the player panels come from
// and the starting button.
void EventSelect_EnterConfirm(EventSelectMachine* m, bool resume) {
    Enter(m, kConfirm);
    if (m->grid_cursor <= 4) {
        SetHelp(60 + m->grid_cursor);
    }
    const int32_t category = m->grid_cursor;
    bool invalid = false;
    for (int32_t i = 0; i < 2; i++) {
        EventPlayerView& v = m->views[i];
        EventPanel* panel = Find(m, kEventPanelPlayer, i);
        const CreatureRecord* party = v.party;
        int32_t count = v.count;
        const RulesRecord* rules = nullptr;
        // Category 3 has no rule record: six placeholders built from the level cursor stand in for
        // each player's party.
        if (category == 3) {
            for (CreatureRecord& c : v.placeholders) {
                EventSelect_MakePlaceholder(&c, m->level_cursor);
            }
            party = v.placeholders;
            count = 6;
        } else {
            rules = category == 0   ? Rules_GetPreset(12)
                    : category == 1 ? Rules_GetPreset(10)
                    : category == 4 ? (m->custom_sets != nullptr ? &m->custom_sets[m->custom_cursor] : nullptr)
                                    : Rules_GetPreset(0);
        }
        if (panel != nullptr) {
            panel->count = int16_t(count);
            panel->trainer_id = v.trainer_id;
            // The check stands on the left of the || so that it runs for the second player even
            // when the first is invalid; otherwise that panel's marks would not be filled.
            invalid = EventSelect_CheckParty(panel->marks, &panel->level_sum_mark, rules, count, party) != 0 || invalid;
        }
    }
    m->flags = uint16_t((m->flags & ~(kEventReady | kEventInvalid)) | (invalid ? kEventInvalid : kEventReady));
    m->invalid_sounded = false;
    m->button_enabled[0] = !invalid;
    m->button_enabled[1] = true;
    m->button_enabled[2] = true;
    // An invalid party disables button 0, so the cursor must start on button 1. A resume starts
    // there too, as that is the button that opened the rules.
    m->button_cursor = int16_t(invalid || resume ? 1 : 0);
    SlideOutSavedAndMessage(m);
    SetActive(m, {Find(m, kEventPanelPlayer, 0), Find(m, kEventPanelPlayer, 1), Find(m, kEventPanelButton, 0),
                  Find(m, kEventPanelButton, 1), Find(m, kEventPanelButton, 2)});
    for (EventPanel* const* p = m->active; *p != nullptr; p++) {
        // The player panels left by exit 4 for the rules, so on a resume they use entry 1 to
        // return from that same side.
        EventSelect_StartSlideIn(m, *p, (*p)->type == kEventPanelPlayer && resume ? 1 : 0);
    }
}

// The caller sets the error codes and error_mode first; this only switches the state and the
// panels.
void EventSelect_EnterError(EventSelectMachine* m) {
    Enter(m, kError);
    EventSelect_SetFullCounter(m, -1);
    SlideOutSavedAndMessage(m);
    EventPanel* error = Find(m, kEventPanelError);
    SetActive(m, {error});
    EventSelect_StartSlideIn(m, error, 0);
}

// Runs one state step, then animates every panel, so a slide started in this frame already takes
// its first step. Apart from the grid, the input states ignore the pad until their active panels
// are at rest.
void EventSelect_Update(EventSelectMachine* m, uint16_t pressed, uint16_t repeat, uint16_t held) {
    if ((m->flags & kEventActive) == 0) {
        return;
    }
    // Cleared before the step, because the step is what starts slides and plays their sounds.
    m->slide_sound_negative = false;
    m->slide_sound_positive = false;
    switch (m->state) {
        case kEntering:
            if (EventSelect_AllShown(m)) {
                Enter(m, kGrid);
                EventSelect_SetFullCounter(m, 2);
            }
            break;
        case kGrid:
            StepGrid(m, pressed, repeat);
            break;
        case kSettings:
            if (EventSelect_AllShown(m)) {
                StepSettings(m, pressed, repeat, held);
            }
            break;
        case kLevelList:
        case kCustomList:
            if (EventSelect_AllShown(m)) {
                StepList(m, pressed, repeat);
            }
            break;
        case kConfirm:
            if (EventSelect_AllShown(m)) {
                StepConfirm(m, pressed, repeat);
            }
            break;
        case kError:
            if (EventSelect_AllShown(m)) {
                StepError(m, pressed);
            }
            break;
        case kLeaving:
            // The short circuit lets sub count only frames where everything is hidden, so kDone
            // comes on the second such frame.
            if (EventSelect_AllHidden(m) && ++m->sub >= 2) {
                Enter(m, kDone);
            }
            break;
        default: break;
    }
    for (EventPanel& p : m->panels) {
        if (p.type != kEventPanelNone) {
            EventSelect_AnimatePanel(m, &p);
        }
    }
}

// The decision field may be filled while panels are still leaving; callers get kEventNoDecision
// until kDone.
int16_t EventSelect_GetDecision(const EventSelectMachine* m) {
    return m->state == kDone ? m->decision : kEventNoDecision;
}
