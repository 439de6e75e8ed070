#include "pending/pending.h"

void Session_Prepare() {}
void* Session_GetSceneRecord() {
    return nullptr;
}
void Session_PrepareDemo(void*, void*) {}
void Session_StoreEventResult(void*, int32_t) {}
