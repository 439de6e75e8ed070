/*
 * Sound, music and announcer calls that do nothing, except that Sound_PrepareReset passes the
 * reset on to the audio driver.
 */
#include "pending/pending.h"
#include "sound/driver.h"

void Sound_SetStageMusicIndex(int32_t) {}
void Sound_SetOutputMode(int32_t) {}
void Sound_SetMoveSoundMode(int32_t) {}
void Sound_UpdateMoveFade() {}
void Sound_StartScene(int32_t, int32_t, int32_t) {}
// True from the first call, so a caller that waits for the scene goes on at once.
bool Sound_IsSceneLoaded() {
    return true;
}
void Sound_ApplySceneVolumes() {}
void Sound_FadeOutAll(int32_t) {}
void Sound_PrepareReset() {
    AudioCmd_PreReset();
}
void Music_Start(int32_t) {}
void Announcer_PumpQueue() {}
void Announcer_NoteChosenMove(int32_t, int32_t) {}
void Cry_InitTable() {}
// No samples are taken and null is returned, which agrees with GbCry_IsRunning below answering
// false.
void* GbCry_FeedSamples(const void*, int32_t, int32_t, int32_t) {
    return nullptr;
}
bool GbCry_IsRunning() {
    return false;
}
void Announcer_SetCommentaryEnabled(int32_t) {}
void Sound_SendStageEvent(int32_t, int32_t) {}
void Announcer_BindBattle(void*) {}
void Announcer_SetTimer(int32_t, int32_t) {}
void Announcer_TurnEvent(int32_t) {}
void Announcer_OnPresentationStart() {}
// Never busy, so a wait for the announcer's last words ends at once.
bool Announcer_IsBusyAtEnd() {
    return false;
}
void Announcer_OnSendOut(int32_t, int32_t) {}
void Announcer_OnRecall(int32_t) {}
void Announcer_OnFaint(int32_t) {}
void Announcer_CollectMessage(int32_t) {}
void Announcer_ReactToMessages(int32_t) {}
