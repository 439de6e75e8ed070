// The rental lists: the rules' row, the rows of the archive (count bounded by the entry's bytes
// and by the list's 254 places), and a rental member as a creature record.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/creature.h"
#include "data/rules.h"
#include "kernel/archive.h"
#include "testing/SaveTesting.h"

namespace {

// An archive in memory whose entry n holds the count byte and `members` 24-byte members.
struct RentalArchive {
    std::vector<uint8_t> memory;
    RomArchive* archive = nullptr;
    RentalArchive(std::initializer_list<std::pair<uint8_t, uint32_t>> rows) {
        const uint32_t data_at = 256;
        uint32_t at = data_at;
        std::vector<std::pair<uint32_t, uint32_t>> places;
        for (const auto& [count, members] : rows) {
            places.push_back({at, kRentalHeader + kOpponentMemberSize * members});
            at += places.back().second;
        }
        memory.assign(at, 0);
        archive = reinterpret_cast<RomArchive*>(memory.data());
        archive->flags = kArchiveInMemory;
        archive->count = uint32_t(places.size());
        size_t i = 0;
        for (const auto& [count, members] : rows) {
            archive->entries[i].offset = places[i].first;
            archive->entries[i].size = places[i].second;
            memory[places[i].first] = count;
            for (uint32_t m = 0; m < members; m++) {
                uint8_t* member = memory.data() + places[i].first + kRentalHeader + kOpponentMemberSize * m;
                member[0] = uint8_t(5 + m);   // level
                member[1] = uint8_t(1 + m);   // species
                member[2] = uint8_t(i);       // item
            }
            i++;
        }
    }
};

TEST(Rentals, TheRowComesFromTheRulesAndOnlyRowsZeroToFourHaveLists) {
    RulesRecord rules{};
    rules.team_table = 3;
    EXPECT_EQ(Rules_GetRentalRow(&rules), 3);
    EXPECT_EQ(Rules_GetRentalRow(nullptr), -1);

    Testing::SaveHarness save;
    RentalArchive a({{2, 2}, {1, 1}, {3, 3}, {1, 1}, {1, 1}, {1, 1}});
    for (int32_t row : {-1, 5, 6}) {
        EXPECT_EQ(Rentals_GetRow(a.archive, row).count, 0) << row;
        EXPECT_EQ(Rentals_GetRow(a.archive, row).data, nullptr) << row;
    }
    const RentalList list = Rentals_GetRow(a.archive, 2);
    ASSERT_EQ(list.count, 3);
    EXPECT_EQ(Rentals_GetEntry(list, 2)[1], 3);  // species of the third member
    EXPECT_EQ(Rentals_GetEntry(list, 3), nullptr);
    EXPECT_EQ(Rentals_GetRow(nullptr, 0).count, 0);
}

// The count byte is outside input: the list never runs past its entry, nor past 254 places.
TEST(Rentals, TheCountIsBoundedByTheEntrysBytes) {
    Testing::SaveHarness save;
    struct Case {
        uint8_t count;
        uint32_t members;
        int32_t listed;
    } cases[] = {{4, 4, 4}, {9, 4, 4}, {255, 2, 2}, {255, 255, 254}, {0, 3, 0}};
    for (const Case& c : cases) {
        RentalArchive a({{c.count, c.members}});
        EXPECT_EQ(Rentals_GetRow(a.archive, 0).count, c.listed) << int(c.count) << " " << c.members;
    }
}

TEST(Rentals, AMemberBecomesACreatureAtItsLevel) {
    Testing::SaveHarness save;
    uint8_t member[kOpponentMemberSize] = {};
    member[0] = 30;    // level
    member[1] = 9;     // species
    member[2] = 83;    // item
    member[4] = 33;    // first move
    member[12] = 0x01; // attack stat experience 0x0100
    member[20] = 0xAB; // DV word
    member[21] = 0xCD;
    CreatureRecord c;
    std::memset(&c, 0xEE, sizeof c);
    Rental_ToCreature(&c, member);
    EXPECT_EQ(c.species, 9);
    EXPECT_EQ(c.held_item, 83);
    EXPECT_EQ(c.level, 30);
    EXPECT_EQ(c.moves[0], 33);
    EXPECT_EQ(c.experience, Creature_ExpForLevel(9, 30));
    EXPECT_EQ(c.stat_exp[1], 0x0100);
    EXPECT_EQ(c.dv, 0xABCD);
    EXPECT_EQ(c.attack, Creature_CalcStat(1, 9, 0x0100, 30, 0xABCD));
    EXPECT_EQ(c.hp, c.max_hp);
}

}  // namespace
