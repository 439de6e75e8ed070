// Portrait sets answer with an empty set of the asked slots and draw nothing.
#include "kernel/heap.h"
#include "pending/pending.h"

void* Portrait_Create(void*, int32_t slots, int32_t, int32_t) {
    auto* set = static_cast<PortraitSet*>(Heap_Alloc(sizeof(PortraitSet), 0));
    if (set != nullptr) {
        set->flags = 0;
        set->slot_count = uint8_t(slots < 0 ? 0 : (slots > 255 ? 255 : slots));
    }
    return set;
}
void Portrait_SetCreature(void*, int32_t, const void*) {}
void Portrait_SetPose(void*, int32_t, void*, int32_t) {}
void Portrait_SetCallback(void*, int32_t, void (*)(int32_t)) {}
