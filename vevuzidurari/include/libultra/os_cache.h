// The processor cache calls. The host has no caches to manage: every call does nothing.
#pragma once

#include "libultra/ultratypes.h"

#ifdef __cplusplus
extern "C" {
#endif
void osWritebackDCacheAll(void);
void osWritebackDCache(void* vaddr, s32 nbytes);
void osInvalDCache(void* vaddr, s32 nbytes);
void osInvalICache(void* vaddr, s32 nbytes);
#ifdef __cplusplus
}
#endif
