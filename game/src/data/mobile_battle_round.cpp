// The kernel round's call (pending.h), apart from the setup so that the tests' recorder of the
// call stands in for it alone.
#include "data/mobile_battle.h"
#include "pending/pending.h"

void Session_SetupMobileBattle(void* request, int32_t kind) {
    Session_SetupMobileBattleFrom(static_cast<const MobileLinkRequest*>(request), kind);
}
