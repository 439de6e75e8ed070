// The drop catch's records at their console places and the overlay's own words.
#include "fragments/drop_catch/drop_catch.h"

DropCatchPlayer gDropCatchPlayers[4];
DropCatchFalling gDropCatchFalling[4][40];
DropCatchScatter gDropCatchScatter[4][20];
DropCatchToss gDropCatchToss[4];
DropCatchWords gDropCatch;
const void* gDropCatchSpriteLists[2];
DropCatchSparkles gDropCatchSparkles;
