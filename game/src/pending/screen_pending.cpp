/*
 * Satisfies callers that load character maps by doing nothing.
 */
#include "pending/pending.h"

void Text_LoadCharMaps() {}
