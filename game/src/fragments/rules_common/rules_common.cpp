// The shared rule routines: species-set bits, the custom rule sets of block type 24, defaults.
#include "fragments/rules_common/rules_common.h"

#include <cstring>

#include "data/creature_list.h"

namespace {

// Works on a rules record's species bits and moves the custom rule sets between their save block
// and a CustomRuleWork. RuleEditor_LoadList fills the working list and a comparison copy, edits
// are made to the list, CustomRules_Changed compares the two, and RuleEditor_SaveList writes the
// list back. Load must run first, since it gives the comparison its baseline.
constexpr int32_t kRulesBlockType = 24;
constexpr uint16_t kRulesDefaultLevelSum = 300;
// Bytes 0-30 hold species 1-248; byte 31's top three bits hold 249-251.
constexpr uint8_t kRulesLastByteMask = 0xE0;

// The limit is the 256 bits of the array, not the 251 species, so it guards the byte index only.
bool InSet(int32_t n) {
    return n >= 1 && n <= int32_t(kRulesSpeciesSetSize * 8);
}

int32_t PopCount(uint8_t b) {
    return __builtin_popcount(b);
}

}  // namespace

// Species 25 is bit 24, the top bit of byte 3; species 251 is bit 250, which is 0x20 in byte 31
// and the lowest bit of kRulesLastByteMask.
int32_t RulesBits_Test(const uint8_t* bits, int32_t n) {
    if (!InSet(n)) {
        return 0;
    }
    const int32_t bit = n - 1;
    return (bits[bit >> 3] >> (7 - (bit & 7))) & 1;
}

// Being an exclusive or, a second call with the same n restores the set.
void RulesBits_Toggle(uint8_t* bits, int32_t n) {
    if (!InSet(n)) {
        return;
    }
    const int32_t bit = n - 1;
    bits[bit >> 3] ^= uint8_t(0x80u >> (bit & 7));
}

void RulesBits_InvertAll(uint8_t* bits) {
    for (uint32_t i = 0; i < kRulesSpeciesSetSize; i++) {
        bits[i] = uint8_t(~bits[i]);
    }
}

int32_t RulesBits_Count(const uint8_t* bits) {
    int32_t n = 0;
    // Stops before the last byte, which needs the mask. A set of all 0xFF gives 31 * 8 + 3 = 251.
    for (uint32_t i = 0; i + 1 < kRulesSpeciesSetSize; i++) {
        n += PopCount(bits[i]);
    }
    return n + PopCount(bits[kRulesSpeciesSetSize - 1] & kRulesLastByteMask);
}

int32_t RuleEditor_LoadList(CustomRuleWork* work) {
    // Clearing first leaves the records past the count zero, which the comparison over all eight
    // relies on.
    std::memset(&work->list, 0, sizeof work->list);
    std::memset(work->names, 0, sizeof work->names);
    CreatureList* list = CreatureList_Open(kRulesBlockType, 0, 0, kCreatureListRead);
    int32_t n = 0;
    if (list != nullptr) {
        // The element is outside input: the read stops at eight sets whatever its count byte says.
        n = CreatureList_Read(work->list.sets, kCustomRuleSetMax, list);
        CreatureList_Close(list);
    }
    // Keeps the loop below inside the eight records and the count within its byte.
    n = n < 0 ? 0 : (n > kCustomRuleSetMax ? kCustomRuleSetMax : n);
    work->list.count = uint8_t(n);
    for (int32_t i = 0; i < n; i++) {
        RulesRecord* set = &work->list.sets[i];
        // A stored name may lack its terminator.
        set->name[kRuleNameSize - 1] = 0;
        std::memcpy(work->names[i], set->name, kRuleNameSize);
    }
    // Copied after the names are terminated, so that repair does not show up as a change by the
    // user.
    work->original = work->list;
    return n;
}

// The comparison copy is not renewed here, so CustomRules_Changed goes on reporting the saved
// edits until the list is loaded again.
bool RuleEditor_SaveList(const CustomRuleWork* work) {
    CreatureList* list = CreatureList_Open(kRulesBlockType, 0, 0, kCreatureListWrite);
    if (list == nullptr) {
        return false;
    }
    const int32_t n = work->list.count > kCustomRuleSetMax ? kCustomRuleSetMax : work->list.count;
    CreatureList_Write(work->list.sets, n, list);
    CreatureList_Close(list);
    return true;
}

int32_t CustomRules_Changed(const CustomRuleWork* work) {
    if (work->list.count != work->original.count) {
        return 1;
    }
    return std::memcmp(work->list.sets, work->original.sets, sizeof work->list.sets) != 0 ? 1 : 0;
}

// The name is left as it was, so a caller that wants an empty one clears the record beforehand.
void RuleEditor_SetDefaults(RulesRecord* record) {
    record->level_sum_limit = kRulesDefaultLevelSum;
    record->kind = kRulesCustomKind;
    record->min_level = 1;
    record->max_level = 100;
    std::memset(record->species_set, 0xFF, sizeof record->species_set);
    Rules_SetFlag(record, RulesFlag::FewerThanSix, false);
    Rules_SetFlag(record, RulesFlag::SameSpecies, false);
    Rules_SetFlag(record, RulesFlag::SameItem, false);
    Rules_SetFlag(record, RulesFlag::RuleFlagE, true);
    Rules_SetFlag(record, RulesFlag::HeldItemsAllowed, true);
}
