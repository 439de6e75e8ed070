// The mobile buffers of a kind-7 cartridge and their lists (gbcart.h), kept in the companion
// file's "MOBL" section. The data buffer holds the card count at byte 0, the rule-set count at
// byte 1, the rule sets from byte 16 and the cards from byte 384. The section is read at the
// buffers' load.
#include <algorithm>
#include <cstring>

#include "gbcart/slot_record.h"
#include "pending/pending.h"

namespace {

constexpr uint32_t kMobileTag = uint32_t('M') | uint32_t('O') << 8 | uint32_t('B') << 16 | uint32_t('L') << 24;
constexpr size_t kSectionSize = kGbMobileDataSize + 1 + kGbMobileTeamSize;

constexpr int32_t kRulesKind = 0x26;
constexpr int32_t kCardKind = 0x27;
constexpr int32_t kTeamKind = 0x28;
constexpr uint32_t kRulesAt = 16;
constexpr uint32_t kCardsAt = 384;

// The slot of a loaded kind-7 save; null for any other.
GbSlotRecord* MobileSlot(int32_t port) {
    GbSlotRecord* s = GbCart_Slot(port);
    return s != nullptr && s->kind == 7 && s->error == kGbCartLoaded && s->main_loaded ? s : nullptr;
}

const GbCartCompanion::Section* FindSection(const GbCartCompanion& c) {
    for (const GbCartCompanion::Section& section : c.others) {
        if (section.tag == kMobileTag) {
            return &section;
        }
    }
    return nullptr;
}

// The valid section of the slot's companion file, or null.
const uint8_t* SectionOf(GbSlotRecord& s) {
    GbCart_EnsureCompanion(s);
    const GbCartCompanion::Section* section = FindSection(s.companion);
    return section != nullptr && section->bytes.size() == kSectionSize ? section->bytes.data() : nullptr;
}

// Writes the buffers as the section (in the place of an old one) with the rest of the file.
bool WriteSection(GbSlotRecord& s) {
    GbCart_EnsureCompanion(s);
    std::vector<uint8_t> bytes(kSectionSize);
    std::memcpy(bytes.data(), s.mobile.data, kGbMobileDataSize);
    bytes[kGbMobileDataSize] = s.mobile.team_count;
    std::memcpy(bytes.data() + kGbMobileDataSize + 1, s.mobile.team, kGbMobileTeamSize);
    const std::vector<GbCartCompanion::Section> before = s.companion.others;
    auto it = std::find_if(s.companion.others.begin(), s.companion.others.end(),
                           [](const GbCartCompanion::Section& x) { return x.tag == kMobileTag; });
    if (it != s.companion.others.end()) {
        it->bytes = std::move(bytes);
    } else {
        s.companion.others.push_back({kMobileTag, std::move(bytes)});
    }
    if (!GbCart_WriteCompanion(s)) {
        s.companion.others = before;
        return false;
    }
    return true;
}

// Where a kind's count and entries lie in the slot's buffers; false for a kind or a slot without.
struct ListPlace {
    uint8_t* count;
    uint8_t* entries;
    int32_t capacity;
    uint32_t size;
};
bool PlaceOf(int32_t kind, int32_t port, ListPlace* out) {
    GbSlotRecord* s = MobileSlot(port);
    if (s == nullptr) {
        return false;
    }
    GbMobileBuffers& m = s->mobile;
    switch (kind) {
        case kRulesKind:
            if (!m.data_loaded) return false;
            *out = {&m.data[1], &m.data[kRulesAt], 0, 0};
            break;
        case kCardKind:
            if (!m.data_loaded) return false;
            *out = {&m.data[0], &m.data[kCardsAt], 0, 0};
            break;
        case kTeamKind:
            if (!m.team_loaded) return false;
            *out = {&m.team_count, m.team, 0, 0};
            break;
        default: return false;
    }
    out->capacity = GbCart_GetListCapacity(kind);
    out->size = uint32_t(GbCart_GetListElementSize(kind));
    return true;
}

int32_t Count(const ListPlace& p) {
    return std::min<int32_t>(*p.count, p.capacity);
}

// The slot's file after a list changed: written while the option is on; the slot counts as
// written either way.
bool ListChanged(int32_t port) {
    GbSlotRecord* s = MobileSlot(port);
    s->mobile.written = true;
    return !enh_mobile_brevast_enabled() || WriteSection(*s);
}

}  // namespace

int32_t GbCart_LoadMobileDataBuffer(int32_t port) {
    GbSlotRecord* s = MobileSlot(port);
    if (s == nullptr) {
        return 0;
    }
    std::memset(s->mobile.data, 0, kGbMobileDataSize);
    if (const uint8_t* section = SectionOf(*s)) {
        std::memcpy(s->mobile.data, section, kGbMobileDataSize);
        s->mobile.written = true;
    }
    s->mobile.data_loaded = true;
    return 1;
}

int32_t GbCart_LoadMobileTeamBuffer(int32_t port) {
    GbSlotRecord* s = MobileSlot(port);
    if (s == nullptr) {
        return 0;
    }
    s->mobile.team_count = 0;
    std::memset(s->mobile.team, 0, kGbMobileTeamSize);
    if (const uint8_t* section = SectionOf(*s)) {
        s->mobile.team_count = section[kGbMobileDataSize];
        std::memcpy(s->mobile.team, section + kGbMobileDataSize + 1, kGbMobileTeamSize);
        s->mobile.written = true;
    }
    s->mobile.team_loaded = true;
    return 1;
}

bool GbCart_MobileNeedsPlayerData(int32_t port) {
    const GbSlotRecord* s = MobileSlot(port);
    return s != nullptr && !s->mobile.written && s->mobile.data_loaded && s->mobile.team_loaded;
}

int32_t GbCart_MobileListLength(int32_t kind, int32_t port) {
    ListPlace p;
    return PlaceOf(kind, port, &p) ? Count(p) : 0;
}

void GbCart_MobileListTruncate(int32_t kind, int32_t port, int32_t length) {
    ListPlace p;
    if (!PlaceOf(kind, port, &p) || length < 0 || length >= Count(p)) {
        return;
    }
    *p.count = uint8_t(length);
    ListChanged(port);
}

int32_t GbCart_MobileListRead(int32_t kind, int32_t port, int32_t entry, void* destination) {
    ListPlace p;
    if (!PlaceOf(kind, port, &p) || entry < 0 || entry >= Count(p)) {
        return 0;
    }
    std::memcpy(destination, p.entries + size_t(entry) * p.size, p.size);
    return 1;
}

int32_t GbCart_MobileListWrite(int32_t kind, int32_t port, int32_t entry, const void* source) {
    ListPlace p;
    if (!PlaceOf(kind, port, &p) || entry < 0 || entry > Count(p) || entry >= p.capacity) {
        return 0;
    }
    std::memcpy(p.entries + size_t(entry) * p.size, source, p.size);
    *p.count = uint8_t(std::max(Count(p), entry + 1));
    return ListChanged(port) ? 1 : 0;
}
