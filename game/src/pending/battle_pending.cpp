// The battle rules not built yet: answers that keep a battle going without them.
#include "fragments/battle/turn_records.h"
#include "pending/pending.h"

void Battle_AnnounceSendOut(int32_t, int32_t, int32_t) { TurnRec_Next(); }
