/*
 * Castle calls with fixed answers: no data is loaded, nothing is drawn, and the panel and overlay
 * read as idle from the start, so waits on them end at once.
 */
#include "pending/pending.h"

void Castle_LoadData(int32_t) {}
int32_t Castle_RunSideScreen(void*) {
    return 5;
}
void Castle_SetupRoomScreen(int32_t, int32_t) {}
void Castle_UpdateActors() {}
void Castle_UpdateOverlay() {}
void Castle_DrawFrame() {}
// Answers -1 on each call, as the confirm input does, so no button press gets through.
int32_t Castle_HandleRoomInput() {
    return -1;
}
int32_t Castle_HandleConfirmInput() {
    return -1;
}
int32_t Castle_NeedsEntryPause(int32_t, int32_t, int32_t) {
    return 0;
}
// The one answer here that depends on its argument: row 0 gives 1.
int32_t Castle_RowValue(int32_t row) {
    return row + 1;
}
int32_t Castle_RowNextView(int32_t) {
    return -1;
}
int32_t Castle_RowConfirmEntry(int32_t) {
    return -1;
}
int32_t Castle_RowSlot(int32_t) {
    return 5;
}
int32_t Castle_RowPartyCount(int32_t) {
    return 1;
}
int32_t Castle_AsksConfirmation() {
    return 0;
}
void Castle_PrepareEntry(int32_t) {}
int32_t Castle_EntryMessageIndex(int32_t) {
    return 0;
}
void Castle_PanelOpen() {}
void Castle_PanelAsk(int32_t, int32_t) {}
void Castle_PanelLeave() {}
int32_t Castle_PanelIsIdle() {
    return 1;
}
int32_t Castle_OverlayIsIdle() {
    return 1;
}
int32_t Castle_OverlayResult() {
    return 0;
}
