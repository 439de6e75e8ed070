// fragment81: the builder's entry, the species choice and the filling of each record.
//
// The entry (seed from the clock, the cross-check and the seeded cup's roll; room and round clamped
// to the tables with one line), the species choice steered toward the class's reference base total,
// each record's numbers and names, the team shuffle.
#include "fragments/random_teams/random_teams.h"

#include <cstdio>
#include <cstring>

#include "data/handheld_text.h"
#include "data/session.h"
#include "data/species.h"
#include "game_link.h"
#include "graphics/vectors.h"
#include "pending/pending.h"
#include "port/address/lift.h"
#include "port/runtime/clock.h"
#include "random_teams_internal.h"
#include "fragments/random_teams/random_teams_hooks.h"

namespace {

TeamBuildState g_state;
TeamBuildWork g_work;
CreatureRecord* g_team = nullptr;

// Looks at the first memberCount records only, so the record being filled, and whatever the later
// ones still contain, cannot block a species.
bool HeldByFinished(int32_t species) {
    for (int32_t m = 0; m < g_state.memberCount; m++) {
        if (g_team[m].species == species) {
            return true;
        }
    }
    return false;
}

// The mask with 31 keeps the shift below the word's width whatever index comes back.
uint32_t TypeBit(int32_t type) {
    return 1u << (uint32_t(Type_ToDisplayIndex(type)) & 31);
}

}  // namespace

// ---- Lists ----

int32_t RandomTeam_PickIndex(uint32_t r, int32_t n) {
    // Single precision is part of the result: 0x55555555 is just under a third, but as a float
    // times 3 it gives 1.0, so position 2. Draws from 0xFFFFFF80 up round to 1.0 and would give n
    // + 1 without the cap below.
    const float f = float(double(r) * (1.0 / 4294967296.0));
    const int32_t i = int32_t(f * float(n)) + 1;
    return i > n ? n : i;
}

namespace RandomTeamDetail {

// A count byte of 200 in a 36-byte list is taken as 35, so a walk over the entries stays inside
// the array.
int32_t Count(const uint8_t* list, int32_t size) {
    const int32_t n = list[0];
    return n < size ? n : size - 1;
}

}  // namespace RandomTeamDetail

// A full list drops the value silently. At 256 bytes the stop at 255 also keeps the count byte
// from wrapping to 0, which would make the list look empty.
void PushList(uint8_t* list, int32_t size, int32_t value) {
    if (list == nullptr || list[0] >= size - 1) {
        return;
    }
    list[0] = uint8_t(list[0] + 1);
    list[list[0]] = uint8_t(value);
}

int32_t PickList(const uint8_t* list, int32_t size) {
    // Drawn before the count is tested, so an empty list advances the generator as a filled one
    // does; moving this below the test would shift the draws that follow.
    const uint32_t r = Rand_Next();
    const int32_t n = RandomTeamDetail::Count(list, size);
    return n == 0 ? 0 : list[RandomTeam_PickIndex(r, n)];
}

int32_t CountList(const uint8_t* list, int32_t size) {
    return RandomTeamDetail::Count(list, size);
}

// Takes out the first match only, so a repeated value loses one copy per call. Removing position 1
// of 3 moves two bytes down; the old last byte stays, but past the count.
void RemoveList(uint8_t* list, int32_t size, int32_t value) {
    const int32_t at = FindList(list, size, value);
    if (at == 0) {
        return;
    }
    const int32_t n = RandomTeamDetail::Count(list, size);
    std::memmove(list + at, list + at + 1, size_t(n - at));
    list[0] = uint8_t(n - 1);
}

int32_t FindList(const uint8_t* list, int32_t size, int32_t value) {
    const int32_t n = RandomTeamDetail::Count(list, size);
    for (int32_t i = 1; i <= n; i++) {
        if (list[i] == uint8_t(value)) {
            return i;
        }
    }
    return 0;
}

// ---- State ----

TeamBuildState* RandomTeam_State() {
    return &g_state;
}
TeamBuildWork* RandomTeam_Work() {
    return &g_work;
}
CreatureRecord* RandomTeam_Team() {
    return g_team;
}
void RandomTeam_SetTeam(CreatureRecord* team) {
    g_team = team;
}

namespace RandomTeamDetail {

const RandomTeamClass& CurrentClass() {
    return gRandomTeamClasses[g_state.classIndex & 3];
}

uint32_t Readable(const void* pointer) {
    if (pointer == nullptr) {
        return 0;
    }
    const uint64_t n = lift_bytes_from(pointer);
    // Saturates instead of truncating, since a length of exactly 2^32 would otherwise become 0.
    return n > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(n);
}

}  // namespace RandomTeamDetail

// ---- Entry ----

void func_84302148(void* team, uint8_t round, int32_t trainer) {
    g_team = static_cast<CreatureRecord*>(team);
    // A null team leaves the generator and the last build's state alone, though RandomTeam_Team
    // now returns null.
    if (g_team == nullptr) {
        return;
    }
    std::memset(&g_state, 0, sizeof g_state);
    uint32_t seed = clock_get_count();
    seed = xcheck_random(2, "func_84302148", seed);
    seed = RandomTeamsHooks_SeededCupRoll(seed, round, trainer);
    // Seeding must precede the taste choice, because a player's taste is the first draw.
    Rand_SetSeed(seed);
    int32_t room = Session_GetRoom();
    if (room < 1 || room > 4 || round > 7) {
        std::fprintf(stderr, "[randomteams] room %d round %u outside the tables: clamped\n", room, round);
        room = room < 1 ? 1 : room > 4 ? 4 : room;
        round = round > 7 ? 7 : round;
    }
    g_state.classIndex = uint8_t(room - 1);
    g_state.baseTotalSum = 0;
    g_state.baseTotalMean = 0;
    g_state.memberCount = 0;
    g_state.round = round;
    g_state.wideLearn = IsWideLearn() ? 1 : 0;
    g_state.typeMask = 0;
    g_state.trainerTeam = trainer;
    // Eight tastes per class: room 2, round 3 gives 1 * 8 + 3 = 11, so a round above 7 would run
    // into the next class. A trainer's taste takes no draw.
    g_state.taste = trainer != 0 ? &gRandomTeamTrainerTastes[(g_state.classIndex & 3) * 8 + round]
                                 : &gRandomTeamPlayerTastes[Rand_Next() % 6];
    SetVintariData(g_team);
    RandomTeamsHooks_SeededCupLogTeam(g_team);
}

bool IsWideLearn() {
    // The group is the mode's second byte: 0x2FF gives 2 and is wide, 0x300 gives 3 and is not.
    const uint32_t group = (uint32_t(Session_GetMode()) >> 8) & 0xFF;
    return Session_IsSecondRound() != 0 || group == 1 || group == 2;
}

int32_t GetBaseTotal(int32_t species) {
    int32_t total = 0;
    for (int32_t i = 0; i < 6; i++) {
        total += Species_GetBaseStat(species, i);
    }
    return total;
}

// Needs the species, level, moves and lastBaseTotal already set. The stats come after the stat
// experience and the DV word because Creature_CalcStat takes both.
void SetVintariNumbers(CreatureRecord* record) {
    static const char kTrainerName[] = "TEK3";
    CreatureRecord& r = *record;
    r.trainer_id = uint16_t(Rand_Next());
    ShuffleWaza(&r);
    SetPP(&r);
    r.experience = Creature_ExpForLevel(r.species, r.level);
    if (g_state.trainerTeam == 0) {
        // Weaker species get more: a base total of 680 gives 0, 330 gives 45874, 180 gives the
        // full 65535. A member without a species has total 0, and its 89127 is cut to 23591 by the
        // 16-bit store.
        const int32_t exp = (680 - int32_t(g_work.pools.lastBaseTotal)) * 65535 / 500;
        for (uint16_t& e : r.stat_exp) {
            e = uint16_t(exp);
        }
    }
    r.dv = uint16_t(Rand_Next());
    r.friendship = uint8_t(Rand_Next());
    // The order of the test matters: only species 25 reaches the extra draw, and one low byte in
    // 256 sets the flag.
    if (r.species == 25 && uint8_t(Rand_Next()) == 0) {
        r.flags |= kCreatureFlagVariant;
    }
    r.max_hp = r.hp = Creature_CalcStat(0, r.species, r.stat_exp[0], r.level, r.dv);
    r.attack = Creature_CalcStat(1, r.species, r.stat_exp[1], r.level, r.dv);
    r.defence = Creature_CalcStat(2, r.species, r.stat_exp[2], r.level, r.dv);
    r.speed = Creature_CalcStat(3, r.species, r.stat_exp[3], r.level, r.dv);
    r.special_attack = Creature_CalcStat(4, r.species, r.stat_exp[4], r.level, r.dv);
    // Both special stats use stat_exp[4].
    r.special_defence = Creature_CalcStat(5, r.species, r.stat_exp[4], r.level, r.dv);
    // The copy includes the terminator and must come before the encoding, which reads the name
    // from the record.
    std::memcpy(r.trainer_name, kTrainerName, sizeof kTrainerName);
    Text_EncodeHandheldCopy(r.trainer_handheld, r.trainer_name);
    Species_CopyName(r.nickname, r.species);
}

void SetVintariData(CreatureRecord* team) {
    for (int32_t m = 0; m < 6; m++) {
        CreatureRecord& r = team[m];
        // Cleared per member, so no pool or candidate carries over and lastBaseTotal is 0 if no
        // species is found.
        std::memset(&g_work, 0, sizeof g_work);
        SetupVintariList(m);
        r.species = uint8_t(SetVintari());
        r.level = RandomTeamDetail::CurrentClass().level;
        SetWaza(&r);
        r.held_item = uint8_t(SetItem(&r));
        SetVintariNumbers(&r);
        // Counted only once complete, so the checks against finished members never compare this
        // record with itself. A species 0 member counts too and pulls the mean down.
        g_state.memberCount++;
        g_state.baseTotalSum = uint16_t(g_state.baseTotalSum + g_work.pools.lastBaseTotal);
        g_state.baseTotalMean = uint16_t(g_state.baseTotalSum / g_state.memberCount);
    }
    // Left until all six are done, because the plan and the finished-member checks go by index.
    ShuffleVintari();
}

// Takes ten draws whatever they give. It only swaps, so no record is lost or doubled; j = 0
// changes nothing.
void ShuffleVintari() {
    for (int32_t k = 0; k < 10; k++) {
        const uint32_t j = Rand_Next() % 6;
        CreatureRecord swap = g_team[0];
        g_team[0] = g_team[j];
        g_team[j] = swap;
    }
}

// ---- Species ----

bool IsVintariNew(int32_t species) {
    return !HeldByFinished(species);
}

bool IsTypeUsed(int32_t species) {
    return (g_state.typeMask & (TypeBit(Species_GetType1(species)) | TypeBit(Species_GetType2(species)))) != 0;
}

namespace {

// The class's species of type display index t, and how many of them can be read.
const uint8_t* TypeSpecies(int32_t t, int32_t* count) {
    const RandomTeamTypeList& list = RandomTeamDetail::CurrentClass().types[t];
    const uint32_t readable = RandomTeamDetail::Readable(list.species);
    *count = int32_t(list.count < readable ? list.count : readable);
    return list.species;
}

// The taste's planned type of member m: 255 (any) without a plan or past its block.
int32_t PlannedType(int32_t m) {
    const uint8_t* plan = g_state.taste != nullptr ? g_state.taste->plan : nullptr;
    return uint32_t(m) < RandomTeamDetail::Readable(plan) ? plan[m] : 255;
}

}  // namespace

// Without a planned type, candidates come from the types the team has not used. A planned type
// skips that test, so it may repeat a used type; only species already in the team are left out.
void SetupVintariList(int32_t member) {
    const int32_t planned = PlannedType(member);
    for (int32_t t = 0; t < 18; t++) {
        if (planned == 255) {
            if ((g_state.typeMask & (1u << t)) == 0) {
                AddTypeCandidates(t, false);
            }
        } else if (planned == t) {
            int32_t count = 0;
            const uint8_t* species = TypeSpecies(t, &count);
            for (int32_t i = 0; i < count; i++) {
                if (IsVintariNew(species[i])) {
                    AddVintariCandidate(species[i]);
                }
            }
        }
    }
}

void AddTypeCandidates(int32_t type_index, bool forced) {
    int32_t count = 0;
    const uint8_t* species = TypeSpecies(type_index, &count);
    for (int32_t i = 0; i < count; i++) {
        const int32_t s = species[i];
        // A species listed under a free type can still have a used second type, hence the check on
        // the species itself.
        if (!IsVintariNew(s) || (!forced && IsTypeUsed(s))) {
            continue;
        }
        AddVintariCandidate(s);
    }
}

void AddVintariCandidate(int32_t species) {
    if (species < 1 || species > 251) {
        return;
    }
    const int32_t b = GetBaseTotal(species);
    const int32_t mean = g_state.baseTotalMean;
    const int32_t ref = RandomTeamDetail::CurrentClass().referenceTotal;
    // A candidate goes toward when it lies on the same side of the mean as the reference. With
    // mean 340 and reference 330, totals below 340 go toward; with mean 300, those of 300 and up.
    // The first member's mean is 0, so everything goes toward.
    PushList((b < mean) == (ref < mean) ? g_work.toward : g_work.away, 256, species);
}

int32_t SetVintari() {
    // The away list serves only when toward is empty. With both empty the function returns without
    // a draw, and typeMask stays as it was.
    const uint8_t* list = CountList(g_work.toward, 256) > 0 ? g_work.toward
                          : CountList(g_work.away, 256) > 0 ? g_work.away
                                                            : nullptr;
    if (list == nullptr) {
        return 0;
    }
    const int32_t s = PickList(list, 256);
    if (s == 0) {
        return 0;
    }
    g_work.pools.lastBaseTotal = uint16_t(GetBaseTotal(s));
    // Marks both types as used, which narrows the lists of the members after this one.
    g_state.typeMask |= TypeBit(Species_GetType1(s)) | TypeBit(Species_GetType2(s));
    return s;
}
