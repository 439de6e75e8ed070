#include "pending/pending.h"

// The rest of the entry select: every menu, list and view answers -1 (backed out) at once, so
// that the screen leaves. (The team-building views are fragments/entry_select/team_building.cpp.)
void EntrySelect_OpenSourceMenu(EntrySelectContext*, int32_t, int32_t, int32_t, int32_t) {}
bool EntrySelect_SourceMenuResult(EntrySelectContext*, int32_t* result) {
    *result = -1;
    return true;
}
void EntrySelect_OpenStorageDialog(EntrySelectContext*) {}
bool EntrySelect_StorageDialogResult(EntrySelectContext*, int32_t* result) {
    *result = -1;
    return true;
}
void EntrySelect_OpenCartMenu(EntrySelectContext*) {}
bool EntrySelect_CartMenuResult(EntrySelectContext*, int32_t* result) {
    *result = -1;
    return true;
}
void EntrySelect_OpenBoxTeamList(EntrySelectContext*, int32_t) {}
bool EntrySelect_BoxTeamListResult(EntrySelectContext*, int32_t* result) {
    *result = -1;
    return true;
}
void EntrySelect_OpenBoxList(EntrySelectContext*, int32_t) {}
bool EntrySelect_BoxListResult(EntrySelectContext*, int32_t* result) {
    *result = -1;
    return true;
}
void EntrySelect_ClearViewChoices(EntrySelectContext*) {}
void EntrySelect_CloseViews(EntrySelectContext*) {}
void EntrySelect_DrawStorageDialog(EntrySelectContext*) {}
void EntrySelect_DrawBoxLists(EntrySelectContext*) {}
void EntrySelect_DrawSourceMenu(EntrySelectContext*) {}
void MenuLib_FinishFrame() {}
