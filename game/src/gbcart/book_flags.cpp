// The cartridge's encyclopaedia flags (gbcart.h): the seen and owned bits of the main block, the
// held bits the layer counts itself from the party and the boxes, and the letter list of species
// 201's forms. The held bits are counted at each load and on GbCart_RecountHeldSpecies; eggs hold
// none.
#include <bit>
#include <cstring>

#include "data/creature.h"
#include "gbcart/slot_record.h"

namespace {

// Answers and edits the species flags of the cartridge loaded in a port. Each public call goes
// through Loaded, and the queries answer 0 when it gives null. The seen and owned bits are changed
// in place in the loaded main block, at offsets its layout gives, while the held bits have their
// own array in the slot. Letters go to a companion section, which has to be loaded before it is
// searched.
constexpr int32_t kLetterSpecies = 201;
// The letters of species 201's forms that the cartridge recorded, which no known part of the
// battery save holds: companion section "FORM", the first letter recorded, then the list in the
// order recorded (0 ends it).
constexpr uint32_t kFormTag = uint32_t('F') | uint32_t('O') << 8 | uint32_t('R') << 16 | uint32_t('M') << 24;
// One byte for the first letter and 26 for the list.
constexpr uint32_t kFormSize = 27;

// The helpers below use the layout without a null test, so they need a slot that passed here.
GbSlotRecord* Loaded(int32_t port) {
    GbSlotRecord* s = GbCart_Slot(port);
    return s != nullptr && s->main_loaded ? s : nullptr;
}

int32_t LastSpecies(const GbSlotRecord& s) {
    return GbCart_LoadedLayout(s)->second ? 251 : 151;
}

uint8_t* Owned(GbSlotRecord& s) {
    return GbCart_MainAt(s, GbCart_LoadedLayout(s)->owned);
}

uint8_t* Seen(GbSlotRecord& s) {
    return GbCart_MainAt(s, GbCart_LoadedLayout(s)->seen);
}

// Species 1 is the lowest bit of byte 0; species 201 is index 200, so byte 25, bit 0. Species 0
// would wrap, so callers check the range first.
bool Bit(const uint8_t* bits, int32_t species) {
    return (bits[uint32_t(species - 1) / 8] >> (uint32_t(species - 1) % 8) & 1) != 0;
}

void SetBit(uint8_t* bits, int32_t species, bool on) {
    const uint8_t mask = uint8_t(1u << (uint32_t(species - 1) % 8));
    uint8_t& byte = bits[uint32_t(species - 1) / 8];
    byte = uint8_t(on ? byte | mask : byte & ~mask);
}

// Counts whole bytes, including any bits set past the last species.
int32_t Count(const uint8_t* bits, uint32_t bytes) {
    int32_t n = 0;
    for (uint32_t i = 0; i < bytes; i++) {
        n += std::popcount(bits[i]);
    }
    return n;
}

const uint8_t* Letters(GbSlotRecord& s) {
    if (!GbCart_LoadedLayout(s)->second) {
        return nullptr;
    }
    GbCart_EnsureCompanion(s);
    for (const GbCartCompanion::Section& section : s.companion.others) {
        if (section.tag == kFormTag) {
            // A section of another length reads as no letters.
            return section.bytes.size() == kFormSize ? section.bytes.data() : nullptr;
        }
    }
    return nullptr;
}

// Recording 3, 1, 3 leaves 3 as the first letter and the list 3, 1: a repeat ends the search
// early, and a full list takes nothing more.
void RecordLetter(GbSlotRecord& s, int32_t letter) {
    std::vector<uint8_t>* bytes = nullptr;
    for (GbCartCompanion::Section& section : s.companion.others) {
        if (section.tag == kFormTag) {
            bytes = &section.bytes;
        }
    }
    if (bytes == nullptr) {
        s.companion.others.push_back({kFormTag, {}});
        // Taken after the push, which may move the sections in memory.
        bytes = &s.companion.others.back().bytes;
    }
    // A new or wrongly sized section starts over as zeros, so the indexing below stays in bounds.
    if (bytes->size() != kFormSize) {
        bytes->assign(kFormSize, 0);
    }
    uint8_t* b = bytes->data();
    if (b[0] == 0) {
        b[0] = uint8_t(letter);
    }
    for (uint32_t i = 1; i < kFormSize; i++) {
        if (b[i] == letter) {
            return;
        }
        if (b[i] == 0) {
            b[i] = uint8_t(letter);
            return;
        }
    }
}

}  // namespace

int32_t GbCart_GetSpeciesStatus(int32_t port, int32_t species) {
    GbSlotRecord* s = Loaded(port);
    if (s == nullptr || species < 1 || species > LastSpecies(*s)) {
        return 0;
    }
    // The sum of three flags, 0 to 3, which matches the level GbCart_MarkSpecies was given.
    return int32_t(Bit(Seen(*s), species)) + int32_t(Bit(Owned(*s), species)) + int32_t(Bit(s->held, species));
}

int32_t GbCart_CountSeenSpecies(int32_t port) {
    GbSlotRecord* s = Loaded(port);
    return s != nullptr ? Count(Seen(*s), GbCart_LoadedLayout(*s)->book_bytes) : 0;
}

int32_t GbCart_CountOwnedSpecies(int32_t port) {
    GbSlotRecord* s = Loaded(port);
    return s != nullptr ? Count(Owned(*s), GbCart_LoadedLayout(*s)->book_bytes) : 0;
}

int32_t GbCart_CountHeldSpecies(int32_t port) {
    GbSlotRecord* s = Loaded(port);
    return s != nullptr ? Count(s->held, sizeof s->held) : 0;
}

// Sets the exact level rather than raising it: level 1 on a held species clears its owned and held
// bits.
void GbCart_MarkSpecies(int32_t port, int32_t species, uint16_t dv, int32_t level) {
    GbSlotRecord* s = Loaded(port);
    if (s == nullptr || species < 1 || species > LastSpecies(*s)) {
        return;
    }
    SetBit(Seen(*s), species, level >= 1);
    SetBit(Owned(*s), species, level >= 2);
    SetBit(s->held, species, level >= 3);
    if (species == kLetterSpecies && level >= 1 && GbCart_LoadedLayout(*s)->second) {
        GbCart_EnsureCompanion(*s);
        RecordLetter(*s, Creature_GetFormLetter(dv));
    }
}

void GbCart_RecountHeldSpecies(int32_t port) {
    GbSlotRecord* s = Loaded(port);
    if (s == nullptr) {
        return;
    }
    // Cleared first so that no bit from an earlier count remains.
    std::memset(s->held, 0, sizeof s->held);
    GbCart_CollectHeldSpecies(port, s->held);
}

int32_t GbCart_GetFormLetter(int32_t port) {
    GbSlotRecord* s = Loaded(port);
    const uint8_t* letters = s != nullptr ? Letters(*s) : nullptr;
    return letters != nullptr ? letters[0] : 0;
}

int32_t GbCart_GetFormLetterAt(int32_t port, int32_t i) {
    GbSlotRecord* s = Loaded(port);
    const uint8_t* letters = s != nullptr ? Letters(*s) : nullptr;
    // Entry 0 is byte 1, as byte 0 repeats the first letter; 0 also marks an unused entry.
    return letters != nullptr && i >= 0 && i < 26 ? letters[1 + i] : 0;
}
