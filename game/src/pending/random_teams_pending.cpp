// The random team builder leaves the party as it is.
#include "pending/pending.h"

void func_84302148(void*, int32_t, int32_t) {}
