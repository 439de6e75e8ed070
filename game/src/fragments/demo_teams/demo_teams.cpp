// fragment86: the demo battle teams.
#include "fragments/demo_teams/demo_teams.h"

#include <cstring>

#include "data/creature.h"
#include "data/species.h"
#include "battle_records/battle_records.h"
#include "game_link.h"
#include "graphics/utilities.h"
#include "graphics/vectors.h"
#include "libultra/gu.h"
#include "data/model_table.h"
#include "host/runtime/clock.h"

// Builds random demo teams of three level 100 creatures each and picks up to three moves for every
// creature. DemoTeams_Build is the entry: it seeds the generator, copies the position's species
// pool, makes all the creatures and only then picks moves. For a slot, the learnable moves are
// sorted into a preferred and a fallback list, and the draw uses the fallback only when the
// preferred list is empty. gDemoTeams holds both lists, rebuilt for each pick, plus the chosen
// moves and the group mask, which last for the whole build and steer later picks away from earlier
// ones.
DemoTeamsState gDemoTeams;

namespace {

constexpr int32_t kPoolCount = 6;
constexpr int32_t kPoolBytes = 256;

// The pool of demo positions 0-29; later positions use pool 5.
constexpr uint8_t kPositionPools[30] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
                                        2, 2, 2, 2, 2, 2, 2, 2, 1, 0, 3, 5, 4, 4, 4};

constexpr char kTrainerName[] = "QUORIN";

// t = trunc((float)(r x 2^-32) x (float)count): 0 .. count - 1.
int32_t RandomIndex(uint32_t r, int32_t count) {
    float unit = float(double(r) * (1.0 / 4294967296.0));
    return int32_t(unit * float(count));
}

// The element a draw r picks (the element at (t + 1) mod 256 of the count-prefixed list).
int32_t ElementAt(const DemoByteList* list, uint32_t r) {
    // Position 0 of the list is its count byte, so elements start at 1: with count 4 and r =
    // 0x80000000, t is 2, the position is 3 and values[2] is returned.
    int32_t at = (RandomIndex(r, list->count) + 1) & 255;
    return at == 0 ? list->count : list->values[at - 1];
}

bool InRange(int32_t move) { return move >= 1 && move <= 251; }

// Effects that are always worth a slot, and those that need the move to touch the judge at all.
bool AlwaysPreferred(int32_t effect) {
    // Both ends are inclusive. A match makes the move preferred even when its effectiveness is 0.
    static constexpr uint8_t kRanges[][2] = {
        {1, 1},     {9, 16},    {18, 25},   {30, 30},   {32, 32},   {35, 35},   {37, 37},   {43, 43},
        {46, 47},   {49, 65},   {78, 79},   {82, 83},   {85, 86},   {90, 90},   {93, 98},   {100, 100},
        {102, 102}, {109, 116}, {118, 118}, {120, 120}, {124, 124}, {127, 127}, {130, 137}, {141, 143},
        {148, 148}, {153, 154}, {156, 255},
    };
    for (const auto& range : kRanges) {
        if (effect >= range[0] && effect <= range[1]) return true;
    }
    return false;
}

// For these effects any effectiveness but 0 is enough; the threshold of 10 does not apply.
bool NeedsEffect(int32_t effect) {
    switch (effect) {
        case 38: case 67: case 89: case 91: case 106: case 144: return true;
        default: return false;
    }
}

}  // namespace

void DemoList_Clear(DemoByteList* list) { list->count = 0; }

void DemoList_Append(DemoByteList* list, int32_t value) {
    if (list == nullptr || list->count == 255) return;
    list->values[list->count++] = uint8_t(value);
}

int32_t DemoList_Count(const DemoByteList* list) { return list->count; }

// Returns a position counted from 1, so that 0 can mean absent.
int32_t DemoList_Find(const DemoByteList* list, int32_t value) {
    for (int32_t i = 0; i < list->count; i++) {
        if (list->values[i] == uint8_t(value)) return i + 1;
    }
    return 0;
}

int32_t DemoList_Random(const DemoByteList* list) { return ElementAt(list, Rand_Next()); }

int32_t DemoList_TakeRandom(DemoByteList* list) {
    // Drawn before the empty check, so an empty list still advances the generator.
    uint32_t r = Rand_Next();
    if (list->count == 0) return 0;
    int32_t index = RandomIndex(r, list->count);
    int32_t value = list->values[index];
    // Closes the gap, so a drawn entry cannot come up again from the same list.
    std::memmove(&list->values[index], &list->values[index + 1], size_t(list->count - index - 1));
    list->count--;
    return value;
}

int32_t DemoTeams_GetPool(int32_t position) {
    return position >= 0 && position < 30 ? kPositionPools[position] : 5;
}

// The top three bits of the class byte; a move out of range gets 160, which DemoTeams_PickMove
// leaves out. A byte of 0x45 gives class 0x40 and group 5.
int32_t DemoTeams_GetMoveClass(int32_t move) { return InRange(move) ? DemoMoveClasses[move] & 0xE0 : 160; }

int32_t DemoTeams_GetMoveGroup(int32_t move) { return InRange(move) ? DemoMoveClasses[move] & 0x1F : 0; }

void DemoTeams_SortCandidate(int32_t move, const CreatureRecord* judge) {
    DemoTeamsState& s = gDemoTeams;
    int32_t e = Type_GetEffectiveness(Move_GetType(move), Species_GetType1(judge->species),
                                      Species_GetType2(judge->species), 1);
    int32_t group = DemoTeams_GetMoveGroup(move);
    bool preferred;
    // Group 0 means no group and never blocks a move. A used group or an already chosen move is
    // only demoted to the fallback list, so it can still be picked when nothing is preferred.
    if ((s.groupMask & (1u << group)) != 0 && group != 0) {
        preferred = false;
    } else if (DemoList_Find(&s.chosen, move) != 0) {
        preferred = false;
    } else {
        int32_t effect = Move_GetEffect(move);
        preferred = NeedsEffect(effect) ? e != 0 : AlwaysPreferred(effect) || e >= 10;
    }
    DemoList_Append(preferred ? &s.preferred : &s.fallback, move);
}

int32_t DemoTeams_PickMove(const CreatureRecord* record, const CreatureRecord* judge, int32_t kind) {
    DemoTeamsState& s = gDemoTeams;
    DemoList_Clear(&s.preferred);
    DemoList_Clear(&s.fallback);
    for (int32_t move = 1; move <= 251; move++) {
        if (!Species_CanLearnMoveAny(record->species, move, record->level)) continue;
        int32_t byte = DemoTeams_GetMoveClass(move);
        if (byte >= 160) continue;
        // Class 0 is judged for every kind, class 1 only for kind 0 and class 2 only for the other
        // kinds. The rest go straight to the fallback list.
        switch (byte >> 5) {
            case 0: DemoTeams_SortCandidate(move, judge); break;
            case 1:
                if (kind == 0) DemoTeams_SortCandidate(move, judge);
                else DemoList_Append(&s.fallback, move);
                break;
            case 2:
                if (kind == 0) DemoList_Append(&s.fallback, move);
                else DemoTeams_SortCandidate(move, judge);
                break;
            default: DemoList_Append(&s.fallback, move); break;
        }
    }
    uint32_t r = Rand_Next();
    const DemoByteList* list = s.preferred.count != 0 ? &s.preferred : &s.fallback;
    // No learnable move qualified: the slot gets 0, and the mask and chosen list stay as they
    // were.
    if (list->count == 0) return 0;
    int32_t pick = ElementAt(list, r);
    if (pick == 0) return 0;
    int32_t group = DemoTeams_GetMoveGroup(pick);
    if (pick <= 251 && group != 0) s.groupMask |= 1u << group;
    DemoList_Append(&s.chosen, pick);
    return pick;
}

void DemoTeams_PickMoves(CreatureRecord* record, const CreatureRecord* other) {
    std::memset(record->moves, 0, sizeof record->moves);
    // These two species get one fixed move, which is not entered in the chosen list or the group
    // mask.
    if (record->species == 201) {
        record->moves[0] = 237;
    } else if (record->species == 132) {
        record->moves[0] = 144;
    } else {
        record->moves[0] = uint8_t(DemoTeams_PickMove(record, other, 0));
        record->moves[1] = uint8_t(DemoTeams_PickMove(record, other, 1));
        // The third slot is judged against the creature's own types, not the opponent's.
        record->moves[2] = uint8_t(DemoTeams_PickMove(record, record, 2));
    }
    for (int32_t i = 0; i < 3; i++) record->pp[i] = uint8_t(Move_GetBasePp(record->moves[i]));
}

void DemoTeams_MakeCreature(CreatureRecord* record, DemoByteList* pool) {
    int32_t species = DemoList_TakeRandom(pool);
    record->species = uint8_t(species);
    record->level = 100;
    record->experience = Creature_ExpForLevel(species, 100);
    const uint16_t stat_exp[5] = {65535, 0, 65535, 0, 0};
    std::memcpy(record->stat_exp, stat_exp, sizeof stat_exp);
    // The top bit stays clear, so the highest four bits hold 0 to 7.
    record->dv = uint16_t(Rand_Next() & 0x7FFF);
    record->friendship = 255;
    const char* name = Text_GetSpeciesName(species);
    record->nickname[0] = 0;
    if (name != nullptr) {
        std::strncpy(record->nickname, name, sizeof record->nickname - 1);
        record->nickname[sizeof record->nickname - 1] = 0;
    }
    Str_Copy(record->trainer_name, kTrainerName);
    // Needs the species, level, stat experience and dv set above.
    Creature_CalcStats(record);
    Creature_HealFully(record);
    // One chance in four, and the extra draw is made for species 25 only.
    if (species == 25 && (Rand_Next() & 3) == 0) record->flags |= kCreatureFlagVariant;
}

void DemoTeams_Build(void* setup_record, int32_t position) {
    auto* setup = static_cast<BattleSetupFields*>(setup_record);
    Rand_SetSeed(clock_get_count() ^ guRandom());
    int32_t pool_number = DemoTeams_GetPool(position);
    DemoByteList pool;
    // A local copy, because drawing removes entries; all teams share it, so a pool entry is used
    // at most once per build.
    std::memcpy(&pool, &DemoTeamPools[kPoolBytes * (pool_number < kPoolCount ? pool_number : 0)], sizeof pool);
    gDemoTeams.groupMask = 0;
    DemoList_Clear(&gDemoTeams.chosen);
    for (BattleTeamFields& team : setup->teams) {
        team.controllerCount = 1;
        team.firstGroupSize = 3;
        team.memberCount = 3;
        team.broughtCount = 3;
        team.ableCount = 3;
        for (int32_t i = 0; i < 3; i++) DemoTeams_MakeCreature(&team.members[i], &pool);
    }
    // Every creature must exist by now, since each is judged against the opponent in the same
    // place. Team 0 picks first, so its moves and groups count against team 1's.
    for (int32_t i = 0; i < 3; i++) DemoTeams_PickMoves(&setup->teams[0].members[i], &setup->teams[1].members[i]);
    for (int32_t i = 0; i < 3; i++) DemoTeams_PickMoves(&setup->teams[1].members[i], &setup->teams[0].members[i]);
}
