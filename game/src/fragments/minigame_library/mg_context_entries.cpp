// The context routines the resident mini-game mode calls through the library's console addresses
// (game/link/fragment64.json), in a unit of their own: a test program that defines them in their
// place (the flow's mode tests) leaves this unit out.
#include "fragments/minigame_library/mg_context.h"
#include "gbcart/gbcart.h"
#include "kernel/heap.h"
#include "pending/pending.h"

void MgCtx_Reset(MgContext* c) {
    MgCtx_ForgetWrites();
    const uint32_t usable = GbCart_GetUsableMask();
    for (int32_t p = 0; p < 4; p++) {
        MgPortSlot& slot = c->slots[p];
        slot.flags = (slot.flags & ~(kMgCartInUse | kMgCartLoaded)) | ((usable >> p) & 1 ? kMgCartInUse : 0);
        MgCtx_CopyTrainer(c, p);
    }
    for (int32_t k = 0; k < kMgKinds; k++) {
        MgCreatureEntry_SetDefault(&c->defaults[k], k);
    }
}

void MgCtx_ChooseCreatures(MgContext* c, int32_t mask) {
    MgCtx_ChooseGameCreatures(c, mask);
}

void MgCtx_LoadCreatures(MgContext* c, int32_t mask, int32_t load) {
    Heap_PushRegion(HeapTag("mGBm"));
    for (int32_t p = 0; p < 4; p++) {
        MgPortSlot& slot = c->slots[p];
        if ((slot.flags & kMgCartLoaded) != 0) {
            continue;
        }
        const bool asked = load != 0 && (mask & (1 << p)) != 0;
        if (asked && GbCart_LoadMainAndBoxes(p) == kGbCartLoaded) {
            slot.flags |= kMgCartInUse | kMgCartLoaded;
        }
        if (asked && (slot.flags & kMgCartInUse) != 0) {
            for (int32_t k = 0; k < kMgKinds; k++) {
                MgCreatureEntry_Fill(&slot.entries[k], p, k);
            }
        } else {
            MgCtx_ResetSlot(c, p);
        }
    }
    MgCtx_ChooseGameCreatures(c, mask);
    Heap_PopRegion(HeapTag("mGBm"));
}

void MgCtx_SuspendCartWatch(MgContext* c) {
    for (int32_t p = 0; p < 4; p++) {
        GbCart_ClearSlotInUse(p);
    }
    c->saved_watch = GbCart_SetRemovalPollMask(0);
}

void MgCtx_ResumeCartWatch(MgContext* c) {
    GbCart_SetRemovalPollMask(c->saved_watch);
    MgCtx_PollCartridges();
    for (int32_t p = 0; p < 4; p++) {
        MgCtx_RevalidateSlot(c, p);
    }
}
