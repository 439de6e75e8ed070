#include "pending/pending.h"

// Every state's entry but the box team's clears the four choice flags of the player views and
// their change flag; no description of the views (the team panel, the box list, the chooser, the
// card) gives them such flags, so there is nothing to clear.
void EntrySelect_ClearViewChoices(EntrySelectContext*) {}
