/*
 * Judges parties and creatures against a rules record, and turns the cartridge's opponent teams
 * into creature records. A party check walks the leading members, tests them one by one, then the
 * level sum, then the pairs for shared species or items. Teams go from archive entry to bounded
 * record pointer to party, with stats worked out member by member. The species, item and move
 * orders are lookups in one resident block. The bit, name and text helpers at the end keep no
 * state, except the shared Shift JIS buffer that serves callers without their own.
 */
#include "data/rules.h"

#include <cmath>
#include <cstring>

#include "data/handheld_text.h"
#include "data/species.h"
#include "game_link.h"
#include "kernel/strings.h"
#include "kernel/archive.h"
#include "kernel/assets.h"
#include "data/model_table.h"
#include "pending/pending.h"

namespace {

constexpr int32_t kPartySize = 6;
constexpr int32_t kInfoFileFallback = 8;
constexpr int32_t kOpponentTables = 5;
constexpr int32_t kSkippedSpecies = 253;

bool ValidSpecies(int32_t species) {
    return species >= 1 && species <= 251;
}

// Both ends are included. The record is read without a null test, so callers settle the case of no
// rules first.
bool LevelInRange(const RulesRecord* r, int32_t level) {
    return level >= r->min_level && level <= r->max_level;
}

// The eight species order tables lie in one resident block (NameOrderBlock, from 0x8009F87F);
// entry a - 1 of the table at a console address, for 1 <= a <= last.
constexpr uint32_t kOrderBlock = 0x8009F87F;
// The offset is the table's distance from the block start plus a - 1: table 0x8009F880 with a = 1
// reads byte 1, and table 0x8009F980 with a = 1 reads byte 257.
int32_t OrderEntry(uint32_t table, int32_t a, int32_t last) {
    return a >= 1 && a <= last ? NameOrderBlock[table - kOrderBlock + uint32_t(a - 1)] : 0;
}

// Leading members with a species (at most six).
int32_t LeadingMembers(const CreatureRecord* party, bool valid_only) {
    int32_t n = 0;
    // The count is tested before the species, so a full party never reads a seventh record. An
    // empty slot ends the walk, and members behind it are not seen.
    while (n < kPartySize && party[n].species != 0 && (!valid_only || ValidSpecies(party[n].species))) {
        n++;
    }
    return n;
}

}  // namespace

const RulesRecord* Rules_GetPreset(int32_t index) {
    // The unsigned compare covers both ends at once: -1 becomes 4294967295 and fails like 14 does.
    return uint32_t(index) < uint32_t(kRulesPresetCount) ? gRulesPresets[index].rules : nullptr;
}

int32_t Rules_AllowsSameSpecies(const RulesRecord* rules) {
    return rules != nullptr && Rules_TestFlag(rules, RulesFlag::SameSpecies) ? 1 : 0;
}

int32_t Rules_AllowsSameItem(const RulesRecord* rules) {
    return rules != nullptr && Rules_TestFlag(rules, RulesFlag::SameItem) ? 1 : 0;
}

bool Rules_IsKind1To4(const RulesRecord* rules) {
    return rules->kind >= 1 && rules->kind <= 4;
}

// Takes a zero-based index, unlike Rules_AllowsCreature, which takes the species number from the
// record and subtracts 1 for the same bit. Without rules the level does not matter.
bool Rules_AllowsSpecies(const RulesRecord* rules, int32_t species_index, int32_t level) {
    if (species_index > 250) {
        return false;
    }
    if (rules == nullptr) {
        return true;
    }
    // The lower bound comes first so that a negative index never reaches the bit set. Index 24
    // (species 25) tests the top bit of byte 3.
    return species_index >= 0 && LevelInRange(rules, level) && Bits_TestMsbFirst(rules->species_set, species_index) != 0;
}

bool Rules_AllowsCreature(const RulesRecord* rules, const CreatureRecord* creature) {
    if (!ValidSpecies(creature->species)) {
        return false;
    }
    if (rules == nullptr) {
        return true;
    }
    return LevelInRange(rules, creature->level) && Bits_TestMsbFirst(rules->species_set, creature->species - 1) != 0;
}

// Starts from the sum of the counted members and lowers it to the smallest sum of three. With one
// or two members no triple exists and the full sum stands. Levels 50, 50, 50, 55, 55, 55 start at
// 315 and end at 150.
int32_t Party_MinThreeLevelSum(const CreatureRecord* party) {
    if (!ValidSpecies(party[0].species)) {
        return 0;
    }
    const int32_t n = LeadingMembers(party, true);
    int32_t sum = 0;
    for (int32_t i = 0; i < n; i++) {
        sum += party[i].level;
    }
    for (int32_t i = 0; i < n; i++) {
        for (int32_t j = i + 1; j < n; j++) {
            for (int32_t k = j + 1; k < n; k++) {
                const int32_t three = party[i].level + party[j].level + party[k].level;
                sum = three < sum ? three : sum;
            }
        }
    }
    return sum;
}

// Needs a rules record: the flags are read directly, although the creature and level-sum checks it
// calls accept null.
bool Rules_CheckParty(const RulesRecord* rules, const CreatureRecord* party) {
    if (party[0].species == 0) {
        return false;
    }
    const int32_t n = LeadingMembers(party, false);
    if (n < kPartySize && !Rules_AllowsFewerThanSix(rules)) {
        return false;
    }
    int32_t sum = 0;
    for (int32_t i = 0; i < n; i++) {
        if (!Rules_AllowsCreature(rules, &party[i])) {
            return false;
        }
        sum += party[i].level;
    }
    // With the flag clear, n is six here and the loop above has accepted the six species, so the
    // helper counts the whole party. Under a limit of 155, three members at 50 and three at 55
    // pass with 150.
    if (!Rules_AllowsFewerThanSix(rules)) {
        sum = Party_MinThreeLevelSum(party);
    }
    if (!Rules_LevelSumFits(rules, sum)) {
        return false;
    }
    const bool same_species = Rules_TestFlag(rules, RulesFlag::SameSpecies);
    const bool same_item = Rules_TestFlag(rules, RulesFlag::SameItem);
    for (int32_t i = 0; i < n; i++) {
        for (int32_t j = i + 1; j < n; j++) {
            if (!same_species && party[i].species == party[j].species) {
                return false;
            }
            // Item 0 means empty hands and is left out, so several members without an item do not
            // clash.
            if (!same_item && party[i].held_item != 0 && party[i].held_item == party[j].held_item) {
                return false;
            }
        }
    }
    return true;
}

bool Rules_LevelSumFits(const RulesRecord* rules, int32_t value) {
    return rules == nullptr || rules->level_sum_limit == 0 || value <= rules->level_sum_limit;
}

void* Rules_GetInfoFile(const RulesRecord* rules) {
    return Archive_GetRomt8File(rules != nullptr ? rules->info_file : kInfoFileFallback);
}

// Rules_GetRentalRow reads the same word as a signed number, where 0xFFFF becomes -1 and selects
// no row.
uint16_t Rules_GetTeamTableIndex(const RulesRecord* rules) {
    return rules != nullptr ? rules->team_table : kRulesNoTeamTable;
}

void* OpponentTeams_GetTable(RomArchive* archive, int32_t entry) {
    return entry >= 0 && entry < kOpponentTables ? Archive_GetEntry(archive, uint32_t(entry)) : nullptr;
}

const uint8_t* OpponentTeams_GetTeam(RomArchive* archive, int32_t entry, int32_t n) {
    if (archive == nullptr || n < 0) {
        return nullptr;
    }
    // This call also checks the entry's range, so the size lookup below is reached only with an
    // index from 0 to 4.
    auto* table = static_cast<const uint8_t*>(OpponentTeams_GetTable(archive, entry));
    if (table == nullptr) {
        return nullptr;
    }
    // Worked out in 64 bits so a large n cannot wrap past the size test. Team 2 starts at byte 308
    // and needs 460 bytes.
    const uint64_t end = kOpponentTeamHeader + (uint64_t(n) + 1) * kOpponentTeamSize;
    if (end > archive->entries[entry].size) {
        return nullptr;
    }
    return table + kOpponentTeamHeader + size_t(n) * kOpponentTeamSize;
}

// A null team leaves the party as it was. Six members from byte 8 fill the 152-byte record
// exactly, hence the cap on the count byte. Slots past the count only get species 0, which ends a
// walk over the party; their other fields keep old values.
void OpponentTeam_ToParty(CreatureRecord* party, const uint8_t* team) {
    if (team == nullptr) {
        return;
    }
    const int32_t count = team[4] < kPartySize ? team[4] : kPartySize;
    for (int32_t i = 0; i < kPartySize; i++) {
        if (i < count) {
            OpponentMember_ToCreature(&party[i], team + 8 + i * kOpponentMemberSize);
        } else {
            party[i].species = 0;
        }
    }
}

// The order matters: species and level feed the experience, and those with the stat experience and
// dv feed the stats. The clearing at the top leaves fields not set below at 0. The result is the
// new maximum HP.
uint16_t OpponentMember_ToCreature(CreatureRecord* c, const uint8_t* m) {
    std::memset(c, 0, sizeof *c);
    c->species = m[1];
    c->held_item = m[2];
    c->level = m[0];
    std::memcpy(c->moves, m + 4, 4);
    c->friendship = m[9];
    c->experience = Creature_ExpForLevel(c->species, c->level);
    for (int i = 0; i < 5; i++) {
        c->stat_exp[i] = Bytes_ReadBe16(m + 10 + 2 * i);
    }
    c->dv = Bytes_ReadBe16(m + 20);
    // Six stats share five stat experience values: special attack and special defence both use the
    // one at index 4.
    uint16_t* stats[6] = {&c->max_hp, &c->attack, &c->defence, &c->speed, &c->special_attack, &c->special_defence};
    for (int i = 0; i < 6; i++) {
        *stats[i] = Creature_CalcStat(i, c->species, c->stat_exp[i < 5 ? i : 4], c->level, c->dv);
    }
    if (const char* name = Text_GetSpeciesName(c->species)) {
        // The zeroed copy, filled to one byte less than its size, stays terminated however long
        // the name is. Without a name the nickname stays empty.
        char copy[sizeof c->nickname] = {};
        std::strncpy(copy, name, sizeof copy - 1);
        Str_Copy(c->nickname, copy);
    }
    for (int i = 0; i < 4; i++) {
        c->pp[i] = uint8_t(Move_CalcMaxPp(c->moves[i], 0));
    }
    c->hp = c->max_hp;
    return c->max_hp;
}

int32_t SpeciesOrder_AtPosition(int32_t a) {
    return OrderEntry(0x8009F880, a, 253);
}
int32_t SpeciesOrder_PositionOf(int32_t a) {
    return OrderEntry(0x8009F980, a, 253);
}
int32_t SpeciesOrder2_AtPosition(int32_t a) {
    return OrderEntry(0x8009FA80, a, 251);
}
int32_t SpeciesOrder2_PlaceOf(int32_t a) {
    return OrderEntry(0x8009FB7C, a, 251);
}
int32_t SpeciesOrder3_AtPosition(int32_t a) {
    return OrderEntry(0x8009FC78, a, 250);
}
// Despite the 2 in its name, ItemOrder_PositionOf pairs this table with SpeciesOrder3_AtPosition.
int32_t SpeciesOrder2_PositionOf(int32_t a) {
    return OrderEntry(0x8009FD74, a, 250);
}
int32_t SpeciesOrder4_AtPosition(int32_t a) {
    return OrderEntry(0x8009FE70, a, 250);
}
int32_t SpeciesOrder4_PlaceOf(int32_t a) {
    return OrderEntry(0x8009FF6C, a, 250);
}

int32_t ItemOrder_AtPosition(int32_t position) {
    return SpeciesOrder3_AtPosition(position);
}
int32_t ItemOrder_PositionOf(int32_t item) {
    return SpeciesOrder2_PositionOf(item);
}
int32_t MoveOrder_AtPosition(int32_t position) {
    return SpeciesOrder2_AtPosition(position);
}
int32_t MoveOrder_PositionOf(int32_t move) {
    return SpeciesOrder2_PlaceOf(move);
}

int32_t SpeciesOrder_AtPositionSkip(int32_t a) {
    if (a <= 0 || a > 251) {
        return 0;
    }
    // Positions from species 253's place on read one entry later. If it stood at 200, position 199
    // would read 199 and position 200 would read 201. The highest read is 252, inside the table.
    const int32_t k = SpeciesOrder_PositionOf(kSkippedSpecies);
    return SpeciesOrder_AtPosition(a < k ? a : a + 1);
}

// The inverse step: with species 253 at 200, a species at 201 is reported at 200. Species 253
// itself is refused by the range test.
int32_t SpeciesOrder_PositionOfSkip(int32_t a) {
    if (!ValidSpecies(a)) {
        return 0;
    }
    const int32_t p = SpeciesOrder_PositionOf(a);
    return p > SpeciesOrder_PositionOf(kSkippedSpecies) ? p - 1 : p;
}

// The result is the masked bit, not 1: n = 10 gives 0x20 when set. Compare it with 0. n must not
// be negative.
int32_t Bits_TestMsbFirst(const uint8_t* data, int32_t n) {
    return data[n / 8] & (0x80 >> (n % 8));
}

uint8_t* Bits_SetMsbFirst(uint8_t* data, int32_t n, int32_t value) {
    const uint8_t bit = uint8_t(0x80 >> (n % 8));
    data[n / 8] = value != 0 ? uint8_t(data[n / 8] | bit) : uint8_t(data[n / 8] & ~bit);
    return data;
}

// Writes 32 bytes, 256 bits, so the set must be at least that long.
int32_t Bits_FillAll(uint8_t* set, int32_t value) {
    std::memset(set, value != 0 ? 0xFF : 0, 32);
    return value != 0 ? 1 : 0;
}

// The key must be zeroed beforehand: the flag byte is written only for lower-case letters and no
// end pair is added. "Ab" gives {A, 0}, {B, 1}.
int32_t Text_CaseKey(const char* text, uint8_t* key, int32_t count) {
    int32_t i = 0;
    for (; i < count && text[i] != 0; i++) {
        const char c = text[i];
        if (c >= 'a' && c <= 'z') {
            key[2 * i] = uint8_t(c - 'a' + 'A');
            key[2 * i + 1] = 1;
        } else {
            key[2 * i] = uint8_t(c);
        }
    }
    return uint8_t(text[i]);
}

int32_t Text_CompareNames(const char* a, const char* b) {
    constexpr int32_t kPairs = 128;
    // The extra pair stays zero and ends the comparison of long texts; only the first 128
    // characters count.
    uint8_t ka[2 * kPairs + 2] = {};
    uint8_t kb[2 * kPairs + 2] = {};
    Text_CaseKey(a, ka, kPairs);
    Text_CaseKey(b, kb, kPairs);
    for (int32_t i = 0; i <= kPairs; i++) {
        const uint8_t ca = ka[2 * i];
        const uint8_t cb = kb[2 * i];
        if (ca != cb) {
            return ca > cb ? 1 : -1;  // the text that ends first (0) is the smaller
        }
        if (ca == 0) {
            break;
        }
    }
    // Case only breaks ties: "abc" comes before "ABD" by its letters, while "Ab" against "AB"
    // reaches this loop and gives 1.
    for (int32_t i = 0; i < kPairs && ka[2 * i] != 0; i++) {
        if (ka[2 * i + 1] != kb[2 * i + 1]) {
            return ka[2 * i + 1] != 0 ? 1 : -1;  // the upper-case letter sorts first
        }
    }
    return 0;
}

// A caller's own buffer is written without a limit and must hold the result and its end byte. The
// shared buffer is overwritten by the next call that passes null.
char* Text_EucToShiftJis(const char* text, char* buffer) {
    size_t room = SIZE_MAX;
    if (buffer == nullptr) {
        buffer = gShiftJisBuffer;
        room = kShiftJisBufferSize - 1;
    }
    size_t out = 0;
    auto put = [&](uint8_t c) {
        if (out < room) {
            buffer[out++] = char(c);
            return true;
        }
        return false;
    };
    const auto* p = reinterpret_cast<const uint8_t*>(text);
    for (size_t i = 0; p[i] != 0; i++) {
        const uint8_t x = p[i];
        if (x < 0x80) {
            if (!put(x)) {
                break;
            }
            continue;
        }
        const uint8_t y = p[i + 1];
        if (y == 0) {
            break;
        }
        const int32_t j1 = x & 0x7F;
        const int32_t j2 = y & 0x7F;
        // Two EUC rows share one Shift JIS lead byte, the odd row in the lower half of the trail
        // bytes. A4 A2 gives 36 and 34, so 82 A0; A5 A2 gives 37 and 34, so 83 41. The step from
        // 31 to 32 skips trail byte 7F, and row 95 jumps the lead from 9F to E0.
        const int32_t first = (j1 - 1) / 2 + (j1 < 95 ? 113 : 177);
        const int32_t second = (j1 % 2) == 0 ? j2 + 126 : j2 < 96 ? j2 + 31 : j2 + 32;
        // A pair goes in whole or not at all, so a cut text never ends in half a character.
        if (out + 2 > room) {
            break;
        }
        put(uint8_t(first));
        put(uint8_t(second));
        i++;
    }
    buffer[out] = 0;
    return buffer;
}

// Truncation is toward zero, so both parts keep the sign: -2.75 gives -2 and -0.75.
float Math_SplitFloat(float x, float* integer_part) {
    *integer_part = std::trunc(x);
    return x - *integer_part;
}

const char* Text_TouchSpeciesNames() {
    const char* last = nullptr;
    for (int32_t s = 1; s <= 256; s++) {
        last = Text_GetSpeciesName(s);
    }
    return last;
}

void func_80073630() {}
