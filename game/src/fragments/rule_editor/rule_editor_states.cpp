// The rule editor's states over the set list: the top menu, choosing a set, deleting, moving,
// messages, the edit menu's choices, the naming keyboard's finish, and the entry's frame loop.
//
// The entry `RuleEditor_Run` (`game/link/fragment82.json`: the window table, colours, panel
// rectangles, frame counts A-E, scissor, set-up lists and format texts) inside heap region "RLED"
// on the caller's screen, display lists and printer; the states over the set list (top menu,
// choosing, deleting, moving, messages, the too-few-species warning, saving) and the edit menu's
// choices. Input is read only while no window animates. The result is the byte comparison of the
// list with the copy read at the start.
#include <cstring>
#include <new>

#include "fragments/lab_naming/naming.h"
#include "fragments/rule_editor/rule_editor.h"
#include "fragments/rule_editor/rule_editor_list.h"
#include "graphics/screen.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "libultra/os_cont.h"
#include "pending/pending.h"
#include "sound/game_sound.h"

namespace {

// Drives the editor one frame at a time: RuleEditor_Run copies the pad into edit.held, pressed and
// repeat, RuleEditor_HandleInput passes them to the handler of edit.state, and the windows are
// then advanced and drawn. A handler sets state, panel_mode, help line and animations together,
// because the drawing goes by panel_mode and not by the state. The sets live in work, while a set
// being edited is a copy in edit.work that returns to the list when the edit menu is finished. The
// list is saved through the top menu's Save item.
constexpr int32_t kMessageFile = 67;
constexpr int16_t kHelpDeleteQuestion = 30;
constexpr int16_t kHelpChooseTarget = 31;
constexpr int32_t kNewSetName = 36;
constexpr int32_t kTopItems = 5;

// The editor of the running entry (the keyboard's finish call takes no argument).
RuleEditor* g_editor = nullptr;

// Wraps at both ends: over 0 to 4, up from 0 gives 4 and down from 4 gives 0. Up wins when both
// directions are set.
int32_t StepCursor(int32_t cursor, int32_t first, int32_t last, uint16_t repeat) {
    if (repeat & U_JPAD) {
        return cursor <= first ? last : cursor - 1;
    }
    if (repeat & D_JPAD) {
        return cursor >= last ? first : cursor + 1;
    }
    return cursor;
}

// The sound plays only on a real change, so a range of one row (first == last, as for a new set)
// stays silent.
void MoveCursor(uint8_t* cursor, int32_t first, int32_t last, uint16_t repeat) {
    const int32_t next = StepCursor(*cursor, first, last, repeat);
    if (next != *cursor) {
        *cursor = uint8_t(next);
        Sound_PlayEventEffect(kSoundEventCursor);
    }
}

// Clearing help_mode also takes away the delete question and its two choices, which are drawn only
// in mode 1.
void HelpLine(RuleEditor* e, int16_t message) {
    e->help_mode = 0;
    e->help_first = message;
}

// With all false the item under menu_cursor is left alone, so the chosen item stays on screen
// beside the open list.
void TopWindows(RuleEditor* e, uint8_t animation, bool all) {
    for (int32_t item = 0; item < kTopItems; item++) {
        if (all || item != e->menu_cursor) {
            RuleEditor_AnimateWindow(e, kWindowTopFirst + item, animation, 0);
        }
    }
}

void RuleEditor_OpenListPanel(RuleEditor* e) {
    e->edit.panel_mode = kPanelList;
    e->menu_inactive = 1;
    e->edit.state = kRuleEditorChooseSet;
    TopWindows(e, kAnimClose, false);
}

// Reopens the windows that RuleEditor_OpenListPanel closed. This relies on menu_cursor not having
// changed in between, as both skip the item under it.
void RuleEditor_ReturnToTopMenu(RuleEditor* e) {
    e->edit.panel_mode = kPanelNone;
    HelpLine(e, kHelpTopMenu);
    e->menu_inactive = 0;
    e->edit.state = kRuleEditorTopMenu;
    TopWindows(e, kAnimOpen, false);
    Sound_PlayEventEffect(kSoundEventBack);
}

// The menu windows and menu_inactive stay as they are, so RuleEditor_WaitMessage has only the help
// line and the state to put back.
void Refuse(RuleEditor* e, int16_t help) {
    HelpLine(e, help);
    e->edit.state = kRuleEditorMessage;
    Sound_PlayEventEffect(kSoundEventRefused);
}

void RuleEditor_TopMenuSelect(RuleEditor* e) {
    const int32_t count = e->work.list.count;
    const uint8_t item = e->menu_cursor;
    if (item == kTopItemSave) {
        for (int32_t w = kWindowTopFirst; w <= kWindowPanel; w++) {
            RuleEditor_AnimateWindow(e, w, kAnimClose, 0);
        }
        // The list is written at once, but the loop in RuleEditor_Run goes on in this state until
        // the closing animations have ended.
        e->edit.state = kRuleEditorSaved;
        RuleEditor_SaveList(&e->work);
        Sound_PlayEventEffect(kSoundEventSaved);
        return;
    }
    if (const int16_t refusal = RuleEditor_TopMenuRefusal(item, count); refusal != 0) {
        Refuse(e, refusal);
        return;
    }
    if (item == kTopItemNew) {
        // A new set goes to the row after the last one: with 3 sets the cursor is pinned to row 3,
        // counted from 0. The help line keeps its text.
        e->first = e->last = e->list_cursor = uint8_t(count);
    } else {
        // Indexed by menu item. Entry 0 is a filler, since New takes the branch above and Save has
        // already returned.
        static constexpr int16_t kHelp[4] = {0, kHelpChooseEdit, kHelpChooseDelete, kHelpChooseMove};
        e->first = 0;
        // The subtraction needs at least one set, so the refusal check has to come first.
        e->last = uint8_t(count - 1);
        e->list_cursor = 0;
        HelpLine(e, kHelp[item]);
    }
    RuleEditor_OpenListPanel(e);
    Sound_PlayEventEffect(kSoundEventOpenPanel);
}

void RuleEditor_TopMenuInput(RuleEditor* e) {
    MoveCursor(&e->menu_cursor, 0, kTopItems - 1, e->edit.repeat);
    if (e->edit.pressed & A_BUTTON) {
        RuleEditor_TopMenuSelect(e);
    } else if (e->edit.pressed & B_BUTTON) {
        // B acts as choosing Save, so leaving this way stores the list too.
        e->menu_cursor = kTopItemSave;
        RuleEditor_TopMenuSelect(e);
    }
}

// The edit panel prints this cached count, so it must be refreshed whenever edit.work is replaced.
void Recount(RuleEditor* e) {
    e->edit.allowed_count = uint8_t(RulesBits_Count(e->edit.work.species_set));
}

// Closes the help line and the one top window still open, and moves the panel from its list to its
// edit rectangle. It fixes edit.selected but does not fill edit.work, which the caller does next.
void StartEditing(RuleEditor* e, int32_t top_window) {
    RuleEditor_AnimateWindow(e, kWindowHelp, kAnimClose, 0);
    RuleEditor_AnimateWindow(e, top_window, kAnimClose, 0);
    RuleEditor_AnimateWindow(e, kWindowPanel, kAnimPanel1To2, 0);
    e->edit.selected = e->list_cursor;
    e->edit.panel_mode = kPanelEdit;
    e->edit.cursor = kEditItemName;
    e->edit.state = kRuleEditorEditMenu;
}

void RuleEditor_ListSelect(RuleEditor* e) {
    switch (e->menu_cursor) {
        case kTopItemNew: {
            StartEditing(e, kWindowTopFirst + kTopItemNew);
            // The set is counted before it is filled in. That holds because A on the last edit
            // item and B both end in the branch that writes sets[selected].
            e->panel_count++;
            e->work.list.count++;
            RuleEditor_SetDefaults(&e->edit.work);
            char* name = e->work.names[e->edit.selected];
            // Numbers shown to the player start at 1, so the set at index 2 is named with 3.
            Msg_SetNumberVar(1, e->edit.selected + 1);
            // A failed format leaves an empty name, and the last byte is forced to zero in either
            // case, so the name is always terminated.
            if (Msg_Format(name, int32_t(kRuleNameSize), kMessageFile, kNewSetName) == nullptr) {
                name[0] = 0;
            }
            name[kRuleNameSize - 1] = 0;
            // Copied after RuleEditor_SetDefaults, so this name is the one that stands in the
            // record.
            std::memcpy(e->edit.work.name, name, kRuleNameSize);
            Recount(e);
            Sound_PlayEventEffect(kSoundEventEntryChosen);
            break;
        }
        case kTopItemEdit:
            StartEditing(e, kWindowTopFirst + kTopItemEdit);
            // Editing works on a copy; the list's own record stays unchanged until the edit menu
            // is finished.
            e->edit.work = e->work.list.sets[e->edit.selected];
            Recount(e);
            Sound_PlayEventEffect(kSoundEventEntryChosen);
            break;
        case kTopItemDelete:
            e->edit.state = kRuleEditorDeleteConfirm;
            e->edit.panel_mode = kPanelDelete;
            e->help_mode = 1;
            // Choice 0 is the one that deletes, so starting on 1 means a second press of A alone
            // erases nothing.
            e->help_choice = 1;
            e->help_second = kHelpDeleteQuestion;
            Sound_PlayEventEffect(kSoundEventEntryChosen);
            break;
        // Only Move is left here, as Save never opens the list. list_cursor remains the source and
        // second becomes the target.
        default:
            e->edit.state = kRuleEditorMoveTarget;
            e->edit.panel_mode = kPanelMoveTarget;
            HelpLine(e, kHelpChooseTarget);
            e->second = RuleEditor_FirstMoveTarget(e->list_cursor, e->work.list.count);
            Sound_PlayEventEffect(kSoundEventConfirm);
            break;
    }
}

void RuleEditor_ListInput(RuleEditor* e) {
    MoveCursor(&e->list_cursor, e->first, e->last, e->edit.repeat);
    if (e->edit.pressed & A_BUTTON) {
        RuleEditor_ListSelect(e);
    } else if (e->edit.pressed & B_BUTTON) {
        RuleEditor_ReturnToTopMenu(e);
    }
}

// The list panel is already open in its place, so no window is animated and input goes on in the
// next frame.
void BackToList(RuleEditor* e, int16_t help) {
    HelpLine(e, help);
    e->edit.panel_mode = kPanelList;
    e->edit.state = kRuleEditorChooseSet;
}

void RuleEditor_DeleteConfirmInput(RuleEditor* e) {
    if (e->edit.repeat & (L_JPAD | R_JPAD)) {
        // With two choices left and right do the same, so one bit flip serves both and wraps by
        // itself.
        e->help_choice ^= 1;
        Sound_PlayEventEffect(kSoundEventCursor);
    }
    // The flip above comes first, so a direction and A in the same frame act on the new choice. A
    // on the other choice falls to the branch below and cancels like B.
    if ((e->edit.pressed & A_BUTTON) && e->help_choice == 0) {
        const int32_t left = RuleEditor_DeleteSet(&e->work, e->list_cursor);
        e->panel_count = uint8_t(left);
        // The range shrinks with the list: 3 sets leave 2, so last becomes 1 and the cursor
        // returns to row 0. An empty list has no row to stand on, so the editor goes back to the
        // top menu.
        if (left > 0) {
            e->first = 0;
            e->last = uint8_t(left - 1);
            e->list_cursor = 0;
            BackToList(e, kHelpChooseDelete);
        } else {
            RuleEditor_ReturnToTopMenu(e);
        }
        e->help_mode = 0;
        Sound_PlayEventEffect(kSoundEventErased);
    } else if (e->edit.pressed & (A_BUTTON | B_BUTTON)) {
        BackToList(e, kHelpChooseDelete);
        Sound_PlayEventEffect(kSoundEventBack);
    }
}

// Up wins over down. RuleEditor_StepMoveTarget keeps the target off the source row, and the sound
// plays only when the target changes.
void RuleEditor_MoveInput(RuleEditor* e) {
    const int32_t direction = (e->edit.repeat & U_JPAD) ? -1 : (e->edit.repeat & D_JPAD) ? 1 : 0;
    if (direction != 0) {
        const uint8_t next = RuleEditor_StepMoveTarget(e->second, e->list_cursor, e->work.list.count, direction);
        if (next != e->second) {
            e->second = next;
            Sound_PlayEventEffect(kSoundEventCursor);
        }
    }
    if (e->edit.pressed & A_BUTTON) {
        RuleEditor_ExchangeSets(&e->work, e->list_cursor, e->second);
        // The cursor follows the moved set: exchanging rows 0 and 2 leaves it on 2. The count is
        // unchanged, so first and last still hold.
        e->list_cursor = e->second;
        Sound_PlayEventEffect(kSoundEventExchanged);
        BackToList(e, kHelpChooseMove);
    } else if (e->edit.pressed & B_BUTTON) {
        Sound_PlayEventEffect(kSoundEventBack);
        BackToList(e, kHelpChooseMove);
    }
}

void NameFinished(NamingRecord*) {
    RuleEditor* e = g_editor;
    // A finish call outside the naming state, or with no editor running, is dropped.
    if (e == nullptr || e->edit.state != kRuleEditorNaming) {
        return;
    }
    Naming_Close();
    // Terminated here before RuleEditor_NameEntered reads it as a name.
    e->name_buffer[kRuleNameSize - 1] = 0;
    RuleEditor_NameEntered(&e->edit, e->name_buffer);
    RuleEditor_AnimateWindow(e, kWindowPanel, kAnimPanel3To2, 0);
}

void RuleEditor_OpenSpeciesGrid(RuleEditor* e) {
    SpeciesGrid& g = e->edit.grid;
    // The scroll position is cleared before the order is applied, so the grid opens at its first
    // row.
    g.eased = 0;
    g.ring_top = 0;
    g.first_row = 0;
    g.offset = 0;
    SpeciesGrid_SetOrder(&g, kGridOrderFirst, &e->edit.work);
}

// The first items open a sub-editor by setting state and panel_mode as a pair, the two flag items
// toggle in place and stay in the menu, and the last item stores the set and returns to the list.
void RuleEditor_EditMenuSelect(RuleEditor* e) {
    RuleEditorEdit& d = e->edit;
    switch (d.cursor) {
        case kEditItemName:
            // The keyboard works on name_buffer and not on the stored name; the result comes back
            // through NameFinished.
            std::memcpy(e->name_buffer, e->work.names[d.selected], kRuleNameSize);
            Naming_Open(3, e->name_buffer, sizeof e->name_buffer, NameFinished);
            RuleEditor_AnimateWindow(e, kWindowPanel, kAnimPanel2To3, 0);
            d.state = kRuleEditorNaming;
            d.panel_mode = kPanelNaming;
            Sound_PlayEventEffect(kSoundEventOpenPanel);
            break;
        case kEditItemSpecies:
            RuleEditor_OpenSpeciesGrid(e);
            RuleEditor_AnimateWindow(e, kWindowGrid, kAnimOpen, 0);
            d.state = kRuleEditorSpecies;
            d.panel_mode = kPanelSpecies;
            Sound_PlayEventEffect(kSoundEventOpenPanel);
            break;
        case kEditItemLevels:
        case kEditItemLevelSum:
            d.state = d.cursor == kEditItemLevels ? kRuleEditorLevels : kRuleEditorLevelSum;
            d.panel_mode = d.cursor == kEditItemLevels ? kPanelLevels : kPanelLevelSum;
            // Digit 2 is the last of the three digits, so editing starts on the units.
            d.digit = 2;
            Sound_PlayEventEffect(kSoundEventOpenPanel);
            break;
        case kEditItemHeldItems:
            Rules_SetFlag(&d.work, RulesFlag::HeldItemsAllowed, !RulesFlags_HeldItemsAllowed(&d.work));
            Sound_PlayEventEffect(kSoundEventToggle);
            break;
        case kEditItemSameItem:
            Rules_SetFlag(&d.work, RulesFlag::SameItem, !RulesFlags_SameItemAllowed(&d.work));
            Sound_PlayEventEffect(kSoundEventToggle);
            break;
        default: {
            RuleEditor_AnimateWindow(e, kWindowPanel, kAnimPanel2To1, 0);
            RuleEditor_AnimateWindow(e, kWindowHelp, kAnimOpen, 0);
            d.panel_mode = kPanelList;
            d.state = kRuleEditorChooseSet;
            e->list_cursor = d.selected;
            // The list entry is replaced here, before the branches below choose where to go next.
            e->work.list.sets[d.selected] = d.work;
            // This count already includes a new set, because RuleEditor_ListSelect raised it.
            const int32_t count = e->work.list.count;
            if (e->menu_cursor == kTopItemEdit) {
                RuleEditor_AnimateWindow(e, kWindowTopFirst + kTopItemEdit, kAnimOpen, 0);
            } else if (count >= kCustomRuleSetMax) {
                d.state = kRuleEditorTopMenu;
                d.panel_mode = kPanelNone;
                e->menu_inactive = 0;
                HelpLine(e, kHelpTopMenu);
                // All items are reopened: the others closed when the list opened, and New itself
                // closed when editing started.
                TopWindows(e, kAnimOpen, true);
            } else {
                // Ready for another new set: after storing index 2 the count is 3, and the cursor
                // is pinned to row 3.
                e->first = e->last = e->list_cursor = uint8_t(count);
                RuleEditor_AnimateWindow(e, kWindowTopFirst + kTopItemNew, kAnimOpen, 0);
            }
            Sound_PlayEventEffect(kSoundEventSaved);
            break;
        }
    }
}

void RuleEditor_EditMenuInput(RuleEditor* e) {
    RuleEditor_EditMenuMove(&e->edit);
    if (e->edit.pressed & A_BUTTON) {
        RuleEditor_EditMenuSelect(e);
    } else if (e->edit.pressed & B_BUTTON) {
        // B finishes the menu as the last item does, so it keeps the changes.
        e->edit.cursor = kEditItemDone;
        RuleEditor_EditMenuSelect(e);
    }
}

// A message: any press returns to the top menu.
void RuleEditor_WaitMessage(RuleEditor* e) {
    if (e->edit.pressed != 0) {
        HelpLine(e, kHelpTopMenu);
        e->edit.state = kRuleEditorTopMenu;
    }
}

// The too-few-species warning: any press returns to the species grid.
void RuleEditor_WaitWarning(RuleEditor* e) {
    if (e->edit.pressed != 0) {
        e->edit.state = kRuleEditorSpecies;
        // Hiding with no delay has zero frames, so the warning vanishes in the next window update
        // without shrinking.
        RuleEditor_AnimateWindow(e, kWindowWarning, kAnimHide, 0);
    }
}

void SpeciesInput(RuleEditor* e) {
    // The grid's input gets only the edit part and has no access to the windows, so the animation
    // is started here from the state it leaves. That state is no longer the grid's, so this
    // happens once.
    RuleEditor_SpeciesGridInput(&e->edit);
    if (e->edit.state == kRuleEditorEditMenu) {
        RuleEditor_AnimateWindow(e, kWindowGrid, kAnimClose, 0);
    } else if (e->edit.state == kRuleEditorSpeciesWarning) {
        RuleEditor_AnimateWindow(e, kWindowWarning, kAnimOpen, 0);
    }
}

}  // namespace

// Null except while RuleEditor_Run is inside its loop or set-up.
RuleEditor* RuleEditor_Current() {
    return g_editor;
}

void RuleEditor_Init(RuleEditor* e) {
    // Must come before the animations below, which read each window's kind and frame counts from
    // this table.
    RuleEditor_LoadWindowTable(e);
    e->edit.state = kRuleEditorTopMenu;
    e->edit.names = e->work.names;
    HelpLine(e, kHelpTopMenu);
    for (int32_t item = 0; item < kTopItems; item++) {
        // The delays of 0, 3, 6, 9 and 12 frames make the items come in one after another.
        RuleEditor_AnimateWindow(e, kWindowTopFirst + item, kAnimOpen, 3 * item);
    }
    RuleEditor_AnimateWindow(e, kWindowHelp, kAnimOpen, 0);
    RuleEditor_AnimateWindow(e, kWindowPanel, kAnimOpen, 0);
    RuleEditor_LoadList(&e->work);
    e->panel_count = e->work.list.count;
}

// Called every frame, also during animations; the button fields are then zero, so most handlers do
// nothing.
void RuleEditor_HandleInput(RuleEditor* e) {
    switch (e->edit.state) {
        case kRuleEditorTopMenu: RuleEditor_TopMenuInput(e); break;
        case kRuleEditorEditMenu: RuleEditor_EditMenuInput(e); break;
        case kRuleEditorNaming: Naming_Update(); break;
        case kRuleEditorSpecies: SpeciesInput(e); break;
        case kRuleEditorLevels: RuleEditor_LevelRangeInput(&e->edit); break;
        case kRuleEditorLevelSum: RuleEditor_LevelSumInput(&e->edit); break;
        case kRuleEditorChooseSet: RuleEditor_ListInput(e); break;
        case kRuleEditorDeleteConfirm: RuleEditor_DeleteConfirmInput(e); break;
        case kRuleEditorMoveTarget: RuleEditor_MoveInput(e); break;
        case kRuleEditorMessage: RuleEditor_WaitMessage(e); break;
        case kRuleEditorSpeciesWarning: RuleEditor_WaitWarning(e); break;
        case kRuleEditorSaved:
            // The closing animations set input_on to 0 in the same frame that entered this state,
            // so it is non-zero here only after they have ended.
            if (e->input_on != 0) {
                e->edit.state = kRuleEditorFinished;
            }
            break;
        default: break;
    }
}

uint32_t RuleEditor_Run(uint64_t, uint64_t) {
    Heap_PushRegion(HeapTag("RLED"));
    uint32_t result = 0;
    void* block = Heap_Alloc(sizeof(RuleEditor), 0);
    if (block != nullptr) {
        auto* e = static_cast<RuleEditor*>(block);
        // Zeroed memory is the starting state: no animation, cursors at 0, and input_on 0, so the
        // first frame takes no buttons.
        std::memset(block, 0, sizeof(RuleEditor));
        g_editor = e;
        // RuleEditor_InitWindows must follow, since it measures into the table loaded here and
        // leaves already started windows their rectangle.
        RuleEditor_Init(e);
        RuleEditor_InitWindows(e);
        Screen_EmitSegments();
        while (e->edit.state != kRuleEditorFinished) {
            Input_ReadPads();
            // The value comes from the previous frame's RuleEditor_UpdateWindows.
            const bool on = e->input_on != 0;
            e->edit.held = on ? Input_Held(0) : 0;
            e->edit.pressed = on ? Input_Pressed(0) : 0;
            e->edit.repeat = on ? Input_Repeated(0) : 0;
            RuleEditor_HandleInput(e);
            RuleEditor_UpdateWindows(e);
            Screen_BeginDraw();
            RuleEditor_DrawWindows(e);
            Screen_PresentFrame();
        }
        Screen_WaitGfxReady();
        // Compared while the block still exists; g_editor is cleared before the region is popped
        // so that nobody keeps a pointer into it.
        result = uint32_t(CustomRules_Changed(&e->work));
        g_editor = nullptr;
    }
    // Also reached when the allocation failed, so push and pop stay paired and the result is 0.
    Heap_PopRegion(HeapTag("RLED"));
    return result;
}
