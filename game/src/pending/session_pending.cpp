// The event mode stores a battle's result in save bank 3 when its event record asks for it; no
// description says which field of the record asks, nor where in the bank the result goes, so
// nothing is stored.
#include "pending/pending.h"

void Session_StoreEventResult(void*, int32_t) {}
