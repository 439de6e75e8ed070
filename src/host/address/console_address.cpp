/*
 * Blob addresses return vblob_resolve's answer directly; for the other ranges, an answer equal to
 * the input means no translation and becomes null.
 */
#include "host/address/console_address.h"

#include "host/address/address.h"

void* rt_resolve_console_address(uint64_t v) {
    if (v >= 0x30000000 && v <= 0x4FFFFFFF) {
        return vblob_resolve(v);
    }
    uint64_t result = v;
    if (v <= 0x0FFFFFFF) {
        result = Seg_SegmentToPointer(v);
    } else if (v >= 0x81000000 && v <= 0x8FFFFFFF) {
        result = Frag_AddressToPointer(v);
    }
    return result == v ? nullptr : reinterpret_cast<void*>(static_cast<uintptr_t>(result));
}
