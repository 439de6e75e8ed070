// Recording fakes of the halls' operations for the room loop's tests (castle_room_test.cpp): every
// call the loop makes is recorded and answers come from the scripts, so the loop's states are
// seen on their own. They are strong definitions: a halls' object pulled in by a new call shows
// as a duplicate symbol instead of mixing fakes and real operations.
#include <cstdarg>
#include <cstdio>

#include "fragments/balloons/balloons.h"
#include "fragments/gym_leader_castle/castle_halls.h"
#include "graphics/screen.h"
#include "kernel_testing.h"
#include "pending_fakes.h"

using KernelTesting::TheFakes;

CastleHallState gCastle;

namespace {

void Note(const char* format, ...) {
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    KernelTesting::Recorder::Get().Add(line);
}

int32_t Answer(const char* name, int32_t fallback) {
    return int32_t(TheFakes().Next(name, fallback));
}

}  // namespace

// The balloons start idle at every entry, as the real one's Balloon_Init leaves them.
void Castle_Begin() {
    Note("Castle_Begin");
    for (BalloonSlot& slot : gBalloons.slots) {
        Balloon_ResetSlot(&slot);
    }
}
int32_t CastleDebug_Run() {
    Note("CastleDebug_Run");
    return Answer("CastleDebug_Run", 5);
}
// The real balloons run: each hall sets balloon 0 up afresh and notes whether the last hall
// opened it.
void Castle_SetupHall(int32_t hall, int32_t returning) {
    Note("Castle_SetupHall %d %d", hall, returning);
    Note("balloon 0 opened before: %d", gBalloons.slots[0].state != kBalloonIdle);
    Balloon_ResetSlot(&gBalloons.slots[0]);
    Balloon_Setup(0, 0, 48, 16, "", nullptr, nullptr, 0);
}
void CastlePanel_Step() {}
void Castle_CeremonyStep() {}
void Castle_DrawFrame() {
    Screen_BeginDraw();
    Screen_PresentFrame();
}
int32_t Castle_HandleHallInput() {
    return Answer("Castle_HandleHallInput", -1);
}
int32_t Castle_HandleTeamInput() {
    return Answer("Castle_HandleTeamInput", -1);
}
int32_t Castle_ShouldWaitOnEnter(int32_t, int32_t, int32_t, const CastleEntryState*, uint16_t) {
    return Answer("Castle_ShouldWaitOnEnter", 0);
}
int32_t Castle_RowValue(int32_t row) {
    return Answer("Castle_RowValue", row + 1);
}
int32_t Castle_RowNextView(int32_t) {
    return Answer("Castle_RowNextView", -1);
}
int32_t Castle_RowConfirmEntry(int32_t) {
    return Answer("Castle_RowConfirmEntry", -1);
}
int32_t Castle_RowSlot(int32_t) {
    return Answer("Castle_RowSlot", 5);
}
int32_t Castle_RowPartyCount(int32_t) {
    return Answer("Castle_RowPartyCount", 1);
}
int32_t Castle_AsksConfirmation() {
    return Answer("Castle_AsksConfirmation", 0);
}
CastleEntryState* Castle_EntryState(int32_t index) {
    return index >= 0 && index < kCastleMaxEntries ? &gCastle.entries[index] : nullptr;
}
void Castle_AddTrainerCards(const CastleEntryState* entry) {
    Note("Castle_AddTrainerCards %d", int(entry - gCastle.entries));
}
uint16_t Castle_GetLeaderHeading(const uint8_t*, uint32_t) {
    return uint16_t(Answer("Castle_GetLeaderHeading", 0));
}
void CastlePanel_Open() {
    Note("CastlePanel_Open");
}
void CastlePanel_ShowTeam(int32_t file, int32_t entry) {
    Note("CastlePanel_ShowTeam %d %d", file, entry);
}
int32_t CastlePanel_Exit() {
    Note("CastlePanel_Exit");
    return 2;
}
int32_t CastlePanel_IsIdle() {
    return Answer("CastlePanel_IsIdle", 1);
}
int32_t Castle_IsCeremonyIdle() {
    return Answer("Castle_IsCeremonyIdle", 1);
}
int32_t Castle_GetCeremonyEvent() {
    return Answer("Castle_GetCeremonyEvent", 0);
}
