/*
 * Starts a replay by starting the runtime clock, nothing more.
 */
#include "pending/pending.h"
#include "port/runtime/clock.h"

void replay_start() {
    clock_start();
}
