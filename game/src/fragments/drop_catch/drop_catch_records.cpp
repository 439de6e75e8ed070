// The drop catch's records at their console places and the overlay's own words.
// The sprite lists live here too.
#include "fragments/drop_catch/drop_catch.h"
#include "kernel/overlay_variables.h"

DropCatchPlayer gDropCatchPlayers[4];
OVERLAY_VARIABLE("fragment56", gDropCatchPlayers);
DropCatchFalling gDropCatchFalling[4][40];
OVERLAY_VARIABLE("fragment56", gDropCatchFalling);
DropCatchScatter gDropCatchScatter[4][20];
OVERLAY_VARIABLE("fragment56", gDropCatchScatter);
DropCatchToss gDropCatchToss[4];
OVERLAY_VARIABLE("fragment56", gDropCatchToss);
DropCatchWords gDropCatch;
OVERLAY_VARIABLE("fragment56", gDropCatch);
const void* gDropCatchSpriteLists[2];
OVERLAY_VARIABLE("fragment56", gDropCatchSpriteLists);
DropCatchSparkles gDropCatchSparkles;
OVERLAY_VARIABLE("fragment56", gDropCatchSparkles);
