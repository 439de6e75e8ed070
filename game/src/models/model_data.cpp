/*
 * Turns a console address into a host pointer and works out how many bytes may be read there.
 * ModelData_Available reports that number, and ModelData_Span hands out the pointer only when the
 * whole request fits.
 */
#include "models/model_data.h"

#include "host/address/address.h"
#include "host/address/lift.h"

namespace {

// A host pointer numerically equal to the address means that nothing was translated, so it counts
// as unresolved.
const uint8_t* Resolve(uint32_t address) {
    const auto* p = address != 0 ? reinterpret_cast<const uint8_t*>(Seg_ToPointer(address)) : nullptr;
    return p != nullptr && reinterpret_cast<uintptr_t>(p) != address ? p : nullptr;
}

uint64_t AvailableAt(uint32_t address, const uint8_t* p) {
    if (address >= 0x30000000u && address <= 0x4FFFFFFFu) {
        // Each slot covers 1 MiB of addresses: 0x30250000 is slot 2, offset 0x50000.
        const BlobSlot& b = blob_slot_table()[(address - 0x30000000u) >> 20];
        const uint32_t offset = address & 0xFFFFFu;
        return b.host != 0 && offset < b.size ? b.size - offset : 0;
    }
    if (lift_is_lifted(p)) {
        return lift_bytes_from(p);
    }
    return ~0ull;
}

}  // namespace

uint64_t ModelData_Available(uint32_t address) {
    const uint8_t* p = Resolve(address);
    return p != nullptr ? AvailableAt(address, p) : 0;
}

const uint8_t* ModelData_Span(uint32_t address, uint64_t bytes) {
    const uint8_t* p = Resolve(address);
    return p != nullptr && AvailableAt(address, p) >= bytes ? p : nullptr;
}

bool ModelData_IsBigEndian(const void* pointer) {
    return vblob_contains(pointer) || lift_is_raw_data(pointer);
}
