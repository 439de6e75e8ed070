// The VS carrier's section of the companion file.
#include "gbcart/carrier.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "gbcart/slot_record.h"

namespace {

// Marks a loaded cartridge as a carrier by storing a section in its companion file, and recognises
// that section later. The slot's list of sections is edited in memory first and then written out,
// so a failed write has to undo the edit.
constexpr uint32_t kCarrierTag = uint32_t('V') | uint32_t('S') << 8 | uint32_t('C') << 16 | uint32_t('R') << 24;

}  // namespace

const uint8_t* GbCart_CarrierMark() {
    // The text is shorter than the array, so the rest is zeros, and the comparison covers those
    // too.
    static const uint8_t kMark[kGbCartCarrierMarkSize] = "VS RECORD CARRIER";
    return kMark;
}

// Checks tag, length and mark; the block's contents do not matter.
bool GbCart_IsCarrier(GbSlotRecord& s) {
    GbCart_EnsureCompanion(s);
    return std::any_of(s.companion.others.begin(), s.companion.others.end(), [](const GbCartCompanion::Section& x) {
        return x.tag == kCarrierTag && x.bytes.size() == kGbCartCarrierMarkSize + kGbCartCarrierBlockSize &&
               std::memcmp(x.bytes.data(), GbCart_CarrierMark(), kGbCartCarrierMarkSize) == 0;
    });
}

int32_t GbCart_InitCarrier(int32_t port) {
    GbSlotRecord* s = GbCart_Slot(port);
    if (s == nullptr || s->error != kGbCartLoaded || !s->main_loaded) {
        return 0;
    }
    GbCart_RequireSameCart(port);
    if (!GbCart_HoldsLoadedCart(port)) {
        return 0;
    }
    GbCart_EnsureCompanion(*s);
    std::vector<uint8_t> bytes(kGbCartCarrierMarkSize + kGbCartCarrierBlockSize, 0);
    std::memcpy(bytes.data(), GbCart_CarrierMark(), kGbCartCarrierMarkSize);
    // Copied before the edit so that a failed write can restore it.
    const std::vector<GbCartCompanion::Section> before = s->companion.others;
    auto it = std::find_if(s->companion.others.begin(), s->companion.others.end(),
                           [](const GbCartCompanion::Section& x) { return x.tag == kCarrierTag; });
    if (it != s->companion.others.end()) {
        it->bytes = std::move(bytes);
    } else {
        s->companion.others.push_back({kCarrierTag, std::move(bytes)});
    }
    if (!GbCart_WriteCompanion(*s)) {
        s->companion.others = before;
        return 0;
    }
    // Set only once the file is written.
    s->carrier = true;
    return 1;
}

int32_t GbCart_ReadCarrierData(int32_t, void*) {
    return 0;
}
