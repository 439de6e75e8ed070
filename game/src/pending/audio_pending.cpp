#include "pending/pending.h"

void AudioThread_Start() {}
void AudioThread_PreReset() {}
