/*
 * Answers lookups on species, moves, items, machines and types by indexing fixed-size records in
 * global tables. Arguments are narrowed to a byte and range-checked by small record helpers, so
 * the public getters mostly pick one byte or a default. Variable-length data goes through shared
 * walkers that hand entries to a callback, which keeps the result and says when to stop. The
 * hardest question, whether a species can know a move, combines learnset, machine and evolution
 * lookups while stepping back through the family. Nothing here writes to the tables, so calls need
 * no set order.
 */
#include "data/species.h"

#include <cstring>
#include <vector>

#include "game_link.h"
#include "kernel/assets.h"
#include "data/model_table.h"
#include "pending/pending.h"
#include "host/address/lift.h"

namespace {

constexpr uint32_t kMaxEntries = 1024;
// Move record, by the byte each getter reads: 0 effect, 1 power, 2 type, 3 accuracy, 4 base PP, 5
// effect chance.
constexpr uint32_t kMoveSize = 6;
constexpr uint32_t kItemSize = 3;
// Bytes read here: 0 sort byte, 1 to 6 base stats, 7 and 8 types, 9 gender ratio, 12 growth group,
// 13 group pair, 14 to 21 machine bits. The 57 machines need 8 bytes, so their bits end exactly
// with the record.
constexpr uint32_t kBaseSize = 22;
// Byte 0 is the stat that Species_GetBaseStat answers for index 6; the bits of the 55 machines
// take bytes 1 to 7.
constexpr uint32_t kGen1Size = 9;
constexpr uint8_t kListEnd = 0xFF;

// Type ids have a gap that display indexes close: type 9 shows as 8 and type 19 as 9. Ids without
// a display type map to 18.
constexpr uint8_t kTypeToDisplay[28] = {0,  1,  2,  3,  4,  5,  18, 6,  7,  8,  18, 18, 18, 18,
                                        18, 18, 18, 18, 18, 9,  10, 11, 12, 13, 14, 15, 16, 17};
// Inverse of kTypeToDisplay for display indexes 0 to 17; a change to one table needs the same
// change in the other.
constexpr uint8_t kDisplayToType[18] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 19, 20, 21, 22, 23, 24, 25, 26, 27};
constexpr uint8_t kNotFreelyLearnable[] = {102, 118, 119, 144, 165, 166, 214, 226};
constexpr uint32_t kNoDisplayType = 18;
constexpr uint8_t kGhostlyType = 8;  // the defender type that attack types 0 and 1 never touch

bool InRange(int32_t id, int32_t low, int32_t high) {
    return id >= low && id <= high;
}

// Ids are bytes.
int32_t Id(int32_t v) {
    // Keeps the low byte only, so 257 becomes 1 and -1 becomes 255. The range checks that follow
    // therefore see 0 to 255.
    return int32_t(uint8_t(v));
}

// Records start at id 1, hence the subtraction. Id 0 and ids 252 to 255 have no record and give
// null, which callers must test.
const uint8_t* MoveRecord(int32_t move) {
    move = Id(move);
    return InRange(move, 1, 251) ? gMoveRecords + (move - 1) * kMoveSize : nullptr;
}
const uint8_t* ItemRecord(int32_t item) {
    // Every byte except 0 has an item record, so null here means item 0.
    item = Id(item);
    return InRange(item, 1, 255) ? gItemRecords + (item - 1) * kItemSize : nullptr;
}
const uint8_t* Base(int32_t species) {
    species = Id(species);
    return InRange(species, 1, 251) ? gSpeciesBase + (species - 1) * kBaseSize : nullptr;
}
const uint8_t* Gen1(int32_t species) {
    species = Id(species);
    return InRange(species, 1, 151) ? gSpeciesGen1 + (species - 1) * kGen1Size : nullptr;
}
const SpeciesFamily* Family(int32_t species) {
    species = Id(species);
    return InRange(species, 1, 251) ? &gSpeciesFamilies[species - 1] : nullptr;
}

// The caller chooses the answer for a move without a record, because 0 can be a real value of some
// fields. k must stay below kMoveSize; it is not checked.
int32_t MoveByte(int32_t move, uint32_t k, int32_t outside) {
    const uint8_t* r = MoveRecord(move);
    return r != nullptr ? r[k] : outside;
}
int32_t BaseByte(int32_t species, uint32_t k) {
    const uint8_t* b = Base(species);
    return b != nullptr ? b[k] : 0;
}

// A list of entries of `size` bytes that lifted data holds: how many may be read.
uint32_t Entries(const uint8_t* list, uint32_t size, uint64_t available) {
    // The division drops a partial entry at the end: 10 bytes of 3-byte entries allow 3 reads.
    const uint64_t n = list != nullptr ? available / size : 0;
    return uint32_t(n < kMaxEntries ? n : kMaxEntries);
}
uint32_t LiftedEntries(const uint8_t* list, uint32_t size) {
    return list != nullptr ? Entries(list, size, lift_bytes_from(list)) : 0;
}

// The type chart's entries {attack, defender, factor} up to the end mark.
template <typename Visit>
void WalkChart(Visit visit) {
    const uint32_t n = Entries(gTypeChart, 3, sizeof gTypeChart);
    for (uint32_t i = 0; i < n; i++) {
        const uint8_t* e = gTypeChart + 3 * i;
        // The end mark is tested before visit runs, so a callback never sees it. A callback
        // answering false ends the walk early.
        if (e[0] == kListEnd || !visit(e[0], e[1], e[2])) {
            return;
        }
    }
}

// Expects attack already narrowed to a byte, since a negative value would also pass the test for 1
// or less.
bool Immune(int32_t attack, int32_t d1, int32_t d2, int32_t ignore) {
    return ignore == 0 && attack <= 1 && (d1 == kGhostlyType || d2 == kGhostlyType);
}

// Machine numbers start at 1, which leaves 0 free to mean that no machine teaches the move. If a
// move is listed twice, the lowest number wins.
uint32_t MachineFor(const uint8_t* table, uint32_t count, int32_t move) {
    for (uint32_t m = 1; m <= count; m++) {
        if (table[m - 1] == uint8_t(move)) {
            return m;
        }
    }
    return 0;
}

// Bits run from the lowest of each byte upwards: machine 10 is bit 1 of byte 1. The machine must
// be at least 1 and within the bit field, which the callers check first.
bool MachineBit(const uint8_t* bits, int32_t machine) {
    return ((bits[(machine - 1) / 8] >> ((machine - 1) % 8)) & 1) != 0;
}

// The scan limit of the learnset walks: 100 when extending is allowed, the level is 5 or more
// and the family's level-bound key is the species itself.
int32_t LearnLimit(int32_t species, int32_t level, bool extend) {
    // With extend set and a matching key, level 5 scans the list up to level 100, while level 4
    // still scans only up to 4.
    const SpeciesFamily* f = Family(species);
    return extend && level >= 5 && f != nullptr && f->level_bound == uint8_t(species) ? 100 : level;
}

// Learnset entries {level, move, mask} whose level is 1 to limit, in order; stops when visit
// answers false.
template <typename Visit>
void WalkLearnset(int32_t species, int32_t limit, Visit visit) {
    uint32_t n = 0;
    const uint8_t* list = Species_GetLearnset(species, &n);
    for (uint32_t i = 0; i < n; i++) {
        const uint8_t* e = list + 3 * i;
        // Stopping at the first level above the limit relies on the list being sorted by level.
        // Level 0 is the end mark.
        if (e[0] == 0 || e[0] > limit || !visit(e[0], e[1], e[2])) {
            return;
        }
    }
}

int32_t MaskedLevel(int32_t species, int32_t move, int32_t level, int32_t mask, int32_t limit) {
    int32_t found = 0;
    WalkLearnset(species, limit, [&](uint8_t at, uint8_t m, uint8_t source) {
        if (m != uint8_t(move)) {
            return true;
        }
        const uint8_t bits = source & uint8_t(mask);
        // A shared source bit among the low seven counts wherever the scan reached. Bit 0x80 alone
        // counts only once the real level is high enough: at level 10 with limit 100 and mask 255,
        // an entry for level 20 matches with source 0x84 but not with 0x80.
        if ((bits & 0x7F) != 0 || (bits == 0x80 && level >= at)) {
            found = at;
            return false;
        }
        return true;
    });
    return found;
}

bool LearnsWithBits(int32_t species, int32_t move, int32_t level, uint8_t bits) {
    species = Id(species);
    move = Id(move);
    if (!InRange(species, 1, 251) || !InRange(move, 1, 251) || !InRange(level, 1, 100)) {
        return false;
    }
    bool found = false;
    WalkLearnset(species, LearnLimit(species, level, true), [&](uint8_t, uint8_t m, uint8_t source) {
        found = m == uint8_t(move) && (source & bits) != 0;
        // The walk must stop on a hit, because the next entry would overwrite found with false.
        return !found;
    });
    return found;
}

const char* TextOr(const char* text, const char* fallback) {
    return text != nullptr ? text : fallback;
}

}  // namespace

// Types.

int32_t Type_ToDisplayIndex(int32_t type) {
    type = Id(type);
    // Ids past the table share the answer of the gaps inside it, 18.
    return type <= 27 ? kTypeToDisplay[type] : int32_t(kNoDisplayType);
}

int32_t Type_FromDisplayIndex(int32_t index) {
    index = Id(index);
    return InRange(index, 1, 17) ? kDisplayToType[index] : 0;
}

const char* Type_GetName(int32_t type) {
    if (Id(type) > 27) {
        return "";
    }
    // The index can be 18 for a type in the gap, so gTypeNameIndex needs an entry for it too.
    return TextOr(Msg_Get(12, gTypeNameIndex[Type_ToDisplayIndex(type)]), "");
}

int32_t Type_GetEffectiveness(int32_t attack, int32_t defender1, int32_t defender2, int32_t ignore_immunity) {
    attack = Id(attack);
    defender1 = Id(defender1);
    defender2 = Id(defender2);
    if (Immune(attack, defender1, defender2, ignore_immunity)) {
        return 0;
    }
    // Effectiveness is in tenths, so 10 is neutral. Factors 20 and 5 give 10, 20, 10; two factors
    // of 5 give 10, 5, 2, as each step rounds down.
    uint16_t value = 10;
    WalkChart([&](uint8_t a, uint8_t d, uint8_t factor) {
        // The either-or test counts a chart entry once when both defender types are the same, so a
        // single-type defender is not scaled twice.
        if (a == attack && (d == defender1 || d == defender2)) {
            value = uint16_t(uint16_t(value * factor) / 10);
        }
        return true;
    });
    return value;
}

bool Type_IsImmune(int32_t attack, int32_t defender1, int32_t defender2, int32_t ignore_immunity) {
    return Immune(Id(attack), Id(defender1), Id(defender2), ignore_immunity);
}

int32_t Type_ChartFactors(int32_t attack, int32_t defender1, int32_t defender2, uint8_t* factors, int32_t capacity) {
    attack = Id(attack);
    defender1 = Id(defender1);
    defender2 = Id(defender2);
    int32_t count = 0;
    WalkChart([&](uint8_t a, uint8_t d, uint8_t factor) {
        if (a == attack && (d == defender1 || d == defender2)) {
            if (count < capacity) {
                factors[count] = factor;
            }
            // Counting goes on past the capacity, so a caller can tell that its buffer was too
            // small and how large it must be.
            count++;
            return factor != 0;
        }
        return true;
    });
    return count;
}

// Damage and effectiveness are scaled side by side but rounded separately. With damage 7 and
// factors 5 and 5, the damage goes 7, 3, 1 and the answer is 2.
int32_t Type_ApplyFactors(int32_t* damage, const uint8_t* factors, int32_t count) {
    const int32_t first = *damage;
    uint16_t value = 10;
    for (int32_t i = 0; i < count; i++) {
        *damage *= factors[i];
        // This test comes before the division so that only a factor of 0 wipes out the damage. A
        // result that merely rounds down to 0, such as 1 * 5 / 10, is raised to 1 below.
        if (first != 0 && *damage == 0) {
            return 0;
        }
        *damage /= 10;
        if (first != 0 && *damage == 0) {
            *damage = 1;
        }
        value = uint16_t(uint16_t(value * factors[i]) / 10);
    }
    return value;
}

int32_t Type_ScaleDamage(int32_t* damage, int32_t attack, int32_t defender1, int32_t defender2,
                         int32_t ignore_immunity) {
    if (Type_IsImmune(attack, defender1, defender2, ignore_immunity)) {
        *damage = 0;
        return 0;
    }
    // A match-up has a factor or two; a chart with more (it is cartridge data) has all of them applied.
    uint8_t factors[8];
    const int32_t count = Type_ChartFactors(attack, defender1, defender2, factors, 8);
    if (count <= 8) {
        return Type_ApplyFactors(damage, factors, count);
    }
    // The first call gave the full count, so a second walk into a buffer of that size gets every
    // factor.
    std::vector<uint8_t> all(static_cast<size_t>(count));
    Type_ChartFactors(attack, defender1, defender2, all.data(), count);
    return Type_ApplyFactors(damage, all.data(), count);
}

// Looks at one defender type and takes the first matching entry's factor unscaled. The immunity
// cannot be switched off here, and a pair missing from the chart is neutral, 10.
int32_t Type_GetPairEffectiveness(int32_t attack, int32_t defender) {
    attack = Id(attack);
    defender = Id(defender);
    if (attack < 2 && defender == kGhostlyType) {
        return 0;
    }
    int32_t found = 10;
    WalkChart([&](uint8_t a, uint8_t d, uint8_t factor) {
        if (a == attack && d == defender) {
            found = factor;
            return false;
        }
        return true;
    });
    return found;
}

// Items.

const char* Item_GetName(int32_t item) {
    // Ids start at 1 and message indexes at 0. A missing text becomes an empty string, so callers
    // never get null.
    return TextOr(Msg_Get(8, Id(item) - 1), "");
}

const char* Item_GetAltText(int32_t item) {
    return TextOr(Msg_Get(10, Id(item) - 1), "");
}

int32_t Item_GetEffect(int32_t item) {
    const uint8_t* r = ItemRecord(item);
    return r != nullptr ? r[0] : 0;
}

int32_t Item_GetParam(int32_t item) {
    const uint8_t* r = ItemRecord(item);
    return r != nullptr ? r[1] : 0;
}

int32_t Item_GetPocket(int32_t item) {
    const uint8_t* r = ItemRecord(item);
    // Item 0 has no record and is answered as pocket 1, not 0 as in the two getters above.
    return r != nullptr ? r[2] : 1;
}

bool Item_IsMail(int32_t item) {
    item = Id(item);
    return item == 158 || InRange(item, 181, 189);
}

// The table holds pairs of effect and value, and one effect may appear with several values, so the
// walk goes on after a pair whose value differs.
bool Item_HasEffectValue(int32_t item, int32_t value) {
    const uint8_t effect = uint8_t(Item_GetEffect(item));
    const uint32_t n = Entries(gItemEffectValues, 2, sizeof gItemEffectValues);
    for (uint32_t i = 0; i < n; i++) {
        const uint8_t* e = gItemEffectValues + 2 * i;
        if (e[0] == kListEnd) {
            break;
        }
        if (e[0] == effect && e[1] == uint8_t(value)) {
            return true;
        }
    }
    return false;
}

// Species.

int32_t Species_GetSortByte(int32_t species) {
    return BaseByte(species, 0);
}

int32_t Species_ByOrder(int32_t position) {
    position = Id(position);
    // Position 0 and position 252 are both valid, so the order table must hold at least 253 bytes.
    return position <= 252 ? gSpeciesOrder[position] : 0;
}

int32_t Species_GetBaseStat(int32_t species, int32_t index) {
    if (index >= 0 && index <= 5) {
        // Stats 0 to 5 sit in bytes 1 to 6, after the sort byte.
        return BaseByte(species, uint32_t(1 + index));
    }
    // Index 6 comes from the smaller table of species 1 to 151; later species answer 0.
    if (index == 6) {
        const uint8_t* g = Gen1(species);
        return g != nullptr ? g[0] : 0;
    }
    return 0;
}

int32_t Species_GetType1(int32_t species) {
    return BaseByte(species, 7);
}
int32_t Species_GetType2(int32_t species) {
    return BaseByte(species, 8);
}
int32_t Species_GetGenderRatio(int32_t species) {
    return BaseByte(species, 9);
}
int32_t Species_GetGrowthGroup(int32_t species) {
    return BaseByte(species, 12);
}
int32_t Species_GetGroupPair(int32_t species) {
    return BaseByte(species, 13);
}

int32_t Species_GetPreEvolution(int32_t species) {
    const SpeciesFamily* f = Family(species);
    return f != nullptr ? f->from : 0;
}

const uint8_t* Species_GetEvolutions(int32_t species, uint32_t* entries) {
    const SpeciesFamily* f = Family(species);
    const uint32_t n = f != nullptr ? LiftedEntries(f->evolutions, 3) : 0;
    if (entries != nullptr) {
        *entries = n;
    }
    // A count above 0 implies that f is not null, so the pointer is read only when there is a
    // family.
    return n > 0 ? f->evolutions : nullptr;
}

const uint8_t* Species_GetLearnset(int32_t species, uint32_t* entries) {
    const SpeciesFamily* f = Family(species);
    const uint32_t n = f != nullptr ? LiftedEntries(f->learnset, 3) : 0;
    if (entries != nullptr) {
        *entries = n;
    }
    return n > 0 ? f->learnset : nullptr;
}

int32_t Species_GetEvolutionMethod(int32_t from, int32_t to, int32_t level) {
    from = Id(from);
    to = Id(to);
    if (!InRange(from, 1, 251) || !InRange(to, 1, 251) || !InRange(level, 1, 100)) {
        return 0;
    }
    uint32_t n = 0;
    const uint8_t* list = Species_GetEvolutions(from, &n);
    for (uint32_t i = 0; i < n; i++) {
        const uint8_t* e = list + 3 * i;
        if (e[0] == 0) {
            break;
        }
        // Entries are {method, parameter, target}. Only method 1 treats the parameter as a minimum
        // level: {1, 16, to} answers 0 at level 15 and 1 at level 16. Other methods match at any
        // level.
        if (e[2] == uint8_t(to) && (e[0] != 1 || e[1] <= level)) {
            return e[0];
        }
    }
    return 0;
}

bool Species_CanUseMachine(int32_t species, int32_t machine) {
    const uint8_t* b = Base(species);
    machine = Id(machine);
    return b != nullptr && InRange(machine, 1, 57) && MachineBit(b + 14, machine);
}

bool Species_CanUseMachineMove(int32_t species, int32_t move) {
    // A move that no machine teaches becomes machine 0, which the range check turns into false.
    return Species_CanUseMachine(species, Machine_FromMove(move));
}

bool SpeciesGen1_CanUseMachine(int32_t species, int32_t machine) {
    const uint8_t* g = Gen1(species);
    machine = Id(machine);
    return g != nullptr && InRange(machine, 1, 55) && MachineBit(g + 1, machine);
}

bool SpeciesGen1_CanUseMachineFixed(int32_t species, int32_t machine) {
    species = Id(species);
    machine = Id(machine);
    if (!InRange(species, 1, 151)) {
        return false;
    }
    // These species and machine pairs answer true whatever their bit in the table says; all other
    // pairs fall through to the table.
    if ((species == 6 && machine == 52) || ((species == 12 || species == 48 || species == 49) && machine == 55) ||
        ((species == 50 || species == 51 || species == 141) && machine == 51)) {
        return true;
    }
    return SpeciesGen1_CanUseMachine(species, machine);
}

bool SpeciesGen1_CanUseMachineMove(int32_t species, int32_t move) {
    return SpeciesGen1_CanUseMachine(species, MachineGen1_FromMove(move));
}

bool SpeciesGen1_CanUseMachineMoveFixed(int32_t species, int32_t move) {
    return SpeciesGen1_CanUseMachineFixed(species, MachineGen1_FromMove(move));
}

int32_t Species_GetLearnLevelForEdition(int32_t kind, int32_t species, int32_t move, int32_t level) {
    species = Id(species);
    move = Id(move);
    if (!InRange(kind, 1, 7) || !InRange(species, 1, 251) || !InRange(move, 1, 251) || !InRange(level, 1, 100)) {
        return 0;
    }
    // Kinds 1 to 3 share source bit 1, kind 4 has bit 2, kinds 5 and 6 share bit 4, and kind 7 has
    // bit 8.
    const uint8_t bit = kind <= 3 ? 1 : kind == 4 ? 2 : kind <= 6 ? 4 : 8;
    int32_t found = 0;
    // The scan ends at the given level itself, without the extension to 100 that LearnLimit can
    // grant.
    WalkLearnset(species, level, [&](uint8_t at, uint8_t m, uint8_t source) {
        if (m == uint8_t(move) && (source & bit) != 0) {
            found = at;
        }
        return found == 0;
    });
    return found;
}

int32_t Species_GetLearnLevelMasked(int32_t species, int32_t move, int32_t level, int32_t mask, int32_t extend) {
    species = Id(species);
    move = Id(move);
    if (!InRange(species, 1, 251) || !InRange(move, 1, 251) || !InRange(level, 1, 100)) {
        return 0;
    }
    return MaskedLevel(species, move, level, mask, LearnLimit(species, level, extend != 0));
}

bool Species_LearnsMoveInEditions(int32_t species, int32_t move, int32_t level) {
    return LearnsWithBits(species, move, level, 0x0F);
}

bool Species_LearnsMoveInSecondGen(int32_t species, int32_t move, int32_t level) {
    return LearnsWithBits(species, move, level, 0x04);
}

// Tests the species, then its pre-evolutions one by one, until some source teaches the move or the
// chain ends. The mask filters learnset sources, and its bit 2 also admits the first-generation
// machines; the machines of the main table count under any mask.
bool Species_CanLearnMove(int32_t species, int32_t move, int32_t level, int32_t mask) {
    int32_t s = Id(species);
    const int32_t m = Id(move);
    int32_t l = level;
    // Each step goes one family back; a chain longer than the species list can only be a loop.
    for (int32_t step = 0; step < 251 && InRange(s, 1, 251); step++) {
        if (s == 235 && Move_IsFreelyLearnable(m)) {
            return true;
        }
        // The level can have dropped to 0 on the way back; then the learnset is skipped, but the
        // machine tests below still run.
        if (InRange(m, 1, 251) && InRange(l, 1, 100) && MaskedLevel(s, m, l, mask, LearnLimit(s, l, true)) != 0) {
            return true;
        }
        if (Species_CanUseMachine(s, Machine_FromMove(m))) {
            return true;
        }
        if ((mask & 2) != 0 && SpeciesGen1_CanUseMachineFixed(s, MachineGen1_FromMove(m))) {
            return true;
        }
        const int32_t p = Species_GetPreEvolution(s);
        if (p == 0 || !InRange(l, 1, 100) || p > 251) {
            return false;
        }
        uint32_t n = 0;
        const uint8_t* list = Species_GetEvolutions(p, &n);
        const uint8_t* entry = nullptr;
        for (uint32_t i = 0; i < n && list[3 * i] != 0; i++) {
            const uint8_t* e = list + 3 * i;
            // The step back is allowed only if the pre-evolution could have become s by now: a
            // method 1 entry needing more than level l does not qualify.
            if (e[2] == uint8_t(s) && !(e[0] == 1 && e[1] > l)) {
                entry = e;
                break;
            }
        }
        if (entry == nullptr) {
            return false;
        }
        // Evolving by level takes a level gained, so the earlier form can have been one level
        // lower at most. A species at level 16 that evolved at 16 has its pre-evolution tested at
        // 15.
        if (entry[0] == 1) {
            l -= 1;
        }
        s = p;
    }
    return false;
}

bool Species_CanLearnMoveAny(int32_t species, int32_t move, int32_t level) {
    return Species_CanLearnMove(species, move, level, 255);
}
bool Species_CanLearnMoveSecondGen(int32_t species, int32_t move, int32_t level) {
    // Mask 4 lacks bit 2, so the first-generation machines are not consulted.
    return Species_CanLearnMove(species, move, level, 4);
}
bool Species_CanLearnMoveNoLevelBound(int32_t species, int32_t move, int32_t level) {
    // Mask 127 drops bit 0x80, so entries that carry only this bit never match, whatever the
    // level.
    return Species_CanLearnMove(species, move, level, 127);
}
bool Species_CanLearnMoveNarrow(int32_t species, int32_t move, int32_t level) {
    return Species_CanLearnMove(species, move, level, 4);
}
bool Species_CanLearnMoveWide(int32_t species, int32_t move, int32_t level) {
    return Species_CanLearnMove(species, move, level, 127);
}

// A list of exceptions: every other id answers true, including ids without a move record.
bool Move_IsFreelyLearnable(int32_t move) {
    for (uint8_t m : kNotFreelyLearnable) {
        if (Id(move) == m) {
            return false;
        }
    }
    return true;
}

const char* Species_GetName(int32_t species) {
    return TextOr(Text_GetSpeciesName(species), "");
}

// Moves and machines.

const char* Move_GetName(int32_t move) {
    if (const char* name = Msg_Get(6, Id(move) - 1)) {
        return name;
    }
    // The buffer is one byte longer than the table and static, so its last byte stays 0 and ends
    // the text. Callers share this buffer and must not free it.
    static char fallback[sizeof gMoveNameFallback + 1];
    std::memcpy(fallback, gMoveNameFallback, sizeof gMoveNameFallback);
    return fallback;
}

int32_t Move_GetEffect(int32_t move) {
    return MoveByte(move, 0, 0);
}
int32_t Move_GetPower(int32_t move) {
    return MoveByte(move, 1, 0);
}
int32_t Move_GetType(int32_t move) {
    // The answer for no move is 255, since 0 is a valid type.
    return MoveByte(move, 2, 255);
}
int32_t Move_GetAccuracy(int32_t move) {
    return MoveByte(move, 3, 0);
}
int32_t Move_GetBasePp(int32_t move) {
    return MoveByte(move, 4, 0);
}
int32_t Move_GetEffectChance(int32_t move) {
    return MoveByte(move, 5, 0);
}

int32_t Move_GetPpRaiseStep(int32_t move) {
    const int32_t base = Move_GetBasePp(move);
    // A PP byte has six bits for the amount. With step 7, a base of 40 and three raises reach 61,
    // which fits; a step of 40 / 5 = 8 would reach 64 and spill into the raise bits.
    return base >= 40 ? 7 : base / 5;
}

int32_t Move_CalcMaxPp(int32_t move, int32_t pp) {
    if (MoveRecord(move) == nullptr) {
        return 0;
    }
    const uint8_t byte = uint8_t(pp);
    const int32_t base = Move_GetBasePp(move);
    // The top two bits of pp count the raises and are kept; the current amount below them is
    // ignored. Base 20 with pp 0x43 has one raise of 4, giving 0x40 | 24 = 0x58.
    return (byte & 0xC0) | ((base + (byte >> 6) * Move_GetPpRaiseStep(move)) & 0xFF);
}

bool func_800630C0(int32_t move) {
    return MoveRecord(move) != nullptr && Move_GetType(move) < 20;
}

int32_t Machine_GetMove(int32_t machine) {
    machine = Id(machine);
    return InRange(machine, 1, 57) ? gMachineMoves[machine - 1] : 0;
}

int32_t MachineGen1_GetMove(int32_t machine) {
    machine = Id(machine);
    return InRange(machine, 1, 55) ? gMachineMovesGen1[machine - 1] : 0;
}

int32_t Machine_FromMove(int32_t move) {
    move = Id(move);
    // The range check also keeps move 0 from matching a zero byte in the machine table.
    return InRange(move, 1, 251) ? int32_t(MachineFor(gMachineMoves, 57, move)) : 0;
}

int32_t MachineGen1_FromMove(int32_t move) {
    move = Id(move);
    return InRange(move, 1, 165) ? int32_t(MachineFor(gMachineMovesGen1, 55, move)) : 0;
}
