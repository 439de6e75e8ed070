/*
 * Balloon calls that draw and keep nothing; Balloon_SetText answers false whatever the text, and
 * no balloon number is checked.
 */
#include "pending/pending.h"

void Balloon_Init() {}
void Balloon_Setup(int32_t, int32_t, int32_t, int32_t, const char*, const uint8_t*, const uint8_t*, int32_t) {}
void Balloon_ShowNow(int32_t) {}
void Balloon_StartOpen(int32_t) {}
void Balloon_StartClose(int32_t) {}
void Balloon_Restart(int32_t) {}
bool Balloon_SetText(int32_t, const char*) {
    return false;
}
void Balloon_Update() {}
void Balloon_DrawAll() {}
