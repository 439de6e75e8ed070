// Creature records: the 88-byte in-memory record every screen, the battle and the save hold, its
// 60-byte stored form (save_format.h), the stat and experience formulas with the level search,
// the values derived from the DV word and the small classes the screens show.
//
// Records belong to their callers; nothing here keeps state. The species data come from the
// resident tables (species.h); Pack and Unpack use the current handheld character table
// (handheld_text.h). Game threads only, one at a time under the run token.
#pragma once

#include <cstddef>
#include <cstdint>

#include "data/save_format/save_format.h"

// Bytes 0-35 are copied unchanged into the stored form (little-endian there, as in the record);
// the rest is naturally aligned and never stored.
struct CreatureRecord {
    uint8_t species;       // 1-251; 0 none
    uint8_t held_item;
    uint8_t moves[4];      // a 0 ends the list
    uint16_t trainer_id;
    uint32_t experience;
    uint16_t stat_exp[5];  // HP, attack, defence, speed, special
    uint16_t dv;           // attack bits 12-15, defence 8-11, speed 4-7, special 0-3
    uint8_t pp[4];         // current PP in bits 0-5, raises in bits 6-7
    uint8_t friendship;    // an egg's remaining hatch count
    uint8_t level;
    uint8_t flags;         // bit 0 egg; bit 1 the variant form of species 25
    uint8_t reserved31;
    uint8_t virus;
    uint8_t caught[2];
    uint8_t reserved35;
    uint8_t status;        // bits 0-2 sleep counter, 3, 4, 5, 6-7 further conditions
    uint8_t pad37;
    uint16_t hp;
    uint16_t max_hp;
    uint16_t attack;
    uint16_t defence;
    uint16_t speed;
    uint16_t special_attack;
    uint16_t special_defence;
    char nickname[12];          // game text, zero-terminated
    char trainer_name[12];      // game text, zero-terminated
    uint8_t trainer_handheld[11];  // handheld codes as last read
    uint8_t pad87;
};
static_assert(sizeof(CreatureRecord) == 88);
static_assert(offsetof(CreatureRecord, trainer_id) == 6 && offsetof(CreatureRecord, experience) == 8);
static_assert(offsetof(CreatureRecord, stat_exp) == 12 && offsetof(CreatureRecord, dv) == 22);
static_assert(offsetof(CreatureRecord, pp) == 24 && offsetof(CreatureRecord, virus) == 32);
static_assert(offsetof(CreatureRecord, status) == 36 && offsetof(CreatureRecord, hp) == 38);
static_assert(offsetof(CreatureRecord, special_defence) == 50 && offsetof(CreatureRecord, nickname) == 52);
static_assert(offsetof(CreatureRecord, trainer_name) == 64 && offsetof(CreatureRecord, trainer_handheld) == 76);

constexpr uint8_t kCreatureFlagEgg = 0x01;
constexpr uint8_t kCreatureFlagVariant = 0x02;

// Stored form <-> record.
void Creature_Unpack(CreatureRecord* record, const CreatureStored* stored);
void Creature_Pack(CreatureStored* stored, const CreatureRecord* record);

// Experience and levels (growth group of the species, 32-bit unsigned).
uint32_t Creature_ExpForLevel(int32_t species, int32_t level);
int32_t Creature_LevelFromExp(int32_t species, uint32_t experience);
int32_t Creature_LevelFromExpNear(int32_t species, uint32_t experience, int32_t start);

// Stats; index 0 HP, 1 attack, 2 defence, 3 speed, 4 special attack, 5 special defence, 6 the
// first-generation special.
int32_t Creature_StatExpRoot(uint16_t stat_exp);
int32_t Creature_GetStatDv(int32_t index, uint16_t dv);
uint16_t Creature_CalcStat(int32_t index, int32_t species, uint16_t stat_exp, uint8_t level, uint16_t dv);
uint16_t Creature_CalcStatClamped(int32_t index, int32_t species, uint16_t stat_exp, uint8_t level, uint16_t dv,
                                  uint16_t cap);
uint16_t Creature_StatExpForStat(int32_t index, int32_t species, uint16_t target, uint8_t level, uint16_t dv);
// Level and the six stats recomputed; the current HP stays.
void Creature_CalcStats(CreatureRecord* record);
// HP to maximum, status 0, every move's PP to its maximum.
void Creature_HealFully(CreatureRecord* record);

// Values of the DV word.
int32_t Species_GetGenderFromDv(int32_t species, uint16_t dv);
int32_t Creature_GetFormLetter(uint16_t dv);
bool Creature_IsShinyDv(uint16_t dv);
int32_t Creature_GetDisplaySpecies(const void* record);
int32_t Species_FromFormLetter(int32_t letter);

// Classes the screens show.
int32_t Creature_GetHpBarColor(uint16_t hp, uint16_t max_hp);
int32_t Creature_GetVirusState(uint8_t virus);
int32_t Creature_GetStatusClass(uint16_t hp, uint8_t status);
// The status icon's class: the same classes (1 fainted, 0 fit, 2-6 the conditions).
int32_t Creature_GetStatusIconClass(uint16_t hp, uint8_t status);
const char* Creature_GetStatusText(uint16_t hp, uint8_t status);
int32_t Creature_GetEggStage(const CreatureRecord* record);

// The pattern (0-8) of the species with patterns, from its pattern value.
int32_t Pattern_FromValue(int32_t value);
