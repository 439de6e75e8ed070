// fragment24: the players' cartridges read into the screen, their statuses, the party check
// against a rules record and the level-class challenge's placeholder creatures.
//
// The players' cartridges (status by the table of reasons, the party read and healed in the
// screen's copy, the pictures; a party count above six is read as six with one "[event]" line,
// trainer names and nicknames copied with their end), the party check against a rules record
// (creature marks, the three lowest levels against the sum limit), the category's rules and the
// challenge's placeholders.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "data/creature_list.h"
#include "fragments/event_select/event_select.h"
#include "fragments/menu_library/menu_library.h"
#include "fragments/rules_common/rules_common.h"
#include "game_link.h"
#include "kernel/assets.h"
#include "kernel/input.h"
#include "graphics/sprite.h"
#include "gbcart/gbcart.h"
#include "pending/pending.h"

namespace {

constexpr int32_t kPartyList = 0x20;
// The party and picture arrays in EventPlayer and the marks array in EventPanel hold six entries
// too, so this limit cannot grow without them.
constexpr int32_t kPartyMax = 6;
constexpr int32_t kMessageFile = 27;
constexpr int32_t kNamesFile = 42;

bool HasSpecies(const RulesRecord* rules, int32_t species) {
    // The range test runs first, so RulesBits_Test never gets a number below 1 or above 256. The
    // caller must pass a non-null rules record.
    return species >= 1 && species <= 256 && RulesBits_Test(rules->species_set, species) != 0;
}

// The trainer id and name block of the cartridge layer.
struct TrainerBlock {
    uint16_t id;
    char name[12];
};

}  // namespace

void EventSelect_CopyName(char* out, const char* in) {
    // Copies all 12 bytes whatever they hold, so the input must be readable for 12 and the output
    // writable for 13. A shorter name keeps its own earlier zero; one that fills all 12 bytes ends
    // at out[12].
    std::memcpy(out, in, 12);
    out[12] = 0;
}

uint8_t EventSelect_PlayerStatus(int32_t kind, int32_t load_error, int32_t count, bool connected) {
    // A non-zero kind settles the status before the controller is considered: load error 0 with
    // four members gives 5, with six gives 0. With kind 0, load error 2 gives 4 even if the
    // controller is connected.
    if (kind != 0) {
        if (load_error != 0) {
            return 3;
        }
        return count >= kPartyMax ? 0 : 5;
    }
    if (load_error == 2) {
        return 4;
    }
    return connected ? 1 : 2;
}

void EventSelect_ReadPlayers(EventSelectScreen* s) {
    // Read once, so both players are judged by the same mask.
    const uint8_t connected = Input_GetConnectedMask();
    GbCart_MarkSlotInUse(0);
    GbCart_MarkSlotInUse(1);
    for (int32_t slot = 0; slot < 2; slot++) {
        EventPlayer& p = s->players[slot];
        TrainerBlock trainer{};
        GbCart_CopyTrainerIdAndName(slot, &trainer.id, trainer.name);
        p.trainer_id = trainer.id;
        EventSelect_CopyName(p.name, trainer.name);
        p.load_error = GbCart_GetLoadError(slot);
        p.kind = GbCart_GetKind(slot);
        p.party_count = func_8005D948(slot);
        if (p.party_count > kPartyMax) {
            // The layer's count comes from the cartridge: more than six would read past the party.
            std::fprintf(stderr, "[event] slot %d reports %d party members; six are read\n", slot, p.party_count);
            p.party_count = kPartyMax;
        }
        // A negative count becomes 0 before the status is worked out, so it ends as status 5 when
        // the cartridge is otherwise readable.
        p.party_count = std::max(p.party_count, 0);
        // Bit 0 belongs to slot 0 and bit 1 to slot 1: a mask of 2 means only the second player is
        // connected.
        p.connected = (connected >> slot & 1) != 0;
        p.status = EventSelect_PlayerStatus(p.kind, p.load_error, p.party_count, p.connected);
        p.extra = uint8_t(func_800606F4(slot));
        // Only a ready player's party is read. For other statuses the records stay zeroed, as
        // EventSelect_SetUpAssets left them.
        if (p.status == 0) {
            if (CreatureList* list = CreatureList_Open(kPartyList, slot, 0, kCreatureListRead)) {
                // The count is replaced by the list's own result, so the loop below touches no
                // record beyond what the read reported.
                p.party_count = std::clamp(CreatureList_Read(p.party, p.party_count, list), 0, kPartyMax);
                CreatureList_Close(list);
            } else {
                p.party_count = 0;
            }
            for (int32_t i = 0; i < p.party_count; i++) {
                // EventSelect_WriteParticipants later copies these same records, so the healed
                // state is what the event record receives.
                Creature_HealFully(&p.party[i]);
                Picture_LoadForCreature(p.pictures[i], p.party[i].species, &p.party[i]);
            }
        } else if (p.status != 5) {
            if (const char* name = Msg_Get(kNamesFile, 84 + slot)) {
                std::snprintf(p.name, sizeof p.name, "%s", name);
            } else {
                p.name[0] = 0;
            }
        }
    }
}

// Returns 1 if the party breaks a rule and 0 if not. Either output pointer may be null. Null rules
// accept any party: the marks come back as zeros and the result is 0.
int32_t EventSelect_CheckParty(uint16_t* marks, int16_t* level_sum_mark, const RulesRecord* rules, int32_t count,
                               const CreatureRecord* party) {
    uint16_t own[kPartyMax] = {};
    count = std::clamp(count, 0, kPartyMax);
    bool sum_exceeded = false;
    if (rules != nullptr) {
        // Duplicate items matter only when items are allowed at all. When they are banned no
        // creature is marked for it, because EventSelect_WriteParticipants removes the items on a
        // start.
        const bool item_rule = RulesFlags_HeldItemsAllowed(rules) && !RulesFlags_SameItemAllowed(rules);
        bool any = false;
        for (int32_t j = 0; j < count; j++) {
            const CreatureRecord& c = party[j];
            if (c.species == 0) {
                continue;
            }
            if ((c.flags & 1) != 0 || !HasSpecies(rules, c.species)) {
                own[j] |= kEventMarkNotAllowed;
            }
            if (!EventSelect_LevelInRange(rules, c.level)) {
                own[j] |= kEventMarkLevel;
            }
            // Compares with every other slot, not just later ones, so both halves of a pair are
            // marked: the same species in slots 1 and 4 marks 1 and 4.
            for (int32_t k = 0; k < count; k++) {
                if (k == j || party[k].species == 0) {
                    continue;
                }
                if (!RulesFlags_SameSpeciesAllowed(rules) && party[k].species == c.species) {
                    own[j] |= kEventMarkSameSpecies;
                }
                // Two creatures holding nothing are no duplicate. Usability is tested for the
                // creature being marked only, so one of two holders can be marked without the
                // other.
                if (item_rule && c.held_item != 0 && MenuLib_IsItemUsableBySpecies(c.held_item, c.species) &&
                    party[k].held_item == c.held_item) {
                    own[j] |= kEventMarkSameItem;
                }
            }
            any = any || own[j] != 0;
        }
        // The sum is tested only when no single creature is marked, so creature marks and the sum
        // mark never appear together.
        if (!any) {
            // Kept in ascending order, with the highest of the three last and replaced by any
            // lower level. Levels 50, 55, 52, 51 leave 50, 51, 52, a sum of 153. With fewer than
            // three creatures a 999 stays in the sum: two at level 50 give 1099.
            int32_t levels[3] = {999, 999, 999};
            for (int32_t j = 0; j < count; j++) {
                if (party[j].species == 0) {
                    continue;
                }
                const int32_t level = party[j].level;
                if (level < levels[2]) {
                    levels[2] = level;
                    std::sort(levels, levels + 3);
                }
            }
            const int32_t sum = levels[0] + levels[1] + levels[2];
            // A limit of 0 switches the test off, and a sum equal to the limit passes.
            sum_exceeded = rules->level_sum_limit != 0 && rules->level_sum_limit < sum;
        }
    }
    bool invalid = sum_exceeded;
    // Runs over all six slots whatever the count, so stale marks are cleared; the caller's array
    // must hold six.
    for (int32_t j = 0; j < kPartyMax; j++) {
        invalid = invalid || own[j] != 0;
        if (marks != nullptr) {
            marks[j] = own[j];
        }
    }
    if (level_sum_mark != nullptr) {
        *level_sum_mark = sum_exceeded ? 1 : 0;
    }
    return invalid ? 1 : 0;
}

const RulesRecord* EventSelect_GetCategoryRules(int32_t category, int32_t custom_index) {
    switch (category) {
        case 0: return Rules_GetPreset(12);
        case 1: return Rules_GetPreset(10);
        case 2: return Rules_GetPreset(0);
        case 4: {
            const EventSelectScreen* s = EventSelect_Screen();
            // The pointer leads into the screen's own storage, which each normal pass clears and
            // reads again. The index is checked against the array size, not against the number of
            // sets read.
            return custom_index >= 0 && custom_index < kEventCustomMax ? &s->custom_sets[custom_index] : nullptr;
        }
        // Category 3 also ends here: it has no rules record, and EventSelect_CheckParty treats
        // null as nothing to check.
        default: return nullptr;
    }
}

bool EventSelect_LevelInRange(const RulesRecord* rules, int32_t level) {
    // Both ends are included: a range of 50 to 55 accepts 50 and 55 and refuses 56. Null rules
    // accept no level.
    return rules != nullptr && rules->min_level <= level && level <= rules->max_level;
}

void EventSelect_MakePlaceholder(CreatureRecord* record, int32_t level_class) {
    // Species stays 0, so EventSelect_CheckParty would skip such a record. A class outside 0 to 3
    // leaves it entirely zero, and a missing text leaves the nickname empty.
    std::memset(record, 0, sizeof *record);
    if (level_class < 0 || level_class > 3) {
        return;
    }
    record->level = uint8_t(gEventLevelTable[level_class] & 0xFF);
    if (const char* name = Msg_Get(kMessageFile, 48)) {
        std::snprintf(record->nickname, sizeof record->nickname, "%s", name);
    }
}
