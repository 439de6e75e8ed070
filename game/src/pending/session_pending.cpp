#include "pending/pending.h"

void Session_Create(int32_t) {}
void Session_CreateForMode(int32_t) {}
void Session_Forget() {}
void Session_Prepare() {}
void Session_SetMode(uint16_t) {}
uint16_t Session_GetMode() {
    return 0xFFFF;
}
void Session_SetRoom(int32_t) {}
int32_t Session_GetRoom() {
    return 0;
}
void Session_SetRulesIndex(int32_t) {}
int32_t Session_GetRulesIndex() {
    return -1;
}
int32_t Session_ModeToRulesIndex(uint16_t, int32_t, int32_t) {
    return -1;
}
void Session_SetOpponentTable(uint16_t, int32_t, int32_t) {}
void Session_SetParticipants(int32_t, int32_t, int32_t, int32_t) {}
void Session_SetMatch(int32_t) {}
int32_t Session_GetMatch() {
    return -1;
}
void Session_SetMatchCount(int32_t) {}
bool Session_IsLastMatch() {
    return true;
}
int32_t Session_ModeToStage(uint16_t, int32_t, int32_t) {
    return 28;
}
void Session_SetStage(int32_t) {}
int32_t Session_GetStage() {
    return -1;
}
void Session_SetFlags(uint16_t) {}
void Session_ClearFlags(uint16_t) {}
bool Session_HasFlags(uint16_t) {
    return false;
}
bool Session_IsSecondRound() {
    return false;
}
void* Session_GetEntrySetup() {
    return nullptr;
}
void Session_ClearEntrySetup() {}
void* Session_BuildMatchRecord() {
    return nullptr;
}
void* Session_BuildBattleParams() {
    return nullptr;
}
void* Session_BuildMatchRecordAlt() {
    return nullptr;
}
void* Session_GetTeamRecords() {
    return nullptr;
}
void Session_ApplyMatchChoices() {}
int32_t Session_RulesToSceneArg(int32_t) {
    return 0;
}
int32_t Session_RoomToGroup(int32_t) {
    return -1;
}
void* Session_GetEventRecord() {
    return nullptr;
}
void* Session_GetSceneRecord() {
    return nullptr;
}
void Session_PrepareDemo(void*, void*) {}
uint8_t* Session_GetAcademyRecord() {
    return nullptr;
}
void Session_CopyEventRules(void*) {}
void Session_StoreEventResult(void*, int32_t) {}
void Session_SetupMobileBattle(void*, int32_t) {}
