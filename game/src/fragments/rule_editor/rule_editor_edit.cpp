// The rule editor's editing of one set: edit-menu cursor, level and level-sum digits, the name,
// the species grid's input.
#include <cstring>

#include "fragments/rule_editor/rule_editor.h"
#include "libultra/os_cont.h"
#include "pending/pending.h"
#include "sound/game_sound.h"

namespace {

// Turns one frame of pad input into changes to the rule set held in the working record. Each input
// function serves one editor state, changes the record and its cursor, and on leaving puts state
// and panel_mode back to the edit menu. The level functions together keep min_level at or below
// max_level and the level sum within three times either. The digit, repeat and allowed_count
// fields are shared between these states.
constexpr uint8_t kPanelEditMenu = 4;
constexpr int32_t kLastRow = kGridRows - 1;
constexpr uint8_t kGridEaseFrames = 4;

// Returns the new level, not the difference. Clamping before the step keeps the result within 1 to
// 100: tens up takes 45 to 55 but 95 to 90 + 10 = 100, and tens down takes 7 to 11 - 10 = 1.
int32_t LevelStep(int32_t level, int32_t place, bool up) {
    switch (place) {
        case 0: return up ? 100 : 1;
        case 1: return up ? (level < 90 ? level : 90) + 10 : (level > 11 ? level : 11) - 10;
        default: return up ? (level < 99 ? level : 99) + 1 : (level > 2 ? level : 2) - 1;
    }
}

void BackToEditMenu(RuleEditorEdit* e) {
    e->state = kRuleEditorEditMenu;
    e->panel_mode = kPanelEditMenu;
    Sound_PlayEventEffect(kSoundEventFinish);
}

void StepDigit(RuleEditorEdit* e, int32_t count) {
    if (e->repeat & L_JPAD) {
        // Adding count keeps the value from going negative: left from digit 0 of 6 gives 5.
        e->digit = uint8_t((e->digit + count - 1) % count);
        Sound_PlayEventEffect(kSoundEventCursor);
    } else if (e->repeat & R_JPAD) {
        e->digit = uint8_t((e->digit + 1) % count);
        Sound_PlayEventEffect(kSoundEventCursor);
    }
}

void Recount(RuleEditorEdit* e) {
    // The count is a cached copy, so it has to be renewed after a change to species_set.
    e->allowed_count = uint8_t(RulesBits_Count(e->work.species_set));
}

}  // namespace

uint8_t RuleEditor_StepEditCursor(uint8_t cursor, int32_t direction, bool held_items) {
    int32_t c = (cursor + kEditItemCount + direction) % kEditItemCount;
    // One extra step is enough because a single item is skipped: down from 4 goes past 5 to 6, and
    // up from 6 goes to 4.
    if (c == kEditItemSameItem && !held_items) {
        c = (c + kEditItemCount + direction) % kEditItemCount;
    }
    return uint8_t(c);
}

void RuleEditor_EditMenuMove(RuleEditorEdit* e) {
    const int32_t direction = (e->repeat & U_JPAD) ? -1 : (e->repeat & D_JPAD) ? 1 : 0;
    if (direction == 0) {
        return;
    }
    const uint8_t next = RuleEditor_StepEditCursor(e->cursor, direction, RulesFlags_HeldItemsAllowed(&e->work));
    if (next != e->cursor) {
        e->cursor = next;
        Sound_PlayEventEffect(kSoundEventCursor);
    }
}

void RuleEditor_LevelRangeInput(RuleEditorEdit* e) {
    StepDigit(e, 6);
    RulesRecord& r = e->work;
    const bool max_digit = e->digit >= 3;
    // Chosen after StepDigit, so a sideways and an up or down press in the same frame change the
    // newly selected digit.
    uint8_t& level = max_digit ? r.max_level : r.min_level;
    if (e->repeat & (U_JPAD | D_JPAD)) {
        const int32_t next = LevelStep(level, e->digit % 3, (e->repeat & U_JPAD) != 0);
        if (next != level) {
            level = uint8_t(next);
            Sound_PlayEventEffect(kSoundEventValueStep);
        }
    }
    // The side being edited wins and the other values follow. With levels 50 to 55 and a sum of
    // 155, lowering the maximum to 45 gives a minimum of 45 and a sum of 135. One bound on the sum
    // is enough, as the other level can only move away from it or meet the edited one.
    if (max_digit) {
        r.min_level = r.min_level > r.max_level ? r.max_level : r.min_level;
        r.level_sum_limit = r.level_sum_limit > 3 * r.max_level ? uint16_t(3 * r.max_level) : r.level_sum_limit;
    } else {
        r.max_level = r.max_level < r.min_level ? r.min_level : r.max_level;
        r.level_sum_limit = r.level_sum_limit < 3 * r.min_level ? uint16_t(3 * r.min_level) : r.level_sum_limit;
    }
    if (e->pressed & (A_BUTTON | B_BUTTON)) {
        BackToEditMenu(e);
    }
}

void RuleEditor_LevelSumInput(RuleEditorEdit* e) {
    StepDigit(e, 3);
    RulesRecord& r = e->work;
    static constexpr int32_t kSteps[3] = {100, 10, 1};
    // The digit field is shared with the level range, where it runs to 5, so the remainder keeps
    // the index inside the table.
    const int32_t step = kSteps[e->digit % 3];
    int32_t v = r.level_sum_limit;
    if (e->repeat & U_JPAD) {
        // A step past a bound stops on it: with levels 50 to 55, a sum of 155 goes up by 100 to
        // 165 and down by 10 to 150.
        v = v + step > 3 * r.max_level ? 3 * r.max_level : v + step;
    } else if (e->repeat & D_JPAD) {
        v = v - step < 3 * r.min_level ? 3 * r.min_level : v - step;
    }
    if (v != r.level_sum_limit) {
        r.level_sum_limit = uint16_t(v);
        Sound_PlayEventEffect(kSoundEventValueStep);
    }
    if (e->pressed & (A_BUTTON | B_BUTTON)) {
        BackToEditMenu(e);
    }
}

void RuleEditor_NameEntered(RuleEditorEdit* e, const char* text) {
    bool any = false;
    // A null text skips the loop and is treated like an empty one.
    for (const char* p = text; p != nullptr && *p != 0; p++) {
        any |= *p != ' ';
    }
    if (any) {
        char* entry = e->names[e->selected];
        std::strncpy(entry, text, kRuleNameSize - 1);
        // strncpy writes no terminator when the text fills its limit, so it is set here.
        entry[kRuleNameSize - 1] = 0;
        // The name is stored twice, in the list's table and in the working record, and both must
        // agree.
        std::memcpy(e->work.name, entry, kRuleNameSize);
    }
    e->state = kRuleEditorEditMenu;
    e->panel_mode = kPanelEditMenu;
}

void RuleEditor_SpeciesGridInput(RuleEditorEdit* e) {
    SpeciesGrid& g = e->grid;
    // Rows move by the hold step with its own counter, while columns use the general repeat bits.
    const int32_t step = SpeciesGrid_HoldStep(&e->repeat_counter, e->held, e->pressed);
    if (step < 0 && g.row_cursor > 0) {
        g.row_cursor--;
        Sound_PlayEventEffect(kSoundEventCursor);
    } else if (step > 0 && g.row_cursor < kLastRow) {
        g.row_cursor++;
        // The last row is one cell shorter, so coming down in the last column moves the cursor one
        // column left.
        if (g.row_cursor == kLastRow && g.column == kGridColumns - 1) {
            g.column = kGridColumns - 2;
        }
        Sound_PlayEventEffect(kSoundEventCursor);
    }
    if (e->repeat & L_JPAD) {
        if (g.column > 0) {
            g.column--;
        } else {
            g.column = kGridColumns - 1;
            // Left from the first column goes to the end of the row above; on the top row it wraps
            // within that row.
            g.row_cursor = g.row_cursor > 0 ? uint8_t(g.row_cursor - 1) : g.row_cursor;
        }
        Sound_PlayEventEffect(kSoundEventCursor);
    } else if (e->repeat & R_JPAD) {
        const int32_t last_column = g.row_cursor == kLastRow ? kGridColumns - 2 : kGridColumns - 1;
        if (g.column < last_column) {
            g.column++;
        } else {
            g.column = 0;
            // Right from the end goes to the start of the next row; on the last row it returns to
            // that row's start.
            g.row_cursor = g.row_cursor < kLastRow ? uint8_t(g.row_cursor + 1) : g.row_cursor;
        }
        Sound_PlayEventEffect(kSoundEventCursor);
    }
    if (e->pressed & A_BUTTON) {
        // The cell is looked up through the current order, so the species toggled is the one
        // sorted into that position.
        RulesBits_Toggle(e->work.species_set, g.order[g.row_cursor * kGridColumns + g.column]);
        Recount(e);
        Sound_PlayEventEffect(kSoundEventToggle);
    } else if (e->pressed & L_CBUTTONS) {
        RulesBits_InvertAll(e->work.species_set);
        Recount(e);
        Sound_PlayEventEffect(kSoundEventToggle);
    } else if (e->pressed & R_CBUTTONS) {
        SpeciesGrid_SetOrder(&g, uint8_t((g.order_mode + 1) % kGridOrderCount), &e->work);
        Sound_PlayEventEffect(kSoundEventToggle);
    } else if (e->pressed & B_BUTTON) {
        // Counted again because the player may leave without having toggled anything.
        Recount(e);
        if (e->allowed_count >= kRuleEditorMinSpecies) {
            BackToEditMenu(e);
        } else {
            e->state = kRuleEditorSpeciesWarning;
            Sound_PlayEventEffect(kSoundEventRefused);
        }
    }
    // Keep the cursor row among the five rows from target / 61 on.
    const int32_t top = g.row_cursor * kGridRowHeight;
    int32_t target = g.target;
    while (target > top) {
        target -= kGridRowHeight;
    }
    // With rows 61 high and target 0, cursor row 5 has top 305, beyond 244, so target becomes 61.
    // Whole-row steps keep the view aligned.
    while (target + 4 * kGridRowHeight < top) {
        target += kGridRowHeight;
    }
    if (target != g.target) {
        g.target = uint16_t(target);
        // Restarted only when the target changes; otherwise the easing would begin anew every
        // frame.
        g.frames = kGridEaseFrames;
    }
    SpeciesGrid_Scroll(&g, &e->work);
}
