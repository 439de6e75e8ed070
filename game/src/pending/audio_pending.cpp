#include "pending/pending.h"

void AudioThread_Start() {}
void func_8003539C() {}
void AudioThread_PreReset() {}
void Sound_SetScene(int32_t, int32_t, int32_t) {}
void Music_Play(int32_t) {}
void Music_Forget() {}
void Sound_ForgetScene() {}
void Sound_WaitIdle() {}
void Sound_SetEnabled(int32_t) {}
void Sound_SetStageMusicIndex(int32_t) {}
void Sound_Reset() {}
int32_t Sound_GetOutputModeForOption(int32_t option) {
    return option;
}
void Sound_SetOutputMode(int32_t) {}
void Announcer_SetCommentaryEnabled(int32_t) {}
