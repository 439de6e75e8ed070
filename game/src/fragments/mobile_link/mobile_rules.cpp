// A party's eligibility under a rule set: the result code for the message and the masks that make
// the offending creatures blink, the flags of every offered rule set, and the held-item classes.
//
// Eligibility (`MobileLink_CheckParty`; a level-sum limit of 0 is no limit, as for every rule set
// of the game), the fragment's own held-item classes, the flags of the twelve offered rule sets.
#include <algorithm>
#include <cstring>

#include "data/species.h"
#include "fragments/menu_library/menu_library.h"
#include "fragments/mobile_link/mobile_link.h"
#include "kernel/assets.h"

namespace {

// Each flag is a permission: when it is clear, MobileLink_CheckParty makes the matching test.
// kFewerThanSix also decides which levels are added up for the sum limit.
constexpr uint32_t kSameItem = 1u << 29;
constexpr uint32_t kSameSpecies = 1u << 30;
constexpr uint32_t kFewerThanSix = 1u << 31;

// Turns a rule set's address into an offset that can be kept in the result. Anything outside the
// state, or at its very start, gives 0, which MobileLink_ResultRules reads as no rule set.
uint32_t OffsetInState(const void* p) {
    const auto* base = reinterpret_cast<const uint8_t*>(MobileLink_State());
    const auto* at = static_cast<const uint8_t*>(p);
    return at > base && at < base + sizeof(MobileLinkState) ? uint32_t(at - base) : 0;
}

bool Held(const CreatureRecord& c) {
    // An item the species cannot use does not count as held, so two creatures carrying the same
    // useless item do not clash.
    return c.held_item != 0 && MenuLib_IsItemUsableBySpecies(c.held_item, c.species);
}

}  // namespace

int32_t MobileLink_LowestThreeLevelSum(const CreatureRecord* party) {
    // All six sorted: the places past the leading creatures hold 256, above any level, and go last.
    int32_t levels[6] = {256, 256, 256, 256, 256, 256};
    int32_t n = 0;
    while (n < 6 && party[n].species != 0) {
        levels[n] = party[n].level;
        n++;
    }
    std::sort(levels, levels + 6);
    int32_t sum = 0;
    // At most n levels are added, which keeps the 256 fillers out of the sum. Levels 50, 30, 40
    // and 20 give 20 + 30 + 40 = 90, and a party of two gives the sum of both.
    for (int32_t i = 0; i < std::min(n, 3); i++) {
        sum += levels[i];
    }
    return sum;
}

// Returns 1 with code 0 when the party may enter. An empty or too small party ends the check at
// once with clear masks. The tests after that all run and add to the masks, but each overwrites
// the code, so the last one to fail decides the message: 4 wins over 3, 3 over 6, and 6 over 7.
int32_t MobileLink_CheckParty(EligibilityResult* r, const RulesRecord* rules, const CreatureRecord* party) {
    std::memset(r, 0, sizeof *r);
    r->rules = OffsetInState(rules);
    if (party[0].species == 0) {
        r->code = 1;
        return 0;
    }
    int32_t n = 0, all = 0;
    while (n < 6 && party[n].species != 0) {
        all += party[n].level;
        n++;
    }
    const uint32_t flags = rules->flags;
    if (n < 6 && (flags & kFewerThanSix) == 0) {
        r->code = 2;
        return 0;
    }
    if ((flags & kSameItem) == 0) {
        for (int32_t i = 0; i < n; i++) {
            for (int32_t j = i + 1; j < n && Held(party[i]); j++) {
                if (Held(party[j]) && party[i].held_item == party[j].held_item) {
                    // Marks both creatures of the pair: places 0 and 2 give 1 | 4 = 5.
                    r->item_mask |= uint8_t(1u << i | 1u << j);
                    r->code = 7;
                }
            }
        }
    }
    if ((flags & kSameSpecies) == 0) {
        for (int32_t i = 0; i < n; i++) {
            for (int32_t j = i + 1; j < n; j++) {
                if (party[i].species == party[j].species) {
                    r->species_mask |= uint8_t(1u << i | 1u << j);
                    r->code = 6;
                }
            }
        }
    }
    for (int32_t i = 0; i < n; i++) {
        // Both bounds are allowed levels.
        if (party[i].level < rules->min_level || party[i].level > rules->max_level) {
            r->level_mask |= uint8_t(1u << i);
            r->code = 3;
        }
    }
    for (int32_t i = 0; i < n; i++) {
        // Species count from 1 and bits from 0, so species 1 is the first bit. The species is not
        // 0 here, because n stops at the first such place.
        if (Bits_TestMsbFirst(rules->species_set, party[i].species - 1) == 0) {
            r->species_mask |= uint8_t(1u << i);
            r->code = 4;
        }
    }
    for (int32_t i = 0; i < n; i++) {
        // Eggs and species above 251 are refused whatever the rule set's species bits say.
        if ((party[i].flags & kCreatureFlagEgg) != 0 || party[i].species > 251) {
            r->species_mask |= uint8_t(1u << i);
            r->code = 4;
        }
    }
    // The level sum is looked at only when nothing else failed, so code 5 never hides another one.
    if (r->code != 0) {
        return 0;
    }
    // A limit of 0 is no limit, as for every rule set of the game.
    const int32_t sum = (flags & kFewerThanSix) != 0 ? all : MobileLink_LowestThreeLevelSum(party);
    // A sum equal to the limit passes. Where six creatures are required only the lowest three
    // count: levels 50, 50, 50, 60, 60, 60 give 150 and pass a limit of 155.
    if (rules->level_sum_limit == 0 || rules->level_sum_limit >= sum) {
        return 1;
    }
    // No single creature is to blame for the sum, so all six places are marked.
    r->level_mask = 0x3F;
    r->code = 5;
    return 0;
}

// The fragment's held-item test is the menu library's.
int32_t MobileLink_GetItemClass(int32_t item) {
    return MenuLib_GetItemClass(item);
}

bool MobileLink_IsItemActive(int32_t item, int32_t species) {
    return MenuLib_IsItemUsableBySpecies(item, species);
}

// Choices 1 to 4 are the presets and 5 to 12 the console's stored rule sets. With two stored, 5
// and 6 give a rule set and 7 gives null.
const RulesRecord* MobileLink_RulesOfChoice(MobileLinkState* s, int32_t choice) {
    if (choice >= 1 && choice <= 4) {
        return &s->presets[choice - 1];
    }
    if (choice >= 5 && choice - 5 < MobileList_Count(s->lists.console_rules.header) && choice <= 12) {
        return &s->lists.console_rules.entries[choice - 5];
    }
    return nullptr;
}

const RulesRecord* MobileLink_ResultRules(const MobileLinkState* s, const EligibilityResult* r) {
    // The offset only shows where the record starts, so this also makes sure that it ends inside
    // the state. s must be the state the offset was taken from.
    if (r->rules == 0 || r->rules + sizeof(RulesRecord) > sizeof(MobileLinkState)) {
        return nullptr;
    }
    return reinterpret_cast<const RulesRecord*>(reinterpret_cast<const uint8_t*>(s) + r->rules);
}

void MobileLink_CheckAllRules(MobileLinkState* s, const MobileTeam* team) {
    for (int32_t choice = 1; choice <= 12; choice++) {
        const RulesRecord* rules = MobileLink_RulesOfChoice(s, choice);
        EligibilityResult r;
        // A choice without a rule set is not eligible, and the null test keeps it away from the
        // check. The other team is checked only if the player's own party passed.
        bool ok = rules != nullptr && MobileLink_CheckParty(&r, rules, s->party) != 0;
        if (ok && team != nullptr) {
            ok = MobileLink_CheckParty(&r, rules, team->members) != 0;
        }
        s->eligible[choice - 1] = ok ? 1 : 0;
    }
}

void MobileLink_ClearEligibility(MobileLinkState* s) {
    std::memset(&s->result_a, 0, sizeof s->result_a);
    std::memset(&s->result_b, 0, sizeof s->result_b);
    s->disabled_mask = 0;
}

void MobileLink_CheckPartiesAgainstRules(MobileLinkState* s, const RulesRecord* rules, const MobileTeam* team) {
    // Clears both results first, so without a team result_b does not keep a code from an earlier
    // check.
    MobileLink_ClearEligibility(s);
    MobileLink_CheckParty(&s->result_a, rules, s->party);
    if (team != nullptr) {
        MobileLink_CheckParty(&s->result_b, rules, team->members);
    }
    // The rules must not be null, as the limit is read here for the message text.
    Msg_SetNumberVar(1, rules->level_sum_limit);
    // The mask is 2 when either party fails, and 0 otherwise.
    s->disabled_mask = s->result_a.code != 0 || (team != nullptr && s->result_b.code != 0) ? 2 : 0;
}
