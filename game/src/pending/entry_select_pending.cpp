#include "pending/pending.h"

// The rest of the entry select: the view choices cleared and the views closed (the views are in
// fragments/entry_select/), and the menu library's frame finish.
void EntrySelect_ClearViewChoices(EntrySelectContext*) {}
void EntrySelect_CloseViews(EntrySelectContext*) {}
void MenuLib_FinishFrame() {}
