// The two sequences the screen's entry runs inside its "mprc" region: each its set-up, then its
// frame loop. (The screen tests stand in for these two to look at the context as set up.)
#include "fragments/match_screen/match_screen.h"

void MatchScreen_BeforeSequence(MatchScreenContext* context) {
    MatchScreen_BeforeSetup(context);
    MatchScreen_BeforeLoop();
}

void MatchScreen_AfterSequence(MatchScreenContext* context) {
    MatchScreen_AfterSetup(context);
    MatchScreen_AfterLoop();
}
