/*
 * Converts creatures between their stored and full forms, and derives level, stats, gender, form
 * and display classes from the experience, the DV word and the species tables. Unpacking does not
 * compute the stats: Creature_CalcStats does that, finding the level first because each stat
 * depends on it. Creature_HealFully copies max_hp, so it belongs after that step. The functions
 * keep no state between calls.
 */
#include "data/creature.h"

#include <cstring>

#include "data/handheld_text.h"
#include "data/species.h"
#include "kernel/assets.h"

namespace {

constexpr uint16_t kStatCap = 999;

uint32_t Cube(int32_t n) {
    return uint32_t(n) * uint32_t(n) * uint32_t(n);
}

}  // namespace

void Creature_Unpack(CreatureRecord* record, const CreatureStored* stored) {
    // Both layouts must agree over these first bytes, since they are copied raw in both
    // directions.
    std::memcpy(record, stored->bytes, kCreatureStoredKept);
    std::memcpy(record->trainer_handheld, stored->bytes + kCreatureStoredTrainer, kCreatureStoredTrainerSize);
    Text_DecodeGbName(record->nickname, stored->bytes + kCreatureStoredNickname);
    // The trainer name is held twice, raw and decoded. Creature_Pack writes back the raw bytes, so
    // a change to trainer_name alone is not stored.
    Text_DecodeGbName(record->trainer_name, stored->bytes + kCreatureStoredTrainer);
    record->status = 0;
}

void Creature_Pack(CreatureStored* stored, const CreatureRecord* record) {
    std::memcpy(stored->bytes, record, kCreatureStoredKept);
    std::memcpy(stored->bytes + kCreatureStoredTrainer, record->trainer_handheld, kCreatureStoredTrainerSize);
    // The extra byte ends a nickname that fills its whole array.
    char nickname[sizeof record->nickname + 1];
    std::memcpy(nickname, record->nickname, sizeof record->nickname);
    nickname[sizeof record->nickname] = 0;
    Text_EncodeHandheldField(stored->bytes + kCreatureStoredNickname, nickname, kCreatureStoredNicknameSize);
}

// Groups 1 to 3 fall below zero at level 1 and wrap to huge unsigned values, which is why the
// level searches never ask below level 2.
uint32_t Creature_ExpForLevel(int32_t species, int32_t level) {
    const int32_t n = level;
    const uint32_t cube = Cube(n);
    const uint32_t square = uint32_t(n) * uint32_t(n);
    switch (Species_GetGrowthGroup(species)) {
        case 1: return uint32_t(int32_t(3 * cube) / 4 + 10 * int32_t(square) - 30);
        case 2: return uint32_t(int32_t(3 * cube) / 4 + 20 * int32_t(square) - 70);
        case 3: return uint32_t(int32_t(6 * cube) / 5 + (100 - 15 * n) * n - 140);
        case 4: return uint32_t(int32_t(4 * cube) / 5);
        case 5: return cube + uint32_t(int32_t(cube) / 4);
        default: return cube;
    }
}

int32_t Creature_LevelFromExp(int32_t species, uint32_t experience) {
    // Level 2 is the lowest answer, even for no experience. In the default group 30 points give
    // level 3, as 27 <= 30 < 64.
    int32_t level = 2;
    for (int32_t n = 3; n <= 100; n++) {
        if (Creature_ExpForLevel(species, n) > experience) {
            break;
        }
        level = n;
    }
    return level;
}

// Bisects from a guessed level, with low reached and high not reached. In the default group, 1000
// points from a start of 50 try 26, 14, 8, 11 and 9, where the next threshold matches exactly and
// gives 10.
int32_t Creature_LevelFromExpNear(int32_t species, uint32_t experience, int32_t start) {
    int32_t f = start < 3 ? 2 : start > 100 ? 100 : start;
    int32_t low = 2;
    int32_t high = 101;
    // The halving ends well within 16 steps on any table; the bound keeps odd tables from looping.
    for (int32_t step = 0; step < 64; step++) {
        if (experience < Creature_ExpForLevel(species, f)) {
            // A sum below 6 means low is 2 and f is 2 or 3, so nothing is left to halve.
            if (f + low < 6) {
                return 2;
            }
            high = f;
            f = (f + low) / 2;
        } else {
            const uint32_t next = Creature_ExpForLevel(species, f + 1);
            if (experience < next) {
                return f;
            }
            if (experience == next) {
                return f + 1 > 100 ? 100 : f + 1;
            }
            // Here f is 99 or 100 and high still 101; halving would stay at f.
            if (f + high >= 200) {
                return 100;
            }
            low = f;
            f = (f + high) / 2;
        }
    }
    return f;
}

// The square root rounded up: 10 gives 4, and 0 gives 1. Values above 65025 stop at 255.
int32_t Creature_StatExpRoot(uint16_t stat_exp) {
    for (int32_t i = 1; i <= 255; i++) {
        if (uint32_t(i * i) >= stat_exp) {
            return i;
        }
    }
    return 255;
}

int32_t Creature_GetStatDv(int32_t index, uint16_t dv) {
    switch (index) {
        case 0:
            // The HP value is built from the lowest bit of the four other values: 0xBEEF gives 1,
            // 0, 0, 1, which is 9.
            return ((dv >> 12) & 1) << 3 | ((dv >> 8) & 1) << 2 | ((dv >> 4) & 1) << 1 | (dv & 1);
        case 1: return (dv >> 12) & 0xF;
        case 2: return (dv >> 8) & 0xF;
        case 3: return (dv >> 4) & 0xF;
        default: return dv & 0xF;
    }
}

uint16_t Creature_CalcStat(int32_t index, int32_t species, uint16_t stat_exp, uint8_t level, uint16_t dv) {
    const int32_t b = Species_GetBaseStat(species, index);
    const int32_t d = Creature_GetStatDv(index, dv);
    const int32_t r = Creature_StatExpRoot(stat_exp);
    // Each division drops its fraction, so the order matters. HP with base 35, DV 9, root 1 and
    // level 50 is 88 * 50 / 100 = 44, plus 60 makes 104.
    int32_t value = ((b + d) * 2 + r / 4) * level / 100;
    value += index == 0 ? level + 10 : 5;
    const uint16_t stat = uint16_t(value);
    return stat > kStatCap ? kStatCap : stat;
}

uint16_t Creature_CalcStatClamped(int32_t index, int32_t species, uint16_t stat_exp, uint8_t level, uint16_t dv,
                                  uint16_t cap) {
    const uint16_t floor = Creature_CalcStat(index, species, 0, level, dv);
    uint16_t stat = Creature_CalcStat(index, species, stat_exp, level, dv);
    stat = stat < cap ? stat : cap;
    // The floor is the stat without stat experience, and it wins over a lower cap.
    return stat > floor ? stat : floor;
}

uint16_t Creature_StatExpForStat(int32_t index, int32_t species, uint16_t target, uint8_t level, uint16_t dv) {
    // Returns the first odd value whose next step would exceed the target, so at least 1. The
    // bound keeps s + 2 within 16 bits.
    for (uint32_t s = 1; s <= 65533; s += 2) {
        if (Creature_CalcStat(index, species, uint16_t(s + 2), level, dv) > target) {
            return uint16_t(s);
        }
    }
    return 0xFFFF;
}

void Creature_CalcStats(CreatureRecord* record) {
    const int32_t species = record->species;
    const uint8_t level = uint8_t(Creature_LevelFromExp(species, record->experience));
    record->level = level;
    const uint16_t dv = record->dv;
    record->max_hp = Creature_CalcStat(0, species, record->stat_exp[0], level, dv);
    record->attack = Creature_CalcStat(1, species, record->stat_exp[1], level, dv);
    record->defence = Creature_CalcStat(2, species, record->stat_exp[2], level, dv);
    record->speed = Creature_CalcStat(3, species, record->stat_exp[3], level, dv);
    record->special_attack = Creature_CalcStat(4, species, record->stat_exp[4], level, dv);
    // Both special stats share stat_exp[4].
    record->special_defence = Creature_CalcStat(5, species, record->stat_exp[4], level, dv);
}

void Creature_HealFully(CreatureRecord* record) {
    record->hp = record->max_hp;
    record->status = 0;
    for (int i = 0; i < 4; i++) {
        if (record->moves[i] != 0) {
            record->pp[i] = uint8_t(Move_CalcMaxPp(record->moves[i], record->pp[i]));
        }
    }
}

int32_t Species_GetGenderFromDv(int32_t species, uint16_t dv) {
    if (species < 1 || species > 251) {
        return 0;
    }
    const int32_t ratio = Species_GetGenderRatio(species);
    // The ratios 255, 254 and 0 are fixed results and must leave before the comparison, which
    // would give 2 for ratio 0 when g is 0.
    if (ratio == 255) {
        return 0;
    }
    if (ratio == 254) {
        return 2;
    }
    if (ratio == 0) {
        return 1;
    }
    // Joins the attack and speed DVs into one byte. At ratio 127, a g of 128 gives 1 and 127 gives
    // 2.
    const int32_t g = ((dv >> 12) & 0xF) << 4 | ((dv >> 4) & 0xF);
    return ratio < g ? 1 : 2;
}

namespace {

int32_t FormValue(uint16_t dv) {
    // Packs the middle two bits of each DV into a byte. The lowest bit stays zero, which cannot
    // alter the later division by ten. 0xFFFF gives 254, hence letter 26.
    return ((dv >> 7) & 0xC0) | ((dv >> 5) & 0x30) | ((dv >> 3) & 0x0C) | ((dv >> 1) & 0x02);
}

}  // namespace

int32_t Creature_GetFormLetter(uint16_t dv) {
    return FormValue(dv) / 10 + 1;
}

bool Creature_IsShinyDv(uint16_t dv) {
    // Three DVs must be exactly 10, while attack only needs its bit 1 set: 0x2AAA and 0xFAAA pass,
    // 0x1AAA fails.
    return (dv & 0x2FFF) == 0x2AAA;
}

int32_t Creature_GetDisplaySpecies(const void* record) {
    const auto* r = static_cast<const CreatureRecord*>(record);
    // The egg test comes first so that the species inside does not show.
    if ((r->flags & kCreatureFlagEgg) != 0) {
        return 253;
    }
    switch (r->species) {
        case 0: return 252;
        case 25: return (r->flags & kCreatureFlagVariant) != 0 ? 279 : 25;
        case 201: {
            const int32_t form = FormValue(r->dv) / 10;
            // Forms 1 to 25 map to 254 to 278, matching Species_FromFormLetter for letters 2 to
            // 26.
            return form == 0 ? 201 : 253 + form;
        }
        default: return r->species < 252 ? r->species : 252;
    }
}

int32_t Species_FromFormLetter(int32_t letter) {
    return letter == 1 ? 201 : 252 + letter;
}

int32_t Creature_GetHpBarColor(uint16_t hp, uint16_t max_hp) {
    if (hp == 0) {
        return 3;
    }
    if (max_hp == 0) {
        return 2;
    }
    // Scales HP to 48 steps: of 100 HP, 50 gives 24 and colour 0, 21 gives 10 and colour 1, 20
    // gives 9 and colour 2.
    const uint16_t q = uint16_t(uint32_t(hp) * 48u / max_hp);
    return q >= 24 ? 0 : q < 10 ? 2 : 1;
}

int32_t Creature_GetVirusState(uint8_t virus) {
    return (virus & 0x0F) != 0 ? 1 : (virus & 0xF0) != 0 ? 2 : 0;
}

int32_t Creature_GetStatusClass(uint16_t hp, uint8_t status) {
    if (hp == 0) {
        return 1;
    }
    if (status == 0) {
        return 0;
    }
    if ((status & 0x07) != 0) {
        return 2;
    }
    // Bits 3 to 5 are their own class numbers, the lowest set bit winning; 0x10 gives 4.
    for (int32_t bit = 3; bit <= 5; bit++) {
        if ((status & (1 << bit)) != 0) {
            return bit;
        }
    }
    return 6;
}

int32_t Creature_GetStatusIconClass(uint16_t hp, uint8_t status) {
    return Creature_GetStatusClass(hp, status);
}

const char* Creature_GetStatusText(uint16_t hp, uint8_t status) {
    const char* text = Msg_Get(14, Creature_GetStatusClass(hp, status));
    return text != nullptr ? text : "";
}

int32_t Creature_GetEggStage(const CreatureRecord* record) {
    if ((record->flags & kCreatureFlagEgg) == 0) {
        return 0;
    }
    // In an egg the friendship field serves as the counter: 5 is stage 1, 10 stage 2, 40 stage 3.
    const int32_t count = record->friendship;
    return count < 6 ? 1 : count <= 10 ? 2 : count <= 40 ? 3 : 4;
}

int32_t Pattern_FromValue(int32_t value) {
    // The cast keeps negative values from giving a negative remainder: -1 becomes 65535, which
    // gives 6.
    return uint16_t(value) % 9;
}
