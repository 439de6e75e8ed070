/*
 * Exports the console's cache calls as empty functions, which touch no memory and ignore their
 * arguments.
 */
#include "libultra/os_cache.h"

extern "C" {

void osWritebackDCacheAll(void) {}

void osWritebackDCache(void* vaddr, s32 nbytes) {
    (void)vaddr;
    (void)nbytes;
}

void osInvalDCache(void* vaddr, s32 nbytes) {
    (void)vaddr;
    (void)nbytes;
}

void osInvalICache(void* vaddr, s32 nbytes) {
    (void)vaddr;
    (void)nbytes;
}

}  // extern "C"
