#include "pending/pending.h"

void Mode_RunMiniGames(int32_t) {}
