// The battle cameras and the effect ends the presentation calls before they are built: the
// cameras keep still and no effect runs, so each of these does nothing.
#include "pending/pending.h"

void BattleCam_Shake(int32_t) {}
void BattleCam_SingleFullScreen() {}
void BattleCam_LoadFirst(int32_t, void*) {}
void BattleFx_EndEffects(int32_t) {}
