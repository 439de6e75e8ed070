// fragment81: the random teams of the random-team cup. func_84302148 fills six creature records:
// species steered toward the class's reference base total under the team's taste, four moves
// from eleven pools, a held item no other member holds, the record's numbers and names, then
// shuffles the team. Every draw is the game's Rand_Next, reseeded at each call (the clock, or the
// cross-check's or the seeded cup's value), so the order of draws is part of what it does.
//
// The tables are rows of game/link/fragment81.json; the species lists, type plans and effect
// lists they point to are read only as far as their lifted blocks reach. Main game thread, inside
// the screen before a battle.
//
// The count-prefixed byte lists and the pick formula, the builder's state (`TeamBuildState`) and
// the member's work area (`TeamBuildWork`: the eleven move pools and the two candidate lists), the
// steps under the module's own names.
#pragma once

#include <cstdint>

#include "data/creature.h"

// ---- Count-prefixed byte lists: byte 0 the count n, the entries in bytes 1..n; a list of
// `size` bytes holds at most size - 1 entries (a push past that is dropped). ----

// Position 1..n that a draw r picks from n entries (the last one when the fraction rounds to 1).
int32_t RandomTeam_PickIndex(uint32_t r, int32_t n);
void PushList(uint8_t* list, int32_t size, int32_t value);
// One draw, also for an empty list (which gives 0).
int32_t PickList(const uint8_t* list, int32_t size);
int32_t CountList(const uint8_t* list, int32_t size);
void RemoveList(uint8_t* list, int32_t size, int32_t value);
// The 1-based position of the first equal entry, 0 when absent.
int32_t FindList(const uint8_t* list, int32_t size, int32_t value);

// ---- The builder's state ----

struct RandomTeamClass;
struct RandomTeamTaste;

struct TeamBuildState {
    uint8_t memberCount;
    uint8_t classIndex;
    uint8_t round;
    int32_t wideLearn;
    int32_t trainerTeam;
    uint16_t baseTotalSum;
    uint16_t baseTotalMean;
    uint32_t typeMask;
    const RandomTeamTaste* taste;
};

// The move pools of one member (with the base total of its species).
struct WazaPools {
    uint16_t lastBaseTotal;
    uint8_t taste[100];
    uint8_t main1[80];
    uint8_t main2[80];
    uint8_t mainLow[80];
    uint8_t mainHigh[80];
    uint8_t sub1[90];
    uint8_t sub2[90];
    uint8_t subLow[90];
    uint8_t subHigh[90];
    uint8_t once[36];
    uint8_t spare[48];
};

struct TeamBuildWork {
    WazaPools pools;
    uint8_t toward[256];
    uint8_t away[256];
};

TeamBuildState* RandomTeam_State();
TeamBuildWork* RandomTeam_Work();
// The team being built (its first memberCount records are the finished members).
CreatureRecord* RandomTeam_Team();
void RandomTeam_SetTeam(CreatureRecord* team);

// ---- The entry and its steps ----

// The team (six records), the cup's round, nonzero for a computer trainer's team.
void func_84302148(void* team, uint8_t round, int32_t trainer);
bool IsWideLearn();
void SetVintariData(CreatureRecord* team);
// One record's numbers after its item: trainer id, move shuffle, PP, experience, stat experience
// (a player's team only), DV word, friendship, the variant flag of species 25, stats and names.
void SetVintariNumbers(CreatureRecord* record);
int32_t GetBaseTotal(int32_t species);
void SetupVintariList(int32_t member);
void AddTypeCandidates(int32_t type_index, bool forced);
void AddVintariCandidate(int32_t species);
int32_t SetVintari();
bool IsVintariNew(int32_t species);
bool IsTypeUsed(int32_t species);
void ShuffleVintari();

// ---- Moves and items ----

void SetWaza(CreatureRecord* record);
void SetupLearnWaza(int32_t species);
bool ChkTasteWaza(int32_t move);
bool CanLearnWaza(int32_t species, int32_t move, int32_t level);
bool IsWazaNew(int32_t move);
int32_t SetWaza1();
int32_t SetWaza2(const CreatureRecord* record);
int32_t SetWaza3();
int32_t SetWaza4(const CreatureRecord* record);
void AddComboWaza(int32_t move);
void AddComboWazaToList(uint8_t* pool, int32_t size, const uint8_t* entry);
void ShuffleWaza(CreatureRecord* record);
void SetPP(CreatureRecord* record);
// Item 0 after 256 refused attempts (one line).
int32_t SetItem(const CreatureRecord* record);
bool IsItemUnsuitable(int32_t species, int32_t item);
bool IsItemRejected(int32_t species, int32_t item);
int32_t GetVintariItem(int32_t species);
// The item of a move type (a coin for types 0 and 26); 0 for a type without one.
int32_t GetTypeItem(int32_t type);
int32_t PickSmallItem();
int32_t PickLargeItem();
