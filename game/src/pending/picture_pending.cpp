/*
 * Answers each picture request with null, whatever is asked.
 */
#include "pending/pending.h"

void* Sprite_GetPicture(int32_t) {
    return nullptr;
}
