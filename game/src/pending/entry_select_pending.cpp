// Every state's entry but the box team's clears the four choice flags of the player views and
// their change flag; no text that describes the views (the team panel, the box list, the chooser,
// the card) gives them such flags, so there is nothing to clear.
#include "pending/pending.h"

void EntrySelect_ClearViewChoices(EntrySelectContext*) {}
