// The event mode stores a battle's result in save bank 3 when its event record asks for it; no text
// says which field of the 88-byte event record asks, nor which element or offset of the bank takes
// the result, so nothing is stored.
#include "pending/pending.h"

void Session_StoreEventResult(void*, int32_t) {}
