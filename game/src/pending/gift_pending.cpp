// Stand-ins of the gift room's routines that belong to the other PC overlays (the game save's
// visit lists and collection): no visitor is known or recorded, the collection is empty, every
// present is of category 1 and new to the game, nothing is named and nothing is recorded.
#include "pending/pending.h"

namespace {

uint8_t g_owned[256];

}  // namespace

void GiftVisit_LoadLists() {}
bool GiftVisit_IsKnown(uint16_t, const char*) {
    return false;
}
bool GiftVisit_IsRecordedOn(uint16_t, const char*, int32_t) {
    return false;
}
int32_t GiftVisit_GetHistory(int32_t) {
    return 0;
}
int32_t GiftVisit_CountCartDecorations(int32_t) {
    return 0;
}
int32_t GiftVisit_CountCollection() {
    return 0;
}
int32_t GiftVisit_GetCategory(uint16_t) {
    return 1;
}
bool GiftVisit_GameHad(uint16_t) {
    return false;
}
bool GiftVisit_NamePresent(bool) {
    return false;
}
const uint8_t* GiftVisit_OwnedDecorations() {
    return g_owned;
}
void GiftVisit_RecordVisit(uint16_t, const char*, int32_t) {}
void GiftVisit_MarkOwned(uint16_t) {}
