// The entry select's choosing and managing states on their components: the source chooser (for a
// participant's team, and for the slot a team to register comes from), the registration menu and
// the registered-team list (to take a team, to look at them, to delete them); each stepped with
// the rectangle lists once a frame, its answer handed to the states, the place it ends on handed
// to the next window.
#include "data/session.h"
#include "fragments/entry_select/entry_select.h"
#include "pending/pending.h"

namespace {

bool Last(const EntrySelectContext* c) {
    return EntrySelect_NextPresent(c->setup, c->participant) < 0;
}

void StartSource(EntrySelectContext* c, int32_t initial, int32_t first_time, int32_t registering) {
    const int32_t p = c->participant;
    const int32_t controller = p >= 0 && p <= 3 ? c->setup->map[p] : 0;
    SourcePicker_Start(&c->source, EntrySelect_GetCurrentPad(c), initial, controller, p < 0 ? 0 : p, first_time,
                       &c->place, MenuLib_GetStyleEntry(7), registering, EntrySelect_CountBoxTeams(c));
}

bool SourceResult(EntrySelectContext* c, int32_t* result) {
    SourcePicker_Update(&c->source, c->rects);
    c->place = SourcePicker_Place(&c->source);
    const int32_t r = SourcePicker_GetResult(&c->source);
    if (r == -2) {
        return false;
    }
    *result = r;
    return true;
}

}  // namespace

void EntrySelect_OpenSourceMenu(EntrySelectContext* c, int32_t participant, int32_t box_present, int32_t not_kind_14,
                                int32_t first_visit) {
    SourcePicker_Open(&c->source, box_present, not_kind_14, c->colour, c->background);
    const int32_t source = participant >= 0 && participant <= 3 ? c->setup->ports[participant] : kEntrySourceNone;
    StartSource(c, source == kEntrySourceNone ? -1 : source, first_visit, 0);
}

bool EntrySelect_SourceMenuResult(EntrySelectContext* c, int32_t* result) {
    return SourceResult(c, result);
}

void EntrySelect_OpenCartMenu(EntrySelectContext* c) {
    const bool rentals = c->setup->rules == nullptr || c->setup->rules->kind != 14;
    SourcePicker_Open(&c->source, int8_t(c->setup->unused) >= 0, rentals, c->colour, c->background);
    StartSource(c, -1, 0, 1);
}

bool EntrySelect_CartMenuResult(EntrySelectContext* c, int32_t* result) {
    return SourceResult(c, result);
}

void EntrySelect_DrawSourceMenu(EntrySelectContext* c) {
    SourcePicker_Draw(&c->source, c->rects);
}

void EntrySelect_OpenStorageDialog(EntrySelectContext* c) {
    RegMenu_Init(&c->reg_menu, c, EntrySelect_GetCurrentPad(c));
    RegMenu_Open(&c->reg_menu, &c->place);
}

bool EntrySelect_StorageDialogResult(EntrySelectContext* c, int32_t* result) {
    RegMenu_Update(&c->reg_menu, c->rects);
    EntrySelect_ChoiceUpdate(&c->choice, c->rects);
    c->place = RegMenu_Place(&c->reg_menu);
    const int32_t r = RegMenu_GetResult(&c->reg_menu);
    if (r == 0) {
        return false;
    }
    *result = r;
    return true;
}

void EntrySelect_DrawStorageDialog(EntrySelectContext* c) {
    RegMenu_Draw(&c->reg_menu, c->rects);
}

void EntrySelect_OpenBoxTeamList(EntrySelectContext* c, int32_t start) {
    TeamList_Open(&c->team_list, c, EntrySelect_GetCurrentPad(c), start);
    TeamList_Start(&c->team_list, &c->place, 0, Last(c));
}

bool EntrySelect_BoxTeamListResult(EntrySelectContext* c, int32_t* result) {
    TeamList_Update(&c->team_list, c->rects);
    EntrySelect_ChoiceUpdate(&c->choice, c->rects);
    c->place = TeamList_Place(&c->team_list);
    const int32_t r = TeamList_GetResult(&c->team_list);
    if (r == 0) {
        return false;
    }
    *result = r;
    return true;
}

void EntrySelect_OpenBoxList(EntrySelectContext* c, int32_t mode) {
    TeamList_Open(&c->team_list, c, EntrySelect_GetCurrentPad(c), 0);
    TeamList_Start(&c->team_list, &c->place, mode, 0);
}

bool EntrySelect_BoxListResult(EntrySelectContext* c, int32_t* result) {
    return EntrySelect_BoxTeamListResult(c, result);
}

void EntrySelect_DrawBoxLists(EntrySelectContext* c) {
    TeamList_Draw(&c->team_list, c->rects);
}
