// The Game Boy cry driver's tick, until the Game Boy sound is built: nothing to drive.
#include "pending/pending.h"

void GbCry_DriverTick() {}
