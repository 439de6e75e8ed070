// The options screen's menu: its elements and their animations, the list, the erase dialog and the
// save prompt.
//
// The elements and their animations (ten slide steps, eight move steps, four fade steps), the
// staged appearances, the list's cursor in display order (rows 0, 1, 5, 6, 2, 3, 4, no wrap), the
// rows' values (the voice row also picks the announcer language when there are several), the erase
// questions (both start on no) and the save prompt. Once a leave without changes has given its
// result the list takes no more input.
#include <algorithm>
#include <cstring>

#include "data/save.h"
#include "data/save_records.h"
#include "fragments/options/options.h"
#include "game_link.h"
#include "graphics/sprite.h"
#include "libultra/os_cont.h"
#include "port/address/address.h"
#include "port/lang/lang_options.h"
#include "sound/commentary.h"
#include "sound/driver.h"
#include "sound/game_sound.h"

// Runs the options menu as a state machine over one global record. Options_InitMenu fills the
// element pool and must come first, then Options_StartMenu leaves state 0, and Options_UpdateMenu
// runs the current state's handler once a frame before it advances the animations by one step.
// Handlers start animations through Options_ShowElement, Options_HideElement and
// Options_MoveElement, then poll the elements to learn when a transition has ended. An input flag
// keeps the buttons out while things move. The outcome stays in the record for the caller to poll
// with Options_GetResult.
OptionsMenu gOptionsMenu;

// Cursor and elements hold row indices, not screen positions, so moving the cursor goes through
// this table. Its order has to match the rising heights in kRowY: 120, 158, 196, 234, 272, 310,
// 348.
const int16_t kOptionsDisplayOrder[kOptionsRows] = {0, 1, 5, 6, 2, 3, 4};

namespace {

constexpr int32_t kBarSpriteFile = 247;
constexpr int16_t kRowY[kOptionsRows] = {120, 158, 272, 310, 348, 196, 234};  // by row index
constexpr int16_t kRuleEditorRow = 2;
constexpr int16_t kEraseRow = 3;
constexpr int16_t kLeaveRow = 4;
constexpr int16_t kTextRow = 5;
constexpr int16_t kSubtitlesRow = 6;

// The flag is set only after the bar sprites have loaded. While it is clear there are no elements,
// so the functions that start or step anything return early.
bool SetUp() {
    return (gOptionsMenu.flags & kOptionsSetUp) != 0;
}

// A zero or negative setting falls back to 8, which also keeps the division in StepElement away
// from zero.
int32_t MoveFrames() {
    return gOptionsMoveFrames > 0 ? gOptionsMoveFrames : 8;
}

// Changes just the input bit, so the set-up bit in the same byte survives.
void InputOn(OptionsMenu* m, bool on) {
    m->flags = uint8_t(on ? m->flags | kOptionsInput : m->flags & ~kOptionsInput);
}

// Takes the first free slot and resets it before filling it, so nothing of an earlier element
// remains. With no free slot nothing is created: the pool has to hold 13 elements, one title,
// seven rows, two erase choices and three save choices.
void Create(OptionsMenu* m, int16_t kind, int16_t index, int16_t bar, int16_t x, int16_t y) {
    for (OptionsElement& e : m->elements) {
        if (e.kind == kOptionsFree) {
            e = OptionsElement{};
            e.kind = kind;
            e.index = index;
            e.bar_width = bar;
            e.alpha = 255;
            e.target_x = e.x = x;
            e.target_y = e.y = y;
            return;
        }
    }
}

// The i16 tables of message entries that rows 0-4 name by console address (null for none).
const uint8_t* LabelTable(int32_t row) {
    // The range test comes before the table read, since rows 5 and 6 take their labels elsewhere
    // and must not index this table.
    if (row < 0 || row > 4 || gOptionsLabelTables[row] == 0) {
        return nullptr;
    }
    const uint64_t p = Frag_AddressToPointer(gOptionsLabelTables[row]);
    // A result below 4 GiB counts as no usable pointer, and the row then shows no value text
    // instead of reading from it.
    return p >= 0x100000000ull ? reinterpret_cast<const uint8_t*>(p) : nullptr;
}

// Gives the number of values ChooseRow cycles through. For the voice row that is each language
// plus off: three languages give 4 values, 0 to 2 for the languages and 3 for off. With fewer than
// two languages it is plain on and off. This has to agree with Options_VoiceOffValue.
int16_t ValueCount(int32_t row) {
    switch (row) {
        case 1: {
            const int32_t n = lang_announcer_language_count();
            return int16_t(n >= 2 ? n + 1 : 2);
        }
        case kTextRow: return int16_t(std::max(lang_text_language_count(), 1));
        case kSubtitlesRow: return 2;
        default: return gOptionsCountTable[row];
    }
}

void ApplySound(int32_t option) {
    Sound_SetOutputMode(Sound_GetOutputModeForOption(option));
}

// Ends states 1, 7 and 11 by giving control back to the rows. The row cursor itself is left alone,
// so the player returns to the row that was chosen before the question.
void ListCursor(OptionsMenu* m) {
    m->state = 2;
    m->cursor_kind = kOptionsRow;
    m->cursor_target = &m->cursor;
    InputOn(m, true);
}

// A missing element counts as idle, so that a transition waiting for it can still end.
bool Idle(int32_t kind, int32_t index) {
    const OptionsElement* e = Options_FindElement(kind, index);
    return e == nullptr || e->animation == kOptionsIdle;
}

bool Hidden(const OptionsElement* e) {
    return e == nullptr || e->animation == kOptionsHidden;
}

// States 1, 3 and 9: every fourth frame the next element of the stage slides in.
void Stage(OptionsMenu* m, const int16_t (*elements)[2], int32_t count) {
    // A negative counter marks a stage whose elements have all been started. They may still be
    // sliding, so callers also check AllIdle.
    if (m->counter < 0) {
        return;
    }
    // With two elements, counter 0 shows the first and counter 4 the second. At 8 the quotient 2
    // reaches the count and the counter becomes -1.
    if (m->counter % 4 != 0) {
        m->counter++;
    } else if (m->counter / 4 >= count) {
        m->counter = -1;
    } else {
        Options_ShowElement(elements[m->counter / 4][0], elements[m->counter / 4][1]);
        m->counter++;
    }
}

// Ties a question's opacity to an element's fade. With inverse set, row alphas 204, 153, 102, 51
// give 51, 102, 153, 204. The hidden case needs its own value because StepElement puts alpha back
// to 255 when a fade ends, which would make the inverse drop to 0.
int16_t AlphaOver(int32_t kind, int32_t index, int32_t when_hidden, bool inverse) {
    const OptionsElement* e = Options_FindElement(kind, index);
    if (Hidden(e)) {
        return int16_t(when_hidden);
    }
    return int16_t(inverse ? 255 - e->alpha : e->alpha);
}

void Leave(OptionsMenu* m) {
    // The rows' values must reach the options bytes first, because Options_HasChanges compares
    // those bytes and not the elements.
    Options_StoreRowValues(m);
    if (!Options_HasChanges()) {
        // Nothing to ask: the screen fades out and the list takes no more input.
        m->result = kOptionsLeave;
        InputOn(m, false);
        Sound_PlayEventEffect(kSoundEventBack);
        return;
    }
    // The erase and leave rows fade out to make room: they stand at 310 and 348, where the save
    // question (328) and its first choice (356) appear.
    m->state = 9;
    m->counter = 0;
    m->cursor_kind = kOptionsSaveChoice;
    m->cursor_target = &m->save_answer;
    InputOn(m, false);
    Options_HideElement(kOptionsRow, kEraseRow);
    Options_HideElement(kOptionsRow, kLeaveRow);
    Sound_PlayEventEffect(kSoundEventProceed);
}

// Steps the row to its next value, wrapping to 0, and applies it at once so the player hears or
// sees it. Sound and voice reach the options bytes later, through Options_StoreRowValues. Text
// language and subtitles go straight to the language settings and play no part in
// Options_HasChanges.
void ChooseRow(OptionsMenu* m, OptionsElement* row) {
    row->value = int16_t(row->value + 1 >= row->value_count ? 0 : row->value + 1);
    switch (row->index) {
        case 0:
            ApplySound(row->value);
            Sound_PlayEventEffect(kSoundEventOutputChanged);
            break;
        case 1:
            // Off is tested first because with several languages its value equals the language
            // count, which is no valid language index.
            if (row->value == Options_VoiceOffValue()) {
                Announcer_SetCommentaryEnabled(0);
            } else {
                if (lang_announcer_language_count() >= 2) {
                    lang_set_announcer_language(row->value);
                }
                Announcer_SetCommentaryEnabled(1);
            }
            Sound_PlayEventEffect(kSoundEventToggle);
            break;
        case kTextRow:
            lang_set_text_language(row->value);
            Sound_PlayEventEffect(kSoundEventToggle);
            break;
        case kSubtitlesRow:
            // The row counts the other way round from the setting: value 0 is on and 1 is off, as
            // Options_InitMenu sets it.
            lang_set_subtitles(row->value == 0 ? 1 : 0);
            Sound_PlayEventEffect(kSoundEventToggle);
            break;
        case kRuleEditorRow:
            m->state = 8;
            m->counter = 0;
            InputOn(m, false);
            Options_HideElement(kOptionsTitle, 0);
            // The row has to be idle for the move to be accepted. It glides to the top while
            // everything else fades, and state 8 waits for it to arrive.
            Options_MoveElement(kOptionsRow, kRuleEditorRow, row->x, 51);
            for (int16_t r = 0; r < kOptionsRows; r++) {
                if (r != kRuleEditorRow) {
                    Options_HideElement(kOptionsRow, r);
                }
            }
            Sound_PlayEventEffect(kSoundEventProceed);
            // The next run of the screen builds the menu again from the options bytes, so the
            // current choices have to be stored before the rule editor takes over.
            Options_StoreRowValues(m);
            break;
        case kEraseRow:
            m->state = 3;
            m->counter = 0;
            m->question = 0;
            // The cursor kind changes before the choices are visible. With input off nothing is
            // drawn as selected until state 4 turns it on.
            m->cursor_kind = kOptionsEraseChoice;
            m->cursor_target = &m->erase_answer;
            InputOn(m, false);
            Options_HideElement(kOptionsRow, kLeaveRow);
            Sound_PlayEventEffect(kSoundEventProceed);
            break;
        case kLeaveRow: Leave(m); break;
        default: break;
    }
}

void List(OptionsMenu* m, uint16_t pressed, uint16_t repeated) {
    if ((m->flags & kOptionsInput) == 0) {
        return;
    }
    // Turns the row index into its place on the screen. From row 1, place 1, a step down gives
    // place 2 and so row 5. A cursor not in the table would give 7, which the clamp below brings
    // to the last place.
    int32_t position = int32_t(std::find(kOptionsDisplayOrder, kOptionsDisplayOrder + kOptionsRows, m->cursor) -
                               kOptionsDisplayOrder);
    const int16_t before = m->cursor;
    if ((repeated & U_JPAD) != 0 && position > 0) {
        position--;
    }
    if ((repeated & D_JPAD) != 0 && position < kOptionsRows - 1) {
        position++;
    }
    m->cursor = kOptionsDisplayOrder[std::min(position, kOptionsRows - 1)];
    if (m->cursor != before) {
        Sound_PlayEventEffect(kSoundEventCursor);
    }
    // The cursor has already moved this frame, so A acts on the row it has just reached.
    if ((pressed & A_BUTTON) != 0) {
        if (OptionsElement* row = Options_FindElement(kOptionsRow, m->cursor)) {
            ChooseRow(m, row);
        }
    } else if ((pressed & B_BUTTON) != 0) {
        // Puts the cursor on the leave row, so that backing out of the save prompt finds it there.
        m->cursor = kLeaveRow;
        Leave(m);
    }
}

// Moves an answer within 0 to last without wrapping. The sound plays only when the answer really
// changed, so pushing against either end is silent.
void StepAnswer(int16_t* answer, int32_t last, uint16_t repeated) {
    const int16_t before = *answer;
    if ((repeated & U_JPAD) != 0) {
        *answer = int16_t(std::max(*answer - 1, 0));
    }
    if ((repeated & D_JPAD) != 0) {
        *answer = int16_t(std::min(*answer + 1, last));
    }
    if (*answer != before) {
        Sound_PlayEventEffect(kSoundEventCursor);
    }
}

// State 7 waits for the choices to fade and the leave row to slide back. The row is fully hidden
// by now, since its fade takes five steps and the choices take longer to arrive, so showing it is
// accepted.
void CloseErase(OptionsMenu* m) {
    m->state = 7;
    m->counter = 0;
    InputOn(m, false);
    Options_HideElement(kOptionsEraseChoice, 0);
    Options_HideElement(kOptionsEraseChoice, 1);
    Options_ShowElement(kOptionsRow, kLeaveRow);
}

// Serves both questions: a yes in state 4 leads to the second one, and a yes in state 5 starts the
// erase. A no or B closes the dialog from either.
void EraseQuestion(OptionsMenu* m, uint16_t pressed, uint16_t repeated) {
    if ((m->flags & kOptionsInput) == 0) {
        return;
    }
    StepAnswer(&m->erase_answer, 1, repeated);
    bool yes = false, no = false;
    if ((pressed & A_BUTTON) != 0) {
        yes = m->erase_answer == 0;
        no = !yes;
        Sound_PlayEventEffect(yes ? (m->state == 4 ? kSoundEventProceed : kSoundEventErased) : kSoundEventBack);
    } else if ((pressed & B_BUTTON) != 0) {
        m->erase_answer = 1;
        no = true;
        Sound_PlayEventEffect(kSoundEventBack);
    }
    if (no) {
        CloseErase(m);
    } else if (yes && m->state == 4) {
        m->state = 5;
        m->question = 1;
        // The second question begins on no again, so pressing A twice in a row does not erase
        // anything.
        m->erase_answer = 1;
    } else if (yes) {
        m->state = 6;
        m->counter = 0;
    }
}

void Erasing(OptionsMenu* m) {
    if (m->counter < 10) {
        m->counter++;
    }
    // The counter stops at 10 and passes 2 just once, so the erase runs a single time, on the
    // second frame of state 6.
    if (m->counter == 2) {
        Save_ResetAllBanks();
        Save_WriteAllBanks();
        // The options are read back after the reset, then applied, so that the rows, the sound
        // output and the commentary match the erased save data.
        Settings_GetOptions(m->options);
        Options_LoadRowValues(m, m->options, 1);
        m->result = kOptionsErased;
    }
}

// Answer 0 saves and leaves, 1 leaves without saving, and 2 or B goes back to the list. The first
// two end in state 12, which has no handler, so from then on only the animations run.
void SavePrompt(OptionsMenu* m, uint16_t pressed, uint16_t repeated) {
    if ((m->flags & kOptionsInput) == 0) {
        return;
    }
    StepAnswer(&m->save_answer, 2, repeated);
    const bool a = (pressed & A_BUTTON) != 0;
    if (a && m->save_answer == 0) {
        m->state = 12;
        m->result = kOptionsLeaveAndWrite;
        InputOn(m, false);
        // The options go into the save data before the checksum is updated, so that it covers the
        // new bytes. Writing the banks is left to the caller, which is told by the result.
        Settings_SetOptions(m->options);
        Save_UpdateBlockChecksum(20, 0);
        Sound_PlayEventEffect(kSoundEventSaved);
    } else if (a && m->save_answer == 1) {
        m->state = 12;
        m->result = kOptionsLeave;
        InputOn(m, false);
        Sound_PlayEventEffect(kSoundEventLeaveUnsaved);
        // ChooseRow has already applied the sound and voice choices, so leaving without saving
        // must apply the copied values again.
        Options_LoadRowValues(m, m->entry_copy, 1);
    } else if (a || (pressed & B_BUTTON) != 0) {
        m->save_answer = 2;
        // State 11 mirrors state 7: it waits for the first choice to be hidden and the leave row
        // to be back before the list takes input.
        m->state = 11;
        m->counter = 0;
        InputOn(m, false);
        for (int16_t i = 0; i < 3; i++) {
            Options_HideElement(kOptionsSaveChoice, i);
        }
        Options_ShowElement(kOptionsRow, kEraseRow);
        Options_ShowElement(kOptionsRow, kLeaveRow);
        Sound_PlayEventEffect(kSoundEventBack);
    }
}

void StepElement(OptionsElement* e) {
    switch (e->animation) {
        case kOptionsSlidingIn: {
            const int32_t k = e->counter++;
            // The element starts 432 to the right of its target and comes 48 closer with each
            // step: counter 0 gives +432, 8 gives +48, and 9 sets the target itself.
            if (k + 1 <= 9) {
                e->x = int16_t(e->target_x + 432 - 48 * k);
            } else {
                e->animation = kOptionsIdle;
                e->x = e->target_x;
            }
            break;
        }
        case kOptionsMoving: {
            const int32_t n = MoveFrames();
            const int32_t j = ++e->counter;
            if (j < n) {
                // Multiplying before dividing keeps the precision, and each step works from the
                // start, so rounding does not add up. From y 272 to 51 in 8 steps, the first step
                // is 272 - 221 / 8 = 245. The last step sets the exact end.
                e->x = int16_t(e->start_x + j * (e->end_x - e->start_x) / n);
                e->y = int16_t(e->start_y + j * (e->end_y - e->start_y) / n);
            } else {
                e->animation = kOptionsIdle;
                e->x = e->end_x;
                e->y = e->end_y;
                e->counter = 0;
            }
            break;
        }
        case kOptionsFadingOut: {
            const int32_t k = e->counter++;
            if (k + 1 <= 4) {
                // Gives 204, 153, 102 and 51. The fifth step hides the element and restores 255,
                // so that it is opaque when it next slides in.
                e->alpha = int16_t(204 - 51 * k);
            } else {
                e->animation = kOptionsHidden;
                e->alpha = 255;
            }
            break;
        }
        default: break;
    }
}

// The title, then the rows in display order. The counts passed to Stage and AllIdle must equal the
// lengths of these tables.
constexpr int16_t kIntro[8][2] = {{kOptionsTitle, 0}, {kOptionsRow, 0}, {kOptionsRow, 1}, {kOptionsRow, 5},
                                  {kOptionsRow, 6},   {kOptionsRow, 2}, {kOptionsRow, 3}, {kOptionsRow, 4}};
constexpr int16_t kEraseStage[2][2] = {{kOptionsEraseChoice, 0}, {kOptionsEraseChoice, 1}};
constexpr int16_t kSaveStage[3][2] = {{kOptionsSaveChoice, 0}, {kOptionsSaveChoice, 1}, {kOptionsSaveChoice, 2}};

// Hidden does not count as idle, so this is false until each element of the stage has been shown
// and has arrived.
bool AllIdle(const int16_t (*elements)[2], int32_t count) {
    for (int32_t i = 0; i < count; i++) {
        if (!Idle(elements[i][0], elements[i][1])) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Off comes right after the last language: 3 with three languages, and 1 with one or none, where 0
// means on.
int32_t Options_VoiceOffValue() {
    const int32_t n = lang_announcer_language_count();
    return n < 2 ? 1 : n;
}

void Options_InitMenu(uint8_t* options, OptionsAtEntry* at_entry) {
    OptionsMenu* m = &gOptionsMenu;
    std::memset(m, 0, sizeof *m);
    m->result = kOptionsNoResult;
    // Without the sprites the flags stay 0 and the pointers null, so the other functions do
    // nothing and the caller has to test the set-up flag.
    if (Sprite_LoadFile(kBarSpriteFile) == 0) {
        return;
    }
    m->flags = kOptionsSetUp;
    m->cursor_kind = kOptionsRow;
    m->cursor_target = &m->cursor;
    m->at_entry = at_entry;
    m->options = options;
    std::memcpy(m->entry_copy, options, sizeof m->entry_copy);
    Create(m, kOptionsTitle, 0, 192, 448, 82);
    for (int16_t row = 0; row < kOptionsRows; row++) {
        Create(m, kOptionsRow, row, 369, 271, kRowY[row]);
    }
    for (int16_t i = 0; i < 2; i++) {
        Create(m, kOptionsEraseChoice, i, 208, 432, int16_t(394 + 38 * i));
    }
    for (int16_t i = 0; i < 3; i++) {
        Create(m, kOptionsSaveChoice, i, 369, 271, int16_t(356 + 38 * i));
    }
    // Counts and label tables are filled in once all elements exist, because they are found by
    // kind and index.
    for (int16_t row = 0; row < kOptionsRows; row++) {
        OptionsElement* e = Options_FindElement(kOptionsRow, row);
        e->value_count = ValueCount(row);
        e->value_labels = LabelTable(row);
    }
    Options_FindElement(kOptionsRow, kTextRow)->value = int16_t(lang_text_language_index());
    Options_FindElement(kOptionsRow, kSubtitlesRow)->value = int16_t(lang_subtitles_enabled() != 0 ? 0 : 1);
    // With apply at 0 this sets the rows' values but leaves the current sound mode and commentary
    // as they are.
    Options_LoadRowValues(m, options, 0);
}

// Byte 0 of the record is the sound option and bit 0 of byte 1 is the voice switch. The record
// does not hold the announcer language, so that comes from the language settings.
void Options_LoadRowValues(OptionsMenu* m, const uint8_t* record, int32_t apply) {
    OptionsElement* sound = Options_FindElement(kOptionsRow, 0);
    OptionsElement* voice = Options_FindElement(kOptionsRow, 1);
    if (sound == nullptr || voice == nullptr) {
        return;
    }
    sound->value = record[0];
    if (apply != 0) {
        ApplySound(record[0]);
    }
    const int32_t n = lang_announcer_language_count();
    const int32_t on = record[1] & 1;
    // With three languages and index 1 selected, on gives 1 and off gives 3. With a single
    // language, on gives 0 and off gives 1.
    voice->value = int16_t(on != 0 ? (n > 1 ? lang_announcer_language_index() : 0) : Options_VoiceOffValue());
    if (apply != 0) {
        Announcer_SetCommentaryEnabled(on);
    }
    (void)m;
}

void Options_StoreRowValues(OptionsMenu* m) {
    const OptionsElement* sound = Options_FindElement(kOptionsRow, 0);
    const OptionsElement* voice = Options_FindElement(kOptionsRow, 1);
    if (sound == nullptr || voice == nullptr || m->options == nullptr) {
        return;
    }
    m->options[0] = uint8_t(sound->value);
    // Replaces bit 0 alone. The other seven bits of the byte are not this menu's and must be kept.
    m->options[1] = uint8_t((m->options[1] & ~1) | (voice->value == Options_VoiceOffValue() ? 0 : 1));
}

bool Options_HasChanges() {
    const OptionsMenu* m = &gOptionsMenu;
    if (m->options == nullptr || m->at_entry == nullptr) {
        return false;
    }
    // An edited rule set counts as a change even when the sound and voice are back at their first
    // values.
    return m->options[0] != uint8_t(m->at_entry->sound) || (m->options[1] & 1) != (m->at_entry->voice & 1) ||
           m->at_entry->rules_edited != 0;
}

void Options_StartMenu(int32_t mode) {
    OptionsMenu* m = &gOptionsMenu;
    // Works from state 0 only, so a second call cannot restart a running menu.
    if (!SetUp() || m->state != 0) {
        return;
    }
    m->state = 1;
    m->counter = 0;
    if (mode == 1) {
        m->cursor = kRuleEditorRow;
        OptionsElement* e = Options_FindElement(kOptionsRow, kRuleEditorRow);
        // Options_MoveElement accepts idle elements only, so the hidden row is made idle first and
        // then moves from 52 down to its own place. The opening stage later tries to show it too,
        // which is refused because it is no longer hidden.
        e->animation = kOptionsIdle;
        e->x = e->target_x;
        e->y = 52;
        Options_MoveElement(kOptionsRow, kRuleEditorRow, e->target_x, e->target_y);
    }
}

// Handlers run before the animations, so an animation started this frame also takes its first step
// this frame.
void Options_UpdateMenu(uint16_t pressed, uint16_t repeated) {
    OptionsMenu* m = &gOptionsMenu;
    if (!SetUp()) {
        return;
    }
    switch (m->state) {
        case 1:
            Stage(m, kIntro, 8);
            if (m->counter < 0 && AllIdle(kIntro, 8)) {
                ListCursor(m);
            }
            break;
        case 2: List(m, pressed, repeated); break;
        case 3:
            m->erase_alpha = AlphaOver(kOptionsRow, kLeaveRow, 255, true);
            Stage(m, kEraseStage, 2);
            if (m->counter < 0 && AllIdle(kEraseStage, 2)) {
                m->state = 4;
                m->erase_answer = 1;
                InputOn(m, true);
            }
            break;
        case 4:
        case 5: EraseQuestion(m, pressed, repeated); break;
        case 6: Erasing(m); break;
        case 7:
            m->erase_alpha = AlphaOver(kOptionsEraseChoice, 0, 0, false);
            // The fade's lowest value is 51, so an alpha of 0 means that the choice is fully
            // hidden.
            if (Idle(kOptionsRow, kLeaveRow) && m->erase_alpha == 0) {
                ListCursor(m);
            }
            break;
        case 8:
            // The counter rises only while the row is idle, so the result comes on the second such
            // frame.
            if (Idle(kOptionsRow, kRuleEditorRow) && ++m->counter > 1) {
                m->result = kOptionsRuleEditor;
            }
            break;
        case 9:
            m->save_alpha = AlphaOver(kOptionsRow, kLeaveRow, 255, true);
            Stage(m, kSaveStage, 3);
            if (m->counter < 0 && AllIdle(kSaveStage, 3)) {
                m->state = 10;
                m->save_answer = 0;
                InputOn(m, true);
            }
            break;
        case 10: SavePrompt(m, pressed, repeated); break;
        case 11:
            m->save_alpha = AlphaOver(kOptionsSaveChoice, 0, 0, false);
            if (Idle(kOptionsRow, kLeaveRow) && m->save_alpha == 0) {
                ListCursor(m);
            }
            break;
        default: break;
    }
    for (OptionsElement& e : m->elements) {
        if (e.kind != kOptionsFree) {
            StepElement(&e);
        }
    }
}

// Reading does not clear the result: it stays until the next Options_InitMenu, and the caller has
// to act on it once.
int32_t Options_GetResult() {
    return SetUp() ? gOptionsMenu.result : kOptionsNoResult;
}

OptionsElement* Options_FindElement(int32_t kind, int32_t index) {
    for (OptionsElement& e : gOptionsMenu.elements) {
        if (e.kind == kind && e.kind != kOptionsFree && e.index == index) {
            return &e;
        }
    }
    return nullptr;
}

// Starts a slide only from hidden and returns 1 if it did. A call during another animation changes
// nothing, so callers need not check first.
int32_t Options_ShowElement(int32_t kind, int32_t index) {
    OptionsElement* e = SetUp() ? Options_FindElement(kind, index) : nullptr;
    if (e == nullptr || e->animation != kOptionsHidden) {
        return 0;
    }
    e->animation = kOptionsSlidingIn;
    e->counter = 0;
    return 1;
}

// Accepts idle elements only, so an element still sliding or moving is not cut short, and a call
// on a hidden one does nothing.
int32_t Options_HideElement(int32_t kind, int32_t index) {
    OptionsElement* e = SetUp() ? Options_FindElement(kind, index) : nullptr;
    if (e == nullptr || e->animation != kOptionsIdle) {
        return 0;
    }
    e->animation = kOptionsFadingOut;
    e->counter = 0;
    return 1;
}

int32_t Options_MoveElement(int32_t kind, int32_t index, int32_t x, int32_t y) {
    OptionsElement* e = SetUp() ? Options_FindElement(kind, index) : nullptr;
    if (e == nullptr || e->animation != kOptionsIdle) {
        return 0;
    }
    e->animation = kOptionsMoving;
    e->counter = 0;
    // The move starts from where the element stands now, which need not be its target place.
    e->start_x = e->x;
    e->start_y = e->y;
    e->end_x = int16_t(x);
    e->end_y = int16_t(y);
    return 1;
}
