// The cups' rental creatures: the rules' rental row, the row's list in the rental archive (a count
// byte, then 24-byte members from byte 4, the opponent teams' member layout) and a member turned
// into a creature record.
#include <algorithm>

#include "data/creature.h"
#include "data/rules.h"
#include "kernel/archive.h"

int32_t Rules_GetRentalRow(const RulesRecord* rules) {
    return rules != nullptr ? int16_t(rules->team_table) : -1;
}

RentalList Rentals_GetRow(RomArchive* archive, int32_t row) {
    if (archive == nullptr || row < 0 || row >= kRentalRows || uint32_t(row) >= archive->count) {
        return {};
    }
    const uint32_t size = archive->entries[row].size;
    auto* list = static_cast<const uint8_t*>(Archive_GetEntry(archive, uint32_t(row)));
    if (list == nullptr || size < kRentalHeader) {
        return {};
    }
    // The count byte is the cartridge's: never more members than the entry's bytes hold.
    const int32_t fit = int32_t((size - kRentalHeader) / kOpponentMemberSize);
    return {list, std::min({int32_t(list[0]), fit, kRentalListMax})};
}

const uint8_t* Rentals_GetEntry(const RentalList& list, int32_t n) {
    return list.data != nullptr && n >= 0 && n < list.count ? list.data + kRentalHeader + kOpponentMemberSize * n
                                                           : nullptr;
}

void Rental_ToCreature(CreatureRecord* record, const uint8_t* entry) {
    OpponentMember_ToCreature(record, entry);
    Creature_CalcStats(record);
    record->hp = record->max_hp;
}
