// The match screen's sequences show nothing yet: the screen goes straight to its tear-down.
#include "pending/pending.h"

void MatchScreen_BeforeSequence(MatchScreenContext*) {}
void MatchScreen_AfterSequence(MatchScreenContext*) {}
